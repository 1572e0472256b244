// The key derivation uses SHA-1's plain interface, which OpenSSL 3 keeps but marks old.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "core/data/CipherPages.h"
#include "core/data/Db.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/sha.h>

#include <cstring>
#include <algorithm>
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace cipherPages {

namespace {

// The engine's page layout: the last 48 bytes of each page are the IV (16), the HMAC-SHA1
// (20) and padding; the HMAC covers the ciphertext, the IV and the page number (little
// endian). Page 1 begins with the salt, which is neither encrypted nor covered.
constexpr int ivSize = 16;
constexpr int hmacSize = 20;
// The IV and the HMAC take 36 bytes; 48 is the next multiple of the 16-byte AES block, so what is
// left of a page stays a whole number of cipher blocks.
constexpr int reserveSize = 48;
// Flipped into each byte of the file's salt to give the HMAC key a salt of its own, so that it
// differs from the key that encrypts the pages.
constexpr unsigned char hmacSaltMask = 0x3a;
constexpr int hmacKeyRounds = 2;

// One deleter serves all three OpenSSL types: the pointer's type picks the overload, and
// unique_ptr does not call it for null.
struct MacDeleter {
    void operator()(EVP_MAC* m) const { EVP_MAC_free(m); }
    void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); }
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// One block of PBKDF2-HMAC-SHA1. The inner and outer pads are hashed once, so each round
// costs two SHA-1 compressions; the general routine copies a keyed context every round,
// which costs as much again.
void pbkdf2Block(const QByteArray& secret, const QByteArray& salt, int rounds, quint32 index,
                 unsigned char* out, int outSize) {
    // HMAC wants a key of one 64-byte block: a shorter secret is filled up with the zeros set
    // here, a longer one is replaced by its 20-byte SHA-1 digest and then filled up the same way.
    unsigned char key[SHA_CBLOCK] = {};
    if (secret.size() > SHA_CBLOCK)
        SHA1(reinterpret_cast<const unsigned char*>(secret.constData()), size_t(secret.size()), key);
    else
        std::memcpy(key, secret.constData(), size_t(secret.size()));
    unsigned char pad[SHA_CBLOCK];
    SHA_CTX inner, outer, ctx;
    for (int i = 0; i < SHA_CBLOCK; ++i)
        pad[i] = key[i] ^ 0x36;
    SHA1_Init(&inner);
    SHA1_Update(&inner, pad, sizeof pad);
    for (int i = 0; i < SHA_CBLOCK; ++i)
        pad[i] = key[i] ^ 0x5c;
    SHA1_Init(&outer);
    SHA1_Update(&outer, pad, sizeof pad);
    // PBKDF2 counts its blocks from 1 and appends the number to the salt in big-endian order; this
    // is what makes the blocks of one key differ.
    const unsigned char number[4] = {uchar(index >> 24), uchar(index >> 16), uchar(index >> 8),
                                     uchar(index)};
    unsigned char u[SHA_DIGEST_LENGTH], t[SHA_DIGEST_LENGTH];
    // Copying the prepared state stands for hashing the pad again. This first round takes the salt
    // and the block number, and the later ones take only the digest before them.
    ctx = inner;
    SHA1_Update(&ctx, salt.constData(), size_t(salt.size()));
    SHA1_Update(&ctx, number, sizeof number);
    SHA1_Final(u, &ctx);
    ctx = outer;
    SHA1_Update(&ctx, u, sizeof u);
    SHA1_Final(u, &ctx);
    std::memcpy(t, u, sizeof t);
    // Starts at 1 because the first round is done above: 64000 rounds pass here 63999 times. Each
    // digest is folded into t, so none can be skipped.
    for (int r = 1; r < rounds; ++r) {
        ctx = inner;
        SHA1_Update(&ctx, u, sizeof u);
        SHA1_Final(u, &ctx);
        ctx = outer;
        SHA1_Update(&ctx, u, sizeof u);
        SHA1_Final(u, &ctx);
        for (int i = 0; i < SHA_DIGEST_LENGTH; ++i)
            t[i] ^= u[i];
    }
    std::memcpy(out, t, size_t(outSize));
    // OPENSSL_cleanse is used because a plain memset of locals about to go out of scope may be
    // optimised away. The hash states are wiped too, since they are derived from the secret.
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(pad, sizeof pad);
    OPENSSL_cleanse(&inner, sizeof inner);
    OPENSSL_cleanse(&outer, sizeof outer);
    OPENSSL_cleanse(&ctx, sizeof ctx);
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
}

// The blocks of the key do not depend on each other: the second is made on a thread of
// its own while this one makes the first, unless oneThread.
QByteArray pbkdf2(const QByteArray& secret, const QByteArray& salt, int rounds, bool oneThread) {
    if (rounds < 1) return {};
    // Sized in full before a thread starts: the workers write straight into this buffer, each in
    // its own range, so it must not be resized or copied until they are joined.
    QByteArray out(keySize, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    // A 32-byte key needs (32 + 19) / 20 = 2 blocks; sizeOf gives 20 bytes for the first and the
    // remaining 12 for the second.
    const int blocks = (keySize + SHA_DIGEST_LENGTH - 1) / SHA_DIGEST_LENGTH;
    const auto sizeOf = [](int b) { return std::min(SHA_DIGEST_LENGTH, keySize - b * SHA_DIGEST_LENGTH); };
    std::vector<std::thread> others;
    for (int b = 1; b < blocks; ++b) {
        unsigned char* at = bytes + b * SHA_DIGEST_LENGTH;
        try {
            // A thread is only started for a long derivation such as the 64000 rounds of a
            // passphrase; the two rounds of the HMAC key are made right here.
            if (rounds > 1000 && !oneThread) {
                others.emplace_back(pbkdf2Block, std::cref(secret), std::cref(salt), rounds,
                                    quint32(b + 1), at, sizeOf(b));
                // Skips the call below, which is reached when no thread was wanted or when
                // starting one threw.
                continue;
            }
        } catch (const std::system_error&) {
            // No thread to be had: made here, after all.
        }
        pbkdf2Block(secret, salt, rounds, quint32(b + 1), at, sizeOf(b));
    }
    pbkdf2Block(secret, salt, rounds, 1, bytes, sizeOf(0));
    // The workers hold references to secret and salt and write into out, so they must end before
    // this function returns.
    for (std::thread& t : others)
        t.join();
    return out;
}

// SQLite stores its header numbers big-endian. Each byte is widened before the shift so that a
// high top byte can't run into a sign bit.
quint32 bigEndian(const unsigned char* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// The database size in pages that page 1's header gives; 0 when the header gives none.
qint64 headerPages(const unsigned char* page, int pageSize, const QByteArray& key) {
    // The encrypted part of page 1 lies between the salt and the reserve: with 1024-byte pages
    // that is 1024 - 16 - 48 = 960 bytes, and the IV follows right after it.
    const int size = pageSize - saltSize - reserveSize;
    const unsigned char* in = page + saltSize;
    std::unique_ptr<EVP_CIPHER_CTX, MacDeleter> ctx(EVP_CIPHER_CTX_new());
    // One block larger than the plaintext, because EVP_DecryptUpdate may write up to a block more
    // than it is given.
    QByteArray plain(size + ivSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int n = 0, tail = 0;
    // Padding is switched off because a page is filled to its last block; otherwise the final step
    // would look for padding bytes and fail. Any failure here counts as a header that gives no
    // size.
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.constData()),
                           in + size) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out, &n, in, size) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out + n, &tail) != 1)
        return 0;
    // Header offsets 24 (change counter), 28 (size) and 92 (valid-for) less the salt.
    const quint32 counter = bigEndian(out + 24 - saltSize);
    const quint32 pages = bigEndian(out + 28 - saltSize);
    const quint32 validFor = bigEndian(out + 92 - saltSize);
    // SQLite's size field only counts when the valid-for number equals the change counter; a
    // writer that does not keep the size leaves the two unequal, and the field may then be stale.
    return counter == validFor ? qint64(pages) : 0;
}

} // namespace

