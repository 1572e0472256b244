// The whole-file check of a year's pages is made once and recorded: a later run opens the
// file unchanged since without reading every page again, and anything that changed it,
// or a record that was not made with the file's key, brings the whole check back. A page
// damaged where no open looks is told as damage when the engine reads it.

#include "core/data/Db.h"
#include "tests/support/YearFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

namespace {

using fileBytes::readAll;
using fileBytes::writeAll;

constexpr int page = 4096;

// A year of several pages of rows.
bool fill(YearFixture& fx) {
    auto conn = fx.open();
    if (!conn) return false;
    db::Transaction tx(*conn);
    for (int i = 1; i <= 300; ++i)
        if (!conn->exec(QStringLiteral("INSERT INTO Transactions (Rec, Narration, Receipts) "
                                       "VALUES (?, ?, ?)"),
                        {double(i), QStringLiteral("Row %1 of the checked year").arg(i), 2.5 * i}))
            return false;
    return tx.commit().ok();
}

// One byte of a page in the middle of the file changed, as a failing disk would leave it.
QByteArray damaged(const QByteArray& good) {
    QByteArray bad = good;
    const qsizetype off = (good.size() / page / 2) * page + 700;
    bad[off] = char(bad[off] ^ 0x10);
    return bad;
}

struct RecordFolder {
    QTemporaryDir dir;
    explicit RecordFolder() { db::setCheckRecordFolder(dir.path()); }
    ~RecordFolder() { db::setCheckRecordFolder({}); }
    QStringList records() const {
        return QDir(dir.path()).entryList({QStringLiteral("*.checked")}, QDir::Files);
    }
};

} // namespace

TEST(DbPageCheck, AWholeCheckIsMadeAgainOnlyWhenTheFileOrItsRecordIsNotAsRecorded) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
    ASSERT_TRUE(fill(fx));
    const QByteArray good = readAll(fx.path());
    ASSERT_EQ(good.size() % page, 0);
    ASSERT_GT(good.size() / page, 4);
    RecordFolder folder;

    struct Case {
        const char* what;
        std::function<void()> between; // after a run that checked the file whole
        bool checkedWhole;
        const char* refusal; // empty when the file opens
    } cases[] = {
        {"unchanged since", [] {}, false, ""},
        {"saved to by the program in the run before",
         [&] {
             auto c = fx.open();
             ASSERT_TRUE(c);
             ASSERT_TRUE(c->exec(QStringLiteral("INSERT INTO Transactions (Rec, Narration) "
                                                "VALUES (301, 'One more')")));
         },
         false, ""},
        {"written again with the same bytes", [&] { ASSERT_TRUE(writeAll(fx.path(), good)); },
         true, ""},
        {"a page damaged", [&] { ASSERT_TRUE(writeAll(fx.path(), damaged(good))); }, true,
         "damaged"},
        {"cut short by a page",
         [&] { ASSERT_TRUE(writeAll(fx.path(), good.left(good.size() - page))); }, true,
         "incomplete"},
        {"its record altered",
         [&] {
             const QString rec = folder.dir.filePath(folder.records().value(0));
             QByteArray text = readAll(rec);
             ASSERT_GT(text.size(), 10);
             text[3] = text[3] == '1' ? '2' : '1';
             ASSERT_TRUE(writeAll(rec, text));
         },
         true, ""},
        {"its record gone", [&] { ASSERT_TRUE(QFile::remove(folder.dir.filePath(folder.records().value(0)))); },
         true, ""},
        {"no record kept in this run", [] { db::setCheckRecordFolder({}); }, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db::setCheckRecordFolder(folder.dir.path());
        ASSERT_TRUE(writeAll(fx.path(), good));
        db::forgetKeys();
        {
            db::Connection first;
            ASSERT_TRUE(first.open(fx.path(), fx.password()).ok());
        }
        ASSERT_EQ(folder.records().size(), 1) << "the whole check is recorded";
        db::forgetKeys();
        c.between();
        db::forgetKeys(); // the next run
        const QByteArray before = readAll(fx.path());
        const int checks = db::wholeFileChecks();
        db::Connection conn;
        const Status s = conn.open(fx.path(), fx.password());
        EXPECT_EQ(db::wholeFileChecks() - checks, c.checkedWhole ? 1 : 0);
        if (*c.refusal) {
            EXPECT_FALSE(s.ok());
            EXPECT_TRUE(s.error().contains(QLatin1String(c.refusal))) << s.error().toStdString();
            EXPECT_TRUE(readAll(fx.path()) == before) << "a refused file is not written to";
        } else {
            EXPECT_TRUE(s.ok()) << s.error().toStdString();
            auto rows = conn.scalar(QStringLiteral("SELECT count(*) FROM Transactions"));
            ASSERT_TRUE(rows) << rows.error().toStdString();
            EXPECT_GE(rows->toInt(), 300);
        }
    }
    db::forgetKeys();
}

