#include "transfer/YearEndPosting.h"
#include "core/AppSettings.h"
#include "core/PasswordHash.h"
#include "core/data/Db.h"
#include "core/data/gNewMDB.h"
#include "reports/LedgerBuild.h"
#include "tests/support/YearFixture.h"
#include "tests/transfer/YearEndTestData.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace yearEndTest;
using Openings = QList<QPair<QString, qint64>>;

namespace {

class YearEndPostingTest : public ::testing::Test {
protected:
    void SetUp() override {
        appSettings::useFile(m_settings.filePath(QStringLiteral("settings.ini")));
        ASSERT_TRUE(m_year.ok()) << m_year.error().toStdString();
        ASSERT_TRUE(m_year.createYear(2024).ok());
        m_source = m_year.open(2023);
        m_target = m_year.open(2024);
        ASSERT_TRUE(m_source && m_target);
    }
    void TearDown() override { appSettings::useFile(QString()); }

    Result<yearEnd::PostingSummary> post(int addCode) {
        yearEnd::PostingRequest r;
        r.sourcePath = m_year.pathFor(2023);
        r.password = m_year.password();
        r.addCode = addCode;
        r.titleYear = 2024;
        return yearEnd::postClosingBalances(r, *m_target);
    }
    void expectPosted(int addCode) {
        const auto r = post(addCode);
        ASSERT_TRUE(r.ok()) << r.error().toStdString();
    }

    QTemporaryDir m_settings;
    YearFixture m_year{QStringLiteral("ABC"), 2023};
    std::shared_ptr<db::Connection> m_source;
    std::shared_ptr<db::Connection> m_target;
};

constexpr qint64 rs(qint64 rupees) {
    return rupees * 100;
}

} // namespace

// The closing balance rules, as each head of a small year comes out in the new file.
TEST_F(YearEndPostingTest, NewYearCarriesEachHeadsClosingBalance) {
    addHeads(*m_source, {{"C", "G", "D", 1000, 50.0},   // cash: OBalance + CBalance, debit rule
                         {"B", "G", "C", 200},          // group: the sum of its ledgers
                         {"B001", "D", "C", 10, 999.0}, // ledger: own rows only, CBalance ignored
                         {"B002", "D", "D", 20},        // debit ledger
                         {"150", "D", "C", 500},        // numeric head: 0 whatever its rows
                         {"E", "G", "c", 100},          // lower-case c: credit, as the reports
                         {"B'7", "D", "C", 0},          // a quote in a code is just text
                         {"A", "G", "C", 40, {}, "No"}, // a group marked No ...
                         {"A001", "D", "C", 30},        // ... and its ledger (by its letter)
                         {"F", "G", "C", 0, {}, "Yes"}, // a group without own ledgers' rows
                         {"F001", "D", "", 0, {}, "No"}}); // a ledger's mark changes nothing
    const struct {
        const char* code;
        double receipts, payments;
    } rows[] = {{"C", 300, 100}, {"C999", 7000, 0}, // a code no head lists adds nothing
                {"B", 1000, 0},  {"B001", 50.10, 20}, {"b001", 0.20, 0}, // case-blind
                {"B002", 5, 70}, {"150", 999, 0},     {"E", 30, 10},     {"B'7", 0, 4.5},
                {"A", 10, 0},    {"A001", 5, 0},      {"F", 7, 0},       {"F001", 0, 3}};
    for (const auto& r : rows)
        addRow(*m_source, QString::fromLatin1(r.code), r.receipts, r.payments);

    expectPosted(yearEnd::addCodeNewYear);
    const Openings expected{{"C", rs(1050) + rs(100) - rs(300)},
                            {"B", rs(10) + 5030 - rs(20) + rs(20) + rs(70) - rs(5) - 450},
                            {"B001", rs(10) + 5030 - rs(20)},
                            {"B002", rs(20) + rs(70) - rs(5)},
                            {"150", 0},
                            {"E", rs(100) + rs(30) - rs(10)},
                            {"B'7", -450},
                            {"A", 0},
                            {"A001", 0},
                            {"F", -rs(3)}, // its own row of 7 is in no ledger
                            {"F001", -rs(3)}};
    EXPECT_EQ(openings(*m_target), expected);

    // The other columns go over trimmed, as the source holds them.
    auto row = m_target->query(QStringLiteral("SELECT * FROM Heads WHERE Code = 'B001'"));
    ASSERT_TRUE(row.ok() && row->size() == 1);
    const db::Row& r = row->first();
    EXPECT_EQ(r.text("Head_AC"), "Head B001");
    EXPECT_EQ(r.text("G_D"), "D");
    EXPECT_EQ(r.text("Type_IE"), "IE");
    EXPECT_EQ(r.text("BankID"), "BK1");
    EXPECT_EQ(r.text("AC_Type"), "MAAC");
    EXPECT_EQ(r.text("IFSC"), "IFSC0");
    EXPECT_EQ(r.integer("Level"), 1);
    EXPECT_TRUE(r.isNull("CBalance"));
}

