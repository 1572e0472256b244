/*
 * Builds the grids the page tests print and the jobs that say how to lay them out. In a grid, row
 * 0 holds the captions and the body starts at row 1, while a job names its columns by index, so
 * the two must agree. Pair report with reportJob, cashBook or bigCashBook with cashJob, and
 * bigLedger with bigLedgerJob given the same reconciled flag. Figures and dates are fixed texts,
 * which lets a test look for exact strings on the page.
 */
#pragma once
// Small grids for the page tests: a report laid out like a ledger or a
// schedule, a cash book of days and a list, each with its row kinds.

#include "printing/GridSnapshot.h"
#include "printing/PageEngine.h"
#include "reports/RowKinds.h"

#include <QStringList>

namespace printTest {

using printing::GridSnapshot;
using printing::PageJob;

// Rec | Date | Head | Ch.Date | Receipts | Payments  (roles: head 2, chDate 3, sums 4 and 5)
inline GridSnapshot report(int rows) {
    // One row more than asked, for the captions: report(3) has rows 0 to 3, and report(0) has the
    // captions alone.
    GridSnapshot g = GridSnapshot::sized(rows + 1, 6);
    g.colWidths = {600, 1000, 2000, 1000, 1350, 1350};
    g.colAligns = {1, 1, 1, 1, 7, 7};
    const QStringList caps = {"Rec", "Date", "Head", "Ch.Date", "Receipts", "Payments"};
    for (int c = 0; c < 6; ++c)
        g.setText(0, c, caps[c]);
    for (int r = 1; r <= rows; ++r) {
        g.setText(r, 0, QString::number(r));
        g.setText(r, 1, QStringLiteral("01-04-2007"));
        g.setText(r, 2, QStringLiteral("Head %1").arg(r));
        // With 1.00 on each row, the receipts down to row r add up to r, so a sum carried over a
        // page can be told from the row it stops at. Ch.Date and Payments are not filled.
        g.setText(r, 4, QStringLiteral("1.00"));
    }
    g.title = QStringLiteral("Inst");
    g.subTitle = QStringLiteral("Ledger");
    return g;
}

// The role indexes follow the column order of report(); moving a column there means changing them
// here.
inline PageJob reportJob(int kind = 3) {
    PageJob j;
    j.layout = printing::Layout::Report;
    j.reportKind = kind;
    j.roles.head = 2;
    j.roles.chDate = 3;
    j.roles.receipts = 4;
    j.roles.payments = 5;
    j.today = QStringLiteral("16-12-2026");
    return j;
}

// The Cash Book layout: Rec, dummy, Date, Code, Head, Description, Ch.No., Ch.Date,
// Rt.No, Vr.No, Receipts, Payments.
struct CashEntry {
    QString head, narration, receipts, payments;
};

// A day with k entries makes k + 4 body rows: heading, opening, entries, closing and total. Two
// days of three entries give 14, or 15 rows with the captions. Record numbers run on from one day
// to the next.
inline GridSnapshot cashBook(const QList<QPair<QString, QList<CashEntry>>>& days) {
    QList<QStringList> rows;
    QList<int> kinds;
    int rec = 1;
    auto add = [&](QStringList cells, int kind) {
        // The copy into the grid below reads twelve cells of each row, so a shorter row must be
        // filled up first.
        while (cells.size() < 12)
            cells << QString();
        rows << cells;
        kinds << kind;
    };
    using namespace reports::rowKind;
    for (const auto& [day, entries] : days) {
        add({"", "", day, "", "", day}, heading);
        // The opening, closing and total figures are constants, not worked out from the entries;
        // other entry amounts leave them at 100.00.
        add({"", "", day, "", "", "", "", "O/B", "", "", "100.00", ""}, opening);
        for (const CashEntry& e : entries)
            add({QString::number(rec++), "", day, "101", e.head, e.narration, "", "", "", "",
                 e.receipts, e.payments},
                entry);
        add({"", "", day, "", "", "", "", "C/B", "", "", "", "100.00"}, closing);
        add({"", "", day, "", "", "", "", "Total ", "", "", "100.00", "100.00"}, total);
    }
    GridSnapshot g = GridSnapshot::sized(int(rows.size()) + 1, 12);
    g.colWidths = {600, 0, 0, 550, 2950, 1800, 1100, 1100, 525, 525, 1350, 1350};
    g.colAligns = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7, 7};
    const QStringList caps = {"Rec",    "dummy",   "Date",  "Code",  "Head of A/c", "Description",
                              "Ch.No.", "Ch.Date", "Rt.No", "Vr.No", "Receipts",    "Payments"};
    for (int c = 0; c < 12; ++c)
        g.setText(0, c, caps[c]);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 12; ++c)
            g.setText(r + 1, c, rows[r][c]);
        // kinds runs parallel to rows, one kind for each add; the shift by one skips the caption
        // row.
        g.rowKinds[r + 1] = kinds[r];
    }
    g.title = QStringLiteral("Inst");
    g.subTitle = QStringLiteral("Cash Book");
    return g;
}

