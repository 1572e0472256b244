/*
 * Asks for a range of accounts and two options, runs the ledger check and puts the outcome into
 * the report view. Typing a code looks up its head and typing a head its code, with two guard
 * flags keeping one look-up from setting off the other. Ok turns the boxes into a Selection;
 * runVerification then prepares the view, reads the year's data, records the run in the view's
 * history and fills the grid. rebuildFromHistory makes the same Selection from a history entry, so
 * it needs no window. slot() holds the one window until it is cancelled or a year is opened.
 */
#include "reports/frmLCheck.h"

#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_SkinableForm.h"
#include "controls/ctrl_Twips.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/WidgetHelpers.h"
#include "core/widgets/cls_AutoComplete.h"
#include "reports/MainHeads.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportPane.h"
#include "reports/ReportState.h"
#include "reports/ReportView.h"
#include "reports/ReportViewChrome.h"
#include "reports/RowKinds.h"
#include "reports/frmNoCode.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {

// The QPointer turns null by itself when the window is destroyed, for instance together with its
// parent, so no dangling pointer is handed out.
QPointer<frmLCheck>& slot() {
    static QPointer<frmLCheck> window;
    return window;
}

// The trailing value holds the same three bytes with blue first: 9F blue, 65 green, 39 red.
const QColor officerBlue(0x39, 0x65, 0x9F); // &H9F6539

// Writes the rows below the two header rows; none leaves one empty row.
void writeRows(FlexGrid& grid, const QList<verify::GridRow>& rows) {
    using namespace verify;
    const int fixed = grid.fixedRows();
    grid.setRows(fixed + qMax(1, int(rows.size())));
    int r = fixed;
    const QColor red(255, 0, 0);
    for (const GridRow& row : rows) {
        for (int c = 0; c < columns; ++c)
            grid.setTextMatrix(r, c, row.cells[c]);
        if (row.heading) {
            for (int c = 0; c < columns; ++c) {
                grid.setCellBackColor(r, c, QColor(240, 240, 240));
                grid.setCellFontBold(r, c, true);
                grid.setCellForeColor(r, c, QColor(0, 0, 255));
                // The columns from colHead up to, but not including, colPaymentsMark share one
                // alignment; they are the ones spreadHeadings joins into a single cell.
                grid.setCellAlignment(r, c, c >= colHead && c < colPaymentsMark ? 1 : 4);
            }
            // The tag is how spreadHeadings finds this row later; the colours alone would not tell
            // it.
            reports::setRowKind(grid, r, reports::rowKind::heading);
        } else {
            // Only a mark that is there gets the larger font.
            for (int c : {int(colReceiptsMark), int(colPaymentsMark)})
                if (!row.cells[c].isEmpty()) grid.setCellFontSize(r, c, 12);
            // A red figure and its mark change colour together, receipts and payments each by
            // their own flag.
            if (row.redReceipts) {
                grid.setCellForeColor(r, colLedgerReceipts, red);
                grid.setCellForeColor(r, colReceiptsMark, red);
            }
            if (row.redPayments) {
                grid.setCellForeColor(r, colLedgerPayments, red);
                grid.setCellForeColor(r, colPaymentsMark, red);
            }
        }
        ++r;
    }
}

// The head of account once over columns 2 to 8 of every heading row (after any cut,
// so the spans sit on the rows that are headings now).
void spreadHeadings(FlexGrid& grid) {
    grid.setMergeCells(true); // drops the data rows' old spans, keeps the header's
    // Relies on the row tags, so it has to run after writeRows. The span is colPaymentsMark -
    // colHead columns wide and so stops just before the payments mark.
    for (int r = grid.fixedRows(); r < grid.rows(); ++r)
        if (reports::rowKindOf(grid, r) == reports::rowKind::heading)
            grid.setSpan(r, verify::colHead, 1, verify::colPaymentsMark - verify::colHead);
}

