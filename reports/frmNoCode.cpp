/*
 * Shows a list of account codes with their heads in one reusable, non-modal window. noCode takes
 * the comma-separated text, creates the window if none is alive, refills the grid from the top and
 * shows it. The grid is padded with blank rows, and listedCodes relies on that padding to recover
 * the count. Printing is handed to MainDispatch, while a resize lays out the grid and the two
 * buttons again.
 */
#include "reports/frmNoCode.h"

#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_SkinableForm.h"
#include "controls/ctrl_Twips.h"
#include "core/MainDispatch.h"
#include "core/YearBook.h"
#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/WidgetHelpers.h"
#include "reports/MainHeads.h"
#include "reports/ReportState.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>

namespace {

// QPointer turns null when the main window deletes this child, so instance gives null instead of a
// dangling pointer and noCode builds a new window.
QPointer<frmNoCode>& slot() {
    static QPointer<frmNoCode> window;
    return window;
}

constexpr int emptyRows = 24;

} // namespace

frmNoCode* frmNoCode::instance() {
    return slot().data();
}

frmNoCode::frmNoCode(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmNoCode"));
    setModal(false);
    // The list is of the file before.
    connect(&YearBook::instance(), &YearBook::yearOpened, this, [this] { hide(); });
    skinForm = ctrl_SkinableForm::applyDialogSkin(this, QStringLiteral("Nil Transaction Accounts"));
    skinForm->lower();
    fgNoAc = new FlexGrid(this);
    fgNoAc->setObjectName(QStringLiteral("fgNoAc"));
    fgNoAc->setSelectionBehavior(QAbstractItemView::SelectRows);
    cbPrint = gMain::makeSkinnedButton(this, QStringLiteral("cbPrint"), QStringLiteral("Print"));
    cbOk = gMain::makeSkinnedButton(this, QStringLiteral("cbOk"), QStringLiteral("Close"));
    connect(cbPrint, &ctrl_SkinableButton::Click, this, &frmNoCode::cbPrint_Click);
    connect(cbOk, &ctrl_SkinableButton::Click, this, &frmNoCode::cbOk_Click);
    // Over the main window's view area: its content panel less 240 twips.
    QRect area(0, 0, twips::toPx(12000, this), twips::toPx(8000, this));
    if (frmMain* w = frmMain::instance()) {
        const int less = twips::toPx(240, this);
        const QRect r = w->geometry();
        // A main window 1200 wide and 800 high puts the list 200 in and 100 down, at 1000 by 700
        // less the margin.
        area = QRect(r.left() + r.width() / 6, r.top() + r.height() / 8,
                     qMax(300, r.width() * 5 / 6 - less), qMax(200, r.height() * 7 / 8 - less));
    }
    setGeometry(area);
}

void frmNoCode::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    formResize();
}

void frmNoCode::formResize() {
    auto px = [this](int t) { return twips::toPx(t, this); };
    const int w = width(), h = height();
    fgNoAc->setGeometry(px(240), px(900), qMax(10, w - px(480)), qMax(10, h - px(1800)));
    const int bw = px(1035), bh = px(435);
    // Puts the middle of the 240-twip gap between the buttons on the window's centre line.
    const int left = w / 2 - (bw + px(120));
    cbPrint->setGeometry(left, h - px(700), bw, bh);
    cbOk->setGeometry(left + bw + px(240), h - px(700), bw, bh);
}

void frmNoCode::noCode(QString& noCdLst) {
    if (noCdLst.startsWith(QLatin1Char(','))) noCdLst.remove(0, 1);
    // ", A101, B002" has become " A101, B002" here; later pieces still carry a blank, so the loop
    // trims them.
    const QStringList pieces = noCdLst.trimmed().split(QLatin1Char(','));
    if (!slot()) slot() = new frmNoCode(frmMain::instance());
    frmNoCode* f = slot();
    FlexGrid* g = f->fgNoAc;
    g->clear();
    g->setRows(5);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setLayout(QStringLiteral("Code,dummy,Head of A/c"), QStringLiteral("1000,0,10000"),
                 QStringLiteral("4,1,1"));
    for (int c = 0; c < 3; ++c)
        g->setCellFontBold(0, c, true);
    const QStringList items = reports::mainHeadItems();
    int k = 0;
    for (const QString& piece : pieces) {
        const QString code = piece.trimmed();
        // Splitting empty text gives one empty piece, which means no codes, so k stays 0.
        if (code.isEmpty() && pieces.size() == 1) break;
        ++k;
        g->setRows(k + emptyRows + 1);
        QString name;
        // With the bar in the match, code 01 can't match an item ending in |A01.
        const QString wanted = QLatin1Char('|') + code;
        for (const QString& item : items)
            if (item.endsWith(wanted)) {
                name = item.left(item.size() - wanted.size()).trimmed();
                break;
            }
        g->setTextMatrix(k, 0, code);
        g->setTextMatrix(k, 2, name);
    }
    if (k == 0) g->setRows(emptyRows + 1);
    f->show();
    f->raise();
}

// noCode leaves k + 25 rows for k codes, so three codes give 28 rows and 28 - 24 - 1 = 3 here.
int frmNoCode::listedCodes() const {
    return qMax(0, fgNoAc->rows() - emptyRows - 1);
}

void frmNoCode::cbOk_Click() {
    close();
}

void frmNoCode::cbPrint_Click() {
    MainDispatch::instance().run(reports::reportHook::nilListPrint);
}
