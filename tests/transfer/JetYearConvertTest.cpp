// A Windows-version year file (KPS2023.MDB, a Jet file) brought over in place: the
// rows, counters, balances and logins of the new file, the kept Jet file, and a
// failure late in the build that must leave the folder as it was.

#include "transfer/JetYearConvert.h"
#include "cashbook/CashBookDay.h"
#include "cashbook/HeadBalance.h"
#include "core/AppSettings.h"
#include "core/PasswordHash.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "tests/transfer/TransferTestData.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace transferTest;

namespace {

class JetYearConvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid() && settings.isValid());
        appSettings::useFile(settings.filePath("settings.ini"));
        jet = copyFixture("KPS2023.MDB", dir.path(), "KPS2023.MDB");
    }
    void TearDown() override {
        jetYearConvert::setFailureInjection({});
        appSettings::useFile(QString());
    }
    QStringList rows(const QString& sql) { return rowsOf(jet, sql); }

    QTemporaryDir dir, settings;
    QString jet;
    const QDateTime moment{QDate(2024, 4, 2), QTime(20, 15)};
};

} // namespace

TEST_F(JetYearConvertTest, RowsCountersBalancesAndLoginsComeOverAsTheJetFileGivesThem) {
    const QByteArray jetBytes = folderState(dir.path()).value("KPS2023.MDB");
    ASSERT_TRUE(jetYearConvert::isJetYearFile(jet));

    const auto done = jetYearConvert::convertFile(jet, password, moment);
    ASSERT_TRUE(done) << done.error().toStdString();
    EXPECT_EQ(done->keptAs, "KPS2023_JET_202404022015.MDB");
    EXPECT_EQ(done->transactions, 10);
    EXPECT_TRUE(done->leftOut.isEmpty()) << done->leftOut.join(", ").toStdString();

    // The Jet file is kept byte for byte beside the new file, which has its name.
    const auto after = folderState(dir.path());
    EXPECT_EQ(after.keys(), QStringList({"KPS2023.MDB", "KPS2023_JET_202404022015.MDB"}));
    EXPECT_EQ(after.value("KPS2023_JET_202404022015.MDB"), jetBytes);
    // The kept file is no year of its own (its last four digits read as 2015).
    EXPECT_EQ(gMain::yearsInFolder(dir.path(), "KPS"), QStringList{"2023"});
    EXPECT_TRUE(gMain::yearsInFolder(dir.path(), "KPS2023_JET_20240402").isEmpty());

    // Rows in stored order, values as they were (dates without a time, NULL kept).
    EXPECT_EQ(
        rows("SELECT Title, Year, Address, Phone, EMail, LockData FROM Titles ORDER BY rowid"),
        QStringList({"Kovrin Public School|2023|Station Road, Kovrin|0471-2345678|"
                     "office@kps.example|4",
                     "NULL|NULL|NULL|NULL|NULL|NULL"}));
    const QStringList heads = rows("SELECT Code, Head_AC, G_D, Cr_Dr, Groups, Level, OBalance, "
                                   "Type_IE, Type_AL FROM Heads ORDER BY rowid");
    ASSERT_EQ(heads.size(), 10);
    EXPECT_EQ(heads[0], "C|Cash Account|G|D|NULL|1|5000|IE|NULL");
    EXPECT_EQ(heads[4], "B001|State Bank, Main Road|D|D|B|2|20000|NULL|AL");
    EXPECT_EQ(heads[9], "101|Staff Loan|D|D|NULL|1|500|NULL|AL");
    const QStringList tx = rows("SELECT Rec, RDate, Code, Narration, Cheque, Receipt_No, "
                                "Voucher_No, Receipts, Payments, DBookID, CashID, Ch_Date "
                                "FROM Transactions ORDER BY rowid");
    ASSERT_EQ(tx.size(), 10);
    EXPECT_EQ(tx[0], "1|2023-04-03|A001|Fees, class VI|NULL|1|NULL|12000|0|2304031015|NULL|NULL");
    EXPECT_EQ(tx[6], "7|2023-05-15|D001|Deposit for one year|Chq 000124|NULL|3|0|10000|"
                     "2305151400|NULL|2023-05-15");
    EXPECT_EQ(tx[9], "10|2023-05-20|C|Loan repaid, part|NULL|NULL|NULL|0|200|2305201000|NULL|NULL");
    EXPECT_EQ(
        rows("SELECT Code, FDCode, FDNumber, Amount, ROI, MaturityAmt, DepDate, MatDate, "
             "Status, Rec, TransRec FROM FDs"),
        QStringList{"D001|SBI-FD|778812|10000|7.1|10710|2023-05-15|2024-05-15|Open|1|202305157"});
    EXPECT_EQ(rows("SELECT RDate, Code, Head_Ac, Narration, Cheque, Receipts, Payments, RP_Data, "
                   "Rec, DBookID, RStat FROM Daybook"),
              QStringList{"2023-05-22|A001|Tuition Fees|Fees, class VII|Cash/|4500|0|NULL|0|"
                          "2305221100|NULL"});

    db::Connection conn;
    ASSERT_TRUE(conn.open(jet, password));
    const auto counters = cashBookDay::readCounters(conn);
    ASSERT_TRUE(counters);
    EXPECT_EQ(counters->lastRec, 10);
    EXPECT_EQ(counters->lastReceiptNo, 3);
    EXPECT_EQ(counters->lastVoucherNo, 3);
    EXPECT_EQ(counters->lastRowDate, QDate(2023, 5, 20));
    const struct {
        const char* code;
        qint64 balance;
    } balances[] = {{"C", 620000}, {"B001", 1300000}, {"101", 70000}};
    for (const auto& b : balances) {
        const auto t = headBalances::compute(conn, b.code);
        ASSERT_TRUE(t) << b.code;
        EXPECT_EQ(t->balance, b.balance) << b.code;
    }

    // Passwords: hashes that take the institution's own passwords; no clear text left.
    const QStringList logins = rows("SELECT LogIn FROM Titles ORDER BY rowid");
    ASSERT_EQ(logins.size(), 2);
    for (const QString& stored : logins) {
        EXPECT_TRUE(passwordHash::isHash(stored)) << stored.toStdString();
        EXPECT_FALSE(stored.contains("2023"));
    }
    EXPECT_TRUE(passwordHash::verify(logins[0], "opr2023").match);
    EXPECT_FALSE(passwordHash::verify(logins[0], "ofc2023").match);
    EXPECT_TRUE(passwordHash::verify(logins[1], "ofc2023").match);
    conn.close();

    // The converted file is ours now: it is not offered again and opens directly.
    EXPECT_FALSE(jetYearConvert::isJetYearFile(jet));
    ASSERT_TRUE(conn.open(jet, password));
}

