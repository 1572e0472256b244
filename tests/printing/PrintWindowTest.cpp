// Printing and the preview driven from the real windows: the report view's
// Print and Preview, Ctrl+P, the preview's page keys and prints, and the
// chart of accounts' Print and Preview. Pages go to a recording surface; the
// page range dialog is scripted.

#include "accounts/AccountsRegistration.h"
#include "accounts/frmFDs.h"
#include "accounts/frmGroups.h"
#include "cashbook/CashBookPane.h"
#include "controls/ctrl_Button.h"
#include "controls/ctrl_Panel.h"
#include "controls/ctrl_SkinableButton.h"
#include "core/YearBook.h"
#include "core/widgets/DialogService.h"
#include "core/widgets/MessageBoxService.h"
#include "core/widgets/gcDlg.h"
#include "core/windows/frmOpen.h"
#include "printing/PrintRun.h"
#include "printing/PrintingRegistration.h"
#include "printing/RecordingSurface.h"
#include "printing/frmPreview.h"
#include "reports/ReportRegistration.h"
#include "reports/VerifyRegistration.h"
#include "reports/frmLCheck.h"
#include "reports/frmPrintOptions.h"
#include "tests/printing/PageChecks.h"
#include "tests/reports/StubReports.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/Panes.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>

using namespace printing;

namespace {

// Hands the print routines a surface that writes into the test's recording.
class Forward : public PageSurface {
public:
    explicit Forward(RecordingSurface& to) : m(to) {}
    int pageWidth() const override { return m.pageWidth(); }
    int printableWidth() const override { return m.printableWidth(); }
    int printableHeight() const override { return m.printableHeight(); }
    void setFont(const SurfaceFont& f) override { m.setFont(f); }
    double textWidth(const QString& t) const override { return m.textWidth(t); }
    double lineHeight() const override { return m.lineHeight(); }
    bool beginPage() override { return m.beginPage(); }
    void drawText(double x, double y, const QString& t, QRgb c) override { m.drawText(x, y, t, c); }
    void drawLine(double a, double b, double c, double d) override { m.drawLine(a, b, c, d); }
    bool endDocument() override { return m.endDocument(); }
    QString failure() const override { return m.failure(); }

private:
    RecordingSurface& m;
};

class PrintWindowTest : public CashBookWindowFixture {
protected:
    void seed(db::Connection& c) override {
        for (const auto& [code, name, gd] :
             {std::tuple{"A", "Fees", "G"}, std::tuple{"A001", "Tuition", "D"}})
            ASSERT_TRUE(
                c.exec("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups) VALUES "
                       "(?, ?, ?, 'C', ?)",
                       {QString::fromLatin1(code), QString::fromLatin1(name),
                        QString::fromLatin1(gd), QString::fromLatin1(gd[0] == 'G' ? "" : "A")})
                    .ok());
    }
    void SetUp() override {
        CashBookWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        MainDispatch& d = MainDispatch::instance();
        registerReports(d);
        registerChart(d);
        registerPrinting(d);
        setPrinterSurfaceFactory([this] {
            m_paper = std::make_unique<RecordingSurface>();
            return std::make_unique<Forward>(*m_paper);
        });
        setClock([] { return QDate(2026, 12, 16); });
    }
    void TearDown() override {
        frmPreview::unload();
        setPrinterSurfaceFactory({});
        setClock({});
        CashBookWindowFixture::TearDown();
    }
    ReportPane* pane() const { return reportPane(m_window.get()); }
    // A one-code ledger of n receipts: 48 rows a page estimated.
    void ledger(int n) {
        QList<double> receipts;
        for (int i = 0; i < n; ++i)
            receipts << 1.0;
        stubReports::ledger(*pane(), QStringLiteral("A001"), receipts);
    }
    void previewKey(int key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(frmPreview::instance()->pbPreview, Qt::Key(key), mods);
    }

    ScriptedDialogService m_dialogs;
    DialogServiceGuard m_dialogGuard{&m_dialogs};
    std::unique_ptr<RecordingSurface> m_paper;
};

} // namespace

