#pragma once
// Two year files of one institution for the year-end tests: heads, cash-book rows,
// deposits and titles written straight into them, and the heads read back in paise.

#include "core/data/Db.h"
#include "core/gMain.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

namespace yearEndTest {

struct Head {
    QString code;
    QString gd = QStringLiteral("D");
    QString crDr = QStringLiteral("C");
    double opening = 0;
    QVariant second = QVariant(); // CBalance
    QString obReqd = QString();
    QString groups = QString();
};

inline void addHeads(db::Connection& c, const QList<Head>& heads) {
    for (const Head& h : heads) {
        const Status st =
            c.exec(QStringLiteral(
                       "INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups, Level, "
                       "OBalance, CBalance, Type_IE, Type_AL, BankID, AC_Type, IFSC, OBReqd) "
                       "VALUES (?, ?, ?, ?, ?, 1, ?, ?, 'IE', 'AL', 'BK1', 'MAAC', 'IFSC0', ?)"),
                   {h.code, QStringLiteral("Head ") + h.code, h.gd, h.crDr, h.groups, h.opening,
                    h.second, h.obReqd});
        ASSERT_TRUE(st.ok()) << h.code.toStdString() << ": " << st.error().toStdString();
    }
}

inline void addRow(db::Connection& c, const QString& code, double receipts, double payments) {
    static int rec = 0;
    const Status st =
        c.exec(QStringLiteral("INSERT INTO Transactions (Rec, RDate, Code, "
                              "Receipts, Payments) VALUES (?, '2023-06-01', ?, ?, ?)"),
               {double(++rec), code, receipts, payments});
    ASSERT_TRUE(st.ok()) << st.error().toStdString();
}

// Code and opening balance in paise of every head, in stored order.
inline QList<QPair<QString, qint64>> openings(db::Connection& c) {
    QList<QPair<QString, qint64>> out;
    auto rows = c.query(QStringLiteral("SELECT Code, OBalance FROM Heads ORDER BY rowid"));
    EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
    if (!rows) return out;
    for (const db::Row& r : std::as_const(*rows))
        out.append(
            {r.text(QStringLiteral("Code")), gMain::toPaise(r.number(QStringLiteral("OBalance")))});
    return out;
}

inline qint64 count(db::Connection& c, const QString& table) {
    auto v = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoteName(table));
    return v.ok() ? v->toLongLong() : -1;
}

// Makes the next statement of the kind on the table fail as the engine would, when the
// condition (SQL on NEW) holds.
inline void failWhen(db::Connection& c, const QString& table, const QString& event,
                     const QString& condition) {
    const Status st = c.execScript(QStringLiteral("CREATE TRIGGER injected_%1_%2 BEFORE %2 ON %1 "
                                                  "WHEN %3 BEGIN SELECT RAISE(ABORT, 'injected "
                                                  "failure'); END")
                                       .arg(table, event, condition));
    ASSERT_TRUE(st.ok()) << st.error().toStdString();
}

} // namespace yearEndTest
