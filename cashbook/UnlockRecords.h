#pragma once
// Unlock Records: the Accounts Officer takes the lock point back to 0, so that every
// posted row may be edited again.

#include "core/Result.h"

namespace db {
class Connection;
}

namespace unlockRecords {

// Sets the first Titles row's lock point to 0. Gives false when it was 0 already (nothing
// is written then).
Result<bool> clearLockPoint(db::Connection& conn);

// Daily Transactions, Unlock Records: the officer's check, the question, the write, and
// the day on show loaded again so no row keeps the locked colour. The session's lock
// point changes only once the file holds the new one.
void dayUnlockRecords();

} // namespace unlockRecords
