#pragma once
// paise_sum(x): the sum of x in whole paise, each value rounded to the paisa as
// CAST(ROUND(x * 100) AS INTEGER) rounds it, NULL counted as nothing, 0 for no value. One
// call a row where the plain SQL takes five steps: the year's head sums read in half the work.
//
// paise_sides(side, receipts, payments): the four paise_sum of a split, in one call a row
// where four CASE sums take four: "r0 p0 r1 p1", the sums of the rows whose side is false
// (0) and of those whose side is true; a row whose side is NULL counts on neither.
// An overflow of any of them fails the read as paise_sum's does.

struct sqlite3;

namespace db {
// Makes paise_sum and paise_sides known to a handle.
void registerPaiseSum(sqlite3* handle);
} // namespace db