// The Tools posting into the open file: matched by trimmed code, the rest added, heads
// the previous year lacks keep their opening; a group marked No and its ledgers start at
// 0, the heads added included.
TEST_F(YearEndPostingTest, ToolsPostingUpdatesMatchedHeadsAndAddsTheRest) {
    addHeads(*m_source, {{"A", "G", "C", 40, {}, "No"},
                         {"A001", "D", "C", 30},
                         {"A002", "D", "C", 20},
                         {"B", "G", "C", 10},
                         {"B001", "D", "C", 5},
                         {"A003", "D", "C", 3}, // lacking in the open file
                         {"K", "G", "D", 8},    // lacking too: added with all its columns
                         {"150", "D", "C", 9}});
    for (const char* code : {"A", "A001", "A002", "B", "B001", "A003", "K", "150"})
        addRow(*m_source, QString::fromLatin1(code), 1, 0);
    // The open file: B first, so the last one-letter head matched is A (marked No).
    addHeads(*m_target, {{" B ", "G", "C", 111},
                         {"B001", "D", "C", 222},
                         {"Z001", "D", "C", 77}, // not in the previous year
                         {"B050", "D", "C", 50}, // not either, but a ledger of B
                         {"A", "G", "C", 333},
                         {"A001", "D", "C", 444},
                         {"A002", "D", "C", 555},
                         {"150", "D", "C", 666}});

    expectPosted(yearEnd::addCodeTools);
    // K, a debit group without ledgers: 8 + 0 - 1; B: the sum of its ledgers in the open
    // file, the one kept included.
    const Openings expected{{" B ", rs(56)}, {"B001", rs(6)}, {"Z001", rs(77)}, {"B050", rs(50)},
                            {"A", 0},        {"A001", 0},     {"A002", 0},      {"150", 0},
                            {"A003", 0},     {"K", rs(7)}};
    EXPECT_EQ(openings(*m_target), expected);
    auto k = m_target->query(QStringLiteral("SELECT Head_AC, G_D, Cr_Dr, Level FROM Heads WHERE "
                                            "Code = 'K'"));
    ASSERT_TRUE(k.ok() && k->size() == 1);
    EXPECT_EQ(k->first().text("Head_AC"), "Head K");
    EXPECT_EQ(k->first().text("Cr_Dr"), "D");
    EXPECT_EQ(count(*m_target, "Titles"), 0) << "the Tools posting writes no titles";
}

