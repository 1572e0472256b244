// The Excel cash-book import at full size: a workbook of 60,000 rows (shared strings,
// date-styled serials, numbers) appended to the 200,000-row synthetic year. Each run
// appends to a fresh copy of the year; the backup copy is part of the measured run.

#include "core/AppSettings.h"
#include "transfer/XLImport.h"

#include "bench/SyntheticYear.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <zip.h>

namespace {

// The data fills sheet rows 2 to 60001, because row 1 holds the headings.
constexpr int sheetRows = 60000;
const QString key = QStringLiteral("bench-key");

// Adds one named part to the open archive from a block of bytes. False means libzip could not make
// the source or refused the entry.
bool addPart(zip_t* z, const char* name, const QByteArray& data) {
    // The source owns a copy: zip_close reads it after this returns.
    void* copy = malloc(size_t(data.size()));
    memcpy(copy, data.constData(), size_t(data.size()));
    // The final 1 hands the copy to libzip, which releases it with free(). That is why the block
    // comes from malloc and not from new.
    zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
    // zip_file_add returns the entry's index, or -1 on failure. The first part gets index 0, so
    // the test has to be >= 0.
    return src && zip_file_add(z, name, src, ZIP_FL_OVERWRITE) >= 0;
}

// Writes the XML parts of a minimal xlsx by hand and zips them. codes must not be empty, since the
// row loop takes a remainder by its size, and each code goes into the XML unescaped, so it must
// hold no & or <.
bool writeWorkbook(const QString& path, const QStringList& codes) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // Cells refer to shared strings by position, so the order here is fixed: headings at 0 to 7,
    // then code k at 8 + 2k with its head name at 9 + 2k, and the narration last. Moving or adding
    // a string means changing the index sums below.
    QByteArray strings = "<sst " + ns + ">";
    const QStringList heads = {"Date",  "Code",        "Head of Account", "Particulars",
                               "Ch/DD", "Cheque Date", "Receipts",        "Payments"};
    for (const QString& h : heads)
        strings += "<si><t>" + h.toUtf8() + "</t></si>";
    for (const QString& c : codes)
        strings += "<si><t>" + c.toUtf8() + "</t></si><si><t>Head " + c.toUtf8() + "</t></si>";
    strings += "<si><t>Fees received from the students of the class</t></si></sst>";
    // Index of the narration, the last string. With 400 codes it is 8 + 800 = 808.
    const int narration = int(heads.size() + 2 * codes.size());

