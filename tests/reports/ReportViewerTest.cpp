// The report view driven as the user does: stub builders fill a few blocks,
// and double clicks, Esc, header clicks, filter drop-downs and the column
// chooser act on the real main window.

#include "core/SessionState.h"
#include "controls/ctrl_Button.h"
#include "core/AppSettings.h"
#include "core/MainDispatch.h"
#include "core/widgets/FlexGrid.h"
#include "reports/DrillContext.h"
#include "reports/ReportFilterStrip.h"
#include "reports/ReportRegistration.h"
#include "reports/frmPop.h"
#include "tests/reports/StubReports.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/Panes.h"
#include "tests/support/WindowShot.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

namespace {

// Fixture whose hooks and drill handler write down what they were asked to do: print, preview and
// options calls land in ran as "name(arg)", drills in drills as "level:row". The stubs put their
// rows straight into the pane, so the tests need no entries in the database.
class ReportViewerTest : public CashBookWindowFixture {
protected:
    void seed(db::Connection&) override {}
    void SetUp() override {
        CashBookWindowFixture::SetUp();
        registerReports(MainDispatch::instance());
        // The recorders go in after registerReports, so nothing it registers can take their place.
        MainDispatch::instance().setAction(mainHook::reportsPrint, record("print"));
        MainDispatch::instance().setAction(mainHook::reportsPrintCB, record("printCB"));
        MainDispatch::instance().setAction(reports::reportHook::previewPrint, record("preview"));
        MainDispatch::instance().setAction(reports::reportHook::previewPrintCB,
                                           record("previewCB"));
        MainDispatch::instance().setAction(reports::reportHook::showOptions, record("options"));
        // The drill of a Cash Book row: the ledger of its code.
        reports::setDrillHandler([this](FlexGrid& grid, int row, int fromLevel) {
            drills << QStringLiteral("%1:%2").arg(fromLevel).arg(row);
            // Sampled inside the handler because both flags are down again when the double click
            // returns.
            busyInDrill = gMain::state().gridBusy && reports::drill().drillActive;
            // The code column is looked up by the roles of the level drilled from, since the level
            // being built has roles of its own.
            stubReports::ledger(*pane(), grid.textMatrix(row, pane()->levelRoles(fromLevel).code),
                                {300, 200000, 100});
        });
    }
    void TearDown() override {
        // The handler captures this and is held outside the fixture, so it is dropped before the
        // base class takes the window down.
        reports::setDrillHandler({});
        CashBookWindowFixture::TearDown();
    }
    MainDispatch::Action record(const QString& name) {
        return [this, name](int arg) { ran << QStringLiteral("%1(%2)").arg(name).arg(arg); };
    }
    ReportPane* pane() const { return reportPane(m_window.get()); }
    FlexGrid* top() const { return pane()->gridOnShow(); }

