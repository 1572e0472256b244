/*
 * Turns one year file's account heads and transactions into the rows of a schedule. build opens
 * the file, reads the group's heads, takes each account's movement from kYearSums or, for a
 * monthly or daily report, from periodSums, and rolls the stored opening balance forward through
 * balanceRule. Accounts that are idle or fail the amount test are dropped first; then the column
 * sums are checked, so that orderAndTotal can add with plain arithmetic. The first failure ends
 * the build with its error text.
 */
#include "reports/Schedules.h"
#include "core/BalanceRule.h"

#include "core/data/Db.h"
#include "core/gMain.h"
#include "reports/ReportDispatch.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <limits>

namespace schedules {

namespace {

// Sums in paise inside the query, so no double sum is ever compared. A yearly
// schedule needs no date, so the (Code, Receipts, Payments) index covers it.
const char* const kYearSums =
    "SELECT Code, COALESCE(SUM(CAST(ROUND(COALESCE(Receipts, 0) * 100) AS INTEGER)), 0),"
    " COALESCE(SUM(CAST(ROUND(COALESCE(Payments, 0) * 100) AS INTEGER)), 0)"
    " FROM Transactions WHERE Code IN (SELECT Code FROM Heads WHERE Groups = ?)"
    " GROUP BY Code";
// One stretch of dates through the RDate index ("+Code" keeps the planner off the
// code index, whose rows would each cost a read of the table): rows of one stretch
// lie together in the table, as they were written day by day.
const char* const kRangeSums =
    "SELECT Code, COALESCE(SUM(CAST(ROUND(COALESCE(Receipts, 0) * 100) AS INTEGER)), 0),"
    " COALESCE(SUM(CAST(ROUND(COALESCE(Payments, 0) * 100) AS INTEGER)), 0)"
    " FROM Transactions WHERE +Code IN (SELECT Code FROM Heads WHERE Groups = ?)"
    " AND RDate >= ? AND RDate <= ? GROUP BY Code";
// Rows before the financial year or without a date belong to no period. The lower
// bound keeps the planner on the RDate index.
const char* const kOutsideSums =
    "SELECT Code, COALESCE(SUM(CAST(ROUND(COALESCE(Receipts, 0) * 100) AS INTEGER)), 0),"
    " COALESCE(SUM(CAST(ROUND(COALESCE(Payments, 0) * 100) AS INTEGER)), 0)"
    " FROM Transactions WHERE +Code IN (SELECT Code FROM Heads WHERE Groups = ?)"
    " AND RDate >= ? AND RDate < ? GROUP BY Code";
// NULL meets no date comparison, so the range queries can't see these rows, though kYearSums
// counts them.
const char* const kUndatedSums =
    "SELECT Code, COALESCE(SUM(CAST(ROUND(COALESCE(Receipts, 0) * 100) AS INTEGER)), 0),"
    " COALESCE(SUM(CAST(ROUND(COALESCE(Payments, 0) * 100) AS INTEGER)), 0)"
    " FROM Transactions WHERE +Code IN (SELECT Code FROM Heads WHERE Groups = ?)"
    " AND RDate IS NULL GROUP BY Code";
// The rowid order decides which of two heads with the same code build keeps: the earlier one.
const char* const kHeads = "SELECT Code, Head_AC, Cr_Dr, OBalance, AC_Type, IFSC, Purpose"
                           " FROM Heads WHERE Groups = ? ORDER BY rowid";
const char* const kGroupName = "SELECT Head_AC FROM Heads WHERE Code = ? ORDER BY rowid LIMIT 1";

struct Pair {
    qint64 receipts = 0, payments = 0;
};
using PairMap = QHash<QString, Pair>;

// Movement in the period, and from 1 April to the day before it. A yearly report leaves the before
// parts at zero, so the stored opening stands.
struct Sums {
    qint64 receipts = 0, payments = 0, beforeReceipts = 0, beforePayments = 0;
};

// Keys are trimmed and in upper case. build looks accounts up in that form, so a key stored
// otherwise would read as no movement.
Status readPairs(db::Connection& conn, const char* sql, const QVariantList& params, PairMap& out) {
    return conn.forEach(QString::fromLatin1(sql), params, [&out](const db::Row& r) {
        out.insert(r.value(0).toString().trimmed().toUpper(),
                   {r.value(1).toLongLong(), r.value(2).toLongLong()});
        return true;
    });
}

// The group's sums before the period (from 1 April) and in it. The year's totals come
// from the covering index; of the three stretches (before, in and after the period)
// the two shorter are read and the longest is what the totals leave.
Result<QHash<QString, Sums>> periodSums(db::Connection& conn, const QString& group,
                                        const QDate& yearStart, const QDate& from,
                                        const QDate& to) {
    PairMap total, outside, before, in, after;
    // Each read runs only while s is good, so the first error is still there at the check below.
    Status s = readPairs(conn, kYearSums, {group}, total);
    if (s) s = readPairs(conn, kOutsideSums, {group, QStringLiteral(""), yearStart}, outside);
    PairMap undated;
    if (s) s = readPairs(conn, kUndatedSums, {group}, undated);
    // Undated rows join the outside sums; left out, they would end up in whichever stretch is
    // derived from the totals.
    for (auto it = undated.cbegin(); it != undated.cend(); ++it) {
        Pair& o = outside[it.key()];
        o.receipts += it->receipts;
        o.payments += it->payments;
    }
    const QDate yearEnd = yearStart.addYears(1).addDays(-1);
    // Lengths in days; the + 1 counts both ends of the period. In a year of 365 days, March gives
    // 334, 31 and 0, so before is derived; April to December gives 0, 275 and 90, so in is
    // derived; June gives 61, 30 and 274, so after is.
    const qint64 lenBefore = yearStart.daysTo(from), lenIn = from.daysTo(to) + 1,
                 lenAfter = to.daysTo(yearEnd);
    enum { Before, In, After, None } derived = After;
    if (from < yearStart || to > yearEnd)
        derived = None; // a period outside the year: nothing to take from the totals
    else if (lenBefore >= lenIn && lenBefore >= lenAfter)
        derived = Before;
    else if (lenIn >= lenAfter)
        derived = In;
    // Skips an empty stretch, such as the one before a period that starts on 1 April, where b is
    // 31 March.
    const auto range = [&](const QDate& a, const QDate& b, PairMap& into) {
        if (s && a <= b) s = readPairs(conn, kRangeSums, {group, a, b}, into);
    };
    if (derived != Before) range(yearStart, from.addDays(-1), before);
    if (derived != In) range(from, to, in);
    // The far end date takes in rows dated past the year's end too. Stopping at yearEnd would
    // leave them in the derived stretch, since the totals include them.
    if (derived != After && derived != None) range(to.addDays(1), QDate(9999, 12, 31), after);
    if (!s) return Result<QHash<QString, Sums>>::fail(s.error());

    if (derived != None) {
        PairMap& rest = derived == Before ? before : derived == In ? in : after;
        // What the totals leave, in 128 bits so that signed parts can't wrap on the way.
        const auto left = [](qint64 all, qint64 x, qint64 y, qint64 z) -> std::optional<qint64> {
            const __int128 v = __int128(all) - x - y - z;
            if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
                return std::nullopt;
            return qint64(v);
        };
        // A code missing from a stretch reads as a zero pair. With receipts of 1000 in total, 100
        // outside, 200 before and 300 after, a derived in gets 400.
        for (auto it = total.cbegin(); it != total.cend(); ++it) {
            const QString& code = it.key();
            const Pair o = outside.value(code), b = before.value(code), i = in.value(code),
                       a = after.value(code);
            // p and q are the two stretches that were read, whichever one is derived.
            const Pair& p = derived == Before ? i : b;
            const Pair& q = derived == After ? i : a;
            const auto r = left(it->receipts, o.receipts, p.receipts, q.receipts);
            const auto y = left(it->payments, o.payments, p.payments, q.payments);
            if (!r || !y)
                return Result<QHash<QString, Sums>>::fail(
                    QStringLiteral("The figures of the account %1 are too large to be summed.")
                        .arg(code));
            rest[code] = {*r, *y};
        }
    }
    QHash<QString, Sums> out;
    // total has a key for every code with a transaction in the group; an account without one is
    // absent here and build reads it as zeros.
    for (auto it = total.cbegin(); it != total.cend(); ++it) {
        const Pair b = before.value(it.key()), i = in.value(it.key());
        out.insert(it.key(), {i.receipts, i.payments, b.receipts, b.payments});
    }
    return out;
}

// A month outside 1 to 12 is named March. The names are English whatever the system's locale.
QString monthName(int month) {
    return QLocale(QLocale::English).monthName(month < 1 || month > 12 ? 3 : month);
}

// 2024 gives "2024-25" and 2099 gives "2099-00": the second part is padded to two digits.
QString finYearText(int year) {
    return QStringLiteral("%1-%2").arg(year).arg((year + 1) % 100, 2, 10, QLatin1Char('0'));
}

Result<Report> tooLarge(const QString& code) {
    return Result<Report>::fail(
        QStringLiteral("The figures of the account %1 are too large to be summed.").arg(code));
}

} // namespace

// "B12" gives seven zeros and "12". Codes of 1 to 10 characters all give nine characters; longer
// ones are cut at ten.
QString sortKey(const QString& code) {
    const int zeros = qMax(0, 10 - int(code.size()));
    return (QString(zeros, QLatin1Char('0')) + code.mid(1)).left(10);
}

// Without a comma the whole name is the bank, and the other parts stay empty.
BankParts splitBankHead(const QString& headAc) {
    const QStringList parts = headAc.split(QLatin1Char(','));
    BankParts b;
    b.bank = parts.value(0).trimmed();
    if (parts.size() == 2) {
        b.branch = parts.value(1).trimmed();
    } else if (parts.size() > 2) {
        b.branch = parts.value(1).trimmed();
        // Everything after the second comma is the number.
        b.acNumber = parts.mid(2).join(QLatin1Char(',')).trimmed();
    }
    return b;
}

// Replaces an abbreviation wherever it stands in the text, matching case: "CHAC" is replaced,
// "chac" is kept.
QString typeName(const QString& acType) {
    static const std::pair<const char*, const char*> names[] = {
        {"CHAC", "Cheque A/c"},         {"MAAC", "Main A/c"},       {"COAC", "Collection A/c"},
        {"MASW", "Main cum Sweep A/c"}, {"MOTR", "Money Transfer"}, {"FIDE", "Fixed Deposit A/c"},
    };
    QString out = acType;
    for (const auto& [abbr, name] : names)
        out.replace(QLatin1String(abbr), QLatin1String(name));
    return out;
}

// balance is in paise, so 100000 is the 1000 of the first test. A filter number not listed here
// lets every balance pass.
bool passesAmountTest(int amountFilter, qint64 balance) {
    switch (amountFilter) {
    case 1:
        return balance >= 100000;
    case 2:
        return balance > 0;
    case 3:
        return balance < 0;
    case 4:
        return balance == 0;
    default:
        return true;
    }
}

bool isDebitHead(const QString& crDr) {
    return balanceRule::isDebit(crDr);
}

std::optional<qint64> roll(const QString& crDr, qint64 opening, qint64 receipts, qint64 payments) {
    return balanceRule::roll(crDr, opening, receipts, payments);
}

// The first "- " splits the text, so "B - Fees - Old" gives "Fees - Old". Without one the result
// is empty, and build then looks the name up by code.
QString groupNameOf(const QString& generalAc) {
    const int dash = generalAc.indexOf(QStringLiteral("- "));
    return dash < 0 ? QString() : generalAc.mid(dash + 2).trimmed();
}

// Gives "June 2024" for a period within one month, "April to June 2024-25" for one across months.
// A yearly report ends at curMonth instead of a period date.
QString subTitle(const reports::ReportOptions& o, const QString& groupName, int curMonth) {
    QString t = o.reportName.isEmpty() ? QStringLiteral("Schedules") : o.reportName;
    if (!groupName.isEmpty()) t += QStringLiteral(" (") + groupName + QLatin1Char(')');
    t += QStringLiteral(" -  ");
    if (o.period == reports::Period::Monthly || o.period == reports::Period::Daily) {
        const QDate from = o.periodFrom();
        const QDate to = o.periodTo();
        // The year is compared too, or the same month of two years would be named as one.
        if (from.month() == to.month() && from.year() == to.year())
            return t + monthName(from.month()) + QLatin1Char(' ') + QString::number(from.year());
        // A period across months is named by its financial year, daily or monthly.
        return t + monthName(from.month()) + QStringLiteral(" to ") + monthName(to.month()) +
               QLatin1Char(' ') + finYearText(o.year);
    }
    return t + QStringLiteral("April to ") + monthName(curMonth) + QLatin1Char(' ') +
           finYearText(o.year);
}

// Rows that aren't entries are removed first, so calling this again on a finished list neither
// doubles the amounts nor leaves two Total rows.
void orderAndTotal(QList<Row>& rows) {
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const Row& r) { return r.kind != reports::rowKind::entry; }),
               rows.end());
    // Keys compare as numbers; accounts with equal numbers follow their codes, ignoring case.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        const double ka = gMain::val(a.sortKey), kb = gMain::val(b.sortKey);
        if (ka != kb) return ka < kb;
        return a.code.compare(b.code, Qt::CaseInsensitive) < 0;
    });
    Row total;
    total.kind = reports::rowKind::total;
    total.sortKey = totalSortKey;
    total.head = QStringLiteral("Total ");
    for (const Row& r : std::as_const(rows)) {
        // Amounts are capped far inside 64 bits; a sum past them is refused before this.
        total.opening += r.opening;
        total.receipts += r.receipts;
        total.payments += r.payments;
        total.balance += r.balance;
    }
    rows.append(total);
}

