#include "core/data/PaiseSum.h"

#include <sqlcipher/sqlite3.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace db {

namespace {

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
    sqlite3_int64* sums = t->sum + (sqlite3_value_int64(argv[0]) != 0 ? 2 : 0);
    if (!addPaise(argv[1], &sums[0]) || !addPaise(argv[2], &sums[1])) t->overflow = true;
}

void paiseSidesFinal(sqlite3_context* ctx) {
    auto* t = static_cast<PaiseSides*>(sqlite3_aggregate_context(ctx, 0));
    if (t && t->overflow) {
        sqlite3_result_error(ctx, "integer overflow", -1);
        return;
    }
    long long v[4] = {0, 0, 0, 0};
    if (t)
        for (int k = 0; k < 4; ++k)
            v[k] = t->sum[k];
    char text[4 * 21 + 4];
    const int n = std::snprintf(text, sizeof text, "%lld %lld %lld %lld", v[0], v[1], v[2], v[3]);
    sqlite3_result_text(ctx, text, n, SQLITE_TRANSIENT);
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
}

} // namespace db
