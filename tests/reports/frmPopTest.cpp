/*
 * Exercises the column chooser at two depths: its width rules as plain functions over lists of
 * numbers, then a menu wired to a settings file and a grid. A triggered menu action changes two
 * things, the width list saved for the layout and the columns of the grid that the target callback
 * names. The two can differ: the auto-width column is stretched or shrunk in the grid, while its
 * saved width stays as it was.
 */
#include "reports/frmPop.h"
#include "core/AppSettings.h"
#include "core/widgets/FlexGrid.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using reportLayout::Family;

TEST(ColumnChooserRules, ToggleAndRebalance) {
    const QStringList saved{"900", "0", "3000", "1850", "1850"};
    const QStringList defaults{"900", "0", "4500", "1850", "1850"};
    const QVector<bool> ticked{true, false, true, true, false};
    struct Case {
        int index;
        QStringList expected;
    };
    // The ticks decide, not the saved widths: column 4 has 1850 saved but no tick, so it comes out
    // as 0 in the first and third cases. Column 2 keeps its saved 3000, not its default 4500,
    // while another column is toggled.
    const Case cases[] = {
        {3, {"900", "0", "3000", "0", "0"}},       // hide a shown column
        {4, {"900", "0", "3000", "1850", "1850"}}, // show a hidden one at its default
        {2, {"900", "0", "0", "1850", "0"}},       // the auto-width column itself
    };
    for (const Case& c : cases)
        EXPECT_EQ(columnChooser::toggledWidths(saved, defaults, ticked, c.index), c.expected)
            << c.index;
    // Half the difference between the free width and the sum is added to the base width, the free
    // width being 300 less than the grid's: 4000 + (12000 - 9000) / 2 = 5500. A sum that is too
    // large shrinks the column: 4000 - 1000 = 3000. The last case would give -7000 and stops at
    // 1500.
    EXPECT_EQ(columnChooser::rebalanced(4000, 9000, 12300), 5500);
    EXPECT_EQ(columnChooser::rebalanced(4000, 14000, 12300), 3000);
    EXPECT_EQ(columnChooser::rebalanced(2000, 30000, 12300), 1500) << "never narrow or negative";
}

namespace {

class ColumnChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        appSettings::useFile(m_dir.filePath(QStringLiteral("s.ini")));
        m_grid.setCols(9);
        m_grid.setRows(3);
        m_grid.setFixedRows(1);
        m_grid.resize(twips::toPx(12300, &m_grid), 200);
        m_pop.targetOf = [this](Family) {
            frmPop::Target t;
            t.grid = &m_grid;
            t.aligns = QStringLiteral("4,1,1,7,7,7,7,7,7").split(',');
            // Column 2 takes up the slack, starting from a base of 4000 and not from its saved
            // 4500.
            t.autoCols = {{2, 4000}};
            return t;
        };
        // The Receipts and Payments layout as the report layout leaves it.
        const QStringList caps =
            QStringLiteral(
                "Code,dummy,Head of A/c,Receipts,Payments,Balance,dReceipts,dPayments,dBalance")
                .split(',');
        const QStringList widths = m_defaults.split(',');
        for (int i = 0; i < caps.size(); ++i) {
            const int w = widths[i].toInt();
            m_grid.setColWidth(i, w);
            m_pop.setItem(Family::receiptsPayments, i, caps[i], w > 10,
                          !(w < 10 && caps[i].at(0).isLower()));
        }
        m_pop.setColumnCount(Family::receiptsPayments, int(caps.size()));
        appSettings::set("Settings", "ColWidRRPOrg", m_defaults);
    }
    void TearDown() override { appSettings::useFile(QString()); }
    // The position in the menu is the column number, so columns that are not offered must still
    // hold their place among the actions.
    void click(int i) { m_pop.menu(Family::receiptsPayments)->actions().at(i)->trigger(); }

    QTemporaryDir m_dir;
    const QString m_defaults = QStringLiteral("900,0,4500,1850,1850,1850,0,0,0");
    FlexGrid m_grid;
    frmPop m_pop;
};

} // namespace

TEST_F(ColumnChooserTest, FirstUseHidesBalanceAndRebalancesTheHead) {
    click(5);
    EXPECT_EQ(appSettings::getText("Settings", "ColWidRRP"),
              QStringLiteral("900,0,4500,1850,1850,0,0,0,0"));
    EXPECT_EQ(m_grid.colWidth(5), 0);
    EXPECT_FALSE(m_pop.isTicked(Family::receiptsPayments, 5));
    // Sum 9100 against a free width of 12000: 4000 + 1450.
    EXPECT_EQ(m_grid.colWidth(2), 5450);
    for (int i : {1, 6, 7, 8})
        EXPECT_FALSE(m_pop.isOffered(Family::receiptsPayments, i)) << i;

    // Shown again: its default width, not what it had.
    m_grid.setColWidth(5, 777);
    click(5);
    EXPECT_EQ(m_grid.colWidth(5), 1850);
    EXPECT_TRUE(m_pop.isTicked(Family::receiptsPayments, 5));
}

TEST_F(ColumnChooserTest, TheAutoWidthColumnItselfAndAHiddenOneStayAsSaved) {
    click(2); // hides the head column itself
    EXPECT_EQ(appSettings::getText("Settings", "ColWidRRP"),
              QStringLiteral("900,0,0,1850,1850,1850,0,0,0"));
    EXPECT_EQ(m_grid.colWidth(2), 0);
    click(3); // another column: the hidden head column is not brought back by the re-balance
    EXPECT_EQ(m_grid.colWidth(2), 0);
    EXPECT_EQ(m_grid.colWidth(3), 0);
}

TEST_F(ColumnChooserTest, ItemsPastTheLayoutsColumnsAreNotOfferedOrSaved) {
    m_pop.setItem(Family::receiptsPayments, 11, QStringLiteral("Extra"), true, true);
    // The count is set again after item 11 exists, so the item lies past the nine columns.
    m_pop.setColumnCount(Family::receiptsPayments, 9);
    EXPECT_FALSE(m_pop.isOffered(Family::receiptsPayments, 11));
    click(4);
    EXPECT_EQ(appSettings::getText("Settings", "ColWidRRP").split(',').size(), 9);
}
