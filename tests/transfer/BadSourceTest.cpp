// Sources that are cut, damaged or not what their names say: each import ends in a
// message naming the file and changes nothing in the folder. These tests also run in
// test_transfer_asan, where a read past a buffer stops the run.

#include "core/AppSettings.h"
#include "tests/transfer/TransferTestData.h"
#include "transfer/AccessReader.h"
#include "transfer/DosImport.h"
#include "transfer/OldImport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace transferTest;

namespace {

// Gives each test a folder for sources and target and a second one for the settings file. They are
// apart so that a settings write can't show up as a change in the folder whose state is compared.
class BadSourceTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no test works without its
    // folders.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(settings.isValid());
        appSettings::useFile(settings.filePath("settings.ini"));
    }
    void TearDown() override { appSettings::useFile(QString()); }

    // Uses EXPECT because ASSERT can't be used in a function that returns a value; an unreadable
    // file marks the test failed and gives empty bytes.
    QByteArray bytesOf(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }
    // Truncating matters when a shorter content replaces a longer one: without it the old tail
    // would stay. A failed ASSERT leaves this helper, not the calling test.
    void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // Overwrites bytes of a file at offset.
    void patch(const QString& name, int offset, const QByteArray& bytes) {
        // Replaces as many bytes as it is given and refuses to run past the end, so the file keeps
        // its length and the reader meets the changed bytes, not a changed size.
        QByteArray b = bytesOf(dir.filePath(name));
        ASSERT_LE(offset + bytes.size(), b.size());
        b.replace(offset, bytes.size(), bytes);
        writeBytes(dir.filePath(name), b);
    }
    // resize would also lengthen a file, so the size passed has to be below the present one for
    // this to be a cut.
    void cut(const QString& name, qint64 size) {
        ASSERT_TRUE(QFile(dir.filePath(name)).resize(size));
    }

    // The target lies in the same folder as the sources, so a half-built ABC2005.MDB left after a
    // failed import would show when the folder's state is compared.
    dosImport::Request dosRequest() {
        dosImport::Request r;
        r.folder = dir.path();
        r.header.title = "School";
        r.header.date = QDate(2005, 4, 1);
        r.target = dir.filePath("ABC2005.MDB");
        r.password = password;
        return r;
    }

    QTemporaryDir dir, settings;
};

// Low byte first, as dBase headers store numbers: 261 is 0x0105 and becomes the bytes 05 01.
QByteArray le16(int v) {
    QByteArray b(2, '\0');
    b[0] = char(v & 0xff);
    b[1] = char((v >> 8) & 0xff);
    return b;
}
// The low half goes first, then the high half: 70000 is 0x00011170 and becomes 70 11 01 00.
QByteArray le32(quint32 v) {
    return le16(int(v & 0xffff)) + le16(int(v >> 16));
}

// The layout of the sets written by writeDosSet: the header's fixed part, 32 bytes per
// field, the terminator; then the records.
constexpr int kovrinFieldCount = 9;
// 32 + 32 * 9 + 1 = 321, which is also the offset of the first record.
constexpr int kovrinHeader = 32 + 32 * kovrinFieldCount + 1;
// The leading 1 is the deletion mark in front of the record; the nine widths after it bring the
// record to 254 bytes. Both constants have to follow writeDosSet, or the patches below hit other
// fields.
constexpr int kovrinRecord = 1 + 7 + 8 + 10 + 120 + 60 + 6 + 6 + 18 + 18;

} // namespace

