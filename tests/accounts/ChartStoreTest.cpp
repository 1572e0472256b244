// The chart of accounts service on small temporary year files: load, Save's
// mapping, code changes and their refusals, Delete, account types.

#include "accounts/ChartStore.h"
#include "accounts/ChartRows.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "tests/support/YearFixture.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Drives the chart service's load, code check, save, delete and account type functions against a
// database file and compares what they return, or leave in the tables, with literal expectations.
// Fixture helpers insert heads, transactions and deposits by plain SQL; a test then loads the grid
// rows, edits cells or applies a code change in memory, saves, and reads the tables back as joined
// text. Refusal tests compare a snapshot of three tables taken before the call with one taken
// after it. Two tests at the end need no file and cover abbreviations and type names. PrintTo lets
// gtest show a QString as quoted text when a comparison fails.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

using namespace chart;

namespace {

std::string s(const QString& t) {
    return t.toStdString();
}

// Filled by position in braces, so the order of the fields matters. The first three have no
// default; the rest may be left off from the right: {"A001", "Tuition", "D", "A", 100} is a ledger
// of group A opening at 100 with no types.
struct HeadSpec {
    const char* code;
    const char* name;
    const char* gd;
    // Code of the group a ledger belongs to. Group heads and detail accounts such as 101 leave it
    // empty.
    const char* groups = "";
    double ob = 0;
    const char* typeIE = "";
    const char* typeAL = "";
    const char* acType = "";
};

// gtest builds a new fixture object for each test, so no test sees heads or transactions left by
// another one.
class ChartStoreTest : public ::testing::Test {
public:
    // A failed ASSERT here makes gtest skip the test body, so the tests may use the connection
    // without checking it again.
    void SetUp() override {
        ASSERT_TRUE(m_year.ok()) << s(m_year.error());
        m_conn = m_year.open();
        ASSERT_TRUE(m_conn);
    }
    // Follows m_conn at the moment of the call. Tests that open a further year file for each case
    // assign m_conn, and the helpers then work on that file.
    db::Connection& c() { return *m_conn; }

    // Writes straight into Heads, past the service's own checks, so a test can set up states a
    // Save would refuse, such as a ledger without its group or a group with a number for its code.
    // Cr_Dr is stored as "C" for each head made here, which is where the C in later expectations
    // comes from.
    void head(const HeadSpec& h) {
        const Status st = c().exec(
            "INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups, OBalance, Type_IE, Type_AL, "
            "AC_Type) VALUES (?,?,?,?,?,?,?,?,?)",
            {h.code, h.name, h.gd, "C", QString::fromLatin1(h.groups), h.ob, h.typeIE, h.typeAL,
             h.acType});
        ASSERT_TRUE(st.ok()) << s(st.error());
    }
    // The date and the amounts are fixed because the tests look at Rec and Code alone. Rec
    // identifies the transaction after its code has been changed.
    void tx(double rec, const QString& code) {
        const Status st = c().exec("INSERT INTO Transactions (Rec, RDate, Code, Receipts, Payments)"
                                   " VALUES (?, '2007-05-02', ?, 10, 0)",
                                   {rec, code});
        ASSERT_TRUE(st.ok()) << s(st.error());
    }
    void fd(double rec, const QString& code) {
        const Status st =
            c().exec("INSERT INTO FDs (Rec, Code, Amount) VALUES (?, ?, 100)", {rec, code});
        ASSERT_TRUE(st.ok()) << s(st.error());
    }
    // The chart every code-change case starts from.
    void seedChart() {
        head({"A", "Fees", "G"});
        // The ledgers of A open at 100, 200 and 0, so a Save that sums them gives the group 300.
        head({"A001", "Tuition", "D", "A", 100});
        head({"A002", "Hostel", "D", "A", 200});
        head({"A003", "Library", "D", "A"});
        head({"B", "Banks", "G"});
        head({"B001", "State Bank", "D", "B"});
        head({"D", "Deposits", "G"});
        head({"D001", "Deposit 1", "D", "D"});
        head({"101", "Suspense", "D"});
        // This transaction stands on the group head itself, not on a ledger. It shows that a
        // group's new code reaches its own transactions, and it later keeps A from being deleted
        // once its ledgers are gone.
        tx(1, "A");
        tx(2, "A001");
        tx(3, "a003"); // typed in another case once: it is the same head
        tx(4, "A003");
        tx(5, "101");
        tx(6, "D001");
        // D001 has a transaction and a deposit, so changing its code has to reach both tables.
        fd(1, "D001");
    }
    // A failed load is recorded as a test failure and gives an empty list. The pick list and
    // invalidGroupCode are dropped here; tests that need them call loadChart themselves.
    QList<Row> load() {
        auto r = loadChart(c());
        EXPECT_TRUE(r.ok()) << s(r.error());
        return r.ok() ? r->rows : QList<Row>();
    }
    // Gives the index of the first row with this code, compared with case, or -1. The same index
    // is what checkRecode and applyRecode take, and the row number in a Save's message is this
    // index plus 1.
    static int find(const QList<Row>& rows, const QString& code) {
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].trimmed(colCode) == code) return i;
        return -1;
    }
    // Turns a query into comparable text, one string for each record with its fields joined by
    // '|'. Code A005, Groups A and Level 2 become "A005|A|2"; a query for one column gives the
    // bare values. A failed query is recorded as a failure and gives an empty list.
    QStringList column(const QString& sql) {
        QStringList out;
        auto rows = c().query(sql);
        EXPECT_TRUE(rows.ok()) << s(rows.error());
        if (rows.ok())
            for (const db::Row& r : *rows) {
                QStringList parts;
                for (int i = 0; i < r.count(); ++i)
                    parts << r.value(i).toString();
                out << parts.join('|');
            }
        return out;
    }
    // Everything a chart change may touch, to show that a refusal touched nothing.
    QStringList snapshot() {
        // Heads is compared in full, the other two tables by Rec and Code, the link a code change
        // rewrites. Ordering by rowid also shows records that were put back in a different order.
        return column("SELECT * FROM Heads ORDER BY rowid") +
               column("SELECT Rec, Code FROM Transactions ORDER BY rowid") +
               column("SELECT Rec, Code FROM FDs ORDER BY rowid");
    }
    QStringList codesOf(const QString& table) {
        return column("SELECT Code FROM " + table + " ORDER BY rowid");
    }

    // Declared before m_conn because members are destroyed in reverse order: the fixture lets go
    // of its connection before the year file's object goes.
    YearFixture m_year{QStringLiteral("CHART"), 2023};
    std::shared_ptr<db::Connection> m_conn;
};