QByteArray readSalt(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray salt = f.read(saltSize);
    // A short read becomes an empty salt, which deriveKey answers with an empty key.
    return salt.size() == saltSize ? salt : QByteArray();
}

QByteArray deriveKey(const QByteArray& password, const QByteArray& salt, int rounds, bool oneThread) {
    if (salt.size() != saltSize || password.isEmpty()) return {};
    return pbkdf2(password, salt, rounds, oneThread);
}

QByteArray keySpec(const QByteArray& key, const QByteArray& salt) {
    // A blob literal of 64 hex digits for the key and 32 for the salt, 99 characters with the x
    // and the quotes.
    return "x'" + key.toHex().toUpper() + salt.toHex().toUpper() + "'";
}

namespace {

// HMAC-SHA1 of the engine's pages, keyed once for the file.
class PageMac {
public:
    PageMac(const QByteArray& key, const QByteArray& salt) {
        QByteArray hmacSalt = salt;
        // Looping over the non-const copy detaches it, so the caller's salt keeps its bytes.
        for (char& c : hmacSalt)
            c = char(uchar(c) ^ hmacSaltMask);
        const QByteArray hmacKey = pbkdf2(key, hmacSalt, hmacKeyRounds, false);
        m_mac.reset(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
        m_keyed.reset(m_mac ? EVP_MAC_CTX_new(m_mac.get()) : nullptr);
        char digest[] = "SHA1";
        // The parameter points at digest instead of copying it, so the array must live until
        // EVP_MAC_init has run; the length 0 lets OpenSSL measure the string.
        const OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_END};
        m_ok = !hmacKey.isEmpty() && m_keyed &&
               EVP_MAC_init(m_keyed.get(), reinterpret_cast<const unsigned char*>(hmacKey.constData()),
                            hmacKey.size(), params) == 1;
    }
    bool ok() const { return m_ok; }
    // One thread's copy of the keyed state; each page starts it afresh from the key.
    class Checker {
    public:
        // Without a keyed state the context stays null, and good() then fails each page instead of
        // passing it unchecked.
        explicit Checker(const PageMac& mac)
            : m_ctx(mac.m_ok ? EVP_MAC_CTX_dup(mac.m_keyed.get()) : nullptr) {}
        bool good(const unsigned char* page, qint64 pgno, int pageSize) {
            const int skip = pgno == 1 ? saltSize : 0;
            // With 1024-byte pages this is 1024 - 48 + 16 = 992 bytes, or 976 on page 1 without
            // its salt. The stored HMAC begins right where the covered bytes end.
            const int covered = pageSize - reserveSize + ivSize - skip;
            const unsigned char number[4] = {uchar(pgno), uchar(pgno >> 8), uchar(pgno >> 16),
                                             uchar(pgno >> 24)};
            unsigned char computed[EVP_MAX_MD_SIZE];
            size_t length = 0;
            // A null key keeps the key set before: no copy of the keyed state per page.
            return m_ctx && EVP_MAC_init(m_ctx.get(), nullptr, 0, nullptr) == 1 &&
                   EVP_MAC_update(m_ctx.get(), page + skip, covered) == 1 &&
                   EVP_MAC_update(m_ctx.get(), number, sizeof number) == 1 &&
                   EVP_MAC_final(m_ctx.get(), computed, &length, sizeof computed) == 1 &&
                   length >= size_t(hmacSize) &&
                   std::memcmp(computed, page + skip + covered, hmacSize) == 0;
        }

