#pragma once
// Stand-ins for the report builders: each lays out its layout through the
// report view as the dispatch does, fills a few blocks of rows with their row
// kinds, records its kind and pushes a history entry.

#include "core/SessionState.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "reports/ReportState.h"
#include "reports/ReportView.h"
#include "reports/RowKinds.h"

#include <QStringList>

namespace stubReports {

using reports::rowKind::Kind;

struct Row {
    Kind kind;
    QStringList cells; // by column
};

inline void resetRoles() {
    reports::ColumnRoles().toSession(gMain::state());
}

inline void fill(FlexGrid& g, const QList<Row>& rows) {
    g.setRows(g.fixedRows() + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const int r = g.fixedRows() + i;
        for (int c = 0; c < rows[i].cells.size() && c < g.cols(); ++c)
            g.setTextMatrix(r, c, rows[i].cells[c]);
        reports::setRowKind(g, r, rows[i].kind);
    }
}

// The parts of a build every kind shares: kind, layout, rows, history entry.
inline void build(reports::ReportView& v, int kind, const QString& caps, const QString& widths,
                  const QString& aligns, int autoCol, const QList<Row>& rows,
                  const QString& codeFrom = QString()) {
    SessionState& s = gMain::state();
    s.reportKind = static_cast<qint16>(kind);
    v.setLevelKind(s.reportLevel, kind);
    s.gridBusy = true;
    v.reArrangeReportGrid(caps, widths, aligns, autoCol, QString());
    FlexGrid& g = *v.topGrid();
    fill(g, rows);
    reports::setGridTag(g, QStringLiteral("Stub %1").arg(kind));
    v.setLevelLoadedKind(s.reportLevel, kind);
    reports::ViewHistory& h = v.history();
    if (h.viewRestore) {
        h.viewRestore = false;
        h.pop();
    } else {
        reports::ViewEntry e;
        e.kind = static_cast<qint16>(kind);
        e.valid = true;
        e.codeFrom = codeFrom;
        h.push(e);
    }
    v.showView();
    s.gridBusy = false;
}

inline QString amount(double a) {
    return gMain::formatAmount(a);
}
inline QString raw(double a) {
    return QString::number(a, 'f', 2);
}

// A cash book of days, each: heading, O/B, entries (receipts), C/B, Total.
inline void cashBook(reports::ReportView& v, const QList<QList<double>>& days) {
    resetRoles();
    SessionState& s = gMain::state();
    s.colRec = 0, s.colSortKey = 1, s.colDate = 2, s.colCode = 3, s.colHead = 4, s.colDesc = 5;
    s.colChNo = 6, s.colChDate = 7, s.colReceiptNo = 8, s.colVoucherNo = 9, s.colReceipts = 10;
    s.colPayments = 11, s.colRawReceipts = 12, s.colRawPayments = 13, s.colRawDate = 14;
    s.colRawChDate = 15;
    QList<Row> rows;
    int rec = 1;
    for (int d = 0; d < days.size(); ++d) {
        const QString day = QStringLiteral("%1-04-2007").arg(d + 1, 2, 10, QLatin1Char('0'));
        QStringList blank(16);
        QStringList head = blank;
        head[5] = day;
        head[7] = day;
        rows << Row{reports::rowKind::heading, head};
        QStringList ob = blank;
        ob[7] = QStringLiteral("O/B");
        ob[10] = amount(100);
        ob[12] = raw(100);
        rows << Row{reports::rowKind::opening, ob};
        double sum = 0;
        for (double a : days[d]) {
            QStringList e = blank;
            e[0] = QString::number(rec);
            e[1] = QString::number(rec++);
            e[2] = day;
            e[3] = QStringLiteral("A%1").arg(rec);
            e[4] = QStringLiteral("Head %1").arg(rec);
            e[5] = QStringLiteral("Entry");
            e[10] = amount(a);
            e[12] = raw(a);
            rows << Row{reports::rowKind::entry, e};
            sum += a;
        }
        QStringList cb = blank;
        cb[7] = QStringLiteral("C/B");
        cb[11] = amount(100 + sum);
        cb[13] = raw(100 + sum);
        rows << Row{reports::rowKind::closing, cb};
        QStringList total = blank;
        total[7] = QStringLiteral("Total ");
        total[10] = amount(100 + sum);
        total[12] = raw(100 + sum);
        rows << Row{reports::rowKind::total, total};
    }
    build(v, 1,
          QStringLiteral("Rec,dummy,Date,Code,Head of A/c,Description,Ch.No.,Ch.Date,Rt.No,Vr.No,"
                         "Receipts,Payments,dReceipts,dPayments,dDate,dChDate"),
          QStringLiteral("600,0,0,550,2950,1800,1100,1100,525,525,1350,1350,0,0,0,0"),
          QStringLiteral("4,1,1,1,1,1,1,1,1,1,7,7,0,0,0,0"), s.colHead, rows);
}

// A plain ledger of one account: O/B, entries, Total.
inline void ledger(reports::ReportView& v, const QString& code, const QList<double>& receipts) {
    resetRoles();
    SessionState& s = gMain::state();
    s.colRec = 0, s.colDate = 1, s.colSortKey = 2, s.colCode = 3, s.colHead = 4, s.colDesc = 5;
    s.colChNo = 6, s.colChDate = 7, s.colReceipts = 8, s.colPayments = 9, s.colBalance = 10;
    s.colRawReceipts = 11, s.colRawPayments = 12, s.colRawBalance = 13, s.colRawDate = 14;
    s.colRawChDate = 15;
    s.codeFrom = code;
    s.codeTo = code;
    QList<Row> rows;
    QStringList blank(16);
    QStringList ob = blank;
    ob[7] = QStringLiteral("O/B");
    rows << Row{reports::rowKind::opening, ob};
    double sum = 0;
    int rec = 1;
    for (double a : receipts) {
        QStringList e = blank;
        e[0] = QString::number(rec);
        e[1] = QStringLiteral("0%1-04-2007").arg(rec);
        e[3] = code;
        e[5] = QStringLiteral("Receipt %1").arg(rec);
        e[8] = amount(a);
        e[11] = raw(a);
        e[14] = QStringLiteral("2007040%1").arg(rec++);
        rows << Row{reports::rowKind::entry, e};
        sum += a;
    }
    QStringList total = blank;
    total[7] = QStringLiteral("Total ");
    total[8] = amount(sum);
    total[11] = raw(sum);
    rows << Row{reports::rowKind::total, total};
    build(v, 4,
          QStringLiteral("Rec,Date,dummy,Code,Head,Description,Ch/DD,Ch.Date,Receipts,Payments,"
                         "Balance,dReceipts,dPayments,dBalance,dDate,dChDate"),
          QStringLiteral("600,1200,0,0,0,3000,1100,1100,1550,1550,1550,0,0,0,0,0"),
          QStringLiteral("4,4,1,1,1,1,1,1,7,7,7,7,7,7,1,1"), s.colDesc, rows, code);
}

struct Bank {
    QString name, branch, type;
    double balance;
};

// A bank schedule: one row per bank account and the Total row.
inline void bankSchedule(reports::ReportView& v, const QList<Bank>& banks) {
    resetRoles();
    SessionState& s = gMain::state();
    gMain::state().bankSchedule = true;
    gMain::state().scheduleShown = true;
    s.colCode = 0, s.colSortKey = 1, s.colHead = 2, s.colBranch = 3, s.colAcNumber = 4;
    s.colIFSC = 5, s.colPurpose = 6, s.colAcType = 7, s.colOpening = 8, s.colReceipts = 9;
    s.colPayments = 10, s.colBalance = 11, s.colRawOpening = 12, s.colRawReceipts = 13;
    s.colRawPayments = 14, s.colRawBalance = 15;
    QList<Row> rows;
    double sum = 0;
    int n = 1;
    for (const Bank& b : banks) {
        QStringList e(16);
        e[0] = QStringLiteral("B%1").arg(n);
        e[1] = QStringLiteral("%1").arg(n++, 9, 10, QLatin1Char('0'));
        e[2] = b.name;
        e[3] = b.branch;
        e[7] = b.type;
        e[11] = amount(b.balance);
        e[15] = raw(b.balance);
        rows << Row{reports::rowKind::entry, e};
        sum += b.balance;
    }
    QStringList total(16);
    total[1] = QStringLiteral("9999999999");
    total[2] = QStringLiteral("Total");
    total[11] = amount(sum);
    rows << Row{reports::rowKind::total, total};
    build(v, 3,
          QStringLiteral("Code,dummy,Bank,Branch,A/c Number,IFSC,Purpose,Type,O/B,Receipts,"
                         "Payments,Balance,dOB,dReceipts,dPayments,dBalance"),
          QStringLiteral("900,0,1800,1800,1000,1000,1000,1100,1500,1500,1500,1550,0,0,0,0"),
          QStringLiteral("4,1,1,1,1,1,1,1,7,7,7,7,7,7,7,7"), s.colHead, rows, QStringLiteral("B"));
}

} // namespace stubReports
