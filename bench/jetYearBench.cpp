// A Windows-version year of 200,000 cash-book rows brought over from memory (the
// rows typed as the Access reader gives them), into a new year file each run.

#include "core/AppSettings.h"
#include "transfer/JetYearConvert.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times the conversion of a year held in memory, once for the reading alone and once for the whole
// way into a new year file. fillJetSource builds the three tables before the timed loop, so making
// the rows is not measured. The whole conversion also compares the returned number of transactions
// with rows, so a lost row counts as a failure.
constexpr int rows = 200000;
const QString key = QStringLiteral("bench-key");

// size is the width of a text column; numbers and dates leave it at 0.
AccessColumn column(const char* name, AccessColumn::Kind kind, int size = 0) {
    return AccessColumn{QString::fromLatin1(name), kind, size};
}

// Row values are matched to columns by position, so a new column needs a value at the same place
// in each row. Whole numbers are wrapped in qint64 and amounts written as doubles to fit the
// declared kinds.
void fillJetSource(MemoryAccessSource& source) {
    using K = AccessColumn;
    // The second Titles row has nothing but a login; its other columns are null.
    source.add(AccessTable{
        "Titles",
        {column("Title", K::Text, 150), column("Year", K::Integer), column("Address", K::Text, 150),
         column("Phone", K::Text, 30), column("EMail", K::Text, 25), column("LogIn", K::Text, 10),
         column("LockData", K::Integer)},
        {{"Bench School", qint64(2023), "Road", "0471-1", "a@b", "opr", qint64(0)},
         {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "ofc", QVariant()}}});
    AccessTable heads{"Heads",
                      {column("Code", K::Text, 10), column("Head_AC", K::Text, 100),
                       column("G_D", K::Text, 1), column("Cr_Dr", K::Text, 1),
                       column("Groups", K::Text, 1), column("Level", K::Integer),
                       column("OBalance", K::Double), column("CBalance", K::Double),
                       column("Type_IE", K::Text, 3), column("Type_AL", K::Text, 3)},
                      {}};
    // The cash head, whose code the payment rows below use, is the only one with an opening
    // balance.
    heads.rows << QVariantList{"C",       "Cash Account", "G", "D",  QVariant(),
                               qint64(1), 5000.0,         0.0, "IE", QVariant()};
    for (int i = 0; i < 500; ++i)
        heads.rows << QVariantList{QStringLiteral("A%1").arg(1000 + i),
                                   QStringLiteral("Head %1").arg(i),
                                   "D",
                                   "C",
                                   "A",
                                   qint64(2),
                                   0.0,
                                   0.0,
                                   "IE",
                                   QVariant()};
    source.add(heads);
    AccessTable tx{"Transactions",
                   {column("Rec", K::Double), column("RDate", K::DateTime),
                    column("Code", K::Text, 10), column("Narration", K::Text, 100),
                    column("Cheque", K::Text, 60), column("Receipt_No", K::Integer),
                    column("Voucher_No", K::Integer), column("Receipts", K::Double),
                    column("Payments", K::Double), column("DBookID", K::Text, 10),
                    column("CashID", K::Text, 20), column("Ch_Date", K::DateTime)},
                   {}};
    // Makes room for all the rows at once, so the list does not grow step by step.
    tx.rows.reserve(rows);
    // Midnight in UTC exists on every date, while some local zones skip it when the clocks change.
    const QDateTime day(QDate(2023, 4, 3), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < rows; ++i) {
        // Even rows are receipts, odd rows payments under C. Row 0 gets Rec 1, head A1000 and
        // receipt number 1; row 2 gets Rec 3, A1002 and number 2. Receipt numbers thus run from 1
        // to 100000 without a gap, and only the 250 even heads are used. Dates start again after
        // 360 rows, from 27 March 2024 back to 3 April 2023, so they do not rise with Rec.
        const bool receipt = i % 2 == 0;
        tx.rows << QVariantList{double(i + 1),
                                day.addDays(i % 360),
                                receipt ? QStringLiteral("A%1").arg(1000 + i % 500) : "C",
                                "Fees received from the students of the class",
                                receipt ? QVariant("Chq 000123") : QVariant(),
                                receipt ? QVariant(qint64(i / 2 + 1)) : QVariant(),
                                QVariant(),
                                receipt ? 1250.5 : 0.0,
                                receipt ? 0.0 : 1250.5,
                                "2304031015",
                                QVariant(),
                                receipt ? QVariant(day) : QVariant()};
    }
    source.add(tx);
}

void BM_JetYearConvert(benchmark::State& state) {
    QTemporaryDir dir;
    appSettings::useFile(dir.filePath("settings.ini"));
    MemoryAccessSource source(dir.filePath("BENCH2023.MDB"));
    fillJetSource(source);
    // The same path as the source was given. The source's rows come from memory, so removing this
    // file each round does not take them away.
    const QString target = dir.filePath("BENCH2023.MDB");
    for (auto _ : state) {
        QFile::remove(target);
        const auto done = jetYearConvert::convertSource(source, target, key);
        if (!done || done->transactions != rows)
            state.SkipWithError(done ? "rows lost" : qPrintable(done.error()));
    }
    appSettings::useFile(QString());
}

// The reading and checking of the rows alone.
void BM_JetYearPhaseRead(benchmark::State& state) {
    QTemporaryDir dir;
    appSettings::useFile(dir.filePath("settings.ini"));
    MemoryAccessSource source(dir.filePath("BENCH2023.MDB"));
    fillJetSource(source);
    // The data read lives until the end of the if, so freeing it is part of the time.
    for (auto _ : state)
        if (const auto data = jetYearConvert::read(source); !data)
            state.SkipWithError(qPrintable(data.error()));
    // Done before dir goes out of scope and takes the settings file with it.
    appSettings::useFile(QString());
}

} // namespace

// The reading is registered first and so runs first; the difference between the two times shows
// roughly what the writing costs.
BENCHMARK(BM_JetYearPhaseRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_JetYearConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
