// The Day Book's imports as data: the indents table, the day-book sheet and the paste,
// each read and checked in full before a group is made.

#include "transfer/DayBookImport.h"
#include "core/MsgService.h"
#include "core/data/YearLoader.h"
#include "tests/transfer/SheetTestData.h"
#include "tests/transfer/TransferTestData.h"
#include "transfer/AccessReader.h"
#include "transfer/SheetReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dayBookImport;

namespace {

// The chart the groups are checked against. Z999, Q77 and Z9 are absent from it on purpose, as the
// tests use them for codes without an account head.
HeadList chart() {
    HeadList h;
    h.append("A001", "Advances");
    h.append("F01", "Fees");
    h.append("B001", "State Bank");
    h.append("C", "Cash Account");
    return h;
}

// Keeps the order of the groups, so a comparison of codes checks the order as well as the content.
QStringList codes(const QList<dayBook::Group>& groups) {
    QStringList out;
    for (const dayBook::Group& g : groups)
        out << g.code;
    return out;
}

} // namespace

// The letter goes whether it is a capital or not, but a code of one letter stays, so the head C of
// the chart is still found. Digits at the end are kept.
TEST(DayBookImport, CleanCodeDropsOneTrailingLetter) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"A001R", "A001"}, {"A", "A"},  {"A001", "A001"}, {"12", "12"},
                 {"B1x", "B1"},     {"AB", "A"}, {"", ""},         {"9", "9"}};
    for (const auto& c : cases)
        EXPECT_EQ(cleanCode(c.in), c.out) << c.in;
}

TEST(DayBookImport, IndentsOfTheFixtureByDateInSyncOrder) {
    QTemporaryDir dir;
    const QString path = transferTest::copyFixture("daybook_source.mdb", dir.path(), "SRC.MDB");
    auto file = AccessFile::open(path);
    ASSERT_TRUE(file) << file.error().toStdString();
    // The first star unwraps the result of the open, the second the pointer to the file it holds.
    const auto source = readIndents(**file);
    ASSERT_TRUE(source) << source.error().toStdString();
    // Offered once each, in first-appearance order; rows in ascending Sync_Nr.
    EXPECT_EQ(source->dates, QStringList({"01-04-2012", "02-04-2012"}));
    QStringList order;
    // The source rows keep the code as stored, with its trailing letter; it is dropped when the
    // groups are built.
    for (const SourceRow& r : source->rows)
        order << r.code;
    // The table's first stored row has Sync_Nr 3, so this order proves that the rows were sorted
    // and not taken as they lie in the file.
    EXPECT_EQ(order, QStringList({"A001R", "", "F01", "Z999", "B001"}));

    const HeadList heads = chart();
    // Takes the rows of the chosen dates and stamps them with the given day and book id. An
    // unknown code still gives a group, with an empty name, and is listed among the missing codes.
    const Built second = buildGroups(*source, {"02-04-2012"}, "15-05-2012", "1205151000", heads);
    EXPECT_EQ(second.count, 2);
    ASSERT_EQ(codes(second.groups), QStringList({"Z999", "B001"}));
    const dayBook::Group& z = second.groups[0];
    EXPECT_EQ(z.date, "15-05-2012"); // the day shown, not the indent's
    EXPECT_EQ(z.head, "");           // not in the chart: no name
    EXPECT_EQ(z.receipts, "99.99");  // from the stored double
    EXPECT_EQ(z.payments, "");
    EXPECT_EQ(z.bookId, "1205151000");
    const dayBook::Group& b = second.groups[1];
    EXPECT_EQ(b.head, "State Bank");
    EXPECT_EQ(b.payments, "1,200.00");
    EXPECT_EQ(b.narration, "Cheque issued to supplier");
    EXPECT_EQ(b.instrument, "CH 445566");
    EXPECT_EQ(b.chequeDate, "30-03-2012");
    EXPECT_EQ(second.missingCodes, QStringList({"Z999"}));

    // The row without a code counts but makes no group; A001R is A001.
    const Built first = buildGroups(*source, {"01-04-2012"}, "15-05-2012", "x", heads);
    // The count is of source rows, here A001R, the one without a code and F01, so it may be higher
    // than the number of groups.
    EXPECT_EQ(first.count, 3);
    EXPECT_EQ(codes(first.groups), QStringList({"A001", "F01"}));
    EXPECT_EQ(first.groups[0].receipts, "250.50");
    EXPECT_EQ(first.groups[1].narration, QString::fromUtf8("Fees received, Café counter"));
    EXPECT_TRUE(first.missingCodes.isEmpty());

    // With no date chosen there is nothing to build, and that is a plain empty result.
    const Built none = buildGroups(*source, {}, "15-05-2012", "x", heads);
    EXPECT_EQ(none.count, 0);
    EXPECT_TRUE(none.groups.isEmpty());
}

