#pragma once
// Small year files for the Cash Book and Receipts and Payments tests: heads, plain
// rows, and balanced batches as Accept writes them (every entry with its cash side
// on "C", so each batch's receipts equal its payments).

#include "reports/ReportOptions.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/YearFixture.h"

#include <QList>
#include <gtest/gtest.h>

namespace cashBookYear {

struct Entry {
    QString code;
    double receipts = 0;
    double payments = 0;
};

class Year {
public:
    Year() : conn(fx.open()) {}
    bool ok() const { return fx.ok() && conn != nullptr; }

    void head(const QString& code, const QString& name, const QString& crDr = QStringLiteral("D"),
              QVariant opening = QVariant(), QVariant second = QVariant(),
              const QString& group = QString()) {
        cashBookTest::addHead(*conn, code, name, crDr, opening, second);
        if (!group.isEmpty())
            conn->exec(QStringLiteral("UPDATE Heads SET Groups = ? WHERE rowid = ?"),
                       {group, conn->lastInsertRowId()});
    }
    // One row, as it stands (no cash side).
    void row(const QString& date, const QString& code, double receipts, double payments,
             const QString& narration = QString()) {
        cashBookTest::addTx(*conn, {++rec, date, code, receipts, payments, receipts > 0 ? ++rno : 0,
                                    payments > 0 ? ++vno : 0, narration});
    }
    // A batch of entries on one day, each followed by its cash side.
    void batch(const QString& date, const QList<Entry>& entries) {
        for (const Entry& e : entries) {
            row(date, e.code, e.receipts, e.payments, QStringLiteral("Entry %1").arg(rec + 1));
            row(date, QStringLiteral("C"), e.payments, e.receipts);
        }
    }

    reports::ReportOptions options(int kind,
                                   reports::Period period = reports::Period::Yearly) const {
        reports::ReportOptions o;
        o.kind = kind;
        o.period = period;
        o.year = fx.year();
        o.yearFile = fx.path();
        o.connStr = fx.connStr();
        return o;
    }
    static reports::ReportOptions months(reports::ReportOptions o, int from, int to) {
        o.period = reports::Period::Monthly;
        o.fromMonth = from;
        o.toMonth = to;
        return o;
    }
    static reports::ReportOptions days(reports::ReportOptions o, QDate from, QDate to) {
        o.period = reports::Period::Daily;
        o.fromDate = from;
        o.toDate = to;
        return o;
    }

    YearFixture fx;
    std::shared_ptr<db::Connection> conn;
    qint64 rec = 0, rno = 0, vno = 0;
};

inline qint64 paise(double a) {
    return qint64(a * 100 + (a < 0 ? -0.5 : 0.5));
}

} // namespace cashBookYear
