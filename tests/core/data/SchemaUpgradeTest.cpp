/*
 * Drives the schema upgrade over real year files in a temporary folder and judges it by what the
 * file holds afterwards. A test makes a file at `path`, calls `run()`, then opens the file again
 * to look at columns, rows and indexes. The upgrade has two stages: the one on opening adds and
 * widens, the one after login removes the old sum columns of Heads. Messages reach `shown` through
 * the callback and `lastChanged` tells whether anything was altered. Comparing `dumpFile` before
 * and after proves that a repeated or failed upgrade left the contents alone.
 */
#include "tests/support/openTestSupport.h"

#include "core/data/SchemaUpgrade.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace openTest;

namespace {

// One message the upgrade handed to its callback, kept so that a test can check its wording and
// also how many there were.
struct Shown {
    QString prompt;
    int code;
    QString title;
};

class SchemaUpgradeTest : public ::testing::Test {
protected:
    // Only the path is settled here. The file itself is made by the test, since some need the old
    // shape and others a newly created file.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("OLD2007.MDB");
    }
    // The injection is static and outlives the fixture. Left in place, it would make the same step
    // fail in whichever test runs next in this process.
    void TearDown() override { SchemaUpgrade::setFailureInjection({}); }

    // Runs one stage on a connection of its own, which is gone by the time the caller looks at the
    // file. `prev` is the path of the previous year's file, empty when there is none.
    Status run(bool afterLogin = false, const QString& prev = {}) {
        db::Connection c;
        EXPECT_TRUE(c.open(path, password));
        // Every message is answered with 1. `shown` grows over successive runs, so a test that
        // counts messages has to clear it in between.
        SchemaUpgrade up(c, {prev, password}, [this](const QString& p, int code, const QString& t) {
            shown.append({p, code, t});
            return 1;
        });
        Status s = afterLogin ? up.runAfterLogin() : up.runOnOpen();
        // Read after a failure too, so tests can check that an upgrade that was undone doesn't
        // count as a change.
        lastChanged = up.changed();
        return s;
    }

    QTemporaryDir dir;
    QString path;
    QList<Shown> shown;
    bool lastChanged = false;
};

} // namespace

TEST_F(SchemaUpgradeTest, OldShapesAreBroughtUpToDateStepByStepThenPassSilently) {
    for (const bool withAcType : {false, true}) {
        SCOPED_TRACE(withAcType ? "with old AC_Type codes" : "without AC_Type");
        // The second round uses the same path, so the first round's file has to go. In the first
        // round there is nothing to remove, hence the unchecked result.
        QFile::remove(path);
        shown.clear();
        ASSERT_TRUE(makeOldShapeFile(path, withAcType));

        ASSERT_TRUE(run());
        EXPECT_TRUE(lastChanged);
        // A single notice is expected although many columns are added: only the bank account field
        // is announced.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].prompt, "Bank Account Field Created in Head of Accounts.\r\n"
                                   "Please update Bank Account ID for Links in Chart of Accounts");
        EXPECT_EQ(shown[0].code, 64);
        EXPECT_EQ(shown[0].title, "Field Created");

        db::Connection c;
        ASSERT_TRUE(c.open(path, password));
        struct Want {
            const char* table;
            const char* column;
            int size;
        };
        // A size of 0 stands for a column without a text length, as with the date column Ch_Date.
        const Want wants[] = {{"Transactions", "Code", 20},  {"Transactions", "Narration", 200},
                              {"Daybook", "Code", 20},       {"Daybook", "Narration", 200},
                              {"Heads", "Code", 20},         {"Heads", "Groups", 5},
                              {"Heads", "AC_Type", 15},      {"Heads", "BankID", 6},
                              {"Heads", "IFSC", 25},         {"Heads", "OBReqd", 5},
                              {"Transactions", "RRCon", 3},  {"Transactions", "PRCon", 3},
                              {"Transactions", "Ch_Date", 0}, {"FDs", "FDNumber", 25},
                              {"FDs", "MaturityAmt", 25},    {"FDs", "TransRec", 20},
                              {"Types", "Account", 30}};
        for (const auto& w : wants)
            EXPECT_EQ(columnSize(c, w.table, w.column), w.size) << w.table << "." << w.column;
        EXPECT_EQ(c.columns("FDs")->size(), 17);
        // Added columns go to the end of their table, in the order of the steps.
        const auto cols = c.columns("Transactions");
        // Positions count from 0, so Ch_Date is the thirteenth column and RRCon comes right behind
        // it.
        EXPECT_EQ(cols->at(12).name, "Ch_Date");
        EXPECT_EQ(cols->at(13).name, "RRCon");

        const auto types = c.query("SELECT Account, Abbreviation FROM Types ORDER BY rowid");
        // Must stop the test when it fails, because the lines below read rows 0 and 5.
        ASSERT_EQ(types->size(), 6);
        EXPECT_EQ(types->at(0).text("Abbreviation"), "CHAC");
        EXPECT_EQ(types->at(5).text("Account"), "Fixed Deposit Account");
        if (withAcType) {
            // Exact-case mapping: "CH" becomes CHAC, "ch" stays.
            EXPECT_EQ(c.scalar("SELECT AC_Type FROM Heads WHERE Code = 'B1'")->toString(), "CHAC");
            EXPECT_EQ(c.scalar("SELECT AC_Type FROM Heads WHERE Code = 'B2'")->toString(), "ch");
        }
        // Rows kept through the rebuilds.
        EXPECT_EQ(c.scalar("SELECT Narration FROM Transactions WHERE Rec = 1")->toString(), "Fees received");
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM Heads")->toInt(), 4);
        EXPECT_TRUE(c.hasColumn("Heads", "Receipts"));  // removed only after the login
        c.close();

        // The dump is taken from the upgraded file. An equal dump after the second run shows that
        // no step wrote anything again.
        const QString before = dumpFile(path);
        shown.clear();
        ASSERT_TRUE(run());
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_FALSE(lastChanged);
        EXPECT_EQ(dumpFile(path), before);

        // The stage after login drops Receipts and Payments from Heads. Head_AC is read afterwards
        // to show that the rows survived the removal.
        ASSERT_TRUE(run(true));
        ASSERT_TRUE(c.open(path, password));
        EXPECT_FALSE(c.hasColumn("Heads", "Receipts"));
        EXPECT_FALSE(c.hasColumn("Heads", "Payments"));
        EXPECT_EQ(c.scalar("SELECT Head_AC FROM Heads WHERE Code = 'B1'")->toString(), "SBI, Main Branch");
        c.close();
        shown.clear();
        ASSERT_TRUE(run(true));
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_FALSE(lastChanged);
    }
}

