/*
 * Binds test rows as parameters into INSERT statements on an open connection. An insert that fails
 * stops the test helper with a fatal gtest failure, but the calling test runs on unless it checks
 * for that itself.
 */
#pragma once
// Rows for the cash-book tests, written straight into a fixture's year file.

#include "core/data/Db.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

namespace cashBookTest {

struct TxRow {
    qint64 rec;
    QString date; // yyyy-mm-dd
    QString code;
    double receipts = 0;
    double payments = 0;
    qint64 receiptNo = 0; // 0: none
    qint64 voucherNo = 0;
    QString narration = QString();
    QString cheque = QString();
    QString chDate = QString(); // yyyy-mm-dd or empty
};

// Zero and negative numbers become an empty QVariant: receiptNo 0 is bound as no value, 12 as 12.
inline QVariant orNull(qint64 n) {
    return n > 0 ? QVariant(n) : QVariant();
}
inline QVariant orNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// The two numbers and the cheque date go through orNull; date, narration and cheque are bound as
// they stand, even when empty. Rec is bound as a double, exact for whole numbers up to 2^53.
inline void addTx(db::Connection& c, const TxRow& r) {
    Status st =
        c.exec(QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code, Narration, Cheque,"
                              " Receipt_No, Voucher_No, Receipts, Payments, DBookID, Ch_Date)"
                              " VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
               {double(r.rec), r.date, r.code, r.narration, r.cheque, orNull(r.receiptNo),
                orNull(r.voucherNo), r.receipts, r.payments, QStringLiteral("0712061010"),
                orNull(r.chDate)});
    ASSERT_TRUE(st.ok()) << st.error().toStdString();
}

inline void addHead(db::Connection& c, const QString& code, const QString& name,
                    const QString& crDr, QVariant opening = QVariant(),
                    QVariant second = QVariant()) {
    Status st =
        c.exec(QStringLiteral("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, OBalance, CBalance)"
                              " VALUES (?,?,?,?,?,?)"),
               {code, name, QStringLiteral("D"), crDr, opening, second});
    ASSERT_TRUE(st.ok()) << st.error().toStdString();
}

// Gives -1 when the query fails, so a failure can't pass for an empty table's 0.
inline qint64 count(db::Connection& c, const QString& table) {
    auto v = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoteName(table));
    return v.ok() ? v->toLongLong() : -1;
}

} // namespace cashBookTest
