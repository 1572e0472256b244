// The whole check of a year's pages, across runs and processes. A byte damaged while a
// run has the year open is found by the next run, whoever saved or closed in between; a
// sound year is never called damaged while another process saves into it, nor is that
// process's save taken for a replaced file. LEDVORA_PAGECHECK_TRIALS sets the runs with
// damage made during them (and as many without), LEDVORA_RACE_TRIALS the checks against a
// process saving in a loop, LEDVORA_RACE_ROWS that year's rows; LEDVORA_PAGECHECK_SEED
// the seed.

#include "tests/reliability/Harness.h"

#include "core/data/Db.h"
#include "core/data/gNewMDB.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <iostream>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace reliability;

namespace {

constexpr int kPage = 4096;

QString pw() {
    return QString::fromLatin1(password);
}

Status addRows(db::Connection& conn, int from, int count, const QString& what) {
    db::Transaction tx(conn);
    for (int i = from; i < from + count; ++i)
        if (Status s = conn.exec(QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code, "
                                                "Narration, Receipts) VALUES (?, ?, ?, ?, ?)"),
                                 {double(i), QDate(2007, 4, 1).addDays(i % 360),
                                  QStringLiteral("H%1").arg(i % 50),
                                  QStringLiteral("%1 %2 of the checked year").arg(what).arg(i),
                                  1.25 * (i % 997)});
            !s)
            return s;
    return tx.commit();
}

bool makeYear(const QString& path, int rows) {
    if (!gNewMDB::createDataFile(path, pw()).ok()) return false;
    db::Connection conn;
    return conn.open(path, pw()).ok() && addRows(conn, 1, rows, QStringLiteral("Row")).ok();
}

// Every file counts as large (checked beside the program), the checks recorded in a
// folder of the test's own; a child process inherits both.
struct CheckedRuns {
    qint64 limitBefore = db::setWholeCheckAtOpenLimit(0);
    QTemporaryDir records;
    CheckedRuns() { db::setCheckRecordFolder(records.path()); }
    ~CheckedRuns() {
        db::stopPageChecks();
        db::setCheckRecordFolder({});
        db::setWholeCheckAtOpenLimit(limitBefore);
    }
    int recordCount() const {
        return QDir(records.path()).entryList({QStringLiteral("*.checked")}, QDir::Files).size();
    }
    void dropRecords() const {
        for (const QString& r : QDir(records.path()).entryList(QDir::Files))
            QFile::remove(records.filePath(r));
    }
};

// A child process, a run of the program of its own, told when to go on through a pipe
// and telling the parent through another.
struct Child {
    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
};

void tell(int fd) {
    const char go = 1;
    if (::write(fd, &go, 1) != 1) ::_exit(100);
}

bool hear(int fd) {
    char go = 0;
    return ::read(fd, &go, 1) == 1;
}

Child spawn(const std::function<int(int in, int out)>& body) {
    db::stopPageChecks(); // no thread of this process is left half-copied in the child
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(down[1]);
        ::close(up[0]);
        db::forgetKeys(); // a run of its own: nothing known of the files yet
        const int code = body(down[0], up[1]);
        db::stopPageChecks();
        ::_exit(code);
    }
    ::close(down[0]);
    ::close(up[1]);
    return {pid, down[1], up[0]};
}

int finish(Child& c) {
    ::close(c.toChild);
    ::close(c.fromChild);
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// What a run that opens the year and saves into it found.
enum RunBits {
    kWholeCheck = 1,   // checked every page
    kDamageFound = 2,  // the open or the save was refused as damaged
    kSaveRefused = 4,  // the save was refused for another reason
    kRecordHeld = 8,   // the open took the record and checked the ends only
    kFailed = 64,      // the open failed otherwise
};

int openAndSave(const QString& path, int rec, int in = -1, int out = -1) {
    const int checks = db::wholeFileChecks();
    db::Connection conn;
    const Status opened = conn.open(path, pw());
    if (!opened) return opened.error().contains(QStringLiteral("damaged")) ? kDamageFound | kWholeCheck
                                                                           : kFailed;
    int bits = db::wholeFileChecks() > checks ? kWholeCheck : kRecordHeld;
    if (out >= 0) tell(out);
    if (in >= 0 && !hear(in)) return kFailed;
    db::waitForPageChecks();
    const Status saved = conn.exec(
        QStringLiteral("INSERT INTO Transactions (Rec, Narration) VALUES (?, ?)"),
        {double(rec), QStringLiteral("A save of run %1").arg(rec)});
    if (!saved)
        bits |= saved.error().contains(QStringLiteral("damaged")) ? kDamageFound : kSaveRefused;
    return bits;
}

// One byte changed in place, in a page neither end of the file, where the page's check
// covers it (the last twelve bytes of a page are padding).
void damageInPlace(const QString& path, std::mt19937_64& rng) {
    const qint64 pages = QFileInfo(path).size() / kPage;
    ASSERT_GT(pages, 3);
    const qint64 pgno = std::uniform_int_distribution<qint64>(2, pages - 1)(rng);
    const qint64 at = (pgno - 1) * kPage + std::uniform_int_distribution<int>(0, kPage - 13)(rng);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    unsigned char b = 0;
    ASSERT_EQ(::pread(fd, &b, 1, at), 1);
    b ^= uchar(1u << std::uniform_int_distribution<int>(0, 7)(rng));
    ASSERT_EQ(::pwrite(fd, &b, 1, at), 1);
    ::close(fd);
}

quint64 seedOf() {
    return quint64(
        envInt("LEDVORA_PAGECHECK_SEED", int(QDateTime::currentSecsSinceEpoch() % 1000000)));
}

} // namespace