TEST_F(SchemaUpgradeTest, AFileWithoutTheCodeIndexOfHeadsGetsItOnce) {
    ASSERT_TRUE(makeOldShapeFile(path, false));
    // Counts whatever indexes Heads has, not one by name, so a result of 1 also rules out a
    // duplicate under another name.
    const QString count =
        "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Heads'";
    {
        db::Connection c;
        ASSERT_TRUE(c.open(path, password));
        // Has no IF EXISTS on purpose of the check: if the old-shape file lacked this index, the
        // statement would fail and the test would stop instead of proving nothing.
        ASSERT_TRUE(c.exec("DROP INDEX ix_Heads_Code"));
    }
    ASSERT_TRUE(run());
    db::Connection c;
    ASSERT_TRUE(c.open(path, password));
    EXPECT_EQ(c.scalar(count)->toInt(), 1);
    c.close();
    const QString before = dumpFile(path);
    ASSERT_TRUE(run());
    EXPECT_FALSE(lastChanged);
    EXPECT_EQ(dumpFile(path), before);
}

TEST_F(SchemaUpgradeTest, AFailureMidUpgradeLeavesTheFileAsItWas) {
    struct Case {
        const char* inject;
        const char* message;
    };
    // Each injected name picks the step that fails, and the message is how the prompt must begin.
    // The spelling counts: the step is called AC_Type while its message says AC_TYPE.
    const Case cases[] = {
        {"ALTER Transactions.Code", "Unable to modify field Code in Transactions table. Modify it manually.\r\n"},
        {"ADD Heads.BankID", "Unable to create field BankID in Heads table. Create it manually.\r\n"},
        {"CREATE FDs", "Unable to Create Table for Fixed Deposits."},
        {"ADD Transactions.RRCon", "Unable to create field RRCon in Transactions table. Create it manually.\r\n"},
        {"INSERT Types", "Unable to create the table of account types."},
        {"ADD Heads.AC_Type", "Unable to create field AC_TYPE in Heads table. Create it manually.\r\n"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.inject);
        QFile::remove(path);
        shown.clear();
        ASSERT_TRUE(makeOldShapeFile(path, false));
        const QString before = dumpFile(path);
        const QString what = QString::fromLatin1(tc.inject);
        // `what` is captured by value because the upgrade keeps the hook beyond this statement and
        // calls it during `run()`.
        SchemaUpgrade::setFailureInjection([what](const QString& w) { return w == what; });
        EXPECT_FALSE(run());
        EXPECT_FALSE(lastChanged);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown[0].prompt.startsWith(QString::fromLatin1(tc.message))) << shown[0].prompt.toStdString();
        // No success notice for changes that were undone.
        for (const auto& s : shown)
            EXPECT_NE(s.title, "Field Created");
        // Covers the steps that had already succeeded before the failing one: they must be undone
        // as well, not just the failing step.
        EXPECT_EQ(dumpFile(path), before);

        // The next open tries again and succeeds.
        SchemaUpgrade::setFailureInjection({});
        shown.clear();
        EXPECT_TRUE(run());
        EXPECT_TRUE(lastChanged);
    }
}