TEST_F(ChartStoreTest, LoadGivesCodeOrderKindsGroupNumbersAndShownValues) {
    // The heads go in out of code order on purpose. The rows must come back sorted by code, while
    // the pick list keeps the stored order with B before A.
    head({"B", "Banks", "G"});
    head({"A001", "Tuition", "D", "A", 1500, "I", ""});
    head({"C", "Cash Account", "G"});
    // Type_IE holds a single space here, which counts as blank: the one shown cell takes "AL" from
    // the other column.
    head({"A", "Fees", "G", "", 0, " ", "AL"});
    head({"101", "Suspense", "D", "", 75});
    head({"B001", "State Bank", "D", "B", 0, "", "", "CHAC"});
    head({"X001", "Stray", "D", "X", 0, "", "", "SAVX"}); // its group head is missing
    const auto loaded = loadChart(c());
    ASSERT_TRUE(loaded.ok()) << s(loaded.error());
    struct Expect {
        const char* code;
        const char* ttype;
        qint64 groupNo;
        const char* mark;
        const char* ob;
        const char* ieal;
        const char* type;
    };
    // ttype is "0" for a group row, "1" for a ledger and "2" for a detail account. Group numbers
    // count the group rows in code order, A 1, B 2, C 3, and a ledger carries the number reached
    // so far. So 101, ahead of the first group, has 0, and X001, whose group has no row, stays at
    // C's 3.
    const Expect want[] = {
        {"101", "2", 0, "", "", "", ""}, // a detail account's opening is never shown
        {"A", "0", 1, "[-]", "", "AL", ""},   {"A001", "1", 1, "", "1,500.00", "I", ""},
        {"B", "0", 2, "[-]", "", "", ""},     {"B001", "1", 2, "", "", "", "Cheque A/c"},
        {"C", "0", 3, "[-]", "", "", ""}, // the cash account is a group row in the grid
        {"X001", "1", 3, "", "", "", "SAVX"},
    };
    // Stops the test on a different row count, since the loop below indexes the loaded rows by the
    // size of the expected list.
    ASSERT_EQ(loaded->rows.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const Row& r = loaded->rows[i];
        SCOPED_TRACE(want[i].code);
        EXPECT_EQ(r.cell(colCode), want[i].code);
        EXPECT_EQ(r.cell(colTType), want[i].ttype);
        EXPECT_EQ(r.groupNo, want[i].groupNo);
        EXPECT_EQ(r.cell(colMark), want[i].mark);
        EXPECT_EQ(r.cell(colOB), want[i].ob);
        EXPECT_EQ(r.cell(colIEAL), want[i].ieal);
        EXPECT_EQ(r.cell(colType), want[i].type);
        // The sort cell holds the row's position in load order, counted from 1.
        EXPECT_EQ(r.cell(colSort), QString::number(i + 1));
        EXPECT_EQ(r.storedCode, want[i].code);
        // The seeded heads carry no Level and the load does not work one out. Save is what writes
        // it: 1 for groups and detail accounts, 2 for ledgers.
        EXPECT_TRUE(r.cell(colLevel).isEmpty());
    }
    // The pick list: groups in stored order without the cash account, then detail accounts.
    QStringList picks;
    for (const PickItem& p : loaded->groups)
        picks << p.code + "=" + p.name;
    // Detail accounts share one closing entry with an empty code, so 101 is not listed by itself.
    EXPECT_EQ(picks, (QStringList{"B=Banks", "A=Fees", "=Detail Account"}));
}

