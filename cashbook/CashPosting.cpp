/*
 * Turns the cell texts of one cash-book row into database rows and works out the counters that
 * follow from them. Control runs in three stages: the texts are checked and converted, the rows
 * are written inside one transaction, and the new counters are filled in once the commit has
 * succeeded. Numbering rests on the counters passed in, not on the Transactions table, so a caller
 * posting several rows must pass the returned counters on to the next call. Amounts are handled as
 * whole paise and turned into doubles when they are bound to a statement.
 */
#include "cashbook/CashPosting.h"

#include "core/data/Db.h"
#include "core/data/LockPoint.h"
#include "cashbook/Paise.h"
#include "core/SessionState.h"

#include <QFileInfo>
#include <QStringList>

namespace cashPosting {

namespace {

// QChar::isDigit also accepts the digits of other scripts, so the limit of 128 keeps the test to
// 0-9. An empty text is not a number here, which is what refuses a date with a blank part such as
// "12--2007".
bool allDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (!c.isDigit() || c.unicode() >= 128) return false;
    return true;
}

template <typename T> Result<T> refuse(const QString& text) {
    return Result<T>::fail(text);
}

} // namespace

Result<QDate> parseChequeDate(const QString& typed) {
    QString t = typed.trimmed();
    // Success with an invalid QDate means "no date", so callers have to test isValid() as well as
    // ok().
    if (t.isEmpty()) return QDate();
    // The Day Book joins instrument and date with "/", which can leave one in front.
    if (t.contains(QLatin1Char('-')) && t.contains(QLatin1Char('/')) &&
        t.startsWith(QLatin1Char('/')))
        t = t.mid(1).trimmed();
    // A dash outranks a slash and a slash outranks the dot. "/05-06-2007" has lost its leading
    // slash by now and is split at the dashes into 05, 06 and 2007, giving 5 June 2007.
    QChar sep = QLatin1Char('.');
    if (t.contains(QLatin1Char('-')))
        sep = QLatin1Char('-');
    else if (t.contains(QLatin1Char('/')))
        sep = QLatin1Char('/');
    const QStringList parts = t.split(sep);
    const QString bad = QStringLiteral("Invalid Cheque Date: %1").arg(typed.trimmed());
    if (parts.size() != 3) return refuse<QDate>(bad);
    const QString day = parts[0].trimmed();
    const QString month = parts[1].trimmed();
    const QString year = parts[2].trimmed();
    // The year needs all four digits, so "12.05.07" is refused rather than given a century by
    // guesswork.
    if (!allDigits(day) || !allDigits(month) || !allDigits(year) || day.size() > 2 ||
        month.size() > 2 || year.size() != 4)
        return refuse<QDate>(bad);
    // Parts of the right length can still name no day: 31-02-2007 passes the digit test and is
    // stopped by isValid().
    const QDate d(year.toInt(), month.toInt(), day.toInt());
    if (!d.isValid()) return refuse<QDate>(bad);
    return d;
}