TEST_F(PrintWindowTest, PrintButtonAndCtrlPAskTheRangeAndPrintToTheEnd) {
    ledger(120); // 122 rows: 3 pages estimated, and so many laid out
    m_dialogs.queuePrint(PrintDialogAnswer{1, 3});
    QTest::mouseClick(pane()->cbPrint, Qt::LeftButton);
    ASSERT_EQ(m_dialogs.printRequests.size(), 1);
    EXPECT_EQ(m_dialogs.printRequests[0].fromPage, 1);
    EXPECT_EQ(m_dialogs.printRequests[0].toPage, 3);
    ASSERT_TRUE(m_paper);
    EXPECT_GE(m_paper->pages(), 3);
    EXPECT_TRUE(m_paper->ended());
    EXPECT_TRUE(m_paper->find(QStringLiteral("B/F "), 2));
    // The ledger's own code and head, not the day view's row.
    EXPECT_TRUE(m_paper->find(QStringLiteral("Code : A001"), 1));
    EXPECT_TRUE(m_paper->find(QStringLiteral("Head of A/c : Tuition"), 1));
    EXPECT_TRUE(m_paper->find(QStringLiteral("16-12-2026"), 1));
    EXPECT_FALSE(gMain::state().gridBusy);
    EXPECT_EQ(m_msgs.count(), 0);

    // Ctrl+P on the report view: the same; a cancel prints nothing.
    m_paper.reset();
    QTest::keyClick(pane()->gridOnShow(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(m_dialogs.printRequests.size(), 2);
    EXPECT_FALSE(m_paper);
    EXPECT_FALSE(gMain::state().gridBusy);
}

TEST_F(PrintWindowTest, PreviewTurnsPagesAndPrintsThePageShown) {
    ledger(120);
    QTest::mouseClick(pane()->cbPreview, Qt::LeftButton);
    frmPreview* p = frmPreview::instance();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->shownPage(), 1);
    EXPECT_EQ(p->imgPrint->toolTip(), QStringLiteral("Print this Page (1)"));
    const int last = p->pageCount();
    EXPECT_GE(last, 3);
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        int page;
    } steps[] = {
        {Qt::Key_PageDown, {}, 2},
        {Qt::Key_PageDown, Qt::ShiftModifier, 2},
        {Qt::Key_PageDown, Qt::ControlModifier, 2},
        {Qt::Key_End, {}, last},
        {Qt::Key_PageDown, {}, last},
        {Qt::Key_Home, {}, 1},
        {Qt::Key_PageUp, {}, 1},
        {Qt::Key_PageDown, {}, 2},
    };
    for (const Step& s : steps) {
        previewKey(s.key, s.mods);
        EXPECT_EQ(p->shownPage(), s.page) << s.key;
    }
    EXPECT_EQ(p->imgPrint->toolTip(), QStringLiteral("Print this Page (2)"));
    EXPECT_FALSE(p->pbPreview->image().isNull());
    saveShot(p, QStringLiteral("preview-ledger-page2"));

    // A double click prints the paper page shown, without a dialog.
    QTest::mouseDClick(p->pbPreview, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_TRUE(m_dialogs.printRequests.isEmpty());
    ASSERT_TRUE(m_paper);
    EXPECT_EQ(m_paper->pages(), 1);
    EXPECT_TRUE(m_paper->find(QStringLiteral("Page: 2"), 1));

    // Esc hides the window; the close box unloads it.
    previewKey(Qt::Key_Escape);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(frmPreview::instance(), p);
}

// The preview opens in front with the keyboard: the keys typed go to its pages,
// and Esc hides it instead of closing the report behind it.
TEST_F(PrintWindowTest, PreviewTakesTheKeysWhenItOpens) {
    ledger(120);
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QTest::mouseClick(pane()->cbPreview, Qt::LeftButton);
    frmPreview* p = frmPreview::instance();
    ASSERT_TRUE(p && p->isVisible());
    // (A tool window counts as active with its parent: wait for the keyboard itself.)
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == p->pbPreview; }));
    for (const auto& [key, page] : {std::pair{Qt::Key_PageDown, 2}, std::pair{Qt::Key_End, 0},
                                    std::pair{Qt::Key_Home, 1}}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(p->shownPage(), page ? page : p->pageCount()) << key;
    }
    QWidget* report = pane()->gridOnShow();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(p->isVisible());
    EXPECT_TRUE(report && report->isVisible()) << "the report behind stays";
}