    QByteArray sheet = "<worksheet " + ns + "><sheetData><row r=\"1\">";
    // Heading c is shared string c, and its column letter is counted on from A, which holds for
    // single-letter columns only.
    for (int c = 0; c < heads.size(); ++c)
        sheet += "<c r=\"" + QByteArray(1, char('A' + c)) + "1\" t=\"s\"><v>" +
                 QByteArray::number(c) + "</v></c>";
    sheet += "</row>";
    // Room for about 19.8 million bytes at once, so the appends below don't keep moving a growing
    // buffer.
    sheet.reserve(sheetRows * 330);
    for (int i = 0; i < sheetRows; ++i) {
        const QByteArray r = QByteArray::number(i + 2);
        // Each row takes the next code, starting again after the last. With 400 codes, row i = 401
        // uses code 1: string 10 for the code and 11 for its head name.
        const int code = int(heads.size()) + 2 * (i % codes.size());
        // The serials run from 39173 to 39537, and row i = 365 starts at 39173 again, so the dates
        // in the sheet are not in ascending order overall.
        const QByteArray day = QByteArray::number(39173 + (i % 365)); // from 1 April 2007
        // Style 1 is the second xf of styles.xml, the one with date format 14; without it the
        // serials in A and F are plain numbers. Just one amount per row is not zero: odd i gives a
        // receipt of 1250.5, even i a payment of 99.99.
        sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\" s=\"1\"><v>" + day + "</v></c>" +
                 "<c r=\"B" + r + "\" t=\"s\"><v>" + QByteArray::number(code) + "</v></c>" +
                 "<c r=\"C" + r + "\" t=\"s\"><v>" + QByteArray::number(code + 1) + "</v></c>" +
                 "<c r=\"D" + r + "\" t=\"s\"><v>" + QByteArray::number(narration) + "</v></c>" +
                 "<c r=\"E" + r + "\"><v>" + QByteArray::number(100000 + i) + "</v></c>" +
                 "<c r=\"F" + r + "\" s=\"1\"><v>" + day + "</v></c>" + "<c r=\"G" + r + "\"><v>" +
                 (i % 2 ? "1250.5" : "0") + "</v></c>" + "<c r=\"H" + r + "\"><v>" +
                 (i % 2 ? "0" : "99.99") + "</v></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    // The parts are tied together by ids: the package points to the workbook, whose rId1 must be
    // the worksheet in workbook.xml.rels. The chain stops at the first part that fails. rel ends
    // in a slash, which is cut off where it serves as the namespace of the r prefix.
    const bool ok =
        addPart(z, "_rels/.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                    rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>") &&
        addPart(z, "xl/workbook.xml",
                "<workbook " + ns + " xmlns:r=\"" + rel.left(rel.size() - 1) +
                    "\"><sheets><sheet name=\"Cash\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                    "</workbook>") &&
        addPart(z, "xl/_rels/workbook.xml.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                    rel +
                    "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
                    "Type=\"" +
                    rel +
                    "sharedStrings\" Target=\"sharedStrings.xml\"/>"
                    "<Relationship Id=\"rId3\" Type=\"" +
                    rel + "styles\" Target=\"styles.xml\"/></Relationships>") &&
        addPart(z, "xl/styles.xml",
                "<styleSheet " + ns +
                    "><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
                    "</cellXfs></styleSheet>") &&
        addPart(z, "xl/sharedStrings.xml", strings) &&
        addPart(z, "xl/worksheets/sheet1.xml", sheet);
    // Closing is what writes the file, so it comes first in the test and runs even when a part
    // failed. The result is true only when both the parts and the closing succeeded.
    return zip_close(z) == 0 && ok;
}

// Makes the year and the workbook once, outside the timing, then times only xlImport::run on a new
// copy of the year for each iteration.
void BM_XLImportAppend(benchmark::State& state) {
    QTemporaryDir dir;
    appSettings::useFile(dir.filePath("settings.ini"));
    const QString year = dir.filePath("year.MDB");
    const auto made = bench::createSyntheticYear(year, key);
    if (!made) {
        state.SkipWithError(made.error().toUtf8().constData());
        return;
    }
    const QString book = dir.filePath("CashBook2007.xlsx");
    // Up to 400 ledgers are used. With a full 400, each one gets 60,000 / 400 = 150 rows.
    if (!writeWorkbook(book, made->ledgers.mid(0, 400))) {
        state.SkipWithError("workbook not written");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString target = dir.filePath(QStringLiteral("ABC%1.MDB").arg(2007));
        // QFile::copy does not overwrite, so the last target has to go first. The pattern takes
        // other files of that prefix in the directory too, but not year.MDB, the source of the
        // copies.
        for (const QString& f : QDir(dir.path()).entryList({"ABC*.MDB"}))
            QFile::remove(dir.filePath(f));
        QFile::copy(year, target);
        xlImport::Request r;
        r.workbook = book;
        r.target = target;
        r.year = 2007;
        r.password = key;
        r.kind = xlImport::Kind::Append;
        // Each run gets its own minute, 00:00, 00:01, 00:02, so no two runs share a moment.
        r.moment = QDateTime(QDate(2008, 1, 1), QTime(0, run++));
        state.ResumeTiming();
        const auto o = xlImport::run(r);
        if (!o.ok()) {
            state.SkipWithError(o.reason.toUtf8().constData());
            return;
        }
        state.counters["rows"] = o.entries;
    }
    appSettings::useFile(QString());
}
// Wall-clock time, so waiting for the disk counts as well as the processor's work.
BENCHMARK(BM_XLImportAppend)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