    QPoint cellCentre(FlexGrid* g, int row, int col) const {
        return g->cellRect(row, col).center();
    }
    void doubleClick(FlexGrid* g, int row, int col) {
        g->setCurrentCell(row, col);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCentre(g, row, col));
    }
    QWidget* header(FlexGrid* g) const { return g->horizontalHeader()->viewport(); }
    QPoint headerPoint(FlexGrid* g, int col) const {
        // The cell's centre is in the coordinates of the grid's viewport, the click goes to the
        // header's. Neither widget contains the other, so the point goes up to the grid and down
        // again.
        return header(g)->mapFrom(g, g->viewport()->mapTo(g, cellCentre(g, 0, col)));
    }
    void clickHeader(FlexGrid* g, int col, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(header(g), b, {}, headerPoint(g, col));
    }
    void moveOverHeader(FlexGrid* g, int col) {
        QMouseEvent move(QEvent::MouseMove, headerPoint(g, col),
                         header(g)->mapToGlobal(headerPoint(g, col)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(header(g), &move);
    }
    static QStringList column(const FlexGrid* g, int c) {
        QStringList out;
        // Starts below the heading, so index 0 of the list is grid row 1 when there is one fixed
        // row: mid(2, 3) then means grid rows 3 to 5.
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            out << g->textMatrix(r, c);
        return out;
    }
    static QStringList shownColumn(const FlexGrid* g, int c) {
        QStringList out;
        // A filtered row stays in the grid with no height, so the height and not the row count
        // tells what is on show.
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            if (g->rowHeight(r) > 0) out << g->textMatrix(r, c);
        return out;
    }

    QStringList ran;
    QStringList drills;
    bool busyInDrill = false;
};

} // namespace

TEST_F(ReportViewerTest, DoubleClickDrillsDownAndEscComesBackToTheSameRowsAndSelection) {
    stubReports::cashBook(*pane(), {{500, 123456.78}, {40, 7, 60}, {1, 2}});
    FlexGrid* cashBook = top();
    ASSERT_EQ(pane()->historyCount(), 1);
    EXPECT_EQ(cashBook->textMatrix(4, 10), QStringLiteral("1,23,456.78")) << "six digits shown";
    saveShot(m_window.get(), QStringLiteral("report-cash-book"));
    const QStringList before = column(cashBook, 4);
    // Each day takes four rows besides its entries. The first day, with two entries, fills rows 1
    // to 6; the second starts at 7 and has its three entries in rows 9 to 11, so row 10 is the one
    // with 7.
    const int row = 10; // an entry of the second day
    cashBook->setTopRow(5);
    // Read back instead of assumed to be 5: the grid decides how far it can scroll, and Esc has to
    // restore the value it really had.
    const int topRow = cashBook->topRow();

    doubleClick(cashBook, row, 4);
    ASSERT_EQ(drills, QStringList{"0:10"});
    EXPECT_TRUE(busyInDrill) << "gridBusy and drillActive held for the builder";
    EXPECT_FALSE(gMain::state().gridBusy);
    EXPECT_FALSE(reports::drill().drillActive);
    EXPECT_EQ(gMain::state().reportLevel, 1);
    EXPECT_TRUE(top()->isVisible());
    // The lower level's grid is hidden, not cleared, so the cashBook pointer stays good and its
    // cells can still be compared below.
    EXPECT_FALSE(cashBook->isVisible());
    EXPECT_EQ(top()->textMatrix(0, 5), QStringLiteral("Description"));
    EXPECT_EQ(top()->textMatrix(2, 3), cashBook->textMatrix(row, 3)) << "the row's account";
    EXPECT_EQ(pane()->historyCount(), 2);
    // Entries count from 1 with the oldest first: at(1) is the cash book, at(2) the ledger just
    // built.
    EXPECT_EQ(pane()->history().at(1).selRow, row) << "a rebuild reselects the drilled row";
    saveShot(m_window.get(), QStringLiteral("report-drilled-ledger"));
    // What prints is the level on show, by that level's roles.
    ASSERT_TRUE(pane()->printSource(false));
    EXPECT_EQ(pane()->printSource(false)->reportKind, reports::kindLedger);
    EXPECT_EQ(pane()->printSource(false)->roles.desc, pane()->levelRoles(1).desc);

    QTest::keyClick(top(), Qt::Key_Escape);
    EXPECT_EQ(gMain::state().reportLevel, 0);
    EXPECT_EQ(top(), cashBook);
    EXPECT_TRUE(cashBook->isVisible());
    EXPECT_EQ(column(cashBook, 4), before);
    EXPECT_EQ(cashBook->row(), row);
    EXPECT_EQ(cashBook->topRow(), topRow);
    EXPECT_EQ(pane()->historyCount(), 1);
    EXPECT_EQ(gMain::state().reportKind, 1);
    // The shared roles() follow the level on show, while levelRoles() takes a level. If Back left
    // the ledger's roles here, code using them would read the wrong columns of the cash book.
    EXPECT_EQ(reports::roles().head, 4) << "the level's roles come back";
    EXPECT_EQ(reports::roles().receipts, 10);
    EXPECT_EQ(pane()->lblRSTitle->text(), QStringLiteral("Stub 1"));
    {
        const auto source = pane()->printSource(false);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->reportKind, reports::kindCashBook) << "the level below prints again";
        EXPECT_EQ(source->subTitle, QStringLiteral("Stub 1"));
        EXPECT_EQ(source->roles.head, 4);
        EXPECT_EQ(source->grid, cashBook);
    }

