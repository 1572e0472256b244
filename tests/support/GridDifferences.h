/*
 * Collects the differences of two grids into one line of text, so a test can compare it with an
 * empty string and print it on failure. Grids of different size are reported by that alone;
 * otherwise every cell is visited, and one cell can give several entries.
 */
#pragma once
// Every cell of two grids compared through each accessor and each model role: the
// differences named, empty when the grids read alike.

#include "core/widgets/FlexGrid.h"
#include "core/widgets/FlexGridModel.h"

#include <QStringList>

inline QString gridDifferences(const FlexGrid& a, const FlexGrid& b) {
    // Sizes are settled first because the loops below take their bounds from a and use them on b
    // as well.
    if (a.rows() != b.rows())
        return QStringLiteral("rows %1 against %2").arg(a.rows()).arg(b.rows());
    if (a.cols() != b.cols())
        return QStringLiteral("cols %1 against %2").arg(a.cols()).arg(b.cols());
    QStringList out;
    for (int r = 0; r < a.rows(); ++r) {
        if (a.rowData(r) != b.rowData(r)) out << QStringLiteral("row data of %1").arg(r);
        for (int c = 0; c < a.cols(); ++c) {
            const auto at = QStringLiteral("%1,%2").arg(r).arg(c);
            // Both texts go into a single arg call, so a "%2" inside the first text is not taken
            // for a placeholder.
            if (a.textMatrix(r, c) != b.textMatrix(r, c))
                out << at + QStringLiteral(" text \"%1\" against \"%2\"")
                                .arg(a.textMatrix(r, c), b.textMatrix(r, c));
            if (a.cellForeColor(r, c) != b.cellForeColor(r, c)) out << at + QStringLiteral(" fore");
            if (a.cellBackColor(r, c) != b.cellBackColor(r, c)) out << at + QStringLiteral(" back");
            if (a.cellFontBold(r, c) != b.cellFontBold(r, c)) out << at + QStringLiteral(" bold");
            if (a.cellAlignment(r, c) != b.cellAlignment(r, c))
                out << at + QStringLiteral(" align");
            // The roles are what a view asks the model for when it draws, so they are compared
            // besides the accessors. A changed text can thus appear twice, as text and as role 0,
            // Qt::DisplayRole.
            for (int role : {int(Qt::DisplayRole), int(Qt::ForegroundRole), int(Qt::FontRole),
                             int(Qt::TextAlignmentRole), int(Qt::BackgroundRole)}) {
                const QModelIndex ia = a.gridModel()->index(r, c), ib = b.gridModel()->index(r, c);
                if (a.gridModel()->data(ia, role) != b.gridModel()->data(ib, role))
                    out << at + QStringLiteral(" role %1").arg(role);
            }
        }
    }
    return out.join(QStringLiteral("; "));
}
