// The Cash Book and the Receipts and Payments opened from the options window in the
// real main window: titles and rows on show, a six-digit amount, and a file that
// can't be read giving its reason and leaving no rows.

#include "controls/ctrl_SkinableButton.h"
#include "core/AppSettings.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/shell/MainLayout.h"
#include "core/widgets/FlexGrid.h"
#include "core/windows/frmOpen.h"
#include "reports/ReportLayout.h"
#include "reports/ReportPane.h"
#include "reports/ReportRegistration.h"
#include "reports/RowKinds.h"
#include "reports/frmPrintOptions.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/FitCheck.h"
#include "tests/support/ReportWindowFixture.h"
#include "tests/support/TextFitCheck.h"
#include "tests/support/WindowShot.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace cashBookTest;
using namespace reports;

namespace {

class CashBookWindow : public ReportWindowFixture {
protected:
    void seed(db::Connection& c) override {
        addHead(c, "C", "Cash", "D", 1000.0);
        addHead(c, "A", "Admission Fees", "C");
        ASSERT_TRUE(c.exec("UPDATE Heads SET G_D = 'G' WHERE Code = 'A'").ok());
        addHead(c, "A001", "Term fee", "C", 0.0);
        ASSERT_TRUE(c.exec("UPDATE Heads SET Groups = 'A' WHERE Code = 'A001'").ok());
        // A balanced batch: the entry and its cash side.
        addTx(c, {1, "2007-05-05", "A001", 123456, 0, 1, 0, "Term fee"});
        addTx(c, {2, "2007-05-05", "C", 0, 123456, 0, 1, "Term fee"});
    }
    frmPrintOptions* open(const char* key) {
        MainDispatch::instance().run(key);
        frmPrintOptions* w = frmPrintOptions::instance();
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }
    void clickOk(frmPrintOptions* w) { click(w->cbOk); }
    // A click on the option's mark, as the user aims it.
    static void pickPeriod(QRadioButton* option) {
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
        EXPECT_TRUE(option->isChecked()) << option->objectName().toStdString();
    }
    // Another year of the institution through the open dialog, as Tools -> Open does.
    void openThroughDialog(int year) {
        frmOpen d;
        d.setFolder(m_year.folder());
        d.show();
        d.tbPath->setText(QFileInfo(m_year.pathFor(year)).fileName());
        click(d.cbOk);
        ASSERT_EQ(YearBook::instance().finYear(), year) << m_msgs.prompts().join('|').toStdString();
    }
    // The first row whose cell in col reads text; -1 when none.
    int rowWith(int col, const QString& text) const {
        for (int r = top()->fixedRows(); r < top()->rows(); ++r)
            if (top()->textMatrix(r, col) == text) return r;
        return -1;
    }
};

} // namespace

TEST_F(CashBookWindow, TheCashBookShowsItsTitleDaysAndBalancedTotals) {
    frmPrintOptions* w = open(menuKey::printCashBook);
    ASSERT_TRUE(w);
    clickOk(w);
    ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    EXPECT_EQ(pane()->lblRSTitle->text(), "Cash Book 2007-08");
    FlexGrid* g = top();
    EXPECT_EQ(g->textMatrix(1, reports::roles().desc), "05-05-2007");
    EXPECT_EQ(rowKindOf(*g, 1), rowKind::heading);
    EXPECT_EQ(g->textMatrix(2, reports::roles().chDate), "O/B");
    EXPECT_EQ(g->textMatrix(2, reports::roles().receipts), "1,000.00");
    EXPECT_EQ(g->textMatrix(3, reports::roles().head), "Term fee");
    EXPECT_EQ(g->textMatrix(3, reports::roles().receipts), "1,23,456.00");
    EXPECT_EQ(g->textMatrix(3, reports::roles().rawReceipts), "123456.00");
    EXPECT_EQ(rowWith(reports::roles().code, "C"), -1) << "the cash side is not a row";
    const int total = rowWith(reports::roles().chDate, "Total ");
    ASSERT_GT(total, 0);
    EXPECT_EQ(rowKindOf(*g, total), rowKind::total);
    EXPECT_EQ(g->textMatrix(total, reports::roles().receipts), "1,24,456.00");
    EXPECT_EQ(g->textMatrix(total, reports::roles().payments), "1,24,456.00");
    EXPECT_EQ(g->textMatrix(total - 1, reports::roles().payments), "1,24,456.00");
    saveShot(m_window.get(), QStringLiteral("cashbook-report"));
}