// Each head's opening comes from its own rule, whatever the stored order and whichever
// posting: a group marked No and the ledgers its Groups names start at 0, a ledger added
// to another group later does not, a group with ledgers takes their sum, and the Tools
// posting gives every head, matched or added, what a new year's file gives it.
TEST_F(YearEndPostingTest, BothPostingsGiveEachHeadItsOwnOpening) {
    const QList<Head> heads{
        {"A", "G", "C", 0},
        {"A001", "D", "C", 100, {}, {}, "A"},
        {"B", "G", "D", 0}, // a group whose own opening disagrees with its ledgers
        {"B1", "D", "D", 20000, {}, {}, "B"},
        {"S", "G", "C", 0, {}, "No"}, // Suspense, stored between other groups' ledgers
        {"S1", "D", "C", 70, {}, {}, "S"},
        {"B3", "D", "D", 500, {}, {}, "B"}, // a bank added to the chart later
        {"B10", "D", "D", 900, {}, {}, "B"},
        {"E", "G", "D", 0, {}, "No"}, // the last one-letter code, marked No
        {"E005", "D", "D", 8000.50, {}, {}, "E"},
        {"S3", "D", "C", 150, {}, {}, "S"},
        {"K", "G", "C", 0},   // a group without ledgers: its own closing
        {"G1", "D", "C", 40}, // no Groups: the group of its letter G, not a head
    };
    addHeads(*m_source, heads);
    const struct {
        const char* code;
        double receipts, payments;
    } rows[] = {{"A001", 10, 0}, {"B1", 7000, 0}, {"B3", 100, 0}, {"S1", 5, 0},
                {"E005", 0, 1},  {"K", 3, 0},     {"B", 1, 0},    {"G1", 2, 0}};
    for (const auto& r : rows)
        addRow(*m_source, QString::fromLatin1(r.code), r.receipts, r.payments);
    const QHash<QString, qint64> expected{
        {"A", rs(110)},    {"A001", rs(110)}, {"S", 0},
        {"S1", 0},         {"S3", 0},         {"B", rs(13000) + rs(400) + rs(900)},
        {"B1", rs(13000)}, {"B3", rs(400)},   {"B10", rs(900)},
        {"E", 0},          {"E005", 0},       {"K", rs(3)},
        {"G1", rs(42)}};
    const auto byCode = [this] {
        QHash<QString, qint64> out;
        for (const auto& [code, opening] : openings(*m_target))
            out.insert(code.trimmed(), opening);
        return out;
    };

    expectPosted(yearEnd::addCodeNewYear);
    EXPECT_EQ(byCode(), expected) << "new year";
    // The open file after Install New Year lacks the heads the chart had not yet: B10 and
    // S3 come in through the posting; the rest are matched.
    ASSERT_TRUE(
        m_target->exec(QStringLiteral("DELETE FROM Heads WHERE Code IN ('B10', 'S3')")).ok());
    ASSERT_TRUE(m_target->exec(QStringLiteral("UPDATE Heads SET OBalance = 1")).ok());
    expectPosted(yearEnd::addCodeTools);
    EXPECT_EQ(byCode(), expected) << "tools";
}

// Every nature balances by the one rule the reports use: what the new year carries is
// the closing the Ledger shows.
TEST_F(YearEndPostingTest, CarriedOpeningIsTheLedgersClosingForEveryNature) {
    const QStringList natures{"D", "d", "C", "c", "", "X"};
    QList<Head> heads;
    for (int i = 0; i < natures.size(); ++i)
        heads.append({QStringLiteral("L%1").arg(i + 1), "D", natures[i], 100, {}, {}, "L"});
    addHeads(*m_source, heads);
    ASSERT_TRUE(m_source->exec(QStringLiteral("UPDATE Heads SET Level = 2")).ok());
    for (const Head& h : heads)
        addRow(*m_source, h.code, 30, 1250);
    expectPosted(yearEnd::addCodeNewYear);

    const auto carried = openings(*m_target);
    ASSERT_EQ(carried.size(), heads.size());
    for (const auto& [code, opening] : carried) {
        reports::ReportOptions o;
        o.kind = reports::kindLedger;
        o.year = 2023;
        o.codeFrom = o.codeTo = code;
        const auto r = ledger::build(o, *m_source, {});
        ASSERT_TRUE(r.ok()) << r.error().toStdString();
        ASSERT_FALSE(r->rows.isEmpty());
        EXPECT_EQ(opening, r->rows.last().balance) << code.toStdString();
    }
    EXPECT_EQ(carried.at(natures.indexOf("c")).second, rs(100) + rs(30) - rs(1250));
    EXPECT_EQ(carried.at(natures.indexOf("D")).second, rs(100) + rs(1250) - rs(30));
}

