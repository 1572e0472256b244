// The Cash Book and Receipts and Payments builds run on a worker thread while the GUI
// thread goes on: what they read of the open year comes from their options, copied by the
// dispatch on the GUI thread, never from the session.

#include "core/SessionState.h"
#include "core/YearBook.h"
#include "reports/CashBookReport.h"
#include "reports/ReceiptsPaymentsReport.h"
#include "reports/ReportDispatch.h"
#include "tests/reports/CashBookTestYear.h"
#include "tests/support/BookEdit.h"

#include <gtest/gtest.h>

using namespace reports;
using cashBookYear::Year;

namespace {

class ReportOpenYear : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(y.ok());
        y.head("C", "Cash", "D", 100.0);
        y.head("101", "Grant", "D");
        y.batch("2007-05-10", {{"101", 50, 0}});
        // The session holds another year: none of it may reach a build.
        SessionState& s = gMain::state();
        testBook::editFile([&](YearFile& f) { f.finYear = 2007; });
        s.curMonth = 6;
        testBook::editHeader(
            [&](InstitutionHeader& h) { h.title = QStringLiteral("Session Institution"); });
        YearBook::instance().setDbPassword(QStringLiteral("not-the-key"));
        testBook::editFile([](YearFile& f) {
            f.connStr = db::makeConnectionString(QStringLiteral("/nowhere/NONE2007.MDB"),
                                                 QStringLiteral("not-the-key"));
        });
    }
    void TearDown() override { gMain::resetState(); }

    // Options as the dispatch leaves them: the file by path and password, the open year
    // as the GUI thread saw it.
    ReportOptions options(int kind) const {
        ReportOptions o = y.options(kind);
        o.connStr.clear();
        o.password = y.fx.password();
        o.openFinYear = 2007;
        o.openMonth = 10;
        o.openTitle = QStringLiteral("Options Institution");
        return o;
    }
    Year y;
};

} // namespace

TEST_F(ReportOpenYear, BuildsFollowTheirOptionsWhateverTheSessionHolds) {
    const auto rp = receiptsPayments::build(options(kindReceiptsPayments));
    ASSERT_TRUE(rp.ok()) << rp.error().toStdString();
    EXPECT_EQ(rp->title, "Options Institution");
    EXPECT_EQ(rp->subTitle, "Receipts and Payments  -  April to October 2007-08");

    const auto cb = cashBook::build(options(kindCashBook), DrillContext());
    ASSERT_TRUE(cb.ok()) << cb.error().toStdString();
    EXPECT_EQ(cb->title, "Options Institution");

    // Another year than the one open runs to March, whatever the session's month.
    ReportOptions other = options(kindReceiptsPayments);
    other.openFinYear = 2008;
    const auto whole = receiptsPayments::build(other);
    ASSERT_TRUE(whole.ok()) << whole.error().toStdString();
    EXPECT_EQ(whole->subTitle, "Receipts and Payments  -  April to March 2007-08");

    // The password is the options': the session's wrong one is not tried.
    ReportOptions wrongKey = options(kindCashBook);
    wrongKey.password = QStringLiteral("not-the-key");
    EXPECT_FALSE(cashBook::build(wrongKey, DrillContext()).ok());
}

TEST_F(ReportOpenYear, TheDispatchCopiesTheOpenYearIntoTheOptions) {
    SessionState& s = gMain::state();
    YearBook::instance().setDbPassword(y.fx.password());
    ReportOptions o = y.options(kindReceiptsPayments);
    takeOpenYear(o);
    EXPECT_EQ(o.password, y.fx.password());
    EXPECT_EQ(o.openFinYear, 2007);
    EXPECT_EQ(o.openMonth, 6);
    EXPECT_EQ(o.openTitle, "Session Institution");
    // What it copied is what the build reads, though the session moves on meanwhile.
    s.curMonth = 12;
    testBook::editHeader([&](InstitutionHeader& h) { h.title = QStringLiteral("Changed"); });
    const auto rp = receiptsPayments::build(o);
    ASSERT_TRUE(rp.ok()) << rp.error().toStdString();
    EXPECT_EQ(rp->title, "Session Institution");
    EXPECT_EQ(rp->subTitle, "Receipts and Payments  -  April to June 2007-08");
}