// The title strip shows its title, sub-title and date line whole, one under the other
// inside the strip and above the grid, at the default zoom and at the largest.
TEST_F(CashBookWindow, TheTitleStripShowsItsLinesWholeAtEveryZoom) {
    for (bool daily : {false, true}) {
        SCOPED_TRACE(daily ? "daily" : "yearly");
        frmPrintOptions* w = open(menuKey::printCashBook);
        ASSERT_TRUE(w);
        if (daily) pickPeriod(w->obDaily[0]);
        clickOk(w);
        ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
        QLabel* date = pane()->lblDateC;
        EXPECT_EQ(date->text().isEmpty(), !daily)
            << date->text().toStdString();
        // The default zoom, the largest, and a larger desktop font for the title lines.
        const struct {
            int zoom;
            double fontScale;
        } looks[] = {{0, 1.0}, {mainLayout::zoomMaxStep, 1.0}, {0, 1.6}};
        QList<QLabel*> lines{pane()->lblRTitle, pane()->lblRSTitle, date};
        QList<QFont> fonts;
        for (QLabel* l : lines)
            fonts << l->font();
        for (const auto& look : looks) {
            SCOPED_TRACE(testing::Message() << "zoom " << look.zoom << " font x" << look.fontScale);
            for (int i = 0; i < lines.size(); ++i) {
                QFont f = fonts[i];
                f.setPointSizeF(f.pointSizeF() * look.fontScale);
                lines[i]->setFont(f);
            }
            m_window->setZoomValue(look.zoom);
            m_window->Form_Resize();
            QWidget* strip = pane()->pbRTitle;
            for (QLabel* l : lines) {
                if (l->text().isEmpty()) continue;
                SCOPED_TRACE(l->objectName().toStdString());
                EXPECT_TRUE(strip->rect().contains(l->geometry()))
                    << l->geometry().bottom() << " in " << strip->height();
                EXPECT_LE(fitCheck::textPx(l->font(), l->text()), l->width());
            }
            // Each line as tall as its text, and under the one before.
            const QLabel* above = nullptr;
            for (QLabel* l : lines) {
                if (l->text().isEmpty()) continue;
                SCOPED_TRACE(l->objectName().toStdString());
                EXPECT_GE(l->height(), QFontMetrics(l->font()).height());
                if (above) {
                    EXPECT_GT(l->y(), above->geometry().bottom() - 1) << "under the line above";
                }
                above = l;
            }
            EXPECT_EQ(fitCheck::cutTexts(strip), QStringList()) << "every text of the strip whole";
            EXPECT_GE(top()->y(), strip->geometry().bottom()) << "the grid under the strip";
            EXPECT_TRUE(fitCheck::insideParents(top(), m_window.get()));
            saveShot(m_window.get(), QStringLiteral("cashbook-title-%1-zoom%2-font%3")
                                         .arg(daily ? "daily" : "year")
                                         .arg(look.zoom)
                                         .arg(look.fontScale));
        }
        for (int i = 0; i < lines.size(); ++i)
            lines[i]->setFont(fonts[i]);
        m_window->setZoomValue(0);
    }
}