    private:
        std::unique_ptr<EVP_MAC_CTX, MacDeleter> m_ctx;
    };

private:
    std::unique_ptr<EVP_MAC, MacDeleter> m_mac;
    std::unique_ptr<EVP_MAC_CTX, MacDeleter> m_keyed;
    bool m_ok = false;
};

// Checks pages [first, last] (1-based) of the open file into out.
void checkRange(const QString& path, const PageMac& mac, const QByteArray& key, int pageSize,
                qint64 first, qint64 last, Scan& out, const ScanLimits& limits = {}) {
    const std::atomic<bool>* stop = limits.stop;
    // Each call opens the file for itself, so ranges checked on several threads do not share a
    // read position.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek((first - 1) * pageSize)) {
        out.readFailed = true;
        return;
    }
    constexpr int pagesPerRead = 256;
    QByteArray buffer;
    PageMac::Checker checker(mac);
    // The last page dealt with, hence one before first; it is raised just before each page is
    // checked.
    qint64 pgno = first - 1;
    while (pgno < last) {
        // Asked once per read, so a stop takes effect after at most 256 more pages.
        if (stop && stop->load(std::memory_order_relaxed)) {
            out.cancelled = true;
            return;
        }
        // Waiting goes back to the top of the loop, so a stop is still noticed meanwhile. In a
        // split scan several threads call yieldNow at once.
        if (limits.yieldNow && limits.yieldNow()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        buffer = f.read(qint64(pageSize) * qMin<qint64>(pagesPerRead, last - pgno));
        // An empty read must end the loop, as pgno would no longer advance. It can happen when the
        // file got shorter after its size was taken.
        if (buffer.isEmpty() || buffer.size() % pageSize != 0) {
            out.readFailed = true;
            return;
        }
        for (qsizetype at = 0; at < buffer.size(); at += pageSize) {
            ++pgno;
            const auto* page = reinterpret_cast<const unsigned char*>(buffer.constData() + at);
            if (checker.good(page, pgno, pageSize)) {
                ++out.goodPages;
                if (pgno == 1) {
                    out.page1Good = true;
                    // Page 1 is decrypted only once its HMAC matches, so a damaged header never
                    // supplies a size.
                    out.namedPages = headerPages(page, pageSize, key);
                }
            } else if (out.badPages.size() < 8) {
                // Only the first eight are listed; further failures still show, as goodPages stays
                // below pages.
                out.badPages.append(pgno);
            }
        }
    }
}

// The common start of the three scans. When the arguments are refused mac stays null, so callers
// must look at readFailed before they use it.
Scan prepared(const QString& path, const QByteArray& key, const QByteArray& salt, int pageSize,
              std::unique_ptr<PageMac>& mac) {
    Scan out;
    const QFileInfo fi(path);
    if (key.size() != keySize || salt.size() != saltSize || pageSize <= reserveSize + saltSize ||
        !fi.isFile()) {
        out.readFailed = true;
        return out;
    }
    const qint64 bytes = fi.size();
    // Rounded down: 10000 bytes in 1024-byte pages give 9 pages, and the 784 bytes left over set
    // partialPage.
    out.pages = bytes / pageSize;
    out.partialPage = bytes % pageSize != 0;
    mac = std::make_unique<PageMac>(key, salt);
    if (!mac->ok()) out.readFailed = true;
    return out;
}

// Adds up what the ranges found. The page count, partialPage and truncated describe the whole file
// and are left to the callers.
void merge(Scan& into, const Scan& part) {
    into.goodPages += part.goodPages;
    for (qint64 p : part.badPages)
        if (into.badPages.size() < 8) into.badPages.append(p);
    into.readFailed = into.readFailed || part.readFailed;
    into.cancelled = into.cancelled || part.cancelled;
    // Only the range that holds page 1 can set this, so the others do not overwrite namedPages
    // with their 0.
    if (part.page1Good) {
        into.page1Good = true;
        into.namedPages = part.namedPages;
    }
}

} // namespace