// The call itself succeeds in this case. A caller has to look at invalidGroupCode as well as ok(),
// because an empty row list alone would look like an empty chart.
TEST_F(ChartStoreTest, AGroupHeadWithANumberForCodeStopsTheLoad) {
    head({"A", "Fees", "G"});
    head({"5", "Moved group", "G"});
    const auto loaded = loadChart(c());
    ASSERT_TRUE(loaded.ok()) << s(loaded.error());
    EXPECT_EQ(loaded->invalidGroupCode, "5");
    EXPECT_TRUE(loaded->rows.isEmpty());
    EXPECT_EQ(invalidGroupText("5"), "G_D Field in Heads Found Invalid for Code: 5");
}

TEST_F(ChartStoreTest, SaveMapsEachCellToItsHeadsColumn) {
    head({"A", "Fees", "G"});
    // The openings 99 here and 42 on E differ from what their ledgers add up to, so the result
    // shows which figure wins.
    head({"B", "Banks", "G", "", 99});
    head({"E", "Empty group", "G", "", 42});
    QList<Row> rows = load();
    // Appends a row as it would stand in the grid after typing, with nothing stored for it yet.
    // Arguments left empty show what Save fills in by itself.
    auto typed = [&rows](const QString& code, const QString& group, const QString& gd,
                         const QString& crDr, const QString& ieal, const QString& ob,
                         const QString& type) {
        Row r;
        r.set(colCode, code);
        r.set(colHead, "Head " + code);
        r.set(colGroup, group);
        r.set(colGD, gd);
        r.set(colCrDr, crDr);
        r.set(colIEAL, ieal);
        r.set(colOB, ob);
        r.set(colType, type);
        // The kind follows from the code: "101" has the value 101 and becomes a detail account,
        // while "A005" starts with a letter, has the value 0 and becomes a ledger.
        r.set(colTType, gMain::val(code) != 0 ? kindDetail : kindLedger);
        rows.append(r);
    };
    typed("A005", "A", "D", "", "", "", "");
    // Longer words are cut to what the columns hold: "CR" is stored as C and "ASSET" as AS. "Main
    // A/c" is a known type name and is stored as its abbreviation MAAC.
    typed("A006", "A", "D", "CR", "ASSET", "", "Main A/c");
    // "E" belongs to Type_IE, so Type_AL is left blank for this head. "Savings A/c" is not among
    // the known type names and is stored as typed.
    typed("A007", "A", "D", "D", "E", "", "Savings A/c");
    // With the next row this makes 1500 + 2500 = 4000, which replaces the 99 stored for B.
    typed("B001", "B", "D", "", "", "1,500.00", "");
    typed("B002", "B", "D", "", "", "2,500.00", "");
    typed("E001", "E", "D", "", "", "", "");
    typed("101", "", "D", "", "", "", "");
    const auto saved = saveChart(c(), rows, {});
    ASSERT_TRUE(saved.ok()) << s(saved.error());
    // Adding heads is not a code change; the flag is set when a stored head gets another code.
    EXPECT_FALSE(saved->codeChanged);

    const QString cols = "Code, Groups, Level, Type_IE, Type_AL, Cr_Dr, OBalance, AC_Type";
    // A blank type is stored as one space, not as empty text, and a head with neither type typed
    // gets AL. An empty Cr/Dr cell stays empty.
    EXPECT_EQ(column("SELECT " + cols + " FROM Heads ORDER BY Code"),
              (QStringList{"101||1| |AL||0|", "A||1| |AL|C|0|", "A005|A|2| |AL||0|",
                           "A006|A|2| |AS|C|0|MAAC", "A007|A|2|E| |D|0|Savings A/c",
                           "B||1| |AL|C|4000|", // its ledgers' openings
                           "B001|B|2| |AL||1500|", "B002|B|2| |AL||2500|",
                           "E||1| |AL|C|42|", // ledgers' openings add up to 0: its own stays
                           "E001|E|2| |AL||0|"}));
}

