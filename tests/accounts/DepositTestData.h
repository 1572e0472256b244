#pragma once
// Deposit ledgers and register rows written straight into a fixture's year file.

#include "core/data/Db.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

namespace depositTest {

// A head of the chart: a deposit ledger by default (G_D "D" under group "D").
inline void addLedger(db::Connection& c, const QString& code, const QString& name,
                      const QString& group = QStringLiteral("D")) {
    Status st = c.exec(QStringLiteral("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups)"
                                      " VALUES (?, ?, 'D', 'D', ?)"),
                       {code, name, group});
    ASSERT_TRUE(st.ok()) << st.error().toStdString();
}

struct FDRow {
    QString code;
    qint64 rec = 0;
    QVariant amount = QVariant();
    QString fdCode = QString();
    QString depDate = QString(); // yyyy-mm-dd
    QString transRec = QString();
    QVariant maturity = QVariant();
};

inline QVariant orNull(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

inline void addFD(db::Connection& c, const FDRow& r) {
    Status st =
        c.exec(QStringLiteral("INSERT INTO FDs (Code, Rec, Amount, FDCode, DepDate, TransRec,"
                              " MaturityAmt) VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {r.code, double(r.rec), r.amount, orNull(r.fdCode), orNull(r.depDate),
                orNull(r.transRec), r.maturity});
    ASSERT_TRUE(st.ok()) << st.error().toStdString();
}

// Every FDs record as "rowid|Code|Rec|FDCode|Amount|TransRec", in stored order.
inline QStringList dumpFDs(db::Connection& c) {
    QStringList out;
    auto rows = c.query(QStringLiteral("SELECT rowid, * FROM FDs ORDER BY rowid"));
    EXPECT_TRUE(rows.ok()) << (rows.ok() ? "" : rows.error().toStdString());
    if (!rows.ok()) return out;
    for (const db::Row& r : *rows) {
        QStringList cells;
        for (int i = 0; i < r.count(); ++i)
            cells << r.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The record with that Rec, or an empty row.
inline db::Row fdByRec(db::Connection& c, qint64 rec) {
    auto rows = c.query(QStringLiteral("SELECT * FROM FDs WHERE Rec = ?"), {double(rec)});
    EXPECT_TRUE(rows.ok());
    EXPECT_EQ(rows.ok() ? rows->size() : -1, 1) << "Rec " << rec;
    return rows.ok() && rows->size() == 1 ? rows->first() : db::Row();
}

} // namespace depositTest