// The run's blocks into the report grid; true when the mismatch cut left no row.
bool loadGridLVerify(FlexGrid& grid, const verify::Result& result, bool mismatchOnly) {
    // Redraw stays off until the spans are set, so the headings are not drawn unjoined first.
    grid.setRedraw(false);
    const QList<verify::GridRow> rows = verify::resultRows(result, mismatchOnly);
    writeRows(grid, rows);
    // Without mismatchOnly an empty grid still gives false, and the caller then shows no message
    // about mismatches.
    const bool noneLeft = mismatchOnly && rows.isEmpty();
    spreadHeadings(grid);
    grid.setRedraw(true);
    return noneLeft;
}

} // namespace

// Null before the first showWindow() and again after Cancel.
frmLCheck* frmLCheck::instance() {
    return slot().data();
}

frmLCheck* frmLCheck::showWindow() {
    // Ok only hides the window, so the next call finds the same one with its boxes as they were
    // left. After Cancel the slot is empty and a new one is made.
    if (!slot()) slot() = new frmLCheck(frmMain::instance());
    frmLCheck* w = slot();
    w->show();
    w->raise();
    w->activateWindow();
    w->tbCode->setFocus();
    return w;
}

frmLCheck::frmLCheck(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLCheck"));
    // Closing only hides the window; cbCancel_Click is the place that gives it up.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(false);
    // Its accounts and the officer's rights were the file's before: it goes with it.
    connect(&YearBook::instance(), &YearBook::yearOpened, this, [this] { cbCancel_Click(); });
    // Positions and sizes below are in twips and pass through this to become pixels for this
    // widget.
    auto px = [this](int t) { return twips::toPx(t, this); };
    resize(px(6870), px(3345));
    skinForm = ctrl_SkinableForm::applyDialogSkin(this, QStringLiteral("Verify Ledger"));
    skinForm->lower();

    auto caption = [&](const QString& text, int x, int y, int w, int h) {
        auto* l = new QLabel(text, this);
        l->setGeometry(px(x), px(y), px(w), px(h));
        l->setAlignment(Qt::AlignCenter);
        // Without this a QLabel does not paint the Window colour set in its palette.
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, officerBlue);
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSizeF(9.75);
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    lblLChk[1] = caption(QStringLiteral("C&ode"), 300, 1020, 825, 315);
    lblLChk[0] = caption(QStringLiteral("&Head of A/c"), 2220, 1020, 1455, 315);
    QFont small(QStringLiteral("Tahoma"));
    small.setPointSizeF(8.25);
    small.setBold(true);
    lblFrom = new QLabel(QStringLiteral("From"), this);
    lblFrom->setFont(small);
    lblFrom->move(px(600), px(1380));
    lblFrom->adjustSize();
    lblTo = new QLabel(QStringLiteral("To"), this);
    lblTo->setFont(small);
    lblTo->move(px(780), px(1740));
    lblTo->adjustSize();

    QFont box(QStringLiteral("Tahoma"));
    box.setPointSizeF(9.75);
    // The event filter is what lets eventFilter see these boxes gain the focus.
    auto edit = [&](const char* name, int x, int y, int w) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(px(x), px(y), px(w), px(360));
        e->setFont(box);
        e->installEventFilter(this);
        return e;
    };
    tbCode = edit("tbCode", 1080, 1320, 915);
    tbHead = edit("tbHead", 2400, 1320, 4155);
    tbCodeTo = edit("tbCodeTo", 1080, 1740, 915);
    tbHeadTo = edit("tbHeadTo", 2400, 1740, 4155);
    // The & in the two captions works as an Alt key only for a label that has a buddy.
    lblLChk[1]->setBuddy(tbCode);
    lblLChk[0]->setBuddy(tbHead);

    QFont option(QStringLiteral("Tahoma"));
    option.setPointSizeF(9.75);
    option.setBold(true);
    // The boxes carry no text of their own; a separate label stands beside each, and the filter
    // makes the pair act as one.
    auto check = [&](const char* name, int y) {
        auto* c = new QCheckBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(px(540), px(y), px(195) + 8, px(255) + 4);
        c->installEventFilter(this);
        return c;
    };
    auto optionLabel = [&](const QString& text, int y) {
        auto* l = new QLabel(text, this);
        l->setGeometry(px(840), px(y), px(3105), px(315));
        // Where the font in use is wider than the one laid out for, it shrinks to fit.
        QFont f = option;
        // Goes from 9.75 down in steps of 0.25 and stops at 7, so after 11 steps at most, even if
        // the text is still too wide.
        while (f.pointSizeF() > 7 && QFontMetrics(f).horizontalAdvance(text) > l->width())
            f.setPointSizeF(f.pointSizeF() - 0.25);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, officerBlue);
        l->setPalette(p);
        l->installEventFilter(this);
        return l;
    };
    ckShowMisMatch = check("ckShowMisMatch", 2340);
    lblShowMisMatch = optionLabel(QStringLiteral("Show Only Mismatches"), 2340);
    ckShowNoCode = check("ckShowNoCode", 2700);
    lblShowNoCode = optionLabel(QStringLiteral("Show Nil Transaction Accounts"), 2700);

    cbOk = gMain::makeSkinnedButton(this, QStringLiteral("cbOk"), QStringLiteral("Ok"));
    cbOk->setGeometry(px(4200), px(2520), px(1035), px(435));
    cbCancel = gMain::makeSkinnedButton(this, QStringLiteral("cbCancel"), QStringLiteral("Cancel"));
    cbCancel->setGeometry(px(5520), px(2520), px(1035), px(375));
    connect(cbOk, &ctrl_SkinableButton::Click, this, &frmLCheck::cbOk_Click);
    connect(cbCancel, &ctrl_SkinableButton::Click, this, &frmLCheck::cbCancel_Click);

    // textChanged comes for setText as well as for typing, so each look-up that fills the other
    // box would start the opposite look-up without the guards.
    connect(tbCode, &QLineEdit::textChanged, this, [this] { tbCode_Change(tbCode, tbHead); });
    connect(tbCodeTo, &QLineEdit::textChanged, this, [this] { tbCode_Change(tbCodeTo, tbHeadTo); });
    connect(tbHead, &QLineEdit::textChanged, this, [this] { tbHead_Change(tbHead, tbCode); });
    connect(tbHeadTo, &QLineEdit::textChanged, this, [this] { tbHead_Change(tbHeadTo, tbCodeTo); });
    connect(tbCode, &QLineEdit::returnPressed, this, &frmLCheck::cbOk_Click);
    connect(tbCodeTo, &QLineEdit::returnPressed, this, &frmLCheck::cbOk_Click);
    // Only switching on acts. option_Checked switches the other box off, and that second signal
    // ends here, so the two do not chase each other.
    connect(ckShowMisMatch, &QCheckBox::toggled, this, [this](bool on) {
        if (on) option_Checked(ckShowMisMatch, ckShowNoCode);
    });
    connect(ckShowNoCode, &QCheckBox::toggled, this, [this](bool on) {
        if (on) option_Checked(ckShowNoCode, ckShowMisMatch);
    });
    setTabOrder(tbCode, tbHead);
    setTabOrder(tbHead, tbCodeTo);
    setTabOrder(tbCodeTo, tbHeadTo);
    setTabOrder(tbHeadTo, ckShowMisMatch);
    setTabOrder(ckShowMisMatch, ckShowNoCode);
    // Last, because it hands the four text boxes made above to their auto-complete objects.
    formLoad();
}