    // Back at level 0 with one entry leaves the report view.
    QTest::keyClick(top(), Qt::Key_Escape);
    // A single entry has nothing before it to rebuild, so Esc closes the view and the day grid
    // takes its place. With two entries it rebuilds the earlier one instead.
    EXPECT_FALSE(pane()->isShown());
    EXPECT_TRUE(m_window->fgData->isVisible());
}

TEST_F(ReportViewerTest, TitlesGoIntoTheLevelsValueAndTheStripIsDrawnFromIt) {
    // Two readers, one for the labels and one for the titles stored with a level. Comparing them
    // shows both that setTitles stores its texts and that the labels agree with what is stored.
    auto strip = [this] {
        return QStringList{pane()->lblRTitle->text(), pane()->lblRSTitle->text(),
                           pane()->lblDateC->text()};
    };
    auto valueOf = [this](int level) {
        const reports::ReportShown::Titles& t = pane()->level(level).shown.titles;
        return QStringList{t.title, t.subTitle, t.dateLine};
    };
    stubReports::cashBook(*pane(), {{500, 600}});
    pane()->setTitles(QStringLiteral("Kovrin Trust"), QStringLiteral("Stub 1"),
                      QStringLiteral("01-04-2007"));
    const QStringList cashBook{"Kovrin Trust", "Stub 1", "01-04-2007"};
    EXPECT_EQ(valueOf(0), cashBook);
    EXPECT_EQ(strip(), cashBook);

    doubleClick(top(), 3, 4);
    ASSERT_EQ(gMain::state().reportLevel, 1);
    pane()->setTitles(QStringLiteral("Kovrin Trust"), QStringLiteral("Ledger"));
    EXPECT_EQ(strip(), (QStringList{"Kovrin Trust", "Ledger", ""})) << "no date line kept";
    EXPECT_EQ(valueOf(1), strip());
    EXPECT_EQ(valueOf(0), cashBook) << "the level below keeps its own";

    QTest::keyClick(top(), Qt::Key_Escape);
    ASSERT_EQ(gMain::state().reportLevel, 0);
    // The test sets no titles on the way back: Back itself has to redraw the strip from those
    // stored with level 0.
    EXPECT_EQ(strip(), valueOf(0));
    EXPECT_EQ(strip().first(), QStringLiteral("Kovrin Trust"));
    EXPECT_EQ(pane()->printSource(false)->subTitle, pane()->lblRSTitle->text());

    // The next build starts from an empty strip, in the value and on screen.
    pane()->prepareForBuild();
    EXPECT_EQ(valueOf(0), (QStringList{"", "", ""}));
    EXPECT_EQ(strip(), valueOf(0));
}

TEST_F(ReportViewerTest, DrillsStopAtTheTopLevelAndTheHeaderNeverDrills) {
    stubReports::cashBook(*pane(), {{500, 600}});
    QTest::mouseDClick(header(top()), Qt::LeftButton, {}, headerPoint(top(), 4));
    EXPECT_TRUE(drills.isEmpty());
    EXPECT_EQ(gMain::state().reportLevel, 0);

    // Enter drills too; a drill with nothing built still opens one level.
    reports::setDrillHandler({});
    // Three tries more than there are levels above 0. The first maxLevel presses open a level
    // each; the last three must leave the level at maxLevel.
    for (int i = 0; i < reports::maxLevel + 3; ++i) {
        // No handler fills the new levels, so each grid is given rows for Enter to act on. top()
        // is asked again in each turn because the grid on show has changed.
        top()->setRows(4);
        top()->setFixedRows(1);
        top()->setCurrentCell(2, 1);
        QTest::keyClick(top(), Qt::Key_Return);
    }
    EXPECT_EQ(gMain::state().reportLevel, reports::maxLevel);
    EXPECT_EQ(pane()->grids().size(), reports::maxLevel + 1);
    // The first maxLevel closes bring the view down to level 0; the remaining three act at the
    // bottom and must push neither the level nor the history count below 0.
    for (int i = 0; i < reports::maxLevel + 3; ++i)
        pane()->pbClose_Click();
    EXPECT_EQ(gMain::state().reportLevel, 0);
    EXPECT_GE(pane()->historyCount(), 0);
}

