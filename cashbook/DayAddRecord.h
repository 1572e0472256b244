#pragma once
// Starting a new entry on the day shown: the entry row of the day grid gets
// its mark and the Day Book opens for the day. An operator may add only on
// the last entry's day or later, and only after the year's last entry; the
// Accounts Officer on any day.

class frmMain;

namespace cashBook {
// sCol: the grid column the entry starts in (0 or less: "Code"). False when it
// was refused (the refusal has been shown).
bool dayAddRecord(frmMain& frame, int sCol);
// The Day Book was left with nothing kept: no row of the day grid is being entered.
void dropEntryMark(frmMain& frame);
} // namespace cashBook
