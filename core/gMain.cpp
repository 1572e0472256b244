/*
 * Turns amounts into whole paise or grouped rupee text, reads typed amounts and dates back, and
 * passes status and busy signals to installed hooks. A double bound for text or paise goes through
 * one decimal rounding step, so the printed amount and the stored paise agree. Typed amounts can
 * take a lenient path through val, which yields 0 for what it can't read, or a strict one that
 * builds paise straight from the digits and returns a failure with a message. Dates pass through
 * QDate, so impossible ones come out empty. The hooks are shared statics without a lock, and a
 * signal sent before one is set is dropped.
 */
#include "core/gMain.h"

#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>

namespace {

// The amount rounded to two decimals, half away from zero on its decimal
// (shortest round-trip) value. Made on the stack: the day grid formats thousands
// of amounts in one load.
struct Rounded {
    bool negative = false;
    // Points into buf, so a copied Rounded would still refer to the original's storage. There is
    // no terminating zero; readers must go by intCount.
    const char* digits = nullptr; // integer digits (at least one, no leading zero) then two decimals
    int intCount = 1;
    char buf[420];
};

// Rounds on digits instead of multiplying by 100, because 1.005 * 100 is slightly below 100.5 in
// binary and would lose a paisa. Here the text "1.005" has third decimal 5 and becomes 1.01.
// Expects a fresh Rounded, since a positive amount leaves negative as it was.
void roundAmount(double amount, Rounded& r) {
    // buf: [0] room for a carry, then the integer digits and the decimals.
    char* const out = r.buf;
    // NaN and infinity have no digits to copy, so they become 0.00 without a sign.
    if (!std::isfinite(amount)) {
        std::memcpy(out, "000", 3);
        r.digits = out;
        r.intCount = 1;
        return;
    }
    // Room for the longest cases: the largest double has 309 integer digits, and the smallest ones
    // need fewer than 330 characters. That is why the result's error code isn't tested.
    char text[400];
    const auto res = std::to_chars(text, text + sizeof(text), amount, std::chars_format::fixed);
    const char* p = text;
    const char* const end = res.ptr;
    if (p < end && *p == '-') {
        r.negative = true;
        ++p;
    }
    const char* point = std::find(p, end, '.');
    int n = 1;
    for (const char* q = p; q < point; ++q)
        out[n++] = *q;
    // A whole number is written without a point, so its decimals are filled with zeros; 12.5 gives
    // 5, 0 and a third digit of 0.
    const char* frac = point < end ? point + 1 : end;
    char third = '0';
    for (int k = 0; k < 3; ++k) {
        const char c = frac + k < end ? frac[k] : '0';
        if (k < 2)
            out[n++] = c;
        else
            third = c;
    }
    int first = 1;
    if (third >= '5') {
        // Add one unit of the last digit.
        int i = n - 1;
        // Carries through trailing nines. For 9.995 the digits 999 all turn to 0, i falls below
        // first, and the spare place at out[0] takes the 1, giving 10.00.
        while (i >= first && out[i] == '9')
            out[i--] = '0';
        if (i >= first)
            ++out[i];
        else
            out[first = 0] = '1';
    }
    int ints = n - first - 2;
    while (ints > 1 && out[first] == '0') {
        ++first;
        --ints;
    }
    if (ints == 0) {
        out[--first] = '0';
        ints = 1;
    }
    r.digits = out + first;
    r.intCount = ints;
    // A remainder that rounds to nothing has no sign (-0.004 is 0.00).
    if (ints == 1 && std::memcmp(r.digits, "000", 3) == 0) r.negative = false;
}

// Built on first use, so a hook can be set even while other static objects are still being
// constructed.
std::function<void(bool)>& busyHook() {
    static std::function<void(bool)> hook;
    return hook;
}

std::function<void(const QString&)>& statusHook() {
    static std::function<void(const QString&)> h;
    return h;
}

} // namespace

