// The options window inside the real main window, driven offscreen: the menus
// open it on their tab, Ok and Enter build through a stub builder into a fake
// report view, the month checks, the code and head boxes, the SB tab, the
// ledger checks, a drill-down and the cash-book grid's double click.

#include "reports/frmPrintOptions.h"
#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_TimerLabel.h"
#include "core/YearBook.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/MessageBoxService.h"
#include "reports/DrillContext.h"
#include "reports/OptionsRegistration.h"
#include "reports/ReportBuilders.h"
#include "tests/reports/FakeReportView.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/FitCheck.h"
#include "tests/support/WindowShot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <vector>

using namespace cashBookTest;
using namespace reports;

namespace {

// The ASSERT returns from this helper only: a failed insert is reported, but the rest of the
// seeding still runs.
void addGroup(db::Connection& c, const QString& code, const QString& name) {
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Level) "
                                      "VALUES (?,?,'G','D',1)"),
                       {code, name})
                    .ok());
}

void addLedger(db::Connection& c, const QString& code, const QString& name, const QString& group) {
    ASSERT_TRUE(
        c.exec(QStringLiteral("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups, Level) "
                              "VALUES (?,?,'D','D',?,2)"),
               {code, name, group})
            .ok());
}

// Replaces both ends of the report path: each stub builder records the options it gets in built,
// and view stands in for the report pane. The options window, the menu dispatch and the main
// window are the real ones, so a test acts by menu item, key or mouse and then reads built and
// view.
class OptionsWindowTest : public CashBookWindowFixture {
protected:
    void seed(db::Connection& c) override {
        // B1 and B2 are the two banks under group B and A001 is an account under a group that is
        // no bank, the contrast the bank boxes are tested with. D has no ledgers, yet counts as a
        // group.
        addGroup(c, "A", "Admission Fees");
        addGroup(c, "B", "Bank Accounts");
        addGroup(c, "D", "Fixed Deposits");
        addLedger(c, "A001", "Fees", "A");
        addLedger(c, "B1", "State Bank of India, Main Branch", "B");
        addLedger(c, "B2", "Canara Bank, Town", "B");
        addTx(c, {1, "2007-05-05", "A001", 123456, 0, 1, 0, "Term fee"});
        addTx(c, {2, "2007-05-05", "B1", 0, 500, 0, 1, "Deposit"});
    }
    void SetUp() override {
        // The base sets up the window first; the fake view and the stub builders go in after it,
        // so they are the last ones set.
        CashBookWindowFixture::SetUp();
        // The options are checked against a view that records what it was asked; the real
        // report pane is driven by the viewer's own tests.
        reports::ReportView::setInstance(&view);
        registerReportOptions(MainDispatch::instance());
        clearBuilders();
        // A few blocks as the Cash Book has them: heading, O/B, entries, C/B, Total.
        for (int kind : {1, 2, 3, 4, 5})
            setBuilder(kind, [this, kind](const ReportOptions& o, ReportView& v) {
                // One entry for each stub build, so the size of built counts the reports: 0 after
                // a refused Ok, 1 after a good one.
                built.push_back(o);
                FlexGrid* g = v.topGrid();
                // One header row and two blocks of four, rows 1 to 4 and 5 to 8. Tests point at
                // them by number: row 2 is A001 with its receipt, row 3 is B1 and row 4 is a Total
                // row without a code.
                g->setRows(1 + 2 * 4);
                for (int day = 0; day < 2; ++day) {
                    const int r = 1 + day * 4;
                    g->setTextMatrix(r, reports::roles().chDate, QStringLiteral("O/B"));
                    g->setTextMatrix(r + 1, reports::roles().code, QStringLiteral("A001"));
                    g->setTextMatrix(r + 1, reports::roles().head, QStringLiteral("Fees"));
                    g->setTextMatrix(r + 1, reports::roles().date, QStringLiteral("05-05-2007"));
                    g->setTextMatrix(r + 1, reports::roles().receipts,
                                     QStringLiteral("1,23,456.00"));
                    g->setTextMatrix(r + 2, reports::roles().code, QStringLiteral("B1"));
                    g->setTextMatrix(r + 2, reports::roles().head,
                                     QStringLiteral("State Bank of India"));
                    g->setTextMatrix(r + 2, reports::roles().payments, QStringLiteral("500.00"));
                    g->setTextMatrix(r + 3, reports::roles().chDate, QStringLiteral("Total "));
                }
                Q_UNUSED(kind);
                return true;
            });
    }
    void TearDown() override {
        frmPrintOptions::unload();
        // The stubs capture this fixture, so they must go before it is destroyed.
        clearBuilders();
        CashBookWindowFixture::TearDown();
    }