Scan scan(const QString& path, const QByteArray& key, const QByteArray& salt, int pageSize,
          const ScanLimits& limits) {
    std::unique_ptr<PageMac> mac;
    Scan out = prepared(path, key, salt, pageSize, mac);
    if (out.readFailed || out.pages == 0) return out;
    // The check is bound by the hash: large files are split across the machine's cores.
    constexpr qint64 pagesPerPart = 2048;
    const qint64 cores =
        limits.threads > 0 ? limits.threads : qint64(db::usableCores());
    // With two cores or more, 5000 pages make 5000 / 2048 = 2 parts, of pages 1 to 2500 and 2501
    // to 5000. Below 4096 pages the calling thread does it all.
    const int parts = int(qBound<qint64>(1, out.pages / pagesPerPart, cores));
    // Has its full size before a worker starts: each part writes only to its own element, so no
    // lock is needed.
    std::vector<Scan> results(static_cast<size_t>(parts));
    std::vector<std::thread> workers;
    const qint64 each = (out.pages + parts - 1) / parts;
    const auto range = [&](int i) {
        checkRange(path, *mac, key, pageSize, i * each + 1, qMin(out.pages, (i + 1) * each),
                   results[size_t(i)], limits);
    };
    for (int i = 1; i < parts; ++i) {
        try {
            workers.emplace_back(range, i);
        } catch (const std::system_error&) {
            range(i); // no thread to be had: checked here, after all
        }
    }
    checkRange(path, *mac, key, pageSize, 1, qMin(out.pages, each), results[0], limits);
    for (auto& w : workers)
        w.join();
    // Merged in page order, so the eight bad pages kept are the lowest ones.
    for (const Scan& r : results)
        merge(out, r);
    std::sort(out.badPages.begin(), out.badPages.end());
    out.truncated = out.page1Good && out.namedPages > out.pages;
    return out;
}