// The titles and the totals strip belong to the report on show: each report in turn
// shows its own date line (or none) and, under its columns, only its own figures.
TEST_F(CashBookWindow, TitlesAndTotalsBelongToTheReportOnShow) {
    const struct {
        const char* key;
        bool daily;
        const char* subTitle; // start of it
        bool dateLine;
    } steps[] = {{menuKey::printCashBook, true, "Cash Book", true},
                 {menuKey::printReceiptsAndPayments, false, "Receipts and Payments", false},
                 {menuKey::printCashBook, false, "Cash Book 2007-08", false},
                 {menuKey::printReceiptsAndPayments, false, "Receipts and Payments", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.key) + (step.daily ? " daily" : ""));
        frmPrintOptions* w = open(step.key);
        ASSERT_TRUE(w);
        pickPeriod(step.daily ? w->obDaily[0] : w->obYear[0]);
        clickOk(w);
        ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
        EXPECT_TRUE(pane()->lblRSTitle->text().startsWith(step.subTitle))
            << pane()->lblRSTitle->text().toStdString();
        EXPECT_EQ(pane()->lblDateC->text().isEmpty(), !step.dateLine)
            << pane()->lblDateC->text().toStdString();
        // Every figure shown in the strip is one of the last row's, and none lies on another.
        FlexGrid* g = top();
        QStringList lastRow;
        for (int c = 0; c < g->cols(); ++c)
            lastRow << g->textMatrix(g->rows() - 1, c);
        QList<QRect> placed;
        for (QLabel* l : pane()->lblTotalAmt) {
            if (!l->isVisibleTo(pane()->pbTotals) || !pane()->pbTotals->isVisible()) continue;
            SCOPED_TRACE(l->objectName().toStdString());
            EXPECT_TRUE(lastRow.contains(l->text())) << l->text().toStdString();
            const QRect drawn(l->x() + l->width() - fitCheck::textPx(l->font(), l->text()), l->y(),
                              fitCheck::textPx(l->font(), l->text()), l->height());
            for (const QRect& other : placed)
                EXPECT_FALSE(drawn.intersects(other)) << "drawn over another figure";
            placed << drawn;
        }
    }
}

TEST_F(CashBookWindow, ReceiptsAndPaymentsShowsTheGroupAndTheCashRows) {
    frmPrintOptions* w = open(menuKey::printReceiptsAndPayments);
    ASSERT_TRUE(w);
    clickOk(w);
    ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    EXPECT_TRUE(pane()->lblRSTitle->text().startsWith("Receipts and Payments  -  April to "))
        << pane()->lblRSTitle->text().toStdString();
    FlexGrid* g = top();
    ASSERT_EQ(g->rows(), 4);
    EXPECT_EQ(g->textMatrix(1, reports::roles().code), "A");
    EXPECT_EQ(g->textMatrix(1, reports::roles().head), "Admission Fees");
    EXPECT_EQ(g->textMatrix(1, reports::roles().receipts), "1,23,456.00");
    EXPECT_EQ(g->textMatrix(1, reports::roles().balance), "1,23,456.00");
    EXPECT_EQ(g->textMatrix(2, reports::roles().head), "OB/CB ");
    EXPECT_EQ(g->textMatrix(2, reports::roles().receipts), "1,000.00");
    EXPECT_EQ(g->textMatrix(2, reports::roles().payments), "1,24,456.00");
    EXPECT_EQ(rowKindOf(*g, 3), rowKind::total);
    EXPECT_EQ(g->textMatrix(3, reports::roles().receipts), "1,24,456.00");
    EXPECT_EQ(g->textMatrix(3, reports::roles().payments), "1,24,456.00");
    saveShot(m_window.get(), QStringLiteral("receipts-payments-report"));
}

TEST_F(CashBookWindow, AFileThatCannotBeReadGivesItsReasonAndNoRows) {
    for (const char* key : {menuKey::printCashBook, menuKey::printReceiptsAndPayments}) {
        SCOPED_TRACE(key);
        frmPrintOptions* w = open(key);
        ASSERT_TRUE(w);
        w->setReportYear(1999); // a year without a file
        const int before = int(m_msgs.prompts().size());
        clickOk(w);
        ASSERT_EQ(int(m_msgs.prompts().size()), before + 1);
        EXPECT_TRUE(m_msgs.prompts().last().contains("could not be read"))
            << m_msgs.prompts().last().toStdString();
        FlexGrid* g = top();
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            for (int c = 0; c < g->cols(); ++c)
                EXPECT_TRUE(g->textMatrix(r, c).isEmpty());
        EXPECT_EQ(pane()->history().viewDepth(), 0);
    }
}

