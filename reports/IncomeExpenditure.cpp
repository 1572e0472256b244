/*
 * Turns the movements and opening balances in a year's data file into a two-sided statement.
 * build() sums the period's transactions per code, then walks the IE heads and passes each
 * remaining one through creditBalance(), whose sign picks the side. Zero balances drop out, and
 * the amounts are stored positive. Money is converted to whole paise as it is read, so the totals
 * add up exactly. A failed read returns its error instead of a partly filled statement.
 */
#include "reports/IncomeExpenditure.h"

#include "cashbook/Paise.h"
#include "core/BalanceRule.h"
#include "core/data/Db.h"
#include "core/gMain.h"

#include <QDate>
#include <QHash>
#include <QLocale>

namespace incomeExpenditure {

namespace {

// An empty code counts as not numeric, and so does one with a sign, blank or letter: "12" passes,
// "12A" does not.
bool isNumeric(const QString& code) {
    if (code.isEmpty()) return false;
    for (const QChar c : code)
        if (!c.isDigit()) return false;
    return true;
}

} // namespace

QString Statement::differenceCaption() const {
    return incomeTotal > expenditureTotal ? QStringLiteral("Income :")
                                          : QStringLiteral("Expenditure :");
}

// Never negative: income 50000 and expenditure 80000 give 30000. The test is the same as in
// differenceCaption(), so caption and figure agree on the larger side.
qint64 Statement::difference() const {
    return incomeTotal > expenditureTotal ? incomeTotal - expenditureTotal
                                          : expenditureTotal - incomeTotal;
}

qint64 creditBalance(const QString& code, const QString& crDr, qint64 opening, qint64 receipts,
                     qint64 payments) {
    // The opening balance is ignored here, so a numeric code without movements comes to zero and
    // build() leaves it out.
    if (isNumeric(code)) return receipts - payments;
    // Opening 1000, payments 500 and receipts 200 make a debit of 1300, returned as -1300.
    if (balanceRule::isDebit(crDr))
        return -(opening + payments - receipts);
    return opening + receipts - payments;
}

QString subTitle(int finYear, int curMonth) {
    // A month outside 1 to 12 is clamped, as in build(), so title and period name the same month.
    const QString month =
        QLocale(QLocale::English).monthName(qBound(1, curMonth, 12), QLocale::LongFormat);
    // The years are those of the financial year, not of the month: February of 2007-08 still reads
    // "February 2007-08". Taking the last two digits turns 1999 into "1999-00".
    return QStringLiteral("Income and Expenditure  -  April to %1 %2-%3")
        .arg(month)
        .arg(finYear)
        .arg(QString::number(finYear + 1).right(2));
}

Result<Statement> build(db::Connection& conn, int finYear, int curMonth) {
    const QDate from(finYear, 4, 1);
    // January to March fall in the next calendar year: for finYear 2007, month 2 gives 1 February
    // 2008 and the period ends on 29 February 2008.
    const int year = curMonth >= 4 ? finYear : finYear + 1;
    const QDate monthStart(year, qBound(1, curMonth, 12), 1);
    const QDate to = monthStart.isValid() ? monthStart.addMonths(1).addDays(-1) : from;

    // The period's movements per code in one grouped query, read from the covering index on
    // code, date and amounts alone. Codes compare without regard to case or blanks.
    QHash<QString, std::pair<qint64, qint64>> moved;
    const Status read =
        conn.forEach(QStringLiteral("SELECT Code, SUM(Receipts), SUM(Payments) FROM Transactions"
                                    " WHERE RDate >= ? AND RDate <= ? GROUP BY Code"),
                     {gMain::isoDate(from), gMain::isoDate(to)}, [&moved](const db::Row& r) {
                         // Spellings of a code that differ only in case or outer blanks come as
                         // separate groups, so their sums are added, not assigned.
                         auto& sums = moved[r.value(0).toString().trimmed().toUpper()];
                         sums.first += paise::fromDouble(r.value(1).toDouble());
                         sums.second += paise::fromDouble(r.value(2).toDouble());
                         return true;
                     });
    if (!read.ok()) return Result<Statement>::fail(read.error());
    auto heads = conn.query(QStringLiteral("SELECT Code, Head_AC, G_D, Cr_Dr, OBalance FROM Heads"
                                           " WHERE UPPER(TRIM(Type_IE)) = 'IE' ORDER BY Code"));
    if (!heads.ok()) return Result<Statement>::fail(heads.error());

    Statement st;
    int order = 0;
    for (const db::Row& h : *heads) {
        const QString code = h.value(0).toString().trimmed();
        // The cash account and the groups (whose ledgers carry the figures) are no rows.
        if (code.isEmpty() || code.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) continue;
        if (h.value(2).toString().trimmed().compare(QLatin1String("G"), Qt::CaseInsensitive) == 0 ||
            (code.size() == 1 && code.at(0).isLetter()))
            continue;
        // A head without transactions gets two zeros here, so its opening balance alone can still
        // bring it into the statement.
        const auto m = moved.value(code.toUpper());
        const qint64 opening = paise::fromDouble(h.value(4).toDouble());
        const qint64 credit =
            creditBalance(code, h.value(3).toString(), opening, m.first, m.second);
        if (credit == 0) continue;
        // One count runs over both sides, so a side's keys can have gaps (1, 3, 4) but still rise
        // in code order.
        ++order;
        Row row{code, QString::number(order), h.value(1).toString().trimmed(),
                credit > 0 ? credit : -credit};
        if (credit > 0) {
            st.income.append(row);
            st.incomeTotal += row.amount;
        } else {
            st.expenditure.append(row);
            st.expenditureTotal += row.amount;
        }
    }
    return st;
}

} // namespace incomeExpenditure
