#pragma once
// The report on show at one level of the report view, as one value: the kind
// asked for and the kind built, the options it was built from, its columns by
// meaning, its layout, the titles over it and the grid that holds its rows
// (each row's kind in the grid's row data, see RowKinds.h). The report pane
// owns one per level; the view history keeps one per entry, without the grid,
// since a rebuild makes the rows again.

#include "reports/ColumnRoles.h"
#include "reports/ReportLayout.h"
#include "reports/ReportOptions.h"

#include <QString>
#include <QStringList>
#include <array>

class FlexGrid;

namespace reports {

struct ReportShown {
    int kind = 0;       // asked for
    int loadedKind = 0; // built
    ReportOptions options;
    ColumnRoles roles;

    struct Layout {
        // The kind the grid was laid out for: Verify Ledger lays its rows over a level
        // without making the level its kind.
        int kind = 0;
        reportLayout::Family family = reportLayout::Family::none;
        QStringList aligns;
        QStringList defaults; // the layout's own widths
        int autoWidCol = -1;
        bool bankSchedule = false;  // a bank or deposit schedule
        bool scheduleShown = false; // a schedule
        bool bankWise = false;      // a ledger with "Select Bank Wise" ticked
        bool recon = false;         // built with the reconciliation marks
    } layout;

    struct Titles {
        QString title;
        QString subTitle;
        QString dateLine;
        std::array<QString, 4> totals; // the totals strip: opening, receipts, payments, balance
    } titles;

    FlexGrid* grid = nullptr;

    // Verify Ledger: the accounts a row outside any account's block leads to, from the
    // last account checked to the end of the range asked for.
    QString verifyFrom, verifyTo;

    // The ledger on show covers one account only.
    bool oneCodeLedger() const {
        return layout.kind == kindLedger && options.codeFrom == options.codeTo;
    }
};

} // namespace reports
