#pragma once
// The Income and Expenditure statement as data: the income-and-expenditure heads
// (Type_IE "IE", the cash account and group heads left out) with their balance from
// 1 April to the end of the working month, each on the side its balance stands:
// a credit is income, a debit expenditure. Sums in paise.

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

namespace incomeExpenditure {

struct Row {
    QString code;
    QString sortKey; // numeric, below the Total row's "9999999999"
    QString head;
    qint64 amount = 0; // paise, above 0
};

struct Statement {
    QList<Row> expenditure;
    QList<Row> income;
    qint64 expenditureTotal = 0;
    qint64 incomeTotal = 0;
    // "Income :" when income is the larger, else "Expenditure :" (equal totals too).
    QString differenceCaption() const;
    qint64 difference() const;
};

// A head's balance as a credit (negative for a debit), by the Receipts and Payments rule:
// a numeric code receipts less payments; a credit head or one without a nature its opening
// plus receipts less payments; a debit head its opening plus payments less receipts,
// turned into a credit.
qint64 creditBalance(const QString& code, const QString& crDr, qint64 opening, qint64 receipts,
                     qint64 payments);

// The statement of the file on `conn` for the financial year `finYear` (starting 1 April),
// from 1 April to the last day of calendar month `curMonth`.
Result<Statement> build(db::Connection& conn, int finYear, int curMonth);

// "Income and Expenditure  -  April to June 2007-08".
QString subTitle(int finYear, int curMonth);

} // namespace incomeExpenditure
