// The Day Book's model of its groups, and the head items its pick lists are made of.

#include "cashbook/DayBookModel.h"
#include "cashbook/HeadItems.h"
#include "core/data/Db.h"
#include "core/data/YearLoader.h"
#include "core/data/gNewMDB.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dayBook::Column;
using dayBook::Group;

namespace {

Group group(const QString& code, const QString& receipts, const QString& payments) {
    Group g;
    g.date = QStringLiteral("02-05-2007");
    g.code = code;
    g.head = QStringLiteral("Head of ") + code;
    g.receipts = receipts;
    g.payments = payments;
    g.narration = QStringLiteral("By fees");
    g.bookId = QStringLiteral("0705021010");
    return g;
}

} // namespace

// Rows are numbered as the grid numbers them: row 0 the captions, five rows a group, the
// entry row last. Groups read back as they went in, whatever rows were folded or inserted.
TEST(DayBookModel, GroupsReadBackAsShownAndRowsKeepTheGridsNumbers) {
    DayBookModel m;
    const QList<Group> groups{group("A001", "1,500.00", ""), group("C", "", "1,500.00")};
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    m.setGrid(dayBook::DayBookGrid::fromGroups(groups, dayBook::Origin::Loaded));
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(m.rows(), 1 + 2 * 5 + 1);
    EXPECT_EQ(m.text(0, Column::colCode), "Code");
    EXPECT_EQ(m.text(1, Column::colCode), "A001");
    EXPECT_EQ(m.rowType(6), "0");
    EXPECT_EQ(m.groupOf(10), 2);
    EXPECT_EQ(m.groupOf(11), 0);
    EXPECT_EQ(m.groupCount(), 2);
    EXPECT_EQ(m.colTotal(Column::colReceipts), 150000);
    EXPECT_EQ(m.groups(), groups);

    // A folded row and the captions' row are never written as cells of a group.
    m.setHeight(2, 0);
    m.setText(0, Column::colCode, QStringLiteral("x"));
    EXPECT_EQ(m.text(0, Column::colCode), "Code");
    EXPECT_EQ(m.groups(), groups);

    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    m.insertRow(11);
    m.setText(11, Column::colCode, QStringLiteral("E001"));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.first().at(1).toInt(), 11);
    EXPECT_EQ(m.text(12, Column::colCode), QString());
    m.removeRow(11);
    EXPECT_EQ(m.rows(), 12);

    m.clear();
    EXPECT_EQ(m.rows(), 2);
    EXPECT_TRUE(m.groups().isEmpty());
}

// F2 recalls the store's latest texts; an amount stays until a new one comes.
TEST(DayBookModel, RecallKeepsTheLastAmountsUntilNewOnes) {
    DayBookModel m;
    m.adoptRecall({"To rent", "Ch 12", "01-05-2007", "100", "250"});
    m.adoptRecall({"By fees", "", "", "", "75"});
    EXPECT_EQ(m.recall().narration, "By fees");
    EXPECT_EQ(m.recall().cheque, "");
    EXPECT_EQ(m.recall().receipt, "100");
    EXPECT_EQ(m.recall().payment, "75");
}

// The pick lists' items are those the year's load sorted, for names holding any text.
TEST(HeadItems, ListTheHeadsAsTheLoadSortsThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("KOV2009.MDB");
    const QString password = QStringLiteral("head-items-key");
    ASSERT_TRUE(gNewMDB::createDataFile(path, password));
    {
        db::Connection conn;
        ASSERT_TRUE(conn.open(path, password));
        const QList<std::pair<const char*, const char*>> heads{{"C", "Cash Account"},
                                                               {"b2", "SBI, Town Branch"},
                                                               {"B3", "canara Bank"},
                                                               {"ABCDEFGHIJ", "Long code head"},
                                                               {"X1", "Semi; colon | pipe"},
                                                               {"X1", "Second of the same code"},
                                                               {"Z9", "  "}};
        for (const auto& [code, name] : heads)
            ASSERT_TRUE(conn.exec("INSERT INTO Heads (Code, Head_AC) VALUES (?, ?)",
                                  {QString::fromLatin1(code), QString::fromLatin1(name)}));
    }
    YearLoadRequest r;
    r.dataFile = path;
    r.dbPassword = password;
    r.yearStart = "2009-04-01";
    r.yearEnd = "2010-03-31";
    r.finYear = 2009;
    r.yearList = {"2009"};
    const auto loaded = YearLoader::load(r);
    ASSERT_TRUE(loaded) << loaded.error().toStdString();
    EXPECT_EQ(headItems::byCode(loaded->headList.entries()), loaded->coDataA);
    EXPECT_EQ(headItems::byName(loaded->headList.entries()), loaded->coDataB);
    EXPECT_TRUE(loaded->coDataB.contains("Semi; colon | pipe|X1"));
}
