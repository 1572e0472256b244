/*
 * Builds a fixed table of write operations, from posting one cash-book row to converting a whole
 * file, which tests can look up by name. An action pairs a prepare step, which makes year files,
 * workbooks or fixtures in a folder, with a run step that does the one operation. sceneIn names
 * the paths, prepare must come before run, and stateOf reduces what the folder then holds to
 * something comparable. Dates and amounts are fixed, so two runs that start from equal folders get
 * equal input, and copyFolder can make such a folder.
 */
#include "tests/reliability/Actions.h"

#include "accounts/ChartRows.h"
#include "accounts/ChartStore.h"
#include "accounts/DepositRegister.h"
#include "cashbook/CashBookDay.h"
#include "cashbook/CashPosting.h"
#include "cashbook/DayBookAccept.h"
#include "cashbook/DayBookStore.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/data/YearLoader.h"
#include "core/data/gNewMDB.h"
#include "tests/transfer/SheetTestData.h"
#include "tests/transfer/TransferTestData.h"
#include "transfer/AccessReader.h"
#include "transfer/DayBookImport.h"
#include "transfer/DosImport.h"
#include "transfer/JetYearConvert.h"
#include "transfer/OldImport.h"
#include "transfer/XLImport.h"
#include "transfer/YearEndPosting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace reliability {

namespace {

QString pass() {
    return QString::fromLatin1(password);
}

// ASSERT_TRUE ends only this helper: the failure is recorded with the statement's text, and the
// caller goes on to its next line.
void exec(db::Connection& c, const QString& sql, const QVariantList& params = {}) {
    const Status s = c.exec(sql, params);
    ASSERT_TRUE(s.ok()) << sql.toStdString() << ": " << s.error().toStdString();
}

// A year file with a chart, a few hundred cash-book rows and deposits: enough pages
// that a save spills over several of them.
void makeYear(const QString& path, int year, int rows) {
    // The file has to exist with its tables before a connection can fill it, and both steps must
    // use the same password.
    ASSERT_TRUE(gNewMDB::createDataFile(path, pass()).ok()) << path.toStdString();
    db::Connection c;
    ASSERT_TRUE(c.open(path, pass()).ok());
    // One transaction holds all the inserts, so the sample year is committed whole at the end.
    db::Transaction tx(c);
    // The Groups column holds the code of the parent: A001 has A there, and a top group has an
    // empty text. Level is 1 for groups and 2 for their ledgers.
    const QString head = QStringLiteral(
        "INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups, Level, OBalance, Type_IE, Type_AL)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, 'IE', 'AL')");
    exec(c, head, {"C", "Cash Account", "G", "D", "", 1, 5000.0});
    exec(c, head, {"A", "Fees", "G", "C", "", 1, 0.0});
    // Nine ledgers, A001 to A009, with opening balances from 10 to 90. The cash-book rows, the Day
    // Book groups and the sheet rows all pick codes by 1 + i % 9, so a change in the number of
    // ledgers has to be made there too.
    for (int i = 1; i <= 9; ++i)
        exec(c, head,
             {QStringLiteral("A00%1").arg(i), QStringLiteral("Fee %1").arg(i), "D", "C", "A", 2,
              10.0 * i});
    exec(c, head, {"B", "Banks", "G", "D", "", 1, 0.0});
    exec(c, head, {"B001", "State Bank, Main Road", "D", "D", "B", 2, 2500.0});
    exec(c, head, {"D", "Deposits", "G", "D", "", 1, 0.0});
    exec(c, head, {"D001", "Canara Bank, Market", "D", "D", "D", 2, 0.0});
    exec(c, head, {"D002", "State Bank, Fort", "D", "D", "D", 2, 0.0});
    // Odd rows are receipts and even rows payments, each with only its own kind of number set. Row
    // 3 is dated 4 April, goes to A004 with cheque Ch 1003 and receives 103.00; row 4 goes to A005
    // and pays 54.25. The dates go round within 40 days, from 1 April to 10 May.
    for (int i = 1; i <= rows; ++i)
        exec(c,
             QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code, Narration, Cheque, "
                            "Receipt_No, Voucher_No, Receipts, Payments, DBookID) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '0704011010')"),
             {double(i), QDate(year, 4, 1).addDays(i % 40), QStringLiteral("A00%1").arg(1 + i % 9),
              QStringLiteral("Entry %1 of the sample year, with some words in it").arg(i),
              i % 3 ? QVariant() : QVariant(QStringLiteral("Ch %1").arg(1000 + i)),
              i % 2 ? QVariant(i) : QVariant(), i % 2 ? QVariant() : QVariant(i),
              i % 2 ? 100.0 + i : 0.0, i % 2 ? 0.0 : 50.25 + i});
    // Deposits alternate between the two bank ledgers, the odd ones in D001. In a 2007 file number
    // 3 is FD-3, dated 3 April, with an amount of 30,000, a maturity amount of 33,000 and TransRec
    // 20073.
    for (int i = 1; i <= 12; ++i)
        exec(c,
             QStringLiteral("INSERT INTO FDs (Code, Rec, Amount, FDCode, DepDate, TransRec, "
                            "MaturityAmt) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {i % 2 ? "D001" : "D002", double(i), 10000.0 * i, QStringLiteral("FD-%1").arg(i),
              QDate(year, 4, i), QStringLiteral("%1%2").arg(year).arg(i), 11000.0 * i});
    // countersOf takes its lockRec from the LockData of this row.
    exec(c,
         QStringLiteral("INSERT INTO Titles (Title, Year, Address, Phone, LockData) VALUES "
                        "('Sample Trust', ?, 'Main Road', '0471', 0)"),
         {year});
    ASSERT_TRUE(tx.commit().ok());
}

