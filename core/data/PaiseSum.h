#pragma once
// paise_sum(x): the sum of x in whole paise, each value rounded to the paisa as
// CAST(ROUND(x * 100) AS INTEGER) rounds it, NULL counted as nothing, 0 for no value. One
// call a row where the plain SQL takes five steps: the year's head sums read in half the work.

struct sqlite3;

namespace db {
// Makes paise_sum known to a handle.
void registerPaiseSum(sqlite3* handle);
} // namespace db
