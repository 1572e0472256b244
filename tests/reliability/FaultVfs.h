#pragma once
// A file system for the engine that passes everything to the default one, except that,
// when armed, it fails the n-th write or the n-th sync of any file (the year file, its
// journal, a temporary file). Installed as the engine's default, so every connection the
// data layer opens goes through it.

namespace faultVfs {

enum class Kind { Write, Sync };

// Registers the wrapper as the default; idempotent.
void install();
// Fails the n-th operation of kind from now on (n >= 1); counting starts at 0.
void arm(Kind kind, int n);
// Stops failing; true when the armed fault fired. Counts of writes and syncs seen since
// the arm are given back.
bool disarm(int* writes = nullptr, int* syncs = nullptr);

} // namespace faultVfs