namespace gMain {

// The zero options count only without the "Rs. " prefix, and zeroAsDigit wins over keepZero. Zero
// is then "0", empty or "0.00"; with the prefix it is always "Rs. 0.00". The test looks at the
// rounded digits, so 0.004 counts as zero too.
QString formatAmount(double amount, bool withRs, bool keepZero, bool zeroAsDigit) {
    Rounded r;
    roundAmount(amount, r);
    const int n = r.intCount;
    const bool zero = n == 1 && r.digits[0] == '0' && r.digits[1] == '0' && r.digits[2] == '0';
    if (!withRs && zero) {
        if (zeroAsDigit) return QStringLiteral("0");
        if (!keepZero) return QString();
    }
    // Indian grouping: last three digits, then pairs. The text is made in one piece.
    const int commas = n <= 3 ? 0 : (n - 2) / 2;
    // Must match exactly what is written below, because the string starts uninitialized and the
    // writes through o aren't checked. The last 3 are the point and two decimals. For 7 integer
    // digits, commas is (7 - 2) / 2 = 2, as in 12,34,567.
    const int size = (withRs ? 4 : 0) + (r.negative ? 1 : 0) + n + commas + 3;
    QString result(size, Qt::Uninitialized);
    QChar* o = result.data();
    if (withRs)
        for (const char c : {'R', 's', '.', ' '})
            *o++ = QLatin1Char(c);
    if (r.negative) *o++ = QLatin1Char('-');
    for (int i = 0; i < n; ++i) {
        // A comma goes before a digit when an odd number of digits, at least three, is left. With
        // n = 7 that is at i = 2 (five left) and i = 4 (three left).
        if (i > 0 && n - i >= 3 && (n - i) % 2 == 1) *o++ = QLatin1Char(',');
        *o++ = QLatin1Char(r.digits[i]);
    }
    *o++ = QLatin1Char('.');
    *o++ = QLatin1Char(r.digits[n]);
    *o++ = QLatin1Char(r.digits[n + 1]);
    return result;
}

// Commas are dropped wherever they stand, so "12,34" reads as 1234; parseAmount refuses that text.
double readAmount(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(','));
    return val(t);
}

// Reads integer digits and decimals as one number: 12.345 rounds to the digits 1235, which are the
// paise. An amount too large for qint64 gives the type's limit on its side of zero, and NaN gives
// 0; use storedPaise where the caller must notice either.
qint64 toPaise(double amount) {
    Rounded r;
    roundAmount(amount, r);
    qint64 v = 0;
    const char* end = r.digits + r.intCount + 2;
    const auto res = std::from_chars(r.digits, end, v);
    if (res.ec != std::errc() || res.ptr != end)
        return r.negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return r.negative ? -v : v;
}

double fromPaise(qint64 paise) {
    // Above 2^53 paise a double can't hold every whole number, so neighbouring values may become
    // equal.
    return double(paise) / 100.0;
}

qint64 readPaise(const QString& text) {
    return toPaise(readAmount(text));
}

