// The deposit register's service on temporary year files: loading the ledgers'
// rows with their sums, the typed-date rule, the header sort, Save and Delete.

#include "accounts/DepositRegister.h"
#include "cashbook/CashPosting.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "tests/accounts/DepositTestData.h"
#include "tests/support/YearFixture.h"

#include <gtest/gtest.h>

using namespace depositTest;
using namespace deposits;

namespace {

// Exercises the deposit register from stored records to grid cells and back. load gives the
// ledgers, their deposits and the sums; cellsOf turns a deposit into the texts of a grid row,
// depositOf turns such a row back, and save writes the whole list, with the rowId telling which
// stored record a row belongs to. Each fixture test starts with two deposit ledgers in a file of
// its own and compares dumps of the FDs table around a call to see what was written. The date rule
// and the header sort are pure functions and are tested without a file.
class DepositRegister : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
        conn = fx.open();
        ASSERT_TRUE(conn);
        // The ledger's name carries bank, branch and a number separated by commas. The grid's Bank
        // and Branch cells are cut from it.
        addLedger(*conn, "D001", "State Bank, Main Road, 1234");
        addLedger(*conn, "D002", "Canara Bank");
    }
    // After a failed load the caller gets an empty Register and the failure is on record, so later
    // size checks fail instead of reading an error as a value.
    Register loaded() {
        auto r = load(*conn);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().toStdString());
        return r.ok() ? *r : Register();
    }
    // The loaded rows as the grid holds them, then back as Save gets them.
    QList<Deposit> roundTrip(const Register& r) {
        QList<Deposit> out;
        // The ledger's name feeds the Bank and Branch cells, which a Deposit does not take back,
        // so an empty one will do. The rowId is not among the cells and has to be passed beside
        // them; without it Save could not find the record again.
        for (const Deposit& d : r.deposits)
            out << depositOf(cellsOf(d, QString()), d.rowId);
        return out;
    }
    // A row as typed into the grid and not yet stored: it has no rowId, Rec or TransRec set, and
    // Save gives it the last two.
    static Deposit fresh(const QString& code, const QString& depDate = QString()) {
        Deposit d;
        d.code = code;
        d.depDate = depDate;
        return d;
    }
    YearFixture fx;
    std::shared_ptr<db::Connection> conn;
};

TEST(DepositDateRule, TypedDatesBecomeDayMonthYearOrFail) {
    // Slash, dot and dash separate the parts, and blanks around the whole are dropped, while
    // blanks inside are refused. A short year is counted from 2000: 23 gives 2023, 99 gives 2099
    // and 123 gives 2123. A fourth part is ignored, but letters in a part, an empty part or a day
    // the month does not have fail.
    const struct {
        const char* typed;
        const char* shown; // nullptr: refused
    } cases[] = {
        {"1/2/23", "01-02-2023"},     {"12.3.2024", "12-03-2024"},  {"1-2-99", "01-02-2099"},
        {"1-2-123", "01-02-2123"},    {"29-02-2024", "29-02-2024"}, {" 01/02/2023 ", "01-02-2023"},
        {"1-2-2023-7", "01-02-2023"}, {"01-02", nullptr},           {"12-2023", nullptr},
        {"31-02-2023", nullptr},      {"29-02-2023", nullptr},      {"", nullptr},
        {"1-2/23xx", nullptr},        {"a1-02-2023", nullptr},      {"1-13-2023", nullptr},
        {"1 2 2023", nullptr},        {"1--2023", nullptr},
    };
    for (const auto& c : cases) {
        const auto got = typedDate(QString::fromLatin1(c.typed));
        // Refused cases have no text to compare, so they are tested for an empty result. On the
        // other branch a wrongly refused date reads as "refused" in the failure message instead of
        // being taken from an empty optional.
        if (c.shown)
            EXPECT_EQ(got.value_or(QStringLiteral("refused")).toStdString(), c.shown) << c.typed;
        else
            EXPECT_FALSE(got.has_value()) << c.typed << " gave " << got->toStdString();
    }
    EXPECT_EQ(subTitle(2023).toStdString(), "Fixed Deposit Account Details 2023-24");
    // The second year is cut to two digits, so 1999 is followed by 00.
    EXPECT_EQ(subTitle(1999).toStdString(), "Fixed Deposit Account Details 1999-00");
}

