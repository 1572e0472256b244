#include "cashbook/HeadBalance.h"

#include "core/data/Db.h"
#include "cashbook/Paise.h"

namespace headBalances {

namespace {
// Sums taken in paise inside the query, so no double sum is ever compared.
const char* const kSums =
    "SELECT COALESCE(SUM(CAST(ROUND(COALESCE(Receipts, 0) * 100) AS INTEGER)), 0),"
    " COALESCE(SUM(CAST(ROUND(COALESCE(Payments, 0) * 100) AS INTEGER)), 0)"
    " FROM Transactions WHERE Code = ?";
// The first head with the code in stored order (nothing stops two rows sharing one).
const char* const kHead =
    "SELECT OBalance, CBalance, Cr_Dr FROM Heads WHERE Code = ? ORDER BY rowid LIMIT 1";
} // namespace

qint64 balanceOf(const QString& code, const QString& nature, qint64 opening, qint64 receipts,
                 qint64 payments) {
    const qint64 n = paise::leadingNumber(code);
    const QString c = code.trimmed().toUpper();
    const QString kind = nature.trimmed().toUpper();
    if (kind == QLatin1String("C") || n > 100) return opening + receipts - payments;
    if (c == QLatin1String("C")) return opening + payments - receipts;
    if (kind == QLatin1String("D") && n == 0) return opening + payments - receipts;
    return opening + receipts - payments;
}

Result<HeadTotals> compute(db::Connection& conn, const QString& code) {
    HeadTotals t;
    t.code = code.trimmed().isEmpty() ? QStringLiteral("C") : code;

    auto head = conn.query(QString::fromLatin1(kHead), {t.code});
    if (!head.ok()) return Result<HeadTotals>::fail(head.error());
    if (!head->isEmpty()) {
        const db::Row& r = head->first();
        t.headFound = true;
        t.opening = paise::fromDouble(r.number(QStringLiteral("OBalance"))) +
                    paise::fromDouble(r.number(QStringLiteral("CBalance")));
        t.nature = r.text(QStringLiteral("Cr_Dr"));
    }

    auto sums = conn.query(QString::fromLatin1(kSums), {t.code});
    if (!sums.ok()) return Result<HeadTotals>::fail(sums.error());
    if (!sums->isEmpty()) {
        t.receipts = sums->first().value(0).toLongLong();
        t.payments = sums->first().value(1).toLongLong();
    }
    t.balance = balanceOf(t.code, t.nature, t.opening, t.receipts, t.payments);
    return t;
}

HeadTexts texts(const HeadTotals& totals) {
    HeadTexts out;
    if (totals.receipts > 0 || totals.payments > 0) {
        out.receiptsText = paise::text(totals.receipts);
        out.paymentsText = paise::text(totals.payments);
    } else {
        out.receiptsText = QStringLiteral("0");
        out.paymentsText = QStringLiteral("0");
    }
    out.balanceText = paise::text(totals.balance, true);
    return out;
}

Result<CashOpening> cashOpening(db::Connection& conn) {
    auto rows = conn.query(
        QStringLiteral(
            "SELECT OBalance, CBalance FROM Heads WHERE Code = ? ORDER BY rowid LIMIT 1"),
        {QStringLiteral("C")});
    if (!rows.ok()) return Result<CashOpening>::fail(rows.error());
    CashOpening out;
    if (rows->isEmpty()) return out;
    const db::Row& r = rows->first();
    if (!r.isNull(0)) {
        out.hasOpening = true;
        out.opening = r.number(QStringLiteral("OBalance"));
    }
    if (!r.isNull(1)) {
        out.hasAll = true;
        out.openingAll = out.opening + r.number(QStringLiteral("CBalance"));
    }
    return out;
}

} // namespace headBalances
