#pragma once
// The one balance rule of a head by its Cr_Dr, for every report and the year end: a
// debit head ("D") gains by payments, every other (credit, "C", empty or anything
// else) by receipts. So the opening the year end carries is the closing the reports
// show. The cash-book strip's head balance keeps a rule of its own.

#include "core/gMain.h"

#include <QString>

#include <optional>

namespace balanceRule {

inline bool isDebit(const QString& crDr) {
    return crDr.trimmed().compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
}

// opening + receipts - payments (credit) or + payments - receipts (debit); nullopt on overflow.
inline std::optional<qint64> roll(bool debit, qint64 opening, qint64 receipts, qint64 payments) {
    const auto in = gMain::addPaise(opening, debit ? payments : receipts);
    return in ? gMain::subPaise(*in, debit ? receipts : payments) : std::nullopt;
}

inline std::optional<qint64> roll(const QString& crDr, qint64 opening, qint64 receipts,
                                  qint64 payments) {
    return roll(isDebit(crDr), opening, receipts, payments);
}

} // namespace balanceRule
