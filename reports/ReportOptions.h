#pragma once
// The options of one report build as a plain value: the options window fills
// it (or a rebuild from the view history does), the dispatch chooses the
// layout from it and the builders read it. Builders never read the window.

#include <QDate>
#include <QString>

namespace reports {

struct ViewEntry;

enum ReportKind : int {
    kindNone = 0,
    kindCashBook = 1,
    kindReceiptsPayments = 2,
    kindSchedules = 3,
    kindLedger = 4,
    kindCollection = 5,
    kindChart = 6,
    kindVerifyLedger = 7,
    kindFixedDeposits = 9,
    // The Income and Expenditure view: a kind of its own, so nothing meant for a report
    // grid acts on the report hidden under it.
    kindIncomeExpenditure = 10,
};

enum class Period { Yearly, Monthly, Daily, Annual };

struct ReportOptions {
    int kind = kindNone;
    int pageIndex = 0; // the options page the values came from
    Period period = Period::Yearly;
    int fromMonth = 4; // calendar months 1..12
    int toMonth = 4;
    QDate fromDate; // the Daily period
    QDate toDate;
    // The report year and the file the builders read.
    int year = 0;
    QString yearFile;
    QString connStr;
    // What a build reads of the open year, copied from it on the GUI thread before the
    // build's worker starts (the dispatch does): no builder reads the session.
    QString password;    // of yearFile, when connStr names no file
    int openFinYear = 0; // the year open, and its current month (1..12; 0: none)
    int openMonth = 0;
    QString openTitle; // the institution's title, for a file whose Titles row names none
    // Ledger
    QString codeFrom;
    QString codeTo;
    QString headFrom;
    QString headTo;
    bool bankWise = false; // "Select Bank Wise" ticked
    bool reconMode = false;
    // Receipts and Payments
    bool withBalance = true;
    // Schedules ("B - Banks") and Collection of A/c
    QString generalAc;
    QString bank = QStringLiteral("All");
    QString acType = QStringLiteral("All"); // abbreviation, or "All"
    int amountFilter = 0;                   // index in "All,>= 1000,> 0,< 0,= 0"
    // Set by the dispatch from the layout.
    QString reportName;
    // A rebuild of a history entry, and the row to select after it.
    bool restored = false;
    int selectRow = 0;

    // First and last day of the period in the report year.
    QDate periodFrom() const;
    QDate periodTo() const;
    // The group letter of the Schedules' General A/c text ("B - Banks" gives "B").
    QString generalAcCode() const;
};

// The history entry of a build.
ViewEntry toViewEntry(const ReportOptions& options);
// A rebuild: the entry's kind, period, codes, filters and year replace the options'.
void applyViewEntry(const ViewEntry& entry, ReportOptions& options);

// Months are counted April (first) to March (last).
int monthOrder(int month);
// The calendar year a month of the financial year starting in finYear falls in.
int monthYear(int month, int finYear);

// The checks of the From and To month entries.
enum class MonthCheck { Ok, BadFrom, BadTo, ToBeforeFrom };
// A From entry alone: its numeric value must be 1 to 12.
bool fromMonthValid(const QString& fromText);
MonthCheck checkMonthRange(const QString& fromText, const QString& toText);

} // namespace reports
