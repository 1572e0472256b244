#pragma once
// The one way the lock point is written: Titles.LockData of the first title row
// (a row is added when the file has none), and the months it completes closed
// in the ledger's month store. Runs inside the caller's transaction when there
// is one (a savepoint), else in its own.

#include "core/Result.h"

#include <QtGlobal>

namespace db {
class Connection;
}

namespace lockPoint {

Status store(db::Connection& conn, qint64 lockRec);

} // namespace lockPoint
