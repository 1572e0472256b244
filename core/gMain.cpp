#include "core/gMain.h"

#include "core/MsgService.h"
#include "core/SessionState.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The amount rounded to two decimals, half away from zero on its decimal
// (shortest round-trip) value: sign, integer digits, two decimals.
struct Rounded {
    bool negative = false;
    QByteArray intDigits; // at least "0"
    QByteArray decimals;  // two digits
};

Rounded roundAmount(double amount) {
    Rounded r;
    if (!std::isfinite(amount)) {
        r.intDigits = "0";
        r.decimals = "00";
        return r;
    }
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof(buf), amount, std::chars_format::fixed);
    QByteArray text(buf, int(res.ptr - buf));
    if (text.startsWith('-')) {
        r.negative = true;
        text.remove(0, 1);
    }
    const qsizetype point = text.indexOf('.');
    QByteArray ip = point < 0 ? text : text.left(point);
    QByteArray fp = point < 0 ? QByteArray() : text.mid(point + 1);
    while (fp.size() < 3)
        fp.append('0');
    QByteArray digits = ip + fp.left(2);
    if (fp.at(2) >= '5') {
        // Add one unit of the last digit.
        qsizetype i = digits.size() - 1;
        while (i >= 0) {
            if (digits[i] == '9') {
                digits[i] = '0';
                --i;
            } else {
                digits[i] = char(digits[i] + 1);
                break;
            }
        }
        if (i < 0) digits.prepend('1');
    }
    r.intDigits = digits.left(digits.size() - 2);
    r.decimals = digits.right(2);
    while (r.intDigits.size() > 1 && r.intDigits.startsWith('0'))
        r.intDigits.remove(0, 1);
    if (r.intDigits.isEmpty()) r.intDigits = "0";
    // A remainder that rounds to nothing has no sign (-0.004 is 0.00).
    if (r.intDigits == "0" && r.decimals == "00") r.negative = false;
    return r;
}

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

QString formatAmount(double amount, bool withRs, bool keepZero, bool zeroAsDigit) {
    const Rounded r = roundAmount(amount);
    // Indian grouping: last three digits, then pairs.
    const QString digits = QString::fromLatin1(r.intDigits);
    QString grouped;
    const qsizetype n = digits.size();
    if (n <= 3) {
        grouped = digits;
    } else {
        grouped = digits.right(3);
        qsizetype end = n - 3;
        while (end > 0) {
            const qsizetype start = std::max<qsizetype>(0, end - 2);
            grouped.prepend(digits.mid(start, end - start) + QLatin1Char(','));
            end = start;
        }
    }
    QString result;
    if (withRs) result = QStringLiteral("Rs. ");
    if (r.negative) result += QLatin1Char('-');
    result += grouped + QLatin1Char('.') + QString::fromLatin1(r.decimals);
    if (!keepZero && result == QLatin1String("0.00")) result.clear();
    if (zeroAsDigit && (result == QLatin1String("0.00") || result.isEmpty()))
        result = QStringLiteral("0");
    return result;
}

double readAmount(const QString& text) {
    QString t = text;
    t.remove(QLatin1Char(','));
    return val(t);
}

qint64 toPaise(double amount) {
    const Rounded r = roundAmount(amount);
    const QByteArray all = r.intDigits + r.decimals;
    bool ok = false;
    const qint64 v = all.toLongLong(&ok);
    if (!ok)
        return r.negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return r.negative ? -v : v;
}

double fromPaise(qint64 paise) {
    return double(paise) / 100.0;
}

qint64 readPaise(const QString& text) {
    return toPaise(readAmount(text));
}