TEST_F(DepositRegister, LoadShowsOnlyDepositLedgersAndTotalsOnlyANonZeroSum) {
    addLedger(*conn, "E001", "Rent", "E");
    addFD(*conn, {"E001", 1, 500.0}); // a ledger outside group D
    addFD(*conn, {"D009", 2, 700.0}); // no longer in the chart
    Register r = loaded();
    // E001 is in the chart but not among the register's ledgers. Neither its deposit nor the one
    // under D009 is listed or counted in a sum.
    ASSERT_EQ(r.ledgers.size(), 2);
    EXPECT_EQ(r.ledgers[0].code.toStdString(), "D001");
    EXPECT_TRUE(r.deposits.isEmpty());
    EXPECT_FALSE(r.hasTotal());

    // Amounts that add up to zero, or none at all, give no total row.
    addFD(*conn, {"D001", 3, 1000.0});
    // Cancels the 1000 under D001, so the sum is 0 although three deposits are listed. The next
    // record has no amount at all and adds nothing.
    addFD(*conn, {"D002", 4, -1000.0});
    addFD(*conn, {"D002", 5});
    r = loaded();
    ASSERT_EQ(r.deposits.size(), 3);
    EXPECT_EQ(r.depositSum, 0);
    EXPECT_FALSE(r.hasTotal());

    addFD(*conn, {"D001", 6, 234567.5, "", "", "", 250000.0});
    r = loaded();
    EXPECT_TRUE(r.hasTotal());
    // Sums are kept as whole hundredths: 1000 - 1000 + 234567.50 gives 23456750. This avoids the
    // rounding that adding doubles would bring.
    EXPECT_EQ(r.depositSum, 23456750);
    const QStringList total = totalCells(r);
    EXPECT_TRUE(isTotalRow(total));
    EXPECT_EQ(total[colAmount].toStdString(), "2,34,567.50");
    EXPECT_EQ(total[colMaturity].toStdString(), "2,50,000.00");
    EXPECT_EQ(total[colReceived].toStdString(), ""); // a zero sum shows blank
    EXPECT_TRUE(total[colCode].isEmpty() && total[colBank].isEmpty() && total[colRec].isEmpty());
    // By ledger in list order, each ledger's rows as stored.
    QList<qint64> recs;
    for (const Deposit& d : r.deposits)
        recs << d.rec;
    EXPECT_EQ(recs, (QList<qint64>{3, 6, 4, 5}));
}

// Ties the register to the cash book: a payment posted to a deposit ledger adds a row to FDs by
// itself, and the register has to show it although most of its fields are still open.
TEST_F(DepositRegister, APostedPaymentShowsUnderItsLedgerToBeCompleted) {
    cashPosting::PostingRow row;
    row.date = QStringLiteral("05-06-2007");
    row.code = QStringLiteral("D001");
    row.payments = QStringLiteral("50,000.00");
    row.dBookId = QStringLiteral("0706051010");
    cashPosting::Counters counters;
    // The posted transaction gets the next number, 8. TransRec is the date followed by that
    // number, so 05-06-2007 gives "20070605" and "8", the 200706058 expected below. The deposit's
    // own Rec is counted separately and is 1.
    counters.lastRec = 7;
    ASSERT_TRUE(
        conn->exec(QStringLiteral("INSERT INTO Titles (Title, LockData) VALUES ('Inst', 0)")).ok());
    auto posted = cashPosting::postRow(*conn, row, counters);
    ASSERT_TRUE(posted.ok()) << posted.error().toStdString();
    ASSERT_TRUE(posted->depositRowAdded);

    const Register r = loaded();
    ASSERT_EQ(r.deposits.size(), 1);
    const QStringList cells = cellsOf(r.deposits[0], r.ledgers[0].name);
    EXPECT_EQ(cells[colCode].toStdString(), "D001");
    EXPECT_EQ(cells[colBank].toStdString(), "State Bank");
    // Of "State Bank, Main Road, 1234" the first part goes to Bank and the second to Branch; the
    // third appears in neither.
    EXPECT_EQ(cells[colBranch].toStdString(), "Main Road");
    EXPECT_EQ(cells[colAmount].toStdString(), "50,000.00");
    // The key column holds the bare number beside the grouped text, so that sorting can go by
    // value.
    EXPECT_EQ(cells[colAmountKey].toStdString(), "50000");
    EXPECT_EQ(cells[colRec].toStdString(), "1");
    EXPECT_EQ(cells[colTransRec].toStdString(), "200706058");
    // The posting date is not taken over as the deposit date: that cell and its sort key stay
    // empty until someone fills them in.
    for (int c : {colFDCode, colFDNumber, colDepDate, colMatDate, colROI, colMaturity, colTDS,
                  colWithdraw, colStatus, colCustody, colRemarks, colDepDateKey})
        EXPECT_TRUE(cells[c].isEmpty()) << "column " << c;
    // A name without a comma is all Bank.
    EXPECT_EQ(cellsOf(r.deposits[0], QStringLiteral("Canara Bank"))[colBank].toStdString(),
              "Canara Bank");
    EXPECT_TRUE(cellsOf(r.deposits[0], QStringLiteral("Canara Bank"))[colBranch].isEmpty());
}