TEST_F(BadSourceTest, DamagedDbaseFilesStopTheImportWithTheirReason) {
    struct Case {
        const char* name;
        // Runs in the loop, once the set has been written anew; the damage can't be done while the
        // table is being built.
        std::function<void()> spoil;
        const char* reason;
    };
    const QString k = QStringLiteral("KOVRIN1.DAT");
    // Patch offsets follow the dBase header: the record count is at 4, the header length at 8, the
    // record length at 10, and a field's width at byte 16 of its 32-byte entry, so 32 + 16 is the
    // width of REC. In the first record the deletion mark is at 321, REC starts at 322 and CDATE
    // at 329. The cut inside the last record falls at 321 + 3 * 254 + 10 = 1093.
    const Case cases[] = {
        {"empty", [&] { cut(k, 0); }, "KOVRIN1.DAT: it is not a dBase file"},
        {"cut inside the header's fixed part", [&] { cut(k, 20); },
         "KOVRIN1.DAT: it is not a dBase file"},
        {"cut inside the field list", [&] { cut(k, 100); }, "KOVRIN1.DAT: it is not a dBase file"},
        {"cut inside the last record", [&] { cut(k, kovrinHeader + 3 * kovrinRecord + 10); },
         "KOVRIN1.DAT: the file is cut short"},
        {"a version byte of no dBase file", [&] { patch(k, 0, "X"); },
         "KOVRIN1.DAT: it is not a dBase file"},
        {"a header length below the fixed part", [&] { patch(k, 8, le16(16)); },
         "KOVRIN1.DAT: it is not a dBase file"},
        {"a header length past the file", [&] { patch(k, 8, le16(0xffff)); },
         "KOVRIN1.DAT: it is not a dBase file"},
        {"a record length of 0", [&] { patch(k, 10, le16(0)); },
         "KOVRIN1.DAT: it is not a dBase file"},
        {"a record length shorter than its fields", [&] { patch(k, 10, le16(40)); },
         "KOVRIN1.DAT: it is not a dBase file"},
        {"a record length longer than its fields",
         [&] {
             patch(k, 10, le16(kovrinRecord + 7));
             // Longer records would also make the file too short for its count. With the count at
             // 1 the file needs 321 + 261 = 582 bytes, which it has, so the record length itself
             // is what gets reported.
             patch(k, 4, le32(1));
         },
         "KOVRIN1.DAT: its record length"},
        {"a field wider than the record", [&] { patch(k, 32 + 16, "\xff"); },
         "KOVRIN1.DAT: it is not a dBase file"},
        {"more records counted than the file holds", [&] { patch(k, 4, le32(5)); },
         "KOVRIN1.DAT: the file is cut short"},
        {"a record count past any file", [&] { patch(k, 4, le32(0x7fffffff)); },
         "KOVRIN1.DAT: the file is cut short"},
        // A smaller count would drop the records after it without a word.
        {"fewer records counted than the file holds", [&] { patch(k, 4, le32(2)); },
         "KOVRIN1.DAT: it holds more than its 2 records"},
        {"a number that is none", [&] { patch(k, kovrinHeader + 1, "12x4567"); },
         "KOVRIN1.DAT: record 1: REC holds \"12x4567\", which is no number."},
        {"a date that is none", [&] { patch(k, kovrinHeader + 1 + 7, "20051340"); },
         "KOVRIN1.DAT: record 1: CDATE holds \"20051340\", which is no date."},
        {"a text file as KOVRIN1.DAT",
         [&] { writeBytes(dir.filePath(k), "REC,CDATE,CODE\r\n1,01-04-2005,A\r\n"); },
         "KOVRIN1.DAT: it is not a dBase file"},
        {"a cut MAST2005.DBF", [&] { cut("MAST2005.DBF", 200); },
         "MAST2005.DBF: it is not a dBase file"},
        {"a MAST2005.DBF counting records it lacks", [&] { patch("MAST2005.DBF", 4, le32(9)); },
         "MAST2005.DBF: the file is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the whole set again, so the damage of the case before doesn't add to this one.
        writeDosSet(dir.path());
        c.spoil();
        // Taken after the damage; taken earlier, the spoiled file itself would count as a change
        // made by the import.
        const auto before = folderState(dir.path());
        const auto done = dosImport::importSet(dosRequest());
        ASSERT_FALSE(done);
        EXPECT_TRUE(done.error().contains(c.reason)) << done.error().toStdString();
        EXPECT_EQ(folderState(dir.path()), before);
    }
}

TEST_F(BadSourceTest, ADamagedOrMissingHeadFileGivesItsReason) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* reason;
    };
    // The missing, cut and text cases test the file as a whole, and the cut at 40 ends inside the
    // first field entry. The case without a record is a well-formed file, so it has to be refused
    // for its content and not for its layout.
    const Case cases[] = {
        {"missing", [&] { QFile::remove(dir.filePath("HEAD.DBF")); },
         "HEAD.DBF: the file is missing"},
        {"cut", [&] { cut("HEAD.DBF", 40); }, "HEAD.DBF: it is not a dBase file"},
        {"a record count past the file", [&] { patch("HEAD.DBF", 4, le32(70000)); },
         "HEAD.DBF: the file is cut short"},
        {"no record", [&] { writeDbf(dir.filePath("HEAD.DBF"), headFields, {}); },
         "HEAD.DBF has no record"},
        {"a text file", [&] { writeBytes(dir.filePath("HEAD.DBF"), "HEADER,XDATE\r\n"); },
         "HEAD.DBF: it is not a dBase file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also brings back HEAD.DBF after the case that removes it.
        writeDosSet(dir.path());
        c.spoil();
        const auto before = folderState(dir.path());
        const auto head = dosImport::readHead(dir.filePath("HEAD.DBF"));
        ASSERT_FALSE(head);
        EXPECT_TRUE(head.error().contains(c.reason)) << head.error().toStdString();
        EXPECT_EQ(folderState(dir.path()), before);
    }
}