namespace {

// The amount reader under a bound: maxDigits integer digits and at most maxPaise.
Result<qint64> readAmountWithin(const QString& text, bool allowNegative, int maxDigits,
                                qint64 maxPaise) {
    // Blank text is zero, not an error; a caller that requires an entry must test for it first.
    const QString t = text.trimmed();
    if (t.isEmpty()) return qint64(0);
    const auto notAmount = [] {
        return Result<qint64>::fail(QStringLiteral(
            "An amount is written in digits with a decimal point, e.g. 1,23,456.50."));
    };
    qsizetype i = 0;
    bool negative = false;
    if (t.at(0) == QLatin1Char('-')) {
        if (!allowNegative)
            return Result<qint64>::fail(QStringLiteral("The amount can't be negative."));
        negative = true;
        ++i;
    }
    // Accepts ASCII digits only and is false outside the text, so the comma test can look at both
    // neighbours without its own bounds check.
    const auto isDigit = [&t](qsizetype at) {
        return at >= 0 && at < t.size() && t.at(at) >= u'0' && t.at(at) <= u'9';
    };
    QString whole;
    QString decimals;
    bool point = false;
    // Digits of each comma-separated group of the rupees, first to last.
    QVarLengthArray<qsizetype, 8> groups{0};
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (isDigit(i)) {
            (point ? decimals : whole).append(c);
            if (!point) ++groups.back();
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c == QLatin1Char(',') && !point && isDigit(i - 1) && isDigit(i + 1)) {
            // With a digit required on both sides, leading, trailing and doubled commas are
            // refused, and no group stays empty.
            groups.append(0);
        } else {
            return notAmount();
        }
    }
    if (whole.isEmpty() && decimals.isEmpty()) return notAmount();
    // Commas only where Indian (12,34,567) or Western (1,234,567) grouping puts them:
    // "12,34" is a slip for 12.34, never 1,234.
    if (groups.size() > 1) {
        // For 1,23,456 the groups are 1, 2, 3, which fits the Indian form. 123,45,678 fits
        // neither: its first group is too long for Indian and its middle one too short for
        // Western.
        const auto fits = [&groups](qsizetype inner, qsizetype firstMax) {
            if (groups.front() > firstMax || groups.back() != 3) return false;
            for (qsizetype g = 1; g + 1 < groups.size(); ++g)
                if (groups[g] != inner) return false;
            return true;
        };
        if (!fits(2, 2) && !fits(3, 3)) return notAmount();
    }
    if (decimals.size() > 3)
        return Result<qint64>::fail(QStringLiteral("Too many decimals for rupees and paise."));
    const QString tooLarge = QStringLiteral("The amount is above the largest one allowed, %1.")
                                 .arg(formatAmount(fromPaise(maxPaise)));
    // Leading zeros are dropped before counting, so they don't use up the digit limit.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // Checked before the conversion, because toLongLong returns 0 on overflow and an overlong
    // number could pass as zero.
    if (whole.size() > maxDigits) return Result<qint64>::fail(tooLarge);
    while (decimals.size() < 3)
        decimals.append(QLatin1Char('0'));
    const qint64 rupees = whole.isEmpty() ? 0 : whole.toLongLong();
    // Comparing before multiplying keeps rupees * 100 within maxPaise.
    if (rupees > maxPaise / 100) return Result<qint64>::fail(tooLarge);
    qint64 v = rupees * 100 + decimals.left(2).toLongLong();
    // Rounds the magnitude and applies the sign last, so halves go away from zero as in toPaise:
    // -12.345 is 1234, then 1235, then -1235. The limit is tested again afterwards because the
    // decimals or this step can cross it.
    if (decimals.at(2) >= u'5') ++v;
    if (v > maxPaise) return Result<qint64>::fail(tooLarge);
    return negative ? -v : v;
}

} // namespace

Result<qint64> parseAmount(const QString& text, bool allowNegative) {
    return readAmountWithin(text, allowNegative, maxAmountDigits, maxAmountPaise);
}

// Differs from parseAmount only in its two bounds.
Result<qint64> parseBalance(const QString& text, bool allowNegative) {
    return readAmountWithin(text, allowNegative, maxBalanceDigits, maxBalancePaise);
}

// The largest qint64 paise value, 92233720368547758.07 in rupees, also has 17 integer digits, so
// no paise total formats wider than this.
QString widestAmountText(bool withRs) {
    // 17 integer digits: 3 + 7 groups of 2, as formatAmount groups them.
    QString t = QStringLiteral("-99,99,99,99,99,99,99,999.99");
    if (withRs) t.prepend(QStringLiteral("Rs. "));
    return t;
}

QString widestEntryText() {
    return QStringLiteral("-") + formatAmount(fromPaise(maxAmountPaise));
}

// Unlike toPaise, answers nullopt for NaN, infinity and amounts out of range, so they can't be
// taken for real figures.
std::optional<qint64> storedPaise(double amount) {
    // Below 2^63 paise with room for the rounding.
    if (!std::isfinite(amount) || std::fabs(amount) >= 9.2e16) return std::nullopt;
    return toPaise(amount);
}

// Overflow gives nullopt; a plain signed addition would be undefined there.
std::optional<qint64> addPaise(qint64 a, qint64 b) {
    qint64 out = 0;
    if (__builtin_add_overflow(a, b, &out)) return std::nullopt;
    return out;
}

