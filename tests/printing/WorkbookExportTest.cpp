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

// Lays the texts out by position. The size comes from the number of rows and of widths, so a row
// may have fewer cells than there are widths but not more. Row 0 holds the captions, and the
// subtitle is left for the caller.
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
    // Width 0 marks the sort key as hidden. The first test checks the alignment codes: 4 must come
    // out as center, 7 as right and 1 as no alignment.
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
    // With the captions as row 0, row 3 is the entry with Rec 5; its height of 0 is what filters
    // it away.
    g.rowHeights[3] = 0;
    return g;
}

// A reference the workbook lacks gives an empty object, so the fields read from it come out false
// or empty.
QJsonObject cellAt(const QJsonObject& book, const char* ref) {
    return book[QStringLiteral("cells")].toObject()[QString::fromLatin1(ref)].toObject();
}

// A number gives an empty text here, just as a missing cell does, so this serves only for cells
// expected to hold text.
QString textAt(const QJsonObject& book, const char* ref) {
    return cellAt(book, ref)[QStringLiteral("value")].toString();
}

} // namespace

TEST(WorkbookExport, ReportSheetHasTitlesNumbersDaysBoldTotalsAndAlignments) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ledger A001.xlsx"));
    // The result tests true when the write failed. The empty third argument leaves the grid's own
    // subtitle in A2, and the last one fills A3.
    ASSERT_FALSE(grid2oExcel(ledger(), path, QString(), QStringLiteral("Code: A001   Head: Fees")));
    const QJsonObject book = readBack(QStringLiteral("xlsx"), path);

    // Titles over the nine written columns (eight of the grid and CBook), merged and bold.
    EXPECT_EQ(textAt(book, "A1"), QStringLiteral("Inst"));
    EXPECT_EQ(textAt(book, "A2"), QStringLiteral("Ledger of A001 from 01-04-2024 to 30-04-2024"));
    EXPECT_EQ(textAt(book, "A3"), QStringLiteral("Code: A001   Head: Fees"));
    EXPECT_EQ(
        book[QStringLiteral("merged")].toArray(),
        QJsonArray({QStringLiteral("A1:I1"), QStringLiteral("A2:I2"), QStringLiteral("A3:I3")}));
    // Bold is expected one column past the nine written ones: J4 is bold although it has no
    // caption, and K4 is plain again.
    for (const char* ref : {"A1", "A2", "A3", "J1", "J3", "A4", "E4", "I4", "J4"})
        EXPECT_TRUE(cellAt(book, ref)[QStringLiteral("bold")].toBool()) << ref;
    EXPECT_FALSE(cellAt(book, "K4")[QStringLiteral("bold")].toBool());

    // Captions, then the shown rows: the filtered one is left out.
    struct Cell {
        const char* ref;
        // Null stands for an empty cell, and a double for a cell that must be typed as a number
        // and not only look like one.
        QJsonValue value;
        const char* format;
        bool bold;
        QJsonValue align;
    };
    const QJsonValue none;
    // The hidden key drops out and CBook Dt. comes in as B, so Date moves from the grid's second
    // column to C while Description stays at D. Grid rows 1, 2, 4, 5 and 6 land on sheet rows 5 to
    // 9, below three title lines and the captions. In the C/F row the bold starts at the label: D8
    // is plain, F8 and G8 are bold.
    const Cell cells[] = {
        {"A4", "Rec", "General", true, "center"},
        {"B4", "CBook Dt.", "General", true, none},
        {"C4", "Date", "General", true, "center"},
        {"H4", "Payments", "General", true, "right"},
        {"B5", none, "General", false, none}, // O/B: no entry, no day
        {"I5", 1000.0, "#.00", false, "right"},
        {"A6", 3.0, "General", false, "center"},         // record and cheque numbers are numbers
        {"B6", "2024-04-02", "dd-mm-yyyy", false, none}, // days and dates are dates
        {"C6", "2024-04-02", "dd-mm-yyyy", false, "center"},
        {"D6", "Paid 1,000.00 to A, B", "General", false, none},
        {"E6", 123456.0, "General", false, none},
        {"F6", "2024-04-10", "dd-mm-yyyy", false, none},
        {"G6", 1234567.0, "#.00", false, "right"},
        {"I6", -1234.5, "General", false, "right"},
        {"A7", 9.0, "General", false, "center"},
        {"B7", "2024-04-05", "dd-mm-yyyy", false, none}, // its own day, not the cheque date above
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
        // On a const object value() gives undefined for a missing key, while an empty cell may
        // also be read back as null, so both are accepted below.
        const QJsonValue value = got.value(QStringLiteral("value"));
        if (c.value.isNull()) {
            EXPECT_TRUE(value.isNull() || value.isUndefined()) << c.ref;
        } else {
            EXPECT_EQ(value, c.value) << c.ref;
        }
        EXPECT_EQ(got[QStringLiteral("number")].toBool(), c.value.isDouble()) << c.ref;
        // The expected flag is derived from the format: a cell with dd-mm-yyyy must be a real
        // date, and one with another format must not.
        EXPECT_EQ(got[QStringLiteral("date")].toBool(),
                  QString::fromLatin1(c.format) == QLatin1String("dd-mm-yyyy"))
            << c.ref;
        // An empty cell may be absent from the read-back altogether, and then there is no format,
        // weight or alignment to compare.
        if (!got.isEmpty()) {
            EXPECT_EQ(got[QStringLiteral("format")].toString(), QString::fromLatin1(c.format))
                << c.ref;
            EXPECT_EQ(got[QStringLiteral("bold")].toBool(), c.bold) << c.ref;
            EXPECT_EQ(got[QStringLiteral("align")], c.align) << c.ref;
        }
    }
    // Three title lines, the captions and five shown rows make 9; a tenth would mean that the
    // filtered row was written or left a gap.
    EXPECT_EQ(book[QStringLiteral("maxRow")].toInt(), 9);
    // Looks through all the cells, since a filtered row could turn up somewhere other than at the
    // references checked above.
    for (const QJsonValue& v : book[QStringLiteral("cells")].toObject())
        EXPECT_NE(v.toObject()[QStringLiteral("value")].toString(),
                  QStringLiteral("Filtered away"));

    // Column A keeps its width; B on fit their longest texts.
    const QJsonObject widths = book[QStringLiteral("widths")].toObject();
    EXPECT_FALSE(widths.contains(QStringLiteral("A")));
    EXPECT_GT(widths[QStringLiteral("D")].toDouble(), widths[QStringLiteral("E")].toDouble());
    // The text has 21 characters, so at least one unit of width is asked for each.
    EXPECT_GE(widths[QStringLiteral("D")].toDouble(), 21.0); // "Paid 1,000.00 to A, B"
}