cashPosting::Counters countersOf(db::Connection& c) {
    cashPosting::Counters out;
    // Read from the open year just before use, so that numbering goes on from the rows the file
    // really holds.
    const auto n = cashBookDay::readCounters(c);
    // On a failed read the caller gets default counters and no error.
    if (!n) return out;
    out.lastRec = n->lastRec;
    out.lastReceiptNo = n->lastReceiptNo;
    out.lastVoucherNo = n->lastVoucherNo;
    out.lastDate = n->latestDate;
    // Ordered by rowid, so the oldest row decides if Titles has several.
    out.lockRec =
        c.scalar(QStringLiteral("SELECT LockData FROM Titles ORDER BY rowid")).value().toLongLong();
    return out;
}

QString yearFile() {
    // The prefix REL has to agree with the one stateOf lists years by, and 2007 with the year
    // given to makeYear.
    return QStringLiteral("REL2007.MDB");
}

// The Day Book of the Accept: fifty groups, ten of them changing posted rows.
QList<dayBook::Group> dayBookGroups() {
    // Gives the same list on each call, which lets the Accept action save it while preparing and
    // build it again for the run.
    QList<dayBook::Group> out;
    for (int i = 0; i < 50; ++i) {
        dayBook::Group g;
        g.date = QStringLiteral("12-05-2007");
        // The first 25 groups are receipts and the last 25 payments, with amounts that depend on i
        // % 25: group 3 receives 1,003.50 and group 28 pays 1,003.50. Both sides come to
        // 25,312.50, so the Day Book balances.
        const bool receipt = i < 25;
        g.code = receipt ? QStringLiteral("A00%1").arg(1 + i % 9) : QStringLiteral("B001");
        g.head = g.code;
        (receipt ? g.receipts : g.payments) =
            QStringLiteral("1,0%1.50").arg(i % 25, 2, 10, QChar(u'0'));
        g.bookId = QStringLiteral("0705121010");
        g.narration = QStringLiteral("Day Book group %1").arg(i);
        if (i < 5) { // edits of posted receipts and payments
            // Rec 100 to 104 here and 225 to 229 below must be among the posted rows, so the year
            // needs at least 229 of them; the Accept action makes 400.
            g.rec = QString::number(100 + i);
            g.status = QStringLiteral("E");
        } else if (i >= 25 && i < 30) {
            g.rec = QString::number(200 + i);
            g.status = QStringLiteral("D");
        }
        out << g;
    }
    return out;
}