// A run opens the year (its record holds), a byte is damaged while it is open, and it
// closes, with or without a save tried; or a second run finds the damage meanwhile and
// the first saves and closes after it. The run after that checks every page and finds it.
TEST(PageCheckRuns, DamageMadeWhileARunHasTheYearOpenIsFoundByALaterRun) {
    QTemporaryDir dir;
    const QString start = dir.filePath(QStringLiteral("START.MDB"));
    ASSERT_TRUE(makeYear(start, envInt("LEDVORA_PAGECHECK_ROWS", 400)));
    CheckedRuns runs;
    const int trials = envInt("LEDVORA_PAGECHECK_TRIALS", 4);
    const quint64 seed = seedOf();
    int lost = 0, falseAlarms = 0, damagedRuns = 0, soundRuns = 0;
    for (int trial = 0; trial < 2 * trials; ++trial) {
        const bool damage = trial % 2 == 0;
        const bool second = trial % 4 >= 2; // another run finds the damage before the close
        SCOPED_TRACE(QStringLiteral("trial %1, %2, %3 (LEDVORA_PAGECHECK_SEED=%4)")
                         .arg(trial)
                         .arg(damage ? u"damaged" : u"sound")
                         .arg(second ? u"a second run meanwhile" : u"one run")
                         .arg(seed)
                         .toStdString());
        std::mt19937_64 rng(seed * 1000003 + quint64(trial));
        const QString path = dir.filePath(QStringLiteral("TRIAL.MDB"));
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(start, path));
        runs.dropRecords();

        Child first = spawn([&](int, int) { return openAndSave(path, 10001); });
        ASSERT_EQ(finish(first), kWholeCheck) << "the first run checks and records";
        ASSERT_EQ(runs.recordCount(), 1);

        Child open = spawn([&](int in, int out) { return openAndSave(path, 10002, in, out); });
        ASSERT_TRUE(hear(open.fromChild));
        if (damage) damageInPlace(path, rng);
        int meanwhile = 0;
        if (second) {
            Child other = spawn([&](int, int) { return openAndSave(path, 10003); });
            meanwhile = finish(other);
            EXPECT_EQ(meanwhile & (kFailed | kSaveRefused), 0) << meanwhile;
        }
        tell(open.toChild);
        const int held = finish(open);
        EXPECT_TRUE(held & kRecordHeld) << held;
        EXPECT_EQ(held & kFailed, 0) << held;

        Child next = spawn([&](int, int) { return openAndSave(path, 10004); });
        const int later = finish(next);
        EXPECT_EQ(later & (kFailed | kSaveRefused), 0) << later;
        if (damage) {
            ++damagedRuns;
            const bool found = later & kDamageFound;
            EXPECT_TRUE(found) << "the damage was sealed as checked: " << later;
            EXPECT_TRUE(later & kWholeCheck) << later;
            EXPECT_NE(held & (kSaveRefused | kDamageFound), 0)
                << "the save after the damage went into the file: " << held;
            if (second) {
                EXPECT_TRUE(meanwhile & kDamageFound) << meanwhile;
            }
            lost += !found;
        } else {
            ++soundRuns;
            const int alarms = (held | meanwhile | later) & (kDamageFound | kSaveRefused);
            EXPECT_EQ(alarms, 0) << held << ' ' << meanwhile << ' ' << later;
            falseAlarms += alarms != 0;
            // The year holds every save of the runs.
            const YearState st = YearState::of(path, pw());
            EXPECT_TRUE(st.sound()) << st.describe().toStdString();
        }
        if (HasFailure()) break;
    }
    std::cout << "[pagecheck] " << damagedRuns << " runs with damage made while open, " << lost
              << " not found; " << soundRuns << " sound runs, " << falseAlarms
              << " false alarms; seed " << seed << std::endl;
}

