// The Access reader on the Jet fixtures: typed values from their stored bytes,
// and refusals of files that are not whole Jet 3/4 databases.

#include "transfer/AccessReader.h"
#include "tests/transfer/TransferTestData.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace transferTest;

namespace {

// Finds the column by name and reads one value by row number. An unknown column fails the test and
// gives an invalid QVariant. A row past the end fails nothing: value() returns an empty row and
// then an invalid QVariant, which looks like a NULL, so tests assert the row count before they
// read cells.
QVariant cell(const AccessTable& t, int row, const char* column) {
    const int c = t.indexOf(QString::fromLatin1(column));
    EXPECT_GE(c, 0) << column;
    return c < 0 ? QVariant() : t.rows.value(row).value(c);
}

} // namespace

TEST(AccessReaderTest, ReadsTablesColumnsAndTypedValuesOfTheOldFormatFixture) {
    QTemporaryDir dir;
    const QString path = copyFixture("old_format_2006.mdb", dir.path(), "ABC2006.MDB");
    auto file = AccessFile::open(path);
    ASSERT_TRUE(file) << file.error().toStdString();
    EXPECT_EQ((*file)->jetVersion(), 4);
    for (const char* t : {"Master", "Kovrin", "Titles"})
        EXPECT_TRUE((*file)->tableNames().contains(QString::fromLatin1(t))) << t;

    const auto master = (*file)->readTable("master"); // names are case-blind
    ASSERT_TRUE(master) << master.error().toStdString();
    ASSERT_EQ(master->rows.size(), 6);
    EXPECT_EQ(master->columns[master->indexOf("bal")].kind, AccessColumn::Double);
    EXPECT_EQ(master->columns[master->indexOf("Code")].size, 10);
    // A zero-length text is no NULL.
    EXPECT_TRUE(cell(*master, 0, "Code").isValid());
    EXPECT_EQ(cell(*master, 0, "Code").toString(), "");
    // A stored NULL arrives as an invalid QVariant, unlike the empty text of row 0, which is
    // valid.
    EXPECT_FALSE(cell(*master, 4, "General").isValid());
    EXPECT_FALSE(cell(*master, 5, "Head_AC").isValid());
    EXPECT_EQ(cell(*master, 2, "Head_AC").toString(), "State Bank, Main Road, 12345");
    EXPECT_EQ(cell(*master, 0, "bal").toDouble(), 1500.5);

    const auto kovrin = (*file)->readTable("Kovrin");
    ASSERT_TRUE(kovrin) << kovrin.error().toStdString();
    ASSERT_EQ(kovrin->rows.size(), 12);
    EXPECT_EQ(cell(*kovrin, 0, "CDate").toDateTime().date(), QDate(2006, 4, 10));
    EXPECT_EQ(cell(*kovrin, 4, "Descrip").toString(), QString::fromUtf8("Café canteen rent"));
    EXPECT_EQ(cell(*kovrin, 4, "Receipt").toDouble(), 750.25);
    EXPECT_FALSE(cell(*kovrin, 6, "Rec").isValid());
    EXPECT_EQ(cell(*kovrin, 1, "Voucher").toLongLong(), 1);
    EXPECT_FALSE(cell(*kovrin, 1, "CH").isValid());
    EXPECT_EQ(cell(*kovrin, 0, "CH").toString(), "");

    const auto titles = (*file)->readTable("Titles");
    ASSERT_TRUE(titles);
    EXPECT_EQ(cell(*titles, 0, "Year").toLongLong(), 2006);
    // A table the file lacks gives a failed result, not an empty table.
    EXPECT_FALSE((*file)->readTable("Transactions"));
}

TEST(AccessReaderTest, DoublesComeFromTheirBytesNotTheLibrarysText) {
    QTemporaryDir dir;
    const QString path = copyFixture("daybook_source.mdb", dir.path(), "SRC.MDB");
    auto file = AccessFile::open(path);
    ASSERT_TRUE(file) << file.error().toStdString();
    const auto t = (*file)->readTable("Indents_MT");
    ASSERT_TRUE(t) << t.error().toStdString();
    ASSERT_EQ(t->rows.size(), 5);
    // EXPECT_EQ compares doubles exactly. 99.99 has no exact binary form, so a value that went
    // through rounded text could differ in its last bits and fail here.
    EXPECT_EQ(cell(*t, 4, "Receipts").toDouble(), 99.99);
    EXPECT_EQ(cell(*t, 3, "Ch_Date").toDateTime().date(), QDate(2012, 3, 30));
    EXPECT_EQ(cell(*t, 0, "Sync_Nr").toLongLong(), 3);
}

TEST(AccessReaderTest, RefusesWhatIsNoWholeJetFile) {
    QTemporaryDir dir;
    const QString good = fixture("old_format_2006.mdb");
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray bytes = g.readAll();
    // More than three pages are needed so that the two-page copy below really is shorter than the
    // whole file.
    ASSERT_GT(bytes.size(), 4096 * 3);
    QByteArray newer = bytes;
    // The reader is expected to judge the format by this byte; the rest of the file stays whole,
    // so the refusal can come from nothing else.
    newer[0x14] = 0x03;
    struct Case {
        const char* name;
        QByteArray content;
        const char* reason;
    };
    const Case cases[] = {
        {"text.mdb", "Title,Year\r\nnot a database\r\n", "not an Access (Jet) database"},
        {"empty.mdb", QByteArray(), "not an Access (Jet) database"},
        {"cut.mdb", bytes.left(bytes.size() - 1000), "cut short or damaged"},
        {"twopages.mdb", bytes.left(4096 * 2), "cut short or damaged"},
        {"newer.mdb", newer, "newer than Jet 4"},
    };
    // Files are written under their case names because the error has to name the file as well as
    // give the reason.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        const auto file = AccessFile::open(path);
        ASSERT_FALSE(file);
        EXPECT_TRUE(file.error().contains(c.name)) << file.error().toStdString();
        EXPECT_TRUE(file.error().contains(c.reason)) << file.error().toStdString();
    }
    EXPECT_FALSE(AccessFile::open(dir.filePath("missing.mdb")));
}

// Damage inside the pages: the reader may refuse or read, but never reads out of bounds
// (the test runs under AddressSanitizer too).
TEST(AccessReaderTest, DamagedPagesNeverCrashTheReader) {
    QTemporaryDir dir;
    QFile g(fixture("old_format_2006.mdb"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray bytes = g.readAll();
    const int pages = int(bytes.size() / 4096);
    // A fixed start value repeats the same damage on each run, so a failure can be reproduced.
    quint32 seed = 12345;
    // Page 0 stays whole, so the damage gets past the header check and reaches the code that reads
    // the later pages.
    for (int page = 1; page < pages; ++page) {
        QByteArray damaged = bytes;
        for (int k = 0; k < 64; ++k) {
            // One step of the generator serves both purposes: its low 12 bits pick the offset in
            // the page and bits 16 to 23 give the new byte. The unsigned product wraps at 32 bits,
            // which is well defined.
            seed = seed * 1103515245u + 12345u;
            damaged[page * 4096 + int(seed % 4096)] = char(seed >> 16);
        }
        const QString path = dir.filePath(QStringLiteral("damaged%1.mdb").arg(page));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
        f.close();
        auto file = AccessFile::open(path);
        // A refusal is as good as a read here. Results are dropped on purpose, since the test is
        // about surviving the damage and not about the values.
        if (!file) continue;
        for (const QString& t : (*file)->tableNames())
            (void)(*file)->readTable(t);
    }
}
