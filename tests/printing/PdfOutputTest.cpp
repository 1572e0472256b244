// Pages written to PDF files through the printer surface, read back with
// pdftotext: the texts of the layout and the page count reach the paper.
// LEDVORA_SHOTS keeps the files there for looking at.

#include "printing/PageEngine.h"
#include "printing/PainterSurface.h"
#include "tests/printing/PrintTestGrids.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace printing;
using namespace printTest;

namespace {

// What pdftotext read back from one written file; `pages` is counted from that text, not taken
// from the layout.
struct Pdf {
    QString text;
    int pages = 0;
};

// Callers check havePdfTools() first: without pdftotext the text stays empty and the page count 0,
// so the comparison with `drawnPages` fails.
Pdf writePdf(const GridSnapshot& g, const PageJob& j, const QString& name) {
    // One directory serves every call and is removed at program exit, so each call needs its own
    // `name` or it overwrites an earlier PDF.
    static QTemporaryDir dir;
    const QString shots = qEnvironmentVariable("LEDVORA_SHOTS");
    const QString path = shots.isEmpty() ? dir.filePath(name) : QDir(shots).filePath(name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(path);
    PrinterSurface s(printer);
    const LayoutOutcome out = layPages(g, j, s);
    // Ending the document completes the file, so this has to come before pdftotext opens it. The
    // checks are EXPECT_ because ASSERT_ cannot be used in a function that returns a value.
    EXPECT_TRUE(s.endDocument());
    EXPECT_TRUE(out.failure.isEmpty());
    QProcess p;
    // `-layout` keeps texts of a row side by side; the last "-" sends the result to standard
    // output instead of a file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished();
    Pdf pdf;
    pdf.text = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext closes each page with a form feed, the last one too, so three pages give three.
    pdf.pages = int(pdf.text.count(QChar('\f')));
    EXPECT_EQ(pdf.pages, out.drawnPages);
    return pdf;
}

bool havePdfTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

} // namespace

TEST(PdfOutput, LongLedgerCarriesItsSumsOverThePages) {
    if (!havePdfTools()) GTEST_SKIP() << "pdftotext is not installed";
    const Pdf pdf = writePdf(report(130), reportJob(4), QStringLiteral("ledger.pdf"));
    EXPECT_GE(pdf.pages, 3);
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("B/F")));
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("C/F")));
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Page: 2")));
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("16-12-2026")));
    // The head of the last row: the layout ran to the end of the grid.
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Head 130")));
}

TEST(PdfOutput, CashBookDaysAndNarrations) {
    if (!havePdfTools()) GTEST_SKIP() << "pdftotext is not installed";
    QList<CashEntry> day2;
    // Fifty narrated entries push the second day past one page, so sums must carry; the last is
    // "Fees of roll 49".
    for (int i = 0; i < 50; ++i)
        day2.append({QStringLiteral("Tuition Fees"), QStringLiteral("Fees of roll %1").arg(i),
                     QStringLiteral("1,250.00"), QString()});
    const GridSnapshot g = cashBook({{QStringLiteral("01-04-2007"),
                                      {{QStringLiteral("Rent"), QStringLiteral("April rent"),
                                        QString(), QStringLiteral("500.00")}}},
                                     {QStringLiteral("02-04-2007"), day2}});
    const Pdf pdf = writePdf(g, cashJob(), QStringLiteral("cashbook.pdf"));
    EXPECT_GE(pdf.pages, 2);
    for (const char* t : {"02-04-2007", "April rent", "Fees of roll 49", "B/F", "C/F", "Page: 2"})
        EXPECT_TRUE(pdf.text.contains(QString::fromLatin1(t))) << t;
}

// A large year's Cash Book, Ledger and reconciliation statement on A4: six-digit record
// numbers, cheques and vouchers and twelve-digit amounts reach the paper whole.
TEST(PdfOutput, LargeYearNumbersReachThePaperWhole) {
    if (!havePdfTools()) GTEST_SKIP() << "pdftotext is not installed";
    struct Case {
        const char* file;
        GridSnapshot grid;
        PageJob job;
    };
    // The reconciliation's second figure is twenty times its first (20 × 9,87,654.50 =
    // 1,97,53,090.00), half of the 40 rows, so row count and figures belong together.
    const Case cases[] = {
        {"large-cashbook.pdf", bigCashBook(40), cashJob()},
        {"large-ledger.pdf", bigLedger(40, false), bigLedgerJob(false)},
        {"large-recon.pdf",
         bigLedger(40, true, QStringLiteral("9,87,654.50"), QStringLiteral("1,97,53,090.00")),
         bigLedgerJob(true)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Pdf pdf = writePdf(c.grid, c.job, QString::fromLatin1(c.file));
        // Record numbers run from 199454, so the fortieth is 199454 + 39 = 199493: first and last
        // rows are both looked for.
        for (const char* t : {"199454", "199493", "Chq 299452", "98,76,54,32,109.90"})
            EXPECT_TRUE(pdf.text.contains(QString::fromLatin1(t))) << t;
    }
}
