// SHA1_* keeps the page MAC's keyed pads between pages; OpenSSL 3 keeps it
// but marks it old.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "core/data/PageCipher.h"

#include <sqlcipher/sqlite3.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <QMutex>

#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>

namespace {

// The engine's table of cipher calls, as its version 3.4 lays it out.
struct CallTable {
    // The slots are matched by position alone, so their order and signatures must stay exactly the
    // engine's; a slot moved or left out would make the engine call the wrong function.
    int (*activate)(void* ctx);
    int (*deactivate)(void* ctx);
    const char* (*providerName)(void* ctx);
    int (*addRandom)(void* ctx, void* buffer, int length);
    int (*random)(void* ctx, void* buffer, int length);
    int (*hmac)(void* ctx, unsigned char* key, int keySize, unsigned char* in, int inSize,
                unsigned char* in2, int in2Size, unsigned char* out);
    int (*kdf)(void* ctx, const unsigned char* pass, int passSize, unsigned char* salt,
               int saltSize, int rounds, int keySize, unsigned char* key);
    int (*cipher)(void* ctx, int mode, unsigned char* key, int keySize, unsigned char* iv,
                  unsigned char* in, int inSize, unsigned char* out);
    int (*setCipher)(void* ctx, const char* name);
    const char* (*cipherName)(void* ctx);
    int (*keySize)(void* ctx);
    int (*ivSize)(void* ctx);
    int (*blockSize)(void* ctx);
    int (*hmacSize)(void* ctx);
    int (*copy)(void* target, void* source);
    int (*same)(void* a, void* b);
    int (*init)(void** ctx);
    int (*free)(void** ctx);
    int (*fipsStatus)(void* ctx);
    const char* (*providerVersion)(void* ctx);
};

} // namespace

extern "C" {
// C linkage carries no parameter types, so the linker can't notice when one of these declarations
// differs from the engine's.
void sqlcipher_activate(void);
int sqlcipher_register_provider(CallTable* p);
CallTable* sqlcipher_get_provider(void);
}

namespace pageCipher {

namespace {

constexpr int kOk = SQLITE_OK;
constexpr int kError = SQLITE_ERROR;

// Ciphers by name, fetched once for the process: no lookup of the algorithm per page.
const EVP_CIPHER* cipherNamed(const char* name) {
    // Held through the fetch too, so two threads asking for the same new name fetch it once.
    static QMutex lock;
    // Never destroyed: the engine's connections may use the ciphers until the very end.
    static auto* const fetched = new std::map<std::string, EVP_CIPHER*>;
    QMutexLocker hold(&lock);
    std::string key(name);
    // Lower case makes "AES-256-CBC" and "aes-256-cbc" one entry and one pointer; pageCipherRun
    // and sameCipher compare ciphers by pointer.
    for (char& ch : key)
        ch = char(std::tolower(uchar(ch)));
    if (auto it = fetched->find(key); it != fetched->end()) return it->second;
    EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, key.c_str(), nullptr);
    // A failed fetch is not remembered, so the same name is tried again at the next call.
    if (c) fetched->emplace(key, c); // kept for the process
    return c;
}

// One side (decrypting or encrypting) of a connection's cipher, keyed once.
struct Run {
    // Made by the first pageCipherRun on this side, freed by ~State.
    EVP_CIPHER_CTX* ctx = nullptr;
    const EVP_CIPHER* cipher = nullptr; // what ctx was keyed for
    // A copy of the key ctx holds, compared with each page's key to see whether ctx can be used
    // again. Only its first keySize bytes count.
    unsigned char key[EVP_MAX_KEY_LENGTH];
    int keySize = -1; // -1: not keyed
};

// A connection's state: its cipher, both sides keyed, and the page MAC's pads.
struct State {
    // Borrowed from cipherNamed's map, so it is not freed here.
    const EVP_CIPHER* cipher = nullptr;
    // Indexed by direction: 0 decrypts, 1 encrypts.
    Run runs[2];
    // Holds only keys of up to one SHA-1 block (64 bytes); pageMac does not keep longer ones.
    unsigned char macKey[SHA_CBLOCK];
    int macKeySize = -1; // -1: no pads yet
    // The hash states after the pads, copied for each page. Between calls they match macKey only
    // while macKeySize is not -1.
    SHA_CTX inner, outer;