TEST(WorkbookExport, ListSheetTakesItsOwnSubtitleAndNoCodeLine) {
    GridSnapshot chart = grid({400, 950, 4000, 500}, {4, 1, 1, 4},
                              {{"", "Code", "Head of Account", "G/D"},
                               {"[-]", "A", "Fees", "G"},
                               {"", "A001", "Tuition", "D"},
                               {"", "B", "Banks", "G"}});
    // Must give way to the subtitle passed in the call, which the check of A2 shows.
    chart.subTitle = QStringLiteral("the report view's subtitle");
    // Row 2 is A001; with it gone, B moves from grid row 3 to sheet row 6.
    chart.rowHeights[2] = 0; // folded away
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.xlsx"));
    ASSERT_FALSE(grid2oExcel(chart, path, QStringLiteral("Groups and Ledgers 2007-08"), QString()));
    const QJsonObject book = readBack(QStringLiteral("xlsx"), path);
    EXPECT_EQ(textAt(book, "A2"), QStringLiteral("Groups and Ledgers 2007-08"));
    // cellAt returns a non-const object, whose operator[] adds a missing key as null, so this
    // holds for an absent A3 as well as for an empty one.
    EXPECT_TRUE(cellAt(book, "A3")[QStringLiteral("value")].isNull());
    // No "Rec" anchor: no CBook column, so no column without a caption.
    EXPECT_EQ(textAt(book, "A5"), QStringLiteral("[-]"));
    EXPECT_EQ(textAt(book, "B4"), QStringLiteral("Code"));
    EXPECT_EQ(textAt(book, "B5"), QStringLiteral("A"));
    EXPECT_EQ(textAt(book, "B6"), QStringLiteral("B"));
    EXPECT_EQ(book[QStringLiteral("merged")].toArray().first().toString(), QStringLiteral("A1:D1"));
}