inline PageJob cashJob() {
    PageJob j;
    j.layout = printing::Layout::CashBook;
    j.reportKind = 1;
    // Filled by position, so the order of the role fields matters. The first six point at Date,
    // Description, Head of A/c, Ch.Date, Receipts and Payments of the cash book grids.
    j.roles = {2, 5, 4, 7, 10, 11, 0, 0};
    j.today = QStringLiteral("16-12-2026");
    return j;
}

// A large year's pages: six-digit record numbers, cheque and voucher numbers and
// twelve-digit amounts, in the layouts the report builders give (their screen widths).
inline const QString bigAmount = QStringLiteral("9,87,65,43,210.99");
// Ten times bigAmount, and so one digit wider.
inline const QString bigTotal = QStringLiteral("98,76,54,32,109.90");

// The captions set the number of columns, so widths and aligns need as many comma-separated items,
// and no caption can hold a comma. kinds needs an item for each row, as it is read by row index.
inline GridSnapshot layoutGrid(const QList<QStringList>& rows, const QString& caps,
                               const QString& widths, const QString& aligns,
                               const QList<int>& kinds) {
    const QStringList c = caps.split(QLatin1Char(','));
    GridSnapshot g = GridSnapshot::sized(int(rows.size()) + 1, int(c.size()));
    // The values are appended below, so entries already in the lists would push them to the wrong
    // columns.
    g.colWidths.clear();
    g.colAligns.clear();
    for (const QString& w : widths.split(QLatin1Char(',')))
        g.colWidths << w.toInt();
    for (const QString& a : aligns.split(QLatin1Char(',')))
        g.colAligns << a.toInt();
    for (int i = 0; i < c.size(); ++i)
        g.setText(0, i, c[i]);
    for (int r = 0; r < rows.size(); ++r) {
        // A short row leaves its last cells unset, and cells past the last caption are dropped.
        for (int i = 0; i < rows[r].size() && i < c.size(); ++i)
            g.setText(r + 1, i, rows[r][i]);
        g.rowKinds[r + 1] = kinds[r];
    }
    g.title = QStringLiteral("Kovrin Public School");
    return g;
}

// A bank ledger of n entries of `amount` from Rec 199454 on; reconciled: every other
// entry marked, with the statement's pass-book row.
inline GridSnapshot bigLedger(int n, bool reconciled, const QString& amount = bigAmount,
                              const QString& totals = bigTotal) {
    using namespace reports::rowKind;
    QList<QStringList> rows;
    QList<int> kinds;
    // Reconciling puts a mark column after each amount column, at 9 and 11, which moves Payments
    // from 9 to 10 and Balance from 10 to 12.
    const int amountCol = 8, payCol = reconciled ? 10 : 9, balCol = reconciled ? 12 : 10;
    // Balance is the last column, so each row starts with balCol + 1 empty cells, 11 or 13, and
    // can be filled by index.
    QStringList ob(balCol + 1);
    ob[7] = QStringLiteral("O/B");
    ob[balCol] = bigAmount;
    rows << ob;
    kinds << opening;
    for (int i = 0; i < n; ++i) {
        QStringList e(balCol + 1);
        e[0] = QString::number(199454 + i);
        e[1] = QStringLiteral("15-03-2026");
        e[5] = i % 2 ? QStringLiteral("Salary for March 2026, teaching staff")
                     : QStringLiteral("Fees");
        e[6] = QStringLiteral("Chq %1").arg(299451 + i);
        e[7] = QStringLiteral("16-03-2026");
        // Even entries are receipts and odd ones payments, starting with a receipt.
        e[i % 2 ? payCol : amountCol] = amount;
        // The mark goes in the column just right of the entry's own amount: 9 for a receipt, 11
        // for a payment.
        if (reconciled && i % 2 == 0) e[9] = QStringLiteral("X");
        if (reconciled && i % 2 == 1) e[11] = QStringLiteral("X");
        e[balCol] = bigTotal;
        rows << e;
        kinds << entry;
    }
    if (reconciled) {
        QStringList pb(balCol + 1);
        pb[6] = QStringLiteral("Pass Book");
        pb[balCol] = bigAmount;
        rows << pb;
        kinds << passBook;
    }
    QStringList total(balCol + 1);
    total[7] = QStringLiteral("Total");
    total[amountCol] = totals;
    total[payCol] = totals;
    rows << total;
    // Qualified because the local row named total hides the row kind of that name.
    kinds << reports::rowKind::total;
    GridSnapshot g =
        reconciled
            ? layoutGrid(rows,
                         QStringLiteral("Rec,Date,dummy,Code,Head,Description,Ch/DD,Ch.Date,"
                                        "Receipts,*,Payments,*,Balance"),
                         QStringLiteral("600,1200,0,0,0,3000,1100,1100,1550,300,1550,300,1550"),
                         QStringLiteral("4,4,1,1,1,1,1,1,7,4,7,4,7"), kinds)
            : layoutGrid(rows,
                         QStringLiteral("Rec,Date,dummy,Code,Head,Description,Ch/DD,Ch.Date,"
                                        "Receipts,Payments,Balance"),
                         QStringLiteral("600,1200,0,0,0,3000,1100,1100,1550,1550,1550"),
                         QStringLiteral("4,4,1,1,1,1,1,1,7,7,7"), kinds);
    g.subTitle = reconciled ? QStringLiteral("Ledger Reconciliation of B1 from 01-03-2026")
                            : QStringLiteral("Ledger of B1 from 01-03-2026");
    return g;
}