TEST(DayBookImport, SourcesWithoutTheirTableOrColumnsOrWithBadAmountsGiveTheReason) {
    const auto column = [](const char* name, AccessColumn::Kind kind) {
        return AccessColumn{name, kind, 0};
    };
    // Makes an indents table in memory with two rows. The first is good and the second carries the
    // amount under test, which is why the errors are expected to name row 2: rows count from 1.
    const auto indents = [&](bool withSync, QVariant receipts) {
        AccessTable t;
        t.name = "Indents_MT";
        t.columns = {
            column("Date", AccessColumn::Text),        column("Account_Code", AccessColumn::Text),
            column("Particulars", AccessColumn::Text), column("Cheque_Nr", AccessColumn::Text),
            column("Ch_Date", AccessColumn::Text),     column("Receipts", AccessColumn::Text),
            column("Payments", AccessColumn::Double)};
        if (withSync) t.columns << column("Sync_Nr", AccessColumn::Integer);
        QVariantList good{"01-04-2012", "F01", "", "", "", "10", 0.0, qint64(1)};
        QVariantList last{"01-04-2012", "F01", "", "", "", receipts, 0.0, qint64(2)};
        // Without Sync_Nr the table has seven columns, and mid() drops the eighth value so that
        // the rows stay as wide as the column list.
        t.rows = {good.mid(0, t.columns.size()), last.mid(0, t.columns.size())};
        return t;
    };
    const struct {
        const char* what;
        std::optional<AccessTable> table;
        const char* reason;
    } cases[] = {
        {"no table", std::nullopt, "no table Indents_MT"},
        {"no Sync_Nr", indents(false, "5"), "no column Sync_Nr"},
        {"text amount", indents(true, "12abc"), "row 2, Receipts"},
        {"negative", indents(true, "-5"), "row 2, Receipts"},
        {"too large", indents(true, "10000000000000"), "row 2, Receipts"},
    };
    for (const auto& c : cases) {
        MemoryAccessSource src;
        // Another table is there in each case, so the first case tests a source that has tables
        // but not the one asked for.
        AccessTable other;
        other.name = "Master";
        src.add(other);
        if (c.table) src.add(*c.table);
        const auto read = readIndents(src);
        ASSERT_FALSE(read) << c.what;
        EXPECT_TRUE(read.error().contains(c.reason))
            << c.what << ": " << read.error().toStdString();
    }

    // A foreign Access file and a cut copy of the source.
    QTemporaryDir dir;
    const QString foreign = transferTest::copyFixture("empty_jet4.mdb", dir.path(), "F.MDB");
    auto file = AccessFile::open(foreign);
    // This file has to open, since the refusal is meant to come from the lack of the indents table
    // and not from the file format.
    ASSERT_TRUE(file);
    EXPECT_FALSE(readIndents(**file));
    const QString cut = transferTest::copyFixture("daybook_source.mdb", dir.path(), "CUT.MDB");
    QFile f(cut);
    ASSERT_TRUE(f.resize(f.size() / 2));
    auto cutFile = AccessFile::open(cut);
    // Half a file may be refused at the open or later at the table. The open is tested first, so a
    // failed result is not dereferenced.
    EXPECT_TRUE(!cutFile || !readIndents(**cutFile));
}

