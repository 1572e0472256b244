#pragma once
// Login passwords are kept as Argon2id strings (libsodium crypto_pwhash_str).

#include <QString>

namespace passwordHash {

// The outcome of checking a typed password against a stored LogIn value.
struct Check {
    bool match = false;       // the typed text is the password
    bool needsRehash = false; // stored value is clear text (older file) or weaker parameters
};

// Argon2id string for the password; empty only when the hashing itself failed.
QString make(const QString& password);

// True when the stored value is one of our hash strings (not legacy clear text).
bool isHash(const QString& stored);

// Checks a typed password. A stored value that is not a hash is compared as the clear
// text older files hold; a match then reports needsRehash so the caller rewrites it.
// An empty stored value never matches.
Check verify(const QString& stored, const QString& typed);

// The initial passwords a new year file gets (and the officer password of a file with a
// single Titles row), from the settings store, section "Security", keys
// "InitialOperatorPassword" and "InitialOfficerPassword" (first use: the installed
// defaults, else a random text), so none is built into the program.
QString initialOperatorPassword();
QString initialOfficerPassword();

} // namespace passwordHash