Scan scanEnds(const QString& path, const QByteArray& key, const QByteArray& salt, int pageSize) {
    std::unique_ptr<PageMac> mac;
    Scan out = prepared(path, key, salt, pageSize, mac);
    if (out.readFailed || out.pages == 0) return out;
    Scan first, last;
    checkRange(path, *mac, key, pageSize, 1, 1, first);
    if (out.pages > 1) checkRange(path, *mac, key, pageSize, out.pages, out.pages, last);
    merge(out, first);
    merge(out, last);
    // Must come before pages is overwritten, since the size page 1 gives is compared with the
    // whole file; afterwards pages is the number looked at, which allGood compares with goodPages.
    out.truncated = out.page1Good && out.namedPages > out.pages;
    out.pages = out.pages > 1 ? 2 : 1;
    return out;
}

Scan scanListed(const QString& path, const QByteArray& key, const QByteArray& salt, int pageSize,
                const QList<qint64>& pages) {
    std::unique_ptr<PageMac> mac;
    Scan out = prepared(path, key, salt, pageSize, mac);
    if (out.readFailed || out.pages == 0) return out;
    QList<qint64> look{1, out.pages};
    // Pages past the present end are left out, as the file may have become shorter since they were
    // listed.
    for (qint64 p : pages)
        if (p >= 1 && p <= out.pages) look.append(p);
    std::sort(look.begin(), look.end());
    // A page listed twice would be counted twice. In a file of 10 pages, the list 10, 3, 12 leaves
    // 1, 3 and 10 to check.
    look.erase(std::unique(look.begin(), look.end()), look.end());
    for (qint64 p : std::as_const(look)) {
        Scan one;
        checkRange(path, *mac, key, pageSize, p, p, one);
        merge(out, one);
    }
    out.truncated = out.page1Good && out.namedPages > out.pages;
    out.pages = look.size();
    return out;
}

QByteArray pageTag(const QString& path, qint64 pgno, int pageSize) {
    QFile f(path);
    // The HMAC starts 32 bytes before the page's end: for page 3 of 1024 bytes at 3072 - 48 + 16 =
    // 3040. A page number of 0, as for a file shorter than one page, gives an empty tag.
    if (pgno < 1 || !f.open(QIODevice::ReadOnly) || !f.seek(pgno * pageSize - reserveSize + ivSize))
        return {};
    const QByteArray tag = f.read(hmacSize);
    return tag.size() == hmacSize ? tag : QByteArray();
}

} // namespace cipherPages