TEST_F(JetYearConvertTest, AFailureAtTheLastTableLeavesTheJetFileAndNoNewFile) {
    const auto before = folderState(dir.path());
    QStringList written;
    jetYearConvert::setFailureInjection([&written](const QString& table) {
        written << table;
        return table == "FDs" ? Status::fail("disk full") : Status::success();
    });
    const auto done = jetYearConvert::convertFile(jet, password, moment);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), "KPS2023.MDB: FDs: disk full");
    EXPECT_EQ(written, QStringList({"Titles", "Daybook", "Heads", "Transactions", "FDs"}));
    EXPECT_EQ(folderState(dir.path()), before) << "nothing renamed, no half-made file";

    // A kept name already taken stops it before anything is built.
    jetYearConvert::setFailureInjection({});
    QFile taken(jetYearConvert::keptPath(jet, moment));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    const auto state = folderState(dir.path());
    const auto again = jetYearConvert::convertFile(jet, password, moment);
    ASSERT_FALSE(again);
    EXPECT_TRUE(again.error().startsWith("KPS2023_JET_202404022015.MDB exists already"));
    EXPECT_EQ(folderState(dir.path()), state);
}

TEST_F(JetYearConvertTest, ARunStoppedBeforeTheNewFileTookTheNameIsRunAgainCleanly) {
    const QByteArray jetBytes = folderState(dir.path()).value("KPS2023.MDB");
    // What such a run leaves: the Jet file in place under its name and its kept name too.
    const QString kept = jetYearConvert::keptPath(jet, moment);
    ASSERT_EQ(::link(QFile::encodeName(jet).constData(), QFile::encodeName(kept).constData()), 0);
    ASSERT_TRUE(jetYearConvert::isJetYearFile(jet));

    const auto done = jetYearConvert::convertFile(jet, password, moment);
    ASSERT_TRUE(done) << done.error().toStdString();
    const auto after = folderState(dir.path());
    EXPECT_EQ(after.keys(), QStringList({"KPS2023.MDB", "KPS2023_JET_202404022015.MDB"}));
    EXPECT_EQ(after.value("KPS2023_JET_202404022015.MDB"), jetBytes);
    EXPECT_FALSE(jetYearConvert::hasJetHeader(jet));
}