// The preview lays out the pages it is asked for, not the whole report before the first
// page shows: page 1 and the one after it, then one more at each Page Down; End lays out
// the rest and shows the last.
TEST_F(PrintWindowTest, PreviewLaysOutOnlyThePagesAskedFor) {
    ledger(400); // about nine pages
    QTest::mouseClick(pane()->cbPreview, Qt::LeftButton);
    frmPreview* p = frmPreview::instance();
    ASSERT_TRUE(p && p->isVisible());
    EXPECT_EQ(p->shownPage(), 1);
    EXPECT_LE(p->pagesLaidOut(), 2);
    EXPECT_FALSE(p->pbPreview->image().isNull());
    previewKey(Qt::Key_PageDown);
    EXPECT_EQ(p->shownPage(), 2);
    EXPECT_LE(p->pagesLaidOut(), 3);
    previewKey(Qt::Key_End);
    const int last = p->shownPage();
    EXPECT_GE(last, 8);
    EXPECT_EQ(p->pagesLaidOut(), last);
    EXPECT_EQ(p->pageCount(), last);
    EXPECT_EQ(p->imgPrint->toolTip(), QStringLiteral("Print this Page (%1)").arg(last));
    previewKey(Qt::Key_PageDown);
    EXPECT_EQ(p->shownPage(), last) << "no page after the last";
}

// While its pages are laid out the preview is on the screen and paints, under the busy
// pointer and the blinking "Working.. Please Wait..."; both go when the page shows.
TEST_F(PrintWindowTest, PreviewPaintsUnderTheBusyPointerAndLabelWhileItLaysOut) {
    ledger(400);
    int busy = 0;
    QString status;
    gMain::setBusyHook([&](bool on) { busy += on ? 1 : -1; });
    gMain::setStatusHook([&](const QString& t) { status = t; });
    class Paints : public QObject {
    public:
        std::function<void(QObject*)> seen;

    protected:
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) seen(o);
            return false;
        }
    } paints;
    int boxPaints = 0, windowPaints = 0;
    paints.seen = [&](QObject* o) {
        if (busy <= 0 || status != QLatin1String("Working.. Please Wait...")) return;
        if (qobject_cast<PreviewBox*>(o)) ++boxPaints;
        if (qobject_cast<frmPreview*>(o)) ++windowPaints;
    };
    qApp->installEventFilter(&paints);
    QTest::mouseClick(pane()->cbPreview, Qt::LeftButton);
    qApp->removeEventFilter(&paints);
    gMain::setStatusHook({});
    widgetServices::install();
    frmPreview* p = frmPreview::instance();
    ASSERT_TRUE(p && p->isVisible());
    EXPECT_GT(windowPaints, 0);
    EXPECT_GT(boxPaints, 0);
    EXPECT_EQ(busy, 0) << "the pointer is back";
    EXPECT_TRUE(status.isEmpty()) << "the label goes when the page shows";
    EXPECT_EQ(p->shownPage(), 1);
    EXPECT_FALSE(p->pbPreview->image().isNull());
}

TEST_F(PrintWindowTest, PreviewKeepsItsSizeAndShowsTheWholePage) {
    ledger(150);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96;
    auto px = [dpi](double twips) { return int(std::lround(twips * dpi / 1440.0)); };
    struct {
        const char* name;
        QPageSize::PageSizeId paper;
        bool fillsTheBox; // a Letter page at 1/1.8 is the box itself
    } cases[] = {
        {"Letter", QPageSize::Letter, true},
        {"A4", QPageSize::A4, false},
        {"Legal", QPageSize::Legal, false},
    };
    const QPageSize before = gcDlg::printer().pageLayout().pageSize();
    for (const auto& c : cases) {
        gcDlg::printer().setPageSize(QPageSize(c.paper));
        frmPreview::unload();
        QTest::mouseClick(pane()->cbPreview, Qt::LeftButton);
        frmPreview* p = frmPreview::instance();
        ASSERT_TRUE(p) << c.name;
        // The window and its page box keep their size whatever the paper.
        EXPECT_EQ(p->size(), QSize(px(6915), px(8925))) << c.name;
        EXPECT_EQ(p->minimumSize(), p->maximumSize()) << c.name;
        EXPECT_EQ(p->pbPreview->geometry(), QRect(px(60), px(60), px(6800), px(8800))) << c.name;
        // At the right end of the report area, under the title strip.
        const QWidget* content = m_window->cpContent;
        const QPoint corner = content->mapToGlobal(QPoint(0, 0));
        EXPECT_NEAR(p->frameGeometry().left(),
                    corner.x() + content->width() - px(120) - p->width(), 2)
            << c.name;
        EXPECT_NEAR(p->frameGeometry().top(), corner.y() + px(865), 2) << c.name;
        // The page shows whole inside the box, footer included.
        const QSize page = p->pbPreview->image().size();
        ASSERT_FALSE(page.isEmpty()) << c.name;
        EXPECT_LE(page.width(), p->pbPreview->width()) << c.name;
        EXPECT_LE(page.height(), p->pbPreview->height()) << c.name;
        saveShot(p, QStringLiteral("preview-paper-") + QLatin1String(c.name));
        if (c.fillsTheBox) {
            EXPECT_NEAR(page.width(), p->pbPreview->width(), 1) << c.name;
            EXPECT_NEAR(page.height(), p->pbPreview->height(), 1) << c.name;
        }
        // The page keys still turn the pages.
        previewKey(Qt::Key_PageDown);
        EXPECT_EQ(p->shownPage(), 2) << c.name;
        previewKey(Qt::Key_Home);
        EXPECT_EQ(p->shownPage(), 1) << c.name;
    }
    gcDlg::printer().setPageSize(before);
}

