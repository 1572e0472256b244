#pragma once
// Amounts are stored as doubles, but every sum, balance and comparison of the
// cash book is done in whole paise so that rounding never drifts.

#include "core/gMain.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace paise {

// Rounded half away from zero, as the amount texts are.
inline qint64 fromDouble(double amount) {
    return gMain::toPaise(amount);
}

inline double toDouble(qint64 value) {
    return gMain::fromPaise(value);
}

// The amount text of the grid and the labels (no "Rs. ", zero blank unless kept).
inline QString text(qint64 value, bool keepZero = false) {
    return gMain::formatAmount(toDouble(value), false, keepZero);
}

// Largest amount the cash book accepts in one row (the grouping of the amount
// text holds 17 characters).
constexpr qint64 maxRowAmount = 9'999'999'999'999LL;

// An amount typed or shown in a grid cell ("12,34,567.50"): grouping commas are
// read through. Empty text is no amount (0). Anything else that is not a plain
// non-negative number with at most two decimals gives nullopt. A third decimal
// is rounded, as the stored amount is rounded to two decimals.
inline std::optional<qint64> fromText(const QString& text) {
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return qint64(0);
    int digits = 0;
    int points = 0;
    for (const QChar c : t) {
        if (c.isDigit() && c.unicode() < 128)
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1) return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || value < 0 || value > toDouble(maxRowAmount)) return std::nullopt;
    return fromDouble(value);
}

// The numeric value of a code's leading digits ("150" 150, "A001" 0).
inline qint64 leadingNumber(const QString& text) {
    qint64 n = 0;
    for (const QChar c : text.trimmed()) {
        if (!c.isDigit() || c.unicode() >= 128) break;
        n = n * 10 + (c.unicode() - '0');
        if (n > 1'000'000'000'000LL) break;
    }
    return n;
}

} // namespace paise
