#pragma once
// Mouse-wheel scrolling of grids. The grids do not scroll with the wheel by
// themselves: a hooked grid's wheel turns are taken from it, recorded, and
// handed on as a mouse movement. The main window's grids then scroll one row
// per notch from their mouse-move handlers (scrollGridByWheel); other hooked
// grids take no wheel scrolling at all.

class FlexGrid;
class QAbstractScrollArea;

namespace gMouseScroll {

// A wheel delta of this size is one notch; a touchpad's small deltas add up
// to it.
inline constexpr int notch = 120;

// Hooks the grid's viewport (a second hook of the same grid changes nothing).
void hookWheel(QAbstractScrollArea* grid);
// Gives the grid its own wheel handling back; its entry stays in the table.
void unhookWheel(QAbstractScrollArea* grid);
// Position of the grid's entry in the table (from 1), 0 when absent.
int findHooked(const QAbstractScrollArea* grid);
// Whether the grid is hooked now.
bool isHooked(const QAbstractScrollArea* grid);
// The recorded direction (+1 away from the user, -1 towards, 0 none), which
// is then cleared; 0 for a grid without an entry.
int takeWheel(const QAbstractScrollArea* grid);
// Scrolls the grid by its recorded direction: +1 moves the top row up by one
// while it is above the first scrollable row, -1 moves it down by one.
void scrollGridByWheel(FlexGrid* grid);

} // namespace gMouseScroll
