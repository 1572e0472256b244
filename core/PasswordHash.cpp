/*
 * Makes and checks login passwords, and supplies the initial ones. A new password becomes a salted
 * hash string that carries its own parameters, so verify() needs nothing but that string and the
 * typed text. When verify() reports needsRehash, the caller is expected to store a fresh make()
 * result.
 */
#include "core/PasswordHash.h"

#include "core/AppSettings.h"

#include <QRandomGenerator>

#include <sodium.h>

namespace {

bool sodiumReady() {
    // sodium_init() returns 1 when the library was already initialised, so failure is just the
    // negative result. The static keeps the first outcome for the whole process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Interactive limits: a login is one hash, and tests hash often.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

} // namespace

namespace passwordHash {

QString make(const QString& password) {
    if (!sodiumReady()) return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          kOpsLimit, kMemLimit) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2id$")) ||
           stored.startsWith(QLatin1String("$argon2i$"));
}

Check verify(const QString& stored, const QString& typed) {
    Check c;
    if (stored.isEmpty() || typed.isEmpty()) return c;
    if (!isHash(stored)) {
        c.match = (stored == typed);
        // Matching clear text is due for replacement by a hash.
        c.needsRehash = c.match;
        return c;
    }
    if (!sodiumReady()) return c;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    // A hash string with its terminator fits in STRBYTES, so a longer stored value cannot be one.
    if (hash.size() >= crypto_pwhash_STRBYTES) return c;
    c.match = crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                       static_cast<unsigned long long>(utf8.size())) == 0;
    // Asked after a match, because a new hash can be made only from the known password.
    if (c.match)
        c.needsRehash = crypto_pwhash_str_needs_rehash(hash.constData(), kOpsLimit, kMemLimit) != 0;
    return c;
}

static QString randomPassword() {
    static const char letters[] = "abcdefghjkmnpqrstuvwxyz23456789";
    QString out;
    // The array size counts the terminating zero, hence the minus one: 31 characters give indexes
    // 0 to 30.
    for (int i = 0; i < 8; ++i)
        out += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof(letters) - 1))]);
    return out;
}

QString initialOperatorPassword() {
    return appSettings::secret(QStringLiteral("InitialOperatorPassword"), randomPassword);
}

QString initialOfficerPassword() {
    return appSettings::secret(QStringLiteral("InitialOfficerPassword"), randomPassword);
}

} // namespace passwordHash
