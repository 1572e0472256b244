// The day grid, its loading and posting, driven over a real grid offscreen.

#include "cashbook/CashBookView.h"
#include "cashbook/CashBookDay.h"
#include "core/AppSettings.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "tests/support/BookEdit.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/YearFixture.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

using namespace cashBookTest;

namespace {

// Gives each test a fresh year file, a logged-in session and a real grid with its status labels,
// all wired to one view. A test adds its rows through conn, lays out the grid and loads a day,
// then compares the cells, labels, session and year book with what the rows should give.
// GoogleTest builds a new fixture object for every test, so no rows, settings or view flags carry
// over.
class DayGrid : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fx.ok()) << fx.error().toStdString();
        ASSERT_TRUE(settingsDir.isValid());
        // Settings go to a file in the temporary folder, so the saved column widths start out
        // absent and the user's own settings are left alone.
        appSettings::useFile(settingsDir.filePath("settings.ini"));
        // The state is cleared before the year file is put into the session; the other way round
        // the reset would drop what was just installed.
        gMain::resetState();
        fx.installInSession();
        gMain::state().loggedIn = true;
        conn = fx.open();
        ASSERT_TRUE(conn);
        ASSERT_TRUE(conn->exec("INSERT INTO Titles (Title, LockData) VALUES ('Inst', 0)").ok());
        // The cash head opens with 2,000 and 500. The tests expect cashOpening() to give the first
        // figure alone and cashOpeningAll() the two together, 2,500.
        addHead(*conn, "C", "Cash Account", "D", 2000.0, 500.0);
        addHead(*conn, "A001", "Fees", "C");
        // The comma belongs to the name; the large-day test checks that it reaches the grid
        // unbroken.
        addHead(*conn, "D002", "Deposit, Main Branch", "D");

        window.resize(1200, 700);
        grid = new FlexGrid(&window);
        grid->setGeometry(0, 0, 1000, 500);
        pbStat = new QWidget(&window);
        pbStat->setGeometry(0, 500, 1000, 60);
        // The loop goes over the addresses of the members, so each pointer is filled in here. The
        // labels belong to pbStat, which belongs to the window, so nothing deletes them by hand.
        for (QLabel** l : {&lblCredit, &lblDebit, &lblBal, &lblCashBal, &lblDate1, &lblCode1,
                           &lblHead1, &lblDesc1})
            *l = new QLabel(pbStat);
        CashBookWidgets w;
        w.fgData = grid;
        w.pbStat = pbStat;
        w.lblCredit = lblCredit;
        w.lblDebit = lblDebit;
        w.lblBal = lblBal;
        w.lblCashBal = lblCashBal;
        w.lblDate1 = lblDate1;
        w.lblCode1 = lblCode1;
        w.lblHead1 = lblHead1;
        w.lblDesc1 = lblDesc1;
        // Status texts are collected in order, so a test can check which days a load passed over
        // as well as where it ended.
        w.showStatus = [this](const QString& t) { status.append(t); };
        view.attach(w);
        window.show();
    }
    void TearDown() override {
        gMain::resetState(); // drops the session's connections to the file
        // Runs while settingsDir still exists; its destructor deletes the folder with the settings
        // file in it.
        appSettings::useFile(QString());
    }

    QString cell(int r, int c) const { return grid->textMatrix(r, c); }

    // The first layout and the first load after the file opens, as the file
    // load runs them; gives the day shown.
    QString layOutAndLoadFirst() {
        view.reArrangeGrid();
        QString day;
        // EXPECT instead of ASSERT, because an ASSERT returns without a value and cannot stand in
        // a function that gives a QString. The load writes the day it settled on back into its
        // argument.
        EXPECT_TRUE(view.loadCashBookDay(day).ok());
        return day;
    }

    // Members are destroyed from the last to the first, so the year file declared here outlives
    // conn and everything else that may have it open.
    YearFixture fx;
    QTemporaryDir settingsDir;
    std::shared_ptr<db::Connection> conn;
    // Records message boxes and beeps, so a count of 0 in a test means that the load put up no
    // box.
    ScriptedMsgService msgs;
    QWidget window;
    FlexGrid* grid = nullptr;
    QWidget* pbStat = nullptr;
    QLabel *lblCredit, *lblDebit, *lblBal, *lblCashBal, *lblDate1, *lblCode1, *lblHead1, *lblDesc1;
    QStringList status;
    // Declared last and so destroyed first, while the widgets it was attached to and the status
    // list its callback writes to still exist.
    CashBookView view;
};