TEST_F(ReportViewerTest, HeaderClickSortsWithoutMovingTheSummaryRows) {
    stubReports::cashBook(*pane(), {{500, 123456.78, 20}, {40, 7}});
    FlexGrid* g = top();
    const QStringList captions = column(g, 7); // headings, O/B, C/B, Total in their places
    clickHeader(g, 10);
    EXPECT_EQ(column(g, 7), captions);
    // The order is by amount and not by text: as text "1,23,456.78" would come before "20.00".
    // Each day is sorted by itself, so no entry crosses into the other day.
    EXPECT_EQ(column(g, 10).mid(2, 3), (QStringList{"20.00", "500.00", "1,23,456.78"}));
    EXPECT_EQ(column(g, 10).mid(9, 2), (QStringList{"7.00", "40.00"}));
    // With three entries the first day is heading 1, O/B 2, entries 3 to 5, C/B 6 and Total 7.
    EXPECT_EQ(reports::rowKindOf(*g, 7), reports::rowKind::total);
    clickHeader(g, 10);
    EXPECT_EQ(column(g, 10).mid(2, 3), (QStringList{"1,23,456.78", "500.00", "20.00"}));
    EXPECT_EQ(column(g, 7), captions);
    saveShot(m_window.get(), QStringLiteral("report-sorted"));
}