    // ASSERT can't be used in a function that returns a value, so a missing window is reported by
    // EXPECT and then returned as null. The wait for activation is there because the focus changes
    // and keys that follow need an active window.
    frmPrintOptions* open(const char* item) {
        MainDispatch::instance().run(item);
        frmPrintOptions* w = frmPrintOptions::instance();
        EXPECT_TRUE(w && w->isVisible());
        if (w) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }
    // A skinned button is pressed on the picture part under its middle.
    void click(QWidget* b) {
        // childAt gives null when no child lies under the middle, and the click then goes to the
        // button itself. mapFrom turns the point from the button's coordinates into those of the
        // part.
        const QPoint c = b->rect().center();
        QWidget* part = b->childAt(c);
        QWidget* target = part ? part : b;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(b, c));
    }
    // Types key by key, so the box's handlers see each state on the way: A001 passes through A, A0
    // and A00. An empty text just clears the box.
    void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    void typeMonth(QComboBox* box, const QString& text) {
        box->lineEdit()->selectAll();
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(box->lineEdit(), text);
    }

    FakeReportView view;
    std::vector<ReportOptions> built;
};

} // namespace

TEST_F(OptionsWindowTest, OkShowsTheReport) {
    frmPrintOptions* w = open(menuKey::printCashBook);
    EXPECT_EQ(w->tabPrint->currentIndex(), frmPrintOptions::tabCashBook);
    EXPECT_EQ(gMain::state().reportKind, 1);
    EXPECT_TRUE(w->obYear[0]->isChecked());
    EXPECT_EQ(w->reportYear(), QStringLiteral("2007"));
    EXPECT_EQ(w->reportYearFile(), m_year.path());
    saveShot(w, QStringLiteral("frmPrintOptions_cashbook"));
    click(w->cbOk);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_FALSE(w->isVisible()) << "Ok hides the window";
    EXPECT_EQ(built[0].kind, kindCashBook);
    EXPECT_EQ(built[0].period, Period::Yearly);
    EXPECT_EQ(built[0].periodFrom(), QDate(2007, 4, 1));
    EXPECT_EQ(built[0].yearFile, m_year.path());
    FlexGrid* g = view.topGrid();
    // The stub fills the cells through roles() and these lines read them by number, so they also
    // pin the column order: 4 for the head, 7 for the column where Total stands, 10 for the
    // receipts.
    EXPECT_EQ(g->textMatrix(0, 4), QStringLiteral("Head of A/c"));
    EXPECT_EQ(g->textMatrix(2, 10), QStringLiteral("1,23,456.00")) << "a six-digit amount";
    EXPECT_EQ(g->textMatrix(4, 7), QStringLiteral("Total "));
    EXPECT_EQ(view.history().viewDepth(), 1);
    EXPECT_EQ(w->reportName, QStringLiteral("Cash Book"));
    g->resize(900, 300);
    saveShot(g, QStringLiteral("report_stub_cashbook"));
}