// The listed widths (13300 twips in all) with the room that columns held
// wider for their texts take beyond their listed width.
int shownSum(FlexGrid* g) {
    // The listed widths of the other columns add up to 8000, which leaves 5300 of the 13300 for
    // columns 3 and 4. Those two are left out of the loop because their width is what the tests
    // work out from this sum.
    int sum = 13300;
    for (int c = 0; c < g->cols(); ++c)
        if (c != 3 && c != 4) sum += g->shownColWidth(c) - g->colWidth(c);
    return sum;
}

TEST_F(DayGrid, LayoutGivesTheColumnsAndFitsTheTextColumns) {
    view.reArrangeGrid();
    ASSERT_EQ(grid->cols(), 13);
    EXPECT_EQ(grid->rows(), 50);
    EXPECT_EQ(grid->fixedRows(), 1);
    EXPECT_EQ(grid->fixedCols(), 1);
    const QStringList caps = CashBookView::captions().split(',');
    // Here -1 marks the two text columns, whose width depends on the grid and is checked further
    // down.
    const QList<int> widths = {650, 0, 950, -1, -1, 1100, 1100, 650, 650, 1450, 1450, 0, 0};
    const QList<int> aligns = {4, 1, 1, 1, 1, 1, 1, 1, 1, 7, 7, 1, 1};
    for (int c = 0; c < 13; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(cell(0, c), caps[c]);
        EXPECT_TRUE(grid->cellFontBold(0, c));
        EXPECT_EQ(grid->colAlignment(c), aligns[c]);
        if (widths[c] >= 0) {
            EXPECT_EQ(grid->colWidth(c), widths[c]);
        }
    }
    // The two text columns share the rest: d = 2900 + (usable - sum) / 2.
    const int usable = twips::fromPx(grid->width(), grid) - 300;
    const int sum = shownSum(grid);
    // With 15 twips to the pixel, 1000 pixels give 15000 - 300 = 14700 usable. If no column is
    // held wider, the sum is 13300 and d = 2900 + 700 = 3600, so column 4 gets 3090. nearbyint
    // takes halves to the even number under the default rounding mode, so the layout has to round
    // the same way.
    const int d = int(std::nearbyint(2900.0 + (usable - sum) / 2.0));
    EXPECT_EQ(grid->colWidth(3), d);
    EXPECT_EQ(grid->colWidth(4), d - 510);
    // The columns on show fill the usable width without running past it.
    int shown = 0;
    for (int c = 0; c < grid->cols(); ++c)
        shown += grid->shownColWidth(c);
    // By the formula all columns together come to about 10 twips less than the usable width: 8000
    // + 3600 + 3090 = 14690 of 14700 in the example above. The two bounds leave room for that and
    // for rounding.
    EXPECT_LE(shown, usable);
    EXPECT_GE(shown, usable - 15);

    // A usable width 1600 twips below the sum of the widths: 2100 and 1590.
    grid->resize(twips::toPx(sum - 1600 + 300, grid), grid->height());
    // Widths are set in whole pixels, so the wanted number of twips may not come back exactly. The
    // fixed figures hold just for an exact match: 2900 - 1600 / 2 = 2100, and 2100 - 510 = 1590.
    if (twips::fromPx(grid->width(), grid) == sum - 1600 + 300) {
        // Cuts the grid back to its heading row, so the second layout starts without entry rows.
        grid->setRows(1);
        view.reArrangeGrid();
        EXPECT_EQ(grid->colWidth(3), 2100);
        EXPECT_EQ(grid->colWidth(4), 1590);
    }
    // The settings file was new, so this value can only come from the layout, which stores the
    // built-in widths next to the list in use.
    EXPECT_EQ(appSettings::getText("Settings", "ColWidOrg"), CashBookView::builtInWidths());
}