// The report, its options and its file follow the year opened through the open dialog,
// there and back.
TEST_F(CashBookWindow, ReportsFollowTheYearOpenedThroughTheOpenDialog) {
    ASSERT_TRUE(m_year.createYear(2008).ok());
    {
        auto c = m_year.open(2008);
        ASSERT_TRUE(c);
        ASSERT_TRUE(
            c->exec("INSERT INTO Titles (Title, Year, LockData) VALUES ('Inst', 2008, 1)").ok());
        addHead(*c, "C", "Cash", "D", 500.0);
        addHead(*c, "A001", "Term fee", "C", 0.0);
        addTx(*c, {1, "2008-06-10", "A001", 777, 0, 1, 0, "Next year fee"});
        addTx(*c, {2, "2008-06-10", "C", 0, 777, 0, 1, "Next year fee"});
    }
    frmOpen::resetLastOpen();
    const struct {
        int year;
        const char* title;
        const char* firstDay;
        QDate from;
    } steps[] = {{2007, "Cash Book 2007-08", "05-05-2007", {2007, 4, 1}},
                 {2008, "Cash Book 2008-09", "10-06-2008", {2008, 4, 1}},
                 {2007, "Cash Book 2007-08", "05-05-2007", {2007, 4, 1}}};
    bool first = true;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.year);
        if (!first) openThroughDialog(step.year);
        first = false;
        if (HasFatalFailure()) return;
        frmPrintOptions* w = open(menuKey::printCashBook);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->dtpFrom[0]->date(), step.from);
        clickOk(w);
        ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
        EXPECT_EQ(pane()->lblRSTitle->text(), step.title);
        EXPECT_EQ(top()->textMatrix(1, reports::roles().desc), step.firstDay);
    }
}

