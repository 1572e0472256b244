// The Income and Expenditure statement: which heads stand on which side with what amount,
// and the view over the real main window, closing back to what it covered.

#include "reports/IncomeExpenditure.h"
#include "controls/ctrl_Button.h"
#include "core/widgets/FlexGrid.h"
#include "reports/ReportBuilders.h"
#include "reports/IncomeExpenditureView.h"
#include "reports/ReportPane.h"
#include "reports/ReportRegistration.h"
#include "reports/RowKinds.h"
#include "reports/frmPrintOptions.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/WindowShot.h"
#include "tests/support/YearFixture.h"

#include <QLabel>
#include <QTest>

using namespace cashBookTest;

namespace {

// Openings are in rupees, while the statement's amounts are in paise. Groups, Level and CBalance
// are left out of the insert, so the statement is tested without them.
void head(db::Connection& c, const QString& code, const QString& name, const QString& crDr,
          const QString& typeIE, double opening = 0, const QString& gd = "D") {
    ASSERT_TRUE(c.exec("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, OBalance, Type_IE) "
                       "VALUES (?,?,?,?,?,?)",
                       {code, name, gd, crDr, opening, typeIE})
                    .ok());
}

// Heads of both sides, one without entries, one whose balance changes side, the cash
// account and a group; rows in May, and one in July outside a May statement.
void seedYear(db::Connection& c) {
    // Three heads must stay off both sides for different reasons: A is a group, B001 has type AL,
    // and C is the cash account although its type is IE and it has an opening of 500.
    head(c, "A", "Fees group", "C", "IE", 0, "G");
    head(c, "A001", "Tuition Fees", "C", "IE", 100);
    head(c, "E001", "Salaries", "D", "IE", 0);
    head(c, "E002", "Repairs", "D", "IE", 50);  // refund larger than spending: income
    head(c, "E003", "Stationery", "", "IE", 0); // no nature: the credit rule
    head(c, "E004", "Printing", "D", "IE", 0);  // no entries, no opening
    head(c, "301", "Interest", "D", "IE", 0);   // numeric: receipts less payments
    head(c, "B001", "State Bank", "D", "AL", 0);
    head(c, "C", "Cash Account", "D", "IE", 500);
    addTx(c, {1, "2007-05-02", "A001", 2000, 0, 1, 0});
    addTx(c, {2, "2007-05-03", "E001", 0, 1500, 0, 1});
    addTx(c, {3, "2007-05-04", "E002", 300, 100, 2, 0});
    addTx(c, {4, "2007-05-05", "E003", 0, 40, 0, 2});
    addTx(c, {5, "2007-05-06", "301", 0, 25, 0, 3});
    addTx(c, {6, "2007-05-07", "B001", 900, 0, 3, 0});
    addTx(c, {7, "2007-05-08", "C", 0, 900, 0, 4});
    addTx(c, {8, "2007-07-01", "E001", 0, 700, 0, 5});
}

// Type IE alone does not choose the side; the sign of the balance does. E004 has a zero balance
// and appears on neither side, and the rows are expected in code order with 301 before E001.
TEST(IncomeExpenditure, HeadsStandOnTheSideOfTheirBalance) {
    YearFixture year(QStringLiteral("INST"), 2007);
    ASSERT_TRUE(year.ok());
    auto c = year.open();
    ASSERT_TRUE(c);
    seedYear(*c);
    const auto st = incomeExpenditure::build(*c, 2007, 5);
    ASSERT_TRUE(st.ok()) << st.error().toStdString();
    auto side = [](const QList<incomeExpenditure::Row>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << r.code + "=" + QString::number(r.amount);
        return out;
    };
    // Tuition 100 + 2000 credit; Repairs 50 + 100 - 300 debit turns credit 150.
    EXPECT_EQ(side(st->income), (QStringList{"A001=210000", "E002=15000"}));
    // Salaries 1500 (July's 700 is after May); Stationery -40 by the credit rule; 301 -25.
    EXPECT_EQ(side(st->expenditure), (QStringList{"301=2500", "E001=150000", "E003=4000"}));
    // The income of 225000 paise exceeds the expenditure of 156500, so the caption names income
    // and the difference is 68500, the Rs. 685.00 that the view shows below.
    EXPECT_EQ(st->incomeTotal, 210000 + 15000);
    EXPECT_EQ(st->expenditureTotal, 2500 + 150000 + 4000);
    EXPECT_EQ(st->differenceCaption(), "Income :");
    EXPECT_EQ(st->difference(), 225000 - 156500);

    // The month is an upper limit counted from April, so a statement to July takes in the 700 of 1
    // July and Salaries grow from 1500 to 2200.
    const auto july = incomeExpenditure::build(*c, 2007, 7);
    ASSERT_TRUE(july.ok());
    EXPECT_EQ(july->expenditureTotal, 156500 + 70000);

    EXPECT_EQ(incomeExpenditure::subTitle(2007, 5),
              "Income and Expenditure  -  April to May 2007-08");
    // February belongs to the calendar year after 2009, but the caption is still named by the
    // financial year that began in April 2009.
    EXPECT_EQ(incomeExpenditure::subTitle(2009, 2),
              "Income and Expenditure  -  April to February 2009-10");
}

// Income has to be strictly larger to be named, so a tie, and an empty statement too, reads as
// expenditure. The difference carries no sign: 100 against 130 gives 30, and the caption tells
// which side is larger.
TEST(IncomeExpenditure, EqualTotalsCountAsExpenditure) {
    incomeExpenditure::Statement st;
    EXPECT_EQ(st.differenceCaption(), "Expenditure :");
    EXPECT_EQ(st.difference(), 0);
    st.incomeTotal = 100;
    st.expenditureTotal = 100;
    EXPECT_EQ(st.differenceCaption(), "Expenditure :");
    st.expenditureTotal = 130;
    EXPECT_EQ(st.difference(), 30);
}

// Runs the statement through the main menu and the real report pane, on the same rows as the
// builder's test, so the figures on screen can be checked against the ones worked out above.
class IncomeExpenditureView : public CashBookWindowFixture {
protected:
    void seed(db::Connection& c) override { seedYear(c); }
    void SetUp() override {
        CashBookWindowFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the lines below would go on with a window that may not exist.
        if (HasFatalFailure()) return;
        registerReports(MainDispatch::instance());
        // The menu item passes no month; the statement runs up to the session's current month,
        // here April to May.
        gMain::state().curMonth = 5;
    }
    // The print options form and the builders outlive a single test, so they are dropped before
    // the window goes. Otherwise the builder set by one test would still answer in the next.
    void TearDown() override {
        frmPrintOptions::unload();
        reports::clearBuilders();
        CashBookWindowFixture::TearDown();
    }
    // The cast is unchecked and relies on the window's report pane being a ReportPane.
    ReportPane* pane() const { return static_cast<ReportPane*>(m_window->reportPane()); }
};

TEST_F(IncomeExpenditureView, TheMenuItemShowsBothSidesAndEscGivesBackTheDay) {
    MainDispatch::instance().run(menuKey::finalIncomeAndExpenditure);
    ReportPane* p = pane();
    ASSERT_TRUE(p->isShown());
    ASSERT_TRUE(p->incomeExpenditure().fgBS[0]->isVisible());
    ASSERT_TRUE(p->incomeExpenditure().fgBS[1]->isVisible());
    EXPECT_FALSE(p->cbPrint->isVisible()) << "nothing to print from a report grid";
    // Index 0 is the expenditure grid and 1 the income grid. In lblAmt the same indexes mean the
    // caption and the amount of the difference.
    FlexGrid* exp = p->incomeExpenditure().fgBS[0];
    FlexGrid* inc = p->incomeExpenditure().fgBS[1];
    EXPECT_EQ(exp->textMatrix(0, 2), "Expenditure");
    EXPECT_EQ(inc->textMatrix(0, 2), "Income");
    // The five rows are the heading, 301, E001, E003 and the Total, so Salaries stand in row 2 and
    // the Total of 25 + 1500 + 40 = 1565 in row 4. The income grid has two heads, which puts its
    // Total of 2100 + 150 in row 3.
    ASSERT_EQ(exp->rows(), 5);
    EXPECT_EQ(exp->textMatrix(2, 0), "E001");
    EXPECT_EQ(exp->textMatrix(2, 3), "1,500.00");
    EXPECT_EQ(exp->textMatrix(4, 2), "Total ");
    EXPECT_EQ(exp->textMatrix(4, 1), "9999999999");
    EXPECT_EQ(exp->textMatrix(4, 3), "1,565.00");
    EXPECT_EQ(inc->textMatrix(3, 3), "2,250.00");
    EXPECT_EQ(p->incomeExpenditure().lblAmt[0]->text(), "Income :");
    EXPECT_EQ(p->incomeExpenditure().lblAmt[1]->text(), "Rs. 685.00");
    EXPECT_EQ(p->lblRSTitle->text(), "Income and Expenditure  -  April to May 2007-08");
    EXPECT_GE(exp->colWidth(2), 2500);
    saveShot(m_window.get(), "incomeExpenditure");

    // "Assets and Liabilities" changes nothing; Esc gives back the day.
    MainDispatch::instance().run(menuKey::finalAssetsAndLiabilities);
    EXPECT_TRUE(p->incomeExpenditure().fgBS[0]->isVisible());
    QTest::keyClick(exp, Qt::Key_Escape);
    EXPECT_FALSE(p->isShown());
    EXPECT_FALSE(p->incomeExpenditure().fgBS[0]->isVisible());
    EXPECT_TRUE(m_window->fgData->isVisible());
}

// Over a report: the view keeps the report's roles and kind, and Esc shows it unchanged.
TEST_F(IncomeExpenditureView, EscShowsTheReportBelowUnchanged) {
    // This replaces the Cash Book builder that SetUp registered, so the report below has known
    // contents. It writes through the roles in force at build time, which are the ones the view
    // must give back.
    reports::setBuilder(reports::kindCashBook,
                        [](const reports::ReportOptions&, reports::ReportView& v) {
                            FlexGrid* g = v.topGrid();
                            g->setRows(3);
                            g->setTextMatrix(1, reports::roles().head, "Fees");
                            g->setTextMatrix(2, reports::roles().chDate, "Total ");
                            reports::setRowKind(*g, 2, reports::rowKind::total);
                            return true;
                        });
    MainDispatch::instance().run(menuKey::printCashBook);
    frmPrintOptions* w = frmPrintOptions::instance();
    ASSERT_TRUE(w);
    // The menu item only opens the options form; Return accepts it and starts the build.
    QTest::keyClick(w, Qt::Key_Return);
    ReportPane* p = pane();
    ASSERT_TRUE(p->isShown());
    SessionState& s = gMain::state();
    // Kind, column and title are copied before the view opens, since s refers to the live state
    // and would show any change made meanwhile.
    const int kind = s.reportKind;
    const int headCol = reports::roles().head;
    const QString title = p->lblRSTitle->text();
    FlexGrid* report = p->gridOnShow();
    ASSERT_EQ(report->textMatrix(1, headCol), "Fees");

    MainDispatch::instance().run(menuKey::finalIncomeAndExpenditure);
    EXPECT_FALSE(report->isVisible());
    // The roles are shared by all grids, so while the view is open they must describe its own
    // columns, with the head in column 2.
    EXPECT_EQ(reports::roles().head, 2);
    EXPECT_EQ(reports::roles().chDate, 0) << "no column of the report below";
    // The key goes to the income grid here and to the expenditure grid in the test above, so both
    // are shown to close the view.
    QTest::keyClick(p->incomeExpenditure().fgBS[1], Qt::Key_Escape);
    EXPECT_TRUE(p->isShown());
    EXPECT_TRUE(report->isVisible());
    EXPECT_FALSE(p->incomeExpenditure().fgBS[1]->isVisible());
    EXPECT_EQ(s.reportKind, kind);
    EXPECT_EQ(reports::roles().head, headCol);
    // The view must not leave a level behind, or the pane would look for its report one level too
    // deep.
    EXPECT_EQ(s.reportLevel, 0);
    EXPECT_EQ(p->lblRSTitle->text(), title);
    EXPECT_EQ(report->textMatrix(1, headCol), "Fees");
    EXPECT_TRUE(p->cbPrint->isVisible());
}

} // namespace