TEST(DayBookImport, SheetHeadersMatchExactlyAndTheRightmostWins) {
    // Receipts stands in the first and the last column. The 1 in the first column of the Q77 row
    // is the wrong amount to pick. The row with an empty date ends the data, so the row of
    // 15-04-2012 after it must not appear.
    sheet::Sheet s;
    s.rows = {{"Receipts", "Cash_Book_Date", "Account_Code", "Account_Head", "Particulars",
               "Cheque_Nr", "Ch_Date", "Payments", "Receipts"},
              {"1", "13-04-2012", "Q77", "Stationery", "Pens", "", "", "", "1,23,456.50"},
              {"", "13-04-2012", "A001R", "", "Refund", "Ch 12", "12-04-2012", "40", ""},
              {"", "14-04-2012", "F01", "", "", "", "", "", "7"},
              {"", "", "F01", "", "after the end", "", "", "", "9"},
              {"", "15-04-2012", "F01", "", "", "", "", "", "9"}};
    const auto source = readSheet(s);
    ASSERT_TRUE(source) << source.error().toStdString();
    EXPECT_EQ(source->dates, QStringList({"13-04-2012", "14-04-2012"}));
    ASSERT_EQ(source->rows.size(), 3);
    // Amounts are whole hundredths: 1,23,456.50 becomes 12345650, and 40 becomes 4000.
    EXPECT_EQ(source->rows[0].receipts, 12345650); // grouping commas read whole
    EXPECT_EQ(source->rows[1].payments, 4000);

    const Built built = buildGroups(*source, {"13-04-2012"}, "20-04-2012", "b", chart());
    ASSERT_EQ(codes(built.groups), QStringList({"Q77", "A001"}));
    // The chart's name comes first, as for A001, whose name cell is empty in the sheet. The
    // sheet's own name serves for a code the chart lacks, and that code is still listed as
    // missing.
    EXPECT_EQ(built.groups[0].head, "Stationery"); // not in the chart: the sheet's name
    EXPECT_EQ(built.groups[0].receipts, "1,23,456.50");
    EXPECT_EQ(built.groups[1].head, "Advances");
    EXPECT_EQ(built.missingCodes, QStringList({"Q77"}));

    // A header in another case is missing; an amount that is no amount names its row.
    sheet::Sheet lower = s;
    lower.rows[0][1] = "cash_book_date";
    const auto missing = readSheet(lower);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), missingHeadersText());
    sheet::Sheet bad = s;
    // List index 3 is row 4 of the sheet, because the header counts as row 1. Column 8 is the
    // right-hand Receipts, the one that is read.
    bad.rows[3][8] = "7 only";
    const auto badAmount = readSheet(bad);
    ASSERT_FALSE(badAmount);
    EXPECT_TRUE(badAmount.error().startsWith("Row 4, Receipts")) << badAmount.error().toStdString();
}

// The same sheet through the workbook reader, whatever the file's name says.
TEST(DayBookImport, DayBookWorkbookReadThroughTheReader) {
    QTemporaryDir dir;
    const QString path = dir.filePath("INDENTS.XLS"); // a zip package under an .XLS name
    // The amounts are written as text, so the grouping comma in 1,250.50 reaches the parser and
    // has to come out as 125050 hundredths.
    sheetTest::writeTextWorkbook(
        path, {{"Cash_Book_Date", "Account_Code", "Account_Head", "Particulars", "Cheque_Nr",
                "Ch_Date", "Receipts", "Payments"},
               {"13-04-2012", "A001R", "", "Refund", "Ch 12", "12-04-2012", "", "1,250.50"},
               {"13-04-2012", "F01", "", "Fees", "", "", "99.99", ""}});
    const auto book = sheet::readWorkbook(path);
    ASSERT_TRUE(book) << book.error().toStdString();
    const auto source = readSheet(*book);
    ASSERT_TRUE(source) << source.error().toStdString();
    EXPECT_EQ(source->dates, QStringList({"13-04-2012"}));
    ASSERT_EQ(source->rows.size(), 2);
    EXPECT_EQ(source->rows[0].payments, 125050);
    EXPECT_EQ(source->rows[1].receipts, 9999);
    const Built built = buildGroups(*source, {"13-04-2012"}, "20-04-2012", "b", chart());
    EXPECT_EQ(codes(built.groups), QStringList({"A001", "F01"}));
}

