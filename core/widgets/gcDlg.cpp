/*
 * Runs the open, save, colour, font, print and help dialogs over one shared Settings object.
 * showCommonDialog resets the action, the size limit and the cancel mark, then hands the settings
 * to one routine per action, which asks DialogService and writes the answer back. After a cancel
 * the routine returns before writing an answer, so the earlier choices stay. The print routine
 * also works on the one shared QPrinter, which is made on first use and replaced when a failed
 * start left it active.
 */
#include "core/widgets/gcDlg.h"

#include "core/widgets/DialogService.h"

#include <QFileInfo>
#include <QFont>
#include <QPrinter>
#include <memory>

namespace gcDlg {

namespace {

std::unique_ptr<QPrinter>& printerSlot() {
    static std::unique_ptr<QPrinter> p = std::make_unique<QPrinter>();
    return p;
}

// A new printer with the choices of the old one.
std::unique_ptr<QPrinter> renewed(const QPrinter& old) {
    auto p = std::make_unique<QPrinter>();
    if (!old.printerName().isEmpty()) p->setPrinterName(old.printerName());
    if (!old.outputFileName().isEmpty()) p->setOutputFileName(old.outputFileName());
    // Comes after the file name, because Qt switches to PDF output by itself when given a name
    // ending in .pdf; this puts the old format back.
    p->setOutputFormat(old.outputFormat());
    p->setPageLayout(old.pageLayout());
    p->setCopyCount(old.copyCount());
    p->setCollateCopies(old.collateCopies());
    p->setColorMode(old.colorMode());
    p->setDuplex(old.duplex());
    p->setFullPage(old.fullPage());
    p->setDocName(old.docName());
    return p;
}

} // namespace

Settings& settings() {
    static Settings s;
    return s;
}

QPrinter& printer() {
    std::unique_ptr<QPrinter>& p = printerSlot();
    // A start that failed leaves Qt's printer active with nobody painting on it,
    // and an active printer refuses every change (another printer, a file to
    // print to): it is replaced, so each print starts from an idle one.
    if (p->printerState() == QPrinter::Active && !p->paintingActive()) p = renewed(*p);
    return *p;
}

QString stripNull(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

// Offers each pattern as written, in lower case and in capitals, leaving out repeats:
// "*.xls;*.Doc" gives "*.xls *.XLS *.Doc *.doc *.DOC".
static QString bothCases(const QString& patterns) {
    QStringList out;
    // Windows lists patterns with ";"; Qt separates them with blanks.
    const QStringList parts = QString(patterns)
                                  .replace(QLatin1Char(';'), QLatin1Char(' '))
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& p : parts) {
        for (const QString& v : {p, p.toLower(), p.toUpper()}) {
            if (!out.contains(v)) out.append(v);
        }
    }
    return out.join(QLatin1Char(' '));
}

QStringList convertFilter(const QString& filter) {
    QString f = filter;
    f.replace(QChar(0), QLatin1Char('|'));
    const QStringList parts = f.split(QLatin1Char('|'));
    QStringList out;
    // Takes the parts in pairs of description and patterns. A last part without a partner is left
    // out, so "A|*.a|B" gives just "A (*.a *.A)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts.at(i).trimmed();
        const QString pats = bothCases(parts.at(i + 1));
        if (pats.isEmpty()) continue;
        // Without a description the patterns stand in for it, so the entry still has a readable
        // name.
        out.append((desc.isEmpty() ? pats : desc) + QLatin1String(" (") + pats + QLatin1Char(')'));
    }
    return out;
}

static void cancelled(Settings& s) {
    // Qt's dialogs report no extended error: a failed dialog is a cancel.
    s.dlgCancelled = true;
}