// Bytes damaged anywhere in a header or the first records: the import either stops with
// a message naming the file and leaves the folder as it was, or it builds the target.
TEST_F(BadSourceTest, RandomHeaderDamageEndsInAMessageOrAWholeImport) {
    quint32 seed = 2005;
    // Advances the shared seed and returns its new value. The sequence runs on through both files
    // and the rounds, so each round gets other damage while a rerun of the test repeats it.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (const char* name : {"KOVRIN1.DAT", "MAST2005.DBF"}) {
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(QStringLiteral("%1, round %2").arg(name).arg(round).toStdString());
            // A target built in an earlier round would be part of the state before the import;
            // taking it out of the state after would then make the two differ.
            QFile::remove(dir.filePath("ABC2005.MDB"));
            writeDosSet(dir.path());
            QByteArray b = bytesOf(dir.filePath(name));
            // 32 * 12 + 2 * 300 = 984 bytes. For KOVRIN1.DAT that covers the 321 bytes of header,
            // two records of 254 and part of the third. The minimum keeps the offsets inside a
            // smaller file.
            const int span = std::min<int>(int(b.size()), 32 * 12 + 2 * 300);
            // Each damaged byte takes two steps of the generator, one for its value and one for
            // its place.
            for (int n = 0; n < 3; ++n)
                b[int(next() % span)] = char(next() >> 16);
            writeBytes(dir.filePath(name), b);
            const auto before = folderState(dir.path());
            const auto done = dosImport::importSet(dosRequest());
            auto after = folderState(dir.path());
            // Damage can land where the reader accepts it, in a text field for instance. The
            // import may then succeed, but the target has to be the one thing added to the folder.
            if (done) {
                EXPECT_TRUE(after.contains("ABC2005.MDB"));
                after.remove("ABC2005.MDB");
            } else {
                // Which check trips depends on the bytes hit, so no particular reason can be
                // expected.
                EXPECT_FALSE(done.error().isEmpty());
            }
            EXPECT_EQ(after, before);
        }
    }
}

