#pragma once
// The process's memory allocator is told to keep what a report frees for the next one:
// a year's report is hundreds of thousands of small blocks, and handing them back to the
// system only to fault fresh pages in again costs more than building the rows.

namespace allocatorTuning {

// Call once, first thing in main().
void keepFreedMemory();

} // namespace allocatorTuning