// A cash-book workbook of a few hundred rows for the appends.
void writeCashSheet(const QString& path) {
    // The header row comes first, and the lists below have to keep to the order of its columns.
    QList<QStringList> rows = {sheetTest::cashHeaders()};
    // Every fifth row, from the first on, has a code such as X0 or X5 that makeYear does not put
    // in the chart. An odd i fills the seventh column (101.25 for 1), an even i the eighth (42.50
    // for 2). The dates run from 1 April 2012 to 25 January 2013.
    for (int i = 0; i < 300; ++i)
        rows << QStringList{
            QDate(2012, 4, 1).addDays(i % 300).toString(QStringLiteral("dd-MM-yyyy")),
            i % 5 ? QStringLiteral("A00%1").arg(1 + i % 9) : QStringLiteral("X%1").arg(i),
            QStringLiteral("Head %1").arg(i),
            QStringLiteral("Sheet row %1 with a narration").arg(i),
            i % 4 ? QString() : QStringLiteral("Ch %1").arg(500000 + i),
            QString(),
            i % 2 ? QStringLiteral("%1.25").arg(100 + i) : QString(),
            i % 2 ? QString() : QStringLiteral("%1.50").arg(40 + i)};
    sheetTest::writeTextWorkbook(path, rows);
}

Status xlRun(const Scene& s, xlImport::Kind kind,
             const QString& book = QStringLiteral("Cash2012.xlsx")) {
    xlImport::Request r;
    r.workbook = QDir(s.dir).filePath(book);
    r.target = s.file;
    r.year = 2012;
    r.password = pass();
    r.kind = kind;
    r.address = QStringLiteral("Main Road");
    r.phone = QStringLiteral("0471");
    // A run killed after its backup leaves that copy: the next run, a minute on, makes its own.
    const int backups =
        int(QDir(s.dir).entryList({QStringLiteral("ABC2012_*.MDB")}, QDir::Files).size());
    // With no backup in the folder the moment is 09:05, with two it is 09:07. Counting the files,
    // and not the calls, keeps this right when the earlier run was in a process that was killed.
    r.moment = QDateTime(QDate(2012, 6, 1), QTime(9, 5)).addSecs(60 * backups);
    // The import reports through a type of its own; its reason becomes the error text of the
    // Status.
    const auto o = xlImport::run(r);
    return o.ok() ? Status::success() : Status::fail(o.reason);
}

// The indents of both days as the Day Book import builds them, and one bank row that
// balances them for the Accept.
Result<QList<dayBook::Group>> importedGroups(const Scene& s, db::Connection& c) {
    using R = Result<QList<dayBook::Group>>;
    // prepareIndents puts SRC.MDB beside the year file, so that step must have come first.
    auto file = AccessFile::open(QDir(s.dir).filePath(QStringLiteral("SRC.MDB")));
    if (!file) return R::fail(file.error());
    const auto source = dayBookImport::readIndents(**file);
    if (!source) return R::fail(source.error());
    // The chart of the open year supplies the names, both for the built groups and for the bank
    // row added at the end.
    HeadList heads;
    auto read = c.query(QStringLiteral("SELECT Code, Head_AC FROM Heads ORDER BY rowid"));
    if (!read) return R::fail(read.error());
    for (const db::Row& r : *read)
        heads.append(r.text(QStringLiteral("Code")), r.text(QStringLiteral("Head_AC")));
    // The fixed day and book id make each call build the same groups from the same source, so
    // groups saved in one step can be accepted in a later one.
    const QString day = QStringLiteral("15-05-2012");
    const QString bookId = QStringLiteral("1205151000");
    QList<dayBook::Group> groups =
        dayBookImport::buildGroups(*source, source->dates, day, bookId, heads).groups;
    // Totalled before the bank row is added, because that row has to make up the difference.
    const dayBook::Totals t = dayBook::totals(groups);
    // The totals count hundredths. A diff of 123405 becomes a bank payment of 1234.05, where the
    // padding to two digits keeps it from reading 1234.5; a diff of -250 becomes a receipt of
    // 2.50. At zero a receipt of 0.00 is still added.
    const qint64 diff = t.receipts - t.payments;
    dayBook::Group bank;
    bank.date = day;
    bank.code = QStringLiteral("B001");
    bank.head = heads.nameOf(bank.code);
    (diff > 0 ? bank.payments : bank.receipts) =
        QStringLiteral("%1.%2").arg(qAbs(diff) / 100).arg(qAbs(diff) % 100, 2, 10, QChar(u'0'));
    bank.bookId = bookId;
    bank.narration = QStringLiteral("Balance to bank");
    groups << bank;
    return groups;
}