// Twips a bold caption of the grid takes, cell margins left out.
int captionTextTwips(FlexGrid* g, const QString& caption) {
    // Measured on a bold copy of the grid's font, since the layout makes the captions bold and
    // bold text usually runs wider.
    QFont f = g->font();
    f.setBold(true);
    return twips::fromPx(QFontMetrics(f).horizontalAdvance(caption), g);
}

TEST_F(DayGrid, TheTextColumnsFollowTheGridsWidthAndKeepTheirCaptions) {
    // The first layout may come before the grid is placed in its window.
    grid->resize(100, 300);
    view.reArrangeGrid();
    for (int c : {3, 4}) {
        SCOPED_TRACE(c);
        EXPECT_GT(grid->colWidth(c), captionTextTwips(grid, grid->textMatrix(0, c)));
    }
    struct Case {
        int px;
    };
    // Each wide enough for the text columns' share to pass their captions.
    for (const Case& k : {Case{1000}, Case{1400}, Case{950}}) {
        SCOPED_TRACE(k.px);
        grid->resize(k.px, 500);
        // No layout is asked for after the resize; the view has to follow the grid by itself.
        // Running the event loop lets any queued work finish before the widths are read.
        QCoreApplication::processEvents();
        const int usable = twips::fromPx(grid->width(), grid) - 300;
        const int d = int(std::nearbyint(2900.0 + (usable - shownSum(grid)) / 2.0));
        EXPECT_EQ(grid->colWidth(3), d);
        EXPECT_EQ(grid->colWidth(4), d - 510);
    }
    // Widths set by anyone else stay as they were set.
    grid->setColWidth(3, 2000);
    // Column 4 was not changed by hand, yet it has to stay too: one width set from outside ends
    // the fitting of both text columns.
    const int desc = grid->colWidth(4);
    grid->resize(1300, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->colWidth(3), 2000);
    EXPECT_EQ(grid->colWidth(4), desc);
}

// The list under ColWid is used if it has an entry for each of the 13 columns; otherwise the
// built-in list takes its place. The code column tells the two apart, being 1200 wide in the saved
// lists and 950 in the built-in one.
TEST_F(DayGrid, SavedWidthsAreUsedUnlessTheirCountIsWrong) {
    const QString org = CashBookView::builtInWidths();
    struct Case {
        const char* name;
        QString colWid;
        int codeWidth;
    };
    for (const Case& k :
         {Case{"saved list in use", "650,0,1200,3100,2200,1100,1100,650,650,1450,1450,0,0", 1200},
          Case{"twelve entries replaced", "650,0,1200,3100,2200,1100,1100,650,650,1450,1450,0",
               950}}) {
        SCOPED_TRACE(k.name);
        // Both settings are written anew for each case, so the layout of one case cannot decide
        // the next.
        appSettings::set("Settings", "ColWidOrg", org);
        appSettings::set("Settings", "ColWid", k.colWid);
        grid->setRows(1);
        view.reArrangeGrid();
        EXPECT_EQ(grid->colWidth(2), k.codeWidth);
    }
    // The short list of the last case is replaced in the settings as well, not just passed over
    // for one layout.
    EXPECT_EQ(appSettings::getText("Settings", "ColWid"), org);
}

