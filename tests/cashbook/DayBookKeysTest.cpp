// The Day Book's typing rules as tables: Enter by cell and text, the word cycles,
// the cheque date's forms, the cash check, the balance line, the contra copy and the
// pick-list search.

#include "cashbook/DayBookKeys.h"
#include "cashbook/DayBookPickList.h"

#include <gtest/gtest.h>

using dayBookKeys::Cell;
using dayBookKeys::Enter;

namespace {

// Runs each row through onEnter and compares both the step and the text handed back. The limit is
// tried from both sides: 9999999999.99 is committed, while 9999999999.995 is refused, so the third
// decimal may not be cut off before the comparison. 1e12 moves to the other side instead of being
// refused, because an exponent is not read as an amount at all.
TEST(DayBookKeys, EnterStepsByCellAndText) {
    struct Case {
        Cell cell;
        const char* text;
        Enter step;
        // Compared in every row, so an empty string means that onEnter must return no text.
        // AppendBlank gives the trimmed word with one blank after it, CommitDate the date as
        // dd-MM-yyyy, and RefuseAmount its message.
        const char* committed; // what the cell or editor takes, where it differs
    } cases[] = {
        {Cell::Amount, "500", Enter::CommitAmount, ""},
        {Cell::Amount, "1,23,456.50", Enter::CommitAmount, ""},
        {Cell::Amount, "0", Enter::OtherSide, ""},
        {Cell::Amount, "", Enter::OtherSide, ""},
        {Cell::Amount, "-50", Enter::OtherSide, ""},
        {Cell::Amount, "12abc", Enter::OtherSide, ""}, // pasted text is no amount
        {Cell::Amount, "9999999999.99", Enter::CommitAmount, ""},
        {Cell::Amount, "9999999999.995", Enter::RefuseAmount,
         "The amount is above the largest one allowed, 9,99,99,99,999.99."},
        {Cell::Amount, "1,00,00,00,00,000", Enter::RefuseAmount,
         "The amount is above the largest one allowed, 9,99,99,99,999.99."},
        {Cell::Amount, "1e12", Enter::OtherSide, ""},
        {Cell::HeadByHand, "Fees", Enter::CommitHead, ""},
        {Cell::Narration, "To", Enter::AppendBlank, "To "},
        {Cell::Narration, " By ", Enter::AppendBlank, "By "},
        {Cell::Narration, "   ", Enter::Stay, ""},
        {Cell::Narration, "Tuition fees", Enter::CommitText, ""},
        {Cell::Instrument, "Ch", Enter::AppendBlank, "Ch "},
        {Cell::Instrument, "DD", Enter::AppendBlank, "DD "},
        {Cell::Instrument, "FD", Enter::AppendBlank, "FD "},
        {Cell::Instrument, "MT", Enter::CommitText, ""},
        {Cell::Instrument, "", Enter::Stay, ""},
        {Cell::ChequeDate, "", Enter::OpenCalendar, ""},
        {Cell::ChequeDate, "07/05/2007", Enter::CommitDate, "07-05-2007"},
        {Cell::ChequeDate, "07.05.2007", Enter::CommitDate, "07-05-2007"},
        {Cell::ChequeDate, "31-02-2007", Enter::RefuseDate, ""},
        {Cell::ChequeDate, "7-5-2007", Enter::CommitDate, "07-05-2007"}, // as the date box
        {Cell::ChequeDate, "1-4-25", Enter::CommitDate, "01-04-2025"},
        {Cell::ChequeDate, "tomorrow", Enter::RefuseDate, ""},
        {Cell::Code, "A", Enter::Reopen, ""},
        {Cell::BalanceLine, "", Enter::Reopen, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = dayBookKeys::onEnter(c.cell, QString::fromLatin1(c.text));
        EXPECT_EQ(r.step, c.step);
        EXPECT_EQ(r.text, QString::fromLatin1(c.committed));
    }
}

// An empty string is itself a member of both cycles, so it can't stand for "not a cycle word".
// That answer is a result without a value, which leaves the key to type an ordinary blank.
TEST(DayBookKeys, SpaceCyclesTheWordsAndLeavesOtherTextToTheBlank) {
    const char* narration[][2] = {{"", "To"}, {"To", "By"}, {"By", ""}, {" To ", "By"}};
    // Comparing the optional with a plain string fails when there is no value, so this checks both
    // that the text belongs to the cycle and which word follows it. " To " shows that outer blanks
    // are ignored.
    for (const auto& c : narration)
        EXPECT_EQ(dayBookKeys::nextNarrationPrefix(QString::fromLatin1(c[0])),
                  QString::fromLatin1(c[1]))
            << c[0];
    EXPECT_FALSE(dayBookKeys::nextNarrationPrefix(QStringLiteral("Being")));

    QString word;
    QStringList seen;
    // Seven steps go once round: six words, then the empty text the loop began with. Each result
    // is the next input, and the dereference relies on every one of them having a successor.
    for (int i = 0; i < 7; ++i) {
        word = *dayBookKeys::nextInstrument(word);
        seen << word;
    }
    EXPECT_EQ(seen, (QStringList{"Ch", "MT", "Cash", "INT", "FD", "DD", ""}));
    // The whole text must be a cycle word. One that only begins with "Ch" keeps the blank as
    // typing, or a cheque number could be replaced by the next word.
    EXPECT_FALSE(dayBookKeys::nextInstrument(QStringLiteral("Ch 1234")));
}

TEST(DayBookKeys, TheDateBoxCompletesShortDates) {
    // A fixed day keeps the century rule and the missing year independent of the clock. From 2026,
    // year 46 is twenty years ahead and stays in the 2000s, 47 falls back to 1947, and "5-3" takes
    // 2026.
    const QDate today(2026, 12, 16);
    const char* cases[][2] = {
        {"5-3-08", "05-03-2008"},
        {"5-3-2008", "05-03-2008"},
        {"05-3-2008", "05-03-2008"},
        {"15-11-2007", "15-11-2007"},
        {"5/3/08", "05-03-2008"},
        {"1-4-46", "01-04-2046"},
        {"1-4-47", "01-04-1947"},
        {"29-2-08", "29-02-2008"},
        {"29-2-07", ""},
        {"5-3", "05-03-2026"},
        {"32-1-08", ""},
        {"abc", ""},
        {"5-3-008", ""},
    };
    // An empty expected text marks input that can't be completed. 29-2-08 passes and 29-2-07
    // doesn't, since only 2008 is a leap year; a three-digit year such as 008 is refused too.
    for (const auto& c : cases)
        EXPECT_EQ(dayBookKeys::completeDate(QString::fromLatin1(c[0]), today),
                  QString::fromLatin1(c[1]))
            << c[0];
    EXPECT_EQ(dayBookKeys::twoDigitYear(46, today), 2046);
    EXPECT_EQ(dayBookKeys::twoDigitYear(47, today), 1947);
    // The window moves with the day passed in: seen from 2007, 8 is next year, while 99 would lie
    // 92 years ahead and so becomes 1999.
    EXPECT_EQ(dayBookKeys::twoDigitYear(8, QDate(2007, 6, 1)), 2008);
    EXPECT_EQ(dayBookKeys::twoDigitYear(99, QDate(2007, 6, 1)), 1999);
}

TEST(DayBookKeys, TheCashCheckRefusesAReceiptAboveTheCashInHand) {
    struct Case {
        // Amounts are in hundredths of a rupee. dayReceipts already includes the receipt being
        // checked, so that has to come off again: with 500.00 in hand, 600.00 of day receipts and
        // a receipt of 300.00, 500 - (600 - 300) leaves 200.00. Day payments are added, and a
        // receipt equal to what is left is taken.
        qint64 receipt, payment, balance, dayReceipts, dayPayments;
        const char* message; // nullptr: taken
    } cases[] = {
        // 600 against 500 in hand, no other cash rows: the 500.00 is named.
        {60000, 0, 50000, 60000, 0, "Rs. 500.00"},
        {50000, 0, 50000, 50000, 0, nullptr},
        // Another cash receipt of 300 already typed: 200 remain after it.
        {30000, 0, 50000, 60000, 0, "Rs. 200.00"},
        // A cash payment typed earlier adds to what can be received.
        {40000, 0, 50000, 40000, 20000, nullptr},
        // A payment is never checked.
        {0, 90000, 50000, 0, 90000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receipt);
        const auto m =
            dayBookKeys::cashCheck(c.receipt, c.payment, c.balance, c.dayReceipts, c.dayPayments);
        // Ends the test if a message comes where none is expected, so the text below is never
        // built from a null pointer.
        ASSERT_EQ(m.has_value(), c.message != nullptr);
        if (m) {
            EXPECT_EQ(*m, QStringLiteral("Receipt amount larger than available Cash Balance (") +
                              QString::fromLatin1(c.message) + QLatin1Char(')'));
        }
    }
}

TEST(DayBookKeys, BalanceLineAndContraCopy) {
    EXPECT_EQ(dayBookKeys::balanceLineText(202000, 0, 202000), "Cr. 2,020.00    Bal.  2,020.00");
    EXPECT_EQ(dayBookKeys::balanceLineText(0, 157500, 157500), "Dr. 1,575.00    Bal.  1,575.00");
    EXPECT_EQ(dayBookKeys::balanceLineText(0, 0, -5000), "Bal.  -50.00");
    // A zero part is left out along with its label, and the four blanks stand only between parts,
    // so a line without a balance has none at its end.
    EXPECT_EQ(dayBookKeys::balanceLineText(100, 200, 0), "Cr. 1.00    Dr. 2.00");
    EXPECT_EQ(dayBookKeys::balanceLineText(0, 0, 0), "");

    // The amount moves to the opposite side with its grouping commas unchanged, and the side it
    // came from becomes "0", not empty.
    const auto fromReceipt = dayBookKeys::contraAmounts("1,500.00", "");
    ASSERT_TRUE(fromReceipt);
    EXPECT_EQ(fromReceipt->payment, "1,500.00");
    EXPECT_EQ(fromReceipt->receipt, "0");
    // "0" counts as no amount, just as an empty text does; with nothing on either side there is no
    // copy to make.
    const auto fromPayment = dayBookKeys::contraAmounts("0", "400.00");
    ASSERT_TRUE(fromPayment);
    EXPECT_EQ(fromPayment->receipt, "400.00");
    EXPECT_EQ(fromPayment->payment, "0");
    EXPECT_FALSE(dayBookKeys::contraAmounts("", "0"));
}

// Case doesn't matter, and the text must be exactly one letter: A001 begins with a group's letter
// but is a code of its own.
TEST(DayBookKeys, OnlyALetterOtherThanTheCashAccountIsAGroup) {
    for (const char* code : {"A", "b", "D"})
        EXPECT_TRUE(dayBookKeys::isGroupLetter(QString::fromLatin1(code))) << code;
    for (const char* code : {"C", "c", "7", "A001", "101", ""})
        EXPECT_FALSE(dayBookKeys::isGroupLetter(QString::fromLatin1(code))) << code;
}

TEST(DayBookPickList, RowsFromTheMainWindowsListsAndTheirHeads) {
    const auto codes = dayBookPick::codeRows(
        {"101      State Bank, Main Road, 1234,", "A        Fees group", "A001     Fees"});
    ASSERT_EQ(codes.size(), 3);
    EXPECT_EQ(codes[0].code, "101");
    // The text after the code is split at its commas and trimmed. The closing comma yields a
    // fourth, empty part, which headOf leaves out when it joins the parts again.
    EXPECT_EQ(codes[0].parts, (QStringList{"State Bank", "Main Road", "1234", ""}));
    EXPECT_EQ(dayBookPick::headOf(codes[0]), "State Bank, Main Road, 1234");
    EXPECT_EQ(dayBookPick::headOf(codes[2]), "Fees");
    const auto names = dayBookPick::nameRows({"Fees|A001", "State Bank, Main Road|101"});
    EXPECT_EQ(names[1].code, "101");
    EXPECT_EQ(dayBookPick::headOf(names[1]), "State Bank, Main Road");
    EXPECT_EQ(dayBookPick::headText("Rent"), "Rent");
}

// A code beginning with the typed text wins. Failing that, a single letter goes to the name list,
// and longer text is looked for in the later columns of the code list. Case is ignored. "Ban"
// therefore lands on Banks, row 3 of the codes, although Bank of India comes first among the
// names.
TEST(DayBookPickList, SearchOrderCodeLetterAndNamePrefix) {
    const auto codes = dayBookPick::codeRows({
        "101      State Bank, Main Road, 55501", // 0
        "201      Rent",                         // 1
        "250      Repairs",                      // 2
        "B        Banks",                        // 3
        "B001     Bank of India, Station Road",  // 4
        "B002     Canara Bank, Bazar",           // 5
        "C        Cash Account",                 // 6
    });
    const auto names = dayBookPick::nameRows(
        {"Bank of India, Station Road|B001", "Banks|B", "Canara Bank, Bazar|B002", "Cash Account|C",
         "Rent|201", "Repairs|250", "State Bank, Main Road, 55501|101"});
    using dayBookPick::List;
    struct Case {
        const char* typed;
        // When this is false the list, row and column are only fillers and are never compared.
        bool found;
        List list;
        int row;
        // Column 0 is the code, so part n of a row is column n + 1: the name is 1, the branch 2
        // and the account number 3.
        int column;
    } cases[] = {
        {"2", true, List::Codes, 1, 0}, // the first code beginning with 2
        {"25", true, List::Codes, 2, 0},   {"b", true, List::Codes, 3, 0}, // the group B itself
        {"Ban", true, List::Codes, 3, 1}, // no code: the first name in code order (Banks)
        {"r", true, List::Names, 4, 1},   // one letter, no code: the name list
        {"Rep", true, List::Codes, 2, 1},  {"Main", true, List::Codes, 0, 2}, // the branch column
        {"5550", true, List::Codes, 0, 3}, // the account-number column
        {"Baz", true, List::Codes, 5, 2},  {"9", false, List::Codes, 0, 0},
        {"Zz", false, List::Codes, 0, 0},  {"", false, List::Codes, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto m = dayBookPick::search(codes, names, QString::fromLatin1(c.typed));
        ASSERT_EQ(m.has_value(), c.found);
        if (!m) continue;
        EXPECT_EQ(m->list, c.list);
        EXPECT_EQ(m->row, c.row);
        EXPECT_EQ(m->column, c.column);
    }
}

} // namespace