// A connection text wins over the year file, and password is then not used.
Status openReportFile(db::Connection& conn, const reports::ReportOptions& o,
                      const QString& password) {
    if (!o.connStr.isEmpty()) return conn.openConnectionString(o.connStr);
    if (o.yearFile.isEmpty()) return Status::fail(QStringLiteral("No year file to report on."));
    return conn.open(o.yearFile, password);
}

Result<Report> build(const Inputs& in) {
    const reports::ReportOptions& o = in.options;
    Report out;
    out.title = in.instTitle;
    const std::optional<reports::ReportLayout> layout = reports::layoutFor(o);
    out.bankLayout = layout && layout->bankSchedule;

    const bool period = o.period == reports::Period::Monthly || o.period == reports::Period::Daily;
    const QDate yearStart(o.year, 4, 1);
    const QDate from = o.periodFrom();
    const QDate to = o.periodTo();
    // Checked before the file is opened; a yearly report doesn't use these dates, so they may be
    // invalid there.
    if (period && (!from.isValid() || !to.isValid() || to < from))
        return Result<Report>::fail(QStringLiteral("Invalid period."));

    db::Connection conn;
    if (const Status s = openReportFile(conn, o, in.password); !s)
        return Result<Report>::fail(s.error());

    const QString group = o.generalAcCode();
    QString groupName = groupNameOf(o.generalAc);
    if (groupName.isEmpty() && !group.isEmpty()) {
        auto name = conn.scalar(QString::fromLatin1(kGroupName), {group});
        if (!name) return Result<Report>::fail(name.error());
        groupName = name->toString().trimmed();
    }
    out.subTitle = subTitle(o, groupName, in.curMonth);

    QHash<QString, Sums> sums;
    db::Rows heads;
    if (!group.isEmpty()) {
        auto h = conn.query(QString::fromLatin1(kHeads), {group});
        if (!h) return Result<Report>::fail(h.error());
        heads = *h;
        if (period) {
            auto p = periodSums(conn, group, yearStart, from, to);
            if (!p) return Result<Report>::fail(p.error());
            sums = *p;
        } else {
            // No date condition applies here, so undated rows and rows outside the year count in a
            // yearly schedule.
            PairMap year;
            const Status s = readPairs(conn, kYearSums, {group}, year);
            if (!s) return Result<Report>::fail(s.error());
            for (auto it = year.cbegin(); it != year.cend(); ++it)
                sums.insert(it.key(), {it->receipts, it->payments, 0, 0});
        }
    }

    QSet<QString> seen;
    for (const db::Row& h : std::as_const(heads)) {
        const QString code = h.text(QStringLiteral("Code")).trimmed();
        // One head, one row: a second head row with the same code is left out.
        if (code.isEmpty() || seen.contains(code.toUpper())) continue;
        // Noted before the tests below, so a later duplicate can't stand in for a head that was
        // dropped.
        seen.insert(code.toUpper());
        const QString crDr = h.text(QStringLiteral("Cr_Dr"));
        const auto ob = gMain::storedPaise(h.number(QStringLiteral("OBalance")));
        if (!ob) return tooLarge(code);
        const Sums s = sums.value(code.toUpper());
        // Two steps: the stored opening moves to the period's first day, then the period's own
        // movement gives the balance.
        const auto opening = roll(crDr, *ob, s.beforeReceipts, s.beforePayments);
        if (!opening) return tooLarge(code);
        // An account whose receipts and payments cancel out still shows, as each sum is tested by
        // itself.
        if (*opening == 0 && s.receipts == 0 && s.payments == 0) continue;
        const auto balance = roll(crDr, *opening, s.receipts, s.payments);
        if (!balance) return tooLarge(code);
        // Dropped rows never reach out.rows, so the Total row adds up the accounts shown and no
        // others.
        if (!passesAmountTest(o.amountFilter, *balance)) continue;

        Row r;
        r.code = code;
        r.sortKey = sortKey(code);
        const QString headAc = h.text(QStringLiteral("Head_AC"));
        if (out.bankLayout) {
            const BankParts b = splitBankHead(headAc);
            r.head = b.bank;
            r.branch = b.branch;
            r.acNumber = b.acNumber;
            r.ifsc = h.text(QStringLiteral("IFSC"));
            r.purpose = h.text(QStringLiteral("Purpose"));
            // Names shorter than two characters stay off the filter lists. The match is by case,
            // so two spellings of one bank both appear.
            if (r.head.size() > 1 && !out.banks.contains(r.head)) out.banks << r.head;
            if (r.branch.size() > 1 && !out.branches.contains(r.branch)) out.branches << r.branch;
        } else {
            r.head = headAc;
        }
        r.acType = typeName(h.text(QStringLiteral("AC_Type")));
        r.opening = *opening;
        r.receipts = s.receipts;
        r.payments = s.payments;
        r.balance = *balance;
        out.rows << r;
    }
    // The totals must stay inside what paise can hold.
    qint64 o1 = 0, o2 = 0, o3 = 0, o4 = 0;
    // Must run before orderAndTotal, which adds the same columns unchecked. The error names the
    // account at which a sum went over.
    for (const Row& r : std::as_const(out.rows)) {
        const auto a = gMain::addPaise(o1, r.opening), b = gMain::addPaise(o2, r.receipts),
                   c = gMain::addPaise(o3, r.payments), d = gMain::addPaise(o4, r.balance);
        if (!a || !b || !c || !d) return tooLarge(r.code);
        o1 = *a, o2 = *b, o3 = *c, o4 = *d;
    }
    orderAndTotal(out.rows);

    // Names that differ only by case are ordered by their exact text, so the result doesn't depend
    // on the order they were found in.
    const auto noCase = [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    };
    std::sort(out.banks.begin(), out.banks.end(), noCase);
    std::sort(out.branches.begin(), out.branches.end(), noCase);
    // Empty items are kept in both split lists, so positions don't shift; typeNames leaves out
    // texts shorter than two characters.
    out.typeNameItems = in.acTypeNames.split(QLatin1Char(','));
    out.typeAbbrItems = in.acTypeAbbrs.split(QLatin1Char(','));
    for (const QString& t : std::as_const(out.typeNameItems))
        if (t.size() > 1) out.typeNames << t;
    out.amountTests = {QStringLiteral(" = 0"), QStringLiteral(" > 0"), QStringLiteral(" < 0"),
                       QStringLiteral("<> 0"), QStringLiteral(" >= "), QStringLiteral(" <= ")};
    return out;
}

} // namespace schedules
