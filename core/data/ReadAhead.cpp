// A file layer over the engine's own for the readers: the engine reads a file a page at a
// time, and a reader going through a table front to back would make a system call for
// every page of it. Its main file is read in stretches of many pages instead, kept while
// the reader holds its lock on the file (no one writes the file meanwhile) and dropped at
// every change of that lock or any write of its own.

#include "core/data/DbInternal.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace db::detail {
namespace {

constexpr int aheadBytes = 256 * 1024;

struct AheadFile {
    sqlite3_file base;
    sqlite3_file* real; // the engine's own file, in the room after this one
    char* buf;          // null: not a main file, every read goes straight through
    sqlite3_int64 bufAt;
    int bufLen;
    sqlite3_int64 lastEnd; // where the read before ended
};

AheadFile* of(sqlite3_file* f) {
    return reinterpret_cast<AheadFile*>(f);
}
sqlite3_file* real(sqlite3_file* f) {
    return of(f)->real;
}
void drop(sqlite3_file* f) {
    of(f)->bufLen = 0;
}

int aheadClose(sqlite3_file* f) {
    AheadFile* a = of(f);
    const int rc = a->real->pMethods ? a->real->pMethods->xClose(a->real) : SQLITE_OK;
    sqlite3_free(a->buf);
    a->buf = nullptr;
    return rc;
}

int aheadRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 at) {
    AheadFile* a = of(f);
    sqlite3_file* r = a->real;
    if (a->buf && amount <= aheadBytes / 4) {
        if (at >= a->bufAt && at + amount <= a->bufAt + a->bufLen) {
            std::memcpy(out, a->buf + (at - a->bufAt), size_t(amount));
            a->lastEnd = at + amount;
            return SQLITE_OK;
        }
        // Only a read that goes on from the one before, or from the end of the stretch,
        // reads ahead: a lone page elsewhere (a tree's inner page) does not throw it away.
        const bool onward = at == a->lastEnd || (a->bufLen > 0 && at == a->bufAt + a->bufLen);
        sqlite3_int64 size = 0;
        if (onward && r->pMethods->xFileSize(r, &size) == SQLITE_OK && at + amount <= size) {
            const int len = int(std::min<sqlite3_int64>(aheadBytes, size - at));
            a->bufLen = 0;
            if (r->pMethods->xRead(r, a->buf, len, at) == SQLITE_OK) {
                a->bufAt = at;
                a->bufLen = len;
                std::memcpy(out, a->buf, size_t(amount));
                a->lastEnd = at + amount;
                return SQLITE_OK;
            }
        }
    }
    a->lastEnd = at + amount;
    return r->pMethods->xRead(r, out, amount, at);
}

int aheadWrite(sqlite3_file* f, const void* in, int amount, sqlite3_int64 at) {
    drop(f);
    return real(f)->pMethods->xWrite(real(f), in, amount, at);
}
int aheadTruncate(sqlite3_file* f, sqlite3_int64 size) {
    drop(f);
    return real(f)->pMethods->xTruncate(real(f), size);
}
int aheadSync(sqlite3_file* f, int flags) {
    return real(f)->pMethods->xSync(real(f), flags);
}
int aheadFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int aheadLock(sqlite3_file* f, int level) {
    drop(f);
    return real(f)->pMethods->xLock(real(f), level);
}
int aheadUnlock(sqlite3_file* f, int level) {
    drop(f);
    return real(f)->pMethods->xUnlock(real(f), level);
}
int aheadCheckReserved(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int aheadFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int aheadSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int aheadDevice(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int aheadShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int aheadShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void aheadShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int aheadShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}

int aheadFetch(sqlite3_file* f, sqlite3_int64 at, int amount, void** out) {
    *out = nullptr;
    sqlite3_file* r = real(f);
    return r->pMethods->iVersion >= 3 ? r->pMethods->xFetch(r, at, amount, out) : SQLITE_OK;
}
int aheadUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    sqlite3_file* r = real(f);
    return r->pMethods->iVersion >= 3 ? r->pMethods->xUnfetch(r, at, p) : SQLITE_OK;
}

