#pragma once
// Shared formatting and date helpers of the global module (no widgets; the
// helpers that touch widgets are in core/widgets/WidgetHelpers.h).

#include "core/Result.h"

#include <QDate>
#include <QString>
#include <functional>
#include <limits>
#include <optional>


namespace gMain {

// ---- amounts ----
// Two decimals rounded half away from zero on the decimal value, Indian grouping
// (12,34,567.00), "Rs. " in front when withRs; 0 gives "" unless keepZero;
// zeroAsDigit turns "0.00" and "" into "0".
QString formatAmount(double amount, bool withRs = false, bool keepZero = false,
                     bool zeroAsDigit = false);
// Reading an amount back from a grid or label: every "," removed, then val().
double readAmount(const QString& text);
// Amounts as integer paise, rounded half away from zero; sums and equality use these.
qint64 toPaise(double amount);
double fromPaise(qint64 paise);
qint64 readPaise(const QString& text);

// The largest amount accepted anywhere (typed, imported, posted), 9,99,99,99,999.99 (ten
// integer digits). A year of yearRowsLimit such rows sums to under 2e18 paise, inside
// 64-bit paise with room for the openings, and any 64-bit paise figure has at most
// seventeen integer digits, so widestAmountText() bounds every amount and total shown.
constexpr qint64 maxAmountPaise = 999'999'999'999LL;
constexpr int maxAmountDigits = 10;
constexpr qint64 yearRowsLimit = 2'000'000;
constexpr qint64 maxYearTotalPaise = maxAmountPaise * yearRowsLimit;
static_assert(maxYearTotalPaise < std::numeric_limits<qint64>::max() / 4);
// The widest text an amount or total can take: a minus sign and seventeen nines, grouped.
// With withRs, "Rs. " in front. Widths of amount fields are measured on this.
QString widestAmountText(bool withRs = false);
// The widest text a single accepted amount can take (a row's cell, not a total).
QString widestEntryText();
// The one reader of an amount a user types, in paise. Empty text is 0. Accepted: ASCII
// digits, at most one decimal point, grouping commas where Indian ("1,23,456.50") or
// Western ("123,456.50") grouping puts them, a leading "-" only when allowNegative; up to three decimals, the
// third rounded half away from zero as stored amounts are. Exponents, inf, nan, blanks
// inside, other signs and anything above maxAmountPaise fail with the reason.
Result<qint64> parseAmount(const QString& text, bool allowNegative = false);
// A balance (a sum, or a closing carried into an opening) is no single amount: read as
// parseAmount reads one, bounded only by what 64-bit paise hold.
constexpr qint64 maxBalancePaise = 9'000'000'000'000'000'000LL;
constexpr int maxBalanceDigits = 17;
Result<qint64> parseBalance(const QString& text, bool allowNegative = true);
// A stored amount in paise, or nullopt when it is not finite or too large for 64-bit paise.
std::optional<qint64> storedPaise(double amount);
// Overflow-checked paise arithmetic: nullopt instead of a wrapped figure.
std::optional<qint64> addPaise(qint64 a, qint64 b);
std::optional<qint64> subPaise(qint64 a, qint64 b);

// ---- numbers ----
// The numeric value of a text: blanks anywhere are skipped, the leading number
// (sign, digits, point, exponent; &H hex and &O octal) is read, anything that does
// not start with a number gives 0.
double val(const QString& text);

// ---- dates ----
QString displayDate(const QDate& date);  // dd-mm-yyyy
QString isoDate(const QDate& date);      // yyyy-mm-dd
QString sortDate(const QDate& date);     // yyyymmdd
// Strict: a text that is not a real date gives std::nullopt.
std::optional<QDate> parseDisplayDate(const QString& text);
std::optional<QDate> parseIsoDate(const QString& text);
// A date as a user types it: dd-mm-yyyy and the short forms (5-3-08, 5/3/2008, 5.3 for
// this year); a two-digit year is read by typedYear. std::nullopt when it is no date.
std::optional<QDate> parseTypedDate(const QString& text, const QDate& today = QDate::currentDate());
// A two-digit year stands for the year of that ending nearest to today's: from 79 years
// before to 20 years after today's year (in 2026: 47 is 1947, 46 is 2046).
int typedYear(int yy, const QDate& today = QDate::currentDate());
QString displayToIso(const QString& displayText);  // "" when not a date
QString isoToDisplay(const QString& isoText);      // "" when not a date
// Batch stamp yymmddhhmm of a moment.
QString batchStamp(const QDateTime& moment);
// yyyymm of a date.
qint32 yearMonth(const QDate& date);

// Days of month 1..12 (Gregorian leap rule); 0 for any other month.
int daysInMonth(int month, int year);
// First day (dd-mm-yyyy) of the named month within the financial year starting in
// finYear (April..December in finYear, January..March in finYear + 1); "" for any
// other name. The one-argument form uses the open year.
QString monthStartDate(const QString& monthName, int finYear);
QString monthStartDate(const QString& monthName);

// ---- files ----
// Text after the last "." of the file name (folders not counted); "" when none.
QString fileExtension(const QString& fileName);

// ---- status and busy ----
// "<label> Valid upto <max> Letters."
QString textLimitText(int maxLength, const QString& fieldLabel);
// The main window installs how its status label shows (and blinks) a message.
void setStatusHook(std::function<void(const QString&)> hook);
void showStatus(const QString& text);
// The widgets layer installs how long work is shown (the wait cursor).
void setBusyHook(std::function<void(bool busy)> hook);
// Shows the busy indicator while it lives.
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Lets events run until more than `seconds` have passed.
void waitSecs(int seconds);

} // namespace gMain