TEST_F(OptionsWindowTest, EnterRunsOkOnce) {
    frmPrintOptions* w = open(menuKey::printLedger);
    // Typed in lower case, delivered in upper case. The To code is left alone and takes the From
    // code, so the range is one account.
    type(w->tbCode, QStringLiteral("a001"));
    EXPECT_EQ(w->tbHead->text(), QStringLiteral("Fees"));
    w->tbHeadTo->setFocus();
    QTest::keyClick(w->tbHeadTo, Qt::Key_Return);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].codeFrom, QStringLiteral("A001"));
    EXPECT_EQ(built[0].codeTo, QStringLiteral("A001"));
    EXPECT_EQ(view.shown().options.codeFrom, QStringLiteral("A001"));
    EXPECT_TRUE(view.accountStrip);
    EXPECT_EQ(view.reconCaption, QStringLiteral("Reconciliation"));
}

TEST_F(OptionsWindowTest, MonthEntriesAreCheckedAndKeptInStep) {
    frmPrintOptions* w = open(menuKey::printLedger);
    typeMonth(w->coFrom[3], QStringLiteral("13"));
    EXPECT_TRUE(w->lblTmr[3]->Enabled());
    EXPECT_EQ(w->lblTmr[3]->Caption(), QStringLiteral("Invalid Month"));
    EXPECT_TRUE(w->okBlocked);
    type(w->tbCode, QStringLiteral("A001"));
    click(w->cbOk);
    EXPECT_TRUE(built.empty()) << "Ok while a month is invalid does nothing";
    EXPECT_TRUE(w->isVisible());

    typeMonth(w->coFrom[3], QStringLiteral("10"));
    EXPECT_EQ(w->coTo[3]->currentText(), QStringLiteral("10")) << "From fills To";
    // Months are compared by their place in the account year, April first: October is the 7th and
    // February the 11th, so 10 to 2 is in order although 2 is the smaller number.
    typeMonth(w->coTo[3], QStringLiteral("2"));
    EXPECT_FALSE(w->okBlocked) << "October to February is in order";
    for (int p = 0; p < 4; ++p) {
        EXPECT_TRUE(w->obMonth[p]->isChecked()) << p;
        EXPECT_EQ(w->coFrom[p]->currentText(), QStringLiteral("10")) << p;
        EXPECT_EQ(w->coTo[p]->currentText(), QStringLiteral("2")) << p;
    }
    typeMonth(w->coTo[3], QStringLiteral("1"));
    // From 2 first fills To with 2. The 1 typed after it makes the range February (11th) to
    // January (10th), which is out of order.
    typeMonth(w->coFrom[0], QStringLiteral("2"));
    typeMonth(w->coTo[0], QStringLiteral("1"));
    EXPECT_TRUE(w->okBlocked) << "January comes before February";
    typeMonth(w->coFrom[0], QStringLiteral("13"));
    EXPECT_EQ(w->lblTmr[0]->Caption(), QStringLiteral("Invalid Entry"));
    // A good month at index 3 lifts the block raised at index 0, since okBlocked is one flag for
    // the window. From 6 also fills To with 6, which gives the single month 1 to 30 June 2007
    // below.
    typeMonth(w->coFrom[3], QStringLiteral("6"));
    EXPECT_FALSE(w->okBlocked);
    click(w->cbOk);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].period, Period::Monthly);
    EXPECT_EQ(built[0].periodFrom(), QDate(2007, 6, 1));
    EXPECT_EQ(built[0].periodTo(), QDate(2007, 6, 30));
}