TEST_F(DayGrid, ADayShowsItsRowsColoursAndBalances) {
    // An entry of the day before: it must stay off the grid, but it counts towards the balance of
    // A001 and the last numbers.
    addTx(*conn, {1, "2007-05-02", "A001", 500, 0, 1, 0});
    addTx(*conn,
          {2, "2007-05-03", "A001", 1234567.5, 0, 2, 0, "fee & fine", "CHQ 77", "2007-05-01"});
    addTx(*conn, {3, "2007-05-03", "C", 0, -500, 0, 1});
    // No head has the code Z9. The row must still be shown, with its head name blank, and its
    // voucher number 2 becomes the last one used.
    addTx(*conn, {4, "2007-05-03", "Z9", 0, 200, 0, 2});
    // Rows up to and including record 2 are locked, so the grid's first row takes the locked
    // colour and record 4 in its third row does not.
    testBook::editHeader([&](InstitutionHeader& h) { h.lockRec = 2; });

    // The load is given no day and picks the last one with entries, 3 May.
    const QString day = layOutAndLoadFirst();
    view.reArrangeGrid();
    grid->setVisible(true);

    const SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    EXPECT_EQ(day, "03-05-2007");
    EXPECT_EQ(s.curDate, "03-05-2007");
    EXPECT_EQ(book.lastDate(), "03-05-2007");
    EXPECT_EQ(book.lastRec(), 4);
    EXPECT_EQ(book.lastReceiptNo(), 2);
    EXPECT_EQ(book.lastVoucherNo(), 2);
    EXPECT_EQ(s.curMonth, 5);
    // The grid has 40 rows without entries, heading included, and one more for each entry. The
    // three rows of this day are followed by 39 spare ones.
    EXPECT_EQ(grid->rows(), 40 + 3);

    // Dates are stored year first and shown day first. A voucher number of 0 and a payment of 0
    // come out blank, and 1234567.5 is grouped the Indian way as 12,34,567.50.
    const QStringList row1 = {"2",      "03-05-2007", "A001", "Fees", "fee & fine",
                              "CHQ 77", "01-05-2007", "2",    "",     "12,34,567.50",
                              "",       "0712061010", ""};
    for (int c = 0; c < 13; ++c)
        EXPECT_EQ(cell(1, c), row1[c]) << "column " << c;
    EXPECT_EQ(cell(2, 10), "-500.00");
    EXPECT_EQ(cell(3, 3), ""); // no head for the code
    EXPECT_EQ(cell(4, 1), ""); // spare rows have no date
    EXPECT_EQ(grid->cellForeColor(1, 0), CashBookView::lockedRowColor());
    EXPECT_NE(grid->cellForeColor(3, 0), CashBookView::lockedRowColor());
    EXPECT_EQ(grid->cellForeColor(2, 10), QColor(Qt::red));
    EXPECT_NE(grid->cellForeColor(1, 9), QColor(Qt::red));
    // Cash: opening 2,500 + payments (-500) - receipts 0.
    EXPECT_TRUE(book.cashBalanceKnown());
    // The balance is kept in whole paise: 2,000.00 is 200000.
    EXPECT_EQ(book.cashBalancePaise(), 200000);
    EXPECT_DOUBLE_EQ(view.cashOpening(), 2000.0);
    EXPECT_DOUBLE_EQ(view.cashOpeningAll(), 2500.0);
    EXPECT_EQ(msgs.count(), 0);

    // Entering a saved row fills the panel.
    view.showRowDetails(1);
    EXPECT_EQ(lblCode1->text(), "A001");
    EXPECT_EQ(lblHead1->text(), "Fees");
    // A QLabel takes a single & as the mark of a shortcut key, so the text must hold two for one
    // to be seen.
    EXPECT_EQ(lblDesc1->text(), "fee && fine");
    // 500 from the day before and 12,34,567.50 of this row make 12,35,067.50, so the panel shows
    // the account's total and not just the day's.
    EXPECT_EQ(lblCredit->text(), "Cr.  12,35,067.50");
    EXPECT_EQ(lblDebit->text(), "Dr.  ");
    EXPECT_EQ(lblBal->text(), "Bal.  12,35,067.50");
    view.showRowDetails(2); // the cash account also shows in the cash label
    EXPECT_EQ(lblCashBal->text(), "Cash: 2,000.00");
    EXPECT_FALSE(book.secondConnection() && book.secondConnection()->isOpen())
        << "balances read on the session's connection";
    // Row 10 is a spare row. Entering it has to clear what the last entry left in the panel.
    view.showRowDetails(10);
    EXPECT_EQ(lblCode1->text(), "");
    EXPECT_EQ(lblCredit->text(), "Cr. ");
    EXPECT_EQ(lblBal->text(), "Bal. ");
}

