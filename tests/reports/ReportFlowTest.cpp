// The whole road of a report in the real main window: the menu opens the options, Ok
// dispatches to a builder that only writes rows into the real report pane, a double
// click drills into the ledger of the row's account, Esc comes back to the rows as they
// were and then to the day.

#include "controls/ctrl_SkinableButton.h"
#include "core/widgets/FlexGrid.h"
#include "reports/ReportBuilders.h"
#include "reports/ReportPane.h"
#include "reports/ReportRegistration.h"
#include "reports/RowKinds.h"
#include "reports/frmPrintOptions.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"

#include <QTest>

using namespace cashBookTest;
using namespace reports;

namespace {

class ReportFlow : public CashBookWindowFixture {
protected:
    void seed(db::Connection& c) override {
        ASSERT_TRUE(c.exec("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Level) "
                           "VALUES ('A','Admission Fees','G','D',1)")
                        .ok());
        ASSERT_TRUE(c.exec("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups, Level) "
                           "VALUES ('A001','Fees','D','D','A',2)")
                        .ok());
        addTx(c, {1, "2007-05-05", "A001", 123456, 0, 1, 0, "Term fee"});
    }
    void SetUp() override {
        CashBookWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        // The actions as the program registers them (the fixture starts with none).
        registerReports(MainDispatch::instance());
        clearBuilders();
        // Each build: a heading, two entries and a total, marked by their kinds.
        for (int kind : {1, 4})
            setBuilder(kind, [this, kind](const ReportOptions& o, ReportView& v) {
                built.push_back({kind, o.codeFrom});
                FlexGrid* g = v.topGrid();
                g->setRows(5);
                g->setTextMatrix(1, reports::roles().head, kind == 1 ? "05-05-2007" : "Fees");
                setRowKind(*g, 1, rowKind::heading);
                for (int r : {2, 3}) {
                    g->setTextMatrix(r, reports::roles().code, "A001");
                    g->setTextMatrix(r, reports::roles().head, "Fees");
                    g->setTextMatrix(r, reports::roles().date, "05-05-2007");
                    g->setTextMatrix(r, reports::roles().receipts,
                                     r == 2 ? "1,23,456.00" : "10.00");
                }
                g->setTextMatrix(4, reports::roles().chDate, "Total ");
                setRowKind(*g, 4, rowKind::total);
                return true;
            });
    }
    void TearDown() override {
        frmPrintOptions::unload();
        clearBuilders();
        CashBookWindowFixture::TearDown();
    }
    ReportPane* pane() const { return static_cast<ReportPane*>(m_window->reportPane()); }
    FlexGrid* top() const { return pane()->gridOnShow(); }
    void clickOk(frmPrintOptions* w) {
        QWidget* b = w->cbOk;
        const QPoint c = b->rect().center();
        QWidget* part = b->childAt(c);
        QWidget* target = part ? part : b;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(b, c));
    }

    struct Build {
        int kind;
        QString codeFrom;
    };
    std::vector<Build> built;
};

TEST_F(ReportFlow, OkShowsTheReportADoubleClickDrillsAndEscComesBack) {
    ASSERT_EQ(ReportView::instance(), static_cast<ReportView*>(pane()));
    MainDispatch::instance().run(menuKey::printCashBook);
    frmPrintOptions* w = frmPrintOptions::instance();
    ASSERT_TRUE(w && w->isVisible());
    clickOk(w);
    ASSERT_EQ(built.size(), 1u);
    ASSERT_TRUE(pane()->isShown());
    FlexGrid* cashBook = top();
    const SessionState& s = gMain::state();
    EXPECT_EQ(s.reportLevel, 0);
    EXPECT_EQ(cashBook->textMatrix(2, reports::roles().receipts), "1,23,456.00");
    EXPECT_EQ(pane()->history().viewDepth(), 1);

    // The second entry's account: its ledger at the next level.
    cashBook->setCurrentCell(3, reports::roles().head);
    QTest::mouseDClick(cashBook->viewport(), Qt::LeftButton, {},
                       cashBook->cellRect(3, reports::roles().head).center());
    ASSERT_EQ(built.size(), 2u) << m_msgs.prompts().join('|').toStdString();
    EXPECT_EQ(built[1].kind, 4);
    EXPECT_EQ(built[1].codeFrom, "A001");
    EXPECT_EQ(s.reportLevel, 1);
    EXPECT_NE(top(), cashBook);
    EXPECT_EQ(pane()->history().viewDepth(), 2);

    // Back: the cash book as it was left, then the day.
    QTest::keyClick(top(), Qt::Key_Escape);
    EXPECT_EQ(s.reportLevel, 0);
    EXPECT_EQ(top(), cashBook);
    EXPECT_EQ(cashBook->row(), 3);
    EXPECT_EQ(cashBook->textMatrix(2, reports::roles().receipts), "1,23,456.00");
    EXPECT_EQ(pane()->history().viewDepth(), 1);
    QTest::keyClick(top(), Qt::Key_Escape);
    EXPECT_FALSE(pane()->isShown());
    EXPECT_EQ(built.size(), 2u) << "nothing was built again";
}

} // namespace
