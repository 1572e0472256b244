#pragma once
// The Ledger report without a screen: the accounts of a range, the rows of
// the period with their openings, running balances and totals, the Annual
// View's months and the bank-wise view, and (with reconciliation marks on) the
// marks and pass-book rows. A function of the options and the report year's
// file; the grid adapter (LedgerGrid.cpp) only writes what it returns.

#include "core/BalanceRule.h"
#include "core/Result.h"
#include "reports/ReportOptions.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace ledger {

// One account of the chart as the ledger reads it.
struct Account {
    QString code;
    QString head;
    QString crDr;       // "D" debit, "C" or empty credit
    qint64 opening = 0; // OBalance in paise (0 for a numeric account)
    bool numeric = false;
    bool debit() const { return balanceRule::isDebit(crDr); }
};

// One row of the report. Texts are what the cells show; amounts are paise.
struct Row {
    int kind = 0; // reports::rowKind
    QString rec;  // Rec, or the serial number of a month or bank row
    QString date; // dd-mm-yyyy, a month's or a bank's name
    QString desc;
    QString code;
    QString head;
    QString chNo;
    QString chDate; // a cheque date, or the captions "O/B", "Total ", "Grand Total ", "Balance"
    QString passBookCaption; // "Pass Book" on a pass-book row
    QString rawDate;         // yyyymmdd
    QString rawChDate;
    qint64 receipts = 0, payments = 0, balance = 0, opening = 0;
    bool amounts = true;          // false: a month after today, or a heading
    bool keepZeroAmounts = false; // receipts and payments written even when 0 (pass-book rows)
    bool hasOpening = false;      // the bank-wise view's O/B cell
    bool receiptMarked = false, paymentMarked = false;
    qint64 passBookOpening =
        0; // a pass-book row: the account's opening the recalculation starts from
};

struct Report {
    QList<Row> rows;
    QString title;    // lblRTitle
    QString subTitle; // lblRSTitle and the grid's tag
    QString codeShown, headShown;
    int selectRow = 0;        // 1-based grid row to select (0 none)
    bool selectFocus = false; // the drill matched on the description
    bool annual = false;
    bool reconEntries = false; // the rows carry marks that may be ticked
};

// What the build takes from the session besides the options.
struct Context {
    QString instTitle;
    int curMonth = 0;
    qint32 todayYm = 0; // months after it show no amounts in the Annual View
    QString drillDesc, drillHead, drillDate, drillReceipts, drillPayments;
};

// The codes of a range, read from the chart: the same letter with the numeric
// part between From and To, numeric codes between their values, or a group
// letter alone; ascending.
QStringList rangeCodes(const QList<Account>& chart, const QString& from, const QString& to);

// Reads the chart (every head with a code).
Result<QList<Account>> readChart(db::Connection& conn);

// The options' sub-title for a report named name.
QString subTitle(const reports::ReportOptions& o, const QString& name, int curMonth);

// True when Transactions lacks RRCon or PRCon.
bool lacksReconColumns(db::Connection& conn);
// Adds the missing RRCon and PRCon to the file conn is open on.
Status addReconColumns(db::Connection& conn);

// The build. A failing read fails it as a whole.
Result<Report> build(const reports::ReportOptions& o, db::Connection& conn, const Context& cx);

// Plain decimal text of paise without grouping ("-1250.5").
QString plainAmount(qint64 paise);

} // namespace ledger
