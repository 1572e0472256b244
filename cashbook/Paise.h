#pragma once
// Amounts are stored as doubles, but every sum, balance and comparison of the
// cash book is done in whole paise so that rounding never drifts.

#include "core/gMain.h"

#include <QString>
#include <QtGlobal>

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