TEST_F(SchemaUpgradeTest, RemovalOfTheOldColumnsStopsAtTheFirstFailure) {
    ASSERT_TRUE(makeOldShapeFile(path, true));
    ASSERT_TRUE(run());
    // The first, successful upgrade may have left a notice, which would spoil the count of one
    // below.
    shown.clear();
    SchemaUpgrade::setFailureInjection([](const QString& w) { return w == "DROP Heads.Receipts"; });
    EXPECT_FALSE(run(true));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].prompt.startsWith("Unable to remove field Receipts in Heads table. Delete it manually.\r\n"));
    db::Connection c;
    ASSERT_TRUE(c.open(path, password));
    EXPECT_TRUE(c.hasColumn("Heads", "Receipts"));
    // Payments is still there although only the removal of Receipts was made to fail, so the stage
    // gave up at that point.
    EXPECT_TRUE(c.hasColumn("Heads", "Payments"));
}

TEST_F(SchemaUpgradeTest, BankLinksComeFromThePreviousYearOnlyWhenTheColumnIsAddedNow) {
    const QString prev = dir.filePath("OLD2006.MDB");
    ASSERT_TRUE(gNewMDB::createDataFile(prev, password));
    {
        db::Connection p;
        ASSERT_TRUE(p.open(prev, password));
        // B1 and B2 carry other account types here than the old-shape file gives them. Without a
        // previous year its "CH" would become CHAC and "ch" would stay; with one, MAAC and COAC
        // are taken over.
        ASSERT_TRUE(p.exec("INSERT INTO Heads (Code, Head_AC, BankID, AC_Type) VALUES ('B1', 'SBI', 'B9', 'MAAC')"));
        ASSERT_TRUE(p.exec("INSERT INTO Heads (Code, Head_AC, BankID, AC_Type) VALUES ('B2', 'SBI', '', 'COAC')"));
    }
    ASSERT_TRUE(makeOldShapeFile(path, true));
    ASSERT_TRUE(run(false, prev));
    db::Connection c;
    ASSERT_TRUE(c.open(path, password));
    EXPECT_EQ(c.scalar("SELECT BankID FROM Heads WHERE Code = 'B1'")->toString(), "B9");
    EXPECT_EQ(c.scalar("SELECT AC_Type FROM Heads WHERE Code = 'B1'")->toString(), "MAAC");
    EXPECT_EQ(c.scalar("SELECT AC_Type FROM Heads WHERE Code = 'B2'")->toString(), "COAC");
    // I1 has no head in the previous year's file, so its new BankID stays NULL.
    EXPECT_TRUE(c.scalar("SELECT BankID FROM Heads WHERE Code = 'I1'")->isNull());
}

TEST_F(SchemaUpgradeTest, AFreshFileGetsTypesAndWiderGroupsButKeepsNarrowCodesUntilItHasEntries) {
    ASSERT_TRUE(gNewMDB::createDataFile(path, password));
    {
        db::Connection c;
        ASSERT_TRUE(c.open(path, password));
        // A head is not an entry: Transactions and Daybook are still empty, so their columns keep
        // the widths of 10 and 100 below, while Groups in Heads goes to 5.
        ASSERT_TRUE(c.exec("INSERT INTO Heads (Code, Head_AC) VALUES ('C', 'Cash Account')"));
    }
    ASSERT_TRUE(run());
    EXPECT_TRUE(shown.isEmpty());
    db::Connection c;
    ASSERT_TRUE(c.open(path, password));
    EXPECT_TRUE(c.hasTable("Types"));
    EXPECT_EQ(columnSize(c, "Heads", "Groups"), 5);
    EXPECT_EQ(columnSize(c, "Transactions", "Code"), 10);
    EXPECT_EQ(columnSize(c, "Daybook", "Narration"), 100);
}

TEST_F(SchemaUpgradeTest, WideningNeverNarrowsAColumnThatIsAlreadyWider) {
    ASSERT_TRUE(makeOldShapeFile(path, false));
    {
        db::Connection c;
        ASSERT_TRUE(c.open(path, password));
        // The upgrade widens Narration to 200. With 250 set beforehand and 240 characters stored,
        // cutting back to 200 would lose text or fail.
        ASSERT_TRUE(gNewMDB::widenColumn(c, "Daybook", "Narration", 250));
        ASSERT_TRUE(c.exec("INSERT INTO Daybook (Narration) VALUES (?)", {QString(240, 'n')}));
    }
    ASSERT_TRUE(run());
    db::Connection c;
    ASSERT_TRUE(c.open(path, password));
    // Shows that the upgrade did widen in this run, so the untouched 250 in Daybook is a decision
    // and not a skipped step.
    EXPECT_EQ(columnSize(c, "Transactions", "Narration"), 200);
    EXPECT_EQ(columnSize(c, "Daybook", "Narration"), 250);
    EXPECT_EQ(c.scalar("SELECT Narration FROM Daybook")->toString().size(), 240);
}
