// The two imports of older data at full size: a DOS data set of 200,000
// transactions read through shapelib, and an old-format file of 200,000 cash-book
// rows fed from memory. Each run builds a new year file.

#include "core/AppSettings.h"
#include "core/PasswordHash.h"
#include "core/data/Db.h"
#include "transfer/DosImport.h"
#include "transfer/ImportTarget.h"
#include "transfer/OldImport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <shapefil.h>

namespace {

// Times bringing older data into a new year file, both as whole imports and phase by phase. The
// DOS side writes a set of dbf files with shapelib and reads them back, while the old-format side
// fills a source in memory. Input is prepared before the timed loop, so a phase benchmark measures
// its own step alone. The whole imports also compare the number of entries brought over with rows,
// so an import that loses some counts as failed.
constexpr int rows = 200000;
const QString key = QStringLiteral("bench-key");

// Values are written by field number, which is the order of the DBFAddField calls counted from 0.
// Adding a field in the middle shifts the numbers of all that follow. The result tells only
// whether the final rename worked.
bool writeDosSet(const QString& folder) {
    // shapelib takes the path as bytes, so it is converted to the system's file-name encoding. The
    // temporary bytes live until DBFCreate returns.
    auto create = [&folder](const char* name) {
        return DBFCreate(
            QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(name))).constData());
    };
    DBFHandle head = create("head.dbf");
    DBFAddField(head, "HEADER", FTString, 60, 0);
    DBFAddField(head, "XDATE", FTDate, 8, 0);
    DBFAddField(head, "PASS", FTString, 10, 0);
    DBFWriteStringAttribute(head, 0, 0, "Bench School");
    // Puts the eight characters into the date field as they are, in the dbf form year, month, day:
    // 20050401 is 1 April 2005. The const_cast serves a parameter that may be a plain void
    // pointer; the text is only read.
    DBFWriteAttributeDirectly(head, 0, 1, const_cast<char*>("20050401"));
    DBFWriteStringAttribute(head, 0, 2, "");
    DBFClose(head);

    DBFHandle mast = create("mast2005.dbf");
    // HEAD_AC is 100 characters wide, the other five fields 10.
    for (const char* f : {"CODE", "HEAD_AC", "G_D", "CR_DR", "GENERAL", "LEVEL"})
        DBFAddField(mast, f, FTString, std::strcmp(f, "HEAD_AC") == 0 ? 100 : 10, 0);
    for (int i = 0; i < 500; ++i) {
        // Codes run from A1000 to A1499, which includes the A1001 that all the transactions use.
        const QByteArray code = "A" + QByteArray::number(1000 + i);
        DBFWriteStringAttribute(mast, i, 0, code.constData());
        DBFWriteStringAttribute(mast, i, 1, ("Head " + code).constData());
        DBFWriteStringAttribute(mast, i, 2, "D");
        DBFWriteStringAttribute(mast, i, 3, "C");
        DBFWriteStringAttribute(mast, i, 4, "A");
        DBFWriteStringAttribute(mast, i, 5, "2");
    }
    DBFClose(mast);

    // DBFCreate gives its files the extension .dbf, so the table is written under that name and
    // gets its .DAT name afterwards.
    DBFHandle k = create("kovrin1.dbf");
    DBFAddField(k, "REC", FTInteger, 7, 0);
    DBFAddField(k, "CDATE", FTDate, 8, 0);
    DBFAddField(k, "CODE", FTString, 10, 0);
    DBFAddField(k, "DESCRIP", FTString, 100, 0);
    DBFAddField(k, "CHEQUE", FTString, 60, 0);
    DBFAddField(k, "RECE_NO", FTInteger, 6, 0);
    DBFAddField(k, "VOUCHER", FTInteger, 6, 0);
    DBFAddField(k, "RECEIPT", FTDouble, 14, 2);
    DBFAddField(k, "PAYMENT", FTDouble, 14, 2);
    for (int i = 0; i < rows; ++i) {
        // Record numbers run backwards, from 200000 in the first row to 1 in the last, so file
        // order is the reverse of Rec order.
        DBFWriteIntegerAttribute(k, i, 0, rows - i);
        DBFWriteAttributeDirectly(k, i, 1, const_cast<char*>("20050402"));
        DBFWriteStringAttribute(k, i, 2, "A1001");
        DBFWriteStringAttribute(k, i, 3, "Fees received from the students of the class");
        DBFWriteStringAttribute(k, i, 4, "");
        // Runs from 0 to 199999, which just fits the field's six digits; more than a million rows
        // would not.
        DBFWriteIntegerAttribute(k, i, 5, i);
        // Marks the voucher number as empty, which is not the same as a number 0.
        DBFWriteNULLAttribute(k, i, 6);
        DBFWriteDoubleAttribute(k, i, 7, 1250.5);
        DBFWriteDoubleAttribute(k, i, 8, 0);
    }
    // Closing writes out the last record and the record count in the header, so it has to come
    // before the rename.
    DBFClose(k);
    return QFile::rename(QDir(folder).filePath("kovrin1.dbf"),
                         QDir(folder).filePath("KOVRIN1.DAT"));
}