// Deposits and both title rows of a new year's file; the passwords carried as stored.
TEST_F(YearEndPostingTest, NewYearCopiesDepositsAndTitles) {
    const QString op = passwordHash::make(QStringLiteral("operator-2023"));
    const QString ao = passwordHash::make(QStringLiteral("officer-2023"));
    ASSERT_TRUE(m_source
                    ->exec(QStringLiteral("INSERT INTO Titles (Title, Year, Address, Phone, EMail, "
                                          "LogIn, LockData) VALUES (?, 2023, ?, ?, ?, ?, 55)"),
                           {" Kovrin Trust ", "Main Road", "0471-234567", "office@kovrin.in", op})
                    .ok());
    ASSERT_TRUE(m_source->exec(QStringLiteral("INSERT INTO Titles (LogIn) VALUES (?)"), {ao}).ok());
    ASSERT_TRUE(m_source
                    ->exec(QStringLiteral(
                        "INSERT INTO FDs (Code, FDCode, FDNumber, Amount, ROI, DepDate, Status, "
                        "Rec, TransRec) VALUES ('D001 ', 'SBI', 'FD-9', 150000.5, 7.25, "
                        "'2023-05-01', 'A', 1, '202305011')"))
                    .ok());
    ASSERT_TRUE(
        m_source->exec(QStringLiteral("INSERT INTO FDs (Code, Amount) VALUES ('', 5)")).ok());

    const auto r = post(yearEnd::addCodeNewYear);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r->deposits, 1);

    auto fds = m_target->query(QStringLiteral("SELECT * FROM FDs"));
    ASSERT_TRUE(fds.ok() && fds->size() == 1);
    const db::Row& fd = fds->first();
    EXPECT_EQ(fd.text("Code"), "D001");
    EXPECT_EQ(fd.text("FDNumber"), "FD-9");
    EXPECT_EQ(gMain::toPaise(fd.number("Amount")), 15000050);
    EXPECT_DOUBLE_EQ(fd.number("ROI"), 7.25);
    EXPECT_EQ(fd.text("DepDate"), "2023-05-01");
    EXPECT_TRUE(fd.isNull("MatDate")) << "an empty date stays unwritten";
    EXPECT_EQ(fd.text("TransRec"), "202305011");

    auto titles = m_target->query(QStringLiteral("SELECT * FROM Titles ORDER BY rowid"));
    ASSERT_TRUE(titles.ok());
    ASSERT_EQ(titles->size(), 2);
    const db::Row& first = titles->at(0);
    EXPECT_EQ(first.text("Title"), "Kovrin Trust");
    EXPECT_EQ(first.integer("Year"), 2024);
    EXPECT_EQ(first.text("Address"), "Main Road");
    EXPECT_EQ(first.text("Phone"), "0471-234567");
    EXPECT_EQ(first.text("EMail"), "office@kovrin.in");
    EXPECT_EQ(first.integer("LockData"), 0);
    EXPECT_EQ(first.text("LogIn"), op);
    EXPECT_EQ(titles->at(1).text("LogIn"), ao) << "the officer's password is carried";
    EXPECT_TRUE(titles->at(1).isNull("Title"));
}

// A previous year without heads or titles: the title rows are still written, with the
// initial passwords of the settings store; a row the target already has is overwritten.
TEST_F(YearEndPostingTest, EmptyPreviousYearStillGetsBothTitleRows) {
    ASSERT_TRUE(m_target
                    ->exec(QStringLiteral("INSERT INTO Titles (Title, Year, LockData) VALUES "
                                          "('Old', 1999, 12)"))
                    .ok());
    const auto r = post(yearEnd::addCodeNewYear);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r->headsAdded, 0);
    EXPECT_EQ(count(*m_target, "Heads"), 0);
    auto titles = m_target->query(QStringLiteral("SELECT * FROM Titles ORDER BY rowid"));
    ASSERT_TRUE(titles.ok());
    ASSERT_EQ(titles->size(), 2);
    EXPECT_EQ(titles->at(0).text("Title"), "");
    EXPECT_EQ(titles->at(0).integer("Year"), 2024);
    EXPECT_EQ(titles->at(0).integer("LockData"), 0);
    EXPECT_TRUE(
        passwordHash::verify(titles->at(0).text("LogIn"), passwordHash::initialOperatorPassword())
            .match);
    EXPECT_TRUE(
        passwordHash::verify(titles->at(1).text("LogIn"), passwordHash::initialOfficerPassword())
            .match);
}

// Codes of 11 to 20 characters post into a new file, whose columns are still the
// narrow ones of a file never opened.
TEST_F(YearEndPostingTest, LongCodesFitTheNewFile) {
    for (const char* table : {"Heads", "Transactions"})
        ASSERT_TRUE(gNewMDB::widenColumn(*m_source, table, "Code", 20).ok());
    const QString code = QStringLiteral("B0000000000000000001");
    addHeads(*m_source, {{"B", "G", "C", 0}, {code, "D", "C", 12.5, {}, {}, "B"}});
    addRow(*m_source, code, 100, 0);
    expectPosted(yearEnd::addCodeNewYear);
    EXPECT_EQ(openings(*m_target), (Openings{{"B", 1250 + rs(100)}, {code, 1250 + rs(100)}}));
}