frmLCheck::~frmLCheck() = default;

void frmLCheck::formLoad() {
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    // Marks the session's grid as busy until the window is set up, processEvents included; the end
    // sets the flag to false whatever it was before.
    s.gridBusy = true;
    // The session's date follows the day shown in the main window, if it has a day pane.
    if (frmMain* w = frmMain::instance())
        if (w->dayPane()) s.curDate = w->dayPane()->shownDate();
    // Pairs each box with the field of Heads it completes from; the index is also the place in
    // m_complete.
    const std::array<std::pair<QLineEdit*, const char*>, 4> boxes{
        {{tbCode, "Code"}, {tbCodeTo, "Code"}, {tbHead, "Head_AC"}, {tbHeadTo, "Head_AC"}}};
    for (int i = 0; i < 4; ++i) {
        auto* ac = new cls_AutoComplete(this);
        ac->setTableName(QStringLiteral("Heads"));
        ac->setFieldName(QString::fromLatin1(boxes[i].second));
        ac->setConditionWhere(QStringLiteral("Code <> ''"));
        ac->setTheTextbox(boxes[i].first);
        ac->setDatabasePathName(book.dataFile());
        // With no data file the object is set up but not started.
        if (!book.dataFile().isEmpty()) ac->Init();
        m_complete[i] = ac;
    }
    // move() takes the top left corner, so half the window is taken off the screen's centre: a
    // window 401 wide on a centre of 960 starts at 760.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QApplication::processEvents();
    s.gridBusy = false;
}