// The layout writes every amount of the grid as the formatter gives it, in red when
// negative; the texts it leaves alone (formatted already) must come out the same.
TEST_F(DayGrid, TheLayoutWritesEveryAmountAsTheFormatterDoes) {
    addTx(*conn, {1, "2007-05-02", "A001", 500, 0, 1, 0});
    layOutAndLoadFirst();
    // Well-formed amounts stand beside near misses: western or broken grouping, leading zeros,
    // missing decimals, stray spaces and plain words. A text left alone because it looks formatted
    // must really be what the formatter gives; 1,23.00, for one, must be rewritten.
    const QStringList texts = {"1500",          "1,500.00",      "1500.5",
                               "12,34,567.50",  "1,234,567.50",  "0.50",
                               "-0.50",         "-500.00",       "0,500.00",
                               "01.00",         "1,23.00",       ".5",
                               " 1,500.00",     "1,500.00 ",     "12,34,56,78,90,123.45",
                               "1,23,45,67,89,01,234.56", "-0.00", "0.00",
                               "abc",           "1,500.0",       "-1,00,000.01",
                               "0",             "",              "9,99,99,99,99,999.99"};
    // The texts go into rows 2 to size + 1, so with 24 texts row 25 has to exist.
    ASSERT_GT(grid->rows(), int(texts.size()) + 1);
    const QColor blue(Qt::blue);
    for (int i = 0; i < texts.size(); ++i) {
        // Row 1 holds the loaded entry and is left as it is.
        const int r = i + 2;
        grid->setTextMatrix(r, 0, QString::number(100 + i));
        for (int c : {9, 10}) {
            grid->setTextMatrix(r, c, texts[i]);
            // A wrong colour on one column, the formatter's own on the other.
            grid->setCellForeColor(r, c,
                                   c == 9 ? blue
                                          : (texts[i].startsWith('-') ? QColor(Qt::red)
                                                                      : QColor(Qt::black)));
        }
    }
    view.reArrangeGrid();
    for (int i = 0; i < texts.size(); ++i) {
        const QString t = texts[i].trimmed();
        // An empty cell and a bare 0 are not rewritten and keep their colour, so the wrong blue in
        // column 9 survives there and nowhere else. 0.00 does go through the formatter.
        const bool untouched = t.isEmpty() || t == "0";
        const QString want = untouched ? texts[i] : gMain::formatAmount(gMain::readAmount(t));
        for (int c : {9, 10}) {
            const QColor wantColour = untouched && c == 9 ? blue
                                      : want.startsWith('-') ? QColor(Qt::red)
                                                             : QColor(Qt::black);
            EXPECT_EQ(cell(i + 2, c), want) << texts[i].toStdString() << " column " << c;
            EXPECT_EQ(grid->cellForeColor(i + 2, c), wantColour)
                << texts[i].toStdString() << " column " << c;
        }
    }
}