TEST_F(OptionsWindowTest, CodeAndHeadBoxesFillEachOther) {
    frmPrintOptions* w = open(menuKey::printLedger);
    type(w->tbCode, QStringLiteral("B"));
    EXPECT_EQ(w->tbHead->text(), QStringLiteral("Bank Accounts"));
    EXPECT_EQ(w->coGenAc->currentText(), QStringLiteral("B - Bank Accounts"));
    EXPECT_TRUE(w->coGroup[2]->isEnabled()) << "a bank group enables Group and Type";
    EXPECT_EQ(w->coGroup[2]->count(), 3) << "All and each bank once";
    // findText matches the whole text by default, so the list must hold the short name State Bank
    // and not the full head, State Bank of India, Main Branch.
    EXPECT_NE(w->coGroup[2]->findText(QStringLiteral("State Bank")), -1);
    type(w->tbCode, QStringLiteral("A"));
    EXPECT_FALSE(w->coGroup[2]->isEnabled());
    type(w->tbHead, QStringLiteral("Sta"));
    EXPECT_EQ(w->tbCode->text(), QStringLiteral("B1"));
    type(w->tbHead, QString());
    EXPECT_FALSE(w->tbCode->text().isEmpty()) << "an empty head takes the first head's code";
    type(w->tbCode, QStringLiteral("ZZ9"));
    EXPECT_TRUE(w->tbHead->text().isEmpty());
    click(w->cbOk);
    EXPECT_TRUE(built.empty());
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_msgs.last().prompt, QStringLiteral("Invalid Code or Head of A/c."));
    EXPECT_TRUE(w->isVisible()) << "the window comes back";
    EXPECT_EQ(w->tabPrint->currentIndex(), frmPrintOptions::tabLedger);

    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    type(w->tbCode, QStringLiteral("B1"));
    QTest::mouseClick(w->tbCodeTo, Qt::LeftButton);
    EXPECT_EQ(w->tbCodeTo->text(), QStringLiteral("B1")) << "To takes the From code";
    click(w->cbOk);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].codeTo, QStringLiteral("B1"));
}

TEST_F(OptionsWindowTest, SbTabBuildsTheBankWiseAnnualViewAtOnce) {
    frmPrintOptions* w = open(menuKey::printLedger);
    // Choosing this tab is itself the request: it builds without Ok and then moves on to the
    // Ledger tab with the bank-wise box ticked, the state checked at the end.
    w->tabPrint->setCurrentIndex(frmPrintOptions::tabSB);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].kind, kindLedger);
    EXPECT_EQ(built[0].period, Period::Annual);
    EXPECT_TRUE(built[0].bankWise);
    EXPECT_EQ(built[0].codeFrom, QStringLiteral("B"));
    EXPECT_EQ(view.layouts.back().captions.split(',').value(1), QStringLiteral("Bank"));
    EXPECT_FALSE(view.descShown);
    EXPECT_EQ(w->tabPrint->currentIndex(), frmPrintOptions::tabLedger);
    EXPECT_TRUE(w->ckBankWise->isChecked());
}