// Serves both open and save; the default extension is added here for a save only.
static void showFile(Settings& s, bool save) {
    s.dlgAction = save ? ActionSave : ActionOpen;
    FileDialogRequest r;
    r.save = save;
    r.title = s.dlgDialogTitle;
    // showCommonDialog has just set the size to 1024, so at most 1022 characters of the name are
    // passed on.
    r.fileName = stripNull(s.dlgFileName).left(s.dlgMaxFileSize - 2).trimmed();
    r.nameFilters = convertFilter(s.dlgFilter);
    // The extension is kept without its dot, which is put back when it is joined to a name: ".txt"
    // becomes "txt".
    r.defaultSuffix =
        s.dlgDefaultExt.startsWith(QLatin1Char('.')) ? s.dlgDefaultExt.mid(1) : s.dlgDefaultExt;
    r.initDir = s.dlgInitDir;
    const std::optional<QString> path = DialogService::instance().fileName(r);
    // An empty path counts as a cancel too, so dlgFileName is never overwritten with nothing.
    if (!path || path->isEmpty()) {
        cancelled(s);
        return;
    }
    QString chosen = *path;
    // A name typed without extension gets the default one.
    if (save && !r.defaultSuffix.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + r.defaultSuffix;
    s.dlgFileName = chosen;
    s.dlgFileTitle = QFileInfo(chosen).fileName();
}

static void showOpen(Settings& s) {
    showFile(s, false);
}

static void showSave(Settings& s) {
    showFile(s, true);
}

static void showPrinter(Settings& s) {
    s.dlgAction = ActionPrint;
    PrintDialogRequest r;
    r.fromPage = s.dlgFromPage;
    r.toPage = s.dlgToPage;
    r.copies = s.dlgCopies;
    // The dialog gets the shared printer itself, not a copy, so what is set on it holds for later
    // printing.
    QPrinter& p = printer();
    const std::optional<PrintDialogAnswer> a = DialogService::instance().print(r, &p);
    if (!a) {
        cancelled(s);
        return;
    }
    s.dlgFromPage = static_cast<short>(a->fromPage);
    s.dlgToPage = static_cast<short>(a->toPage);
    // At least one copy, even if the answer says 0.
    s.dlgCopies = static_cast<short>(qMax(1, a->copies));
    // The answer is kept in two places, as a flag for callers and on the printer below; both must
    // agree.
    if (a->collate)
        s.dlgFlags |= cdlPDCollate;
    else
        s.dlgFlags &= ~cdlPDCollate;
    p.setCopyCount(s.dlgCopies);
    p.setCollateCopies(a->collate);
    s.dlgPrinterName = p.printerName();
}

static void showColor(Settings& s) {
    s.dlgAction = ActionColor;
    // A colour that was never set is invalid, and the dialog then starts from white.
    const std::optional<QColor> c =
        DialogService::instance().color(s.dlgColor.isValid() ? s.dlgColor : QColor(Qt::white));
    if (!c) {
        cancelled(s);
        return;
    }
    s.dlgColor = *c;
}

static void showFont(Settings& s) {
    s.dlgAction = ActionFont;
    // Starts as the application's default font; family and size are replaced only when the
    // settings hold them.
    QFont initial;
    if (!s.dlgFontName.isEmpty()) initial.setFamily(s.dlgFontName);
    if (s.dlgFontSize > 0) initial.setPointSizeF(s.dlgFontSize);
    initial.setBold(s.dlgFontBold);
    initial.setItalic(s.dlgFontItalic);
    initial.setUnderline(s.dlgFontUnderline);
    initial.setStrikeOut(s.dlgFontStrikethru);
    const std::optional<QFont> f = DialogService::instance().font(initial);
    if (!f) {
        cancelled(s);
        return;
    }
    double size = f->pointSizeF();
    // The limits are applied to the answer, since the request carries only a font. A limit of 0
    // means none: with 8 and 72, a chosen 90 becomes 72 and a chosen 6 becomes 8.
    if (s.dlgMin > 0 || s.dlgMax > 0) {
        s.dlgFlags |= cdlCFLimitSize;
        if (s.dlgMin > 0 && size < s.dlgMin) size = s.dlgMin;
        if (s.dlgMax > 0 && size > s.dlgMax) size = s.dlgMax;
    }
    s.dlgFontName = f->family();
    s.dlgFontSize = size;
    s.dlgFontBold = f->bold();
    s.dlgFontItalic = f->italic();
    s.dlgFontUnderline = f->underline();
    s.dlgFontStrikethru = f->strikeOut();
}

static void showHelp(Settings& s) {
    s.dlgAction = ActionHelp;
    // With no help file nothing is shown, and this does not count as a cancel.
    if (s.dlgHelpFile.isEmpty()) return;
    if (!DialogService::instance().help(s.dlgHelpFile)) cancelled(s);
}

void showCommonDialog(int action) {
    Settings& s = settings();
    // Cleared before the choice, so an unknown action leaves ActionNone and no cancel mark from an
    // earlier dialog.
    s.dlgAction = ActionNone;
    s.dlgMaxFileSize = 1024;
    s.dlgCancelled = false;
    switch (action) {
    case ActionOpen:
        showOpen(s);
        break;
    case ActionSave:
        showSave(s);
        break;
    case ActionColor:
        showColor(s);
        break;
    case ActionFont:
        showFont(s);
        break;
    case ActionPrint:
        showPrinter(s);
        break;
    case ActionHelp:
        showHelp(s);
        break;
    default:
        break;
    }
}

} // namespace gcDlg