TEST_F(PrintWindowTest, ReportWithoutRowsPrintsAndPreviewsNothing) {
    stubReports::build(*pane(), 3, QStringLiteral("Rec,Head"), QStringLiteral("600,2000"),
                       QStringLiteral("1,1"), -1, {});
    pane()->gridOnShow()->setRows(1);
    QTest::mouseClick(pane()->cbPrint, Qt::LeftButton);
    QTest::mouseClick(pane()->cbPreview, Qt::LeftButton);
    EXPECT_EQ(m_msgs.prompts(), (QStringList{QStringLiteral("No Report Found to Print."),
                                             QStringLiteral("No Report Found to Preview.")}));
    EXPECT_TRUE(m_dialogs.printRequests.isEmpty());
    EXPECT_FALSE(frmPreview::instance() && frmPreview::instance()->isVisible());
}

TEST_F(PrintWindowTest, ChartPreviewPrintsTheWholeChartAndForgetsItWhenClosed) {
    m_window->lstMain_Click(mainMenu::Chart);
    frmGroups* chart = frmGroups::instance();
    ASSERT_TRUE(chart && chart->isVisible());
    QTest::mouseClick(chart->cbPreview, Qt::LeftButton);
    frmPreview* p = frmPreview::instance();
    ASSERT_TRUE(p && p->isVisible());
    EXPECT_EQ(p->sourceLayout(), Layout::Chart);
    saveShot(p, QStringLiteral("preview-chart"));

    // A double click opens the range dialog over the whole chart.
    m_dialogs.queuePrint(PrintDialogAnswer{1, 1});
    QTest::mouseDClick(p->pbPreview, Qt::LeftButton, {}, QPoint(300, 300));
    ASSERT_EQ(m_dialogs.printRequests.size(), 1);
    ASSERT_TRUE(m_paper);
    EXPECT_TRUE(m_paper->find(QStringLiteral("Tuition"), 1));
    EXPECT_FALSE(m_paper->find(QStringLiteral("B/F "), 0));

    // The chart's own Print also asks the range.
    QTest::mouseClick(chart->cbPrint, Qt::LeftButton);
    EXPECT_EQ(m_dialogs.printRequests.size(), 2);

    // With the chart closed, the preview's keys and clicks draw and print nothing.
    chart->cbCancel_Click();
    m_paper.reset();
    const QImage before = p->pbPreview->image();
    previewKey(Qt::Key_PageDown);
    previewKey(Qt::Key_End);
    QTest::mouseDClick(p->pbPreview, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(p->shownPage(), 1);
    EXPECT_FALSE(m_paper);
    EXPECT_EQ(m_dialogs.printRequests.size(), 2);

    // The close box unloads the window.
    p->close();
    EXPECT_FALSE(frmPreview::instance());
}

TEST_F(PrintWindowTest, TheDayViewsPrintLinkPrintsThatDaysCashBook) {
    {
        auto c = m_year.open();
        ASSERT_TRUE(c);
        cashBookTest::addTx(*c, {1, "2007-04-01", "A001", 4321.5, 0, 1, 0});
        c->close();
    }
    CashBookPane* day = dayPane(m_window.get());
    day->showTitleLinks();
    ASSERT_EQ(day->shownDate(), QStringLiteral("01-04-2007"));
    m_dialogs.queuePrint(PrintDialogAnswer{1, 0});
    QTest::mouseClick(day->lblPr, Qt::LeftButton);
    // The day's Cash Book is built in the report view, which hands it to the printer.
    EXPECT_EQ(gMain::state().reportKind, 1);
    ASSERT_EQ(m_dialogs.printRequests.size(), 1);
    ASSERT_TRUE(m_paper);
    EXPECT_GE(m_paper->pages(), 1);
    EXPECT_TRUE(m_paper->find(QStringLiteral("4,321.50"), 1));
    EXPECT_TRUE(m_paper->find(QStringLiteral("Tuition"), 1));
    EXPECT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
}

// A reconciliation ledger on paper: the Total row holds the entries' totals and the pass-book
// row, on its own line below it, its own figures; the Print Filtered statement the same.
TEST_F(PrintWindowTest, AReconciliationLedgerPrintsItsTotalsApartFromThePassBook) {
    {
        auto c = m_year.open();
        ASSERT_TRUE(c);
        cashBookTest::addTx(*c, {1, "2007-04-02", "A001", 1000, 0, 1, 0, "Fee"});
        cashBookTest::addTx(*c, {2, "2007-04-03", "A001", 345600, 0, 2, 0, "Grant"});
        cashBookTest::addTx(*c, {3, "2007-04-04", "A001", 0, 400, 0, 1, "Refund"});
        ASSERT_TRUE(c->exec("UPDATE Transactions SET RRCon = 'X', PRCon = '' WHERE Rec = 1").ok());
        c->close();
    }
    MainDispatch::instance().run(menuKey::printLedger);
    frmPrintOptions* w = frmPrintOptions::instance();
    ASSERT_TRUE(w);
    // A skinned button takes the click on the part under its middle.
    const auto press = [](QWidget* b) {
        const QPoint c = b->rect().center();
        QWidget* part = b->childAt(c);
        QWidget* target = part ? part : b;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(b, c));
    };
    w->tbCode->setText(QStringLiteral("A001"));
    press(w->cbOk);
    ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    press(pane()->cbRecon);
    ASSERT_TRUE(pane()->reconMode());
    // The texts printed on the line of a text of page 1.
    const auto lineOf = [this](const QString& text) {
        QStringList line;
        const RecordedText* at = m_paper->find(text, 1);
        if (!at) return line;
        for (const RecordedText& t : m_paper->texts)
            if (t.page == 1 && t.y == at->y) line << t.text;
        return line;
    };
    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "Print Filtered" : "Print");
        m_paper.reset();
        m_dialogs.queuePrint(PrintDialogAnswer{1, 0});
        if (filtered)
            press(pane()->cbRecon);
        else
            QTest::mouseClick(pane()->cbPrint, Qt::LeftButton);
        ASSERT_TRUE(m_paper);
        EXPECT_EQ(lineOf(QStringLiteral("Total ")),
                  (QStringList{"Total ", "3,46,600.00", "400.00", "3,46,200.00"}));
        EXPECT_EQ(lineOf(QStringLiteral("Pass Book")),
                  (QStringList{"Pass Book", "Balance", "3,45,600.00", "400.00", "-3,45,200.00"}));
        ASSERT_TRUE(m_paper->find(QStringLiteral("Pass Book"), 1));
        EXPECT_GT(m_paper->find(QStringLiteral("Pass Book"), 1)->y,
                  m_paper->find(QStringLiteral("Total "), 1)->y);
        EXPECT_EQ(bool(m_paper->find(QStringLiteral("Grant"), 1)), !filtered);
    }
    frmPrintOptions::unload();
}

