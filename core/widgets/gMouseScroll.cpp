/*
 * Turns the wheel events of hooked grids into a recorded direction plus a mouse-move event sent to
 * the grid's viewport. One shared filter object, installed on each hooked viewport, finds the
 * grid's entry in a static table, gathers the deltas there and swallows the event. A mouse-move
 * handler can then call scrollGridByWheel, which takes the direction out of the entry and moves
 * the top row. Entries are appended and reused but never removed.
 */
#include "core/widgets/gMouseScroll.h"

#include "core/widgets/FlexGrid.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QVector>
#include <QWheelEvent>

namespace {

// Both pointers go null by themselves when their widget is destroyed, and the lookups skip such
// entries.
struct HookEntry {
    QPointer<QAbstractScrollArea> grid;
    QPointer<QWidget> viewport;
    bool hooked = false;
    int direction = 0;
    int pending = 0; // wheel delta not yet a whole notch
};

QVector<HookEntry>& table() {
    static QVector<HookEntry> entries;
    return entries;
}

// The result points into the vector's storage, so it holds only until the next append.
HookEntry* entryOf(const QAbstractScrollArea* grid) {
    for (HookEntry& e : table())
        if (e.grid && e.grid.data() == grid)
            return &e;
    return nullptr;
}

HookEntry* entryOfViewport(const QObject* viewport) {
    for (HookEntry& e : table())
        if (e.hooked && e.viewport && e.viewport.data() == viewport)
            return &e;
    return nullptr;
}

class WheelFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel)
            return false;
        HookEntry* entry = entryOfViewport(watched);
        if (!entry)
            return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        int delta = wheel->angleDelta().y();
        if (delta == 0)
            delta = wheel->pixelDelta().y();
        // Small deltas add up: 50 + 50 + 50 gives 150, which passes 120 and records one step; the
        // extra 30 is dropped by the reset below.
        entry->pending += delta;
        if (qAbs(entry->pending) >= gMouseScroll::notch) {
            // One message is one row, however far the wheel turned in it.
            entry->direction = entry->pending > 0 ? 1 : -1;
            entry->pending = 0;
            QWidget* viewport = entry->viewport;
            const QPointF pos = wheel->position();
            QMouseEvent move(QEvent::MouseMove, pos, wheel->globalPosition(), Qt::NoButton, Qt::NoButton,
                             wheel->modifiers());
            // Delivered at once, so a handler can take the direction before this call returns. A
            // handler could also hook another grid and grow the table, so entry must not be used
            // from here on.
            QCoreApplication::sendEvent(viewport, &move);
        }
        return true; // the grid never scrolls by itself
    }
};

WheelFilter* filter() {
    static WheelFilter* f = new WheelFilter;
    return f;
}

} // namespace

namespace gMouseScroll {

void hookWheel(QAbstractScrollArea* grid) {
    if (!grid)
        return;
    HookEntry* entry = entryOf(grid);
    if (!entry) {
        table().append(HookEntry{grid, grid->viewport(), false, 0, 0});
        entry = &table().last();
    }
    if (entry->hooked)
        return;
    // A grid hooked again may have another viewport by now, and leftovers of the earlier hook must
    // not count.
    entry->viewport = grid->viewport();
    entry->hooked = true;
    entry->direction = 0;
    entry->pending = 0;
    grid->viewport()->installEventFilter(filter());
}

void unhookWheel(QAbstractScrollArea* grid) {
    HookEntry* entry = entryOf(grid);
    if (!entry || !entry->hooked)
        return;
    if (entry->viewport)
        entry->viewport->removeEventFilter(filter());
    entry->hooked = false;
    entry->pending = 0;
}

int findHooked(const QAbstractScrollArea* grid) {
    const QVector<HookEntry>& entries = table();
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].grid && entries[i].grid.data() == grid)
            return i + 1;
    return 0;
}

bool isHooked(const QAbstractScrollArea* grid) {
    const HookEntry* entry = entryOf(grid);
    return entry && entry->hooked;
}

int takeWheel(const QAbstractScrollArea* grid) {
    HookEntry* entry = entryOf(grid);
    if (!entry)
        return 0;
    const int direction = entry->direction;
    // Cleared on reading, so a later real mouse movement does not scroll the grid again.
    entry->direction = 0;
    return direction;
}

void scrollGridByWheel(FlexGrid* grid) {
    if (!grid)
        return;
    const int direction = takeWheel(grid);
    if (direction == 0)
        return;
    const int top = grid->topRow();
    // With no fixed rows the limit is still row 1, not row 0.
    const int first = qMax(1, grid->fixedRows());
    if (direction > 0) {
        if (top > first)
            grid->setTopRow(top - 1);
    } else if (top + 1 < grid->rows()) {
        grid->setTopRow(top + 1);
    }
}

} // namespace gMouseScroll
