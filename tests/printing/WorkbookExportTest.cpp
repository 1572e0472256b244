// The workbook copy of a grid, read back with openpyxl.

#include "printing/WorkbookExport.h"
#include "tests/printing/ExportReadBack.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace printing;
using exportTest::fileBytes;
using exportTest::readBack;

namespace {

GridSnapshot grid(const QList<int>& widths, const QList<int>& aligns,
                  const QList<QStringList>& rows) {
    GridSnapshot g = GridSnapshot::sized(int(rows.size()), int(widths.size()));
    g.colWidths = QVector<int>(widths.begin(), widths.end());
    g.colAligns = QVector<int>(aligns.begin(), aligns.end());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g.setText(r, c, rows[r][c]);
    g.title = QStringLiteral("Inst");
    return g;
}

// A ledger: Rec, Date, (hidden sort key), Description, Ch/DD, Ch.Date, Receipts,
// Payments, Balance.
GridSnapshot ledger() {
    GridSnapshot g =
        grid({600, 1200, 0, 3000, 1100, 1100, 1550, 1550, 1550}, {4, 4, 1, 1, 1, 1, 7, 7, 7},
             {{"Rec", "Date", "key", "Description", "Ch/DD", "Ch.Date", "Receipts", "Payments",
               "Balance"},
              {"", "", "", "", "", "O/B", "", "", "1,000.00"},
              {"3", "02-04-2024", "1", "Paid 1,000.00 to A, B", "123456", "10-04-2024",
               "12,34,567.00", "", "-1,234.50"},
              {"5", "03-04-2024", "2", "Filtered away", "", "", "7.00", "", ""},
              {"9", "05-04-2024", "3", "A101.00", "10-11", "", "", "0.50", ""},
              {"", "", "", "Carried", "", "C/F", "12,34,567.00", "0.50", ""},
              {"", "", "", "", "", "Total ", "12,34,567.00", "0.50", ""}});
    g.subTitle = QStringLiteral("Ledger of A001 from 01-04-2024 to 30-04-2024");
    g.rowHeights[3] = 0;
    return g;
}

QJsonObject cellAt(const QJsonObject& book, const char* ref) {
    return book[QStringLiteral("cells")].toObject()[QString::fromLatin1(ref)].toObject();
}

QString textAt(const QJsonObject& book, const char* ref) {
    return cellAt(book, ref)[QStringLiteral("value")].toString();
}

} // namespace

TEST(WorkbookExport, ReportSheetHasTitlesNumbersDaysBoldTotalsAndAlignments) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ledger A001.xlsx"));
    ASSERT_FALSE(grid2oExcel(ledger(), path, QString(), QStringLiteral("Code: A001   Head: Fees")));
    const QJsonObject book = readBack(QStringLiteral("xlsx"), path);

    // Titles over the nine written columns (eight of the grid and CBook), merged and bold.
    EXPECT_EQ(textAt(book, "A1"), QStringLiteral("Inst"));
    EXPECT_EQ(textAt(book, "A2"), QStringLiteral("Ledger of A001 from 01-04-2024 to 30-04-2024"));
    EXPECT_EQ(textAt(book, "A3"), QStringLiteral("Code: A001   Head: Fees"));
    EXPECT_EQ(
        book[QStringLiteral("merged")].toArray(),
        QJsonArray({QStringLiteral("A1:I1"), QStringLiteral("A2:I2"), QStringLiteral("A3:I3")}));
    for (const char* ref : {"A1", "A2", "A3", "J1", "J3", "A4", "E4", "I4", "J4"})
        EXPECT_TRUE(cellAt(book, ref)[QStringLiteral("bold")].toBool()) << ref;
    EXPECT_FALSE(cellAt(book, "K4")[QStringLiteral("bold")].toBool());

    // Captions, then the shown rows: the filtered one is left out.
    struct Cell {
        const char* ref;
        QJsonValue value;
        const char* format;
        bool bold;
        QJsonValue align;
    };
    const QJsonValue none;
    const Cell cells[] = {
        {"A4", "Rec", "General", true, "center"},
        {"B4", "CBook Dt.", "General", true, none},
        {"C4", "Date", "General", true, "center"},
        {"H4", "Payments", "General", true, "right"},
        {"B5", none, "General", false, none}, // O/B: no entry, no day
        {"I5", 1000.0, "#.00", false, "right"},
        {"A6", "3", "General", false, "center"}, // a record number stays text
        {"B6", "2024-04-02", "General", false, none},
        {"C6", "2024-04-02", "General", false, "center"},
        {"D6", "Paid 1,000.00 to A, B", "General", false, none},
        {"E6", "123456", "General", false, none},
        {"F6", "2024-04-10", "General", false, none},
        {"G6", 1234567.0, "#.00", false, "right"},
        {"I6", -1234.5, "General", false, "right"},
        {"A7", "9", "General", false, "center"},
        {"B7", "2024-04-05", "General", false, none}, // its own day, not the cheque date above
        {"D7", "A101.00", "General", false, none},
        {"E7", "10-11", "General", false, none},
        {"H7", 0.5, "#.00", false, "right"},
        {"D8", "Carried", "General", false, none},
        {"F8", "C/F", "General", true, none},
        {"G8", 1234567.0, "#.00", true, "right"},
        {"F9", "Total ", "General", true, none},
        {"H9", 0.5, "#.00", true, "right"},
    };
    for (const Cell& c : cells) {
        const QJsonObject got = cellAt(book, c.ref);
        const QJsonValue value = got.value(QStringLiteral("value"));
        if (c.value.isNull()) {
            EXPECT_TRUE(value.isNull() || value.isUndefined()) << c.ref;
        } else {
            EXPECT_EQ(value, c.value) << c.ref;
        }
        if (c.value.isDouble()) {
            EXPECT_TRUE(got[QStringLiteral("number")].toBool()) << c.ref;
        }
        if (!got.isEmpty()) {
            EXPECT_EQ(got[QStringLiteral("format")].toString(), QString::fromLatin1(c.format))
                << c.ref;
            EXPECT_EQ(got[QStringLiteral("bold")].toBool(), c.bold) << c.ref;
            EXPECT_EQ(got[QStringLiteral("align")], c.align) << c.ref;
        }
    }
    EXPECT_EQ(book[QStringLiteral("maxRow")].toInt(), 9);
    for (const QJsonValue& v : book[QStringLiteral("cells")].toObject())
        EXPECT_NE(v.toObject()[QStringLiteral("value")].toString(),
                  QStringLiteral("Filtered away"));

    // Column A keeps its width; B on fit their longest texts.
    const QJsonObject widths = book[QStringLiteral("widths")].toObject();
    EXPECT_FALSE(widths.contains(QStringLiteral("A")));
    EXPECT_GT(widths[QStringLiteral("D")].toDouble(), widths[QStringLiteral("E")].toDouble());
    EXPECT_GE(widths[QStringLiteral("D")].toDouble(), 21.0); // "Paid 1,000.00 to A, B"
}