TEST(DayBookImport, ImportedGroupsFollowTheGridsGroupsAndNumbers) {
    dayBook::Group stored;
    stored.date = "05-05-2007";
    stored.code = "A001";
    stored.receipts = "10.00";
    dayBook::DayBookGrid grid = dayBook::DayBookGrid::fromGroups({stored}, dayBook::Origin::Loaded);
    // The marked entry row after the stored group, as the Day Book leaves it.
    QList<QStringList> cells;
    // Takes the grid apart into its cells and group numbers, so that the last row can be marked
    // and the grid built again from the same data.
    QList<int> numbers;
    for (const dayBook::GridRow& r : grid.rows()) {
        cells << r.cells;
        numbers << r.group;
    }
    // Marks the entry row in its type column. The imported groups then have to go in front of a
    // row that is not blank.
    cells.last()[dayBook::colType] = "0";
    grid = dayBook::DayBookGrid::fromCells(cells, numbers);

    dayBook::Group a;
    a.code = "F01";
    a.receipts = "5.00";
    // A copy of the first group, so it brings receipts of 5.00 as well.
    dayBook::Group b = a;
    b.code = "C";
    const dayBook::DayBookGrid out = withGroups(grid, {a, b});
    EXPECT_EQ(codes(out.groups()), QStringList({"A001", "F01", "C"}));
    EXPECT_EQ(out.groupCount(), 3);
    // Three groups of five rows and the entry row after them make 16.
    ASSERT_EQ(out.rows().size(), 16);
    EXPECT_EQ(out.rows().last().kind, dayBook::RowKind::Entry);
    // Rows 0 to 4 belong to the stored group, 5 to 14 to the two imported ones.
    for (int i = 5; i < 15; ++i) {
        const dayBook::GridRow& r = out.rows()[i];
        SCOPED_TRACE(i);
        // Numbers go on from the stored group 1: row 9 gives 2 + 4 / 5 = 2 and row 10 gives 2 + 5
        // / 5 = 3.
        EXPECT_EQ(r.group, 2 + (i - 5) / 5);
        // The first row of each five is the tall one; the four below it are lower.
        EXPECT_EQ(r.height, (i - 5) % 5 == 0 ? 350 : 280);
        if ((i - 5) % 5) {
            EXPECT_EQ(r.cells[dayBook::colCode], ""); // no labels
        }
    }
    // 10.00 + 5.00 + 5.00 in hundredths: the totals include the stored group too.
    EXPECT_EQ(out.totals().receipts, 2000);
}

namespace {

const QString kHeader =
    "Cash_Book_Date\tAccount_Code\tParticulars\tCheque_Nr\tCh_Date\tReceipts\tPayments";

// Puts the header in front of the lines and joins them with CRLF, with no line end after the last
// one, so the planner has to take an unfinished last line.
QString rows(const QStringList& lines) {
    return (QStringList{kHeader} + lines).join("\r\n");
}

// Plans a paste as if the Day Book showed 13-04-2012 in the year from 01-04-2012 to 31-03-2013.
// The pending totals stand for groups already entered but not yet accepted; by default there are
// none.
PastePlan plan(const QString& text, dayBook::Totals pending = {}) {
    // Static because the context holds a pointer to the chart; it is built once and outlives the
    // call.
    static const HeadList heads = chart();
    PasteContext c;
    c.shownDay = QDate(2012, 4, 13);
    c.yearStart = QDate(2012, 4, 1);
    c.yearEnd = QDate(2013, 3, 31);
    c.pending = pending;
    c.heads = &heads;
    return planPaste(text, c);
}

} // namespace

// The cells follow the header: date, code, particulars, cheque number, cheque date, receipts,
// payments. In the unbalanced case 100 stands against 90 when the 14th begins. In the pending case
// the pasted 100 and 100 agree, but 2500 hundredths already waiting make it 125.00 against 100.00.
// 01-04-2013 is one day past the year's end.
TEST(DayBookImport, PasteStopsBeforeAnythingOnTheFirstBadLine) {
    const struct {
        const char* what;
        QString text;
        const char* prompt;
        int icon;
        dayBook::Totals pending;
    } cases[] = {
        {"a name missing",
         "Cash_Book_Date\tAccount_Code\tParticulars\tReceipts\tPayments",
         "Fields must be named as",
         msgCode::Information,
         {}},
        {"code not in the chart",
         rows({"13-04-2012\tF01\tFees\t\t\t100\t", "13-04-2012\tZ9\tx\t\t\t\t100"}),
         "No Account Head Found for Code Z9. Can't Continue.",
         msgCode::Information,
         {}},
        {"before the shown day",
         rows({"12-04-2012\tF01\tx\t\t\t1\t"}),
         "Previous Date Records Found in Clipboard Data. Can't Continue.",
         msgCode::Question,
         {}},
        {"back after a day change",
         rows({"15-04-2012\tF01\tx\t\t\t\t5", "14-04-2012\tF01\tx\t\t\t\t5"}),
         "Previous Date Records Found",
         msgCode::Question,
         {}},
        {"no real date",
         rows({"31-04-2012\tF01\tx\t\t\t1\t"}),
         "Invalid Date \"31-04-2012\"",
         msgCode::Exclamation,
         {}},
        {"outside the year",
         rows({"01-04-2013\tF01\tx\t\t\t1\t"}),
         "outside the financial year",
         msgCode::Exclamation,
         {}},
        {"an amount that is none",
         rows({"13-04-2012\tF01\tx\t\t\t1O0\t"}),
         "Invalid Amount \"1O0\"",
         msgCode::Exclamation,
         {}},
        {"unbalanced at the change",
         rows({"13-04-2012\tF01\tx\t\t\t100\t", "13-04-2012\tC\tx\t\t\t\t90",
               "14-04-2012\tF01\tx\t\t\t5\t"}),
         "Mismatches Found in Receipts and Payments.",
         msgCode::Exclamation,
         {}},
        // The Day Book's own groups count: the pasted rows alone would balance.
        {"pending groups unbalance the day",
         rows({"13-04-2012\tF01\tx\t\t\t100\t", "13-04-2012\tC\tx\t\t\t\t100",
               "14-04-2012\tF01\tx\t\t\t5\t"}),
         "Mismatches Found",
         msgCode::Exclamation,
         {2500, 0}},
    };
    for (const auto& c : cases) {
        const PastePlan p = plan(c.text, c.pending);
        ASSERT_TRUE(p.stop) << c.what;
        EXPECT_TRUE(p.stop->prompt.startsWith(c.prompt) || p.stop->prompt.contains(c.prompt))
            << c.what << ": " << p.stop->prompt.toStdString();
        EXPECT_EQ(p.stop->icon, c.icon) << c.what;
        // Holds for cases whose first line is good as well: a stop leaves no days behind, so a
        // paste can't be carried out in part.
        EXPECT_TRUE(p.days.isEmpty()) << c.what;
    }
}

