#pragma once
// Edit Record and Delete Record on the day grid: the batch of the selected row is loaded
// into the Day Book as groups marked "E" or "D", unless the Day Book already holds
// groups or the row is locked.

#include "cashbook/DayBookEdit.h"

class frmMain;

namespace cashBook {
// False when nothing was loaded (a refusal has been shown, or there was no posted row).
bool dayEditRecord(frmMain& frame, dayBookEdit::Mode mode);
// Delete Record: the count of deletes starts again and the batch loads for delete.
bool dayDeleteRecord(frmMain& frame);
} // namespace cashBook
