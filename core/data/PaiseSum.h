#pragma once
// paise_sum(x): the sum of x in whole paise, each value rounded to the paisa as
// CAST(ROUND(x * 100) AS INTEGER) rounds it, NULL counted as nothing, 0 for no value. One
// call a row where the plain SQL takes five steps: the year's head sums read in half the work.
//
// paise_sides(side, receipts, payments): the four paise_sum of a split, in one call a row
// where four CASE sums take four: "r0 p0 r1 p1", the sums of the rows whose side is false
// (0) and of those whose side is true; a row whose side is NULL counts on neither.
// An overflow of any of them fails the read as paise_sum's does.
//
// paise_codes(code, side, receipts, payments): paise_sides of each code in one call a row,
// where GROUP BY code takes four steps more: each code's group as NOCASE groups it, in
// NOCASE order (texts before blobs), with the code as the group's last row gives it. A
// row whose code or side is NULL counts in no group. Given as a blob that eachPaiseCode
// reads.

#include <QByteArrayView>

#include <functional>

struct sqlite3;

namespace db {
// Makes paise_sum, paise_sides and paise_codes known to a handle.
void registerPaiseSum(sqlite3* handle);
// Calls fn with each group of a paise_codes blob in order (sums as paise_sides gives them:
// receipts and payments of side 0, then of side 1); false when the blob is not one.
bool eachPaiseCode(QByteArrayView blob,
                   const std::function<void(QByteArrayView code, const qint64* sums)>& fn);
} // namespace db
