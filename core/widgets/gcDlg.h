#pragma once
// The common dialogs as a set of module settings: the caller fills them, calls
// showCommonDialog(action) and reads them back (dlgCancelled, dlgFileName, ...).

#include <QColor>
#include <QString>
#include <QStringList>

class QPrinter;

namespace gcDlg {

enum DialogAction : short {
    ActionNone = 0,
    ActionOpen = 1,
    ActionSave = 2,
    ActionColor = 3,
    ActionFont = 4,
    ActionPrint = 5,
    ActionHelp = 6
};

// Flags of the original dialogs that callers still pass and that we honour.
constexpr qint32 cdlPDCollate = 0x10;     // print: collated copies
constexpr qint32 cdlCFPrinterFonts = 0x2; // font: printer fonts
constexpr qint32 cdlCFEffects = 0x100;    // font: with effects (colour, underline, strike)
constexpr qint32 cdlCFLimitSize = 0x2000; // font: minimum and maximum size apply

struct Settings {
    short dlgAction = 0;
    bool dlgCancelled = false;
    bool dlgCancelError = false;
    QString dlgFileName;
    QString dlgFileTitle;
    QString dlgDialogTitle;
    QString dlgFilter;
    QString dlgDefaultExt;
    QString dlgInitDir;
    qint32 dlgFlags = 0;
    short dlgMaxFileSize = 1024;
    short dlgFromPage = 0;
    short dlgToPage = 0;
    short dlgCopies = 1;
    QString dlgPrinterName; // out: the printer chosen in the print dialog

    // colour
    QColor dlgColor;
    // font
    QString dlgFontName;
    double dlgFontSize = 0;
    bool dlgFontBold = false;
    bool dlgFontItalic = false;
    bool dlgFontUnderline = false;
    bool dlgFontStrikethru = false;
    short dlgMin = 0;
    short dlgMax = 0;
    // help
    QString dlgHelpFile;
    qint32 dlgHelpCommand = 0;
    QString dlgHelpKey;
    qint32 dlgHelpContext = 0;
};

// The one set of settings of the running program.
Settings& settings();

// The printer that printing uses; the print dialog chooses it and its page range,
// copies, orientation and paper. Never one left active by a start that failed:
// hold the reference only while printing on it.
QPrinter& printer();

// Runs the dialog of the action (1 open, 2 save, 3 colour, 4 font, 5 print, 6 help);
// any other action does nothing. A cancel sets dlgCancelled and returns normally.
void showCommonDialog(int action);

// "A|*.a|B|*.b" (a NUL counts as "|") to Qt name filters, each pattern offered in both
// letter cases so "*.xls" also finds "BOOK.XLS": {"A (*.a *.A)", "B (*.b *.B)"}.
QStringList convertFilter(const QString& filter);

// The text before the first NUL character.
QString stripNull(const QString& text);

} // namespace gcDlg