TEST(DbPageCheck, APageDamagedWhereNoOpenLooksIsToldAsDamageAtItsReadAndTheFileIsThenRefused) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
    ASSERT_TRUE(fill(fx));
    db::forgetKeys();
    RecordFolder folder;
    const QByteArray good = readAll(fx.path());
    {
        db::Connection holder; // the year open in the program
        ASSERT_TRUE(holder.open(fx.path(), fx.password()).ok());
        {
            // Damage under the open year, in every page of the second half (the rows; the
            // tables' definitions come first): a later connection takes the file as checked.
            QFile f(fx.path());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            QByteArray bad = good;
            for (qsizetype at = (bad.size() / page / 2) * page + 700; at < bad.size(); at += page)
                bad[at] = char(bad[at] ^ 0x10);
            ASSERT_TRUE(f.seek(0));
            ASSERT_EQ(f.write(bad), bad.size());
        }
        db::Connection reader;
        ASSERT_TRUE(reader.open(fx.path(), fx.password()).ok());
        const auto sum =
            reader.scalar(QStringLiteral("SELECT sum(length(Narration)) FROM Transactions"));
        ASSERT_FALSE(sum);
        EXPECT_TRUE(sum.error().contains(QStringLiteral("damaged"))) << sum.error().toStdString();
        EXPECT_TRUE(folder.records().isEmpty()) << "the record of the check is dropped";
    }
    const QByteArray before = readAll(fx.path());
    db::Connection again;
    const Status s = again.open(fx.path(), fx.password());
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.error().contains(QStringLiteral("damaged"))) << s.error().toStdString();
    EXPECT_TRUE(readAll(fx.path()) == before);
    db::forgetKeys();
}

TEST(DbPageCheck, DamageMadeWhileTheFileIsOpenIsNeverRecordedAsChecked) {
    YearFixture fx;
    ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
    ASSERT_TRUE(fill(fx));
    const QByteArray good = readAll(fx.path());
    const QByteArray bad = damaged(good);
    RecordFolder folder;
    const struct {
        const char* what;
        bool saveAfter; // the open year is saved into after the damage
    } cases[] = {{"closed as it was", false}, {"saved into after the damage", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeAll(fx.path(), good));
        db::forgetKeys();
        {
            db::Connection first;
            ASSERT_TRUE(first.open(fx.path(), fx.password()).ok());
        }
        ASSERT_EQ(folder.records().size(), 1);
        db::forgetKeys(); // the run that has the year open when the damage is made
        {
            const int checks = db::wholeFileChecks();
            db::Connection conn;
            ASSERT_TRUE(conn.open(fx.path(), fx.password()).ok());
            EXPECT_EQ(db::wholeFileChecks(), checks) << "the record holds";
            {
                QFile f(fx.path()); // in place, as a failing disk or another tool leaves it
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                ASSERT_EQ(f.write(bad), bad.size());
            }
            if (c.saveAfter) {
                const Status s = conn.exec(
                    QStringLiteral("INSERT INTO Transactions (Rec, Narration) VALUES (999, 'x')"));
                EXPECT_FALSE(s.ok());
                EXPECT_TRUE(readAll(fx.path()) == bad);
            }
        }
        EXPECT_TRUE(folder.records().isEmpty()) << "the record is dropped, not made again";
        db::forgetKeys(); // the next run checks every page and finds the damage
        const int checks = db::wholeFileChecks();
        db::Connection next;
        const Status s = next.open(fx.path(), fx.password());
        EXPECT_EQ(db::wholeFileChecks() - checks, 1);
        EXPECT_FALSE(s.ok());
        EXPECT_TRUE(s.error().contains(QStringLiteral("damaged"))) << s.error().toStdString();
        EXPECT_TRUE(readAll(fx.path()) == bad);
    }
    db::forgetKeys();
}