void BM_DosImport(benchmark::State& state) {
    QTemporaryDir dir;
    appSettings::useFile(dir.filePath("settings.ini"));
    if (!writeDosSet(dir.path())) {
        state.SkipWithError("no DOS set");
        return;
    }
    dosImport::Request req;
    req.folder = dir.path();
    req.header = *dosImport::readHead(dir.filePath("head.dbf"));
    req.target = dir.filePath("BENCH2005.MDB");
    req.password = key;
    for (auto _ : state) {
        // Each round must build a new file, so the one left by the round before goes first. In the
        // first round there is nothing to remove, and the false result is ignored. The removal is
        // part of the measured time.
        QFile::remove(req.target);
        // Success alone is not enough: an import that ends well with fewer than 200,000
        // transactions is reported as "rows lost".
        const auto done = dosImport::importSet(req);
        if (!done || done->transactions != rows)
            state.SkipWithError(done ? "rows lost" : qPrintable(done.error()));
    }
    appSettings::useFile(QString());
}

// Row values are matched to columns by position, so each list must follow the order of the column
// names above it. The columns are all declared as text here, yet the values keep their own types:
// bal holds a double and CDate a date with time.
void fillOldSource(MemoryAccessSource& source) {
    AccessTable master{"Master", {}, {}};
    for (const char* c :
         {"Code", "Head_AC", "G_D", "Cr_Dr", "General", "TYPE_IE", "TYPE_AL", "Level", "bal"})
        master.columns << AccessColumn{c, AccessColumn::Text, 100};
    // The cash head has an empty code and is the one head with a balance, 1000.0; the 500 others
    // start at 0.
    master.rows << QVariantList{"", "CASH", "G", "D", "", "", "AL", "0", 1000.0};
    for (int i = 0; i < 500; ++i)
        master.rows << QVariantList{QStringLiteral("A%1").arg(1000 + i),
                                    QStringLiteral("Head %1").arg(i),
                                    "D",
                                    "C",
                                    "A",
                                    "",
                                    "AL",
                                    "2",
                                    0.0};
    source.add(master);
    AccessTable kovrin{"Kovrin", {}, {}};
    for (const char* c : {"Rec", "CDate", "Code", "Descrip", "CH", "Cheque", "Ch_Date", "Voucher",
                          "Rece_No", "Receipt", "Payment"})
        kovrin.columns << AccessColumn{c, AccessColumn::Text, 100};
    const QDateTime day(QDate(2006, 4, 2), QTime(0, 0), Qt::UTC);
    // As in the DOS set, Rec falls from 200000 to 1 while the receipt number rises from 0. The
    // voucher is a null value.
    for (int i = 0; i < rows; ++i)
        kovrin.rows << QVariantList{double(rows - i),
                                    day,
                                    "A1001",
                                    "Fees received from the students",
                                    "CH",
                                    "123456",
                                    "01-04-2006",
                                    QVariant(),
                                    qint64(i),
                                    1250.5,
                                    0.0};
    source.add(kovrin);
    // These columns are given by name alone, so their kind and size are the defaults of
    // AccessColumn.
    source.add(AccessTable{"Titles",
                           {{"Title"}, {"Address"}, {"Year"}, {"Phone"}, {"login"}},
                           {{"Bench", "Road", 2006, "1", ""}}});
}

void BM_OldImport(benchmark::State& state) {
    QTemporaryDir dir;
    appSettings::useFile(dir.filePath("settings.ini"));
    MemoryAccessSource source(dir.filePath("OLD_BENCH2006.MDB"));
    fillOldSource(source);
    const QString target = dir.filePath("BENCH2006.MDB");
    for (auto _ : state) {
        QFile::remove(target);
        const auto done = oldImport::importSource(source, target, key);
        if (!done || done->entries != rows)
            state.SkipWithError(done ? "rows lost" : qPrintable(done.error()));
    }
    appSettings::useFile(QString());
}