// O/B is read as a typed amount is: a cell that is not one stops the Save, naming the row,
// and nothing is written; it is never cut down to its leading digits.
TEST_F(ChartStoreTest, SaveRefusesAnOpeningThatIsNotAnAmount) {
    seedChart();
    struct Case {
        const char* ob;
        const char* stored; // OBalance of A002 after Save; nullptr: refused
    };
    const Case cases[] = {
        {"100abc", nullptr},
        {"1.#INF", nullptr},
        {"9,99,99,99,99,99,99,999.99", nullptr}, // was stored as 1e16
        {"inf", nullptr},
        {"nan", nullptr},
        {"1e5", nullptr},
        {"0x1F", nullptr},
        {"\u20b9100", nullptr}, // a rupee sign
        {"1,,000", nullptr},
        {"12,34", nullptr}, // a slip for 12.34, was stored as 1234
        {"1,2,3,4", nullptr},
        {"-1,250.50", "-1250.5"}, // an opening on the other side
        {"1,23,456.78", "123456.78"},
        {"", "0"},
    };
    // The cases share one file. A refused Save must leave it untouched, so the next case starts
    // from the same chart, and the snapshot is taken anew on each pass.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ob);
        QList<Row> rows = load();
        const QStringList before = snapshot();
        const int at = find(rows, "A002");
        rows[at].set(colOB, QString::fromUtf8(k.ob));
        // A001 stands above A002 and its new name is valid. Had Save written rows before checking
        // the later ones, this name would show up in the snapshot.
        rows[find(rows, "A001")].set(colHead, "Renamed before the bad row");
        const auto saved = saveChart(c(), rows, {});
        if (!k.stored) {
            ASSERT_FALSE(saved.ok());
            // Rows are numbered from 1 in grid order: 101, A, A001, A002 puts A002 at index 3, so
            // the message says "Row 4 (A002)".
            EXPECT_NE(saved.error().indexOf(QStringLiteral("Row %1 (A002)").arg(at + 1)), -1)
                << s(saved.error());
            EXPECT_NE(saved.error().indexOf(QString::fromUtf8(k.ob)), -1) << s(saved.error());
            EXPECT_EQ(snapshot(), before);
        } else {
            ASSERT_TRUE(saved.ok()) << s(saved.error());
            EXPECT_EQ(column("SELECT OBalance FROM Heads WHERE Code = 'A002'"),
                      QStringList{QString::fromLatin1(k.stored)});
        }
    }
}

