/*
 * Picks the settings key for a report's column widths, reads the list and works out the width of
 * the stretching column. A family from familyOf leads through widthKey to resolveWidths, while
 * autoWidth is plain arithmetic in twips.
 */
#include "reports/ReportLayout.h"

#include "core/AppSettings.h"

#include <algorithm>
#include <cmath>

namespace reportLayout {

Family familyOf(bool bankSchedule, int levelKind, const QString& codeFrom, bool bankWise) {
    if (bankSchedule) return Family::bank;
    switch (levelKind) {
    case 1:
        return Family::cashBook;
    case 2:
        return Family::receiptsPayments;
    case 3:
        return Family::schedules;
    case 4: {
        const QString c = codeFrom.trimmed();
        const bool bankGroup = c == QLatin1String("B") || c == QLatin1String("D");
        return bankGroup && bankWise ? Family::ledgerBankWise : Family::ledger;
    }
    default:
        return Family::none;
    }
}

QString widthKey(Family family) {
    switch (family) {
    case Family::dayGrid:
        return QStringLiteral("ColWid");
    case Family::cashBook:
        return QStringLiteral("ColWidRCB");
    case Family::receiptsPayments:
        return QStringLiteral("ColWidRRP");
    case Family::schedules:
        return QStringLiteral("ColWidRS");
    case Family::bank:
        return QStringLiteral("ColWidRBank");
    case Family::ledger:
        return QStringLiteral("ColWidRL");
    case Family::ledgerBankWise:
        return QStringLiteral("ColWidRLW");
    case Family::none:
        break;
    }
    return {};
}

// A saved list is judged by its length alone: with 7 captions, 6 saved entries are replaced by the
// defaults. Changed defaults update the twin but do not displace a saved list that still fits.
QStringList resolveWidths(const QString& key, const QString& defaults, int captionCount) {
    const QString sec = QString::fromLatin1(section);
    const QString twin = key + QStringLiteral("Org");
    if (appSettings::getText(sec, twin) != defaults) appSettings::set(sec, twin, defaults);
    QStringList widths = appSettings::getText(sec, key, defaults).split(QLatin1Char(','));
    if (widths.size() != captionCount) {
        appSettings::set(sec, key, defaults);
        widths = defaults.split(QLatin1Char(','));
    }
    return widths;
}

// nearbyint follows the floating-point rounding mode; in the default one 2.5 gives 2 and 3.5 gives
// 4.
int roundEven(double value) {
    return int(std::nearbyint(value));
}

// With a 10300 wide grid, free is 10000. Columns adding up to 11000 take a 3000 column to 2500;
// adding up to 8900 they take it to 3500, as 1100 / 2.2 is 500.
int autoWidth(int width, int sum, int gridWidth) {
    if (width <= 0) return width;
    const int free = roundEven(gridWidth - 300.0);
    if (free < sum) return std::max(1500, width - roundEven((sum - free) / 2.0));
    return width + roundEven((free - sum) / 2.2);
}

} // namespace reportLayout
