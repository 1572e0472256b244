// The CSV copies of a grid, byte for byte, and as Python's csv module reads them.

#include "printing/CsvExport.h"
#include "tests/printing/ExportReadBack.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace printing;
using exportTest::csvRows;
using exportTest::fileBytes;

namespace {

// Size comes from the widths and the number of rows, so no row may hold more texts than there are
// widths; a shorter one leaves its last cells as sized() made them. The title is set here, the
// subtitle is left to the caller: the narrow case sets none and expects an empty second line.
GridSnapshot grid(const QList<int>& widths, const QList<QStringList>& rows) {
    GridSnapshot g = GridSnapshot::sized(int(rows.size()), int(widths.size()));
    g.colWidths = QVector<int>(widths.begin(), widths.end());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g.setText(r, c, rows[r][c]);
    g.title = QStringLiteral("Inst");
    return g;
}

// The byte order mark, then CRLF after each line, the last one too. A line break inside a field is
// part of the given string and stays a bare LF.
QByteArray lines(const QStringList& ls) {
    return QByteArray("\xEF\xBB\xBF") +
           (ls.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// A cash book of two days: Rec, (dummy, Date hidden), Code, Head, Description,
// Ch.No., Ch.Date, Receipts, Payments.
GridSnapshot cashBook() {
    // Columns 1 and 2 have no width and so no field of their own, yet the hidden Date column still
    // supplies CBook Dt: entry 12 is written as "12,2024-04-05,A101".
    GridSnapshot g = grid(
        {600, 0, 0, 550, 2950, 1800, 1100, 1100, 1350, 1350},
        {
            {"Rec", "dummy", "Date", "Code", "Head of A/c", "Description", "Ch.No.", "Ch.Date",
             "Receipts", "Payments"},
            {"", "", "05-04-2024", "", "", "05-04-2024", "", "", "", ""},
            {"", "", "", "", "", "", "", "O/B", "1,234.00", ""},
            {"12", "", "05-04-2024", "A101", "A101 - Rent", "Rent for \"April\", paid", "-do-",
             "06-04-2024", "12,34,567.00", ""},
            {"13", "", "05-04-2024", "A102", "Filtered away", "", "", "", "5.00", ""},
            {"14", "", "05-04-2024", "=1+2", "@SUM(A1)", "-50.00", "10-11", "", "-1,234.50", ""},
            {"", "", "06-04-2024", "", "", "06-04-2024", "", "", "", ""},
            {"15", "", "06-04-2024", "", "Fees\nTerm 1", "", "", "", "500.00", ""},
            {"", "", "", "", "", "", "", "Total ", "12,36,067.00", ""},
        });
    g.subTitle = QStringLiteral("Cash Book from 01-04-2024 to 30-04-2024");
    // Row 4 is entry 13, counting the headings as row 0. With no height it must be missing from
    // the report, where entry 14 follows 12.
    g.rowHeights[4] = 0;
    return g;
}

} // namespace

TEST(CsvExport, ReportCsvCarriesEachEntrysDayAndWritesTextsSafely) {
    const GridSnapshot ledger = [] {
        GridSnapshot g =
            grid({600, 1200, 3000, 1100, 1100, 1550, 1550},
                 {{"Rec", "Date", "Description", "Ch/DD", "Ch.Date", "Receipts", "Payments"},
                  {"", "", "", "", "O/B", "", ""},
                  {"3", "02-04-2024", "Fees", "123456", "10-04-2024", "100.00", ""},
                  {"9", "05-04-2024", "Fees", "", "", "200.00", ""},
                  {"", "", "", "", "Total", "300.00", ""}});
        g.subTitle = QStringLiteral("Ledger of A001");
        return g;
    }();
    // Column 0 too narrow to be written: no CBook field on any line.
    const GridSnapshot narrowRec =
        grid({300, 1200, 1000}, {{"Rec", "Date", "Head"}, {"1", "02-04-2024", "Fees"}});
    // Each grid line ends with a comma, so nine headings read back as ten fields, the last empty.
    // Dates turn to year-month-day. A text starting with = or @ gets an apostrophe, and so does
    // "-do-", but "-50.00" and "-1,234.50" read as numbers and stay bare. Commas, quotes and line
    // breaks put the field in quotes.
    struct Case {
        const char* name;
        GridSnapshot g;
        QStringList expected;
    } cases[] = {
        {"cash book",
         cashBook(),
         {"Inst", "Cash Book from 01-04-2024 to 30-04-2024",
          "Rec,CBook Dt,Code,Head of A/c,Description,Ch.No.,Ch.Date,Receipts,Payments,",
          ",,,,2024-04-05,,,,,", ",,,,,,O/B,\"1,234.00\",,",
          "12,2024-04-05,A101,A101 - Rent,\"Rent for \"\"April\"\", paid\",'-do-,2024-04-06,"
          "\"12,34,567.00\",,",
          "14,2024-04-05,'=1+2,'@SUM(A1),-50.00,10-11,,\"-1,234.50\",,", ",,,,2024-04-06,,,,,",
          "15,2024-04-06,,\"Fees\nTerm 1\",,,,500.00,,", ",,,,,,Total ,\"12,36,067.00\",,"}},
        // A ledger entry carries its own date, not the cheque date of the line above.
        {"ledger",
         ledger,
         {"Inst", "Ledger of A001",
          "Rec,CBook Dt,Date,Description,Ch/DD,Ch.Date,Receipts,Payments,", ",,,,,O/B,,,",
          "3,2024-04-02,2024-04-02,Fees,123456,2024-04-10,100.00,,",
          "9,2024-04-05,2024-04-05,Fees,,,200.00,,", ",,,,,Total,300.00,,"}},
        {"narrow Rec", narrowRec, {"Inst", "", "Date,Head,", "2024-04-02,Fees,"}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        EXPECT_EQ(csvText(c.g, CsvKind::Report), lines(c.expected)) << c.name;
        // The same bytes in the file; Python reads the same fields back, as many on every line.
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".csv"));
        ASSERT_FALSE(writeCsv(c.g, CsvKind::Report, path)) << c.name;
        EXPECT_EQ(fileBytes(path), lines(c.expected)) << c.name;
        const QList<QStringList> rows = csvRows(path);
        ASSERT_EQ(rows.size(), c.expected.size()) << c.name;
        // The two title lines hold no grid fields, so widths are compared from the first line
        // below the headings, against the headings in row 2.
        for (int i = 3; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].size(), rows[2].size()) << c.name << " line " << i + 1;
    }
    // Reads the file the loop left under the case's name. Ten rows are two titles, the headings
    // and seven grid lines; the break in "Fees\nTerm 1" must not make an eleventh.
    const QList<QStringList> rows = csvRows(dir.filePath(QStringLiteral("cash book.csv")));
    ASSERT_EQ(rows.size(), 10);
    EXPECT_EQ(rows[5][4], QStringLiteral("Rent for \"April\", paid"));
    EXPECT_EQ(rows[5][7], QStringLiteral("12,34,567.00"));
    EXPECT_EQ(rows[8][3], QStringLiteral("Fees\nTerm 1"));
}