// After the load and the layout, every cell of the day's rows is what writing the
// rows cell by cell gives: texts, colours, fonts, alignment and row data alike.
TEST_F(DayGrid, TheLoadedDayIsTheRowsWrittenCellByCell) {
    // Must not show up: the day read back below has five rows, not six.
    addTx(*conn, {1, "2007-05-02", "A001", 1, 0, 1, 0, "the day before"});
    addTx(*conn, {2, "2007-05-03", "A001", 500, 0, 2, 0, "locked"});
    addTx(*conn, {3, "2007-05-03", "D002", 0, 1234567.01, 0, 7, "cheque", "CHQ 5", "2007-04-30"});
    // Negative on both sides, one amount tiny and the other very large, to test the red colour and
    // the grouping at both ends.
    addTx(*conn, {4, "2007-05-03", "C", -0.1, -99999999999.99, 0, 0});
    // The code is kept as typed, but its head is found without regard to case, as the pinned text
    // Fees in row 4 confirms.
    addTx(*conn, {5, "2007-05-03", "a001", 0.99, 0, 12, 0, "lower-case code"});
    addTx(*conn, {6, "2007-05-03", "Z9", 0, 0, 0, 0, "no head, no amounts", "", "2007-05-03"});
    testBook::editHeader([&](InstitutionHeader& h) { h.lockRec = 3; });

    layOutAndLoadFirst();
    view.reArrangeGrid();

    // The expected rows come from the same reader the cash book has, so this test is about how
    // rows are put on the grid; the pinned texts guard the values.
    auto rows = cashBookDay::readDay(*conn, QDate(2007, 5, 3));
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 5);
    // Lives on the stack although the window is its parent. It is destroyed at the end of the
    // test, before the window, and so takes itself off the window's list of children in time.
    FlexGrid ref(&window);
    ref.setRows(grid->rows());
    ref.setCols(grid->cols());
    for (int c = 0; c < grid->cols(); ++c)
        ref.setColAlignment(c, grid->colAlignment(c));
    // The sign is taken from the formatted text, not from the number, so the colour agrees with
    // what is shown. Black is set outright for the rest, as the layout does.
    auto amount = [&](int r, int c, double v) {
        const QString t = gMain::formatAmount(v);
        ref.setTextMatrix(r, c, t);
        ref.setCellForeColor(r, c, t.startsWith('-') ? QColor(Qt::red) : QColor(Qt::black));
    };
    for (int i = 0; i < rows->size(); ++i) {
        const cashBookDay::DayRow& x = rows->at(i);
        const int r = i + 1;
        ref.setTextMatrix(r, 0, QString::number(x.rec));
        if (x.rec <= 3) ref.setCellForeColor(r, 0, CashBookView::lockedRowColor());
        ref.setTextMatrix(r, 1, gMain::displayDate(x.date));
        ref.setTextMatrix(r, 2, x.code);
        ref.setTextMatrix(r, 3, x.head);
        ref.setTextMatrix(r, 4, x.narration);
        ref.setTextMatrix(r, 5, x.cheque);
        ref.setTextMatrix(r, 6, gMain::displayDate(x.chequeDate));
        // Zero means that the entry has no such number, and the cell stays blank.
        if (x.receiptNo > 0) ref.setTextMatrix(r, 7, QString::number(x.receiptNo));
        if (x.voucherNo > 0) ref.setTextMatrix(r, 8, QString::number(x.voucherNo));
        amount(r, 9, x.receipts);
        amount(r, 10, x.payments);
        ref.setTextMatrix(r, 11, x.dBookId);
    }
    // A few texts pinned, so the reference above is no copy of a mistake.
    EXPECT_EQ(ref.textMatrix(2, 6), "30-04-2007");
    EXPECT_EQ(ref.textMatrix(3, 10), "-99,99,99,99,999.99");
    EXPECT_EQ(ref.textMatrix(4, 3), "Fees");
    EXPECT_EQ(ref.textMatrix(5, 9), "");

    FlexGridModel* got = grid->gridModel();
    FlexGridModel* want = ref.gridModel();
    // The day's rows are made as they are read: the load gave them no entries.
    EXPECT_EQ(got->runFirst(), 1);
    EXPECT_EQ(got->runCount(), 5);
    // Starts below the heading, which the reference grid lacks, and goes on through the spare
    // rows, which must be as plain as untouched ones.
    for (int r = 1; r < grid->rows(); ++r) {
        EXPECT_EQ(grid->rowData(r), ref.rowData(r)) << "row " << r;
        for (int c = 0; c < grid->cols(); ++c) {
            const FlexCell a = got->cellAt(r, c);
            const FlexCell b = want->cellAt(r, c);
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            EXPECT_EQ(a.text, b.text);
            EXPECT_EQ(grid->cellForeColor(r, c), ref.cellForeColor(r, c));
            EXPECT_EQ(grid->cellBackColor(r, c), ref.cellBackColor(r, c));
            EXPECT_EQ(a.bold, b.bold);
            EXPECT_EQ(a.italic, b.italic);
            EXPECT_EQ(a.pointSize, b.pointSize);
            EXPECT_EQ(a.align, b.align);
            // Asks the model by the role Qt's views use when they paint, so the alignment seen on
            // screen is compared and not just the one stored in the cell.
            EXPECT_EQ(got->data(got->index(r, c), Qt::TextAlignmentRole),
                      want->data(want->index(r, c), Qt::TextAlignmentRole));
        }
    }
}

