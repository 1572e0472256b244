/*
 * Puts a cash book, a ledger or a bank schedule with amounts chosen by a test on show, without
 * reading any accounts. cashBook, ledger and bankSchedule first set the column roles and then
 * compose their rows as lists of cell texts, which they hand to build together with the headings,
 * widths and alignments. The same column numbers thus stand in the roles, in the cell indexes and
 * in the order of the comma lists, and a change to one must be made in all three. The session
 * state is shared: its reportLevel tells build which level it is filling.
 */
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

// Data starts after the fixed rows: with one fixed row and three rows given, the grid gets four
// rows and the first goes into row 1. Cells beyond the last column are dropped.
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
    // The level learns its kind before the layout, and is marked as loaded with it further down,
    // once the rows are in.
    v.setLevelKind(s.reportLevel, kind);
    // Stays set until the view is shown, so code that looks at the flag can tell a grid being
    // filled from a finished one.
    s.gridBusy = true;
    v.reArrangeReportGrid(caps, widths, aligns, autoCol, QString());
    FlexGrid& g = *v.topGrid();
    fill(g, rows);
    reports::setGridTag(g, QStringLiteral("Stub %1").arg(kind));
    v.setLevelLoadedKind(s.reportLevel, kind);
    reports::ViewHistory& h = v.history();
    // A build that restores an earlier view pops instead of pushing, so going back adds no entry.
    // Clearing the flag makes the next build an ordinary one again.
    if (h.viewRestore) {
        h.viewRestore = false;
        h.pop();
    } else {
        reports::ViewEntry e;
        e.kind = static_cast<qint16>(kind);
        e.valid = true;
        e.codeFrom = codeFrom;
        // Taken from the view at this point, so changes to shown() belong before the call of
        // build, as in ledger and bankSchedule.
        e.shown = v.shown();
        h.push(e);
    }
    v.showView();
    s.gridBusy = false;
}

inline QString amount(double a) {
    return gMain::formatAmount(a);
}
// Plain digits with a point and two decimals, 1234.5 becoming 1234.50, for the raw columns, which
// all three layouts hide with width 0.
inline QString raw(double a) {
    return QString::number(a, 'f', 2);
}

// A cash book of days, each: heading, O/B, entries (receipts), C/B, Total.
inline void cashBook(reports::ReportView& v, const QList<QList<double>>& days) {
    reports::ColumnRoles& cr = v.roles();
    // Clears the roles first, so that one this layout does not use keeps no column number from the
    // report built before.
    reports::resetReportColumns(cr);
    cr.rec = 0, cr.sortKey = 1, cr.date = 2, cr.code = 3, cr.head = 4, cr.desc = 5;
    cr.chNo = 6, cr.chDate = 7, cr.receiptNo = 8, cr.voucherNo = 9, cr.receipts = 10;
    cr.payments = 11, cr.rawReceipts = 12, cr.rawPayments = 13, cr.rawDate = 14;
    cr.rawChDate = 15;
    QList<Row> rows;
    int rec = 1;
    for (int d = 0; d < days.size(); ++d) {
        const QString day = QStringLiteral("%1-04-2007").arg(d + 1, 2, 10, QLatin1Char('0'));
        QStringList blank(16);
        blank[2] = day; // every row of the day carries its date, as the builder writes them
        QStringList head = blank;
        head[5] = day;
        rows << Row{reports::rowKind::heading, head};
        QStringList ob = blank;
        ob[7] = QStringLiteral("O/B");
        // Each day opens with 100 again; nothing is carried over from the day before. Entries of
        // 50 and 25 give a closing of 175 in the payments column and a Total of 175 in the
        // receipts column.
        ob[10] = amount(100);
        ob[12] = raw(100);
        rows << Row{reports::rowKind::opening, ob};
        double sum = 0;
        for (double a : days[d]) {
            QStringList e = blank;
            e[0] = QString::number(rec);
            // The number goes up here, so the code and head below are one ahead: entry 1 is A2,
            // Head 2. It runs on across the days.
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
          QStringLiteral("4,1,1,1,1,1,1,1,1,1,7,7,0,0,0,0"), cr.head, rows);
}

// A plain ledger of one account: O/B, entries, Total.
inline void ledger(reports::ReportView& v, const QString& code, const QList<double>& receipts) {
    reports::ColumnRoles& cr = v.roles();
    reports::resetReportColumns(cr);
    cr.rec = 0, cr.date = 1, cr.sortKey = 2, cr.code = 3, cr.head = 4, cr.desc = 5;
    cr.chNo = 6, cr.chDate = 7, cr.receipts = 8, cr.payments = 9, cr.balance = 10;
    cr.rawReceipts = 11, cr.rawPayments = 12, cr.rawBalance = 13, cr.rawDate = 14;
    cr.rawChDate = 15;
    // Set before build, which lays out the view and stores shown() in the history entry.
    v.shown().options.codeFrom = code;
    v.shown().options.codeTo = code;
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
        // The day is one digit after a fixed 0, which suits up to nine receipts. The third gives
        // 03-04-2007 here and 20070403 as its raw date.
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
          QStringLiteral("4,4,1,1,1,1,1,1,7,7,7,7,7,7,1,1"), cr.desc, rows, code);
}

struct Bank {
    QString name, branch, type;
    double balance;
};

// A bank schedule: one row per bank account and the Total row.
inline void bankSchedule(reports::ReportView& v, const QList<Bank>& banks) {
    reports::ColumnRoles& cr = v.roles();
    reports::resetReportColumns(cr);
    // Both flags must be in place before build arranges the grid and records the view.
    v.shown().layout.bankSchedule = true;
    v.shown().layout.scheduleShown = true;
    cr.code = 0, cr.sortKey = 1, cr.head = 2, cr.branch = 3, cr.acNumber = 4;
    cr.ifsc = 5, cr.purpose = 6, cr.acType = 7, cr.opening = 8, cr.receipts = 9;
    cr.payments = 10, cr.balance = 11, cr.rawOpening = 12, cr.rawReceipts = 13;
    cr.rawPayments = 14, cr.rawBalance = 15;
    QList<Row> rows;
    double sum = 0;
    int n = 1;
    for (const Bank& b : banks) {
        QStringList e(16);
        e[0] = QStringLiteral("B%1").arg(n);
        // Nine digits with leading zeros, 000000001 for the first bank, so that text order equals
        // number order.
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
    // Ten nines sort after the banks' keys, both as text and as a number, which keeps the Total
    // last.
    total[1] = QStringLiteral("9999999999");
    total[2] = QStringLiteral("Total");
    total[11] = amount(sum);
    rows << Row{reports::rowKind::total, total};
    build(v, 3,
          QStringLiteral("Code,dummy,Bank,Branch,A/c Number,IFSC,Purpose,Type,O/B,Receipts,"
                         "Payments,Balance,dOB,dReceipts,dPayments,dBalance"),
          QStringLiteral("900,0,1800,1800,1000,1000,1000,1100,1500,1500,1500,1550,0,0,0,0"),
          QStringLiteral("4,1,1,1,1,1,1,1,7,7,7,7,7,7,7,7"), cr.head, rows, QStringLiteral("B"));
}

} // namespace stubReports
