#include "core/InstanceLock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

namespace {

std::unique_ptr<QLockFile>& instanceLock() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

} // namespace

namespace gMain {

QString instanceLockPath(const QString& lockDir) {
    QString dir = lockDir;
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir + QStringLiteral("/ledvora.lock");
}

bool acquireInstanceLock(const QString& lockDir, int waitMs) {
    if (instanceLock()) return true;
    const QString path = instanceLockPath(lockDir);
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto lock = std::make_unique<QLockFile>(path);
    // A lock is stale only when its process is gone, never by age: the first copy
    // runs for hours.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(waitMs)) return false;
    instanceLock() = std::move(lock);
    return true;
}

void releaseInstanceLock() {
    instanceLock().reset();
}

bool instanceLockHeld() {
    return instanceLock() != nullptr;
}

} // namespace gMain