// An empty cell means "leave as stored" to Save, not "erase". Clearing a cell in the grid
// therefore cannot remove a value from the record.
TEST_F(DepositRegister, SaveWritesTypedCellsAndAClearedCellKeepsItsValue) {
    addFD(*conn, {"D001", 1, 1000.0, "FD-A", "2023-04-01", "202304011", 1100.0});
    Register r = loaded();
    QList<Deposit> rows = roundTrip(r);
    ASSERT_EQ(rows.size(), 1);
    rows[0].amount = QStringLiteral("12,34,567.00"); // as the grid shows it
    rows[0].fdCode.clear();                          // cleared: keeps "FD-A"
    rows[0].maturityAmt.clear();                     // keeps 1100
    rows[0].matDate = QStringLiteral("01-04-2024");
    rows[0].roi = QStringLiteral("7.50");
    rows[0].tds = QStringLiteral("10");
    rows[0].remarks = QStringLiteral("renewed");
    ASSERT_TRUE(save(*conn, rows).ok());

    const db::Row stored = fdByRec(*conn, 1);
    EXPECT_EQ(stored.text("FDCode").toStdString(), "FD-A");
    EXPECT_DOUBLE_EQ(stored.number("Amount"), 1234567.0);
    EXPECT_DOUBLE_EQ(stored.number("MaturityAmt"), 1100.0);
    EXPECT_DOUBLE_EQ(stored.number("ROI"), 7.5);
    EXPECT_DOUBLE_EQ(stored.number("TDS"), 10.0);
    // Dates are typed and shown as day-month-year but stored as year-month-day, so 01-04-2024 is
    // found as 2024-04-01.
    EXPECT_EQ(stored.text("DepDate").toStdString(), "2023-04-01");
    EXPECT_EQ(stored.text("MatDate").toStdString(), "2024-04-01");
    EXPECT_EQ(stored.text("Remarks").toStdString(), "renewed");
    EXPECT_EQ(stored.text("TransRec").toStdString(), "202304011");
    // Still one record: the row went back to its own record by rowId instead of being added as a
    // new one.
    EXPECT_EQ(dumpFDs(*conn).size(), 1);

    // A date that is no date refuses the whole save.
    const QStringList before = dumpFDs(*conn);
    rows = roundTrip(loaded());
    // A valid change in the same row as the bad date. It must not reach the file either.
    rows[0].remarks = QStringLiteral("changed");
    rows[0].wdrwDate = QStringLiteral("31-02-2024");
    const Status refused = save(*conn, rows);
    EXPECT_FALSE(refused.ok());
    // The message names the row and the column as the grid shows them.
    EXPECT_EQ(refused.error().toStdString(), "Invalid Date in row 1, Withdraw Dt.: \"31-02-2024\"");
    EXPECT_EQ(dumpFDs(*conn), before);
}

