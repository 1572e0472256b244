#pragma once
// Posting one cash-book row into the year file: the Transactions row, the
// deposit register row for a payment to a deposit ledger, and the lock move
// on entering a new month, all in one transaction.

#include "core/Result.h"
#include "core/YearBook.h"

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace db {
class Connection;
}

namespace cashPosting {

// The grid row as the Day Book's Accept leaves it (texts of its cells).
struct PostingRow {
    QString date;       // col 1, dd-mm-yyyy
    QString code;       // col 2
    QString narration;  // col 4
    QString cheque;     // col 5
    QString chequeDate; // col 6, as typed; empty for none
    QString receipts;   // col 9, amount text
    QString payments;   // col 10, amount text
    QString dBookId;    // col 11
    QString cashId;     // col 12
};

// The open year's counters before the post.
using Counters = YearBook::Counters;

struct PostResult {
    qint64 rec = 0;
    QDate date;
    qint64 receipts = 0;  // paise
    qint64 payments = 0;  // paise
    qint64 receiptNo = 0; // 0: none given
    qint64 voucherNo = 0;
    bool depositRowAdded = false;
    qint64 depositRec = 0;
    bool lockMoved = false;
    Counters after; // the counters to adopt (only once the post has committed)
};

// The typed cheque date turned round into a date: "12/05/2007", "12-05-2007",
// "12.05.2007" and "/05-06-2007" forms. An empty text is no date (valid
// result, invalid QDate); a text that is no real date is an error.
Result<QDate> parseChequeDate(const QString& typed);

// Checks the row, then writes it. Nothing is written when it fails, and the
// caller's counters are not to change. failAfterInsert, when set, is called
// after the Transactions row is written and may fail the post (tests).
Result<PostResult> postRow(db::Connection& conn, const PostingRow& row, const Counters& counters,
                           const std::function<Status()>& failAfterInsert = {});

} // namespace cashPosting