TEST_F(OptionsWindowTest, DrillDownFromTheCashBookBuildsTheLedger) {
    frmPrintOptions* w = open(menuKey::printCashBook);
    click(w->cbOk);
    ASSERT_EQ(built.size(), 1u);
    // Taken before the next level opens, because topGrid() follows the level while the drill must
    // read its row from the grid below.
    FlexGrid* below = view.topGrid();
    // The viewer opens the next level and hands over the row.
    ASSERT_TRUE(view.openNextLevel());
    // Tells the program that a code has changed since the report was built. The drill still goes
    // through, but it leaves the notice checked below.
    YearBook::instance().notifyHeadsChanged(/*codeChanged*/ true);
    ASSERT_TRUE(drillHandler());
    // Row 2 is the A001 row of the stub's first block: its code becomes the ledger's range and its
    // receipt is kept in drill().
    drillHandler()(*below, 2, 0);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[1].kind, kindLedger);
    EXPECT_EQ(built[1].codeFrom, QStringLiteral("A001"));
    EXPECT_EQ(drill().drillReceipts, QStringLiteral("1,23,456.00"));
    EXPECT_EQ(m_msgs.last().prompt,
              QStringLiteral("Account Code was modified. Re run Ledvora to view ledger."));
    EXPECT_EQ(view.history().viewDepth(), 2);
    EXPECT_EQ(view.history().at(2).selRow, 2) << "the row drilled from";
    EXPECT_EQ(view.levelKind(1), kindLedger);
    EXPECT_FALSE(w->isVisible());

    // A Total row has no code: the level stays empty and the window comes back.
    ASSERT_TRUE(view.openNextLevel());
    // The first drill ended in a ledger. The kind is put back to the Cash Book because the grid
    // handed over is the Cash Book's again; row 4 is the Total row of its first block.
    gMain::state().reportKind = kindCashBook;
    drillHandler()(*below, 4, 0);
    EXPECT_EQ(built.size(), 2u);
    EXPECT_EQ(m_msgs.last().prompt, QStringLiteral("Invalid Code or Head of A/c."));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(OptionsWindowTest, CashBookDoubleClickOpensTheLedgerOfTheRowForTheYear) {
    FlexGrid* day = m_window->fgData;
    ASSERT_EQ(day->textMatrix(1, 2), QStringLiteral("A001"));
    // Another year was chosen for reports before: the double click takes the open one.
    frmPrintOptions::load()->setReportYear(2006);
    // The event goes to the viewport, whose coordinates cellRect gives. Ok is not pressed: the
    // double click alone builds the report.
    QTest::mouseDClick(day->viewport(), Qt::LeftButton, {}, day->cellRect(1, 3).center());
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].kind, kindLedger);
    EXPECT_EQ(built[0].codeFrom, QStringLiteral("A001"));
    EXPECT_EQ(built[0].period, Period::Yearly);
    EXPECT_EQ(built[0].year, 2007);
    EXPECT_EQ(built[0].yearFile, m_year.path());
    EXPECT_EQ(view.history().viewDepth(), 1) << "a new history";
    frmPrintOptions* w = frmPrintOptions::instance();
    ASSERT_TRUE(w);
    // The From dates of all four indexes stand at 1 April 2007, so the 2006 chosen before does not
    // linger in them.
    for (int p : {0, 1, 2, 3})
        EXPECT_EQ(w->dtpFrom[p]->date(), QDate(2007, 4, 1)) << p;
}

TEST_F(OptionsWindowTest, ReconciliationItemAsksForAReconciliationLedger) {
    frmPrintOptions* w = open(menuKey::printReconciliation);
    // A reconciliation is a ledger with reconMode set, not a kind of its own. The view's caption
    // tells them apart: Print Filtered here, Reconciliation for the plain ledger.
    EXPECT_EQ(gMain::state().reportKind, kindLedger) << "no stray chart kind";
    EXPECT_EQ(w->tabPrint->currentIndex(), frmPrintOptions::tabLedger);
    type(w->tbCode, QStringLiteral("B1"));
    click(w->cbOk);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_TRUE(built[0].reconMode);
    EXPECT_EQ(view.reconCaption, QStringLiteral("Print Filtered"));
    EXPECT_EQ(built[0].reportName, QStringLiteral("Ledger Reconciliation"));
}

// Every tab's caption shows whole (no scroll arrows) and no label, option or box on the
// pages is cut, clipped or laid over another's text.
TEST_F(OptionsWindowTest, EveryTabAndPageShowsItsTextsWhole) {
    frmPrintOptions* w = open(menuKey::printCashBook);
    EXPECT_TRUE(fitCheck::cutTexts(w->tabPrint->tabBar()).isEmpty())
        << fitCheck::cutTexts(w->tabPrint->tabBar()).join(" | ").toStdString();
    // tabSB is left out: selecting it builds a report at once and jumps to the Ledger tab, so its
    // own page would not stay in front for the check.
    for (int tab :
         {frmPrintOptions::tabCashBook, frmPrintOptions::tabRP, frmPrintOptions::tabSchedules,
          frmPrintOptions::tabLedger, frmPrintOptions::tabCollection}) {
        SCOPED_TRACE(tab);
        w->tabPrint->setCurrentIndex(tab);
        QWidget* page = w->tabPrint->currentWidget();
        const QStringList cut = fitCheck::cutTexts(page);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
        // No two shown controls of a page overlap.
        QList<QWidget*> shown;
        // Direct children only, as a nested part lies within its parent and would count as an
        // overlap. isVisibleTo leaves out the controls that are hidden on this page.
        for (QWidget* c : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(page)) shown << c;
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << fitCheck::nameOf(shown[i], {}).toStdString() << " over "
                    << fitCheck::nameOf(shown[j], {}).toStdString();
        saveShot(w, QStringLiteral("frmPrintOptions_tab%1").arg(tab));
    }
}