namespace {

// Long texts of every kind a report column holds: six-digit Rec numbers, a long code,
// a cheque number, twelve-digit amounts.
class ReportGridFit : public ReportWindowFixture {
protected:
    void seed(db::Connection& c) override {
        addHead(c, "C", "Cash", "D", 1000.0);
        addHead(c, "A", "Admission Fees", "C");
        ASSERT_TRUE(c.exec("UPDATE Heads SET G_D = 'G' WHERE Code = 'A'").ok());
        addHead(c, "A00123456", "Term fee", "C", 0.0);
        ASSERT_TRUE(c.exec("UPDATE Heads SET Groups = 'A' WHERE Code = 'A00123456'").ok());
        addTx(c, {123456, "2007-05-05", "A00123456", 9999999999.99, 0, 1234567, 0, "Term fee",
                  "CH 10001234", "2007-05-04"});
        addTx(c, {123457, "2007-05-05", "C", 0, 9999999999.99, 0, 1, "Term fee"});
    }
    // Every text of the shown rows in the column, and the room it has.
    QStringList cutIn(int col) const {
        const FlexGrid* g = top();
        const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
        const int room = g->columnWidth(col) - 2 * margin - 1;
        QStringList cut;
        for (int r = g->fixedRows(); r < g->rows(); ++r) {
            QFont f = g->font();
            f.setBold(g->cellFontBold(r, col));
            const QString t = g->textMatrix(r, col);
            if (!t.isEmpty() && fitCheck::textPx(f, t) > room) cut << t;
        }
        return cut;
    }
    void showReport(const char* key) {
        MainDispatch::instance().run(key);
        frmPrintOptions* w = frmPrintOptions::instance();
        ASSERT_TRUE(w && w->isVisible());
        click(w->cbOk);
        ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    }
};

TEST_F(ReportGridFit, CodesChequesRecNumbersAndAmountsShowWhole) {
    for (const char* key : {menuKey::printCashBook, menuKey::printReceiptsAndPayments}) {
        SCOPED_TRACE(key);
        showReport(key);
        if (HasFatalFailure()) return;
        ASSERT_GE(reports::roles().code, 0);
        bool codeShown = false;
        for (int r = top()->fixedRows(); r < top()->rows(); ++r)
            codeShown = codeShown || top()->textMatrix(r, reports::roles().code).startsWith("A");
        EXPECT_TRUE(codeShown);
        for (int c : {reports::roles().code, reports::roles().chNo}) {
            if (c >= 0 && !top()->colIsHidden(c)) {
                EXPECT_EQ(cutIn(c).join('|').toStdString(), "") << "column " << c;
            }
        }
        QStringList cut;
        fitCheck::checkGrid(top(), cut);
        EXPECT_EQ(cut.join('|').toStdString(), "");
        saveShot(m_window.get(), QStringLiteral("report-fit-%1").arg(QLatin1String(key)));
        frmPrintOptions::unload();
    }
}

TEST_F(ReportGridFit, AWidthTheUserSavedIsKept) {
    showReport(menuKey::printCashBook);
    if (HasFatalFailure()) return;
    const int codeCol = reports::roles().code;
    const QString sec = QString::fromLatin1(reportLayout::section);
    // The layout's own widths, kept beside the saved ones.
    QStringList widths = appSettings::getText(sec, QStringLiteral("ColWidRCBOrg")).split(',');
    ASSERT_GT(widths.size(), codeCol);
    widths[codeCol] = QStringLiteral("400"); // narrower than the code
    appSettings::set(sec, QStringLiteral("ColWidRCB"), widths.join(','));
    frmPrintOptions::unload();
    showReport(menuKey::printCashBook);
    if (HasFatalFailure()) return;
    EXPECT_EQ(top()->colWidth(codeCol), 400);
    EXPECT_FALSE(top()->colFitContent(codeCol));
    EXPECT_FALSE(cutIn(codeCol).isEmpty()) << "the saved width shows the code cut, as saved";
}

// A description longer than its column's layout width beside a short head name.
class ReportColumnsFit : public ReportWindowFixture {
protected:
    void seed(db::Connection& c) override {
        addHead(c, "C", "Cash", "D", 1000.0);
        addHead(c, "D001", "State Bank", "D", 0.0);
        addTx(c, {1, "2007-05-05", "D001", 0, 50000, 0, 1,
                  "FD opened, one year at 7.5 per cent interest, receipt 0042"});
        addTx(c, {2, "2007-05-05", "C", 50000, 0, 1, 0, "FD opened"});
    }
    void showCashBook() {
        MainDispatch::instance().run(menuKey::printCashBook);
        frmPrintOptions* w = frmPrintOptions::instance();
        ASSERT_TRUE(w && w->isVisible());
        click(w->cbOk);
        ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    }
};

// On a 1600x1000 screen the Cash Book shows every column with its longest text, the
// description whole beside the head, the amounts as wide as their longest figure, from
// the first column, also at 120 %. Zoomed in further, what no longer fits scrolls only
// once the columns hold nothing to spare; the font is the step's also on a grid built
// before the slider moved.
TEST_F(ReportColumnsFit, TheCashBookShowsEveryColumnWholeOnA1600Screen) {
    onScreen(1600, 1000);
    double unzoomed = 0;
    for (int zoom : {0, 2, mainLayout::zoomMaxStep, mainLayout::zoomMinStep}) {
        SCOPED_TRACE(zoom);
        m_window->setZoomValue(zoom);
        showCashBook();
        if (HasFatalFailure()) return;
        QCoreApplication::processEvents();
        if (zoom == 0) unzoomed = top()->font().pointSizeF();
        EXPECT_EQ(top()->font().pointSizeF(), qMax(mainLayout::minFontPoints, unzoomed + zoom));
        const ColumnRoles& r = reports::roles();
        const QList<int> free =
            zoom > 2 ? QList<int>{r.code, r.head, r.desc, r.chNo, r.receipts, r.payments}
                     : QList<int>{};
        const QStringList found = textFitCheck::columnFit(*top(), free);
        EXPECT_TRUE(found.isEmpty()) << found.join(" | ").toStdString();
        saveShot(m_window.get(), QStringLiteral("cashbook1600zoom%1").arg(zoom));
        frmPrintOptions::unload();
    }
    m_window->setZoomValue(0);
}

} // namespace

namespace {

// The labels of a strip that show text, each as wide as its text, in the order given.
QList<QRect> drawnLabels(const QWidget* strip, const QList<QLabel*>& labels) {
    QList<QRect> out;
    for (QLabel* l : labels)
        if (l->isVisibleTo(strip) && !l->text().isEmpty())
            out << QRect(l->pos(), QSize(std::max(l->width(), 0), l->height()));
    return out;
}

} // namespace