// Subtracts directly instead of adding -b, since negating the smallest qint64 overflows.
std::optional<qint64> subPaise(qint64 a, qint64 b) {
    qint64 out = 0;
    if (__builtin_sub_overflow(a, b, &out)) return std::nullopt;
    return out;
}

// Reads the number at the start of the text and ignores what follows it. Blanks are removed first,
// even between digits, so "1 2.5kg" gives 12.5. Text without a leading number gives 0, the same as
// a real zero.
double val(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            s.append(c);
    if (s.size() >= 2 && s[0] == QLatin1Char('&')) {
        const QChar kind = s[1].toUpper();
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base == 0) return 0.0;
        qint64 v = 0;
        // Stops once the value passes 32 bits, which keeps the next multiplication far from
        // overflowing; further digits are ignored. "&H1F" gives 1 * 16 + 15 = 31.
        for (qsizetype i = 2; i < s.size() && v <= 0xFFFFFFFFLL; ++i) {
            // A non-ASCII character becomes 0, which is no digit and ends the number.
            const char c = char(s[i].toLower().unicode() < 128 ? s[i].toLower().unicode() : 0);
            int d = -1;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            if (d < 0 || d >= base) break;
            v = v * base + d;
        }
        return double(v);
    }
    // Each step appends what it reads at `at` to `out` and moves on.
    const auto takeSign = [&s](qsizetype& at, QString& out) {
        if (at < s.size() && (s[at] == QLatin1Char('-') || s[at] == QLatin1Char('+')))
            out += s[at++];
    };
    const auto takeDigits = [&s](qsizetype& at, QString& out) {
        bool any = false;
        // isDigit also accepts digits of other scripts, so the ASCII test is needed as well.
        while (at < s.size() && s[at].isDigit() && s[at].unicode() < 128) {
            out += s[at++];
            any = true;
        }
        return any;
    };
    qsizetype i = 0;
    QString num;
    takeSign(i, num);
    bool digits = takeDigits(i, num);
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        num += s[i++];
        // takeDigits stands first so that it always runs; the other way round, the decimals of
        // 12.5 would be skipped. Both "5." and ".5" count as numbers, a lone point doesn't.
        digits = takeDigits(i, num) || digits;
    }
    if (!digits) return 0.0;
    if (i < s.size()) {
        const QChar e = s[i].toLower();
        if (e == QLatin1Char('e') || e == QLatin1Char('d')) {
            qsizetype j = i + 1;
            QString exp = QStringLiteral("e");
            takeSign(j, exp);
            if (takeDigits(j, exp)) num += exp;
        }
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return 0.0;
    return v;
}

QString displayDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

