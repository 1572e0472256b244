#pragma once
// Reading the cash book for the day grid: the numbers new entries continue
// from, and the rows of one day.

#include "core/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

namespace cashBookDay {

// What the first load after a file opens finds.
struct Counters {
    bool hasRows = false;
    qint64 lastRec = 0;       // Rec of the last row in Rec order
    QDate lastRowDate;        // that row's date: the day shown first
    QDate latestDate;         // the latest date in the file: no new entry may go before it
    qint64 lastReceiptNo = 0; // Receipt_No of the latest row (by Rec) that carries one
    qint64 lastVoucherNo = 0; // Voucher_No likewise
};

// Fails when Transactions can't be read; oldFormat then tells whether the
// file is one of the earlier format (no Transactions table at all).
struct ReadFailure {
    bool oldFormat = false;
    QString error;
};

Result<Counters> readCounters(db::Connection& conn, ReadFailure* failure = nullptr);

// One saved row of a day, as the grid shows it.
struct DayRow {
    qint64 rec = 0;
    QDate date;
    QString code;
    QString head; // Heads.Head_AC of the code; empty when there is no head row
    QString narration;
    QString cheque;
    QDate chequeDate;
    qint64 receiptNo = 0; // 0: none
    qint64 voucherNo = 0;
    double receipts = 0.0;
    double payments = 0.0;
    QString dBookId; // "0" when absent
};

} // namespace cashBookDay

// Its members move as bytes, so a day of many thousand rows grows its list without
// copying each row again.
Q_DECLARE_TYPEINFO(cashBookDay::DayRow, Q_RELOCATABLE_TYPE);

namespace cashBookDay {

// The rows of one day in Rec order.
Result<QList<DayRow>> readDay(db::Connection& conn, const QDate& day);

// A day argument of the load: dd-mm-yyyy or yyyy-mm-dd; invalid otherwise.
QDate parseDayText(const QString& text);

} // namespace cashBookDay
