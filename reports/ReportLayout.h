#pragma once
// The arithmetic of a report grid's layout: which saved-width key a layout
// uses, the widths it takes from the settings store (and the default twin it
// keeps current), and the auto-width column's share of the free width.
// Widget-free, so it is tested on its own.

#include <QString>
#include <QStringList>

namespace reportLayout {

// Section of the settings store that holds the width lists.
inline constexpr const char* section = "Settings";

// The column chooser's menus, one per layout family (and the day grid's).
enum class Family {
    none = -1,
    dayGrid,
    cashBook,
    receiptsPayments,
    schedules,
    bank,
    ledger,
    ledgerBankWise
};

// The family by the layout flags: a bank schedule, else the level's kind (1 to 4; a
// ledger is bank-wise when its From code is "B" or "D" with "Select Bank Wise").
Family familyOf(bool bankSchedule, int levelKind, const QString& codeFrom, bool bankWise);
// "ColWidRCB" and the like; empty for none. The default twin is key + "Org".
QString widthKey(Family family);

// Reads the width list a layout uses and keeps the store current: the default
// twin takes `defaults` when it differs; a saved list is used when it has one entry
// per caption, else the defaults are stored and used. A missing key gives the defaults.
QStringList resolveWidths(const QString& key, const QString& defaults, int captionCount);

// Rounding of the layout: halves to the even number.
int roundEven(double value);

// The auto-width column's new width for a grid `gridWidth` twips wide whose columns
// add up to `sum`: narrower by half the excess but not below 1500, or wider by the
// shortfall / 2.2. A hidden column (0) stays hidden.
int autoWidth(int width, int sum, int gridWidth);

} // namespace reportLayout
