#pragma once
// What the open dialog and the main menu ask of the imports. The import
// windows live in a higher layer; it implements this interface and installs
// it at start-up. While nothing is installed the callers tell the user that
// the import is not available.

#include "core/MainDispatch.h"
#include "core/Result.h"

class QWidget;

class ImportHooks {
public:
    virtual ~ImportHooks() = default;

    // The open dialog's Import: converts the old-format file at oldPath (the file
    // renamed aside) into a new year file created at newPath. Shows its own
    // messages ("Data File Exists. Can't Create a New File.", "Import
    // failed.", the restart note). Success means the new file was made (the
    // program is then restarted through the application-control seam); any
    // failure lets the open dialog give the old file back its own name.
    virtual Status importNewData(const QString& oldPath, const QString& newPath) = 0;

    // The open dialog's test before it renames a file for importNewData: whether the
    // file at path is an old-format data file that the import reads in full. The
    // reason when it is not (the dialog shows it under its own message).
    virtual Status checkOldFormat(const QString& path) {
        Q_UNUSED(path);
        return Status::fail(QString());
    }

    // Whether the file at path is a data file of the earlier program version (its
    // tables, not its rows, are looked at); the open dialog then points to Import.
    virtual bool isOldFormatFile(const QString& path) {
        Q_UNUSED(path);
        return false;
    }

    // Whether the file at path is a year file made by the Windows version (a Jet file,
    // known by its header); the open dialog and the year switch then offer to convert it.
    virtual bool isJetYearFile(const QString& path) {
        Q_UNUSED(path);
        return false;
    }
    // Converts that file in place: a year file of ours takes its name and the Jet file is
    // kept beside it. The text to show when done (what was kept, what was left out); the
    // reason when nothing was changed.
    virtual Result<QString> convertJetYearFile(const QString& path) {
        Q_UNUSED(path);
        return Result<QString>::fail(
            QStringLiteral("This import is not available in this version of the program."));
    }

    // The DOS import window (frmDBFImport), shown modally over parent.
    virtual void showDBFImport(QWidget* parent) = 0;

    // The Excel cash-book import window (frmXLImport), shown modally over
    // parent. The folder it made or appended a year file in; empty when none.
    virtual QString showXLImport(QWidget* parent) = 0;

    // The Day Book's imports, given the Day Book window (frmRP) they fill with
    // groups and then save through its own routines. Only an Accounts Officer
    // session reaches them; false means this installation has no such import
    // and the Day Book says so.
    // frmRP's Import button: the indents of another year file or an Excel sheet.
    virtual bool importDayBook(QWidget* dayBook) {
        Q_UNUSED(dayBook);
        return false;
    }
    // frmRP.pasteDayBook: the clipboard's tab-separated rows (text empty: read
    // the clipboard itself).
    virtual bool pasteDayBook(QWidget* dayBook, const QString& text) {
        Q_UNUSED(dayBook);
        Q_UNUSED(text);
        return false;
    }
};

namespace importHooks {

// The installed imports (MainDispatch's), or null.
inline ImportHooks* get() { return MainDispatch::instance().imports(); }

// Installs the imports (not owned); null removes them.
inline void install(ImportHooks* hooks) { MainDispatch::instance().setImports(hooks); }

// The text shown while no import is installed.
inline const char* notAvailableText() {
    return "This import is not available in this version of the program.";
}

} // namespace importHooks
