#pragma once
// The Schedules report without a screen: the accounts of one group of the chart
// with, for the period, their opening, receipts, payments and balance, and a
// Total row. The grid side (SchedulesGrid) writes these rows by column role.
// Sums are in paise; the year file is read on a connection of its own.

#include "core/Result.h"
#include "reports/ReportOptions.h"
#include "reports/RowKinds.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

namespace schedules {

// What a build reads besides the options: the session's titles and type lists.
struct Inputs {
    reports::ReportOptions options;
    QString password;    // of the report year's file when the options carry no connection text
    QString instTitle;   // the institution's title line
    int curMonth = 0;    // the working month (1..12), named by a yearly title
    QString acTypeNames; // comma lists of table Types: names and their abbreviations
    QString acTypeAbbrs;
};

// One account (or the Total row) as the grid shows it.
struct Row {
    int kind = reports::rowKind::entry;
    QString code;
    QString sortKey;
    QString head; // the bank part of the name in a bank schedule
    QString branch;
    QString acNumber;
    QString ifsc;
    QString purpose;
    QString acType; // the type's name
    qint64 opening = 0;
    qint64 receipts = 0;
    qint64 payments = 0;
    qint64 balance = 0;
};

struct Report {
    QString title;    // the institution
    QString subTitle; // also the grid's tag
    bool bankLayout = false;
    QList<Row> rows; // accounts in order, the Total row last
    // The filter lists' items ("All" is put in front by the view); the bank,
    // branch and type lists are refilled after a bank or deposit schedule only.
    QStringList banks, branches, typeNames, amountTests;
    QStringList typeNameItems, typeAbbrItems; // the split Types lists
};

// (10 - length) zeros and the code without its group letter, at most 10 characters;
// "9999999999" for the Total row.
QString sortKey(const QString& code);
inline const QString totalSortKey = QStringLiteral("9999999999");

// Bank, branch and account number of a bank account's name ("State Bank, Main Road, 12345").
struct BankParts {
    QString bank, branch, acNumber;
};
BankParts splitBankHead(const QString& headAc);

// An AC_Type with every known abbreviation replaced by its name; other text as stored.
QString typeName(const QString& acType);

// The amount test of the options (0 All, 1 ">= 1000", 2 "> 0", 3 "< 0", 4 "= 0") on a balance.
bool passesAmountTest(int amountFilter, qint64 balance);

// A debit head ("D") gains by payments, every other by receipts.
bool isDebitHead(const QString& crDr);
// opening + receipts - payments (credit) or + payments - receipts (debit); nothing on overflow.
std::optional<qint64> roll(const QString& crDr, qint64 opening, qint64 receipts, qint64 payments);

// The sub-title: report name, group name in parentheses and the period.
QString subTitle(const reports::ReportOptions& o, const QString& groupName, int curMonth);

// The group name of a General A/c text ("B - Bank Accounts" gives "Bank Accounts").
QString groupNameOf(const QString& generalAc);

// Rows sorted by sort key (the number after the group letter), with the Total row after them.
void orderAndTotal(QList<Row>& rows);

// Opens the report year's file named by the options.
Status openReportFile(db::Connection& conn, const reports::ReportOptions& o,
                      const QString& password);

Result<Report> build(const Inputs& in);

} // namespace schedules