// The Cash Book's footer strip after a row is clicked: code, head, Cr., Dr., Bal. and
// Cash each whole and beside the one before, inside the strip; the date line is the row's
// date or none. A Ledger's code and head before it are gone from the next Cash Book.
TEST_F(CashBookWindow, TheFooterStripShowsTheClickedRowsFiguresApartAndNothingOfTheReportBefore) {
    frmPrintOptions* w = open(menuKey::printLedger);
    ASSERT_TRUE(w);
    w->tbCode->setFocus();
    w->tbCode->selectAll();
    QTest::keyClick(w->tbCode, Qt::Key_Delete);
    QTest::keyClicks(w->tbCode, QStringLiteral("A001"));
    QTest::keyClick(w->tbCode, Qt::Key_Tab);
    clickOk(w);
    ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    FlexGrid* g = top();
    const int entry = rowWith(reports::roles().head, "Term fee");
    ASSERT_GT(entry, 0);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->cellRect(entry, reports::roles().head).center());
    ASSERT_EQ(pane()->lblRHead->text(), "Term fee");

    w = open(menuKey::printCashBook);
    ASSERT_TRUE(w);
    clickOk(w);
    ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    ASSERT_TRUE(pane()->pbFTitle->isVisible());
    for (QLabel* l : {pane()->lblCodeF, pane()->lblHeadF, pane()->lblDescF, pane()->lblCreditF,
                      pane()->lblDebitF, pane()->lblBalF, pane()->lblRCode[1], pane()->lblRHead})
        EXPECT_TRUE(l->text().isEmpty())
            << l->objectName().toStdString() << ": " << l->text().toStdString();

    // Every row's date line is a date or none.
    g = top();
    for (int r = g->fixedRows(); r < g->rows(); ++r) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->cellRect(r, reports::roles().head).center());
        const QLabel* dateLine = pane()->lblDateC;
        const QString line = dateLine->text();
        EXPECT_TRUE(line.isEmpty() || QDate::fromString(line, "dd-MM-yyyy").isValid())
            << "row " << r << ": " << line.toStdString();
        EXPECT_GE(dateLine->width(), fitCheck::textPx(dateLine->font(), line))
            << "row " << r << ": the date line cut";
        EXPECT_TRUE(pane()->pbRTitle->rect().contains(dateLine->geometry())) << "row " << r;
    }
    const int row = rowWith(reports::roles().head, "Term fee");
    ASSERT_GT(row, 0);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                      g->cellRect(row, reports::roles().head).center());
    EXPECT_EQ(pane()->lblCodeF->text(), "A001");
    EXPECT_EQ(pane()->lblHeadF->text(), "Term fee");
    EXPECT_TRUE(pane()->lblCreditF->text().startsWith("Cr."))
        << pane()->lblCreditF->text().toStdString();
    EXPECT_TRUE(pane()->lblBalF->text().startsWith("Bal."))
        << pane()->lblBalF->text().toStdString();

    QWidget* strip = pane()->pbFTitle;
    const QList<QRect> drawn =
        drawnLabels(strip, {pane()->lblCodeF, pane()->lblHeadF, pane()->lblCreditF,
                            pane()->lblDebitF, pane()->lblBalF, pane()->lblCashBalF});
    ASSERT_EQ(drawn.size(), 6);
    const QList<QLabel*> shown{pane()->lblCodeF,  pane()->lblHeadF, pane()->lblCreditF,
                               pane()->lblDebitF, pane()->lblBalF,  pane()->lblCashBalF};
    for (QLabel* l : shown) {
        SCOPED_TRACE(l->objectName().toStdString());
        EXPECT_GE(l->width(), fitCheck::textPx(l->font(), l->text())) << "cut";
        EXPECT_TRUE(strip->rect().contains(l->geometry())) << "outside the strip";
    }
    for (int i = 0; i < drawn.size(); ++i)
        for (int j = i + 1; j < drawn.size(); ++j)
            EXPECT_FALSE(drawn[i].intersects(drawn[j]))
                << shown[i]->objectName().toStdString() << " over "
                << shown[j]->objectName().toStdString();
    saveShot(m_window.get(), QStringLiteral("cashbook-report-footer"));
}