// Texts are stored whole or refused, and amounts read as typed: each refusal names the
// grid row and the field and writes nothing.
TEST_F(DepositRegister, SaveRefusesATextLongerThanItsColumnAndAStrayComma) {
    addFD(*conn, {"D001", 1, 1000.0, "FD-A"});
    const QStringList before = dumpFDs(*conn);
    // Each case breaks one field of an otherwise valid row. The texts are one character over the
    // column's width, and the amounts have commas where no grouping puts them.
    const struct {
        std::function<void(Deposit&)> change;
        const char* message;
    } cases[] = {
        {[](Deposit& d) { d.remarks = QString(101, QLatin1Char('r')); },
         "Row 1: Remarks takes at most 100 characters; \"rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr...\" "
         "has 101."},
        {[](Deposit& d) { d.fdNumber = QString(26, QLatin1Char('9')); },
         "Row 1: FD Number takes at most 25 characters"},
        {[](Deposit& d) { d.status = QStringLiteral("Closed"); },
         "Row 1: Status takes at most 5 characters; \"Closed\" has 6."},
        {[](Deposit& d) { d.custody = QString(51, QLatin1Char('c')); },
         "Row 1: Cusody takes at most 50 characters"},
        {[](Deposit& d) { d.maturityAmt = QStringLiteral("12,34"); },
         "Row 1, Maturity Amt. \"12,34\": An amount is written in digits"},
        {[](Deposit& d) { d.amount = QStringLiteral("1,2,3,4"); },
         "Row 1, Deposit Amt. \"1,2,3,4\": An amount is written in digits"},
    };
    // Refused saves leave the record as it was, so each case can load the same row again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        QList<Deposit> rows = roundTrip(loaded());
        c.change(rows[0]);
        const Status st = save(*conn, rows);
        ASSERT_FALSE(st.ok());
        // Only the beginning is compared, as several of the expected messages stop before the real
        // one ends.
        EXPECT_TRUE(st.error().startsWith(QString::fromUtf8(c.message))) << st.error().toStdString();
        EXPECT_EQ(dumpFDs(*conn), before);
    }

    // As the grid hands them over, with the cells' commas; the widest texts go whole.
    QStringList cells = cellsOf(loaded().deposits[0], QString());
    // Goes through depositOf instead of setting the field directly. If the commas were dropped on
    // the way from cell to deposit, "12,34" would arrive as 1234 and be stored.
    cells[colMaturity] = QStringLiteral("12,34");
    EXPECT_TRUE(save(*conn, {depositOf(cells, loaded().deposits[0].rowId)})
                    .error()
                    .startsWith(QStringLiteral("Row 1, Maturity Amt.")));
    QList<Deposit> rows = roundTrip(loaded());
    // Exactly at the limits: 100, 25 and 5 characters have to pass, one more is refused above.
    rows[0].remarks = QString(100, QLatin1Char('r'));
    rows[0].fdNumber = QString(25, QLatin1Char('9'));
    rows[0].status = QStringLiteral("Close");
    // Grouping in threes is accepted as well as the grouping the grid itself shows.
    rows[0].maturityAmt = QStringLiteral("1,234,567.50");
    ASSERT_TRUE(save(*conn, rows).ok());
    const db::Row stored = fdByRec(*conn, 1);
    EXPECT_EQ(stored.text("Remarks").size(), 100);
    EXPECT_EQ(stored.text("FDNumber").size(), 25);
    EXPECT_EQ(stored.text("Status").toStdString(), "Close");
    EXPECT_DOUBLE_EQ(stored.number("MaturityAmt"), 1234567.5);
}

