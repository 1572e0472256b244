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
        g.setText(r, 4, QStringLiteral("1.00"));
    }
    g.title = QStringLiteral("Inst");
    g.subTitle = QStringLiteral("Ledger");
    return g;
}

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

inline GridSnapshot cashBook(const QList<QPair<QString, QList<CashEntry>>>& days) {
    QList<QStringList> rows;
    QList<int> kinds;
    int rec = 1;
    auto add = [&](QStringList cells, int kind) {
        while (cells.size() < 12)
            cells << QString();
        rows << cells;
        kinds << kind;
    };
    using namespace reports::rowKind;
    for (const auto& [day, entries] : days) {
        add({"", "", day, "", "", day}, heading);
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
    j.roles = {2, 5, 4, 7, 10, 11, 0, 0};
    j.today = QStringLiteral("16-12-2026");
    return j;
}

} // namespace printTest
