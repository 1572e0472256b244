#pragma once
// The Collection of A/c report without a screen: one row per bank ledger (the
// group-B accounts) of the chosen bank, or of every bank, with the year's
// receipts, payments and balance by the Schedules' rule, narrowed by the amount
// test on the balance, and a Total row.

#include "core/Result.h"
#include "reports/ReportOptions.h"
#include "reports/Schedules.h"

#include <QList>
#include <QString>

namespace collection {

struct Inputs {
    reports::ReportOptions options; // bank ("All" for every bank), amountFilter, year and file
    QString password;
    QString instTitle;
};

struct Report {
    QString title;
    QString subTitle;           // also the grid's tag
    QList<schedules::Row> rows; // accounts in order, the Total row last
};

// The bank of a bank account's name, as the options list them: the text up to and
// including the first "bank" (any case), else the text before the first ",".
QString bankNameOf(const QString& headAc);

// "<report name>  -  April to March <year>-<yy>".
QString subTitle(const QString& reportName, int finYear);

Result<Report> build(const Inputs& in);

} // namespace collection