// The flag must be the one given to bigLedger: without it, payments would point at column 9, which
// is a mark column in the reconciled grid.
inline PageJob bigLedgerJob(bool reconciled) {
    PageJob j;
    j.layout = printing::Layout::Report;
    j.reportKind = 4;
    j.reconciliation = reconciled;
    j.oneCodeLedger = true;
    j.codeLine = QStringLiteral("Code : B1");
    j.headLine = QStringLiteral("Head of A/c : State Bank of India");
    j.roles.desc = 5;
    j.roles.head = 4;
    j.roles.chDate = 7;
    j.roles.receipts = 8;
    j.roles.payments = reconciled ? 10 : 9;
    if (reconciled) {
        j.roles.receiptMark = 9;
        j.roles.paymentMark = 11;
    }
    j.today = QStringLiteral("16-12-2026");
    return j;
}

// The Cash Book of one day of n entries from Rec 199454 on.
inline GridSnapshot bigCashBook(int n) {
    using namespace reports::rowKind;
    const QString day = QStringLiteral("15-03-2026");
    QList<QStringList> rows;
    QList<int> kinds;
    auto add = [&](QStringList cells, int kind) {
        while (cells.size() < 12)
            cells << QString();
        // Set after the filling up, so that cell 2 exists; the rows passed in leave it blank.
        cells[2] = day;
        rows << cells;
        kinds << kind;
    };
    add({"", "", "", "", "", day}, heading);
    add({"", "", "", "", "", "", "", "O/B", "", "", bigAmount, ""}, opening);
    // Here the even entries are payments and the odd ones receipts, the reverse of bigLedger. The
    // numbers step together: the third entry has Rec 199456, Chq 299453, Rt.No 100936 and Vr.No
    // 109347.
    for (int i = 0; i < n; ++i)
        add({QString::number(199454 + i), "", "", "A101", "Salary of the teaching staff",
             "Being the salary for March 2026 of the teaching and the other staff",
             QStringLiteral("Chq %1").arg(299451 + i), "16-03-2026", QString::number(100934 + i),
             QString::number(109345 + i), i % 2 ? bigAmount : QString(),
             i % 2 ? QString() : bigAmount},
            entry);
    add({"", "", "", "", "", "", "", "C/B", "", "", "", bigAmount}, closing);
    add({"", "", "", "", "", "", "", "Total ", "", "", bigTotal, bigTotal}, total);
    GridSnapshot g = layoutGrid(
        rows,
        QStringLiteral("Rec,dummy,Date,Code,Head of A/c,Description,Ch.No.,Ch.Date,Rt.No,Vr.No,"
                       "Receipts,Payments"),
        QStringLiteral("600,0,0,550,2950,1800,1100,1100,525,525,1350,1350"),
        QStringLiteral("4,1,1,1,1,1,1,1,1,1,7,7"), kinds);
    // layoutGrid has already set the title, so just the subtitle is left to fill.
    g.subTitle = QStringLiteral("Cash Book from 15-03-2026 to 15-03-2026");
    return g;
}

} // namespace printTest
