/*
 * Puts a layer between SQLite and its default VFS that counts writes and syncs and can make one
 * chosen call fail. install() registers the layer as the new default, so it must run before the
 * connections to be tested are opened. Each open file then carries the real file behind it, and
 * calls are passed on to that one. arm() picks the call to fail, and disarm() reports the counts
 * and whether the failure happened. The counters are shared by all files opened through the layer,
 * so a database and its journal count together.
 */
#include "tests/reliability/FaultVfs.h"

#include <sqlcipher/sqlite3.h>

#include <atomic>

namespace faultVfs {

namespace {

// The VFS that was the default before install(); null until then, which also marks the layer as
// not installed.
sqlite3_vfs* g_real = nullptr;
// SQLite keeps pointers to g_vfs and g_io instead of copies, so both need static storage.
sqlite3_vfs g_vfs;
sqlite3_io_methods g_io;

std::atomic<bool> g_armed{false};
std::atomic<bool> g_fired{false};
// g_kind and g_at are plain variables: arm() changes them only while g_armed is false.
Kind g_kind = Kind::Write;
int g_at = 0;
std::atomic<int> g_writes{0};
std::atomic<int> g_syncs{0};

// What SQLite sees as its file handle. base must stay the first member, because SQLite's
// sqlite3_file pointer is cast to FaultFile and back.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f)->real;
}

// Counts the call even when nothing is armed or the other kind is, so disarm() can report both
// totals. With arm(Kind::Write, 3), writes 1 and 2 pass, the third fails, and the fourth passes
// again since 4 != 3. That leaves SQLite able to write while it rolls back. Counting starts at 1,
// so n = 0 fails nothing and serves for a counting run.
bool failNow(Kind kind, std::atomic<int>& counter) {
    const int n = ++counter;
    if (!g_armed || g_kind != kind || n != g_at) return false;
    g_fired = true;
    return true;
}

int xClose(sqlite3_file* f) {
    sqlite3_file* r = real(f);
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
    return real(f)->pMethods->xRead(real(f), p, n, off);
}
// A failed write returns before the real file is touched, so none of its bytes arrive.
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    if (failNow(Kind::Write, g_writes)) return SQLITE_IOERR_WRITE;
    return real(f)->pMethods->xWrite(real(f), p, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (failNow(Kind::Sync, g_syncs)) return SQLITE_IOERR_FSYNC;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int l) {
    return real(f)->pMethods->xLock(real(f), l);
}
int xUnlock(sqlite3_file* f, int l) {
    return real(f)->pMethods->xUnlock(real(f), l);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int pg, int sz, int ext, void volatile** pp) {
    return real(f)->pMethods->xShmMap(real(f), pg, sz, ext, pp);
}
int xShmLock(sqlite3_file* f, int off, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), off, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int del) {
    return real(f)->pMethods->xShmUnmap(real(f), del);
}
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** pp) {
    return real(f)->pMethods->xFetch(real(f), off, n, pp);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), off, p);
}

// SQLite allocates szOsFile bytes for f: the FaultFile, then room for the real VFS's own file
// right behind it, at ff + 1. With 8-byte pointers FaultFile takes 16 bytes, so the real file
// starts at byte 16.
int vOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* ff = reinterpret_cast<FaultFile*>(f);
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    ff->real->pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, ff->real, flags, outFlags);
    // SQLite calls xClose on a file whose pMethods is set, even after a failed open, so it stays
    // null unless there is a real file to close.
    f->pMethods = (rc == SQLITE_OK && ff->real->pMethods) ? &g_io : nullptr;
    return rc;
}
// Passed on uncounted: a folder sync asked for by syncDir happens inside the real VFS and is not
// among the syncs seen by xSync.
int vDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return g_real->xDelete(g_real, name, syncDir);
}
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int vFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
void* vDlOpen(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}
void vDlError(sqlite3_vfs*, int n, char* out) {
    g_real->xDlError(g_real, n, out);
}
void (*vDlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return g_real->xDlSym(g_real, h, sym);
}
void vDlClose(sqlite3_vfs*, void* h) {
    g_real->xDlClose(g_real, h);
}
int vRandomness(sqlite3_vfs*, int n, char* out) {
    return g_real->xRandomness(g_real, n, out);
}
int vSleep(sqlite3_vfs*, int us) {
    return g_real->xSleep(g_real, us);
}
int vCurrentTime(sqlite3_vfs*, double* t) {
    return g_real->xCurrentTime(g_real, t);
}
int vGetLastError(sqlite3_vfs*, int n, char* out) {
    return g_real->xGetLastError(g_real, n, out);
}
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) {
    return g_real->xCurrentTimeInt64(g_real, t);
}

} // namespace

void install() {
    // A second call must stop here: the default would by then be this layer, and g_real would
    // point to itself and recurse without end.
    if (g_real) return;
    sqlite3_initialize();
    g_real = sqlite3_vfs_find(nullptr);
    // Version 3 tells SQLite that the shared memory and fetch methods are there, so the real files
    // must have them too.
    g_io = sqlite3_io_methods{3,
                              xClose,
                              xRead,
                              xWrite,
                              xTruncate,
                              xSync,
                              xFileSize,
                              xLock,
                              xUnlock,
                              xCheckReservedLock,
                              xFileControl,
                              xSectorSize,
                              xDeviceCharacteristics,
                              xShmMap,
                              xShmLock,
                              xShmBarrier,
                              xShmUnmap,
                              xFetch,
                              xUnfetch};
    g_vfs = sqlite3_vfs{};
    g_vfs.iVersion = 2;
    // Must match the layout vOpen relies on: our part plus whatever the real VFS needs.
    g_vfs.szOsFile = int(sizeof(FaultFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "ledvora-fault";
    g_vfs.xOpen = vOpen;
    g_vfs.xDelete = vDelete;
    g_vfs.xAccess = vAccess;
    g_vfs.xFullPathname = vFullPathname;
    g_vfs.xDlOpen = vDlOpen;
    g_vfs.xDlError = vDlError;
    g_vfs.xDlSym = vDlSym;
    g_vfs.xDlClose = vDlClose;
    g_vfs.xRandomness = vRandomness;
    g_vfs.xSleep = vSleep;
    g_vfs.xCurrentTime = vCurrentTime;
    g_vfs.xGetLastError = vGetLastError;
    g_vfs.xCurrentTimeInt64 = vCurrentTimeInt64;
    // The 1 makes it the default, so connections that name no VFS go through it.
    sqlite3_vfs_register(&g_vfs, 1);
}

void arm(Kind kind, int n) {
    g_armed = false;
    g_kind = kind;
    g_at = n;
    g_writes = 0;
    g_syncs = 0;
    g_fired = false;
    // Set last, so a call that sees the layer armed also sees the new kind, position and cleared
    // counters.
    g_armed = true;
}

// Stops the failing but leaves counters and g_fired as they are until the next arm(). Either
// pointer may be null. Call it before closing the connection if writes made by the close should
// stay out of the counts.
bool disarm(int* writes, int* syncs) {
    g_armed = false;
    if (writes) *writes = g_writes;
    if (syncs) *syncs = g_syncs;
    return g_fired;
}

} // namespace faultVfs
