/*
 * Runs the upkeep of a year's file on real keyed files: moving dates out of the cheque text,
 * compacting the file and emptying the stored column widths. The fixture fills a file with 300
 * rows, deletes the last 100 and lets go of its connection; the tests then call the maintenance
 * functions, which work through the shared YearBook, and read the result back over connections of
 * their own. Messages land in a scripted service, where their number and text can be checked. The
 * splitting of one cheque text and the column widths are tested without the fixture.
 */
#include "core/data/FileMaintenance.h"
#include "core/AppSettings.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "tests/support/toolsYearFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fileMaintenance::splitCheque;

TEST(ToolsFileMaintenance, ChequeSplitTable) {
    struct Case {
        const char* in;
        bool change;
        const char* cheque;
        const char* date;
    };
    // A split needs a real date at the end, with two-digit day and month and four-digit year,
    // parted by dashes or slashes, and before it a slash or nothing at all. So 15-05-2023 alone
    // gives an empty cheque and 2023-05-15, while 5-5-2023 is left as it is. Where change is false
    // the last two fields are not looked at.
    const Case cases[] = {
        {"123456/15-05-2023", true, "123456", "2023-05-15"},
        {"123456/15/05/2023", true, "123456", "2023-05-15"},
        {"15-05-2023", true, "", "2023-05-15"},
        {"123456", false, "", ""},
        {"CHQ 123456", false, "", ""},
        {"DD 998877/01-04-2023", true, "DD 998877", "2023-04-01"},
        {"123456/31-02-2023", false, "", ""}, // not a real date
        {"123456/15052023", false, "", ""},   // no separators
        {"123456/", false, "", ""},
        {"123456/5-5-2023", false, "", ""},
        {"00-00-0000", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        const auto s = splitCheque(QString::fromUtf8(c.in));
        ASSERT_EQ(s.has_value(), c.change) << c.in;
        if (s) {
            EXPECT_EQ(s->cheque.toStdString(), c.cheque) << c.in;
            EXPECT_EQ(s->chDateIso.toStdString(), c.date) << c.in;
        }
    }
}

class MaintenanceFile : public ToolsYearFile {
protected:
    void SetUp() override {
        ToolsYearFile::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the rows would be written through a connection that may not be there.
        if (HasFatalFailure()) return;
        db::Transaction tx(*conn);
        // Rows go in threes: row 3 gets 1003/15-05-2023, row 1 gets 2001 without a date, and row 2
        // gets NULL.
        for (int i = 1; i <= 300; ++i)
            ASSERT_TRUE(
                conn->exec(
                        QStringLiteral(
                            "INSERT INTO Transactions (Rec, Narration, Cheque) VALUES (?, ?, ?)"),
                        {i, QStringLiteral("row %1").arg(i),
                         i % 3 == 0   ? QVariant(QStringLiteral("%1/15-05-2023").arg(1000 + i))
                         : i % 3 == 1 ? QVariant(QStringLiteral("%1").arg(2000 + i))
                                      : QVariant()})
                    .ok());
        ASSERT_TRUE(tx.commit().ok());
        // Leaves rows 1 to 200 and free space in the file for the compaction to remove.
        ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM Transactions WHERE Rec > 200")).ok());
        conn.reset();
    }
    // Opens the file anew for each call and keeps no connection afterwards, as one left open would
    // make the next compaction refuse. A failed query gives -1, which no count can be.
    qint64 count(const QString& sql) {
        auto c = fx.open();
        auto v = c->scalar(sql);
        EXPECT_TRUE(v.ok()) << v.error().toStdString();
        return v.ok() ? v->toLongLong() : -1;
    }
};

TEST_F(MaintenanceFile, CompactionKeepsEveryRowAndLeavesNoTemporaryFile) {
    const QString temp = db::compactTempPath(fx.path());
    // The first round starts clean, the second with a leftover under the temporary name; both must
    // end alike.
    for (bool stale : {false, true}) {
        if (stale) {
            QFile f(temp);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("left over from an interrupted run");
        }
        ASSERT_TRUE(gMain::openConnection(YearBook::instance().connStr()).ok());
        EXPECT_TRUE(fileMaintenance::CompactDB())
            << (msgs.count() ? msgs.last().prompt.toStdString() : "");
        EXPECT_EQ(msgs.count(), 0);
        EXPECT_FALSE(QFileInfo::exists(temp)) << "stale=" << stale;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Transactions")), 200);
        // The sum of 1 to 200 is 20100, which shows that the right rows are there and not merely
        // 200 of them.
        EXPECT_EQ(count(QStringLiteral("SELECT SUM(Rec) FROM Transactions")), 200 * 201 / 2);
        ASSERT_TRUE(YearBook::instance().connection());
        EXPECT_TRUE(YearBook::instance().connection()->isOpen()) << "the shared connection is back";
    }
    EXPECT_TRUE(temp.endsWith(QStringLiteral("TEST2007_TEMP.MDB")));
}

TEST_F(MaintenanceFile, CompactionClosesAndReopensEverySharedConnectionOnTheFile) {
    YearBook& book = YearBook::instance();
    ASSERT_TRUE(gMain::openConnection(book.connStr()).ok());
    ASSERT_TRUE(gMain::openConnection2(book.connStr()).ok());
    EXPECT_TRUE(fileMaintenance::CompactDB())
        << (msgs.count() ? msgs.last().prompt.toStdString() : "");
    // Goes through the addresses of the book's own handles, so it sees whatever connection each
    // holds after the compaction.
    for (const auto* c : {&book.connection(), &book.secondConnection()}) {
        ASSERT_TRUE(*c);
        EXPECT_TRUE((*c)->isOpen());
        EXPECT_EQ((*c)->scalar(QStringLiteral("SELECT COUNT(*) FROM Transactions"))->toLongLong(),
                  200);
    }

    // A connection on another file (the previous year) is not this file's: left open.
    ASSERT_TRUE(fx.createYear(2006).ok());
    ASSERT_TRUE(
        gMain::openConnection2(db::makeConnectionString(fx.pathFor(2006), fx.password())).ok());
    EXPECT_TRUE(fileMaintenance::CompactDB());
    EXPECT_EQ(QFileInfo(book.secondConnection()->path()).fileName(),
              QFileInfo(fx.pathFor(2006)).fileName());
}

TEST_F(MaintenanceFile, CompactionFailureSaysSoAndKeepsTheFile) {
    // The book now has a wrong password, so the compaction fails, while count() still reads the
    // file with the fixture's own.
    YearBook::instance().setDbPassword(QStringLiteral("not-the-key"));
    EXPECT_FALSE(fileMaintenance::CompactDB());
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last().title, QStringLiteral("Compact Error"));
    EXPECT_EQ(msgs.last().icon, msgCode::Information);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Transactions")), 200);
    EXPECT_FALSE(QFileInfo::exists(db::compactTempPath(fx.path())));
}

