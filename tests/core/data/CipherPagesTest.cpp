// The year file's key is derived as the cipher engine derives it: the same bytes as the
// general PBKDF2-HMAC-SHA1 for any password, salt and number of rounds.

#include "core/data/CipherPages.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

namespace {

// Derives the key with OpenSSL's own PBKDF2, as the yardstick for deriveKey(). A failure gives an
// empty array, which can't equal a key of keySize bytes.
QByteArray reference(const QByteArray& password, const QByteArray& salt, int rounds) {
    QByteArray out(cipherPages::keySize, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          rounds, EVP_sha1(), int(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return {};
    return out;
}

} // namespace

TEST(CipherPagesKey, DerivedAsTheGeneralRoutineDerivesIt) {
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // HMAC-SHA1 works on blocks of 64 bytes: a longer password is hashed first, a shorter one is
    // padded with zeros. The 104-byte and the 64-byte passwords stand on either side of that
    // limit, and one and two rounds show the first step without and with a repeat.
    const struct {
        const char* what;
        QByteArray password;
        int rounds;
    } cases[] = {
        {"one round", "secret", 1},
        {"two rounds", "secret", 2},
        {"the engine's rounds", "open-bench-key", cipherPages::kdfRounds},
        {"a password longer than a hash block", QByteArray(100, 'k') + "tail", 1500},
        {"exactly one hash block", QByteArray(64, 'b'), 1001},
        {"non-ASCII bytes", QStringLiteral("pässwörd ₹").toUtf8(), 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray key = cipherPages::deriveKey(c.password, salt, c.rounds);
        ASSERT_EQ(key.size(), cipherPages::keySize);
        EXPECT_EQ(key.toHex(), reference(c.password, salt, c.rounds).toHex());
    }
    EXPECT_TRUE(cipherPages::deriveKey(QByteArray(), salt).isEmpty()) << "no password, no key";
    // Half of the 16-byte salt is refused with an empty key, not filled up.
    EXPECT_TRUE(cipherPages::deriveKey("secret", salt.left(8)).isEmpty()) << "a short salt";
}
