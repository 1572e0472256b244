#include "core/data/PaiseSum.h"

#include <sqlcipher/sqlite3.h>

#include <cmath>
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

void paiseStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* total = static_cast<PaiseTotal*>(sqlite3_aggregate_context(ctx, sizeof(PaiseTotal)));
    if (!total || total->overflow) return;
    sqlite3_value* v = argv[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) return;
    sqlite3_int64 paise = 0;
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 whole = sqlite3_value_int64(v);
        if (__builtin_mul_overflow(whole, sqlite3_int64(100), &paise)) total->overflow = true;
    } else if (!roundedPaise(sqlite3_value_double(v), &paise)) {
        total->overflow = true;
    }
    if (!total->overflow && __builtin_add_overflow(total->sum, paise, &total->sum))
        total->overflow = true;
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
}

} // namespace db
