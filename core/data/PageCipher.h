#pragma once
// The cipher work of the engine's pages (AES-256-CBC and HMAC-SHA1 of each page, the key
// derivation), done by the data layer in place of the engine's own OpenSSL calls. The
// bytes are the engine's, page for page; what differs is that each connection keeps its
// cipher and HMAC state keyed once, where the engine's own calls make, key and free
// them for every page (and take OpenSSL's locks to find the algorithms each time).

#include <QString>

namespace pageCipher {

// Which calls a connection keyed from now on uses.
enum class Calls { Own, Engines };

// Puts the layer's calls in place for the connections keyed from now on, once per
// process; true when they are in place. Only a cipher engine whose provider table this
// layer knows (its version 3.4) takes them; any other keeps its own.
bool install();
// The calls in place for the next key; Engines before install().
Calls current();
// Switches the calls for the connections keyed from now on (those keyed already keep
// theirs): Engines gives the engine's own calls back. False when the layer's calls
// could not be installed.
bool use(Calls calls);
// The engine's version, as "PRAGMA cipher_version" gives it.
QString engineVersion();
// Fetches the pages' cipher for the process ahead of the first keyed open: the first fetch
// of a run loads the crypto library's configuration and algorithm tables, a few ms.
void fetchAhead();

} // namespace pageCipher