TEST_F(PrintWindowTest, CashBookPrintsAndPreviewsInItsDayLayout) {
    // Thirty entries a day over three days: about 114 rows, past one paper page.
    QList<QList<double>> days;
    for (int d = 0; d < 3; ++d)
        days << QList<double>(30, 125000.0);
    stubReports::cashBook(*pane(), days);
    ASSERT_EQ(gMain::state().reportKind, 1);
    m_dialogs.queuePrint(PrintDialogAnswer{1, 0}); // no last page: to the end
    QTest::mouseClick(pane()->cbPrint, Qt::LeftButton);
    ASSERT_TRUE(m_paper);
    ASSERT_GE(m_paper->pages(), 2);
    EXPECT_TRUE(m_paper->find(QStringLiteral("B/F"), 2));
    EXPECT_FALSE(m_paper->find(QStringLiteral("B/F "), 2));
    EXPECT_TRUE(m_paper->find(QStringLiteral("1,25,000.00"), 1)); // six digits in the grid

    // The preview: page 2 in the same layout; a double click prints that paper page.
    m_paper.reset();
    QTest::mouseClick(pane()->cbPreview, Qt::LeftButton);
    frmPreview* p = frmPreview::instance();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->sourceLayout(), Layout::CashBook);
    previewKey(Qt::Key_PageDown);
    EXPECT_EQ(p->shownPage(), 2);
    saveShot(p, QStringLiteral("preview-cashbook-page2"));
    QTest::mouseDClick(p->pbPreview, Qt::LeftButton, {}, QPoint(300, 300));
    ASSERT_TRUE(m_paper);
    EXPECT_EQ(m_paper->pages(), 1);
    EXPECT_TRUE(m_paper->find(QStringLiteral("Page: 2"), 1));
    EXPECT_TRUE(m_paper->find(QStringLiteral("B/F"), 1));
}