// Any failure part-way leaves the target exactly as it was, its columns included.
TEST_F(YearEndPostingTest, FailureLeavesTheTargetAsBefore) {
    addHeads(*m_source, {{"B", "G", "C", 10}, {"B001", "D", "C", 20}, {"B002", "D", "C", 30}});
    ASSERT_TRUE(
        m_source->exec(QStringLiteral("INSERT INTO FDs (Code, Rec) VALUES ('D1', 1)")).ok());
    addRow(*m_source, "B001", 5, 0);

    struct {
        const char* name;
        int addCode;
        const char* table;
        const char* event;
        const char* when;
    } cases[] = {
        {"late new head", yearEnd::addCodeNewYear, "Heads", "INSERT", "NEW.Code = 'B002'"},
        {"titles", yearEnd::addCodeNewYear, "Titles", "INSERT", "NEW.LogIn IS NOT NULL"},
        {"late opening", yearEnd::addCodeTools, "Heads", "UPDATE", "NEW.Code = 'B002'"},
    };
    for (const auto& c : cases) {
        YearFixture target{QStringLiteral("ZZ"), 2024, m_year.password()};
        auto conn = target.open();
        ASSERT_TRUE(conn);
        if (c.addCode == yearEnd::addCodeTools)
            addHeads(*conn, {{"B", "G", "C", 1}, {"B001", "D", "C", 2}, {"B002", "D", "C", 3}});
        failWhen(*conn, c.table, c.event, c.when);
        const Openings before = openings(*conn);

        yearEnd::PostingRequest r;
        r.sourcePath = m_year.pathFor(2023);
        r.password = m_year.password();
        r.addCode = c.addCode;
        r.titleYear = 2024;
        const auto posted = yearEnd::postClosingBalances(r, *conn);
        ASSERT_FALSE(posted.ok()) << c.name;
        EXPECT_TRUE(posted.error().contains("injected failure")) << posted.error().toStdString();
        EXPECT_EQ(openings(*conn), before) << c.name;
        EXPECT_EQ(count(*conn, "FDs"), 0) << c.name;
        EXPECT_EQ(count(*conn, "Titles"), 0) << c.name;
        auto cols = conn->columns("Heads");
        ASSERT_TRUE(cols.ok());
        EXPECT_EQ(cols->at(0).size, 10) << c.name << ": the widening went back too";
        EXPECT_FALSE(conn->inTransaction()) << c.name;
    }
}

// Inside a transaction of the caller (the Excel import) the posting is the caller's to
// keep or drop.
TEST_F(YearEndPostingTest, CallersTransactionDecides) {
    addHeads(*m_source, {{"B", "G", "C", 10}});
    for (const bool keep : {false, true}) {
        {
            db::Transaction tx(*m_target);
            ASSERT_TRUE(tx.ok());
            expectPosted(yearEnd::addCodeNewYear);
            if (keep) {
                ASSERT_TRUE(tx.commit().ok());
            }
        }
        EXPECT_EQ(count(*m_target, "Heads"), keep ? 1 : 0);
        EXPECT_EQ(count(*m_target, "Titles"), keep ? 2 : 0);
    }
}

// A missing source, and a source that is the target itself, are refused untouched.
TEST_F(YearEndPostingTest, RefusesMissingSourceAndPostingIntoItself) {
    addHeads(*m_target, {{"B", "G", "C", 10}});
    struct {
        QString source;
    } cases[] = {{m_year.pathFor(2019)}, {m_year.pathFor(2024)}};
    for (const auto& c : cases) {
        yearEnd::PostingRequest r;
        r.sourcePath = c.source;
        r.password = m_year.password();
        r.addCode = yearEnd::addCodeTools;
        EXPECT_FALSE(yearEnd::postClosingBalances(r, *m_target).ok()) << c.source.toStdString();
        EXPECT_EQ(openings(*m_target), (Openings{{"B", rs(10)}}));
        EXPECT_FALSE(QFileInfo::exists(m_year.pathFor(2019)));
    }
}