TEST(DayBookImport, PasteRunsThroughDaysAcceptingThoseThatBalance) {
    // Lines before the header take every column from the first cell: a one-cell title
    // line is skipped. The same day in both forms is one day; LF alone ends a line too.
    const QString text = "Day book\n" + kHeader + ":\r\n" +
                         "13/04/2012\tA001R\tRefund\tCh 5\t12-04-2012\t1,500.00\t\n"
                         "13-04-2012\tC\tTo cash\t\t\t\t1500\r\n"
                         "Account_Code\tCash_Book_Date\tReceipts\tPayments\tParticulars\r\n"
                         "C\t14-04-2012\t\t40\r\n" // only a payment: no Accept at the next day
                         "F01\t16-04-2012\t1,23,456\t\tFees\r\n"
                         "C\t16-04-2012\t\t1,23,496\r\n";
    // The first header ends in a colon and is still recognised. The second one, in the middle of
    // the text, sets new column positions for the lines below it and may leave out the two cheque
    // columns.
    const PastePlan p = plan(text);
    ASSERT_FALSE(p.stop) << p.stop->prompt.toStdString();
    ASSERT_EQ(p.days.size(), 3);
    EXPECT_EQ(p.days[0].day, QDate(2012, 4, 13));
    // 1,500.00 received and 1500 paid agree when the next day begins, so this day is to be
    // accepted first.
    EXPECT_TRUE(p.days[0].acceptBeforeNext);
    ASSERT_EQ(codes(p.days[0].groups), QStringList({"A001", "C"}));
    const dayBook::Group& g = p.days[0].groups[0];
    EXPECT_EQ(g.date, "13-04-2012");
    EXPECT_EQ(g.head, "Advances");
    EXPECT_EQ(g.receipts, "1,500.00");
    EXPECT_EQ(g.narration, "Refund");
    EXPECT_EQ(g.instrument, "Ch 5");
    EXPECT_EQ(g.chequeDate, "12-04-2012");
    EXPECT_FALSE(p.days[1].acceptBeforeNext); // receipts total 0 at the change
    EXPECT_EQ(p.days[1].groups[0].payments, "40.00");
    EXPECT_EQ(p.days[2].day, QDate(2012, 4, 16));
    EXPECT_EQ(p.days[2].groups[0].narration, "Fees");
    // Two lines on the 13th, one on the 14th and two on the 16th; title and header lines don't
    // count.
    EXPECT_EQ(p.count, 5);
    // The accepted 13th no longer counts in these totals. Receipts are 1,23,456 of the 16th alone,
    // while the 40 of the 14th, which was not accepted, is carried into the payments.
    EXPECT_EQ(p.end.receipts, 12345600);
    EXPECT_EQ(p.end.payments, 4000 + 12349600); // the payment of the 14th is still pending

    // Balanced in one day: nothing to accept on the way.
    const PastePlan one = plan(rows({"13-04-2012\tF01\tx\t\t\t100\t", "\tC\tx\t\t\t\t100"}));
    ASSERT_FALSE(one.stop);
    ASSERT_EQ(one.days.size(), 1);
    EXPECT_EQ(one.days[0].groups[1].date, "13-04-2012"); // no date: the day running
    EXPECT_TRUE(one.end.balanced());
}