// The largest-amount rule holds for what is typed: a group's sum and a carried opening
// above it save again and again, as they are; a head opening at 0 takes no opening; the
// cash head's opening is its own.
TEST_F(ChartStoreTest, SumsAndCarriedOpeningsSaveAsTheyAreAndNumericHeadsKeepNone) {
    head({"B", "Banks", "G"});
    // The two ledgers add up to 12,000,000,000. That is more than 9,999,999,999.99, which a case
    // below may still type, yet B has to accept it because it is a sum.
    head({"B001", "State Bank", "D", "B", 6000000000.0});
    head({"B002", "City Bank", "D", "B", 6000000000.0});
    head({"E", "Endowment", "G"});
    head({"E001", "Corpus", "D", "E", 15000000000.0}); // carried in by a year end
    head({"101", "Staff Loan", "D", "", 500});         // stored by an older Save
    head({"C", "Cash Account", "G", "", 2000});
    head({"C1", "Petty Cash Imprest", "D", "C", 50}); // not cash: C keeps its own opening
    // Reading the openings in hundredths as whole numbers keeps the comparison free of how a large
    // double is turned into text: 6000000000.0 reads as 600000000000.
    const QString figures =
        "SELECT Code, CAST(ROUND(OBalance * 100) AS INTEGER) FROM Heads ORDER BY Code";
    // 101 drops from 500 to 0, and C keeps its 2000 although its ledger C1 holds 50. B and E carry
    // their ledgers' sums.
    const QStringList want{"101|0",           "B|1200000000000",  "B001|600000000000",
                           "B002|600000000000", "C|200000",        "C1|5000",
                           "E|1500000000000",   "E001|1500000000000"};
    // The second pass saves what the first one wrote, so a figure that shifts or is refused on
    // being saved again shows here.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const QList<Row> rows = load();
        EXPECT_EQ(rows[find(rows, "101")].cell(colOB), "") << "what the window shows";
        const auto saved = saveChart(c(), rows, {});
        ASSERT_TRUE(saved.ok()) << s(saved.error());
        EXPECT_EQ(column(figures), want);
    }
    // Amounts are shown with the last three digits together and the ones before them in pairs.
    EXPECT_EQ(load()[find(load(), "B")].cell(colOB), "12,00,00,00,000.00");

    // A typed figure is held to the rule, also where a large one stood; a detail
    // account's typed opening is not stored.
    struct Case {
        const char *code, *ob;
        const char* stored; // nullptr: refused
    } cases[] = {
        {"E001", "15,00,00,00,000.01", nullptr},
        {"E001", "9,99,99,99,999.99", "9999999999.99"},
        {"B", "12,00,00,00,000.50", nullptr},
        {"101", "500", "0"},
    };
    // The first case is one hundredth above the 15,000,000,000 already stored in E001. That
    // difference makes it a typed figure, and it is refused although the stored one passes
    // unchanged.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.code) + " " + k.ob);
        // Rolled back at the end of each case so that the next one meets the same chart. It also
        // means saveChart has to work inside a transaction that is already open.
        db::Transaction tx(c());
        QList<Row> rows = load();
        rows[find(rows, k.code)].set(colOB, k.ob);
        const auto saved = saveChart(c(), rows, {});
        ASSERT_EQ(saved.ok(), k.stored != nullptr) << s(saved.ok() ? QString() : saved.error());
        if (k.stored) {
            const QStringList got =
                column(QStringLiteral("SELECT OBalance FROM Heads WHERE Code = '%1'").arg(k.code));
            ASSERT_EQ(got.size(), 1);
            // Compared as numbers, because the text form of the stored double need not match the
            // literal.
            EXPECT_DOUBLE_EQ(got.first().toDouble(), QString(k.stored).toDouble());
        }
        tx.rollback();
    }
}

// The 120 letters of the name become 100, "Yes please" becomes the 5 characters "Yes p", and the
// type is cut to 15. Amounts are treated differently: one that cannot be read stops the Save.
TEST_F(ChartStoreTest, SaveCutsTextsToTheirColumnsInsteadOfFailing) {
    QList<Row> rows;
    Row r;
    r.set(colCode, "101");
    r.set(colHead, QString(120, 'n'));
    r.set(colOBReqd, "Yes please");
    r.set(colType, "A very long account type");
    r.set(colTType, kindDetail);
    rows << r;
    const auto saved = saveChart(c(), rows, {});
    ASSERT_TRUE(saved.ok()) << s(saved.error());
    EXPECT_EQ(column("SELECT length(Head_AC), OBReqd, AC_Type FROM Heads"),
              QStringList{"100|Yes p|A very long acc"});
}