// The report the user waits for shows the busy pointer and the blinking "Working.. Please
// Wait..." while it builds; the pointer is back after it.
TEST_F(OptionsWindowTest, OkShowsTheBusyPointerAndLabelWhileTheReportBuilds) {
    bool busy = false;
    std::vector<QString> status;
    bool busyWhileBuilding = false;
    QString statusWhileBuilding;
    // Both hooks write to locals of this test, so they must not stay set once it ends.
    gMain::setBusyHook([&](bool on) { busy = on; });
    gMain::setStatusHook([&](const QString& t) { status.push_back(t); });
    setBuilder(kindCashBook, [&](const ReportOptions&, ReportView&) {
        // Sampled inside the builder, the one moment that shows whether the pointer and the label
        // were on during the build; after Ok both are already gone.
        busyWhileBuilding = busy;
        statusWhileBuilding = status.empty() ? QString() : status.back();
        return true;
    });
    frmPrintOptions* w = open(menuKey::printCashBook);
    click(w->cbOk);
    EXPECT_TRUE(busyWhileBuilding);
    EXPECT_EQ(statusWhileBuilding, QStringLiteral("Working.. Please Wait..."));
    EXPECT_FALSE(busy);
    ASSERT_FALSE(status.empty());
    EXPECT_TRUE(status.back().isEmpty()) << "the label goes when the report is on show";
    gMain::setStatusHook({});
    widgetServices::install();
}

// Esc is Cancel: the window unloads.
TEST_F(OptionsWindowTest, EscUnloadsAsCancelDoes) {
    frmPrintOptions* w = open(menuKey::printLedger);
    QTest::keyClick(w->tbCode, Qt::Key_Escape);
    // Unloading leaves the deletion to the event loop, which does not run here, so the pending
    // delete is delivered by hand. w must not be used after this line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmPrintOptions::instance(), nullptr);
    EXPECT_TRUE(built.empty());
}

TEST_F(OptionsWindowTest, CancelUnloadsAndAFreshLoadKeepsNothing) {
    frmPrintOptions* w = open(menuKey::printSchedules);
    EXPECT_EQ(w->tabPrint->currentIndex(), frmPrintOptions::tabSchedules);
    // Three entries for the three seeded groups A, B and D; the ledgers are not among them.
    EXPECT_EQ(w->coGenAc->count(), 3);
    click(w->cbCancel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmPrintOptions::instance(), nullptr);
    frmPrintOptions* again = open(menuKey::printCollectionOfAC);
    EXPECT_EQ(again->tabPrint->currentIndex(), frmPrintOptions::tabCollection);
    click(again->cbOk);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].kind, kindCollection);
    EXPECT_EQ(built[0].bank, QStringLiteral("All"));
}

