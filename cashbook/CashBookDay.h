#pragma once
// Reading the cash book for the day grid: the numbers new entries continue
// from, and the rows of one day.

#include "core/Result.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <deque>
#include <vector>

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

// The rows of one day in Rec order as stored: numbers and dates read, texts kept as
// their bytes and made only when asked (a grid shows few of a day's thousands of rows).
// The rows stay where the read put them and an order walks them, and nothing read is
// moved as the day grows: a large day's memory is touched once, which is much of what its
// read costs (each new page of memory is a fault).
class DayLines {
public:
    qsizetype size() const { return qsizetype(m_order.size()); }
    bool isEmpty() const { return m_order.empty(); }

    qint64 rec(qsizetype i) const { return static_cast<qint64>(at(i).rec); }
    QDate date(qsizetype i) const { return at(i).date; }
    QString code(qsizetype i) const;
    QString head(qsizetype i) const;
    QString narration(qsizetype i) const;
    QString cheque(qsizetype i) const;
    QDate chequeDate(qsizetype i) const { return at(i).chequeDate; }
    qint64 receiptNo(qsizetype i) const { return at(i).receiptNo; }
    qint64 voucherNo(qsizetype i) const { return at(i).voucherNo; }
    double receipts(qsizetype i) const { return at(i).receipts; }
    double payments(qsizetype i) const { return at(i).payments; }
    QString dBookId(qsizetype i) const; // "0" when absent
    DayRow row(qsizetype i) const;

    // One row as read; its texts (narration, cheque, DBookID) lie one after another.
    struct Line {
        double rec = 0.0; // as the engine gives the value as a number
        double receipts = 0.0;
        double payments = 0.0;
        qint64 receiptNo = 0;
        qint64 voucherNo = 0;
        qint64 rowid = 0;
        QDate date;
        QDate chequeDate;
        qint32 block = 0; // of m_texts, where the texts begin
        quint32 offset = 0;
        quint32 narrationSize = 0;
        quint32 chequeSize = 0;
        quint32 dBookIdSize = 0;
        qint32 code = -1; // in m_codes; -1: NULL
        qint8 kind = 0;   // of the Rec value, as the engine orders kinds
    };

private:
    friend Result<DayLines> readDayLines(db::Connection& conn, const QDate& day);
    const Line& at(qsizetype i) const { return m_lines[m_order[size_t(i)]]; }
    QString text(const Line& x, quint32 skip, quint32 size) const;

    std::deque<Line> m_lines;        // in the order read
    std::vector<qint32> m_order;     // the lines in Rec order
    std::vector<QByteArray> m_texts; // the rows' texts, one after another, in blocks
    QList<QString> m_codes;          // the day's codes, each once
    QList<QString> m_heads;          // the head of each of them
};

Result<DayLines> readDayLines(db::Connection& conn, const QDate& day);

// The rows of one day in Rec order.
Result<QList<DayRow>> readDay(db::Connection& conn, const QDate& day);

// A day argument of the load: dd-mm-yyyy or yyyy-mm-dd; invalid otherwise.
QDate parseDayText(const QString& text);

} // namespace cashBookDay
