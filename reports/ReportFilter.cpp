/*
 * Decides row by row which lines of a schedule grid stay visible and rebuilds the Total rows from
 * what is left. filterReports makes one pass from the top: an entry row is matched against the
 * checked texts and the amount test, then either collapsed to height 0 or added to running sums,
 * and a Total row further down is written from those sums. Because totals read what earlier rows
 * left behind, the pass has to run downwards. Hiding is purely a matter of row height, so a later
 * pass with a wider choice can bring a row back.
 */
#include "reports/ReportFilter.h"

#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "reports/RowKinds.h"

namespace reportFilter {

QString CheckList::checkedText() const {
    QString text;
    // checked may be shorter than items; an item without an entry counts as unchecked.
    for (int i = 0; i < items.size(); ++i)
        if (i < checked.size() && checked[i]) text += items[i] + QLatin1Char(',');
    return text;
}

QString CheckList::firstChecked() const {
    for (int i = 0; i < items.size(); ++i)
        if (i < checked.size() && checked[i]) return items[i];
    return {};
}

// The order matters: ">= All" has to be caught before ">=", or the word All would be read as an
// amount. For ">= 500" the first two characters are dropped and "500" is read, so the operator
// must lead the text. A test in no known form lets nothing through.
bool passesTest(const QString& rawTest, qint64 paise) {
    const QString test = rawTest.trimmed();
    if (test == QLatin1String("All")) return true;
    if (test == QLatin1String("= 0")) return paise == 0;
    if (test == QLatin1String("> 0")) return paise > 0;
    if (test == QLatin1String("< 0")) return paise < 0;
    if (test == QLatin1String("<> 0")) return paise != 0;
    if (test.contains(QLatin1String(">= All"))) return true;
    if (test.contains(QLatin1String(">="))) return paise >= gMain::readPaise(test.mid(2).trimmed());
    if (test.contains(QLatin1String("<="))) return paise <= gMain::readPaise(test.mid(2).trimmed());
    return false;
}

namespace {

// ",a,b," holds ",value," (case not counted); an empty value passes with "All".
bool listHolds(const QString& listText, const QString& value) {
    if (value.isEmpty()) return listText.contains(QLatin1String(",All,"), Qt::CaseInsensitive);
    // The commas on both sides stop partial hits: "SB" is not found in ",SBI,".
    return listText.contains(QLatin1Char(',') + value + QLatin1Char(','), Qt::CaseInsensitive);
}

struct Sums {
    qint64 opening = 0, balance = 0, payments = 0, receipts = 0;
};

void addCell(qint64& sum, const FlexGrid& g, int row, int col) {
    // A role column of 0 or less is skipped, which keeps column 0 out of the sums.
    if (col <= 0) return;
    const QString t = g.textMatrix(row, col).trimmed();
    if (!t.isEmpty()) sum += gMain::readPaise(t);
}

void writeCell(FlexGrid& g, int row, int col, qint64 paise) {
    if (col <= 0) return;
    g.setTextMatrix(row, col, gMain::formatAmount(gMain::fromPaise(paise)));
}

} // namespace

bool filterReports(FlexGrid& g, const Input& in, const reports::ColumnRoles& roles) {
    if (!in.bankSchedule && !in.scheduleShown) return false;
    // The front comma completes the ",a,b," form listHolds needs. With nothing checked the text
    // stays empty, and then no value matches, not even a blank one.
    const QString banks = in.lists[0].checkedText().isEmpty()
                              ? QString()
                              : QLatin1Char(',') + in.lists[0].checkedText();
    const QString branches = in.lists[1].checkedText().isEmpty()
                                 ? QString()
                                 : QLatin1Char(',') + in.lists[1].checkedText();
    const QString types = in.lists[2].checkedText().isEmpty()
                              ? QString()
                              : QLatin1Char(',') + in.lists[2].checkedText();
    const QString test = in.lists[4].firstChecked().trimmed();
    const int base = g.rowHeight(0);

    Sums sums;
    bool filtered = false;
    bool shown = false;
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        const int kind = reports::rowKindOf(g, r);
        if (reports::isTotalRow(kind)) {
            // A total stands only under rows that stay; it sums them.
            if (shown) {
                g.setRowHeight(r, base);
                writeCell(g, r, roles.opening, sums.opening);
                writeCell(g, r, roles.balance, sums.balance);
                writeCell(g, r, roles.payments, sums.payments);
                writeCell(g, r, roles.receipts, sums.receipts);
            } else {
                g.setRowHeight(r, 0);
                filtered = true;
            }
            continue;
        }
        if (kind != reports::rowKind::entry) {
            g.setRowHeight(r, base);
            continue;
        }
        bool keep = true;
        if (in.bankSchedule) {
            keep = listHolds(banks, g.textMatrix(r, roles.head).trimmed()) &&
                   listHolds(branches, g.textMatrix(r, roles.branch).trimmed()) &&
                   listHolds(types, g.textMatrix(r, roles.acType).trimmed());
        }
        // With no test checked the row goes; the cell is read just when a real test is set.
        if (keep && test != QLatin1String("All"))
            keep = !test.isEmpty() &&
                   passesTest(test, gMain::readPaise(g.textMatrix(r, in.amountCol).trimmed()));
        if (!keep) {
            g.setRowHeight(r, 0);
            filtered = true;
            continue;
        }
        g.setRowHeight(r, base);
        addCell(sums.opening, g, r, roles.opening);
        addCell(sums.balance, g, r, roles.balance);
        addCell(sums.payments, g, r, roles.payments);
        addCell(sums.receipts, g, r, roles.receipts);
        shown = true;
    }
    return filtered;
}

} // namespace reportFilter
