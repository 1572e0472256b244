/*
 * Builds and drives the pieces for editing a grid cell: a text box inside the grid's viewport and
 * a strip with a search box over either two grids or a captioned list. The look passed to the
 * constructor picks the form, and later calls depend on it: showList and findInList need the list,
 * shownGrid, showGrid and placeCodeBox the two grids. Keys in the cell, list and search box pass
 * through the owner's event filter first. The strip is the parent of what it shows, so hiding it
 * hides them all.
 */
#include "core/widgets/GridCellEditor.h"

#include "controls/ctrl_Twips.h"
#include "core/MsgService.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/WidgetHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString editorYellow = QStringLiteral("background-color: #FFFFD0");

QFont tahoma(double points, bool bold) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

GridCellEditor::GridCellEditor(QWidget* owner, FlexGrid& grid, QWidget* popParent,
                               const GridCellEditorLook& look, std::function<void()> typeAheadOver)
    : QObject(owner) {
    // A child of the viewport, so it shares the coordinates of the grid's cells and is clipped
    // with them.
    cell = new QLineEdit(grid.viewport());
    cell->setObjectName(QStringLiteral("tbCell"));
    cell->setFrame(false);
    cell->setStyleSheet(editorYellow);
    cell->hide();
    cell->installEventFilter(owner);

    if (look.stripColour.isValid()) {
        pop = gMain::makeStrip(popParent, QStringLiteral("pbPop"), look.stripColour);
    } else {
        pop = new QWidget(popParent);
        pop->setObjectName(QStringLiteral("pbPop"));
    }
    pop->hide();
    if (look.headGrids) {
        for (int i = 0; i < 2; ++i) {
            grids[size_t(i)] = new FlexGrid(pop);
            grids[size_t(i)]->setObjectName(QStringLiteral("fgHeads%1").arg(i));
        }
    } else {
        for (int i = 0; i < 2; ++i) {
            captions[size_t(i)] =
                gMain::makeLabel(pop, QStringLiteral("lblPop%1").arg(i), look.captions[size_t(i)]);
            captions[size_t(i)]->setFont(tahoma(9.75, true));
            captions[size_t(i)]->setStyleSheet(
                QStringLiteral("color: white; background-color: #008080"));
        }
        list = new QTreeWidget(pop);
        list->setObjectName(QStringLiteral("lvData"));
        list->setColumnCount(2);
        list->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Head of Account")});
        list->setHeaderHidden(true); // the two captions above it are its header
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->installEventFilter(owner);
    }
    search = new QLineEdit(pop);
    search->setObjectName(QStringLiteral("tbCode"));
    search->setFrame(look.searchFramed);
    search->setStyleSheet(editorYellow);
    // Over a caption it wears the caption's face.
    if (!look.headGrids) search->setFont(tahoma(8.25, false));
    search->hide();
    search->installEventFilter(owner);

    // Without a callback no timer is made. With one, it fires once, 2 seconds after the last
    // start, as each new start begins the wait again.
    if (!typeAheadOver) return;
    keys = new QTimer(owner);
    keys->setObjectName(QStringLiteral("tmrKeys"));
    keys->setSingleShot(true);
    keys->setInterval(2000);
    connect(keys, &QTimer::timeout, this, [over = std::move(typeAheadOver)] {
        if (over) over();
    });
}

void GridCellEditor::showStrip() {
    pop->show();
    pop->raise();
}

void GridCellEditor::showList() {
    showStrip();
    // Gives the arrow keys a row to start from, but keeps a choice already made.
    if (!list->currentItem() && list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
    list->setFocus();
}

void GridCellEditor::hideList(bool clearSearch) {
    search->hide();
    if (clearSearch) {
        // Clearing would otherwise send textChanged to whoever listens to the search box.
        const QSignalBlocker quiet(search);
        search->clear();
    }
    pop->hide();
}

bool GridCellEditor::listShown() const {
    return pop->isVisible();
}

// Typed text is added to what the box holds, so "1" followed by "2" searches for "12". byCode
// picks the first grid or caption, otherwise the second.
void GridCellEditor::openSearch(bool byCode, const QString& typed) {
    if (grids[0]) {
        // The box takes the focus first: what its change does to a refused key depends on it.
        showGrid(byCode ? 0 : 1);
        placeCodeBox(0);
        search->show();
        search->setFocus();
        search->setText(search->text() + typed);
        search->end(false);
        return;
    }
    search->setGeometry(captions[byCode ? 0 : 1]->geometry());
    search->setText(search->text() + typed);
    search->setCursorPosition(int(search->text().size()));
    search->show();
    search->raise();
    search->setFocus();
}

// Picks the first item whose second column starts with the text, whatever its case, and hands the
// focus to the list. Fewer than 2 characters do nothing, without a message.
void GridCellEditor::findInList() {
    const QString text = search->text();
    if (text.size() < 2) return;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        if (item->text(1).startsWith(text, Qt::CaseInsensitive)) {
            list->setCurrentItem(item);
            list->scrollToItem(item);
            list->setFocus();
            return;
        }
    }
    gMain::beepMsg(QStringLiteral("Code or Head of A/c not Found."), msgCode::Exclamation,
                   msgCode::OkOnly, QStringLiteral("Error"));
}

// Replaces the search text with the cell's, where openSearch adds to it.
void GridCellEditor::searchCellText() {
    search->setText(cell->text());
    search->setCursorPosition(int(search->text().size()));
}

void GridCellEditor::placeStrip(const QRect& r) {
    pop->setGeometry(r);
    // The grids fill the strip and are placed in its coordinates, hence from 0,0 and not from r's
    // corner.
    for (FlexGrid* g : grids)
        if (g) g->setGeometry(0, 0, r.width(), r.height());
}

// isVisible() is false for both while the strip is hidden, and the answer is then the first grid.
FlexGrid* GridCellEditor::shownGrid() const {
    return grids[0]->isVisible() || !grids[1]->isVisible() ? grids[0] : grids[1];
}

// index must be 0 or 1, as 1 - index names the other grid. The search box is raised because the
// grids are its siblings and would cover it.
void GridCellEditor::showGrid(int index) {
    grids[size_t(index)]->show();
    grids[size_t(1 - index)]->hide();
    search->raise();
}

// Lays the search box over the first row at column col. The left edge is summed in twips and
// converted once: with a first column of 1000, column 1 starts at 30 + 1000 = 1030 twips.
void GridCellEditor::placeCodeBox(int col) {
    // The grid's widths are in twips.
    FlexGrid* g = shownGrid();
    int left = 30;
    for (int c = 0; c < col; ++c)
        left += g->colWidth(c);
    if (g == grids[1] && col != 0) {
        // In the second grid's later columns the box only moves and keeps the size it had.
        search->move(twips::toPx(left, pop), 0);
    } else {
        search->setGeometry(twips::toPx(left, pop), 0, twips::toPx(g->colWidth(col), pop),
                            twips::toPx(g->rowHeight(0), pop));
    }
    search->raise();
}