// Twelve-digit figures and their day totals print whole and apart on paper; the preview
// shows the same pages (looked at in its picture).
TEST_F(PrintWindowTest, TwelveDigitCashBookFiguresPrintWholeAndApart) {
    QList<QList<double>> days;
    for (int d = 0; d < 2; ++d)
        days << QList<double>(30, 123456789012.99);
    stubReports::cashBook(*pane(), days);
    m_dialogs.queuePrint(PrintDialogAnswer{1, 0});
    QTest::mouseClick(pane()->cbPrint, Qt::LeftButton);
    ASSERT_TRUE(m_paper);
    ASSERT_GE(m_paper->pages(), 2);
    EXPECT_TRUE(m_paper->find(QStringLiteral("1,23,45,67,89,012.99"), 1));
    int figures = 0;
    for (int page = 1; page <= m_paper->pages(); ++page)
        EXPECT_EQ(
            printTest::figureFaults(*m_paper, page, &figures).join(QLatin1Char('\n')).toStdString(),
            "")
            << "page " << page;
    EXPECT_GE(figures, 60);

    QTest::mouseClick(pane()->cbPreview, Qt::LeftButton);
    frmPreview* p = frmPreview::instance();
    ASSERT_TRUE(p);
    saveShot(p, QStringLiteral("preview-cashbook-twelve-digits"));
    saveShot(m_window.get(), QStringLiteral("cashbook-twelve-digits"));
}

// Six-digit record numbers, cheques, receipts and vouchers of a large year print whole
// from the report view's Print, in the Ledger and the Cash Book, with no "Data Trimmed".
TEST_F(PrintWindowTest, SixDigitNumbersPrintWholeFromTheReportView) {
    ledger(60);
    FlexGrid* g = pane()->gridOnShow();
    for (int r = 2; r < g->rows() - 1; ++r) {
        g->setTextMatrix(r, 0, QString::number(199452 + r));
        g->setTextMatrix(r, 6, QStringLiteral("Chq %1").arg(299450 + r));
    }
    m_dialogs.queuePrint(PrintDialogAnswer{1, 0});
    QTest::mouseClick(pane()->cbPrint, Qt::LeftButton);
    ASSERT_TRUE(m_paper);
    for (const char* t : {"199454", "199513", "Chq 299452", "Chq 299511"})
        EXPECT_TRUE(m_paper->find(QString::fromLatin1(t))) << t;
    for (const RecordedText& t : m_paper->texts)
        EXPECT_FALSE(t.text.startsWith(QLatin1String("19945")) && t.text.size() < 6)
            << t.text.toStdString();
    EXPECT_EQ(m_msgs.count(), 0);

    QList<QList<double>> days{QList<double>(40, 9876543210.99)};
    stubReports::cashBook(*pane(), days);
    g = pane()->gridOnShow();
    int n = 0;
    for (int r = 1; r < g->rows(); ++r) {
        if (g->textMatrix(r, 0).isEmpty()) continue;
        g->setTextMatrix(r, 0, QString::number(199454 + n));
        g->setTextMatrix(r, 6, QStringLiteral("Chq %1").arg(299451 + n));
        g->setTextMatrix(r, 8, QString::number(100934 + n));
        g->setTextMatrix(r, 9, QString::number(109345 + n++));
    }
    m_paper.reset();
    m_dialogs.queuePrint(PrintDialogAnswer{1, 0});
    QTest::mouseClick(pane()->cbPrint, Qt::LeftButton);
    ASSERT_TRUE(m_paper);
    for (const char* t : {"199454", "199493", "Chq 299451", "100934", "109345", "109384"})
        EXPECT_TRUE(m_paper->find(QString::fromLatin1(t))) << t;
    for (int page = 1; page <= m_paper->pages(); ++page)
        EXPECT_EQ(printTest::ruleFaults(*m_paper, page).join(QLatin1Char('\n')).toStdString(), "")
            << "page " << page;
    EXPECT_EQ(m_msgs.count(), 0);
}