const sqlite3_io_methods aheadMethods = {
    3,
    aheadClose,
    aheadRead,
    aheadWrite,
    aheadTruncate,
    aheadSync,
    aheadFileSize,
    aheadLock,
    aheadUnlock,
    aheadCheckReserved,
    aheadFileControl,
    aheadSectorSize,
    aheadDevice,
    aheadShmMap,
    aheadShmLock,
    aheadShmBarrier,
    aheadShmUnmap,
    aheadFetch,
    aheadUnfetch,
};

sqlite3_vfs* below(sqlite3_vfs* v) {
    return static_cast<sqlite3_vfs*>(v->pAppData);
}

constexpr int realOffset = int((sizeof(AheadFile) + 15) & ~size_t(15));

int aheadOpen(sqlite3_vfs* v, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    AheadFile* a = of(f);
    a->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + realOffset);
    a->buf = nullptr;
    a->bufAt = 0;
    a->bufLen = 0;
    a->lastEnd = -1;
    const int rc = below(v)->xOpen(below(v), name, a->real, flags, outFlags);
    // The engine closes a file whose methods are set, even after a failed open.
    if (!a->real->pMethods) {
        f->pMethods = nullptr;
        return rc;
    }
    f->pMethods = &aheadMethods;
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_MAIN_DB))
        a->buf = static_cast<char*>(sqlite3_malloc(aheadBytes));
    return rc;
}

int aheadDelete(sqlite3_vfs* v, const char* name, int syncDir) {
    return below(v)->xDelete(below(v), name, syncDir);
}
int aheadAccess(sqlite3_vfs* v, const char* name, int flags, int* out) {
    return below(v)->xAccess(below(v), name, flags, out);
}
int aheadFullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
    return below(v)->xFullPathname(below(v), name, n, out);
}
void* aheadDlOpen(sqlite3_vfs* v, const char* name) {
    return below(v)->xDlOpen(below(v), name);
}
void aheadDlError(sqlite3_vfs* v, int n, char* out) {
    below(v)->xDlError(below(v), n, out);
}
void (*aheadDlSym(sqlite3_vfs* v, void* h, const char* name))(void) {
    return below(v)->xDlSym(below(v), h, name);
}
void aheadDlClose(sqlite3_vfs* v, void* h) {
    below(v)->xDlClose(below(v), h);
}
int aheadRandomness(sqlite3_vfs* v, int n, char* out) {
    return below(v)->xRandomness(below(v), n, out);
}
int aheadSleep(sqlite3_vfs* v, int micro) {
    return below(v)->xSleep(below(v), micro);
}
int aheadCurrentTime(sqlite3_vfs* v, double* out) {
    return below(v)->xCurrentTime(below(v), out);
}
int aheadLastError(sqlite3_vfs* v, int n, char* out) {
    return below(v)->xGetLastError(below(v), n, out);
}
int aheadCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) {
    return below(v)->xCurrentTimeInt64(below(v), out);
}

} // namespace

const char* readAheadVfs() {
    static sqlite3_vfs vfs;
    static const char* name = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        // The methods forwarded are those of a version 2 layer at least, with its own time.
        if (!base || base->iVersion < 2 || !base->xCurrentTimeInt64) return;
        vfs = {};
        vfs.iVersion = 2;
        vfs.szOsFile = realOffset + base->szOsFile;
        vfs.mxPathname = base->mxPathname;
        vfs.zName = "ledvora-read-ahead";
        vfs.pAppData = base;
        vfs.xOpen = aheadOpen;
        vfs.xDelete = aheadDelete;
        vfs.xAccess = aheadAccess;
        vfs.xFullPathname = aheadFullPathname;
        vfs.xDlOpen = aheadDlOpen;
        vfs.xDlError = aheadDlError;
        vfs.xDlSym = aheadDlSym;
        vfs.xDlClose = aheadDlClose;
        vfs.xRandomness = aheadRandomness;
        vfs.xSleep = aheadSleep;
        vfs.xCurrentTime = aheadCurrentTime;
        vfs.xGetLastError = aheadLastError;
        vfs.xCurrentTimeInt64 = aheadCurrentTimeInt64;
        if (sqlite3_vfs_register(&vfs, 0) == SQLITE_OK) name = vfs.zName;
    });
    return name;
}

} // namespace db::detail