TEST_F(DepositRegister, NumbersKeptAsTextInAnOlderFileAreWrittenPlain) {
    // FDs as the upgrade of an older file leaves it: the later amounts are text columns.
    ASSERT_TRUE(conn->exec(QStringLiteral("DROP TABLE FDs")).ok());
    // MaturityAmt, ReceivedAmt, DifferenceAmt and TDS are text here while Amount and ROI stay
    // numbers. One Save therefore has to write both kinds of column.
    ASSERT_TRUE(
        gMain::createJetTable(
            *conn, QStringLiteral("FDs (Code varchar(10), FDCode varchar(25), FDNumber "
                                  "varchar(25), Amount number, DepDate date, MatDate date, "
                                  "ROI number, Status varchar(5), Remarks varchar(100), Rec "
                                  "number, MaturityAmt varchar(25), ReceivedAmt varchar(25),"
                                  " DifferenceAmt varchar(25), TDS varchar(5), WDrwDate "
                                  "date, Custody varchar(50), TransRec varchar(20))"))
            .ok());
    ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO FDs (Code, Rec, Amount, MaturityAmt) "
                                          "VALUES ('D001', 1, 500, '1500.5')"))
                    .ok());
    Register r = loaded();
    ASSERT_EQ(r.deposits.size(), 1);
    // The text '1500.5' is read as a number for the sum: 150050 hundredths.
    EXPECT_EQ(r.maturitySum, 150050);
    EXPECT_EQ(cellsOf(r.deposits[0], QString())[colMaturity].toStdString(), "1,500.50");
    // Widths are read from the file's own table and kept under lower-case column names. Number
    // columns have no entry, which is how a caller tells that no length limit applies.
    auto widths = textWidths(*conn);
    ASSERT_TRUE(widths.ok());
    EXPECT_EQ(widths->value(QStringLiteral("tds")), 5);
    EXPECT_EQ(widths->value(QStringLiteral("fdcode")), 25);
    EXPECT_FALSE(widths->contains(QStringLiteral("amount")));

    QList<Deposit> rows = roundTrip(r);
    rows[0].receivedAmt = QStringLiteral("1,23,456.00");
    ASSERT_TRUE(save(*conn, rows).ok());
    const db::Row stored = fdByRec(*conn, 1);
    // A text column would store the commas as typed, so the number is written without them and can
    // be read as a number again.
    EXPECT_EQ(stored.text("ReceivedAmt").toStdString(), "123456.00");
    // Nobody edited this cell. It was shown as "1,500.50" and went back with the row, so the
    // stored text gains its second decimal while the value stays the same.
    EXPECT_EQ(stored.text("MaturityAmt").toStdString(), "1500.50");
}

