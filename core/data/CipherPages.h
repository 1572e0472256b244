#pragma once
// The pages of a year file as the cipher engine (SQLCipher 3) writes them: each page is
// encrypted and carries an HMAC of its ciphertext, keyed from the file's key. With these
// the data layer derives a file's key once per run and checks every page of a file
// before the engine reads or writes it.

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>

namespace cipherPages {

inline constexpr int saltSize = 16;
inline constexpr int keySize = 32;
// The engine's default key-derivation rounds for a passphrase.
inline constexpr int kdfRounds = 64000;

// The file's salt (its first 16 bytes); empty when the file is shorter.
QByteArray readSalt(const QString& path);
// The engine's key for password and salt (PBKDF2-HMAC-SHA1); empty on failure. Its two
// blocks are made on two threads at once, unless oneThread (a key made ahead of its need,
// which leaves the other core to the user's work).
QByteArray deriveKey(const QByteArray& password, const QByteArray& salt, int rounds = kdfRounds,
                     bool oneThread = false);
// The key text the engine takes for a derived key, so that it skips the derivation.
QByteArray keySpec(const QByteArray& key, const QByteArray& salt);

struct Scan {
    qint64 pages = 0;       // whole pages in the file
    qint64 goodPages = 0;   // pages whose HMAC matches
    QList<qint64> badPages; // the first few that do not (1-based)
    bool page1Good = false;
    bool partialPage = false; // the file ends inside a page
    bool readFailed = false;
    bool truncated = false; // page 1 names more pages than the file has
    bool cancelled = false; // stopped before its end: judges nothing
    qint64 namedPages = 0;  // the size page 1 gives, when it checks
    bool allGood() const {
        return !readFailed && !cancelled && !partialPage && !truncated && pages > 0 &&
               goodPages == pages;
    }
};

// How a whole check shares the machine.
struct ScanLimits {
    int threads = 0;                           // 0: every core
    const std::atomic<bool>* stop = nullptr;   // set: the check ends early, cancelled
    bool (*yieldNow)() = nullptr;              // true: the check waits before its next pages
};

// Checks the HMAC of every page of the file at path with key (salt is the file's).
Scan scan(const QString& path, const QByteArray& key, const QByteArray& salt, int pageSize,
          const ScanLimits& limits = {});
// The same for the first and the last page only (pages and goodPages count those two);
// truncated and partialPage are judged for the whole file.
Scan scanEnds(const QString& path, const QByteArray& key, const QByteArray& salt, int pageSize);
// The same for page 1, the last page and the pages listed, with the size read afresh: a
// second look at the pages a whole check found failing.
Scan scanListed(const QString& path, const QByteArray& key, const QByteArray& salt, int pageSize,
                const QList<qint64>& pages);
// The stored HMAC of page pgno (1-based) as it is in the file; empty when unreadable.
QByteArray pageTag(const QString& path, qint64 pgno, int pageSize);

} // namespace cipherPages