    // Wipes the key copies and pads and marks them unset, so the next page is keyed in full. The
    // chosen cipher and the allocated contexts stay.
    void forgetKeys() {
        for (Run& r : runs) {
            OPENSSL_cleanse(r.key, sizeof r.key);
            r.keySize = -1;
            r.cipher = nullptr;
        }
        OPENSSL_cleanse(macKey, sizeof macKey);
        OPENSSL_cleanse(&inner, sizeof inner);
        OPENSSL_cleanse(&outer, sizeof outer);
        macKeySize = -1;
    }
    // EVP_CIPHER_CTX_free takes null, so a side that was never used needs no check.
    ~State() {
        forgetKeys();
        for (Run& r : runs)
            EVP_CIPHER_CTX_free(r.ctx);
    }
};

State* stateOf(void* ctx) {
    return static_cast<State*>(ctx);
}

// Fills both the activate and the deactivate slot: the state here belongs to each connection, made
// by initState and released by freeState, so neither has work to do.
int activate(void*) {
    return kOk;
}

const char* providerName(void*) {
    return "openssl";
}

const char* providerVersion(void*) {
    return OpenSSL_version(OPENSSL_VERSION);
}

int addRandom(void*, void* buffer, int length) {
    // The 0 is the entropy credited: the bytes are mixed into the generator but not counted as
    // randomness.
    RAND_add(buffer, length, 0);
    return kOk;
}

int randomBytes(void*, void* buffer, int length) {
    return RAND_bytes(static_cast<unsigned char*>(buffer), length) == 1 ? kOk : kError;
}

// HMAC pads for key: the inner and outer hash states after one block each.
void makePads(State* s, const unsigned char* key, int keySize) {
    // Zeroed because HMAC fills a short key up to the block with zeros: a 32-byte key leaves 32
    // zero bytes behind it.
    unsigned char block[SHA_CBLOCK] = {};
    // HMAC puts the 20-byte digest in place of a key longer than the block.
    if (keySize > SHA_CBLOCK)
        SHA1(key, size_t(keySize), block);
    else
        std::memcpy(block, key, size_t(keySize));
    unsigned char pad[SHA_CBLOCK];
    for (int i = 0; i < SHA_CBLOCK; ++i)
        pad[i] = block[i] ^ 0x36;
    SHA1_Init(&s->inner);
    SHA1_Update(&s->inner, pad, sizeof pad);
    for (int i = 0; i < SHA_CBLOCK; ++i)
        pad[i] = block[i] ^ 0x5c;
    SHA1_Init(&s->outer);
    SHA1_Update(&s->outer, pad, sizeof pad);
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(pad, sizeof pad);
}

// Computes HMAC-SHA1 over in followed by in2, starting from pads kept in the state. While the key
// stays the same, a page costs no pad hashing. out must have room for macLength() bytes.
int pageMac(void* ctx, unsigned char* key, int keySize, unsigned char* in, int inSize,
            unsigned char* in2, int in2Size, unsigned char* out) {
    State* s = stateOf(ctx);
    if (!s || !in || !key || keySize < 0) return kError;
    if (keySize > SHA_CBLOCK) {
        makePads(s, key, keySize); // a long key is hashed first: not kept
        // inner and outer now belong to the long key. Without this mark a later page with the
        // earlier short key would match macKey and be hashed with the wrong pads.
        s->macKeySize = -1;
    } else if (s->macKeySize != keySize || CRYPTO_memcmp(s->macKey, key, size_t(keySize)) != 0) {
        makePads(s, key, keySize);
        // Kept together with its size, so the next page with this key skips makePads.
        std::memcpy(s->macKey, key, size_t(keySize));
        s->macKeySize = keySize;
    }
    unsigned char digest[SHA_DIGEST_LENGTH];
    // Works on a copy: SHA1_Final changes the state it ends, and s->inner must serve the next
    // page.
    SHA_CTX h = s->inner;
    SHA1_Update(&h, in, size_t(inSize));
    if (in2 && in2Size > 0) SHA1_Update(&h, in2, size_t(in2Size));
    SHA1_Final(digest, &h);
    // The outer hash runs over the inner digest alone, which makes the result a standard HMAC.
    h = s->outer;
    SHA1_Update(&h, digest, sizeof digest);
    SHA1_Final(out, &h);
    OPENSSL_cleanse(&h, sizeof h);
    OPENSSL_cleanse(digest, sizeof digest);
    // No later call can reuse a long key's pads, so they are wiped at once.
    if (keySize > SHA_CBLOCK) {
        OPENSSL_cleanse(&s->inner, sizeof s->inner);
        OPENSSL_cleanse(&s->outer, sizeof s->outer);
    }
    return kOk;
}

int deriveKey(void*, const unsigned char* pass, int passSize, unsigned char* salt, int saltSize,
              int rounds, int keySize, unsigned char* key) {
    return PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(pass), passSize, salt, saltSize,
                                  rounds, keySize, key) == 1
               ? kOk
               : kError;
}