TEST(CsvExport, ListCsvKeepsEveryRowAndEveryTextAsItStands) {
    // The list leaves out the group column, which has no width, and adds no CBook Dt. The date in
    // the head column stays 05-04-2024, but the phone number still gets its apostrophe, as it
    // starts with + and is no plain number.
    GridSnapshot g = grid({400, 950, 4000, 500, 1500, 0},
                          {{"", "Code", "Head of Account", "G/D", "O/B", "group"},
                           {"[-]", "A", "Fees", "G", "", ""},
                           {"", "A001", "Tuition, day", "D", "1,200.00", "A"},
                           {"", "A002", "05-04-2024", "D", "", "A"},
                           {"", "101", "+91 98450 12345", "D", "", ""}});
    g.title = QStringLiteral("Inst");
    g.subTitle = QStringLiteral("Groups and Ledgers 2007-08");
    g.rowHeights[2] = 0; // folded away: still written
    const QByteArray expected =
        lines({"Inst", "Groups and Ledgers 2007-08", ",Code,Head of Account,G/D,O/B,",
               "[-],A,Fees,G,,", ",A001,\"Tuition, day\",D,\"1,200.00\",", ",A002,05-04-2024,D,,",
               ",101,'+91 98450 12345,D,,"});
    EXPECT_EQ(csvText(g, CsvKind::List), expected);
}

TEST(CsvExport, AFailedWriteIsToldAndLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.csv"));
    {
        // The inner block closes the old file, so its bytes are on disk before the export starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old figures\r\n");
    }
    const GridSnapshot g = cashBook();
    // Part way through the rows.
    const auto failed = writeCsv(g, CsvKind::Report, path, [](int row) {
        return row == 5 ? QStringLiteral("No space left on device") : QString();
    });
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->reason, QStringLiteral("No space left on device"));
    EXPECT_EQ(fileBytes(path), QByteArray("old figures\r\n"));
    // Hidden files are listed too, so a half-written temporary file left in the folder would show
    // up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("book.csv")});

    // A folder that cannot hold files (a plain file stands where it should be).
    const auto noFolder = writeCsv(g, CsvKind::Report, path + QStringLiteral("/x.csv"));
    ASSERT_TRUE(noFolder);
    EXPECT_NE(noFolder->number, 0);
    EXPECT_FALSE(noFolder->reason.isEmpty());
}
