#pragma once
// The read side the report builders share: the report year's file opened on a
// connection of the builder's own, sums in paise taken inside the queries, the
// heads by code, and the texts amounts and dates are shown with. Widget-free.

#include "core/Result.h"
#include "reports/ReportOptions.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

namespace db {
class Connection;
}

namespace reports::data {

// Opens the file the options name (their connection text, else the year file with the
// session's password). The connection is the caller's; nothing else holds it.
Status openReportYear(db::Connection& conn, const ReportOptions& options);

// A column's stored amount as whole paise, as SQL text for a select list.
#define LEDVORA_PAISE(col) "CAST(ROUND(COALESCE(" col ", 0) * 100) AS INTEGER)"
// The same summed over a group, in one call a row (the data layer's paise_sum).
#define LEDVORA_PAISE_SUM(col) "paise_sum(" col ")"

// Heads by code (the first head of a code in stored order): name, nature and openings.
struct Head {
    QString code;
    QString name;
    QString nature;     // Cr_Dr
    QString group;      // Groups
    qint64 opening = 0; // OBalance
    qint64 second = 0;  // CBalance
};
Result<QHash<QString, Head>> readHeads(db::Connection& conn);
// The institution's title as row 1 of Titles holds it; empty when none.
QString institutionTitle(db::Connection& conn);

// How the engine reads a query: the details of its plan, joined by "; ".
QString queryPlan(db::Connection& conn, const QString& sql, const QVariantList& params);

// The financial year a day lies in (April to March), as its start year.
int finYearOf(const QDate& day);
// "2023-24".
QString finYearText(int startYear);

// Amount texts: Indian grouping, two decimals, zero blank unless kept.
QString amountText(qint64 paise, bool keepZero = false);
// The plain-number twin: "0" for zero, else e.g. "-1234.50".
QString rawText(qint64 paise);
// dd-mm-yyyy; empty for an invalid date.
QString dayText(const QDate& day);
// A stored yyyy-mm-dd text (a time part ignored); invalid when it is none.
QDate storedDay(const QString& text);

} // namespace reports::data