TEST(WorkbookExport, ListSheetTakesItsOwnSubtitleAndNoCodeLine) {
    GridSnapshot chart = grid({400, 950, 4000, 500}, {4, 1, 1, 4},
                              {{"", "Code", "Head of Account", "G/D"},
                               {"[-]", "A", "Fees", "G"},
                               {"", "A001", "Tuition", "D"},
                               {"", "B", "Banks", "G"}});
    chart.subTitle = QStringLiteral("the report view's subtitle");
    chart.rowHeights[2] = 0; // folded away
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.xlsx"));
    ASSERT_FALSE(grid2oExcel(chart, path, QStringLiteral("Groups and Ledgers 2007-08"), QString()));
    const QJsonObject book = readBack(QStringLiteral("xlsx"), path);
    EXPECT_EQ(textAt(book, "A2"), QStringLiteral("Groups and Ledgers 2007-08"));
    EXPECT_TRUE(cellAt(book, "A3")[QStringLiteral("value")].isNull());
    // Column 0 is the anchor: its CBook column is empty beside the markers.
    EXPECT_EQ(textAt(book, "A5"), QStringLiteral("[-]"));
    EXPECT_TRUE(cellAt(book, "B5")[QStringLiteral("value")].isNull());
    EXPECT_EQ(textAt(book, "C5"), QStringLiteral("A"));
    EXPECT_EQ(textAt(book, "C6"), QStringLiteral("B"));
    EXPECT_EQ(book[QStringLiteral("merged")].toArray().first().toString(), QStringLiteral("A1:E1"));
}

TEST(WorkbookExport, AFailedWriteIsToldAndLeavesTheOldWorkbookWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    ASSERT_FALSE(grid2oExcel(ledger(), path, QString(), QString()));
    const QByteArray old = fileBytes(path);
    ASSERT_FALSE(old.isEmpty());

    GridSnapshot changed = ledger();
    changed.title = QStringLiteral("Another institution");
    const auto failed = grid2oExcel(changed, path, QString(), QString(), [](int row) {
        return row == 4 ? QStringLiteral("No space left on device") : QString();
    });
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->reason, QStringLiteral("No space left on device"));
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("book.xlsx")});

    const auto noFolder =
        grid2oExcel(changed, path + QStringLiteral("/x.xlsx"), QString(), QString());
    ASSERT_TRUE(noFolder);
    EXPECT_NE(noFolder->number, 0);
    EXPECT_FALSE(noFolder->reason.isEmpty());
    EXPECT_EQ(fileBytes(path), old);
}
