/*
 * Covers making a password hash and checking a typed password against a stored value, which may be
 * a hash or older clear text. verify() answers two things at once: whether the password matches,
 * and whether the stored value should be replaced by a hash. The second is true here only together
 * with a match on clear text.
 */
#include "core/PasswordHash.h"

#include <gtest/gtest.h>

TEST(ToolsPasswordHash, HashVerifiesOnlyItsOwnPassword) {
    const QString h = passwordHash::make(QStringLiteral("Secret 1"));
    ASSERT_TRUE(passwordHash::isHash(h)) << h.toStdString();
    // Two hashes of one password differ, so comparing hash strings can't check a password; it has
    // to go through verify().
    EXPECT_NE(h, passwordHash::make(QStringLiteral("Secret 1"))) << "salted";

    struct Case {
        const char* typed;
        bool match;
    };
    const Case cases[] = {{"Secret 1", true},
                          {"secret 1", false},
                          {"Secret", false},
                          {"Secret 1 ", false},
                          {"", false}};
    for (const Case& c : cases) {
        const auto r = passwordHash::verify(h, QString::fromUtf8(c.typed));
        EXPECT_EQ(r.match, c.match) << c.typed;
        EXPECT_FALSE(r.needsRehash) << c.typed;
    }
}

TEST(ToolsPasswordHash, LegacyClearTextMatchesAndAsksForRehash) {
    struct Case {
        const char* stored;
        const char* typed;
        bool match;
        bool rehash;
    };
    const Case cases[] = {
        {"kovrin", "kovrin", true, true},
        {"kovrin", "KOVRIN", false, false},
        {"", "", false, false}, // an empty stored value admits nobody
        {"", "anything", false, false},
        {"$argon2id$broken", "x", false, false}, // a damaged hash is no clear text
    };
    for (const Case& c : cases) {
        const auto r =
            passwordHash::verify(QString::fromUtf8(c.stored), QString::fromUtf8(c.typed));
        EXPECT_EQ(r.match, c.match) << c.stored << " / " << c.typed;
        EXPECT_EQ(r.needsRehash, c.rehash) << c.stored << " / " << c.typed;
    }
}

TEST(ToolsPasswordHash, NonAsciiPasswordsRoundTrip) {
    // The bytes are UTF-8 for ä and ₹, five characters in eight bytes; "pass" below has a plain a
    // and no ₹, so it must not match.
    const QString pw = QString::fromUtf8("p\xc3\xa4ss\xe2\x82\xb9");
    const QString h = passwordHash::make(pw);
    EXPECT_TRUE(passwordHash::verify(h, pw).match);
    EXPECT_FALSE(passwordHash::verify(h, QStringLiteral("pass")).match);
}