// A code change as the editor makes it, then Save: the heads, their ledgers, the
// cash book and the deposit register all take the new codes in one go.
TEST_F(ChartStoreTest, CodeChangesCarryIntoHeadsTransactionsAndDeposits) {
    struct Case {
        const char* from;
        const char* to;
        QStringList heads;        // Code|Groups|Level of the heads that moved
        QStringList transactions; // Rec|Code of every transaction
        QStringList deposits;
    };
    // Moving group A to F renames its ledgers with it, each keeping its digits: A001 becomes F001.
    // Rec 3, typed as a003, follows to F003. Where A003 itself does not move, that lower-case text
    // stays as it was. Moving A003 to B007 also changes its group to B.
    const Case cases[] = {
        {"A",
         "F",
         {"F||1", "F001|F|2", "F002|F|2", "F003|F|2"},
         {"1|F", "2|F001", "3|F003", "4|F003", "5|101", "6|D001"},
         {"1|D001"}},
        {"A003",
         "B007",
         {"B007|B|2"},
         {"1|A", "2|A001", "3|B007", "4|B007", "5|101", "6|D001"},
         {"1|D001"}},
        {"101",
         "105",
         {"105||1"},
         {"1|A", "2|A001", "3|a003", "4|A003", "5|105", "6|D001"},
         {"1|D001"}},
        {"D001",
         "D005",
         {"D005|D|2"},
         {"1|A", "2|A001", "3|a003", "4|A003", "5|101", "6|D005"},
         {"1|D005"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.from) + " -> " + k.to);
        // Each case gets a file of its own, because a successful change would alter the chart the
        // next case starts from.
        YearFixture year{QStringLiteral("RECODE"), 2023};
        m_conn = year.open();
        ASSERT_TRUE(m_conn);
        seedChart();
        QList<Row> rows = load();
        const int at = find(rows, k.from);
        ASSERT_GE(at, 0);
        // There are two answers to look at: check.ok() tells that the check could run, check->ok()
        // that the new code is allowed. It has to come before applyRecode, which changes the rows
        // in memory; the file itself changes in saveChart.
        const auto check = checkRecode(c(), rows, at, k.to, {});
        ASSERT_TRUE(check.ok()) << s(check.error());
        ASSERT_TRUE(check->ok()) << s(check->text);
        applyRecode(rows, at, k.to);
        const auto saved = saveChart(c(), rows, {});
        ASSERT_TRUE(saved.ok()) << s(saved.error());
        EXPECT_TRUE(saved->codeChanged);
        for (const QString& h : k.heads) {
            // The part before the first '|' is the code to look up: "F001|F|2" gives F001.
            const QString code = h.section('|', 0, 0);
            EXPECT_EQ(column("SELECT Code, Groups, Level FROM Heads WHERE Code = '" + code + "'"),
                      QStringList{h});
        }
        // The old code must be gone, since a change that added a new head beside the old one would
        // pass the checks above.
        EXPECT_TRUE(column(QStringLiteral("SELECT Code FROM Heads WHERE Code = '%1'")
                               .arg(QLatin1String(k.from)))
                        .isEmpty());
        EXPECT_EQ(column("SELECT Rec, Code FROM Transactions ORDER BY Rec"), k.transactions);
        EXPECT_EQ(column("SELECT Rec, Code FROM FDs ORDER BY Rec"), k.deposits);
        // The group's opening is its ledgers' sum under the new letter too.
        if (QString(k.to) == "F") {
            EXPECT_EQ(column("SELECT OBalance FROM Heads WHERE Code = 'F'"), QStringList{"300"});
        }
    }
}