QString isoDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// With four-digit years, comparing these texts as strings puts the dates in order, and an invalid
// date's empty text comes first.
QString sortDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// Wants the full ten characters: "1-4-2025" is refused here but accepted by parseTypedDate.
std::optional<QDate> parseDisplayDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() != 10) return std::nullopt;
    const QDate d = QDate::fromString(t, QStringLiteral("dd-MM-yyyy"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Only the first ten characters are read, so a time after the date is ignored.
std::optional<QDate> parseIsoDate(const QString& text) {
    const QString t = text.trimmed().left(10);
    if (t.size() != 10) return std::nullopt;
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Places a two-digit year, 0 to 99, in the hundred years from 79 back to 20 ahead. In 2025, 45
// stays 2045 but 46 becomes 1946; in 2090, 05 gives 2005, which is too far back, and becomes 2105.
int typedYear(int yy, const QDate& today) {
    const int year = today.isValid() ? today.year() : 2000;
    int candidate = (year / 100) * 100 + yy;
    if (candidate > year + 20)
        candidate -= 100;
    else if (candidate < year - 79)
        candidate += 100;
    return candidate;
}

// Accepts day and month with an optional year, separated by -, / or a point; "1/4" is 1 April of
// today's year. If today is invalid its year is 0, which QDate refuses, so the short form then
// gives nullopt.
std::optional<QDate> parseTypedDate(const QString& text, const QDate& today) {
    static const QRegularExpression sep(QStringLiteral("[-/.]"));
    const QStringList parts = text.trimmed().split(sep);
    if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
    bool okDay = false;
    bool okMonth = false;
    const QString dd = parts[0].trimmed();
    const QString mm = parts[1].trimmed();
    const int day = dd.toInt(&okDay);
    const int month = mm.toInt(&okMonth);
    if (!okDay || !okMonth || dd.size() > 2 || mm.size() > 2) return std::nullopt;
    int year = today.year();
    if (parts.size() == 3) {
        const QString y = parts[2].trimmed();
        bool okYear = false;
        year = y.toInt(&okYear);
        if (!okYear || (y.size() != 2 && y.size() != 4)) return std::nullopt;
        // The typed length decides, not the value: "25" goes through the window, "0025" remains
        // the year 25.
        if (y.size() == 2) year = typedYear(year, today);
    }
    const QDate d(year, month, day);
    if (!d.isValid()) return std::nullopt;
    return d;
}

QString displayToIso(const QString& displayText) {
    const auto d = parseDisplayDate(displayText);
    return d ? isoDate(*d) : QString();
}

// Text that isn't a real date gives an empty string, never the input back; a time part is dropped.
QString isoToDisplay(const QString& isoText) {
    const auto d = parseIsoDate(isoText);
    return d ? displayDate(*d) : QString();
}

// Goes down to the minute only, so two moments in the same minute share a stamp.
QString batchStamp(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyMMddHHmm"));
}

// April 2025 is 202504. The values sort by month but aren't consecutive: 202512 is followed by
// 202601. An invalid date gives 0.
qint32 yearMonth(const QDate& date) {
    return date.year() * 100 + date.month();
}

// A month outside 1 to 12 gives 0, which callers must not use as a divisor or last day.
int daysInMonth(int month, int year) {
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2: {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    default:
        return 0;
    }
}

QString monthStartDate(const QString& monthName, int finYear) {
    static const char* names[] = {"january",   "february", "march",    "april",
                                  "may",       "june",     "july",     "august",
                                  "september", "october",  "november", "december"};
    const QString lower = monthName.toLower();
    for (int m = 1; m <= 12; ++m) {
        if (lower == QLatin1String(names[m - 1])) {
            // finYear is the year in which April falls, so January to March belong to the next
            // calendar year: "January" with 2025 gives 01-01-2026.
            const int year = m >= 4 ? finYear : finYear + 1;
            return displayDate(QDate(year, m, 1));
        }
    }
    return QString();
}

QString monthStartDate(const QString& monthName) {
    return monthStartDate(monthName, YearBook::instance().finYear());
}

QString fileExtension(const QString& fileName) {
    const qsizetype sep =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator belongs to a folder name, so "a.b/readme" has no extension.
    if (dot < 0 || dot < sep) return QString();
    return fileName.mid(dot + 1);
}

QString textLimitText(int maxLength, const QString& fieldLabel) {
    return fieldLabel + QStringLiteral(" Valid upto ") + QString::number(maxLength) +
           QStringLiteral(" Letters.");
}

// Replaces the earlier hook; an empty function turns the messages off.
void setStatusHook(std::function<void(const QString&)> hook) {
    statusHook() = std::move(hook);
}

void showStatus(const QString& text) {
    if (statusHook()) statusHook()(text);
}

void setBusyHook(std::function<void(bool)> hook) {
    busyHook() = std::move(hook);
}

// Every scope sends its own true and false. Nested scopes aren't counted here, so an inner one
// sends false while the outer is still alive.
BusyScope::BusyScope() {
    if (busyHook()) busyHook()(true);
}

// Runs on early returns and exceptions too, so the busy state ends with the block. The hook must
// not throw, as that would end the program from a destructor.
BusyScope::~BusyScope() {
    if (busyHook()) busyHook()(false);
}

// Keeps handling this thread's events while waiting, so handlers can run and change state before
// it returns. Even 0 seconds makes at least one pass.
void waitSecs(int seconds) {
    // A monotonic clock: the wait also ends across midnight.
    QElapsedTimer timer;
    timer.start();
    const qint64 limit = qint64(seconds) * 1000;
    while (timer.elapsed() <= limit) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep keeps the loop from using a whole core when no events are pending.
        QThread::msleep(5);
    }
}

} // namespace gMain
