/*
 * Adds three SQL aggregates that sum rupee amounts as whole paise in 64-bit integers, and a reader
 * for the blob one of them returns. Each step function turns its amounts into paise through
 * addPaise and adds them to a state that SQLite keeps per group; the final function turns that
 * state into a number, a text or a blob. An overflow sets a flag in the state, later rows are then
 * skipped, and the final function reports an error instead of a sum. The blob's layout is shared
 * by paiseCodesFinal and eachPaiseCode, so the two must change together.
 */
#include "core/data/PaiseSum.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace db {

namespace {

// Starts as zero bytes, since sqlite3_aggregate_context clears what it allocates: sum 0, no
// overflow.
struct PaiseTotal {
    sqlite3_int64 sum;
    bool overflow;
};

// As the engine rounds: half away from zero, and a value too large to have a fraction as it is.
bool roundedPaise(double rupees, sqlite3_int64* out) {
    double p = rupees * 100.0;
    if (std::isnan(p)) {
        *out = 0;
        return true;
    }
    // Within these bounds a double can hold a fraction. 0.125 rupees gives 12.5, plus 0.5 is 13.0,
    // cut to 13 paise; -0.125 gives -13.
    if (p > -4503599627370496.0 && p < 4503599627370496.0)
        p = double(sqlite3_int64(p + (p < 0 ? -0.5 : 0.5)));
    // A paise figure past the integers' range is no amount: an error, not a clamped sum.
    if (!(p > -9223372036854775808.0 && p < 9223372036854775808.0)) return false;
    *out = sqlite3_int64(p);
    return true;
}

// Adds v in paise to *sum; false when the value or the sum leaves the integers.
bool addPaise(sqlite3_value* v, sqlite3_int64* sum) {
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) return true;
    sqlite3_int64 paise = 0;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 whole = sqlite3_value_int64(v);
        if (__builtin_mul_overflow(whole, sqlite3_int64(100), &paise)) return false;
    } else if (!roundedPaise(sqlite3_value_double(v), &paise)) {
        return false;
    }
    // The builtin stores the wrapped sum even when it overflows, so after false *sum must not be
    // used; callers set their overflow flag.
    return !__builtin_add_overflow(*sum, paise, sum);
}

void paiseStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* total = static_cast<PaiseTotal*>(sqlite3_aggregate_context(ctx, sizeof(PaiseTotal)));
    if (!total || total->overflow) return;
    if (!addPaise(argv[0], &total->sum)) total->overflow = true;
}

struct PaiseSides {
    sqlite3_int64 sum[4]; // receipts, payments on side 0; receipts, payments on side 1
    bool overflow;
};

void paiseSidesStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* t = static_cast<PaiseSides*>(sqlite3_aggregate_context(ctx, sizeof(PaiseSides)));
    if (!t || t->overflow) return;
    // A side the engine can't tell (NULL) counts on neither, as a CASE on it would.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    // Side 0 adds to sum[0] and sum[1], any other number to sum[2] and sum[3].
    sqlite3_int64* sums = t->sum + (sqlite3_value_int64(argv[0]) != 0 ? 2 : 0);
    if (!addPaise(argv[1], &sums[0]) || !addPaise(argv[2], &sums[1])) t->overflow = true;
}

void paiseSidesFinal(sqlite3_context* ctx) {
    // Size 0 allocates nothing: with no row stepped this is null, and the text becomes "0 0 0 0".
    auto* t = static_cast<PaiseSides*>(sqlite3_aggregate_context(ctx, 0));
    if (t && t->overflow) {
        sqlite3_result_error(ctx, "integer overflow", -1);
        return;
    }
    long long v[4] = {0, 0, 0, 0};
    if (t)
        for (int k = 0; k < 4; ++k)
            v[k] = t->sum[k];
    // A 64-bit number takes at most 20 characters with its sign, so four of them, three spaces and
    // the end mark need 84 of these 88 bytes.
    char text[4 * 21 + 4];
    const int n = std::snprintf(text, sizeof text, "%lld %lld %lld %lld", v[0], v[1], v[2], v[3]);
    sqlite3_result_text(ctx, text, n, SQLITE_TRANSIENT);
}

// paise_codes: each code's four sums, kept by the code as NOCASE compares it.
struct CodeGroups {
    struct Group {
        std::string key;  // the value's type, then its bytes with A-Z as a-z
        std::string code; // as the group's last row gives it
        sqlite3_int64 sum[4];
    };
    std::vector<Group> groups;
    // Gives a position in groups rather than a pointer, as the vector moves its elements when it
    // grows.
    std::unordered_map<std::string, size_t> byKey;
    size_t last = SIZE_MAX; // the group of the row before: most rows are in it too
};

struct PaiseCodes {
    // SQLite frees the aggregate's memory without running destructors, so paiseCodesFinal has to
    // delete this.
    CodeGroups* groups;
    bool overflow;
};

void paiseCodesStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* t = static_cast<PaiseCodes*>(sqlite3_aggregate_context(ctx, sizeof(PaiseCodes)));
    if (!t || t->overflow) return;
    // Read before sqlite3_value_text, which may convert the value and leave its type undefined.
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) return;
    const auto* code = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // Asked for after the text, so it is the size of the converted form.
    const size_t size = size_t(sqlite3_value_bytes(argv[0]));
    if (!code) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    // An exception must not pass through SQLite's C code, so a failed allocation becomes an SQL
    // error here.
    try {
        if (!t->groups) t->groups = new CodeGroups;
        CodeGroups& g = *t->groups;
        // A row spelled exactly as the one before reuses its group, with no key built and no
        // lookup.
        size_t at = g.last;
        if (at == SIZE_MAX || g.groups[at].code.size() != size ||
            std::memcmp(g.groups[at].code.data(), code, size) != 0) {
            // The first byte is the type and the folded bytes follow. "Ab" and then "AB" both give
            // "ab" after it, so they share a group, which keeps "AB" as its code.
            std::string key(size + 1, char(type));
            for (size_t i = 0; i < size; ++i) {
                const char c = code[i];
                key[i + 1] = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
            }
            const auto it = g.byKey.find(key);
            if (it == g.byKey.end()) {
                at = g.groups.size();
                g.groups.push_back({key, std::string(code, size), {0, 0, 0, 0}});
                g.byKey.emplace(std::move(key), at);
            } else {
                at = it->second;
                g.groups[at].code.assign(code, size);
            }
            g.last = at;
        }
        sqlite3_int64* sums = g.groups[at].sum + (sqlite3_value_int64(argv[1]) != 0 ? 2 : 0);
        if (!addPaise(argv[2], &sums[0]) || !addPaise(argv[3], &sums[1])) t->overflow = true;
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

// Writes the lowest byte first, whatever the machine's byte order: 300 in 4 bytes is 44, 1, 0, 0.
void putLittle(unsigned char* at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = (unsigned char)(v >> (8 * i));
}

std::uint64_t little(const char* at, int bytes) {
    std::uint64_t v = 0;
    // The cast to unsigned char keeps a byte of 128 or more from being sign-extended over the
    // higher bits.
    for (int i = 0; i < bytes; ++i)
        v |= std::uint64_t((unsigned char)at[i]) << (8 * i);
    return v;
}

void paiseCodesFinal(sqlite3_context* ctx) {
    auto* t = static_cast<PaiseCodes*>(sqlite3_aggregate_context(ctx, 0));
    // Takes ownership, so the groups are freed on each way out, errors included.
    const std::unique_ptr<CodeGroups> groups(t ? t->groups : nullptr);
    if (t) t->groups = nullptr;
    if (t && t->overflow) {
        sqlite3_result_error(ctx, "integer overflow", -1);
        return;
    }
    if (!groups) {
        // An empty blob, which eachPaiseCode reads as no groups and true.
        sqlite3_result_zeroblob(ctx, 0);
        return;
    }
    try {
        std::vector<const CodeGroups::Group*> order;
        order.reserve(groups->groups.size());
        size_t bytes = 0;
        for (const CodeGroups::Group& g : groups->groups) {
            order.push_back(&g);
            // A 4-byte length, the code and four 8-byte sums: "ab" takes 4 + 2 + 32 = 38 bytes.
            bytes += 4 + g.code.size() + 4 * 8;
        }
        // The key's type byte is compared first, and SQLITE_TEXT is less than SQLITE_BLOB, so
        // texts come before blobs.
        std::sort(
            order.begin(), order.end(),
            [](const CodeGroups::Group* a, const CodeGroups::Group* b) { return a->key < b->key; });
        std::vector<unsigned char> out(bytes);
        unsigned char* p = out.data();
        for (const CodeGroups::Group* g : order) {
            putLittle(p, g->code.size(), 4);
            p += 4;
            std::memcpy(p, g->code.data(), g->code.size());
            p += g->code.size();
            for (sqlite3_int64 v : g->sum) {
                // A negative sum is written as its two's complement bits, and eachPaiseCode's cast
                // to qint64 brings the sign back.
                putLittle(p, std::uint64_t(v), 8);
                p += 8;
            }
        }
        sqlite3_result_blob64(ctx, out.data(), out.size(), SQLITE_TRANSIENT);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

void paiseFinal(sqlite3_context* ctx) {
    auto* total = static_cast<PaiseTotal*>(sqlite3_aggregate_context(ctx, 0));
    if (total && total->overflow) {
        sqlite3_result_error(ctx, "integer overflow", -1);
        return;
    }
    sqlite3_result_int64(ctx, total ? total->sum : 0);
}

} // namespace

void registerPaiseSum(sqlite3* handle) {
    sqlite3_create_function_v2(handle, "paise_sum", 1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               nullptr, paiseStep, paiseFinal, nullptr);
    sqlite3_create_function_v2(handle, "paise_sides", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               nullptr, nullptr, paiseSidesStep, paiseSidesFinal, nullptr);
    sqlite3_create_function_v2(handle, "paise_codes", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                               nullptr, nullptr, paiseCodesStep, paiseCodesFinal, nullptr);
}

// Checks each group's length just before reading it, so fn may already have had earlier groups
// when false comes back. code points into blob, and sums is valid only during the call.
bool eachPaiseCode(QByteArrayView blob,
                   const std::function<void(QByteArrayView code, const qint64* sums)>& fn) {
    const char* p = blob.data();
    qsizetype left = blob.size();
    while (left > 0) {
        if (left < 4) return false;
        const std::uint64_t size = little(p, 4);
        // Both sides are 64-bit and size came from 4 bytes, so the addition can't wrap, even for a
        // length near 4 GiB.
        if (std::uint64_t(left - 4) < size + 4 * 8) return false;
        const QByteArrayView code(p + 4, qsizetype(size));
        p += 4 + size;
        qint64 sums[4];
        for (qint64& v : sums) {
            v = qint64(little(p, 8));
            p += 8;
        }
        left -= qsizetype(4 + size + 4 * 8);
        fn(code, sums);
    }
    return true;
}

} // namespace db