TEST_F(DepositRegister, NewRowsNeverLandOnAStoredRecord) {
    struct Case {
        const char* name;
        std::function<void(db::Connection&)> seed;
        QList<qint64> untouched; // Recs of records that must keep their rows
        // One more than the highest Rec in the table, whatever the grid shows: Recs 1 and 3 give
        // 4, Recs 1 and 5 give 6.
        qint64 firstNewRec;
    };
    const Case cases[] = {
        {"after a posted row",
         [](db::Connection& c) {
             addFD(c, {"D001", 1, 5000.0, "", "", "200705051"});
         },
         {1},
         2},
        // Rec 3 stays after 2 was deleted: a count would hand out 3 again.
        {"after a delete",
         [](db::Connection& c) {
             addFD(c, {"D001", 1, 100.0});
             addFD(c, {"D001", 2, 200.0});
             addFD(c, {"D001", 3, 300.0});
             ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM FDs WHERE Rec = 2")).ok());
         },
         {1, 3},
         4},
        // The grid is empty: none of these deposits belongs to a current ledger.
        {"in an empty grid over hidden deposits",
         [](db::Connection& c) {
             addFD(c, {"X001", 1, 100.0});
             addFD(c, {"X001", 5, 500.0});
         },
         {1, 5},
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file, so the deposits of the case before are cleared first; the
        // ledgers stay.
        ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM FDs")).ok());
        c.seed(*conn);
        const QStringList before = dumpFDs(*conn);
        QList<Deposit> rows = roundTrip(loaded());
        // One new row has a deposit date and one has none, to show both forms of TransRec. With 2
        // as the first free Rec they are "202302012", date and Rec together, and plain "3".
        rows << fresh("D002", "01-02-2023") << fresh("D001");
        ASSERT_TRUE(save(*conn, rows).ok());
        const QStringList after = dumpFDs(*conn);
        ASSERT_EQ(after.size(), before.size() + 2);
        // The old records must stand first and unchanged, including those the grid never showed.
        EXPECT_EQ(after.mid(0, before.size()), before);
        // Each new row has a Rec of its own and its TransRec is made of it.
        const db::Row first = fdByRec(*conn, c.firstNewRec);
        EXPECT_EQ(first.text("Code").toStdString(), "D002");
        EXPECT_EQ(first.text("TransRec").toStdString(),
                  ("20230201" + QString::number(c.firstNewRec)).toStdString());
        const db::Row second = fdByRec(*conn, c.firstNewRec + 1);
        EXPECT_EQ(second.text("Code").toStdString(), "D001");
        EXPECT_EQ(second.text("TransRec").toStdString(),
                  QString::number(c.firstNewRec + 1).toStdString());
        for (qint64 rec : c.untouched)
            fdByRec(*conn, rec);
    }
}

TEST_F(DepositRegister, ADepositPostedWhileTheRegisterIsOpenKeepsItsRecord) {
    const Register r = loaded();
    // The cash book posts while the register holds a new, unsaved row.
    addFD(*conn, {"D001", 1, 900.0, "", "", "200705071"});
    // The rows come from the load made before the posting, so they do not contain the posted
    // record. The new row was not numbered when it was typed; Save looks up the next Rec in the
    // file and gives it 2.
    QList<Deposit> rows = roundTrip(r);
    rows << fresh("D001", "07-05-2007");
    rows.last().fdCode = QStringLiteral("typed");
    ASSERT_TRUE(save(*conn, rows).ok());
    EXPECT_EQ(fdByRec(*conn, 1).text("TransRec").toStdString(), "200705071");
    // The cash book's record has no FDCode. Finding "typed" here would mean the new row had been
    // written over it.
    EXPECT_TRUE(fdByRec(*conn, 1).text("FDCode").isEmpty());
    EXPECT_EQ(fdByRec(*conn, 2).text("FDCode").toStdString(), "typed");
}

TEST_F(DepositRegister, TwoRecordsWithOneRecAreSavedAndDeletedApart) {
    // Older files numbered the posted rows by count + 1, so a Rec can repeat.
    addFD(*conn, {"D001", 1, 100.0, "first"});
    addFD(*conn, {"D002", 1, 200.0, "second"});
    Register r = loaded();
    ASSERT_EQ(r.deposits.size(), 2);
    QList<Deposit> rows = roundTrip(r);
    rows[0].remarks = QStringLiteral("one");
    rows[1].remarks = QStringLiteral("two");
    // Both rows have Rec 1, so an update by Rec would put the same remark on both records. They
    // are kept apart by rowId.
    ASSERT_TRUE(save(*conn, rows).ok());
    r = loaded();
    ASSERT_EQ(r.deposits.size(), 2);
    EXPECT_EQ(r.deposits[0].fdCode.toStdString(), "first");
    EXPECT_EQ(r.deposits[0].remarks.toStdString(), "one");
    EXPECT_EQ(r.deposits[1].fdCode.toStdString(), "second");
    EXPECT_EQ(r.deposits[1].remarks.toStdString(), "two");

    // The rowId is taken from the latest load. Deleting by Rec would remove both records.
    ASSERT_TRUE(remove(*conn, r.deposits[1].rowId).ok());
    r = loaded();
    ASSERT_EQ(r.deposits.size(), 1);
    EXPECT_EQ(r.deposits[0].fdCode.toStdString(), "first");
    EXPECT_TRUE(remove(*conn, 0).ok()); // an unsaved row has no record
    EXPECT_EQ(dumpFDs(*conn).size(), 1);
}

TEST_F(DepositRegister, AFailureMidSaveLeavesTheRegisterAsItWas) {
    addFD(*conn, {"D001", 1, 100.0, "first"});
    addFD(*conn, {"D002", 2, 200.0, "second"});
    const QStringList before = dumpFDs(*conn);
    QList<Deposit> rows = roundTrip(loaded());
    rows[0].remarks = QStringLiteral("changed");
    rows[1].remarks = QStringLiteral("changed");
    rows << fresh("D001", "01-01-2008");
    int written = 0;
    // Save calls this hook as it works through the rows and gives up when it returns a failure.
    // The first call succeeds and the second fails, so work already done has to be taken back; the
    // error text comes through unchanged.
    const Status st = save(*conn, rows, [&]() -> Status {
        return ++written == 2 ? Status::fail(QStringLiteral("disk full")) : Status::success();
    });
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().toStdString(), "disk full");
    EXPECT_EQ(dumpFDs(*conn), before);
    // The connection is usable afterwards.
    EXPECT_TRUE(save(*conn, rows).ok());
}

