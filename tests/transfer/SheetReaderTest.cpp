// The workbook reader: cells of the committed workbooks and of packages written part
// by part, and the reasons given for cut, damaged and foreign files.

#include "transfer/SheetReader.h"
#include "transfer/SheetCells.h"

#include "tests/transfer/SheetTestData.h"

#include <QTemporaryDir>
#include <cmath>

using namespace sheetTest;

namespace {

// Passes workbook files to sheet::readWorkbook and compares the text of single cells, or a part of
// the error reason, with a table of cases. The files are committed fixtures, packages put together
// with workbookFiles and writePackage, or good files damaged in memory and written out again.
// Cases of one loop reuse one path in a temporary directory, so each file must fully replace the
// one before it. Only the number formatting is tested without a file, through sheet::numberText.
struct CellCase {
    const char* file;
    // Both count from 0, as Sheet::cell takes them; the failure message adds 1 to each.
    int row, col;
    const char* text;
};

// Hands on the Result unchecked, so a caller must test it before using the sheet.
Result<sheet::Sheet> readFixture(const char* name) {
    return sheet::readWorkbook(sheetFixture(QString::fromLatin1(name)));
}

} // namespace

TEST(SheetReaderTest, CellsOfTheCommittedWorkbooks) {
    const CellCase cases[] = {
        // Shared strings as stored, untrimmed; a custom d/m/y style and built-in id 14.
        {"CashBook2012.xlsx", 0, 1, "DATE"},
        {"CashBook2012.xlsx", 1, 3, "  Tour advance  "},
        {"CashBook2012.xlsx", 1, 1, "02-04-2012"},
        {"CashBook2012.xlsx", 1, 5, "05-04-2012"},
        {"CashBook2012.xlsx", 3, 1, "02-05-2012"}, // a date and time: the day
        {"CashBook2012.xlsx", 2, 6, "99.99"},
        {"CashBook2012.xlsx", 2, 4, "123456"},
        {"CashBook2012.xlsx", 3, 6, "1,25,000.50"},
        {"CashBook2012.xlsx", 4, 1, ""},
        // Inline strings, numbers in plain decimals, booleans, a time style is no date.
        {"Inline2012.xlsx", 0, 0, "inline text"},
        {"Inline2012.xlsx", 0, 1, "99.99"},
        {"Inline2012.xlsx", 0, 2, "100000000000000000000"},
        {"Inline2012.xlsx", 0, 3, "0.000125"},
        {"Inline2012.xlsx", 0, 4, "-1234567.5"},
        {"Inline2012.xlsx", 1, 0, "TRUE"},
        {"Inline2012.xlsx", 1, 1, "FALSE"},
        {"Inline2012.xlsx", 1, 3, "0.5"},
        {"Inline2012.xlsx", 2, 0, ""},
        {"Inline2012.xlsx", 3, 2, "after a gap"},
        // The binary format through freexl.
        {"CashBook2013.xls", 0, 4, "CHEQUE NO"},
        {"CashBook2013.xls", 1, 1, "02-04-2013"},
        {"CashBook2013.xls", 2, 6, "99.99"},
        {"CashBook2013.xls", 2, 4, "123456"},
        {"CashBook2013.xls", 1, 7, "5000"},
        {"Dates1904.xls", 0, 0, "01-04-2012"},
        {"Dates1904.xls", 0, 1, "0.30000000000000004"},
        {"Dates1904.xls", 0, 2, "text"},
    };
    // The workbook is read anew for each case, so no case depends on cells fetched earlier.
    for (const CellCase& c : cases) {
        const auto s = readFixture(c.file);
        // Leaves the test on a failed read, because s-> below needs a sheet.
        ASSERT_TRUE(s.ok()) << c.file << ": " << s.error().toStdString();
        EXPECT_EQ(s->cell(c.row, c.col).toStdString(), c.text)
            << c.file << " row " << c.row + 1 << " column " << c.col + 1;
    }
    // The sheet active when saved, not the first.
    EXPECT_EQ(readFixture("CashBook2012.xlsx")->name, "Cash");
    // The loop above has already opened both workbooks or left the test, so the results are used
    // here without a check.
    EXPECT_EQ(readFixture("CashBook2013.xls")->name, "Cash");
}