// The import's one write: the Day Book saved with the groups.
Status dayBookImportRun(const Scene& s, db::Connection& c) {
    // Builds the groups anew from the source file, so the prepare step has nothing to hand over
    // but the folder.
    const auto groups = importedGroups(s, c);
    if (!groups) return Status::fail(groups.error());
    const auto stored = dayBookStore::daySave(c, *groups);
    return stored ? Status::success() : Status::fail(stored.error());
}

// A year of 2012 whose chart has the indents' codes, and the indents file beside it.
void prepareIndents(const Scene& s) {
    makeYear(s.file, 2012, 300);
    db::Connection c;
    ASSERT_TRUE(c.open(s.file, pass()).ok());
    const QString head = QStringLiteral(
        "INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups, Level, OBalance, Type_IE, "
        "Type_AL) VALUES (?, ?, 'D', 'C', 'A', 2, 0, 'IE', 'AL')");
    // Both codes go in as level 2 ledgers of group A without an opening balance.
    exec(c, head, {"F01", "Fees counter"});
    exec(c, head, {"Z999", "Sundries"});
    transferTest::copyFixture(QStringLiteral("daybook_source.mdb"), s.dir,
                              QStringLiteral("SRC.MDB"));
}

QDateTime jetMoment() {
    // A fixed moment instead of the clock gives each conversion the same input.
    return QDateTime(QDate(2024, 4, 2), QTime(20, 15));
}