TEST_F(ReportViewerTest, AmountFilterHidesRowsAndRecomputesTheTotal) {
    stubReports::bankSchedule(*pane(), {{"SBI", "Main", "Cheque A/c", 500},
                                        {"Canara", "Town", "Money Transfer", 2000},
                                        {"SBI", "Town", "Cheque A/c", 123456.78}});
    ReportPane* p = pane();
    // The lists are numbered by what they filter: 0 banks, 1 branches, 2 and 3 account types, 4
    // tests on the amount. Lists 2 and 3 mirror each other and so get the same entries.
    p->fillFilterList(0, {"SBI", "Canara"});
    p->fillFilterList(1, {"Main", "Town"});
    p->fillFilterList(2, {"Cheque A/c", "Money Transfer"});
    p->fillFilterList(3, {"Cheque A/c", "Money Transfer"});
    p->fillFilterList(4, {" = 0", " > 0", " < 0", "<> 0", " >= ", " <= "});
    p->filterReports();
    FlexGrid* g = top();
    EXPECT_EQ(p->lblFiltered->text(), QStringLiteral("Unfiltered"));
    // Nothing is filtered yet, so all three accounts count: 500 + 2,000 + 1,23,456.78.
    EXPECT_EQ(g->textMatrix(4, 11), QStringLiteral("1,25,956.78"));

    // The amount arrow over Balance opens the tests; " >= " edited to 1000.
    moveOverHeader(g, 11);
    // The pointer's place decides which heading the arrow serves; amountFilterCol holds that
    // column, here 11.
    ASSERT_TRUE(p->filterStrip().pbDown[3]->isVisible());
    EXPECT_EQ(p->filterStrip().amountFilterCol, 11);
    QTest::mouseClick(p->filterStrip().pbDown[3], Qt::LeftButton);
    ASSERT_TRUE(p->filterStrip().frFilter[3]->isVisible());
    // The amount tests are list 4, though their arrow and frame are number 3. Item 0 is "All",
    // which stands before the texts given to fillFilterList, so " >= ", the fifth of them, is item
    // 5.
    QListWidget* tests = p->filterStrip().lstFilter[4];
    QTest::mouseClick(tests->viewport(), Qt::LeftButton, {},
                      tests->visualItemRect(tests->item(5)).center());
    ASSERT_TRUE(p->filterStrip().tbLstEdit->isVisible());
    // The caret goes to the end without selecting, so the digits are added after " >= "; typing
    // over a selection would wipe out the operator.
    p->filterStrip().tbLstEdit->end(false);
    QTest::keyClicks(p->filterStrip().tbLstEdit, QStringLiteral("1000"));
    EXPECT_EQ(tests->item(5)->text(), QStringLiteral(" >= 1000"));
    saveShot(m_window.get(), QStringLiteral("report-filter-open"));
    QTest::keyClick(p->filterStrip().tbLstEdit, Qt::Key_Return);
    EXPECT_FALSE(p->filterStrip().tbLstEdit->isVisible());
    // 500 fails the test and goes; 2,000 and 1,23,456.78 stay, and the Total is summed again over
    // these two.
    EXPECT_EQ(shownColumn(g, 2), (QStringList{"Canara", "SBI", "Total"}));
    EXPECT_EQ(g->textMatrix(4, 11), QStringLiteral("1,25,456.78"));
    EXPECT_EQ(p->lblFiltered->text(), QStringLiteral("Filtered"));

    // Esc closes the drop-down only.
    QTest::keyClick(top(), Qt::Key_Escape);
    EXPECT_FALSE(p->filterStrip().frFilter[3]->isVisible());
    EXPECT_TRUE(p->isShown());

    // The link shows everything, then puts the choice back.
    QTest::mouseClick(p->lblFiltered, Qt::LeftButton);
    EXPECT_EQ(p->lblFiltered->text(), QStringLiteral("Unfiltered"));
    EXPECT_EQ(shownColumn(g, 2).size(), 4);
    QTest::mouseClick(p->lblFiltered, Qt::LeftButton);
    EXPECT_EQ(p->lblFiltered->text(), QStringLiteral("Filtered"));
    EXPECT_EQ(shownColumn(g, 2), (QStringList{"Canara", "SBI", "Total"}));

    // "All" unchecked in the banks hides every row, the Total too.
    p->filterStrip().lstFilter[0]->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(shownColumn(g, 2).isEmpty());
    EXPECT_EQ(p->lblFiltered->text(), QStringLiteral("Filtered"));
    // A type checked in one type list is checked in its mirror.
    p->filterStrip().lstFilter[3]->item(2)->setCheckState(Qt::Unchecked);
    // Item 2 is "Money Transfer" in both lists, after "All" and "Cheque A/c"; the mirror is
    // checked by position, so the two must keep the same order.
    EXPECT_EQ(p->filterStrip().lstFilter[2]->item(2)->checkState(), Qt::Unchecked);
}