TEST(SheetReaderTest, PartsOfAPackage) {
    QTemporaryDir dir;
    // A cell's s attribute is a position in cellXfs, not a format id: 1 leads to 164, 2 to 165, 3
    // to 166 and 4 to the built-in 14. Formats 165 and 166 contain a d only inside [Red] and
    // inside quotes, where it must not turn a number into a date.
    const QByteArray styles =
        "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"d mmm yyyy\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"[Red]0.00\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"&quot;day&quot; 0\"/></numFmts>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
        "<xf numFmtId=\"166\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
    // Cells of type s refer to these entries by position from 0: 1 is the text in two runs with a
    // phonetic part x, and 2 holds the escape for a carriage return.
    const QByteArray shared =
        "<sst><si><t>plain</t></si><si><r><t>ru</t></r><r><t>ns</t></r><rPh><t>x</t></rPh></si>"
        "<si><t>a_x000D_b</t></si></sst>";
    // The first row fills A1 to J1 with one feature each. The second row and its cells have no
    // references, so they must land in A2 and B2.
    const QByteArray cells =
        "<worksheet><sheetData><row r=\"1\">"
        "<c r=\"A1\" s=\"1\"><v>41000</v></c><c r=\"B1\" s=\"2\"><v>41000</v></c>"
        "<c r=\"C1\" s=\"3\"><v>41000</v></c><c r=\"D1\" s=\"4\"><v>0</v></c>"
        "<c r=\"E1\" t=\"s\"><v>1</v></c><c r=\"F1\" t=\"s\"><v>2</v></c>"
        "<c r=\"G1\" t=\"d\"><v>2012-04-05T00:00:00</v></c><c r=\"H1\" t=\"str\"><v>formula</v></c>"
        "<c r=\"I1\" t=\"e\"><v>#N/A</v></c><c r=\"J1\" s=\"4\"><v>60</v></c></row>"
        "<row><c><v>1</v></c><c><v>2</v></c></row></sheetData></worksheet>";
    // The same cells are read under both date systems by changing workbookPr alone: serial 41000
    // is 01-04-2012 counted from 1900 and 02-04-2016 counted from 1904. In the 1900 system serials
    // 0 and 60 give 00-01-1900 and 29-02-1900, which are no real calendar days, so such dates can
    // exist only as text.
    struct Case {
        const char* what;
        QByteArray workbookPr;
        // Column in the first row, from 0 for A1 to 9 for J1.
        int col;
        const char* text;
    } cases[] = {
        {"custom d m y format", "", 0, "01-04-2012"},
        {"colour section only", "", 1, "41000"},
        {"quoted text only", "", 2, "41000"},
        {"built-in short date at serial 0", "", 3, "00-01-1900"},
        {"1900 leap day that never was", "", 9, "29-02-1900"},
        {"runs joined, phonetic left out", "", 4, "runs"},
        {"escaped character", "", 5, "a\rb"},
        {"ISO date cell", "", 6, "05-04-2012"},
        {"formula text", "", 7, "formula"},
        {"error value", "", 8, "#N/A"},
        {"1904 system", "<workbookPr date1904=\"1\"/>", 0, "02-04-2016"},
        {"1904 system at serial 0", "<workbookPr date1904=\"true\"/>", 3, "01-01-1904"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath("p.xlsx");
        writePackage(path,
                     workbookFiles({cells}, c.workbookPr, {},
                                   {{"xl/styles.xml", styles}, {"xl/sharedStrings.xml", shared}}));
        const auto s = sheet::readWorkbook(path);
        ASSERT_TRUE(s.ok()) << c.what << ": " << s.error().toStdString();
        EXPECT_EQ(s->cell(0, c.col).toStdString(), c.text) << c.what;
        // Rows and cells without a reference follow the one before.
        EXPECT_EQ(s->cell(1, 1), "2") << c.what;
    }

    // The recorded active sheet; one that is not there gives the first.
    const QByteArray one = sheetXml({{"first"}}), two = sheetXml({{"second"}});
    // activeTab counts from 0, so 1 is the second sheet; 7 lies past the two sheets and falls back
    // to the first, as does a workbook with no view.
    for (const auto& [view, want] : QList<QPair<QByteArray, QString>>{
             {"<bookViews><workbookView activeTab=\"1\"/></bookViews>", "second"},
             {"<bookViews><workbookView activeTab=\"7\"/></bookViews>", "first"},
             {"", "first"}}) {
        const QString path = dir.filePath("tabs.xlsx");
        writePackage(path, workbookFiles({one, two}, {}, view));
        const auto s = sheet::readWorkbook(path);
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        EXPECT_EQ(s->cell(0, 0), want) << view.constData();
    }
}

TEST(SheetReaderTest, NumbersAsPlainDecimals) {
    // No exponent is used, however large or small the value, and negative zero loses its sign. The
    // digits are as many as the double needs: 99.99 stays short, while 0.1 + 0.2 shows its last
    // place.
    const QPair<double, const char*> cases[] = {{99.99, "99.99"},
                                                {1e20, "100000000000000000000"},
                                                {0.000125, "0.000125"},
                                                {-0.0, "0"},
                                                {1234567.5, "1234567.5"},
                                                {0.1 + 0.2, "0.30000000000000004"},
                                                {-42, "-42"},
                                                {1e-7, "0.0000001"},
                                                {std::nan(""), "NaN"},
                                                {HUGE_VAL, "INF"},
                                                {-HUGE_VAL, "-INF"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(sheet::numberText(value).toStdString(), text);
}

TEST(SheetReaderTest, CutDamagedAndForeignFilesGiveTheirReason) {
    QTemporaryDir dir;
    // Fixtures are read into memory and damaged there, so the committed files stay unchanged.
    auto bytesOf = [](const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray xlsx = bytesOf(sheetFixture("CashBook2012.xlsx"));
    const QByteArray xls = bytesOf(sheetFixture("CashBook2013.xls"));
    QByteArray foreignOle = xls;
    {
        // The workbook stream renamed: a compound file that holds no workbook.
        const QByteArray name = QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
        // Directory names in a compound file are UTF-16LE, two bytes a letter. The explicit size
        // of 16 above is needed because the literal contains zero bytes.
        const qsizetype at = foreignOle.indexOf(name);
        ASSERT_GE(at, 0);
        // Offset 14 is the low byte of the eighth letter, so the name becomes Workboox.
        foreignOle[at + 14] = 'x';
    }
    QByteArray longName = xls;
    {
        // The first directory entry's name said longer than its 64-byte field.
        const int shift = uchar(xls[0x1E]) | uchar(xls[0x1F]) << 8;
        // The header stores numbers with the low byte first. The uchar casts keep a byte above
        // 0x7F from being extended as a negative value.
        const qint64 first = uchar(xls[0x30]) | uchar(xls[0x31]) << 8;
        // The header takes the place of one sector, so sector n starts at (n + 1) << shift: with
        // shift 9 and sector 0 that is byte 512.
        const qint64 entry = (first + 1) << shift;
        // Ensures that the two bytes written below lie inside the array.
        ASSERT_LT(entry + 0x42, xls.size());
        // The entry's name length is the two bytes at 0x40; they now say 65535.
        longName[entry + 0x40] = char(0xFF);
        longName[entry + 0x41] = char(0xFF);
    }
    QByteArray longNameOddLayout = longName; // and a mini sector size the format has not
    longNameOddLayout[0x20] = char(0x32);
    longNameOddLayout[0x21] = char(0x33);
    QByteArray flipped = xlsx;
    // Inverting changes each of the 64 bytes for certain, but what they belong to depends on the
    // package, so this case accepts either outcome.
    for (qsizetype i = xlsx.size() / 3; i < xlsx.size() / 3 + 64; ++i)
        flipped[i] = char(~flipped[i]);
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason; // a part of it; "" when a result is also right
    } cases[] = {
        {"empty file", "", "is not an Excel workbook"},
        {"text", "Date,Code\r\n01-04-2012,A001\r\n", "is not an Excel workbook"},
        {"a year file", QByteArray("\0\1\0\0Standard Jet DB\0", 20), "is not an Excel workbook"},
        {"cut package", xlsx.left(xlsx.size() / 2), "damaged or not a workbook"},
        {"package of bad bytes", flipped, ""},
        {"cut compound file", xls.left(xls.size() / 2), ""},
        {"compound file of another program", foreignOle, "holds no Excel workbook"},
        {"compound file header only", xls.left(512), ""},
        {"directory name past its field", longName, "damaged"},
        {"the same in a layout off the format", longNameOddLayout, "damaged"},
        // Records whose lengths send the reading library past its buffers.
        {"records past their buffers", bytesOf(sheetFixture("DamagedRecords.xls")), "damaged"},
    };
    for (const Case& c : cases) {
        // Compound files get the .xlsx ending too and must still give their own reasons, so the
        // kind of file has to be told from its bytes.
        const QString path = dir.filePath("bad.xlsx");
        QFile f(path);
        // Truncating matters because the cases differ in length: the tail of a longer file would
        // otherwise stay behind a shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closing writes out buffered bytes before the reader opens the path.
        f.close();
        const auto s = sheet::readWorkbook(path);
        if (*c.reason) {
            ASSERT_FALSE(s.ok()) << c.what;
            EXPECT_TRUE(s.error().contains(QLatin1String(c.reason)))
                << c.what << ": " << s.error().toStdString();
        }
        // Holds for the cases with an empty reason too: they may succeed, but a failure must say
        // why.
        if (!s.ok()) {
            EXPECT_FALSE(s.error().isEmpty()) << c.what;
        }
    }

    // Packages whose parts are wrong.
    struct PackageCase {
        const char* what;
        sheetTest::PackageFiles parts;
        // The faults are string 5 in a workbook without shared strings, a reference with its digit
        // before its letter, and row 2000000 where a sheet ends at 1048576.
        const char* reason;
    } packages[] = {
        {"no workbook part", {{"other.txt", "hello"}}, "has no part xl/workbook.xml"},
        {"workbook not XML", workbookFiles({"<worksheet"}), "not readable XML"},
        {"string the workbook lacks",
         workbookFiles({"<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c>"
                        "</row></sheetData></worksheet>"}),
         "names a string"},
        {"reference that is none",
         workbookFiles({"<worksheet><sheetData><row r=\"1\"><c r=\"1A\"><v>5</v></c>"
                        "</row></sheetData></worksheet>"}),
         "cell reference 1A"},
        {"row past the sheet",
         workbookFiles({"<worksheet><sheetData><row r=\"2000000\"><c><v>5</v></c>"
                        "</row></sheetData></worksheet>"}),
         "row number"},
    };
    for (const PackageCase& c : packages) {
        const QString path = dir.filePath("parts.xlsx");
        writePackage(path, c.parts);
        const auto s = sheet::readWorkbook(path);
        ASSERT_FALSE(s.ok()) << c.what;
        EXPECT_TRUE(s.error().contains(QLatin1String(c.reason)))
            << c.what << ": " << s.error().toStdString();
    }

    // Far-out cells would take more places than a sheet is given: refused, not allocated.
    QByteArray wide = "<worksheet><sheetData>";
    // XFD is the last column, number 16384, so 300 rows of one cell each span 300 * 16384 =
    // 4,915,200 places although only 300 hold a value.
    for (int r = 1; r <= 300; ++r)
        wide += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) +
                "\"><v>1</v></c></row>";
    wide += "</sheetData></worksheet>";
    writePackage(dir.filePath("wide.xlsx"), workbookFiles({wide}));
    const auto s = sheet::readWorkbook(dir.filePath("wide.xlsx"));
    ASSERT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains("too large")) << s.error().toStdString();
}