// A day of thousands of rows shows every one of them, each with its own texts, wherever
// the grid is scrolled to.
TEST_F(DayGrid, ALargeDayShowsEveryRow) {
    const int n = 2500;
    {
        // All 2500 rows are committed together, not one at a time.
        db::Transaction tx(*conn);
        ASSERT_TRUE(tx.ok());
        // Added from the highest number down, so the rising order checked below cannot simply be
        // the order of insertion. Entry 6 is a receipt of 6.50 to D002, while entry 4 is a payment
        // of 8.00 with the cheque number CHQ 4.
        for (int i = n; i >= 1; --i)
            addTx(*conn, {i, "2007-05-03", i % 2 ? "A001" : "D002", i % 3 ? 0.0 : i + 0.5,
                          i % 3 ? i * 2.0 : 0.0, 0, i, QStringLiteral("Entry \u00e9 %1").arg(i),
                          i % 4 ? QString() : QStringLiteral("CHQ %1").arg(i)});
        ASSERT_TRUE(tx.commit().ok());
    }
    layOutAndLoadFirst();
    view.reArrangeGrid();
    ASSERT_EQ(grid->gridModel()->runCount(), n);
    for (int r = 1; r <= n; ++r) {
        SCOPED_TRACE(r);
        // Stops at the first wrong number; if the rows were shifted by one, every later check
        // would fail as well.
        ASSERT_EQ(cell(r, CashBookView::colSl), QString::number(r));
        EXPECT_EQ(cell(r, CashBookView::colHead), r % 2 ? "Fees" : "Deposit, Main Branch");
        EXPECT_EQ(cell(r, CashBookView::colDesc), QStringLiteral("Entry \u00e9 %1").arg(r));
        EXPECT_EQ(cell(r, CashBookView::colChNo),
                  r % 4 ? QString() : QStringLiteral("CHQ %1").arg(r));
        EXPECT_EQ(cell(r, CashBookView::colVrNo), QString::number(r));
        EXPECT_EQ(cell(r, CashBookView::colPayments), gMain::formatAmount(r % 3 ? r * 2.0 : 0.0));
    }
    // The first spare row follows directly and must not repeat an entry.
    EXPECT_EQ(cell(n + 1, CashBookView::colSl), QString());
}

TEST_F(DayGrid, StepsOverEmptyDaysAndStopsAfterTheLastEntry) {
    addTx(*conn, {1, "2007-05-02", "A001", 10, 0, 1, 0});
    addTx(*conn, {2, "2007-05-05", "A001", 20, 0, 2, 0});
    layOutAndLoadFirst();
    SessionState& s = gMain::state();

    // Previous from 05-05 over two empty days lands on 02-05.
    view.setDayStepBack(true);
    // The caller passes the day next to the one shown, here 5 May less one. The load goes on from
    // there: 4 and 3 May are empty, 2 May has an entry and is written back into day.
    QString day = "04-05-2007";
    ASSERT_TRUE(view.loadCashBookDay(day).ok());
    EXPECT_EQ(day, "02-05-2007");
    EXPECT_EQ(lblDate1->text(), "02-05-2007");
    EXPECT_EQ(s.curDate, "02-05-2007");
    EXPECT_EQ(cell(1, 0), "1");
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last(), "No Records Found on 03-05-2007");
    EXPECT_EQ(msgs.count(), 0);

    // Next forward from 02-05 lands on 05-05.
    view.setDayStepBack(false);
    status.clear();
    day = "03-05-2007";
    ASSERT_TRUE(view.loadCashBookDay(day).ok());
    EXPECT_EQ(day, "05-05-2007");
    EXPECT_EQ(cell(1, 0), "2");
    EXPECT_EQ(status,
              QStringList({"No Records Found on 03-05-2007", "No Records Found on 04-05-2007"}));

    // Next after the last entry's day: a beep and the message, the empty day stays.
    status.clear();
    // Earlier loads may have beeped, so the count is compared with its value just before this one.
    const int beeps = msgs.beeps();
    day = "06-05-2007";
    ASSERT_TRUE(view.loadCashBookDay(day).ok());
    EXPECT_EQ(day, "06-05-2007");
    EXPECT_EQ(s.curDate, "06-05-2007");
    EXPECT_EQ(cell(1, 1), "");
    EXPECT_EQ(status, QStringList({"No More Records Found in the Cash Book."}));
    EXPECT_EQ(msgs.beeps(), beeps + 1);
    EXPECT_EQ(msgs.count(), 0);

    // After New Day the same load is silent once.
    status.clear();
    // The flag is used up by the load that follows, so a later step past the last entry gives its
    // message again.
    view.setNewDayStart(true);
    ASSERT_TRUE(view.loadCashBookDay(day).ok());
    EXPECT_TRUE(status.isEmpty());
    EXPECT_FALSE(view.newDayStart());

    // A day picked in the month view stays even when empty.
    status.clear();
    view.setDateChosen(true);
    // The picked day comes year first, and the load takes that form too. With the step set forward
    // it would otherwise have moved on to 5 May.
    day = "2007-05-03";
    ASSERT_TRUE(view.loadCashBookDay(day).ok());
    EXPECT_EQ(s.curDate, "03-05-2007");
    EXPECT_EQ(cell(1, 1), "");
    EXPECT_EQ(status, QStringList({"No Records Found on 03-05-2007"}));

    // Previous from the first day of the year stays there without a box.
    view.setDateChosen(false);
    view.setDayStepBack(true);
    // The financial year begins on 1 April, so the search backwards has nowhere left to go and
    // must end although the day is empty.
    day = "01-04-2007";
    ASSERT_TRUE(view.loadCashBookDay(day).ok());
    EXPECT_EQ(s.curDate, "01-04-2007");
    EXPECT_EQ(msgs.count(), 0);
}

