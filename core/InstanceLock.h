#pragma once
// One running copy of the program: a lock file in the per-user runtime folder.

#include <QString>

namespace gMain {

// The single-instance lock of this process.
bool acquireInstanceLock(const QString& lockDir, int waitMs = 0);
void releaseInstanceLock();
bool instanceLockHeld();
QString instanceLockPath(const QString& lockDir);

} // namespace gMain