TEST(DepositSort, HeaderSortKeepsOnlyATotalOrEmptyLastRowInPlace) {
    // Builds the cells of one grid row from the fields the sort cases need. Rec also serves as
    // rowId, and the rows are numbered 1 to 3 in load order.
    auto row = [](const char* code, const char* bank, const char* amount, const char* dep,
                  const char* withdraw, qint64 rec) {
        Deposit d;
        d.code = QString::fromLatin1(code);
        d.amount = QString::fromLatin1(amount);
        d.depDate = QString::fromLatin1(dep);
        d.wdrwDate = QString::fromLatin1(withdraw);
        d.rec = rec;
        d.rowId = rec;
        return cellsOf(d, QString::fromLatin1(bank));
    };
    // The values are picked so that plain text order gives wrong answers: "canara" in lower case,
    // amounts of different length, and dates whose day runs against their year.
    const QList<QStringList> deposits = {
        row("D002", "canara", "900", "01-02-2024", "05-01-2025", 1),
        row("D001", "State Bank", "10000", "15-01-2023", "", 2),
        row("D003", "Axis", "50", "01-12-2023", "01-02-2024", 3),
    };
    Register sums;
    // 900 + 10000 + 50 in hundredths. The sum row is added as the fourth row, index 3.
    sums.depositSum = 1095000;
    QList<QStringList> withTotal = deposits;
    withTotal << totalCells(sums);
    QStringList empty;
    for (int i = 0; i < columnCount; ++i)
        empty << QString();
    QList<QStringList> withEmpty = deposits;
    withEmpty << empty;

    // state 3 sorts upwards, 4 downwards and 0 restores load order; order lists indexes into the
    // rows as given. By amount, 50, 900 and 10000 give 2, 0, 1, whereas text order would put 10000
    // first. By code descending the Recs 3, 2, 1 give 2, 1, 0, whereas the codes themselves would
    // give 2, 0, 1.
    const struct {
        const char* name;
        const QList<QStringList>* rows;
        int col;
        int state;
        QList<int> order;
    } cases[] = {
        // The last deposit takes part when no total row follows it.
        {"bank ascending, no total", &deposits, colBank, 3, {2, 0, 1}},
        {"bank descending, no total", &deposits, colBank, 4, {1, 0, 2}},
        {"amount by value", &withTotal, colAmount, 3, {2, 0, 1, 3}},
        {"amount descending", &withTotal, colAmount, 4, {1, 0, 2, 3}},
        {"deposit date", &withEmpty, colDepDate, 3, {1, 2, 0, 3}},
        {"withdraw date by date, empty first", &deposits, colWithdraw, 3, {1, 2, 0}},
        {"code sorts by Rec", &deposits, colCode, 4, {2, 1, 0}},
        {"load order", &withTotal, colBank, 0, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sortOrder(*c.rows, c.col, c.state), c.order);
    }
    // Load order restores what a sort changed.
    QList<QStringList> sorted;
    for (int i : sortOrder(deposits, colBank, 3))
        sorted << deposits[i];
    QList<QStringList> back;
    // sorted holds the Recs 3, 1, 2, so load order is now 1, 2, 0 in its own indexes. It has to be
    // found from the cells, since the positions no longer tell it.
    for (int i : sortOrder(sorted, colBank, 0))
        back << sorted[i];
    EXPECT_EQ(back, deposits);
}

} // namespace