// Runs one page through the side that mode picks. The side's context is keyed only when the
// cipher, key size or key bytes differ from its last use; otherwise just the IV is replaced.
int pageCipherRun(void* ctx, int mode, unsigned char* key, int keySize, unsigned char* iv,
                  unsigned char* in, int inSize, unsigned char* out) {
    State* s = stateOf(ctx);
    // The upper bound keeps the copy into r.key within its array.
    if (!s || !s->cipher || !key || keySize < 0 || keySize > EVP_MAX_KEY_LENGTH) return kError;
    const int enc = mode ? 1 : 0;
    Run& r = s->runs[enc];
    // The context is made when its direction is first used, so a connection that only reads never
    // makes the encrypting one.
    if (!r.ctx && !(r.ctx = EVP_CIPHER_CTX_new())) return kError;
    if (r.cipher != s->cipher || r.keySize != keySize ||
        CRYPTO_memcmp(r.key, key, size_t(keySize)) != 0) {
        // Marked unkeyed before the setup starts: if a step fails halfway, the next call can't
        // take the half-set context for a keyed one.
        r.keySize = -1;
        r.cipher = nullptr;
        // The cipher is set first, then padding is turned off, then key and IV go in. Without
        // padding the output is as long as the input: 4096 bytes in give 4096 out, where padding
        // would add a block.
        if (EVP_CipherInit_ex(r.ctx, s->cipher, nullptr, nullptr, nullptr, enc) != 1 ||
            EVP_CIPHER_CTX_set_padding(r.ctx, 0) != 1 ||
            EVP_CipherInit_ex(r.ctx, nullptr, nullptr, key, iv, enc) != 1)
            return kError;
        std::memcpy(r.key, key, size_t(keySize));
        r.keySize = keySize;
        r.cipher = s->cipher;
    } else if (EVP_CipherInit_ex(r.ctx, nullptr, nullptr, nullptr, iv, enc) != 1) {
        // The key stays set: only the page's IV is new.
        return kError;
    }
    // With padding off, an input that is not a whole number of blocks makes the final call fail,
    // so a partial block ends in kError.
    int done = 0, tail = 0;
    if (EVP_CipherUpdate(r.ctx, out, &done, in, inSize) != 1 ||
        EVP_CipherFinal_ex(r.ctx, out + done, &tail) != 1 || done + tail != inSize) {
        r.keySize = -1; // keyed afresh next time
        return kError;
    }
    return kOk;
}

// An unknown name leaves the earlier cipher in place. The keyed sides need no reset here, as
// pageCipherRun sees that their cipher differs and keys them again.
int setCipherName(void* ctx, const char* name) {
    State* s = stateOf(ctx);
    const EVP_CIPHER* c = name ? cipherNamed(name) : nullptr;
    if (!s || !c) return kError;
    s->cipher = c;
    return kOk;
}

const char* cipherNameOf(void* ctx) {
    const State* s = stateOf(ctx);
    return s && s->cipher ? OBJ_nid2sn(EVP_CIPHER_get_nid(s->cipher)) : nullptr;
}

// This and the two calls below answer 0 while no cipher is set; for aes-256-cbc they give 32, 16
// and 16.
int keyLength(void* ctx) {
    const State* s = stateOf(ctx);
    return s && s->cipher ? EVP_CIPHER_get_key_length(s->cipher) : 0;
}

int ivLength(void* ctx) {
    const State* s = stateOf(ctx);
    return s && s->cipher ? EVP_CIPHER_get_iv_length(s->cipher) : 0;
}

int blockLength(void* ctx) {
    const State* s = stateOf(ctx);
    return s && s->cipher ? EVP_CIPHER_get_block_size(s->cipher) : 0;
}

// The size of what pageMac writes, 20 bytes for SHA-1.
int macLength(void*) {
    return SHA_DIGEST_LENGTH;
}

// Only the choice of cipher is carried over; the key copies and pads of the source are not.
int copyState(void* target, void* source) {
    State* t = stateOf(target);
    const State* s = stateOf(source);
    if (!t || !s) return kError;
    t->cipher = s->cipher;
    t->forgetKeys(); // keyed again from the keys it is given
    return kOk;
}

// Non-zero when both use the same cipher, as the engine asks.
int sameCipher(void* a, void* b) {
    const State* x = stateOf(a);
    const State* y = stateOf(b);
    return x && y && x->cipher == y->cipher;
}

int initState(void** ctx) {
    if (!ctx) return kError;
    auto* s = new (std::nothrow) State;
    // nothrow new turns a failed allocation into a result code, as the caller is C code.
    if (!s) return SQLITE_NOMEM;
    s->cipher = cipherNamed("aes-256-cbc");
    *ctx = s;
    return kOk;
}

