/*
 * Joins the import screens and converters to the rest of the program. registerImports hands
 * MainDispatch one Imports object and sets two menu actions; other code then reaches the Access,
 * Jet, dBase and sheet imports through that object's ImportHooks methods. The object holds no
 * state: a call passes its arguments on and turns the outcome into a status, a text or a message.
 * importNewData and convertJetYearFile key the new file with what databasePassword gives, and
 * importNewData also updates the YearBook counters and restarts the program.
 */
#include "transfer/TransferRegistration.h"

#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/ImportHooks.h"
#include "core/MainDispatch.h"
#include "core/MsgService.h"
#include "core/YearBook.h"
#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "core/windows/frmOpen.h"
#include "transfer/AccessReader.h"
#include "transfer/JetYearConvert.h"
#include "transfer/OldImport.h"
#include "transfer/SheetImports.h"
#include "transfer/frmDBFImport.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString crlf = QStringLiteral("\r\n");

// The YearBook's own password comes first; only when that is empty is the one from the settings
// used.
QString databasePassword() {
    const QString p = YearBook::instance().dbPassword();
    return p.isEmpty() ? appSettings::dbPassword() : p;
}

class Imports : public ImportHooks {
public:
    // A trial run: the data read is dropped, and only success or the reader's reason goes back.
    Status checkOldFormat(const QString& path) override {
        auto file = AccessFile::open(path);
        if (!file) return Status::fail(file.error());
        // Read in full: a file the import would stop on is refused before it is renamed.
        const auto data = oldImport::read(**file);
        if (!data) return Status::fail(data.error());
        return Status::success();
    }

    // An empty oldPath fails with an empty reason and shows no message; the failures after it are
    // both shown here and returned.
    Status importNewData(const QString& oldPath, const QString& newPath) override {
        YearBook& book = YearBook::instance();
        frmOpen::setImportMode(frmOpen::ImportMode::OldFormat);
        if (oldPath.isEmpty()) return Status::fail(QString());
        if (QFileInfo::exists(newPath)) {
            gMain::beepMsg(QStringLiteral("Data File Exists. Can't Create a New File."),
                           msgCode::Exclamation, QStringLiteral("New Account"));
            return Status::fail(QStringLiteral("Data File Exists. Can't Create a New File."));
        }
        // Declared outside the block because the result is still needed after the busy scope has
        // ended; it starts as a failure until importFile has answered.
        Result<oldImport::Outcome> done = Result<oldImport::Outcome>::fail(QString());
        {
            // The scope closes before the message boxes below open, whether the import worked or
            // not.
            gMain::BusyScope busy;
            gMain::showStatus(QStringLiteral("Working.. Please Wait..."));
            done = oldImport::importFile(oldPath, newPath, databasePassword());
        }
        QCoreApplication::processEvents();
        if (!done) {
            gMain::beepMsg(QStringLiteral("Import failed.") + crlf + done.error(),
                           msgCode::Exclamation, QStringLiteral("Error"));
            return Status::fail(done.error());
        }
        // The other counters are copied as they stand and only lastRec is replaced, capped at the
        // largest signed 32-bit number: 3000000000 would go in as 2147483647.
        YearBook::Counters imported = book.counters();
        imported.lastRec = std::min<qint64>(done->lastRec, std::numeric_limits<qint32>::max());
        book.setCounters(imported, book.lastDate(), book.lastDateIso());
        gMain::beepMsg(QStringLiteral("New format import done successfully.") + crlf +
                           QStringLiteral("Application will Restart Now."),
                       msgCode::Information, QStringLiteral("Done"));
        // Our own executable again; the new file is opened there.
        appControl::restart();
        return Status::success();
    }

    // The header is tested first, so a file without a Jet header is never opened as one. A file
    // that can't be opened counts as not being of the old format.
    bool isOldFormatFile(const QString& path) override {
        if (!jetYearConvert::hasJetHeader(path)) return false;
        auto file = AccessFile::open(path);
        return file && oldImport::checkTables(**file).ok();
    }

    bool isJetYearFile(const QString& path) override { return jetYearConvert::isJetYearFile(path); }

    Result<QString> convertJetYearFile(const QString& path) override {
        const auto done = jetYearConvert::convertFile(path, databasePassword());
        if (!done) return Result<QString>::fail(done.error());
        QString text = QStringLiteral("The year file was converted.") + crlf +
                       QStringLiteral("The Windows version's file is kept as ") + done->keptAs +
                       QStringLiteral(".");
        // The second sentence appears only when something was left out; the names are those the
        // converter collected while reading.
        if (!done->leftOut.isEmpty())
            text += crlf + QStringLiteral("Left out, as this program has no place for them: ") +
                    done->leftOut.join(QStringLiteral(", ")) + QStringLiteral(".");
        return text;
    }

    void showDBFImport(QWidget* parent) override { frmDBFImport::showModal(parent); }

    QString showXLImport(QWidget* parent) override { return sheetImports::showExcelImport(parent); }

    bool importDayBook(QWidget* dayBook) override { return sheetImports::importDayBook(dayBook); }

    bool pasteDayBook(QWidget* dayBook, const QString& text) override {
        return sheetImports::pasteDayBook(dayBook, text);
    }
};

// A function-local static lives until the program ends, so the pointer given to MainDispatch stays
// valid after registerImports returns.
Imports& imports() {
    static Imports i;
    return i;
}

} // namespace

void registerImports(MainDispatch& dispatch) {
    dispatch.setImports(&imports());
    // The open dialog runs the import itself when Import is pressed: once per press.
    dispatch.setAction(menuKey::toolsImportData, [](int) {
        frmOpen::showModal(frmMain::instance(), frmOpen::Buttons::ImportOnly);
    });
    // The mode is set before the form is shown. This menu path opens the form modeless, while the
    // showDBFImport hook opens it modal.
    dispatch.setAction(menuKey::toolsImportDOSData, [](int) {
        frmOpen::setImportMode(frmOpen::ImportMode::Dos);
        frmDBFImport::showModeless(frmMain::instance());
    });
}
