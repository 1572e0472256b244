#pragma once
// The zoom slider's work on one grid: column widths, row heights and font
// from one step to another, and a newly built grid brought to the step in use
// from its unzoomed sizes (so a grid laid out again comes to the same size).

class FlexGrid;

namespace gridZoom {
void step(FlexGrid* grid, int from, int to);
void bringToStep(FlexGrid* grid, int step);
} // namespace gridZoom
