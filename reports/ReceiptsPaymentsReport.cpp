#include "reports/ReceiptsPaymentsReport.h"

#include "cashbook/Paise.h"
#include "core/BalanceRule.h"
#include "core/data/Db.h"
#include "core/data/PaiseSum.h"
#include "core/gMain.h"
#include "reports/ReportData.h"
#include "reports/RowKinds.h"

#include <QLocale>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <thread>
#include <vector>

namespace reports::receiptsPayments {

using namespace reports::data;

namespace {

// clang-format off
// Each read takes a stretch of the codes (?4 to before ?5, in the order of the code's
// index): a stretch is a run of the index, and a code's rows are all in one stretch. A blank
// code's group is dropped after the read, which costs less than a test of every row.
// paise_codes gives each code's four sums, "before the period, then in it", in one call a
// row and one row a stretch; the year has nothing before it.
const char* const kYear =
    "SELECT paise_codes(Code, 1, Receipts, Payments)"
    " FROM Transactions WHERE Code COLLATE NOCASE >= ?4 AND Code COLLATE NOCASE < ?5";
// Rows from the first day of the financial year: those before the period and those in it.
// Read in code order from the code's index, which holds the date too: the date index is
// kept out of it ("+RDate").
const char* const kPeriod =
    "SELECT paise_codes(Code, RDate >= ?1, Receipts, Payments)"
    " FROM Transactions WHERE Code COLLATE NOCASE >= ?4 AND Code COLLATE NOCASE < ?5 AND +RDate >= ?2 AND +RDate <= ?3";
// clang-format on

// Numeric accounts first at a number, then the group whose letter has that number,
// then (under the cash letter only) each ledger of its own.
struct SlotKey {
    qint64 number = 0;
    bool letter = false;
    QString ledger; // a code under the cash letter: its own row
    bool operator<(const SlotKey& o) const {
        if (number != o.number) return number < o.number;
        if (letter != o.letter) return letter < o.letter;
        return ledger < o.ledger;
    }
};

struct Slot {
    QString code; // shown: the first head placed here, else the first code of its rows
    QString name;
    QString nature;
    bool headed = false;
    qint64 opening = 0;
    qint64 receipts = 0, payments = 0, receiptsBefore = 0, paymentsBefore = 0;
};

bool isCash(const QString& code) {
    return code.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0;
}

// A longer code under the cash letter ("C1 Petty Cash Imprest") is not cash and has
// no group to join: the letter's place is the cash account's.
bool underCash(const QString& code) {
    return code.size() > 1 && !isCash(code) && isCash(code.left(1));
}

// A code with a leading number is a numeric account; any other takes its first
// character's number.
SlotKey slotOf(const QString& code) {
    const double lead = gMain::val(code);
    if (lead != 0 && std::isfinite(lead)) return {qint64(std::llround(lead)), false, {}};
    if (underCash(code)) return {qint64(code.at(0).unicode()), true, code};
    return {code.isEmpty() ? 0 : qint64(code.at(0).unicode()), true, {}};
}

QString monthName(int month) {
    return QLocale(QLocale::English).monthName(month);
}

QString periodTitle(const ReportOptions& o) {
    const QString fy = finYearText(o.year);
    switch (o.period) {
    case reports::Period::Monthly:
        if (o.fromMonth == o.toMonth)
            return monthName(o.fromMonth) + QLatin1Char(' ') +
                   QString::number(monthYear(o.fromMonth, o.year));
        return monthName(o.fromMonth) + QStringLiteral(" to ") + monthName(o.toMonth) +
               QLatin1Char(' ') + fy;
    case reports::Period::Daily:
        return dayText(o.fromDate) + QStringLiteral(" to ") + dayText(o.toDate);
    case reports::Period::Yearly:
    case reports::Period::Annual:
        break;
    }
    // The open year runs to its current month; another year is complete.
    const int last =
        o.openFinYear == o.year && o.openMonth >= 1 && o.openMonth <= 12 ? o.openMonth : 3;
    return QStringLiteral("April to ") + monthName(last) + QLatin1Char(' ') + fy;
}

db::Connection::PartSplit& rpSplit() {
    static db::Connection::PartSplit split{100000, 0};
    return split;
}

// Every text is at or after the empty one and before any blob: the open ends of the
// first and the last stretch.
const QVariant lowestCode = QString(QLatin1String(""));
const QVariant pastAllCodes = QByteArray(1, '\0');

// The stretches of the codes the sums are read in, as the params of each read: a year of
// many rows in a few stretches for each core the machine runs (each about as many heads),
// a small one in one. The bounds are codes of the chart, in the same order.
Result<std::vector<QVariantList>> codeStretches(db::Connection& conn, const QVariantList& params) {
    std::vector<QVariantList> runs;
    const auto stretch = [&](const QVariant& from, const QVariant& to) {
        QVariantList p = params;
        while (p.size() < 3)
            p << QVariant(0); // the year's read names ?4 and ?5 only
        p << from << to;
        runs.push_back(std::move(p));
    };
    const db::Connection::PartSplit& split = rpSplit();
    auto last = conn.scalar(QStringLiteral("SELECT max(rowid) FROM Transactions"));
    if (!last) return Result<std::vector<QVariantList>>::fail(last.error());
    const int most = split.maxParts > 0 ? split.maxParts : db::defaultParts();
    int parts = int(
        std::clamp<qint64>(last->toLongLong() / std::max<qint64>(1, split.rowsPerPart), 1, most));
    QStringList codes;
    if (parts > 1) {
        const Status read = conn.scan(
            QStringLiteral("SELECT DISTINCT Code COLLATE NOCASE FROM Heads WHERE Code IS NOT NULL "
                           "ORDER BY 1"),
            {}, [&codes](const db::Cursor& c) {
                codes << c.text(0);
                return true;
            });
        if (!read) return Result<std::vector<QVariantList>>::fail(read.error());
        parts = std::min(parts, int(codes.size()));
    }
    QVariant from = lowestCode;
    for (int k = 1; k < parts; ++k) {
        const QVariant to = codes[qsizetype(codes.size()) * k / parts];
        stretch(from, to);
        from = to;
    }
    stretch(from, pastAllCodes);
    return runs;
}

} // namespace

QString sortKeyOf(const QString& code, bool numeric, qint64 slot) {
    if (!numeric && underCash(code)) {
        // After the letter's own key and before the next letter's, by the number after it.
        const qint64 n = std::clamp<qint64>(paise::leadingNumber(code.mid(1)), 0, 999);
        return QString::number(slot * 1000 + n).rightJustified(10, QLatin1Char('0'));
    }
    const QString key = numeric ? (code + QStringLiteral("000)")).left(6)
                                : (QString::number(slot) + QStringLiteral("0000)")).left(5);
    return key.rightJustified(10, QLatin1Char('0'));
}

QString cellText(const Line& l, Field f) {
    const bool obcb = l.kind == rowKind::closing;
    switch (f) {
    case Field::Code:
        return l.code;
    case Field::SortKey:
        return l.sortKey;
    case Field::Head:
        return l.head;
    case Field::Receipts:
        return amountText(l.receipts, obcb);
    case Field::Payments:
        return amountText(l.payments, obcb);
    case Field::Balance:
        return obcb ? QString() : amountText(l.balance, true);
    case Field::RawReceipts:
        return rawText(l.receipts);
    case Field::RawPayments:
        return rawText(l.payments);
    case Field::RawBalance:
        return obcb ? QString() : rawText(l.balance);
    }
    return {};
}

QString accessPath(db::Connection& conn, const ReportOptions& o) {
    if (o.period == reports::Period::Yearly || o.period == reports::Period::Annual)
        return queryPlan(conn, QString::fromLatin1(kYear), {0, 0, 0, lowestCode, pastAllCodes});
    const QDate from = o.periodFrom();
    return queryPlan(conn, QString::fromLatin1(kPeriod),
                     {from, QDate(finYearOf(from), 4, 1), o.periodTo(), lowestCode, pastAllCodes});
}

void setReadSplit(const db::Connection::PartSplit& split) {
    rpSplit() = split;
}

Result<Report> build(const ReportOptions& options) {
    db::Connection conn;
    if (const Status s = openReportYear(conn, options); !s)
        return Result<Report>::fail(
            QStringLiteral("The Receipts and Payments could not be read: ") + s.error());
    // The index is read once, a page at a time, by this connection or readers that keep no
    // more pages than it: a large cache would only be new memory to fill.
    conn.exec(QStringLiteral("PRAGMA cache_size = -512"));
    return build(conn, options);
}

Result<Report> build(db::Connection& conn, const ReportOptions& o) {
    const auto fail = [](const QString& e) {
        return Result<Report>::fail(
            QStringLiteral("The Receipts and Payments could not be read: ") + e);
    };
    const bool whole = o.period == reports::Period::Yearly || o.period == reports::Period::Annual;
    const QDate from = o.periodFrom(), to = o.periodTo();
    if (!whole && (!from.isValid() || !to.isValid() || to < from))
        return Result<Report>::fail(
            QStringLiteral("The period of the Receipts and Payments is not valid."));

    Report out;
    out.title = institutionTitle(conn);
    if (out.title.isEmpty()) out.title = o.openTitle;
    out.subTitle =
        (o.reportName.isEmpty() ? QStringLiteral("Receipts and Payments") : o.reportName) +
        QStringLiteral("  -  ") + periodTitle(o);

    auto heads = readHeads(conn);
    if (!heads) return fail(heads.error());
    QList<const Head*> ordered;
    ordered.reserve(heads->size());
    for (const Head& h : std::as_const(*heads))
        ordered.append(&h);
    std::sort(ordered.begin(), ordered.end(), [](const Head* a, const Head* b) {
        return a->code.compare(b->code, Qt::CaseInsensitive) < 0;
    });

    std::map<SlotKey, Slot> table;
    qint64 cashOpening = 0;
    for (const Head* h : std::as_const(ordered)) {
        if (isCash(h->code)) {
            // The cash account's opening, for the OB as for the closing.
            cashOpening = h->opening + h->second;
            continue;
        }
        const SlotKey key = slotOf(h->code);
        if (!key.letter || h->code.size() == 1 || !key.ledger.isEmpty()) {
            Slot& s = table[key];
            if (!s.headed) {
                s.headed = true;
                s.code = h->code;
                s.name = h->name;
                s.nature = h->nature;
                if (!key.ledger.isEmpty()) s.opening = h->opening; // its own, as its ledger
            }
        } else {
            // A ledger brings its opening to its group.
            const SlotKey group =
                h->group.isEmpty() ? key : SlotKey{h->group.at(0).unicode(), true, {}};
            table[group].opening += h->opening;
        }
    }

    qint64 cashIn = 0, cashOut = 0, cashInBefore = 0, cashOutBefore = 0;
    const QString sql = QString::fromLatin1(whole ? kYear : kPeriod);
    const QVariantList params =
        whole ? QVariantList{} : QVariantList{from, QDate(finYearOf(from), 4, 1), to};
    const auto runs = codeStretches(conn, params);
    if (!runs) return fail(runs.error());
    // Each stretch's sums on its own thread; taken in code order after, as one read gives them.
    struct Sums {
        QString code;
        qint64 receiptsBefore, paymentsBefore, receipts, payments;
    };
    std::vector<std::vector<Sums>> sums(runs->size());
    std::atomic<bool> unread{false};
    Status read = conn.scanEach(sql, *runs, [&sums, &unread](int k, const db::Cursor& r) {
        const QUtf8StringView groups = r.utf8(0);
        if (db::eachPaiseCode(
                QByteArrayView(groups.data(), groups.size()),
                [&part = sums[size_t(k)]](QByteArrayView code, const qint64* v) {
                    part.push_back({QString::fromUtf8(code).trimmed(), v[0], v[1], v[2], v[3]});
                }))
            return true;
        unread = true;
        return false;
    });
    if (read && unread) read = Status::fail(QStringLiteral("the sums of the codes are not whole."));
    for (const std::vector<Sums>& part : sums)
        for (const Sums& g : part) {
            const QString& code = g.code;
            if (code.isEmpty()) continue; // rows of no head
            const qint64 rb = g.receiptsBefore, pb = g.paymentsBefore;
            const qint64 rp = g.receipts, pp = g.payments;
            if (isCash(code)) {
                cashInBefore += rb, cashOutBefore += pb, cashIn += rp, cashOut += pp;
                continue;
            }
            const SlotKey key = slotOf(code);
            Slot& s = table[key];
            if (s.code.isEmpty())
                s.code =
                    code.size() > 1 && key.letter && key.ledger.isEmpty() ? code.left(1) : code;
            s.receiptsBefore += rb, s.paymentsBefore += pb, s.receipts += rp, s.payments += pp;
        }
    if (!read) return fail(read.error());

    // Cash comes in on the cash account's payments side.
    out.cashOpening = cashOpening + cashOutBefore - cashInBefore;
    out.cashClosing = out.cashOpening + cashOut - cashIn;

    qint64 sumIn = 0, sumOut = 0, sumBalance = 0;
    for (const auto& [key, s] : table) {
        qint64 balance;
        if (!key.letter)
            balance = s.receipts - s.payments + s.receiptsBefore - s.paymentsBefore;
        else if (balanceRule::isDebit(s.nature))
            balance = s.opening + s.paymentsBefore - s.receiptsBefore + s.payments - s.receipts;
        else // credit, also for a group without a nature
            balance = s.opening + s.receiptsBefore - s.paymentsBefore + s.receipts - s.payments;
        if (s.receipts == 0 && s.payments == 0 && (balance == 0 || !o.withBalance)) continue;
        Line l;
        l.code = s.code;
        l.head = s.name;
        l.sortKey = sortKeyOf(s.code, !key.letter, key.number);
        l.receipts = s.receipts;
        l.payments = s.payments;
        l.balance = balance;
        sumIn += l.receipts, sumOut += l.payments, sumBalance += l.balance;
        out.lines.append(l);
    }
    Line obcb;
    obcb.kind = rowKind::closing;
    obcb.head = QStringLiteral("OB/CB ");
    obcb.receipts = out.cashOpening;
    obcb.payments = out.cashClosing;
    out.lines.append(obcb);
    Line total;
    total.kind = rowKind::total;
    total.head = QStringLiteral("Total ");
    total.receipts = out.cashOpening + sumIn;
    total.payments = sumOut + out.cashClosing;
    total.balance = sumBalance;
    out.lines.append(total);
    return out;
}

} // namespace reports::receiptsPayments