TEST_F(ReportViewerTest, RightClicksPopTheChooserOrAskForANewLevel) {
    stubReports::cashBook(*pane(), {{500, 600}});
    FlexGrid* g = top();
    clickHeader(g, 11, Qt::RightButton);
    QMenu* menu = pane()->chooser()->menu(reportLayout::Family::cashBook);
    ASSERT_TRUE(menu->isVisible());
    QStringList offered;
    for (QAction* a : menu->actions())
        if (a->isVisible()) offered << a->text();
    EXPECT_EQ(offered, (QStringList{"Rec", "Date", "Code", "Head of A/c", "Description", "Ch.No.",
                                    "Ch.Date", "Rt.No", "Vr.No", "Receipts", "Payments"}));
    saveShot(menu, QStringLiteral("report-chooser"));
    // Index 11 is the column number and not the place among the entries on offer, where Payments
    // has index 10: an action that is not shown still counts.
    menu->actions().at(11)->trigger(); // Payments
    menu->hide();
    EXPECT_EQ(g->colWidth(11), 0);
    EXPECT_EQ(appSettings::getText("Settings", "ColWidRCB"),
              QStringLiteral("600,0,0,550,2950,1800,1100,1100,525,525,1350,0,0,0,0,0"));
    // The next layout of the family takes the saved widths.
    stubReports::cashBook(*pane(), {{1}});
    EXPECT_EQ(top()->colWidth(11), 0);

    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, cellCentre(g, 3, 4));
    EXPECT_TRUE(pane()->newLevelAsked());
    EXPECT_EQ(ran, QStringList{"options(0)"});

    // A Collection of A/c has no chooser.
    gMain::state().reportKind = 5;
    pane()->setLevelKind(0, 5);
    stubReports::build(*pane(), 5, "Code,dummy,Head of A/c", "900,0,4500", "4,1,1", 2, {});
    EXPECT_EQ(pane()->levelFamily(), reportLayout::Family::none);
}

TEST_F(ReportViewerTest, PrintAndPreviewHandOverByKind) {
    stubReports::cashBook(*pane(), {{500}});
    QTest::mouseClick(pane()->cbPrint, Qt::LeftButton);
    QTest::mouseClick(pane()->cbPreview, Qt::LeftButton);
    stubReports::ledger(*pane(), "A1", {5});
    QTest::mouseClick(pane()->cbPrint, Qt::LeftButton);
    QTest::mouseClick(pane()->cbPreview, Qt::LeftButton);
    // The cash book goes to the CB hooks, the ledger to the plain pair. Within each pair the
    // argument differs: 0 from Print, 1 from Preview.
    EXPECT_EQ(ran, (QStringList{"printCB(0)", "previewCB(1)", "print(0)", "preview(1)"}));
}

TEST_F(ReportViewerTest, DayGridChooserRebalancesBothTextColumns) {
    FlexGrid* day = m_window->fgData;
    ASSERT_GE(day->cols(), 13);
    QTest::mouseClick(day->viewport(), Qt::RightButton, {}, day->cellRect(2, 3).center());
    QMenu* menu = pane()->chooser()->menu(reportLayout::Family::dayGrid);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->actions().at(1)->isVisible()) << "RDate is never offered";
    menu->actions().at(5)->trigger(); // Ch.No.
    menu->hide();
    EXPECT_EQ(day->colWidth(5), 0);
    const QStringList saved = appSettings::getText("Settings", "ColWid").split(',');
    int sum = 0;
    for (const QString& w : saved)
        sum += w.toInt();
    // Room for the columns: the grid's width less 300. Column widths are in twips, so the pixels
    // are converted before the two are compared.
    const int free = twips::fromPx(day->width(), day) - 300;
    // Half of what the columns need beyond the room. If that is 1,000 too much, half is 500 and
    // the text columns become 2,600 and 1,890; 4,000 too much would give 1,100 and 390, so both
    // stop at 1,500. With room to spare half is negative and they grow.
    const int half = reportLayout::roundEven((sum - free) / 2.0);
    EXPECT_EQ(day->colWidth(3), std::max(1500, 3100 - half));
    EXPECT_EQ(day->colWidth(4), std::max(1500, 2390 - half));
}

TEST(ViewHistoryBounds, PushPopAndRestoreStayWithinBounds) {
    reports::ViewHistory h;
    h.pop();
    EXPECT_EQ(h.viewDepth(), 0) << "never below 0";
    // Five more than the history holds, so entries 1 to 5 are pushed out and 6 is the oldest left,
    // at position 1.
    for (int i = 1; i <= 105; ++i) {
        reports::ViewEntry e;
        e.kind = static_cast<qint16>(i % 5 + 1);
        e.selRow = static_cast<qint16>(i);
        h.push(e);
    }
    EXPECT_EQ(h.viewDepth(), reports::ViewHistory::capacity);
    EXPECT_EQ(h.at(1).selRow, 6) << "the oldest went";
    // The entry before the last: 105 is the current view, 104 the one to go back to.
    EXPECT_EQ(h.restoreEntry().selRow, 104);
    // Positions run from 1 to 100, and one outside them answers with an empty entry. The pushed
    // kinds run from 1 to 5, so a kind of 0 cannot be one of theirs.
    EXPECT_EQ(h.at(0).kind, 0);
    EXPECT_EQ(h.at(101).kind, 0);
}