Result<qint64> parseAmount(const QString& text, bool allowNegative) {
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
    const auto isDigit = [&t](qsizetype at) {
        return at >= 0 && at < t.size() && t.at(at) >= u'0' && t.at(at) <= u'9';
    };
    QString whole;
    QString decimals;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (isDigit(i)) {
            (point ? decimals : whole).append(c);
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c == QLatin1Char(',') && !point && isDigit(i - 1) && isDigit(i + 1)) {
            // grouping comma: read through
        } else {
            return notAmount();
        }
    }
    if (whole.isEmpty() && decimals.isEmpty()) return notAmount();
    if (decimals.size() > 3)
        return Result<qint64>::fail(QStringLiteral("Too many decimals for rupees and paise."));
    const QString tooLarge = QStringLiteral("The amount is above the largest one allowed, %1.")
                                 .arg(formatAmount(fromPaise(maxAmountPaise)));
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.size() > maxAmountDigits) return Result<qint64>::fail(tooLarge);
    while (decimals.size() < 3)
        decimals.append(QLatin1Char('0'));
    qint64 v = (whole.isEmpty() ? 0 : whole.toLongLong()) * 100 + decimals.left(2).toLongLong();
    if (decimals.at(2) >= u'5') ++v;
    if (v > maxAmountPaise) return Result<qint64>::fail(tooLarge);
    return negative ? -v : v;
}

QString widestAmountText(bool withRs) {
    // 17 integer digits: 3 + 7 groups of 2, as formatAmount groups them.
    QString t = QStringLiteral("-99,99,99,99,99,99,99,999.99");
    if (withRs) t.prepend(QStringLiteral("Rs. "));
    return t;
}

QString widestEntryText() {
    return QStringLiteral("-") + formatAmount(fromPaise(maxAmountPaise));
}

std::optional<qint64> storedPaise(double amount) {
    // Below 2^63 paise with room for the rounding.
    if (!std::isfinite(amount) || std::fabs(amount) >= 9.2e16) return std::nullopt;
    return toPaise(amount);
}

std::optional<qint64> addPaise(qint64 a, qint64 b) {
    qint64 out = 0;
    if (__builtin_add_overflow(a, b, &out)) return std::nullopt;
    return out;
}

std::optional<qint64> subPaise(qint64 a, qint64 b) {
    qint64 out = 0;
    if (__builtin_sub_overflow(a, b, &out)) return std::nullopt;
    return out;
}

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
        for (qsizetype i = 2; i < s.size() && v <= 0xFFFFFFFFLL; ++i) {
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

QString sortDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

std::optional<QDate> parseDisplayDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() != 10) return std::nullopt;
    const QDate d = QDate::fromString(t, QStringLiteral("dd-MM-yyyy"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QDate> parseIsoDate(const QString& text) {
    const QString t = text.trimmed().left(10);
    if (t.size() != 10) return std::nullopt;
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

QString displayToIso(const QString& displayText) {
    const auto d = parseDisplayDate(displayText);
    return d ? isoDate(*d) : QString();
}

QString isoToDisplay(const QString& isoText) {
    const auto d = parseIsoDate(isoText);
    return d ? displayDate(*d) : QString();
}

QString batchStamp(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyMMddHHmm"));
}

qint32 yearMonth(const QDate& date) {
    return date.year() * 100 + date.month();
}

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
            const int year = m >= 4 ? finYear : finYear + 1;
            return displayDate(QDate(year, m, 1));
        }
    }
    return QString();
}

QString monthStartDate(const QString& monthName) {
    return monthStartDate(monthName, state().finYear);
}

QString fileExtension(const QString& fileName) {
    const qsizetype sep =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < sep) return QString();
    return fileName.mid(dot + 1);
}

QString textLimitText(int maxLength, const QString& fieldLabel) {
    return fieldLabel + QStringLiteral(" Valid upto ") + QString::number(maxLength) +
           QStringLiteral(" Letters.");
}

void setStatusHook(std::function<void(const QString&)> hook) {
    statusHook() = std::move(hook);
}

void showStatus(const QString& text) {
    if (statusHook()) statusHook()(text);
}

void setBusyHook(std::function<void(bool)> hook) {
    busyHook() = std::move(hook);
}

BusyScope::BusyScope() {
    if (busyHook()) busyHook()(true);
}

BusyScope::~BusyScope() {
    if (busyHook()) busyHook()(false);
}

void waitSecs(int seconds) {
    // A monotonic clock: the wait also ends across midnight.
    QElapsedTimer timer;
    timer.start();
    const qint64 limit = qint64(seconds) * 1000;
    while (timer.elapsed() <= limit) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

} // namespace gMain