QByteArray digestOf(const QString& path) {
    QFile f(path);
    // An unreadable file gets a mark that no digest can equal, since a SHA-256 digest has 32 bytes
    // and the mark 12. It then shows as a difference instead of being passed over.
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool sameInode(const QString& a, const QString& b) {
    struct stat sa = {};
    struct stat sb = {};
    // Inode numbers are unique only within one device, so the device has to match as well. If stat
    // fails for either path the answer is false, and the two count as different files.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_ino == sb.st_ino &&
           sa.st_dev == sb.st_dev;
}

// The converted folder: the Jet file by its bytes while it is there, else the year file,
// and every other visible file by its bytes (the kept Jet file under one name whatever its
// moment). A build under its hidden name is scratch the next run drops; so is a second
// name of the Jet file itself, left by a run stopped before the new file took its place.
YearState jetFolderState(const Scene& s) {
    YearState st;
    // The header decides and not the name, because the converted file takes the name the Jet file
    // had.
    const bool jet = jetYearConvert::hasJetHeader(s.file);
    if (jet) {
        st.exists = true;
        // The Jet file is not opened as a year here. These fields are filled by hand, and the
        // digest alone tells whether it changed.
        st.integrity = QStringLiteral("ok");
        st.schema << QStringLiteral("jet file");
        st.digests.insert(QStringLiteral("jet file"), digestOf(s.file));
    } else {
        st = YearState::of(s.file, pass());
    }
    // For KPS2023.MDB the kept file's name starts with KPS2023_JET_.
    const QString base = QFileInfo(s.file).completeBaseName() + QStringLiteral("_JET_");
    // Hidden files are not asked for, and that is what leaves unfinished builds out of the state.
    for (const QFileInfo& fi : QDir(s.dir).entryInfoList(QDir::Files)) {
        // Already covered above, either by its digest or by its contents as a year.
        if (fi.filePath() == s.file) continue;
        const bool kept = fi.fileName().startsWith(base);
        // While the Jet file is in place, a link to it holds nothing new, and counting it would
        // make a stopped run look different from one that never began. A separate copy has another
        // inode, so its bytes do count.
        if (kept && jet && sameInode(fi.filePath(), s.file)) continue;
        st.digests.insert(kept ? QStringLiteral("kept jet file") : fi.fileName(),
                          digestOf(fi.filePath()));
    }
    return st;
}

QList<Action> build() {
    // The order of the entries is the order in which actionNames gives the names.
    QList<Action> out;

    // Each entry has a name, the file name within the scene's folder, two flags, and the prepare
    // and run steps. The first flag is true where the run works on the connection it is handed;
    // the other runs ignore that argument and go by path. The second is set for actions such as
    // newYear, whose file is not there until the run makes it.
    out << Action{QStringLiteral("posting"),
                  yearFile(),
                  true,
                  false,
                  [](const Scene& s) { makeYear(s.file, 2007, 400); },
                  [](const Scene&, db::Connection& c) -> Status {
                      cashPosting::PostingRow r;
                      // Two days after the latest row that makeYear puts in, which is 10 May.
                      r.date = QStringLiteral("12-05-2007");
                      r.code = QStringLiteral("D001"); // a deposit: a register row too
                      r.narration = QStringLiteral("Deposit made");
                      r.payments = QStringLiteral("25,000.00");
                      r.dBookId = QStringLiteral("0705121010");
                      auto p = cashPosting::postRow(c, r, countersOf(c));
                      return p ? Status::success() : Status::fail(p.error());
                  }};

    out << Action{QStringLiteral("dayBookAccept"),
                  yearFile(),
                  true,
                  false,
                  [](const Scene& s) {
                      makeYear(s.file, 2007, 400);
                      db::Connection c;
                      ASSERT_TRUE(c.open(s.file, pass()).ok());
                      // Saving the Day Book belongs to the preparation, so the run is the Accept
                      // alone, on a file that already holds these groups.
                      const auto stored = dayBookStore::daySave(c, dayBookGroups());
                      ASSERT_TRUE(stored.ok()) << stored.error().toStdString();
                  },
                  [](const Scene&, db::Connection& c) -> Status {
                      dayBookAccept::AcceptInput in;
                      in.groups = dayBookGroups();
                      in.counters = countersOf(c);
                      in.deletedCount = 2;
                      in.now = QDateTime(QDate(2007, 5, 12), QTime(18, 30));
                      const auto r = dayBookAccept::accept(c, in);
                      // Only Accepted counts as success. Another status may come without a
                      // message, and the fixed text then keeps the error from being empty.
                      if (r.status == dayBookAccept::AcceptStatus::Accepted)
                          return Status::success();
                      return Status::fail(r.message.isEmpty() ? QStringLiteral("not accepted")
                                                              : r.message);
                  }};

    out << Action{QStringLiteral("chartRecode"),
                  yearFile(),
                  true,
                  false,
                  [](const Scene& s) { makeYear(s.file, 2007, 400); },
                  [](const Scene&, db::Connection& c) -> Status {
                      auto load = chart::loadChart(c);
                      if (!load) return Status::fail(load.error());
                      QList<chart::Row> rows = load->rows;
                      int at = -1;
                      // The search does not stop at a match, so the last one would win; the sample
                      // chart has A once.
                      for (int i = 0; i < rows.size(); ++i)
                          if (rows[i].trimmed(chart::colCode) == u"A") at = i;
                      if (at < 0) return Status::fail(QStringLiteral("no group A"));
                      // The group and its nine ledgers: heads, cash book and all.
                      const auto check = chart::checkRecode(c, rows, at, QStringLiteral("F"), {});
                      // There are two ways to fail: the check could not be made, or it was made
                      // and refuses the new code, with the reason in its text.
                      if (!check) return Status::fail(check.error());
                      if (!check->ok()) return Status::fail(check->text);
                      // Changes the rows in memory only, so the file stays as it was until
                      // saveChart.
                      chart::applyRecode(rows, at, QStringLiteral("F"));
                      const auto saved = chart::saveChart(c, rows, {});
                      return saved ? Status::success() : Status::fail(saved.error());
                  }};

    out << Action{QStringLiteral("depositSave"),
                  yearFile(),
                  true,
                  false,
                  [](const Scene& s) { makeYear(s.file, 2007, 50); },
                  [](const Scene&, db::Connection& c) -> Status {
                      auto reg = deposits::load(c);
                      if (!reg) return Status::fail(reg.error());
                      QList<deposits::Deposit> rows = reg->deposits;
                      // The twelve deposits from makeYear get amounts from 20000 to 20011, and one
                      // more is added below, so a single save covers changed rows and a new one.
                      for (int i = 0; i < rows.size(); ++i) {
                          rows[i].amount = QString::number(20000 + i);
                          rows[i].remarks = QStringLiteral("renewed %1").arg(i);
                      }
                      deposits::Deposit fresh;
                      fresh.code = QStringLiteral("D002");
                      fresh.amount = QStringLiteral("5,000.00");
                      fresh.depDate = QStringLiteral("02-06-2007");
                      rows << fresh;
                      return deposits::save(c, rows);
                  }};

    out << Action{QStringLiteral("yearEnd"),
                  yearFile(),
                  true,
                  false,
                  [](const Scene& s) {
                      // The source year is the large one, with 600 rows against 20 in the file
                      // that receives the posting.
                      makeYear(QDir(s.dir).filePath(QStringLiteral("REL2006.MDB")), 2006, 600);
                      makeYear(s.file, 2007, 20);
                  },
                  [](const Scene& s, db::Connection& c) -> Status {
                      yearEnd::PostingRequest r;
                      // The source is given by path, while the receiving year is the open
                      // connection.
                      r.sourcePath = QDir(s.dir).filePath(QStringLiteral("REL2006.MDB"));
                      r.password = pass();
                      // newYear passes addCodeNewYear instead, so the posting is run with both
                      // settings.
                      r.addCode = yearEnd::addCodeTools;
                      const auto done = yearEnd::postClosingBalances(r, c);
                      return done ? Status::success() : Status::fail(done.error());
                  }};

    // The whole of Install New Year: the next year's file made beside the open one and
    // filled by the posting.
    out << Action{QStringLiteral("newYear"),
                  QStringLiteral("REL2008.MDB"),
                  false,
                  true,
                  [](const Scene& s) { makeYear(QDir(s.dir).filePath(yearFile()), 2007, 400); },
                  [](const Scene& s, db::Connection&) -> Status {
                      yearEnd::PostingRequest r;
                      // The path names the old year; s.file is the new one, which the prepare step
                      // does not make.
                      r.sourcePath = QDir(s.dir).filePath(yearFile());
                      r.password = pass();
                      r.addCode = yearEnd::addCodeNewYear;
                      r.titleYear = 2008;
                      const auto done = yearEnd::makeNewYearFile(s.file, r);
                      return done ? Status::success() : Status::fail(done.error());
                  }};

    out << Action{QStringLiteral("oldImport"),
                  QStringLiteral("ABC2006.MDB"),
                  false,
                  true,
                  [](const Scene& s) {
                      // The source gets a name other than the target's, so ABC2006.MDB is not
                      // there until the run.
                      transferTest::copyFixture(QStringLiteral("old_format_2006.mdb"), s.dir,
                                                QStringLiteral("OLD_ABC2006.MDB"));
                  },
                  [](const Scene& s, db::Connection&) -> Status {
                      const auto done = oldImport::importFile(
                          QDir(s.dir).filePath(QStringLiteral("OLD_ABC2006.MDB")), s.file, pass());
                      return done ? Status::success() : Status::fail(done.error());
                  }};

    out << Action{QStringLiteral("dosImport"),
                  QStringLiteral("ABC2005.MDB"),
                  false,
                  true,
                  [](const Scene& s) {
                      QList<QStringList> more;
                      // The 400 added records are numbered 100 to 499, all with 20050501 and
                      // 250.50, which makes 100,200.00 in all.
                      for (int i = 0; i < 400; ++i)
                          more << QStringList{QString::number(100 + i),
                                              "20050501",
                                              "A",
                                              QStringLiteral("Fee receipt %1").arg(i),
                                              "",
                                              QString::number(10 + i),
                                              "",
                                              "250.50",
                                              "0"};
                      transferTest::writeDosSet(s.dir, QString(), more);
                  },
                  [](const Scene& s, db::Connection&) -> Status {
                      dosImport::Request r;
                      r.folder = s.dir;
                      // The header has to be read before the import, since the request carries it.
                      const auto head = dosImport::readHead(dosImport::findSet(s.dir).head);
                      if (!head) return Status::fail(head.error());
                      r.header = *head;
                      r.address = QStringLiteral("Main Road");
                      r.target = s.file;
                      r.password = pass();
                      r.moment = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
                      const auto done = dosImport::importSet(r);
                      return done ? Status::success() : Status::fail(done.error());
                  }};

    out << Action{
        QStringLiteral("xlAppend"),
        QStringLiteral("ABC2012.MDB"),
        false,
        false,
        [](const Scene& s) {
            // Year and workbook have 300 rows each, so the append goes onto a cash book that is
            // already filled.
            makeYear(s.file, 2012, 300);
            writeCashSheet(QDir(s.dir).filePath(QStringLiteral("Cash2012.xlsx")));
        },
        [](const Scene& s, db::Connection&) -> Status { return xlRun(s, xlImport::Kind::Append); }};

    out << Action{QStringLiteral("xlNewFile"),
                  QStringLiteral("ABC2012.MDB"),
                  false,
                  true,
                  [](const Scene& s) {
                      // The new name must match the one the run passes to xlRun. The target
                      // ABC2012.MDB is not made here.
                      sheetTest::copySheetFixture(QStringLiteral("CashBook2013.xls"), s.dir,
                                                  QStringLiteral("Cash2012.xls"));
                  },
                  [](const Scene& s, db::Connection&) -> Status {
                      return xlRun(s, xlImport::Kind::NewInstitution,
                                   QStringLiteral("Cash2012.xls"));
                  }};

    // Here the run both reads the indents and saves the Day Book; the next action moves that into
    // its preparation.
    out << Action{
        QStringLiteral("dayBookImport"),
        QStringLiteral("REL2012.MDB"),
        true,
        false,
        [](const Scene& s) { prepareIndents(s); },
        [](const Scene& s, db::Connection& c) -> Status { return dayBookImportRun(s, c); }};

    out << Action{QStringLiteral("dayBookImportAccept"),
                  QStringLiteral("REL2012.MDB"),
                  true,
                  false,
                  [](const Scene& s) {
                      prepareIndents(s);
                      db::Connection c;
                      ASSERT_TRUE(c.open(s.file, pass()).ok());
                      const Status saved = dayBookImportRun(s, c);
                      ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
                  },
                  [](const Scene& s, db::Connection& c) -> Status {
                      // Built again from SRC.MDB with the same day and book id, so these groups
                      // match the ones saved while preparing.
                      const auto groups = importedGroups(s, c);
                      if (!groups) return Status::fail(groups.error());
                      dayBookAccept::AcceptInput in;
                      in.groups = *groups;
                      in.counters = countersOf(c);
                      in.now = QDateTime(QDate(2012, 5, 15), QTime(18, 30));
                      const auto r = dayBookAccept::accept(c, in);
                      if (r.status == dayBookAccept::AcceptStatus::Accepted)
                          return Status::success();
                      return Status::fail(r.message.isEmpty() ? QStringLiteral("not accepted")
                                                              : r.message);
                  }};

    out << Action{QStringLiteral("jetConvert"),
                  QStringLiteral("KPS2023.MDB"),
                  false,
                  true,
                  [](const Scene& s) {
                      // The fixture takes the name of the scene's own file, so the run finds a Jet
                      // file where the year file is to be.
                      transferTest::copyFixture(QStringLiteral("KPS2023.MDB"), s.dir,
                                                QStringLiteral("KPS2023.MDB"));
                  },
                  [](const Scene& s, db::Connection&) -> Status {
                      const auto done = jetYearConvert::convertFile(s.file, pass(), jetMoment());
                      return done ? Status::success() : Status::fail(done.error());
                  }};

    out << Action{
        QStringLiteral("compaction"),
        yearFile(),
        false,
        false,
        [](const Scene& s) {
            // Half of the 600 rows are deleted again. The connection is local to this step, so it
            // is gone before the run compacts the file by its path.
            makeYear(s.file, 2007, 600);
            db::Connection c;
            ASSERT_TRUE(c.open(s.file, pass()).ok());
            // Free pages for the compaction to drop.
            exec(c, QStringLiteral("DELETE FROM Transactions WHERE Rec > 300"));
        },
        [](const Scene& s, db::Connection&) -> Status { return db::compactFile(s.file, pass()); }};
    return out;
}

} // namespace