TEST_F(BadSourceTest, BadAccessFilesStopTheOldFormatImportAndChangeNothing) {
    const QByteArray good = bytesOf(fixture("old_format_2006.mdb"));
    ASSERT_GT(good.size(), 4096 * 3);
    QByteArray zeroHeader = good;
    // Same length as the good file, so the missing signature has to be what is reported, not the
    // size.
    zeroHeader.replace(0, 32, QByteArray(32, '\0'));
    QByteArray jet5 = good;
    jet5[0x14] = 0x02;
    struct Case {
        const char* name;
        QByteArray content;
        const char* reason;
    };
    // The two cuts differ in kind: half the file plus 100 bytes ends in the middle of a page,
    // while two pages end on a page border. Both have to be noticed.
    const Case cases[] = {
        {"a text file", "Code,Head_AC\r\nC,Cash\r\n", "not an Access (Jet) database"},
        {"an empty file", QByteArray(), "not an Access (Jet) database"},
        {"cut to half", good.left(good.size() / 2 + 100), "cut short or damaged"},
        {"cut to its first two pages", good.left(2 * 4096), "cut short or damaged"},
        {"a header without its signature", zeroHeader, "not an Access (Jet) database"},
        {"a newer format", jet5, "newer than Jet 4"},
    };
    const QString target = dir.filePath("ABC2006.MDB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString old = dir.filePath("OLD_ABC2006.MDB");
        // Reuses one source name and overwrites it for each case, so the error is expected to name
        // OLD_ABC2006.MDB throughout.
        writeBytes(old, c.content);
        const auto before = folderState(dir.path());
        const auto done = oldImport::importFile(old, target, password);
        ASSERT_FALSE(done);
        EXPECT_TRUE(done.error().contains("OLD_ABC2006.MDB")) << done.error().toStdString();
        EXPECT_TRUE(done.error().contains(c.reason)) << done.error().toStdString();
        EXPECT_EQ(folderState(dir.path()), before);
    }
    // A whole Jet file of another kind: the open dialog's test tells it is no old data file.
    const QString other = copyFixture("KPS2023.MDB", dir.path(), "OLD_KPS2023.MDB");
    // Taken again because the copied file is new in the folder. This source is a readable Jet
    // database, so the import gets past the open and has to stop at the table it lacks.
    const auto before = folderState(dir.path());
    const auto done = oldImport::importFile(other, dir.filePath("KPS2023.MDB"), password);
    ASSERT_FALSE(done);
    EXPECT_TRUE(done.error().contains("has no table Master")) << done.error().toStdString();
    EXPECT_EQ(folderState(dir.path()), before);
}

// Bytes damaged on every page of every Jet fixture: the reader refuses or reads, and the
// old-format import either stops with a message naming the file or builds the target.
TEST_F(BadSourceTest, DamagedPagesOfEveryJetFixtureEndInAMessageOrAWholeRead) {
    quint32 seed = 2006;
    // The sequence is not restarted for a new page or fixture, so changing the fixture list or the
    // number of damaged bytes changes the damage of what comes later.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (const char* name :
         {"old_format_2006.mdb", "KPS2023.MDB", "daybook_source.mdb", "empty_jet4.mdb"}) {
        const QByteArray bytes = bytesOf(fixture(QString::fromLatin1(name)));
        const int pages = int(bytes.size() / 4096);
        // Makes sure that at least two pages after the header page get damaged; with fewer the
        // loop would prove little.
        ASSERT_GT(pages, 2) << name;
        // The name's prefix picks the path: the old-format fixture goes through the import, the
        // others through the reader alone.
        const bool oldFormat = QByteArray(name).startsWith("old_");
        for (int page = 1; page < pages; ++page) {
            SCOPED_TRACE(QStringLiteral("%1, page %2").arg(name).arg(page).toStdString());
            QByteArray damaged = bytes;
            // 48 damaged bytes per page. Page 0 is left out by the loop above, so the header still
            // lets the file be opened in many rounds.
            for (int n = 0; n < 48; ++n)
                damaged[page * 4096 + int(next() % 4096)] = char(next() >> 16);
            const QString path = dir.filePath("OLD_ABC2006.MDB");
            writeBytes(path, damaged);
            if (!oldFormat) {
                auto file = AccessFile::open(path);
                // A failed open ends the round for this page. After a good open, a single table
                // may still fail, and its error has to name the file too.
                if (!file) {
                    EXPECT_TRUE(file.error().contains("OLD_ABC2006.MDB"));
                    continue;
                }
                for (const QString& t : (*file)->tableNames()) {
                    if (const auto read = (*file)->readTable(t); !read) {
                        EXPECT_TRUE(read.error().contains("OLD_ABC2006.MDB"));
                    }
                }
                continue;
            }
            const QString target = dir.filePath("ABC2006.MDB");
            // Clears the target of an earlier page that imported well, for otherwise it would be
            // in the state before and the final comparison would fail.
            QFile::remove(target);
            const auto before = folderState(dir.path());
            const auto done = oldImport::importFile(path, target, password);
            auto after = folderState(dir.path());
            // On success the target is taken out of the new state, so the comparison covers the
            // source and whatever else lies in the folder, such as a left-over temporary file.
            if (done) {
                EXPECT_TRUE(after.contains("ABC2006.MDB"));
                after.remove("ABC2006.MDB");
            } else {
                EXPECT_TRUE(done.error().contains("OLD_ABC2006.MDB")) << done.error().toStdString();
            }
            EXPECT_EQ(after, before);
        }
    }
}