// ---------------------------------------------------------------- look-ups

void frmLCheck::tbCode_Change(QLineEdit* code, QLineEdit* head) {
    // Set while tbHead_Change or option_Checked writes the code boxes; answering then would clear
    // the head.
    if (m_codeGuard) return;
    m_headGuard = true;
    // One flag serves both lines, so it tells about the box changed last. cbOk_Click passes it to
    // checkSelection.
    codeFound = false;
    head->clear();
    // An exact code, letter case included.
    const QString wanted = QLatin1Char('|') + code->text().trimmed();
    for (const QString& item : reports::mainHeadItems()) {
        // Items read as head, bar, code. For code 12 the wanted end is "|12": "Cash |12" matches
        // and its first 5 characters, trimmed, give "Cash". The bar keeps 12 from matching a code
        // such as 112.
        if (!item.endsWith(wanted)) continue;
        head->setText(item.left(item.size() - wanted.size()).trimmed());
        codeFound = true;
        break;
    }
    m_headGuard = false;
}

// The mirror of tbCode_Change: the guards swap roles, and a head is matched by its beginning
// instead of in full.
void frmLCheck::tbHead_Change(QLineEdit* head, QLineEdit* code) {
    if (m_headGuard) return;
    m_codeGuard = true;
    codeFound = false;
    code->clear();
    const QString wanted = head->text().trimmed();
    for (const QString& item : reports::mainHeadItems()) {
        // The first item in list order wins, so "ca" can find "Cash |12" and give 12. The code is
        // taken after the last bar, so a bar inside the head does no harm.
        if (!item.startsWith(wanted, Qt::CaseInsensitive)) continue;
        code->setText(item.mid(item.lastIndexOf(QLatin1Char('|')) + 1).trimmed());
        codeFound = true;
        break;
    }
    m_codeGuard = false;
}

// Runs when one option is switched on. With no code typed, both code boxes get "***", which
// cbOk_Click turns into an empty range.
void frmLCheck::option_Checked(QCheckBox* box, QCheckBox* other) {
    if (tbCode->text().trimmed().isEmpty()) {
        // Without the guard, writing the code boxes would run tbCode_Change and clear both heads.
        m_codeGuard = true;
        tbCode->setText(QStringLiteral("***"));
        tbCodeTo->setText(QStringLiteral("***"));
        m_codeGuard = false;
    }
    Q_UNUSED(box);
    other->setChecked(false);
}

// Makes a label act as its check box. Changing the box sends toggled, so switching it on also runs
// option_Checked; the underline then moves to the clicked label.
void frmLCheck::label_Click(QLabel* label) {
    QCheckBox* box = label == lblShowMisMatch ? ckShowMisMatch : ckShowNoCode;
    QLabel* otherLabel = label == lblShowMisMatch ? lblShowNoCode : lblShowMisMatch;
    box->setChecked(!box->isChecked());
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    f = otherLabel->font();
    f.setUnderline(false);
    otherLabel->setFont(f);
}