// Expects counters that match the file, since the row's numbers are taken from them without
// looking at the table. Every failure returns before the commit, and the counters passed in are
// const, so a caller that ignores a failed result still holds the old ones.
Result<PostResult> postRow(db::Connection& conn, const PostingRow& row, const Counters& counters,
                           const std::function<Status()>& failAfterInsert) {
    // Everything is checked before the first write.
    const QDate date = QDate::fromString(row.date.trimmed(), QStringLiteral("dd-MM-yyyy"));
    if (!date.isValid())
        return refuse<PostResult>(QStringLiteral("Invalid Entry Date: %1").arg(row.date.trimmed()));
    // The file's year is the one its name gives, as the session takes it on open.
    const int finYear = gMain::finYear(conn.path());
    if (finYear <= 1980)
        return refuse<PostResult>(QStringLiteral("The financial year of the file %1 is not known.")
                                      .arg(QFileInfo(conn.path()).fileName()));
    // Both ends are included: for 2023 the range is 01-04-2023 to 31-03-2024. The message pads the
    // second year to two digits, so 1999 is shown as 1999-00.
    if (date < QDate(finYear, 4, 1) || date > QDate(finYear + 1, 3, 31))
        return refuse<PostResult>(QStringLiteral("The date %1 is outside the financial year %2-%3.")
                                      .arg(date.toString(QStringLiteral("dd-MM-yyyy")))
                                      .arg(finYear)
                                      .arg((finYear + 1) % 100, 2, 10, QLatin1Char('0')));
    const auto chequeDate = parseChequeDate(row.chequeDate);
    if (!chequeDate.ok()) return refuse<PostResult>(chequeDate.error());
    const auto receipts = gMain::parseAmount(row.receipts);
    if (!receipts)
        return refuse<PostResult>(QStringLiteral("Invalid Receipt Amount: %1\r\n%2")
                                      .arg(row.receipts.trimmed(), receipts.error()));
    const auto payments = gMain::parseAmount(row.payments);
    if (!payments)
        return refuse<PostResult>(QStringLiteral("Invalid Payment Amount: %1\r\n%2")
                                      .arg(row.payments.trimmed(), payments.error()));
    // One side above zero is enough. The row is refused here when neither is.
    if (*receipts <= 0 && *payments <= 0)
        return refuse<PostResult>(QStringLiteral("Invalid or Empty Record."));
    const QString code = row.code.trimmed();
    if (code.isEmpty()) return refuse<PostResult>(QStringLiteral("Invalid Account Code."));
    // Every row belongs to an account of the chart (a deposit row most of all).
    auto head = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Heads WHERE Code = ?"), {code});
    if (!head.ok()) return refuse<PostResult>(head.error());
    if (head->toLongLong() == 0)
        return refuse<PostResult>(
            QStringLiteral("There is no account with the code %1.").arg(code));

    PostResult out;
    // With lastRec 117 this row becomes 118. The receipt and voucher series advance separately,
    // each only when its own side has an amount.
    out.rec = counters.lastRec + 1;
    out.date = date;
    out.receipts = *receipts;
    out.payments = *payments;
    out.after = counters;
    if (out.receipts > 0) out.receiptNo = counters.lastReceiptNo + 1;
    if (out.payments > 0) out.voucherNo = counters.lastVoucherNo + 1;

    db::Transaction tx(conn);
    if (!tx.ok()) return refuse<PostResult>(tx.status().error());

    // A default QVariant is bound as NULL, which keeps "no number" apart from a real number 0.
    const QVariant noNumber; // stored as NULL: the column is left empty
    const QVariant noDate;
    Status st = conn.exec(
        QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code, Narration, Cheque, Receipt_No,"
                       " Voucher_No, Receipts, Payments, DBookID, CashID, Ch_Date)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {double(out.rec), date.toString(Qt::ISODate), row.code, row.narration, row.cheque,
         out.receiptNo > 0 ? QVariant(out.receiptNo) : noNumber,
         out.voucherNo > 0 ? QVariant(out.voucherNo) : noNumber, paise::toDouble(out.receipts),
         paise::toDouble(out.payments), row.dBookId, row.cashId,
         chequeDate->isValid() ? QVariant(chequeDate->toString(Qt::ISODate)) : noDate});
    if (!st.ok()) return refuse<PostResult>(st.error());
    // Runs while the Transactions row is written but not committed, so a failure here shows
    // whether that row is given up with the rest.
    if (failAfterInsert) {
        st = failAfterInsert();
        if (!st.ok()) return refuse<PostResult>(st.error());
    }

    // A payment to a deposit ledger opens its row in the deposit register.
    if (out.payments > 0 && row.code.trimmed().startsWith(QLatin1Char('D'), Qt::CaseInsensitive)) {
        // MAX + 1: a count would repeat a number after a deletion.
        auto top = conn.scalar(QStringLiteral("SELECT MAX(Rec) FROM FDs"));
        if (!top.ok()) return refuse<PostResult>(top.error());
        // MAX over an empty table is NULL and reads as 0, so the first deposit gets 1. With 1 and
        // 3 left after deleting 2, this gives 4 where a count would give 3 again.
        out.depositRec = static_cast<qint64>(top->toDouble()) + 1;
        // TransRec joins the entry's date and its Rec: entry 118 of 5 April 2023 is stored as
        // "20230405118".
        st = conn.exec(
            QStringLiteral("INSERT INTO FDs (Code, Amount, Rec, TransRec) VALUES (?, ?, ?, ?)"),
            {row.code, paise::toDouble(out.payments), double(out.depositRec),
             date.toString(QStringLiteral("yyyyMMdd")) + QString::number(out.rec)});
        if (!st.ok()) return refuse<PostResult>(st.error());
        out.depositRowAdded = true;
    }

    // The first post of a new month locks every earlier row.
    if (counters.newMonth) {
        // The row just inserted stays open: if it is 118, the lock becomes 117, and rows up to and
        // including the lock count as locked.
        const qint64 lock = out.rec - 1;
        auto titles = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Titles"));
        if (!titles.ok()) return refuse<PostResult>(titles.error());
        // Without a title row the lock has no place to be kept, so the whole post is given up, the
        // inserted row included.
        if (titles->toLongLong() == 0)
            return refuse<PostResult>(
                QStringLiteral("The lock point could not be stored: the file has no title row."));
        st = lockPoint::store(conn, lock);
        if (!st.ok()) return refuse<PostResult>(st.error());
        out.lockMoved = true;
        out.after.lockRec = lock;
    }

    st = tx.commit();
    if (!st.ok()) return refuse<PostResult>(st.error());

    // A side that drew no number keeps its last one, so a payment leaves the receipt series where
    // it was.
    out.after.lastRec = out.rec;
    if (out.receiptNo > 0) out.after.lastReceiptNo = out.receiptNo;
    if (out.voucherNo > 0) out.after.lastVoucherNo = out.voucherNo;
    // A back-dated entry must not move the last entry's date back.
    if (!counters.lastDate.isValid() || date > counters.lastDate) out.after.lastDate = date;
    // Cleared so that the next row posted with these counters does not move the lock again and
    // close the row just written.
    out.after.newMonth = false;
    return out;
}

} // namespace cashPosting