// Each text as the spreadsheet's own typing would take it: dates as dates, whole numbers
// and amounts as numbers, everything else as the text it is.
TEST(WorkbookExport, CellsHoldDatesNumbersAndTextsAsASpreadsheetReadsThem) {
    // Close pairs mark the borders. "0" is a number but "000123" is text. 01-04-2025 is read day
    // first, as 1 April, while 31-02-2026 has the same shape and stays text. Grouping commas are
    // dropped, so 9,99,99,99,999.99 becomes 9999999999.99.
    struct Kind {
        const char* text;
        QJsonValue value;
        const char* format;
        bool date;
    } kinds[] = {
        {"01-04-2025", "2025-04-01", "dd-mm-yyyy", true},
        {"31-03-2026", "2026-03-31", "dd-mm-yyyy", true},
        {"199454", 199454.0, "General", false},
        {"-42", -42.0, "General", false},
        {"0", 0.0, "General", false},
        {"000123", "000123", "General", false}, // a cheque number keeps its zeros
        {"1234567890123456", "1234567890123456", "General", false}, // more than a number holds
        {"9,99,99,99,999.99", 9999999999.99, "#.00", false},
        {"0.50", 0.5, "#.00", false},
        {"A101", "A101", "General", false},
        {"Chq 2994", "Chq 2994", "General", false},
        {"10-11", "10-11", "General", false},
        {"31-02-2026", "31-02-2026", "General", false}, // no such day
        {"-do-", "-do-", "General", false},
    };
    QList<QStringList> rows{{"Item"}};
    for (const Kind& k : kinds)
        rows << QStringList{QString::fromLatin1(k.text)};
    GridSnapshot g = grid({2000}, {1}, rows);
    g.subTitle = QStringLiteral("Kinds");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kinds.xlsx"));
    ASSERT_FALSE(grid2oExcel(g, path, QString(), QString()));
    const QJsonObject book = readBack(QStringLiteral("xlsx"), path);
    // Three title lines and the caption Item come first, so the texts start at row 5.
    int row = 5;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.text);
        // Kept in a named variable so that the pointer from constData() stays valid during the
        // call.
        const QByteArray ref = "A" + QByteArray::number(row++);
        const QJsonObject got = cellAt(book, ref.constData());
        EXPECT_EQ(got[QStringLiteral("value")], k.value);
        EXPECT_EQ(got[QStringLiteral("number")].toBool(), k.value.isDouble());
        EXPECT_EQ(got[QStringLiteral("date")].toBool(), k.date);
        EXPECT_EQ(got[QStringLiteral("format")].toString(), QString::fromLatin1(k.format));
    }
    // Without a "Rec" anchor there is no CBook column: B is empty.
    EXPECT_TRUE(cellAt(book, "B5").isEmpty());
}

TEST(WorkbookExport, AFailedWriteIsToldAndLeavesTheOldWorkbookWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    ASSERT_FALSE(grid2oExcel(ledger(), path, QString(), QString()));
    const QByteArray old = fileBytes(path);
    // Without any old bytes the comparisons after the two failures would prove nothing.
    ASSERT_FALSE(old.isEmpty());

    GridSnapshot changed = ledger();
    // A different title makes the new workbook differ from the old one, so an overwrite could not
    // pass for an untouched file.
    changed.title = QStringLiteral("Another institution");
    // The last argument is asked with a row number, and a text in return makes the write fail with
    // that text as its reason. Answering at row 4 and not at once lets the export get under way
    // first.
    const auto failed = grid2oExcel(changed, path, QString(), QString(), [](int row) {
        return row == 4 ? QStringLiteral("No space left on device") : QString();
    });
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->reason, QStringLiteral("No space left on device"));
    EXPECT_EQ(fileBytes(path), old);
    // Hidden files are listed too, so a temporary file left under a dotted name would also be
    // found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("book.xlsx")});

    // book.xlsx is a file, so a path that uses it as a folder cannot be opened; this failure needs
    // no callback.
    const auto noFolder =
        grid2oExcel(changed, path + QStringLiteral("/x.xlsx"), QString(), QString());
    ASSERT_TRUE(noFolder);
    EXPECT_NE(noFolder->number, 0);
    EXPECT_FALSE(noFolder->reason.isEmpty());
    EXPECT_EQ(fileBytes(path), old);
}