// The old-format import's phases: reading and checking the rows, then the new file.
void BM_OldPhaseRead(benchmark::State& state) {
    QTemporaryDir dir;
    MemoryAccessSource source(dir.filePath("OLD_BENCH2006.MDB"));
    fillOldSource(source);
    // The rows read are destroyed at the end of the if, so freeing them is timed as well.
    for (auto _ : state)
        if (const auto data = oldImport::read(source); !data) state.SkipWithError("read failed");
}

void BM_OldPhaseWrite(benchmark::State& state) {
    QTemporaryDir dir;
    MemoryAccessSource source(dir.filePath("OLD_BENCH2006.MDB"));
    fillOldSource(source);
    const auto data = oldImport::read(source);
    const QString target = dir.filePath("BENCH2006.MDB");
    for (auto _ : state) {
        QFile::remove(target);
        // The rows were read before the loop and are only reused here. The hash is passed as ready
        // text, so the cost of making one is not in this figure; BM_DosPhaseHash measures that by
        // itself.
        const Status s = importTarget::build(target, key, false, [&](db::Connection& conn) {
            return oldImport::write(conn, *data, QStringLiteral("hash"));
        });
        if (!s) state.SkipWithError(qPrintable(s.error()));
    }
}

// The DOS import's phases one by one, to see where the time goes.
struct DosPhases {
    QTemporaryDir dir;
    bool ok = false;
    DosPhases() {
        appSettings::useFile(dir.filePath("settings.ini"));
        ok = writeDosSet(dir.path());
    }
    // This body runs before dir is destroyed, so the settings leave their file before the folder
    // is removed, whichever way the benchmark returns.
    ~DosPhases() { appSettings::useFile(QString()); }
};

void BM_DosPhaseRead(benchmark::State& state) {
    DosPhases p;
    for (auto _ : state) {
        const auto t = dbfReader::read(p.dir.filePath("KOVRIN1.DAT"));
        if (!t || t->rows.size() != rows) state.SkipWithError("read failed");
    }
}

void BM_DosPhasePrepare(benchmark::State& state) {
    DosPhases p;
    const auto t = dbfReader::read(p.dir.filePath("KOVRIN1.DAT"));
    if (!t) {
        state.SkipWithError("read failed");
        return;
    }
    for (auto _ : state) {
        // Set back to 0 each round, so that no round starts from the highest number of the one
        // before.
        qint64 highest = 0;
        const auto prepared = dosImport::copyDBFTable(*t, QStringLiteral("Transactions"),
                                                     QStringLiteral("REC"), &highest);
        if (!prepared) state.SkipWithError("prepare failed");
    }
}

void BM_DosPhaseHash(benchmark::State& state) {
    DosPhases p;
    for (auto _ : state)
        benchmark::DoNotOptimize(passwordHash::make(QStringLiteral("bench password")));
}

void BM_DosPhaseWrite(benchmark::State& state) {
    DosPhases p;
    const auto t = dbfReader::read(p.dir.filePath("KOVRIN1.DAT"));
    qint64 highest = 0;
    // A failed read is turned into a failed result of the same type, so the one check below covers
    // both reading and preparing.
    const auto prepared = t ? dosImport::copyDBFTable(*t, QStringLiteral("Transactions"),
                                                     QStringLiteral("REC"), &highest)
                            : Result<dosImport::PreparedTable>::fail(t.error());
    if (!prepared) {
        state.SkipWithError("prepare failed");
        return;
    }
    const QString target = p.dir.filePath("WRITE2005.MDB");
    for (auto _ : state) {
        QFile::remove(target);
        const Status s = importTarget::build(target, key, false, [&](db::Connection& conn) {
            return dosImport::writeTable(conn, *prepared, QStringLiteral("KOVRIN1"));
        });
        if (!s) state.SkipWithError(qPrintable(s.error()));
    }
}

} // namespace

// Registered in this order, the phases run before the whole imports. Each gets two fixed rounds,
// so the library does not choose the count itself.
BENCHMARK(BM_DosPhaseRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DosPhasePrepare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DosPhaseHash)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DosPhaseWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_OldPhaseRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_OldPhaseWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DosImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_OldImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
