#pragma once
// A head's totals over the whole open year and its balance by the cash book's
// own rule (which differs from the general rule the reports use).

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace db {
class Connection;
}

namespace headBalances {

struct HeadTotals {
    QString code;           // the code looked at ("C" for an empty one)
    bool headFound = false; // a Heads row exists for it
    QString nature;         // its Cr_Dr
    qint64 opening = 0;     // OBalance + CBalance, paise
    qint64 receipts = 0;    // sum of Receipts, paise
    qint64 payments = 0;    // sum of Payments, paise
    qint64 balance = 0;     // paise
};

// Reads the head and totals its rows: one query on Heads, one grouped query
// on Transactions. An empty code means the cash account "C". Figures too large
// to sum in paise fail the call.
Result<HeadTotals> compute(db::Connection& conn, const QString& code);

// The receipts and payments, in paise, that the posted rows with those Rec numbers hold on
// the code: what an edit of those rows takes out of the head before it puts the new amounts.
struct PostedAmounts {
    qint64 receipts = 0;
    qint64 payments = 0;
};
Result<PostedAmounts> postedOf(db::Connection& conn, const QString& code,
                               const QList<qint64>& recs);

// The balance rule alone (exposed for the tests of its order); nullopt when it would
// overflow.
std::optional<qint64> balanceOf(const QString& code, const QString& nature, qint64 opening,
                                qint64 receipts, qint64 payments);

// The panel texts: receipts and payments as formatted amounts (blank zero)
// when either is above 0, else both "0"; the balance formatted, 0.00 kept.
struct HeadTexts {
    QString receiptsText;
    QString paymentsText;
    QString balanceText;
};
HeadTexts texts(const HeadTotals& totals);

// The cash account's opening figures (loadCashOpening). Missing values stay
// unset so the caller keeps what it had.
struct CashOpening {
    bool hasOpening = false;
    double opening = 0.0; // OBalance
    bool hasAll = false;
    double openingAll = 0.0; // OBalance + CBalance
};
Result<CashOpening> cashOpening(db::Connection& conn);

} // namespace headBalances
