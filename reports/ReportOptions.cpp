/*
 * Turns the chosen report options into dates and into a history entry, and back again when a view
 * is restored. Months run in financial-year order, April to March, with year as the starting year.
 * toViewEntry stores the period as resolved dates plus one flag per period kind; applyViewEntry
 * reads these in the reverse direction, so a field added to one needs its counterpart in the
 * other.
 */
#include "reports/ReportOptions.h"

#include "reports/ViewHistory.h"

#include "core/gMain.h"

namespace reports {

namespace {

// A whole number 1..12 written as digits only; 0 otherwise.
int monthOf(const QString& text) {
    // toInt refuses an empty text and "4.5" alike, and both end as 0.
    bool ok = false;
    const int m = text.trimmed().toInt(&ok);
    return ok && m >= 1 && m <= 12 ? m : 0;
}

} // namespace

// April gives 1, December 9, January 10 and March 12, so months compare in financial-year order.
int monthOrder(int month) {
    return month >= 4 ? month - 3 : month + 9;
}

// For finYear 2023, April falls in 2023 and February in 2024.
int monthYear(int month, int finYear) {
    return month >= 4 ? finYear : finYear + 1;
}

QDate ReportOptions::periodFrom() const {
    switch (period) {
    case Period::Daily:
        return fromDate;
    case Period::Monthly:
        return QDate(monthYear(fromMonth, year), fromMonth, 1);
    case Period::Yearly:
    case Period::Annual:
        break;
    }
    return QDate(year, 4, 1);
}

QDate ReportOptions::periodTo() const {
    switch (period) {
    case Period::Daily:
        return toDate;
    case Period::Monthly: {
        const QDate first(monthYear(toMonth, year), toMonth, 1);
        return first.addDays(first.daysInMonth() - 1);
    }
    case Period::Yearly:
    case Period::Annual:
        break;
    }
    return QDate(year + 1, 3, 31);
}

// Cuts at the first " - ": "B1 - Banks - City" gives "B1".
QString ReportOptions::generalAcCode() const {
    const int dash = generalAc.indexOf(QStringLiteral(" - "));
    return (dash < 0 ? generalAc : generalAc.left(dash)).trimmed();
}

ViewEntry toViewEntry(const ReportOptions& o) {
    ViewEntry e;
    e.kind = static_cast<qint16>(o.kind);
    e.yearly = o.period == Period::Yearly;
    e.monthly = o.period == Period::Monthly;
    e.daily = o.period == Period::Daily;
    e.annual = o.period == Period::Annual;
    e.fromDate = o.periodFrom();
    e.toDate = o.periodTo();
    e.fromDay = static_cast<qint16>(e.fromDate.day());
    e.toDay = static_cast<qint16>(e.toDate.day());
    e.fromMonth = static_cast<qint16>(e.fromDate.month());
    e.toMonth = static_cast<qint16>(e.toDate.month());
    e.fromYear = static_cast<qint16>(o.year);
    // A daily range takes the calendar year of its last day; the other periods end in the year
    // after o.year.
    e.toYear = static_cast<qint16>(o.period == Period::Daily ? e.toDate.year() : o.year + 1);
    // A starting value; ReportLevels::noteDrilledRow replaces it once a row is drilled.
    e.selRow = 1;
    e.valid = true;
    if (o.kind == kindSchedules) {
        e.codeFrom = o.generalAcCode();
        // The whole General A/c text, so a rebuild has its own group's layout and title.
        e.headFrom = o.generalAc;
    } else {
        e.codeFrom = o.codeFrom;
        e.codeTo = o.codeTo;
        e.headFrom = o.headFrom;
        e.headTo = o.headTo;
    }
    e.amountFilter = static_cast<qint16>(o.amountFilter);
    if (o.kind == kindSchedules || o.kind == kindCollection) {
        // An empty bank stands for "All"; applyViewEntry turns it back.
        e.bank = o.bank == QStringLiteral("All") ? QString() : o.bank;
        e.acType = o.acType;
    }
    e.reportYear = o.year > 0 ? QString::number(o.year) : QString();
    e.reportYearFile = o.yearFile;
    e.reportConnStr = o.connStr;
    return e;
}

void applyViewEntry(const ViewEntry& e, ReportOptions& o) {
    o.kind = e.kind;
    // Yearly is the fallback when no flag is set.
    o.period = e.annual    ? Period::Annual
               : e.daily   ? Period::Daily
               : e.monthly ? Period::Monthly
                           : Period::Yearly;
    o.fromDate = e.fromDate;
    o.toDate = e.toDate;
    // Months outside 1 to 12 are ignored and o keeps its own.
    if (e.fromMonth >= 1 && e.fromMonth <= 12) o.fromMonth = e.fromMonth;
    if (e.toMonth >= 1 && e.toMonth <= 12) o.toMonth = e.toMonth;
    if (e.kind != kindSchedules) {
        o.codeFrom = e.codeFrom;
        o.codeTo = e.codeTo;
        o.headFrom = e.headFrom;
        o.headTo = e.headTo;
    } else if (!e.headFrom.isEmpty()) {
        o.generalAc = e.headFrom;
    }
    o.amountFilter = e.amountFilter;
    if (e.kind == kindSchedules || e.kind == kindCollection) {
        o.bank = e.bank.isEmpty() ? QStringLiteral("All") : e.bank;
        o.acType = e.acType.isEmpty() ? QStringLiteral("All") : e.acType;
    }
    // Year, file and connection travel together; without a file just the year is taken, from
    // fromYear.
    if (!e.reportYearFile.isEmpty()) {
        o.year = int(gMain::val(e.reportYear));
        o.yearFile = e.reportYearFile;
        o.connStr = e.reportConnStr;
    } else if (e.fromYear > 0) {
        o.year = e.fromYear;
    }
    o.restored = true;
}

bool fromMonthValid(const QString& fromText) {
    const double v = gMain::val(fromText);
    return !(v == 0 || v > 12);
}

// From 11 to 2 is in order, since monthOrder gives 8 and 11; from 2 to 11 is not. Equal months
// pass, and when both texts are bad, From is reported.
MonthCheck checkMonthRange(const QString& fromText, const QString& toText) {
    const int from = monthOf(fromText);
    const int to = monthOf(toText);
    if (from == 0) return MonthCheck::BadFrom;
    if (to == 0) return MonthCheck::BadTo;
    if (monthOrder(to) < monthOrder(from)) return MonthCheck::ToBeforeFrom;
    return MonthCheck::Ok;
}

} // namespace reports
