/*
 * Builds the bank schedule of a report year: one row per bank ledger with its opening, receipts,
 * payments and balance in whole paise. The ledgers are read first, then the year's sums per
 * account go into a hash, and the two are joined in memory on the trimmed, upper-cased code. A
 * query that fails, or an amount that can't be held, ends the build with an error instead of a
 * partial report.
 */
#include "reports/Collection.h"

#include "core/data/Db.h"
#include "core/gMain.h"

#include <QHash>
#include <QSet>

namespace collection {

namespace {

// The bank ledgers as the options' bank list reads them.
const char* const kLedgers = "SELECT Code, Head_AC, Cr_Dr, OBalance FROM Heads"
                             " WHERE Level = 2 AND Groups = 'B' ORDER BY rowid";
// The whole year, as a yearly schedule takes it; the (Code, Receipts, Payments)
// index covers it.
const char* const kSums =
    "SELECT Code, COALESCE(SUM(CAST(ROUND(COALESCE(Receipts, 0) * 100) AS INTEGER)), 0),"
    " COALESCE(SUM(CAST(ROUND(COALESCE(Payments, 0) * 100) AS INTEGER)), 0)"
    " FROM Transactions WHERE Code IN (SELECT Code FROM Heads WHERE Level = 2 AND Groups = 'B')"
    " GROUP BY Code";

Result<Report> tooLarge(const QString& code) {
    return Result<Report>::fail(
        QStringLiteral("The figures of the account %1 are too large to be summed.").arg(code));
}

} // namespace

// Cuts after the first "bank" in any case, else before the first comma, else keeps the whole text:
// "City Bank, Fort" gives "City Bank", "Post Office, Fort" gives "Post Office".
QString bankNameOf(const QString& headAc) {
    const int bank = headAc.indexOf(QStringLiteral("bank"), 0, Qt::CaseInsensitive);
    if (bank >= 0) return headAc.left(bank + 4);
    const int comma = headAc.indexOf(QLatin1Char(','));
    return comma >= 0 ? headAc.left(comma) : headAc;
}

// The second year is padded to two digits, so 1999 reads "1999-00" and 2023 reads "2023-24".
QString subTitle(const QString& reportName, int finYear) {
    return (reportName.isEmpty() ? QStringLiteral("Schedules") : reportName) +
           QStringLiteral("  -  April to March %1-%2")
               .arg(finYear)
               .arg((finYear + 1) % 100, 2, 10, QLatin1Char('0'));
}

Result<Report> build(const Inputs& in) {
    const reports::ReportOptions& o = in.options;
    Report out;
    out.title = in.instTitle;
    out.subTitle = subTitle(o.reportName, o.year);

    db::Connection conn;
    if (const Status s = schedules::openReportFile(conn, o, in.password); !s)
        return Result<Report>::fail(s.error());
    auto ledgers = conn.query(QString::fromLatin1(kLedgers));
    if (!ledgers) return Result<Report>::fail(ledgers.error());
    QHash<QString, std::pair<qint64, qint64>> sums;
    const Status s = conn.forEach(QString::fromLatin1(kSums), {}, [&sums](const db::Row& r) {
        sums.insert(r.value(0).toString().trimmed().toUpper(),
                    {r.value(1).toLongLong(), r.value(2).toLongLong()});
        return true;
    });
    if (!s) return Result<Report>::fail(s.error());

    const bool everyBank = o.bank.isEmpty() || o.bank == QStringLiteral("All");
    QSet<QString> seen;
    // Running totals that never reach the report: they only prove that each column of the kept
    // rows can be summed in 64 bits before orderAndTotal runs.
    qint64 t1 = 0, t2 = 0, t3 = 0;
    for (const db::Row& h : std::as_const(*ledgers)) {
        const QString code = h.text(QStringLiteral("Code")).trimmed();
        const QString headAc = h.text(QStringLiteral("Head_AC"));
        if (code.isEmpty() || seen.contains(code.toUpper())) continue;
        // Marked before the bank test, so the first ledger by rowid decides for its code even when
        // that test drops it.
        seen.insert(code.toUpper());
        // The match is exact, case included; a ledger without a head shows only when every bank is
        // asked for.
        if (!everyBank && (headAc.isEmpty() || bankNameOf(headAc) != o.bank)) continue;
        const auto ob = gMain::storedPaise(h.number(QStringLiteral("OBalance")));
        if (!ob) return tooLarge(code);
        // A ledger without transactions has no entry here and gets zero for both sums.
        const auto [receipts, payments] = sums.value(code.toUpper());
        const auto balance =
            schedules::roll(h.text(QStringLiteral("Cr_Dr")), *ob, receipts, payments);
        if (!balance) return tooLarge(code);
        // Tested before the totals are advanced, so a row filtered out can't cause an overflow
        // error there.
        if (!schedules::passesAmountTest(o.amountFilter, *balance)) continue;
        const auto a = gMain::addPaise(t1, receipts), b = gMain::addPaise(t2, payments),
                   c = gMain::addPaise(t3, *balance);
        if (!a || !b || !c) return tooLarge(code);
        t1 = *a, t2 = *b, t3 = *c;
        schedules::Row r;
        r.code = code;
        r.sortKey = schedules::sortKey(code);
        r.head = headAc;
        r.opening = *ob;
        r.receipts = receipts;
        r.payments = payments;
        r.balance = *balance;
        out.rows << r;
    }
    schedules::orderAndTotal(out.rows);
    return out;
}

} // namespace collection
