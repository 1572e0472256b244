/*
 * Totals the posted receipts and payments of one account and derives its balance, summing in whole
 * paise. compute reads the head first and its transactions second, then gives both to balanceOf,
 * which picks the sign rule from the code and the nature; texts turns the finished totals into
 * label texts. postedOf sums only the chosen rows, and cashOpening reads the opening figures of
 * the cash account as plain doubles. In compute and postedOf a figure too large for paise becomes
 * a failed Result.
 */
#include "cashbook/HeadBalance.h"

#include "core/data/Db.h"
#include "cashbook/Paise.h"

#include <QStringList>

namespace headBalances {

namespace {
// Sums taken in paise inside the query, so no double sum is ever compared.
const char* const kSums =
    "SELECT COALESCE(SUM(CAST(ROUND(COALESCE(Receipts, 0) * 100) AS INTEGER)), 0),"
    " COALESCE(SUM(CAST(ROUND(COALESCE(Payments, 0) * 100) AS INTEGER)), 0),"
    " COALESCE(MAX(ABS(COALESCE(Receipts, 0))), 0), COALESCE(MAX(ABS(COALESCE(Payments, 0))), 0)"
    " FROM Transactions WHERE Code = ?";
// The first head with the code in stored order (nothing stops two rows sharing one).
const char* const kHead =
    "SELECT OBalance, CBalance, Cr_Dr FROM Heads WHERE Code = ? ORDER BY rowid LIMIT 1";
} // namespace

// An empty recs list runs no query and gives 0 for both sums. Each number should appear once in
// recs: a repeat inside one chunk is counted once by IN, but a repeat in a later chunk adds its
// row again.
Result<PostedAmounts> postedOf(db::Connection& conn, const QString& code,
                               const QList<qint64>& recs) {
    PostedAmounts p;
    // A day's batch can be long: the numbers go in bound, a few hundred at a time.
    constexpr int kChunk = 400;
    // 900 numbers go in passes of 400, 400 and 100; mid cuts the last one short by itself.
    for (int from = 0; from < recs.size(); from += kChunk) {
        const QList<qint64> part = recs.mid(from, kChunk);
        QVariantList params{code};
        QStringList marks;
        for (qint64 rec : part) {
            // SQLite compares integers and reals by value, so a bound 12.0 still matches a stored
            // 12.
            params << double(rec);
            marks << QStringLiteral("?");
        }
        auto sums = conn.query(
            QStringLiteral("SELECT COALESCE(SUM(CAST(ROUND(COALESCE(Receipts, 0) * 100) AS "
                           "INTEGER)), 0), COALESCE(SUM(CAST(ROUND(COALESCE(Payments, 0) * 100) "
                           "AS INTEGER)), 0) FROM Transactions WHERE Code = ? AND Rec IN (%1)")
                .arg(marks.join(QLatin1Char(','))),
            params);
        if (!sums.ok()) return Result<PostedAmounts>::fail(sums.error());
        if (sums->isEmpty()) continue;
        // The database sums only one chunk, so the running total across chunks needs its own
        // overflow check.
        const auto r = gMain::addPaise(p.receipts, sums->first().value(0).toLongLong());
        const auto t = gMain::addPaise(p.payments, sums->first().value(1).toLongLong());
        if (!r || !t)
            return Result<PostedAmounts>::fail(
                QStringLiteral("The figures of the account %1 are too large to be summed.")
                    .arg(code));
        p.receipts = *r;
        p.payments = *t;
    }
    return p;
}

// The first rule that fits wins, so the order of the tests matters. With an opening of 1000,
// receipts of 300 and payments of 200, code "150" gives 1100 whatever its nature, while code
// "A001" with nature "D" gives 900. Code "50" with nature "D" reaches the last line and gives
// 1100. The code "C" adds payments and takes off receipts, unless its nature is "C" too, which the
// first test catches.
std::optional<qint64> balanceOf(const QString& code, const QString& nature, qint64 opening,
                                qint64 receipts, qint64 payments) {
    // Adds before it subtracts, so an overflow in the first step gives nullopt even where the
    // final balance would have fitted.
    const auto plus = [&](qint64 in, qint64 out) -> std::optional<qint64> {
        const auto sum = gMain::addPaise(opening, in);
        return sum ? gMain::subPaise(*sum, out) : std::nullopt;
    };
    const qint64 n = paise::leadingNumber(code);
    const QString c = code.trimmed().toUpper();
    const QString kind = nature.trimmed().toUpper();
    if (kind == QLatin1String("C") || n > 100) return plus(receipts, payments);
    if (c == QLatin1String("C")) return plus(payments, receipts);
    if (kind == QLatin1String("D") && n == 0) return plus(payments, receipts);
    return plus(receipts, payments);
}

// A code without a Heads row is no failure: headFound stays false, the opening stays 0 and the
// nature empty, and its transactions are still summed and balanced.
Result<HeadTotals> compute(db::Connection& conn, const QString& code) {
    HeadTotals t;
    // Only a blank code is replaced; another code goes into the queries untrimmed, though
    // balanceOf trims it for its rules.
    t.code = code.trimmed().isEmpty() ? QStringLiteral("C") : code;
    // A figure beyond what paise can sum is refused, never shown wrapped or cut.
    const auto tooLarge = [&t] {
        return Result<HeadTotals>::fail(
            QStringLiteral("The figures of the account %1 are too large to be summed.")
                .arg(t.code));
    };

    auto head = conn.query(QString::fromLatin1(kHead), {t.code});
    if (!head.ok()) return Result<HeadTotals>::fail(head.error());
    if (!head->isEmpty()) {
        const db::Row& r = head->first();
        t.headFound = true;
        const auto ob = gMain::storedPaise(r.number(QStringLiteral("OBalance")));
        const auto cb = gMain::storedPaise(r.number(QStringLiteral("CBalance")));
        // Each figure must fit by itself and the two must fit together; otherwise opening is empty
        // and the call fails.
        const auto opening = ob && cb ? gMain::addPaise(*ob, *cb) : std::nullopt;
        if (!opening) return tooLarge();
        t.opening = *opening;
        t.nature = r.text(QStringLiteral("Cr_Dr"));
    }

    auto sums = conn.query(QString::fromLatin1(kSums), {t.code});
    if (!sums.ok()) {
        // SQLite stops an integer sum that would overflow.
        if (sums.error().contains(QLatin1String("integer overflow"))) return tooLarge();
        return Result<HeadTotals>::fail(sums.error());
    }
    if (!sums->isEmpty()) {
        const db::Row& r = sums->first();
        // Columns 2 and 3 hold the largest single amounts. They are tested because SQLite's cast
        // cuts an oversized real down to the largest integer without an error, so the sum alone
        // could look valid.
        if (!gMain::storedPaise(r.value(2).toDouble()) ||
            !gMain::storedPaise(r.value(3).toDouble()))
            return tooLarge();
        t.receipts = r.value(0).toLongLong();
        t.payments = r.value(1).toLongLong();
    }
    const auto balance = balanceOf(t.code, t.nature, t.opening, t.receipts, t.payments);
    if (!balance) return tooLarge();
    t.balance = *balance;
    return t;
}

HeadTexts texts(const HeadTotals& totals) {
    HeadTexts out;
    // One total above 0 is enough to format both: receipts of 0 beside payments of 500 paise give
    // a blank and 5.00.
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
    // Having no cash head counts as success with both flags false.
    if (rows->isEmpty()) return out;
    const db::Row& r = rows->first();
    if (!r.isNull(0)) {
        out.hasOpening = true;
        out.opening = r.number(QStringLiteral("OBalance"));
    }
    if (!r.isNull(1)) {
        out.hasAll = true;
        // The opening is still 0.0 here when OBalance is null, so openingAll is then CBalance
        // alone.
        out.openingAll = out.opening + r.number(QStringLiteral("CBalance"));
    }
    return out;
}

} // namespace headBalances