int freeState(void** ctx) {
    if (ctx) {
        // Deleting null does nothing, and the pointer is cleared after, so a second call finds
        // nothing to free. The destructor wipes the keys.
        delete stateOf(*ctx);
        *ctx = nullptr;
    }
    return kOk;
}

int fipsStatus(void*) {
    return EVP_default_properties_is_fips_enabled(nullptr);
}

// Filled in the order of CallTable's slots; activate stands twice, for the first two.
constexpr CallTable ownCalls = {
    activate,      activate,      providerName, addRandom, randomBytes, pageMac,         deriveKey,
    pageCipherRun, setCipherName, cipherNameOf, keyLength, ivLength,    blockLength,     macLength,
    copyState,     sameCipher,    initState,    freeState, fipsStatus,  providerVersion,
};

// Shared by the whole process; install, current and use touch it only under tablesLock().
struct Tables {
    bool installed = false;
    // A copy by value, so use() can register the engine's calls again after the engine has freed
    // its own table.
    CallTable engines{};
    Calls current = Calls::Engines;
};

QMutex& tablesLock() {
    static QMutex m;
    return m;
}

Tables& tables() {
    static Tables t;
    return t;
}

// Hands the engine a copy of table for the connections keyed from now on; the engine
// frees the copy it had (with sqlite3_free).
bool registerCopy(const CallTable& table) {
    auto* p = static_cast<CallTable*>(sqlite3_malloc64(sizeof(CallTable)));
    if (!p) return false;
    std::memcpy(p, &table, sizeof table);
    sqlcipher_register_provider(p);
    return true;
}

// The engine's own table looks as this layer knows it: the calls that ignore their
// context give what the engine's OpenSSL calls give.
bool knownLayout(const CallTable& t) {
    // These slots are checked before any is called, so a table with a gap is refused rather than
    // called through null.
    if (!t.providerName || !t.hmacSize || !t.providerVersion || !t.init || !t.free || !t.cipher ||
        !t.hmac || !t.kdf || !t.random || !t.setCipher || !t.copy || !t.same)
        return false;
    const char* name = t.providerName(nullptr);
    const char* version = t.providerVersion(nullptr);
    return name && std::strcmp(name, "openssl") == 0 && t.hmacSize(nullptr) == SHA_DIGEST_LENGTH &&
           version && std::strncmp(version, "OpenSSL", 7) == 0;
}

} // namespace

void fetchAhead() {
    cipherNamed("aes-256-cbc");
}

QString engineVersion() {
    sqlite3* h = nullptr;
    QString version;
    if (sqlite3_open_v2(":memory:", &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            version = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    // Outside the if because sqlite3_open_v2 can give a handle even when it fails, and that one
    // must be closed too.
    sqlite3_close_v2(h);
    return version;
}

bool install() {
    // One attempt per process: an early return below counts as done too, so a refused install is
    // not tried again.
    static std::once_flag once;
    std::call_once(once, [] {
        // The dot after the 4 matters: "3.4.2" passes, "3.40.1" does not.
        if (!engineVersion().startsWith(QLatin1String("3.4."))) return;
        if (sqlite3_initialize() != SQLITE_OK) return;
        // Held for the process: the engine keeps its table while no connection is open,
        // where it would free it and put its own back.
        sqlcipher_activate();
        CallTable* engines = sqlcipher_get_provider();
        if (!engines || !knownLayout(*engines)) return;
        QMutexLocker lock(&tablesLock());
        Tables& t = tables();
        // Must come before registerCopy, after which the engine may have freed the table this
        // points to.
        t.engines = *engines;
        if (!registerCopy(ownCalls)) return;
        // Set only after the table is handed over, so a failed install still reads as Engines.
        t.installed = true;
        t.current = Calls::Own;
    });
    QMutexLocker lock(&tablesLock());
    return tables().installed;
}

Calls current() {
    QMutexLocker lock(&tablesLock());
    return tables().current;
}

bool use(Calls calls) {
    // install() takes tablesLock() itself and QMutex is not recursive, so it must run before the
    // lock below. When it fails the engine's calls are in place, so asking for Engines still
    // succeeds.
    if (!install()) return calls == Calls::Engines;
    QMutexLocker lock(&tablesLock());
    Tables& t = tables();
    if (t.current == calls) return true;
    // current changes only after this succeeds, so a failed allocation leaves it naming the table
    // still in use.
    if (!registerCopy(calls == Calls::Own ? ownCalls : t.engines)) return false;
    t.current = calls;
    return true;
}

} // namespace pageCipher
