#include "cashbook/CashBookDay.h"

#include "core/data/Db.h"

#include <QHash>

namespace cashBookDay {

namespace {

Result<Counters> failRead(const QString& error, bool oldFormat, ReadFailure* failure) {
    if (failure) {
        failure->oldFormat = oldFormat;
        failure->error = error;
    }
    return Result<Counters>::fail(error);
}

// The latest row (by Rec) whose number column holds a number above 0.
Result<qint64> latestNumber(db::Connection& conn, const QString& column) {
    // column is one of two constants below, never user text
    auto v = conn.scalar(QStringLiteral("SELECT %1 FROM Transactions WHERE %1 > 0"
                                        " ORDER BY Rec DESC, rowid DESC LIMIT 1")
                             .arg(db::quoteName(column)));
    if (!v.ok()) return Result<qint64>::fail(v.error());
    return v->isNull() ? qint64(0) : v->toLongLong();
}

} // namespace

Result<Counters> readCounters(db::Connection& conn, ReadFailure* failure) {
    if (!conn.hasTable(QStringLiteral("Transactions")))
        return failRead(QStringLiteral("The data file has no cash book table."), true, failure);

    Counters c;
    auto last = conn.query(QStringLiteral(
        "SELECT Rec, RDate FROM Transactions ORDER BY Rec DESC, rowid DESC LIMIT 1"));
    if (!last.ok()) return failRead(last.error(), false, failure);
    if (last->isEmpty()) return c;

    c.hasRows = true;
    c.lastRec = static_cast<qint64>(last->first().number(QStringLiteral("Rec")));
    c.lastRowDate = last->first().date(QStringLiteral("RDate"));

    auto latest = conn.scalar(QStringLiteral("SELECT MAX(RDate) FROM Transactions"));
    if (!latest.ok()) return failRead(latest.error(), false, failure);
    c.latestDate = QDate::fromString(latest->toString(), Qt::ISODate);
    if (!c.latestDate.isValid()) c.latestDate = c.lastRowDate;

    auto receipt = latestNumber(conn, QStringLiteral("Receipt_No"));
    if (!receipt.ok()) return failRead(receipt.error(), false, failure);
    auto voucher = latestNumber(conn, QStringLiteral("Voucher_No"));
    if (!voucher.ok()) return failRead(voucher.error(), false, failure);
    c.lastReceiptNo = *receipt;
    c.lastVoucherNo = *voucher;
    return c;
}

Result<QList<DayRow>> readDay(db::Connection& conn, const QDate& day) {
    const QString iso = day.toString(Qt::ISODate);
    // The head names of the day's codes in one pass over Heads; the first head
    // of a code in stored order wins (nothing stops two rows sharing a code).
    QHash<QString, QString> heads;
    Status st = conn.forEach(
        QStringLiteral("SELECT Code, Head_AC FROM Heads WHERE Code IN"
                       " (SELECT Code FROM Transactions WHERE RDate = ?) ORDER BY rowid"),
        {iso}, [&](const db::Row& r) {
            const QString key =
                r.text(QStringLiteral("Code")).toUpper(); // codes compare case-blind
            if (!heads.contains(key)) heads.insert(key, r.text(QStringLiteral("Head_AC")));
            return true;
        });
    if (!st.ok()) return Result<QList<DayRow>>::fail(st.error());

    const QString sql = QStringLiteral(
        "SELECT Rec, RDate, Code, Narration, Cheque, Ch_Date, Receipt_No, Voucher_No, Receipts,"
        " Payments, DBookID FROM Transactions WHERE RDate = ? ORDER BY Rec, rowid");
    QList<DayRow> out;
    // Read by column number in place: nothing per row is looked up by name.
    st = conn.scan(sql, {iso}, [&](const db::Cursor& c) {
        DayRow d;
        d.rec = static_cast<qint64>(c.number(0));
        d.date = c.date(1);
        d.code = c.text(2);
        d.head = heads.value(d.code.toUpper());
        d.narration = c.text(3);
        d.cheque = c.text(4);
        d.chequeDate = c.date(5);
        d.receiptNo = c.integer(6);
        d.voucherNo = c.integer(7);
        d.receipts = c.number(8);
        d.payments = c.number(9);
        d.dBookId = c.text(10);
        if (d.dBookId.isEmpty()) d.dBookId = QStringLiteral("0");
        out.append(std::move(d));
        return true;
    });
    if (!st.ok()) return Result<QList<DayRow>>::fail(st.error());
    return out;
}

QDate parseDayText(const QString& text) {
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd-MM-yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d;
}

} // namespace cashBookDay