TEST_F(ReportViewerTest, DetailStripsTooltipsAndReconciliationModeFollowTheLevels) {
    pane()->setReconMode(true);
    stubReports::ledger(*pane(), "A7", {250, 125000});
    FlexGrid* ledger = top();
    pane()->pbRSTitle->show();
    const QString longText = QStringLiteral("Fees & charges of the whole year, received in parts");
    // The texts are set before the current cell moves, because it is the move that fills the
    // strips.
    ledger->setTextMatrix(2, 5, longText);
    ledger->setTextMatrix(2, 4, QStringLiteral("Tuition Fees"));
    ledger->setCurrentCell(2, 5);
    EXPECT_EQ(pane()->lblRCode[1]->text(), QStringLiteral("A7"));
    EXPECT_EQ(pane()->lblRHead->text(), QStringLiteral("Tuition Fees"));
    EXPECT_EQ(pane()->lblRDesc->text(),
              QStringLiteral("Fees && charges of the whole year, received in parts"));
    // A summary row leaves the account standing.
    ledger->setCurrentCell(4, 5);
    EXPECT_EQ(pane()->lblRCode[1]->text(), QStringLiteral("A7"));

    ledger->setColWidth(5, 800);
    QTest::mouseMove(ledger->viewport(), cellCentre(ledger, 2, 5));
    QMouseEvent move(QEvent::MouseMove, cellCentre(ledger, 2, 5),
                     ledger->viewport()->mapToGlobal(cellCentre(ledger, 2, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ledger->viewport(), &move);
    EXPECT_EQ(ledger->toolTip(), longText);

    // The drilled level is no reconciliation; Back to the ledger turns it on again.
    doubleClick(ledger, 3, 5);
    ASSERT_EQ(gMain::state().reportLevel, 1);
    // The mode belongs to a level: a drilled level starts without it, and Back brings back what
    // the lower level had.
    EXPECT_FALSE(pane()->reconMode());
    QTest::keyClick(top(), Qt::Key_Escape);
    EXPECT_TRUE(pane()->reconMode());
    EXPECT_TRUE(pane()->cbRecon->isVisibleTo(pane()->pbRTitle));
}

TEST_F(ReportViewerTest, BackAtTheBottomRebuildsTheEntryBeforeTheLast) {
    stubReports::ledger(*pane(), "A7", {250, 125000});
    // Both builds are at level 0, so Back has no lower grid to show and can return to the ledger
    // only by building it again.
    stubReports::cashBook(*pane(), {{5}});
    ASSERT_EQ(pane()->historyCount(), 2);
    int restoreRow = -1;
    // A rebuild asks for its report through this hook. The stub takes the account from
    // restoreEntry, which is the ledger's "A7" and not the cash book on show.
    MainDispatch::instance().setAction(mainHook::printOptionsOk, [&](int) {
        restoreRow = pane()->history().restoreRow;
        stubReports::ledger(*pane(), pane()->history().restoreEntry().codeFrom, {250, 125000});
    });
    QTest::keyClick(top(), Qt::Key_Escape);
    EXPECT_EQ(gMain::state().reportLevel, 0);
    EXPECT_EQ(gMain::state().reportKind, 4);
    EXPECT_EQ(top()->textMatrix(2, 3), QStringLiteral("A7"));
    EXPECT_EQ(pane()->historyCount(), 1) << "a rebuild consumes the entry";
    EXPECT_EQ(restoreRow, 1);
    EXPECT_TRUE(pane()->isShown());
}