const QList<Action>& actions() {
    // Built at the first call and kept until the program ends, so references to its entries stay
    // valid.
    static const QList<Action> list = build();
    return list;
}

const Action& action(const QString& name) {
    for (const Action& a : actions())
        if (a.name == name) return a;
    // An unknown name gives an entry whose own name is empty, which a caller can test for.
    static const Action none;
    return none;
}

QStringList actionNames() {
    QStringList out;
    for (const Action& a : actions())
        out << a.name;
    return out;
}

QStringList actionNamesOnFiles() {
    QStringList out;
    // Leaves out actions such as newYear and oldImport, whose file is made by the run.
    for (const Action& a : actions())
        if (!a.makesFile) out << a.name;
    return out;
}

YearState stateOf(const Action& a, const Scene& s) {
    // This action's folder may still hold a Jet file under the year's name, so it is read in a way
    // of its own.
    if (a.name == u"jetConvert") return jetFolderState(s);
    YearState st = YearState::of(s.file, pass());
    // Whatever a stopped New Year leaves beside the files is never offered as a year.
    if (a.name == u"newYear")
        st.digests.insert(QStringLiteral("years listed"),
                          gMain::yearsInFolder(s.dir, QStringLiteral("REL")).join(u',').toUtf8());
    return st;
}

Scene sceneIn(const Action& a, const QString& dir) {
    // Only puts the paths together; neither the folder nor the file has to exist yet.
    return Scene{dir, QDir(dir).filePath(a.fileName)};
}

bool copyFolder(const QString& from, const QString& to) {
    // mkpath also succeeds when the folder is already there, and files in it that the source lacks
    // are kept.
    if (!QDir().mkpath(to)) return false;
    // Hidden files come along, so a build left behind by a stopped run is copied too. Subfolders
    // are not.
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString target = QDir(to).filePath(fi.fileName());
        // QFile::copy refuses to overwrite, so an older file of that name has to go first.
        QFile::remove(target);
        // The first failure ends the copying, and the files copied before it stay.
        if (!QFile::copy(fi.filePath(), target)) return false;
        // QFile::copy takes over the permissions as well, and a copy of a read-only file could not
        // be written by a run.
        QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return true;
}

} // namespace reliability