bool frmLCheck::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if (t == QEvent::FocusIn) {
        // Each time the To box gains the focus it takes over the From code, replacing what it
        // held. If that changes its text, tbCode_Change fills the To head as well.
        if (watched == tbCodeTo) tbCodeTo->setText(tbCode->text());
        if (watched == tbCode || watched == tbHead || watched == tbCodeTo) {
            auto* box = static_cast<QLineEdit*>(watched);
            // Selecting waits for the next turn of the event loop, because the mouse press that
            // gave the focus would place the cursor and drop the selection. With box as context,
            // nothing runs if it is gone by then.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
    }
    // The underline of the label shows which option has the focus.
    if ((t == QEvent::FocusIn || t == QEvent::FocusOut) &&
        (watched == ckShowMisMatch || watched == ckShowNoCode)) {
        QLabel* label = watched == ckShowMisMatch ? lblShowMisMatch : lblShowNoCode;
        QFont f = label->font();
        f.setUnderline(t == QEvent::FocusIn);
        label->setFont(f);
    }
    if (t == QEvent::MouseButtonPress && (watched == lblShowMisMatch || watched == lblShowNoCode)) {
        label_Click(static_cast<QLabel*>(watched));
        // The press ends here, since the label has already dealt with it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmLCheck::keyPressEvent(QKeyEvent* event) {
    // Enter is kept from QDialog, which would otherwise press a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The code boxes run Ok themselves; the other boxes' Enter does nothing.
        QWidget* focus = focusWidget();
        if (!focus || focus == this) cbOk_Click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own Escape would only hide the window; this also empties the slot.
        cbCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- Ok and Cancel

void frmLCheck::cbOk_Click() {
    const bool option = ckShowMisMatch->isChecked() || ckShowNoCode->isChecked();
    // An empty text means the selection is accepted. Otherwise the window stays open with its
    // input so it can be corrected.
    const QString fault =
        verify::checkSelection(tbCode->text(), tbCodeTo->text(), tbHead->text(), codeFound, option);
    if (!fault.isEmpty()) {
        gMain::beepMsg(fault, msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
        return;
    }
    verify::Selection sel;
    sel.codeFrom = tbCode->text().trimmed();
    sel.codeTo = tbCodeTo->text().trimmed();
    // "***" in the From box decides for both: the To code is cleared too, whatever it holds.
    if (sel.codeFrom == QLatin1String("***")) sel.codeFrom.clear(), sel.codeTo.clear();
    sel.head = tbHead->text();
    sel.mismatchOnly = ckShowMisMatch->isChecked();
    sel.nilList = ckShowNoCode->isChecked();
    // Hidden but not given up, so showWindow() can bring it back.
    hide();
    runVerification(sel);
}

void frmLCheck::cbCancel_Click() {
    gMain::setTopMost(this, false);
    // The slot is emptied before deleteLater(), which destroys the window only later; a
    // showWindow() in between makes a new one instead of reviving this one.
    slot() = nullptr;
    hide();
    deleteLater();
}

// ---------------------------------------------------------------- the run

bool frmLCheck::runVerification(const verify::Selection& sel) {
    // Works on the report view and the session only, not on the window, so a rebuild can call it
    // without one.
    reports::ReportView* view = reports::ReportView::instance();
    if (!view) return false;
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    // The flag's earlier value is kept and put back on both ways out below, so a caller that was
    // already busy stays so.
    const bool wasBusy = s.gridBusy;
    s.gridBusy = true;
    // A view without this interface is still used, just without the extra preparation.
    auto* chrome = dynamic_cast<reports::ReportViewChrome*>(view);
    view->showView();
    if (chrome) {
        chrome->prepareForBuild();
        chrome->setAccountStrip(true);
        chrome->setDescriptionShown(true);
    }
    // The layout is kind 7's own: no saved widths of the report shown before.
    s.reportKind = reports::kindVerifyLedger;
    view->setLevelKind(s.reportLevel, reports::kindVerifyLedger);
    view->setLevelLoadedKind(s.reportLevel, reports::kindVerifyLedger);
    view->shown().layout = reports::ReportShown::Layout();
    // Resetting comes first; it would wipe the two roles set next.
    reports::resetReportColumns(view->roles());
    reports::roles().code = verify::colCode;
    reports::roles().head = verify::colHead;
    FlexGrid* grid = view->topGrid();
    if (!grid) {
        s.gridBusy = wasBusy;
        return false;
    }
    grid->clear();
    grid->setRows(1);
    view->reArrangeReportGrid(
        QString::fromLatin1(verify::captions), QString::fromLatin1(verify::widths),
        QString::fromLatin1(verify::aligns), -1, QString::fromLatin1(verify::subCaptions));
    // Stays hidden during the run and the filling, and is shown again once the titles are set.
    grid->hide();

    db::Connection conn;
    // A failed opening becomes a failed result with the same error, so the code below has one
    // thing to test. The connection is closed before the grid is filled, which needs only the
    // result.
    Status opened = gMain::openYear(conn);
    ::Result<verify::Result> result =
        opened ? verify::run(conn, sel) : ::Result<verify::Result>::fail(opened.error());
    conn.close();

    // The run is the only entry: Back closes the view, a rebuild reads the entry.
    reports::ViewHistory& history = view->history();
    history.clear();
    history.viewRestore = false;
    // Holds the fields of Selection that rebuildFromHistory reads back; a field added to one must
    // be added to the other, or a rebuild would run with its default.
    reports::ViewEntry entry;
    entry.kind = reports::kindVerifyLedger;
    entry.valid = true;
    entry.codeFrom = sel.codeFrom;
    entry.codeTo = sel.codeTo;
    entry.headFrom = sel.head;
    entry.mismatchOnly = sel.mismatchOnly;
    entry.nilList = sel.nilList;
    history.push(entry);

    bool noneLeft = false;
    // Left empty when the run failed or has no blocks, which clears the account shown before from
    // the pane.
    QString firstCode, firstHead;
    if (result) {
        noneLeft = loadGridLVerify(*grid, *result, sel.mismatchOnly);
        view->shown().verifyFrom = result->lastCode;
        view->shown().verifyTo = sel.codeTo;
        if (!result->blocks.isEmpty()) {
            firstCode = result->blocks.first().code;
            firstHead = result->blocks.first().head;
        }
    }
    // Titles are set on failure too, so the view no longer carries those of the report before.
    const QString sub = verify::subTitle(s.curMonth, book.institution().year);
    reports::setGridTag(*grid, sub);
    view->setTitles(book.institution().title, sub);
    if (auto* pane = dynamic_cast<ReportPane*>(view)) {
        pane->lblRCode[1]->setText(firstCode);
        pane->lblRHead->setText(firstHead);
    }
    grid->show();
    grid->setTopRow(grid->fixedRows());
    if (frmMain* w = frmMain::instance()) w->Form_Resize();
    view->updateFGZoom();
    // Put back before the messages below and before either return.
    s.gridBusy = wasBusy;
    if (!result) {
        gMain::beepMsg(result.error(), msgCode::Exclamation, msgCode::OkOnly,
                       QStringLiteral("Error"));
        return false;
    }
    // Finding no mismatch is told to the user but is not a failure: the run goes on and returns
    // true.
    if (noneLeft)
        gMain::beepMsg(QString::fromLatin1(verify::noMismatches), msgCode::Exclamation,
                       msgCode::OkOnly, QStringLiteral("Error"));
    if (sel.nilList && !result->nilCodes.isEmpty()) {
        // Each code gets the separator in front, the first one too: 12 and 15 give ", 12, 15".
        QString list;
        for (const QString& c : result->nilCodes)
            list += QStringLiteral(", ") + c;
        frmNoCode::noCode(list);
    }
    grid->setFocus();
    return true;
}

void frmLCheck::rebuildFromHistory() {
    reports::ReportView* view = reports::ReportView::instance();
    if (!view) return;
    reports::ViewHistory& history = view->history();
    // The entry is copied, which matters because runVerification clears the history. Without a
    // restore request the default entry has kind 0 and the test below ends the call.
    const reports::ViewEntry e = history.viewRestore ? history.restoreEntry() : reports::ViewEntry{};
    // The request counts once, even if the entry turns out to be of another kind.
    history.viewRestore = false;
    if (e.kind != reports::kindVerifyLedger) return;
    verify::Selection sel;
    sel.codeFrom = e.codeFrom;
    sel.codeTo = e.codeTo;
    sel.head = e.headFrom;
    sel.mismatchOnly = e.mismatchOnly;
    sel.nilList = e.nilList;
    runVerification(sel);
}