TEST_F(PrintWindowTest, PreviewTellsOfTrimmedDataOnlyOnTheLastPage) {
    ledger(120);
    FlexGrid* g = pane()->gridOnShow();
    for (int r = 1; r < g->rows(); ++r)
        g->setTextMatrix(r, 0,
                         QStringLiteral("Opening balance brought over from the books of "
                                        "the year before the last one, as audited, and "
                                        "as passed by the governing body of the school"));
    QTest::mouseClick(pane()->cbPreview, Qt::LeftButton);
    ASSERT_TRUE(frmPreview::instance());
    EXPECT_EQ(m_msgs.count(), 0); // page 1 ends with a page break
    previewKey(Qt::Key_End);
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_msgs.last().title, QStringLiteral("Data Trimmed"));
    EXPECT_EQ(
        m_msgs.last().prompt,
        QStringLiteral("Some of the Data Exceeds the Column Width.\nComplete Data not Printerd."));
    EXPECT_FALSE(gMain::state().gridBusy);
}

TEST_F(PrintWindowTest, APrinterThatFailsIsReportedWithItsReason) {
    ledger(120);
    setPrinterSurfaceFactory([this] {
        m_paper = std::make_unique<RecordingSurface>();
        m_paper->failFromPage(2, QStringLiteral("The file /x/ledger.pdf could not be written."));
        return std::make_unique<Forward>(*m_paper);
    });
    m_dialogs.queuePrint(PrintDialogAnswer{1, 3});
    QTest::mouseClick(pane()->cbPrint, Qt::LeftButton);
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_msgs.last().prompt, QStringLiteral("The file /x/ledger.pdf could not be "
                                                   "written."));
    EXPECT_EQ(m_msgs.last().icon, 0);
    EXPECT_EQ(m_paper->pages(), 1);
    EXPECT_FALSE(gMain::state().gridBusy);
}

TEST_F(PrintWindowTest, AStartThatFailsSaysWhyAndThePrintToAFileAfterItWrites) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString unwritable = out.filePath("no-such-folder/page.pdf");
    ledger(120);
    setPrinterSurfaceFactory({}); // the program's own printer
    struct Reset {
        ~Reset() {
            gcDlg::printer().setOutputFileName(QString());
        }
    } reset;
    struct Case {
        const char* what;
        std::function<void(QPrinter&)> before;
        QString says;
    };
    const Case cases[] = {
        {"no printer set up",
         [](QPrinter& p) {
             p.setOutputFileName(QString());
             p.setPrinterName(QString());
             p.setOutputFormat(QPrinter::PdfFormat);
         },
         "There is no printer to print to.\nChoose a printer, or Print to File, in the print "
         "dialog."},
        {"a file that can't be written",
         [&unwritable](QPrinter& p) { p.setOutputFileName(unwritable); },
         "The file " + unwritable + " could not be written."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before(gcDlg::printer());
        QTest::mouseClick(pane()->cbPreview, Qt::LeftButton);
        frmPreview* p = frmPreview::instance();
        ASSERT_TRUE(p);
        m_msgs.clear();
        QTest::mouseClick(p->imgPrint, Qt::LeftButton);
        EXPECT_EQ(m_msgs.prompts().join("|").toStdString(), c.says.toStdString());
        EXPECT_FALSE(gMain::state().gridBusy);

        // Then Print, and Print to File in the dialog: the file is written.
        const QString pdf = out.filePath(QStringLiteral("ledger%1.pdf").arg(++n));
        m_dialogs.choosePrinter = [pdf](QPrinter& chosen) {
            chosen.setOutputFormat(QPrinter::PdfFormat);
            chosen.setOutputFileName(pdf);
        };
        m_dialogs.queuePrint(PrintDialogAnswer{1, 3});
        m_msgs.clear();
        QTest::mouseClick(pane()->cbPrint, Qt::LeftButton);
        EXPECT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join("\n").toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 0) << "nothing written to " << pdf.toStdString();
        EXPECT_EQ(gcDlg::printer().printerState(), QPrinter::Idle);
    }
}

