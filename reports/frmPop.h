#pragma once
// The column chooser: seven pop-up menus, one for the day grid and one per
// report layout family, each listing its grid's columns ticked while shown.
// Choosing an item hides a shown column or shows a hidden one at its default
// width, saves the width list under the family's key, lays the columns out
// again from it and re-balances the auto-width column. Never shown itself.

#include "reports/ReportLayout.h"

#include <QObject>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>
#include <utility>

class FlexGrid;
class QMenu;

namespace columnChooser {

// The width list after a click on item `index`: a ticked item goes to 0, an unticked
// one takes its default; the others keep their saved widths. One entry per item.
QStringList toggledWidths(const QStringList& saved, const QStringList& defaults,
                          const QVector<bool>& ticked, int index);
// The auto-width column's width from its base toward filling a grid: less half the
// excess of `sum` over the free width (grid less 300), or more by half the shortfall;
// never below 1500.
int rebalanced(int base, int sum, int gridWidth);

} // namespace columnChooser

class frmPop : public QObject {
    Q_OBJECT
public:
    using Family = reportLayout::Family;
    static constexpr int familyCount = 7;

    // Where a menu acts: its grid, the layout's alignments and the auto-width
    // columns with their base widths.
    struct Target {
        FlexGrid* grid = nullptr;
        QStringList aligns;
        QVector<std::pair<int, int>> autoCols;
    };

    explicit frmPop(QObject* parent = nullptr);
    ~frmPop() override;

    QMenu* menu(Family family) const;
    // Item i as a layout fills it; items are added as needed and never removed.
    void setItem(Family family, int i, const QString& caption, bool ticked, bool offered);
    // The columns of the layout in use: items past them are not offered.
    void setColumnCount(Family family, int columns);
    int columnCount(Family family) const;
    int itemCount(Family family) const;
    bool isTicked(Family family, int i) const;
    bool isOffered(Family family, int i) const;

    // Fills the day grid's menu from its header and the saved widths.
    void fillDayMenu(FlexGrid& grid);

    std::function<Target(Family)> targetOf;

    // Click of item `index` of a menu: the toggle. The seven menus' handlers are this
    // one operation; the Receipts and Payments menu's has a name of its own.
    void itemClick(Family family, int index);
    void mRRPTitle_Click(int index) { itemClick(Family::receiptsPayments, index); }

private:
    struct Menu {
        QMenu* menu = nullptr;
        int columns = 0;
    };
    Menu& at(Family family);
    const Menu& at(Family family) const;
    std::array<Menu, familyCount> m_menus;
};
