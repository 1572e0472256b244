#pragma once
// The Receipts and Payments statement of a period: one row per account group
// (a one-letter code, its ledgers summed into it) and per numeric account, in
// code-number order with the groups at their letter's number, then the cash
// account's opening and closing ("OB/CB ") and the Total row. The cash letter is
// no group: each longer code under it is a row of its own, after the letter's place.
// Widget-free.

#include "core/Result.h"
#include "reports/ReportOptions.h"

#include <QList>
#include <QString>

#include "core/data/Db.h"

namespace reports::receiptsPayments {

struct Line {
    int kind = 0; // rowKind: entry, closing (the OB/CB row), total
    QString code, head, sortKey;
    qint64 receipts = 0, payments = 0, balance = 0; // paise
};

enum class Field {
    Code,
    SortKey,
    Head,
    Receipts,
    Payments,
    Balance,
    RawReceipts,
    RawPayments,
    RawBalance
};
QString cellText(const Line& line, Field field);

struct Report {
    QString title;
    QString subTitle; // also the grid's tag
    QList<Line> lines;
    qint64 cashOpening = 0, cashClosing = 0;
};

// The session's current month names the end of a yearly statement of the open year.
Result<Report> build(const ReportOptions& options);
Result<Report> build(db::Connection& conn, const ReportOptions& options);

// How the period's sums are read (the engine's plan), for the benchmarks.
QString accessPath(db::Connection& conn, const ReportOptions& options);
// How many stretches of the codes the sums are read in at once: one per rowsPerPart rows
// of the year, at most maxParts (0: db::defaultParts()). For the tests and the
// benchmarks; the default is one per 100,000 rows.
void setReadSplit(const db::Connection::PartSplit& split);

// The sort key of a shown code (numeric codes, group letters and the codes under the
// cash letter).
QString sortKeyOf(const QString& code, bool numeric, qint64 slot);

} // namespace reports::receiptsPayments