// A process saves into the year in a loop while this one checks every page of it, beside
// the program and at the open, and saves too. Nothing is called damaged or replaced, and
// every save of both is in the file afterwards.
TEST(PageCheckRuns, ASoundYearIsNotCalledDamagedWhileAnotherProcessSavesIntoIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RACE.MDB"));
    const int baseRows = envInt("LEDVORA_RACE_ROWS", 3000);
    ASSERT_TRUE(makeYear(path, baseRows));
    CheckedRuns runs;
    const int trials = envInt("LEDVORA_RACE_TRIALS", 6);
    constexpr int perSave = 40;

    // The writer: each save adds rows and changes rows all over the file.
    Child writer = spawn([&](int in, int out) {
        db::Connection conn;
        if (!conn.open(path, pw()).ok()) return 1;
        // Saves without waiting for the disk: many more of them meet the checks.
        if (!conn.exec(QStringLiteral("PRAGMA synchronous = OFF")).ok()) return 1;
        tell(out);
        int saves = 0, busy = 0;
        for (;;) {
            pollfd p{in, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0) break;
            db::Transaction tx(conn);
            Status s = tx.status();
            const int from = 1000000 + saves * perSave;
            for (int i = 0; s && i < perSave; ++i)
                s = conn.exec(QStringLiteral("INSERT INTO Transactions (Rec, Narration, Receipts) "
                                             "VALUES (?, ?, ?)"),
                              {double(from + i), QStringLiteral("Saved by the other process"), 2.0});
            if (s)
                s = conn.exec(QStringLiteral("UPDATE Transactions SET Receipts = Receipts + 1 "
                                             "WHERE Rec % 97 = ?"),
                              {saves % 97});
            if (s) s = tx.commit();
            if (s) {
                ++saves;
                ::usleep(5000); // as a user posts: a pause between saves lets the other in
            } else if (s.error().contains(QStringLiteral("in use"))) {
                ++busy;
            } else {
                return 2;
            }
        }
        conn.close();
        const QByteArray count = QByteArray::number(saves);
        if (::write(out, count.constData(), size_t(count.size())) != count.size()) return 3;
        return 0;
    });
    ASSERT_TRUE(hear(writer.fromChild));

    int told = 0;
    db::setDamageNotifier([&told](const QString&) { ++told; });
    int falseAlarms = 0, busy = 0, ownSaves = 0, besideChecks = 0, openChecks = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE(QStringLiteral("trial %1").arg(trial).toStdString());
        db::forgetKeys();
        const bool beside = trial % 2 == 0;
        db::setWholeCheckAtOpenLimit(beside ? 0 : std::numeric_limits<qint64>::max());
        db::Connection conn;
        const Status opened = conn.open(path, pw());
        if (!opened) {
            const bool alarm = !opened.error().contains(QStringLiteral("in use"));
            EXPECT_FALSE(alarm) << opened.error().toStdString();
            falseAlarms += alarm;
            busy += !alarm;
            continue;
        }
        besideChecks += beside;
        openChecks += !beside;
        db::waitForPageChecks();
        QCoreApplication::processEvents();
        const Status saved = conn.exec(
            QStringLiteral("INSERT INTO Transactions (Rec, Narration) VALUES (?, ?)"),
            {double(2000000 + trial), QStringLiteral("Saved by the checking process")});
        if (saved) {
            ++ownSaves;
        } else {
            const bool alarm = !saved.error().contains(QStringLiteral("in use"));
            EXPECT_FALSE(alarm) << saved.error().toStdString();
            falseAlarms += alarm;
            busy += !alarm;
        }
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0) << "a check beside the program called the year damaged";
    falseAlarms += told;
    db::setDamageNotifier({});

    tell(writer.toChild);
    char digits[32] = {};
    const ssize_t n = ::read(writer.fromChild, digits, sizeof digits - 1);
    const int code = finish(writer);
    ASSERT_EQ(code, 0);
    ASSERT_GT(n, 0);
    const int writerSaves = QByteArray(digits, int(n)).toInt();
    db::forgetKeys();
    db::setWholeCheckAtOpenLimit(std::numeric_limits<qint64>::max());
    db::Connection after;
    ASSERT_TRUE(after.open(path, pw()).ok()) << after.lastError().toStdString();
    const auto ok = after.scalar(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->toString(), QStringLiteral("ok"));
    const auto rows = after.scalar(QStringLiteral("SELECT count(*) FROM Transactions"));
    ASSERT_TRUE(rows);
    const qint64 lost = qint64(baseRows) + qint64(writerSaves) * perSave + ownSaves - rows->toLongLong();
    EXPECT_EQ(lost, 0);
    std::cout << "[race] " << trials << " checks (" << besideChecks << " beside, " << openChecks
              << " at the open) against " << writerSaves << " saves of another process, "
              << falseAlarms << " false alarms, " << busy << " busy, " << lost << " rows lost"
              << std::endl;
}