// Report dates of January to March type as they read: no step of the typing is refused on
// the way, the short forms are read, the range is checked when the date is whole, and Ok
// reads the date as it stands.
TEST_F(OptionsWindowTest, ReportDatesTypeWholeAndTheirRangeIsCheckedWhenWhole) {
    frmPrintOptions* w = open(menuKey::printCashBook);
    auto typeDate = [](QDateEdit* box, const char* text) {
        box->setFocus();
        QTest::keyClicks(box, QString::fromLatin1(text));
    };
    // Nothing is cleared first: the first key after the focus starts a new date. Halfway through,
    // the text is not yet a date between April 2007 and March 2008, so a box that checked the
    // range at each key would refuse it.
    typeDate(w->dtpFrom[0], "10-01-2008");
    EXPECT_EQ(w->dtpFrom[0]->date(), QDate(2008, 1, 10));
    EXPECT_EQ(w->dtpFrom[0]->text(), QStringLiteral("10-01-2008"));
    typeDate(w->dtpTo[0], "15-3-08");
    click(w->cbOk);
    ASSERT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
    ASSERT_EQ(built.size(), 1u);
    // Typing the dates is enough to switch the report from Yearly to Daily; no option button is
    // clicked.
    EXPECT_EQ(built[0].period, Period::Daily);
    EXPECT_EQ(built[0].fromDate, QDate(2008, 1, 10));
    EXPECT_EQ(built[0].toDate, QDate(2008, 3, 15));

    // Before the From date, past the year, or no date at all: told, and nothing built.
    w = open(menuKey::printCashBook);
    // Ok hid the window without unloading it, so From is still 10-01-2008 and bounds the range
    // from below, as the year's end, 31-03-2008, does from above. 5 January falls short, 1 April
    // is one day over, and 31 February is in no calendar.
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"05-01-2008", "The date must lie from 10-01-2008 to 31-03-2008."},
        {"1-4-2008", "The date must lie from 10-01-2008 to 31-03-2008."},
        {"31-02-2008", "The date must be a date (dd-mm-yyyy)."},
    };
    for (const Case& c : cases) {
        m_msgs.clear();
        typeDate(w->dtpTo[0], c.typed);
        QTest::keyClick(w->dtpTo[0], Qt::Key_Return);
        EXPECT_EQ(m_msgs.prompts(), QStringList{QString::fromLatin1(c.message)}) << c.typed;
        EXPECT_EQ(built.size(), 1u) << c.typed;
        // date() keeps the last good value, 15 March, while the text keeps what was typed, so the
        // two differ until a valid date is entered.
        EXPECT_EQ(w->dtpTo[0]->date(), QDate(2008, 3, 15)) << c.typed;
        EXPECT_EQ(w->dtpTo[0]->text(), QString::fromLatin1(c.typed)) << "kept to be mended";
    }
    // The next date typed starts afresh, and Enter builds with it.
    m_msgs.clear();
    typeDate(w->dtpTo[0], "20-03-2008");
    QTest::keyClick(w->dtpTo[0], Qt::Key_Return);
    EXPECT_EQ(m_msgs.count(), 0);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[1].toDate, QDate(2008, 3, 20));
}

// Ok and Enter take what the boxes show, also a To code typed into the box and not left:
// the click into To offers the From code selected, the typing replaces it, and the window
// shown again still holds the range.
TEST_F(OptionsWindowTest, OkAndEnterTakeTheToCodeAsTyped) {
    for (bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter" : "Ok");
        // The fixture lives through both passes, so built must count from zero again. The window
        // also keeps the range B1 to B2 from the first pass.
        built.clear();
        frmPrintOptions* w = open(menuKey::printLedger);
        QTest::qWait(20); // the activation asked for by the menu item
        type(w->tbCode, QStringLiteral("B1"));
        QTest::mouseClick(w->tbCodeTo, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->tbCodeTo->selectedText(), QStringLiteral("B1"));
        // No clearing here, unlike type(): the keys must replace the selected B1 by themselves, or
        // the old code would be mixed with the new one.
        QTest::keyClicks(w->tbCodeTo, QStringLiteral("b2"));
        if (enter)
            QTest::keyClick(w->tbCodeTo, Qt::Key_Return);
        else
            click(w->cbOk);
        ASSERT_EQ(built.size(), 1u);
        EXPECT_EQ(built[0].codeFrom, QStringLiteral("B1"));
        EXPECT_EQ(built[0].codeTo, QStringLiteral("B2"));
        EXPECT_FALSE(w->isVisible());
        // Ok only hides the window, so the same one comes back with its boxes as they were.
        open(menuKey::printLedger);
        QTest::qWait(20);
        EXPECT_EQ(w->tbCode->text(), QStringLiteral("B1"));
        EXPECT_EQ(w->tbCodeTo->text(), QStringLiteral("B2")) << "the range is kept";
    }
}