TEST_F(ChartStoreTest, RefusedCodeChangesLeaveTheFileAsItWas) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        Refusal refusal;
        std::function<void(ChartStoreTest&)> after; // done to the file after the load
        // Left empty, the rights let the seeded rows through, as the successful changes above
        // show. The Locked cases need rights of their own.
        Rights rights = {};
    };
    // Moving A to F is refused although no group F exists, because A002 would become F002 and a
    // stray head holds that code. A ledger cannot turn into a detail account either, so 107 is a
    // bad ledger code and not a taken one.
    const Case cases[] = {
        {"a stored ledger's code", "A003", "A001", Refusal::LedgerCodeTaken, {}},
        {"a stored group's code", "A", "B", Refusal::GroupCodeTaken, {}},
        {"a head saved after the load", "A003", "E001", Refusal::LedgerCodeTaken,
         [](ChartStoreTest& t) {
             t.head({"E001", "Saved since", "D", "E"});
         }},
        {"a group code that is a number", "A", "5", Refusal::BadGroupCode, {}},
        {"a group code of two letters", "A", "AB", Refusal::BadGroupCode, {}},
        {"a code a ledger would get", "A", "F", Refusal::GroupCodeTaken,
         [](ChartStoreTest& t) {
             t.head({"F002", "Stray", "D", "X"});
         }},
        {"a ledger turned into a number", "A003", "107", Refusal::BadLedgerCode, {}},
        {"locked rows for an operator", "A003", "A009", Refusal::Locked, {}, Rights{3, false}},
        {"a locked ledger of a group", "A", "F", Refusal::Locked, {}, Rights{2, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        YearFixture year{QStringLiteral("REFUSE"), 2023};
        m_conn = year.open();
        ASSERT_TRUE(m_conn);
        seedChart();
        QList<Row> rows = load();
        // Runs after the load, so the grid rows know nothing of the added head. The refusal can
        // come only from reading the file again at the time of the check.
        if (k.after) k.after(*this);
        // Taken after the added head, which therefore counts as part of the untouched state.
        const QStringList before = snapshot();
        const int at = find(rows, k.from);
        ASSERT_GE(at, 0);
        const auto check = checkRecode(c(), rows, at, k.to, k.rights);
        ASSERT_TRUE(check.ok()) << s(check.error());
        EXPECT_EQ(check->refusal, k.refusal) << s(check->text);
        // Save holds to the same rules when it is handed the change anyway.
        applyRecode(rows, at, k.to);
        const auto saved = saveChart(c(), rows, k.rights);
        EXPECT_FALSE(saved.ok());
        EXPECT_EQ(snapshot(), before);
    }
}

// The change from A003 to A009 is the one refused as Locked above for Rights{3, false}.
TEST_F(ChartStoreTest, TheOfficerMayReCodeLockedRows) {
    seedChart();
    QList<Row> rows = load();
    const int at = find(rows, "A003");
    const Rights officer{6, true};
    const auto check = checkRecode(c(), rows, at, "A009", officer);
    ASSERT_TRUE(check.ok());
    EXPECT_TRUE(check->ok()) << s(check->text);
    applyRecode(rows, at, "A009");
    ASSERT_TRUE(saveChart(c(), rows, officer).ok());
    // Rec 3 was stored as a003 and Rec 4 as A003, and both must follow. No ordering is needed
    // because the two expected values are equal.
    EXPECT_EQ(column("SELECT Code FROM Transactions WHERE Rec IN (3, 4)"),
              (QStringList{"A009", "A009"}));
}

TEST_F(ChartStoreTest, NewRowsNeverLandOnAStoredHeadOrOnEachOther) {
    seedChart();
    const QStringList before = snapshot();
    struct Case {
        const char* name;
        QStringList codes;
        Refusal refusal;
    };
    const Case cases[] = {
        {"a stored code", {"A001"}, Refusal::CodeStored},
        {"a stored code in another case", {"b001"}, Refusal::CodeStored},
        {"two new rows alike", {"A009", "A009"}, Refusal::DuplicateInGrid},
        {"a new group of two letters", {"GG"}, Refusal::BadGroupCode},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QList<Row> rows = load();
        for (const QString& code : k.codes) {
            Row r;
            r.set(colCode, code);
            r.set(colHead, "New " + code);
            // Of the codes used here, "GG" alone takes this branch and becomes a group row, known
            // by its mark. The others are four characters long and become ledgers.
            if (code.size() == 2 && !code.at(1).isDigit()) {
                r.set(colMark, markOpen);
            } else {
                r.set(colTType, kindLedger);
            }
            rows << r;
        }
        // checkSave gives the reason without writing. saveChart is then called with the same rows
        // to show that it refuses by itself and does not rely on the caller having checked.
        const auto check = checkSave(c(), rows, {});
        ASSERT_TRUE(check.ok());
        EXPECT_EQ(check->refusal, k.refusal);
        EXPECT_FALSE(saveChart(c(), rows, {}).ok());
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(ChartStoreTest, AFailureMidSaveChangesNothing) {
    seedChart();
    // The deposit register refuses its update: by then Heads and Transactions were written.
    ASSERT_TRUE(c().exec("CREATE TRIGGER noFD BEFORE UPDATE ON FDs BEGIN "
                         "SELECT RAISE(ABORT, 'injected'); END")
                    .ok());
    QList<Row> rows = load();
    const QStringList before = snapshot();
    const int at = find(rows, "D001");
    // An ordinary edit in the same Save: it has to be undone together with the code change.
    rows[find(rows, "A001")].set(colHead, "Renamed on the way");
    applyRecode(rows, at, "D005");
    const auto saved = saveChart(c(), rows, {});
    ASSERT_FALSE(saved.ok());
    EXPECT_NE(saved.error().indexOf("injected"), -1) << s(saved.error());
    EXPECT_EQ(snapshot(), before);
    // A transaction left open would swallow whatever is written next on this connection.
    EXPECT_FALSE(c().inTransaction());
}

TEST_F(ChartStoreTest, DeleteRefusesHeadsStillInUse) {
    seedChart();
    head({"G", "Unused group", "G"});
    head({"A004", "Unused ledger", "D", "A"});
    struct Case {
        const char* code;
        bool group;
        // Says whether the grid holds ledger rows for this group that the file does not know yet.
        // With it set, G is refused even though the file has no ledger under it.
        bool gridLedgers;
        DeleteRefusal refusal;
        bool deleted;
    };
    // The order counts, as the cases run on one file: G is refused first and deleted last. Z009
    // has no record, which is neither an error nor a refusal, but deleted stays false.
    const Case cases[] = {
        {"A001", false, false, DeleteRefusal::LedgerHasTransactions, false},
        {"B", true, false, DeleteRefusal::GroupHasLedgers, false},
        {"G", true, true, DeleteRefusal::GroupHasLedgers, false}, // a new ledger row in the grid
        {"A", true, false, DeleteRefusal::GroupHasLedgers, false},
        {"A004", false, false, DeleteRefusal::None, true},
        {"Z009", false, false, DeleteRefusal::None, false}, // a row never saved
        {"G", true, false, DeleteRefusal::None, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        const auto out = deleteHead(c(), k.code, k.group, k.gridLedgers);
        ASSERT_TRUE(out.ok()) << s(out.error());
        EXPECT_EQ(out->refusal, k.refusal);
        EXPECT_EQ(out->deleted, k.deleted);
    }
    EXPECT_FALSE(codesOf("Heads").contains("A004"));
    EXPECT_FALSE(codesOf("Heads").contains("G"));

    // A group without ledgers but with its own transactions stays.
    ASSERT_TRUE(c().exec("DELETE FROM Heads WHERE Groups = 'A'").ok());
    // A was refused for its ledgers before. With those removed, the transaction on the group head
    // itself is what still holds it: ledgers are looked at first, transactions second.
    const auto own = deleteHead(c(), "A", true, false);
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(own->refusal, DeleteRefusal::GroupHasTransactions);
    EXPECT_EQ(deleteRefusalText(own->refusal), "Transaction(s) Found. Can't Delete this Group.");
    EXPECT_TRUE(codesOf("Heads").contains("A"));
}

TEST_F(ChartStoreTest, ANewAccountTypeMakesTheTypesTableAFileStillLacks) {
    // A file made here has no Types until an opening's schema check adds it.
    ASSERT_TRUE(c().exec("DROP TABLE IF EXISTS Types").ok());
    ASSERT_FALSE(c().hasTable("Types"));
    // An abbreviation over the column's width fails the write: the table stays unmade.
    EXPECT_FALSE(addAccountType(c(), "Savings Account", "TOO-LONG-ABBR").ok());
    EXPECT_FALSE(c().hasTable("Types"));
    EXPECT_FALSE(c().inTransaction());

    const Status st = addAccountType(c(), "Savings Account", "SAAC");
    ASSERT_TRUE(st.ok()) << s(st.error());
    // A newly made table is filled with these six types before the requested one is added, so a
    // file does not end up with the new type alone.
    const QStringList standard{"Cheque Account|CHAC",     "Main Account|MAAC",
                               "Collection Account|COAC", "Main cum Sweep Account|MASW",
                               "Money Transfer|MOTR",     "Fixed Deposit Account|FIDE"};
    EXPECT_EQ(column("SELECT Account, Abbreviation FROM Types ORDER BY rowid"),
              standard + QStringList{"Savings Account|SAAC"});
    // Where the table is there, only the new type is added.
    ASSERT_TRUE(addAccountType(c(), "Recurring Deposit Account", "REDE").ok());
    // Six standard types and the two added ones. A second filling of the table would give more.
    EXPECT_EQ(column("SELECT COUNT(*) FROM Types"), QStringList{"8"});
}

// The result is built from capital letters, each with the letter after it, up to four letters.
// "Main cum Sweep Account" gives MA, passes over the lower-case "cum", adds SW and is full. Text
// without capitals, or a single letter, gives an empty abbreviation.
TEST(ChartRowsTest, GetAbbrTakesTheInitialsOfTheWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"Cheque Account", "CHAC"},
        {"Main cum Sweep Account", "MASW"},
        {"Money Transfer", "MOTR"},
        {"Fixed Deposit Account", "FIDE"},
        {"Savings A/c", "SAAC"},
        {"savings account", ""},
        {"Main A/c", "MAAC"},
        {"X", ""},
        {"Recurring Deposit A/c", "REDE"},
    };
    for (const auto& [name, abbr] : cases) {
        SCOPED_TRACE(name);
        // A variable of its own is needed because getAbbr changes its argument: the slash is taken
        // out, so "Savings A/c" is read as "Savings Ac" and gives SAAC.
        QString text = name;
        EXPECT_EQ(getAbbr(text), abbr);
        EXPECT_FALSE(text.contains('/'));
    }
}

// Text without a counterpart passes through unchanged in both directions. Abbreviations are
// matched with case, so "chac" is shown as it stands.
TEST(ChartRowsTest, TypeNamesGoBothWays) {
    EXPECT_EQ(typeShown("CHAC"), "Cheque A/c");
    EXPECT_EQ(typeShown("FIDE"), "Fixed Deposit A/c");
    EXPECT_EQ(typeShown("chac"), "chac");
    EXPECT_EQ(typeStored("Main cum Sweep A/c"), "MASW");
    EXPECT_EQ(typeStored("Savings A/c"), "Savings A/c");
}

} // namespace