// A report run while the chart or the register is open hides it whole: none of its
// buttons shows round the report grid. Chosen again, it comes back as it was left.
TEST_F(PrintWindowTest, AReportHidesTheChartWholeAndTheChartComesBackAsItWas) {
    registerDeposits(MainDispatch::instance());
    m_window->lstMain_Click(mainMenu::Chart);
    frmGroups* chart = frmGroups::instance();
    ASSERT_TRUE(chart && chart->isVisible());
    const int row = 2;
    QTest::mouseClick(chart->fgData->viewport(), Qt::LeftButton, {},
                      chart->fgData->cellRect(row, 2).center());
    ASSERT_EQ(chart->curRow, row);

    ledger(3);
    ASSERT_TRUE(pane()->isShown());
    for (QWidget* w :
         std::initializer_list<QWidget*>{chart, chart->cbExport, chart->cbPreview, chart->cbPrint,
                                         chart->cbGroup, chart->cbSave, chart->cbCancel})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    // What lies at the chart's Save is the report's, not the chart's.
    const QPoint save = chart->cbSave->mapTo(m_window.get(), chart->cbSave->rect().center());
    QWidget* hit = m_window->childAt(save);
    EXPECT_FALSE(hit && (hit == chart || chart->isAncestorOf(hit)));
    saveShot(m_window.get(), QStringLiteral("report-over-chart"));

    m_window->lstMain_Click(mainMenu::Chart);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_TRUE(chart->cbSave->isVisible());
    EXPECT_EQ(chart->curRow, row) << "read again instead of shown as it was";

    // The register the same way.
    m_window->lstMain_Click(mainMenu::FixedDeposits);
    frmFDs* deposits = frmFDs::instance();
    ASSERT_TRUE(deposits && deposits->isVisible());
    ledger(3);
    ASSERT_TRUE(pane()->isShown());
    EXPECT_FALSE(deposits->isVisible());
    EXPECT_FALSE(deposits->cbNew->isVisible());
    EXPECT_TRUE(deposits->isOpen());
    m_window->lstMain_Click(mainMenu::FixedDeposits);
    EXPECT_TRUE(deposits->isVisible());
}

// Every window that shows the file open before is gone when another institution's file
// asks for its login: the preview, the report levels, the chart and the register (also
// when hidden under the report) and Verify Ledger.
TEST_F(PrintWindowTest, EveryWindowOfTheFileBeforeClosesBeforeAnotherInstitutionsLogin) {
    registerVerify(MainDispatch::instance());
    registerDeposits(MainDispatch::instance());
    gMain::state().officerLogin = true;
    YearFixture other(QStringLiteral("OTH"), 2007);
    ASSERT_TRUE(other.ok());
    {
        auto c = other.open();
        ASSERT_TRUE(c);
        ASSERT_TRUE(
            c->exec("INSERT INTO Titles (Title, Year, LockData) VALUES ('Other', 2007, 0)").ok());
    }
    frmOpen::resetLastOpen();

    m_window->lstMain_Click(mainMenu::FixedDeposits);
    frmFDs* deposits = frmFDs::instance();
    ASSERT_TRUE(deposits && deposits->isVisible());
    m_window->lstMain_Click(mainMenu::Chart);
    frmGroups* chart = frmGroups::instance();
    ASSERT_TRUE(chart && chart->isVisible());
    ledger(120);
    QTest::mouseClick(pane()->cbPreview, Qt::LeftButton);
    ASSERT_TRUE(frmPreview::instance() && frmPreview::instance()->isVisible());
    MainDispatch::instance().run(menuKey::printVerifyLedger);
    ASSERT_TRUE(frmLCheck::instance() && frmLCheck::instance()->isVisible());

    QStringList onShowAtLogin;
    bool asked = false;
    MainDispatch::instance().setAction(mainHook::login, [&](int) {
        asked = true;
        if (frmPreview::instance() && frmPreview::instance()->isVisible())
            onShowAtLogin << "preview";
        if (pane()->isShown()) onShowAtLogin << "report";
        if (gMain::state().reportLevel != 0 || pane()->history().viewDepth() != 0)
            onShowAtLogin << "report levels";
        if (chart->isOpen()) onShowAtLogin << "chart";
        if (deposits->isOpen()) onShowAtLogin << "register";
        if (frmLCheck::instance() && frmLCheck::instance()->isVisible())
            onShowAtLogin << "Verify Ledger";
        gMain::state().loggedIn = true;
    });
    frmOpen* d = frmOpen::showModeless(m_window.get());
    d->setFolder(other.folder());
    d->tbPath->setText(other.fileName());
    {
        // On the button's face, as the user aims it.
        const QPoint c = d->cbOk->rect().center();
        QWidget* part = d->cbOk->childAt(c);
        QWidget* target = part ? part : d->cbOk;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(d->cbOk, c));
    }
    ASSERT_EQ(YearBook::instance().dataFile(), other.path())
        << m_msgs.prompts().join('|').toStdString();
    ASSERT_TRUE(asked);
    EXPECT_EQ(onShowAtLogin, QStringList()) << onShowAtLogin.join(", ").toStdString();
    frmOpen::resetLastOpen();
}