// With no entries to pick a day from, the load falls back on the first day of the year. The last
// record is 0 and the cash balance is the opening 2,500.00, or 250000 paise.
TEST_F(DayGrid, AnEmptyYearShowsItsFirstDay) {
    view.reArrangeGrid();
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    QString day;
    ASSERT_TRUE(view.loadCashBookDay(day).ok());
    EXPECT_DOUBLE_EQ(view.cashOpening(), 2000.0);
    EXPECT_DOUBLE_EQ(view.cashOpeningAll(), 2500.0);
    EXPECT_EQ(s.curDate, "01-04-2007");
    EXPECT_EQ(book.lastDateIso(), "2007-04-01");
    EXPECT_EQ(s.curMonth, 4);
    EXPECT_EQ(book.lastRec(), 0);
    EXPECT_EQ(grid->rows(), 40);
    EXPECT_EQ(book.cashBalancePaise(), 250000);

    // A cash head without opening figures leaves none of the file before.
    ASSERT_TRUE(conn->exec("UPDATE Heads SET OBalance = NULL, CBalance = NULL").ok());
    day.clear();
    ASSERT_TRUE(view.loadCashBookDay(day).ok());
    EXPECT_DOUBLE_EQ(view.cashOpening(), 0.0);
    EXPECT_DOUBLE_EQ(view.cashOpeningAll(), 0.0);
}

TEST_F(DayGrid, OldFormatAndUnreadableFilesGetTheirOwnMessages) {
    // Takes the Transactions table away and leaves Old_Trans in its place, which the load reports
    // as a file of the previous version.
    ASSERT_TRUE(conn->exec("ALTER TABLE Transactions RENAME TO Old_Trans").ok());
    QString day;
    EXPECT_FALSE(view.loadCashBookDay(day).ok());
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last().prompt, "Previous version data file. Import and open.");
    EXPECT_EQ(msgs.last().icon, 48);
    EXPECT_EQ(msgs.last().title, "Error");
    EXPECT_TRUE(view.oldFormatFile());

    // Now Transactions exists but lacks the columns the load needs. Old_Trans is still there, so
    // its presence alone must not mark the file as old, and the flag set by the first load has to
    // be taken back.
    ASSERT_TRUE(conn->exec("CREATE TABLE Transactions (X TEXT)").ok());
    day.clear();
    EXPECT_FALSE(view.loadCashBookDay(day).ok());
    ASSERT_EQ(msgs.count(), 2);
    EXPECT_TRUE(msgs.last().prompt.startsWith("The cash book of the data file could not be read."));
    EXPECT_FALSE(view.oldFormatFile());
}

} // namespace