TEST_F(MaintenanceFile, ChequeDatesMoveOnceThenNothingChanges) {
    int reloads = 0;
    fileMaintenance::toolsUpdateChequeDate([&] { ++reloads; });
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(msgs.count(), 0);
    // The multiples of 3 up to 200 run from 3 to 198, which makes 66 rows with a date to move.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Ch_Date = '2023-05-15'")),
        66);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Cheque LIKE '%/%'")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Cheque = '1003'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Transactions WHERE Cheque = '2001'")), 1);

    auto c = fx.open();
    auto again = fileMaintenance::updateChequeDates(*c);
    ASSERT_TRUE(again.ok()) << again.error().toStdString();
    // The first pass left no date in any cheque text, so a second one finds no row to change.
    EXPECT_EQ(again.value(), 0);
}

TEST(ToolsColumnWidth, NoKeepsWidthsYesEmptiesThem) {
    QTemporaryDir dir;
    appSettings::useFile(dir.filePath(QStringLiteral("s.ini")));
    // Written under settings and read back under Settings: the section name does not depend on
    // case.
    for (const QString& k : fileMaintenance::columnWidthKeys())
        appSettings::set(QStringLiteral("settings"), k, QStringLiteral("100,200"));
    ScriptedMsgService msgs;
    msgs.answer(msgCode::No);
    fileMaintenance::toolsInitColumnWidth();
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last().prompt, QStringLiteral("Are you sure to initialize the column width?"));
    EXPECT_EQ(msgs.last().icon, msgCode::Question);
    EXPECT_EQ(msgs.last().buttons, msgCode::YesNo);
    for (const QString& k : fileMaintenance::columnWidthKeys())
        EXPECT_EQ(appSettings::getText(QStringLiteral("Settings"), k), QStringLiteral("100,200"))
            << k.toStdString();

    msgs.answer(msgCode::Yes);
    fileMaintenance::toolsInitColumnWidth();
    const QStringList keys = fileMaintenance::columnWidthKeys();
    // Names the keys outright, because the loop below would also pass with a list that had lost
    // some of them.
    for (const char* must :
         {"ColWid", "ColWidOrg", "ColWidRCB", "ColWidRCBOrg", "ColWidRRP", "ColWidRRPOrg",
          "ColWidRS", "ColWidRSOrg", "ColWidRL", "ColWidRLW", "ColWidRBank"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(must))) << must;
    for (const QString& k : keys)
        EXPECT_TRUE(appSettings::getText(QStringLiteral("Settings"), k).isEmpty())
            << k.toStdString();
    appSettings::useFile(QString());
}
