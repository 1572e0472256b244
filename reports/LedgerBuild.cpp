/*
 * Turns a ledger request into finished report rows. The chart of accounts is read first and
 * narrowed to the requested codes; then one of three views (entry by entry, month by month, or
 * bank by bank) queries Transactions and appends its rows. The views share one working object that
 * holds the report and the grand totals, so the closing rows can be written only after a view has
 * succeeded. Amounts stay whole paise from the SQL onwards, and accounts are matched by trimmed,
 * upper-case code. A failed query ends the build with its error instead of a partial report.
 */
#include "reports/LedgerBuild.h"

#include "cashbook/DayBookGroups.h"

#include "core/data/Db.h"
#include "core/gMain.h"
#include "reports/Recon.h"
#include "reports/RowKinds.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>

namespace ledger {

using reports::Period;
using reports::ReportOptions;
namespace kind = reports::rowKind;

namespace {

// Paise of an amount column, rounded as the head balances round it.
QString paiseOf(const char* column) {
    // Each row is rounded before any SUM, so totals are exact integers and agree with the rows
    // printed above them: 12.5 becomes 1250, and NULL becomes 0. The column name is pasted into
    // the SQL, so pass only fixed names, as the callers here do.
    return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 100) AS INTEGER)")
        .arg(QLatin1String(column));
}

// Empty text is not a number here, so a code with nothing after its letter does not pass as
// numbered.
bool allDigits(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

// The hash key for accounts throughout. Look up and insert through it, or "b1" in Transactions
// will miss "B1" in the chart.
QString key(const QString& code) {
    return code.trimmed().toUpper();
}

// "?,?,?" for n bound values.
QString marks(qsizetype n) {
    // Room for n marks and n - 1 commas. Zero would give an empty list, but the callers' loops do
    // not run without codes.
    QString s;
    s.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

// The access paths. Sums (openings, months, banks) come from the covering code index
// ix_Transactions_CodeDateSums alone, however many the accounts: it is small and in code
// order. A few accounts' entries are found through that index, each row looked up. Many
// accounts' rows lie all over the table, and fetched in code order the same encrypted pages
// would be read and decrypted again and again once the table outgrows the page cache: their
// row ids come from the index, the rows are then read in table order, each page once, and
// put in order here.
constexpr qsizetype indexedCodes = 16;
// Ask with the count of the whole request, not of one chunk, so that the chunk size and the form
// of the SQL agree. 16 codes still go through the index; 17 switch to table order.
bool manyCodes(qsizetype codes) {
    return codes > indexedCodes;
}
// Codes bound per statement: many at once (far below the engine's limit on bound values for
// any chart), through the index a few hundred at a time.
qsizetype chunkFor(qsizetype codes) {
    // Up to 16 codes fit one statement with ease; beyond that a second statement is needed only
    // past 30000 codes.
    return manyCodes(codes) ? 30000 : 500;
}

// A fixed English locale keeps report texts the same whatever language the user's system is set
// to. Expects 1 to 12.
QString monthName(int m) {
    return QLocale(QLocale::English).standaloneMonthName(m, QLocale::LongFormat);
}

// Pads to two digits: 2005 gives "05", 2024 gives "24".
QString yy(int year) {
    return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

// dd-mm-yyyy and yyyymmdd of a stored date text (yyyy-mm-dd...).
QString displayOf(const QString& iso) {
    // Works by position and ignores whatever follows the tenth character: "2024-04-05 00:00:00"
    // gives "05-04-2024". Shorter text, including an empty date, gives an empty string.
    if (iso.size() < 10) return {};
    return iso.mid(8, 2) + QLatin1Char('-') + iso.mid(5, 2) + QLatin1Char('-') + iso.left(4);
}
QString rawOf(const QString& iso) {
    if (iso.size() < 10) return {};
    return iso.left(4) + iso.mid(5, 2) + iso.mid(8, 2);
}

QString recText(double d) {
    return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
}

// The texts of a stored date, made once per distinct stored text in a build.
struct DayTexts {
    // raw and chequeRaw differ only for a missing or short date: raw is then empty, chequeRaw is
    // eight zeros.
    QString display, raw, chequeRaw;
};
class DayTextCache {
public:
    // The returned reference points into the hash, and the next call may insert and move it. Copy
    // what is needed before asking for another date, as entriesByCode does between the entry date
    // and the cheque date.
    const DayTexts& of(QUtf8StringView stored) {
        // The lookup wraps the cursor's bytes without copying them, so a date already seen costs
        // no allocation. The insert below makes an owned copy, because the key must outlive the
        // row.
        auto it = m_texts.constFind(QByteArray::fromRawData(stored.data(), stored.size()));
        if (it != m_texts.constEnd()) return *it;
        const QString iso = stored.toString();
        DayTexts t{displayOf(iso), rawOf(iso),
                   iso.size() >= 10 ? rawOf(iso) : QStringLiteral("00000000")};
        return *m_texts.insert(QByteArray(stored.data(), stored.size()), t);
    }

private:
    QHash<QByteArray, DayTexts> m_texts;
};

// The period of a transaction ledger.
struct Span {
    // The month defaults cover April to March, which Yearly and Annual keep. year and toYear are
    // the two calendar years of the financial year, except for Daily, where they are the years of
    // the two chosen dates.
    int year = 0, toYear = 0, fromMonth = 4, toMonth = 3;
    QDate first, last; // the period's days (invalid for Yearly: every row)
};

Span spanOf(const ReportOptions& o) {
    Span p;
    p.year = o.year;
    p.toYear = o.year + 1;
    switch (o.period) {
    case Period::Monthly:
        // Months outside 1 to 12 are clamped before they reach QDate, which would otherwise yield
        // an invalid date, and an invalid first day means "no date limit" to the queries.
        p.fromMonth = qBound(1, o.fromMonth, 12);
        p.toMonth = qBound(1, o.toMonth, 12);
        p.first = QDate(reports::monthYear(p.fromMonth, o.year), p.fromMonth, 1);
        p.last = QDate(reports::monthYear(p.toMonth, o.year), p.toMonth,
                       gMain::daysInMonth(p.toMonth, reports::monthYear(p.toMonth, o.year)));
        break;
    case Period::Daily:
        p.year = o.fromDate.year();
        p.toYear = o.toDate.year();
        p.fromMonth = o.fromDate.month();
        p.toMonth = o.toDate.month();
        p.first = o.fromDate;
        p.last = o.toDate;
        break;
    // first and last stay invalid here, which entriesByCode reads as a request for every row and
    // transactionLedger as having nothing to carry forward.
    default:
        break;
    }
    return p;
}

// Payments raise a debit account and receipts lower it; the other kind works the opposite way.
// From 1000 with receipts 300 and payments 200, a debit account goes to 900 and a credit account
// to 1100.
qint64 applyRule(bool debit, qint64 balance, qint64 receipts, qint64 payments) {
    return debit ? balance + payments - receipts : balance + receipts - payments;
}

// The marked parts are filled only by monthSums when marks are asked for; elsewhere they stay 0.
struct Sums {
    qint64 receipts = 0, payments = 0, markedReceipts = 0, markedPayments = 0;
};

// Opening sums of the codes for rows from..before (grouped, one statement per chunk).
Result<QHash<QString, Sums>> sumsByCode(db::Connection& conn, const QStringList& codes,
                                        const QDate& from, const QDate& before) {
    // Codes without rows get no entry in the result, so callers must test for the key or use
    // value().
    QHash<QString, Sums> out;
    const qsizetype chunk = chunkFor(codes.size());
    for (qsizetype i = 0; i < codes.size(); i += chunk) {
        const QStringList part = codes.mid(i, chunk);
        QVariantList params(part.begin(), part.end());
        QString sql = QStringLiteral("SELECT Code, SUM(%1), SUM(%2) FROM Transactions")
                          .arg(paiseOf("Receipts"), paiseOf("Payments")) +
                      QStringLiteral(" WHERE Code IN (%1)").arg(marks(part.size()));
        // An invalid from drops the date limit altogether, which is how bankWiseView asks for all
        // rows. before is exclusive: the period's first day belongs to the period, not to the
        // opening.
        if (from.isValid()) {
            sql += QStringLiteral(" AND RDate >= ? AND RDate < ?");
            params << gMain::isoDate(from) << gMain::isoDate(before);
        }
        sql += QStringLiteral(" GROUP BY Code");
        const Status st = conn.scan(sql, params, [&](const db::Cursor& r) {
            // Adds rather than assigns, because SQL may return "b1" and "B1" as separate groups
            // that share one key.
            Sums& s = out[key(r.text(0))];
            s.receipts += r.integer(1);
            s.payments += r.integer(2);
            return true;
        });
        if (!st.ok()) return Result<QHash<QString, Sums>>::fail(st.error());
    }
    return out;
}

// One row of Transactions, ready for display. recNo is kept beside its text because sorting the
// text would put "10" before "2".
struct Entry {
    double recNo = 0;
    QString rec, date, desc, chNo, chDate, rawDate, rawChDate;
    qint64 receipts = 0, payments = 0;
    bool receiptMarked = false, paymentMarked = false;
};

// The period's entries of the codes, by code in Rec order.
Result<QHash<QString, QList<Entry>>> entriesByCode(db::Connection& conn, const QStringList& codes,
                                                   const Span& p, bool withMarks) {
    QHash<QString, QList<Entry>> out;
    QSet<QString> resort;
    const QString cols = QStringLiteral("Code, Rec, RDate, Narration, Cheque, Ch_Date, %1, %2")
                             .arg(paiseOf("Receipts"), paiseOf("Payments")) +
                         (withMarks ? QStringLiteral(", RRCon, PRCon") : QString());
    DayTextCache days;
    const qsizetype chunk = chunkFor(codes.size());
    for (qsizetype i = 0; i < codes.size(); i += chunk) {
        const QStringList part = codes.mid(i, chunk);
        QVariantList params(part.begin(), part.end());
        QString where = QStringLiteral(" WHERE Code IN (%1)").arg(marks(part.size()));
        if (p.first.isValid()) {
            where += QStringLiteral(" AND RDate >= ? AND RDate < ?");
            // The upper limit is the day after the last one, exclusive, so a stored text with a
            // time on the last day still counts. Up to 31 March means before 1 April.
            params << gMain::isoDate(p.first) << gMain::isoDate(p.last.addDays(1));
        }
        // The table-order form has no ORDER BY, so each account it touches must be sorted after
        // the scan. The index form arrives ordered by Code and Rec and is appended as it comes.
        const bool many = manyCodes(codes.size());
        const QString sql = many ? QStringLiteral("SELECT ") + cols +
                                       QStringLiteral(" FROM Transactions WHERE rowid IN "
                                                      "(SELECT rowid FROM Transactions") +
                                       where + QLatin1Char(')')
                                 : QStringLiteral("SELECT ") + cols +
                                       QStringLiteral(" FROM Transactions") + where +
                                       QStringLiteral(" ORDER BY Code, Rec");
        QByteArray lastCode;
        QList<Entry>* list = nullptr;
        QSet<QString> started;
        QHash<QByteArray, QString> keys; // a stored code's key, by its bytes
        const Status st = conn.scan(sql, params, [&](const db::Cursor& r) {
            const QUtf8StringView code = r.utf8(0);
            if (many) {
                // Table order: every account's list is put in Rec order below.
                auto k = keys.constFind(QByteArray::fromRawData(code.data(), code.size()));
                if (k == keys.constEnd())
                    k = keys.insert(QByteArray(code.data(), code.size()), key(code.toString()));
                // Fetched again for every row, since adding another account to the hash can move
                // the lists already in it.
                list = &out[*k];
                resort.insert(*k);
            } else if (!list || QUtf8StringView(lastCode) != code) {
                // The list pointer is renewed only when the code changes. That holds because out
                // gains a new key only at this point, so nothing can move the list during a run of
                // one code.
                lastCode = QByteArray(code.data(), code.size());
                const QString k = key(code.toString());
                // A code written in two cases comes in two runs.
                if (started.contains(k)) resort.insert(k);
                started.insert(k);
                list = &out[k];
            }
            Entry e;
            e.recNo = r.number(1);
            e.rec = recText(e.recNo);
            const DayTexts& d = days.of(r.utf8(2));
            e.date = d.display;
            e.rawDate = d.raw;
            e.desc = r.text(3);
            e.chNo = r.text(4);
            const DayTexts& cd = days.of(r.utf8(5));
            e.chDate = cd.display;
            e.rawChDate = cd.chequeRaw;
            e.receipts = r.integer(6);
            e.payments = r.integer(7);
            // Columns 8 and 9 are in the SELECT only when marks are asked for; read them only
            // under the same condition.
            if (withMarks) {
                e.receiptMarked = recon::isMark(r.text(8));
                e.paymentMarked = recon::isMark(r.text(9));
            }
            list->append(std::move(e));
            return true;
        });
        if (!st.ok()) return Result<QHash<QString, QList<Entry>>>::fail(st.error());
    }
    for (const QString& k : std::as_const(resort)) {
        QList<Entry>& list = out[k];
        // A stable sort keeps entries with equal Rec in the order they were read.
        std::stable_sort(list.begin(), list.end(),
                         [](const Entry& a, const Entry& b) { return a.recNo < b.recNo; });
    }
    return out;
}

// The caption sits in the cheque-date column, while code and head still tie the row to its
// account.
Row captionRow(int k, const QString& caption, const Account& a) {
    Row r;
    r.kind = k;
    r.chDate = caption;
    r.code = a.code;
    r.head = a.head;
    return r;
}

// Takes its amounts from the unmarked sums and its balance from the pass book, not from the
// ledger's running balance. The opening travels along in a field of its own.
Row passBookRow(const recon::PassBook& pb, qint64 opening) {
    Row r;
    r.kind = kind::passBook;
    r.passBookCaption = QStringLiteral("Pass Book");
    r.chDate = QStringLiteral("Balance");
    r.receipts = pb.unmarkedReceipts();
    r.payments = pb.unmarkedPayments();
    r.balance = pb.balance();
    r.keepZeroAmounts = true;
    r.passBookOpening = opening;
    return r;
}

// Working state of one build call. It holds references to that call's arguments, so it must not
// outlive them. The views add to the grand figures account by account, and build prints them at
// the end; anyBlock tells whether a view got as far as writing an account.
struct Build {
    const ReportOptions& o;
    db::Connection& conn;
    const Context& cx;
    Report rep;
    qint64 grandReceipts = 0, grandPayments = 0, grandPassBook = 0;
    qint64 grandUnmarkedReceipts = 0, grandUnmarkedPayments = 0, grandOpening = 0;
    bool anyBlock = false;
};

// Lists each account's entries with a running balance, then its totals and, in reconciliation
// mode, its pass-book row. A debit account opening at 5000 with a payment of 2000 and then a
// receipt of 500 shows 7000 and 6500, and its total row reads 500, 2000, 6500.
Status transactionLedger(Build& b, const QList<Account>& accounts, bool headings) {
    const ReportOptions& o = b.o;
    const Span p = spanOf(o);
    QStringList codes;
    for (const Account& a : accounts)
        codes << a.code;
    const bool recon = o.reconMode;
    // Openings: the financial year's rows before the period.
    QHash<QString, Sums> before;
    if (p.first.isValid()) {
        QStringList notNumeric;
        // Accounts flagged numeric start from zero and carry nothing forward, so only the others
        // need their earlier rows summed.
        for (const Account& a : accounts)
            if (!a.numeric) notNumeric << a.code;
        const QDate yearStart(o.year, 4, 1);
        // A period starting on 1 April has nothing before it and needs no query. One starting on 1
        // June adds the rows of April and May to the chart's opening.
        if (!notNumeric.isEmpty() && p.first > yearStart) {
            auto sums = sumsByCode(b.conn, notNumeric, yearStart, p.first);
            if (!sums) return Status::fail(sums.error());
            before = std::move(*sums);
        }
    }
    auto entries = entriesByCode(b.conn, codes, p, recon);
    if (!entries) return Status::fail(entries.error());
    qsizetype total = b.rep.rows.size();
    for (const QList<Entry>& l : std::as_const(*entries))
        total += l.size();
    // An account adds at most four rows besides its entries (heading, O/B, total, pass book), and
    // build may append three more at the end, so this leaves enough room to avoid regrowth.
    b.rep.rows.reserve(total + 5 * accounts.size() + 3);
    const QString firstOfMonth =
        QStringLiteral("01-%1-%2")
            .arg(p.fromMonth, 2, 10, QLatin1Char('0'))
            .arg(p.first.isValid() ? p.first.year() : reports::monthYear(p.fromMonth, o.year));

    for (const Account& a : accounts) {
        const bool debit = a.debit();
        qint64 opening = a.opening;
        if (!a.numeric && before.contains(key(a.code))) {
            const Sums& s = before[key(a.code)];
            opening = applyRule(debit, opening, s.receipts, s.payments);
        }
        // An account without rows gets an empty list; value() does not add it to the hash.
        const QList<Entry>& list = entries->value(key(a.code));
        // The O/B row is left out only when the period begins in April and the account's Cr_Dr is
        // blank. From any other starting month it is shown, because the balance then includes
        // earlier movement.
        const bool obRow = !(p.fromMonth == 4 && a.crDr.trimmed().isEmpty());
        // Accounts with neither entries nor an opening leave no trace, not even a heading. If this
        // skips all of them, anyBlock stays false and no grand total is written.
        if (list.isEmpty() && opening == 0) continue;
        b.anyBlock = true;
        if (headings) {
            Row h;
            h.kind = kind::heading;
            h.desc = a.code + QStringLiteral(" - ") + a.head;
            h.code = a.code;
            h.head = a.head;
            h.amounts = false;
            b.rep.rows << h;
        }
        if (obRow) {
            Row ob = captionRow(kind::opening, QStringLiteral("O/B"), a);
            ob.balance = opening;
            if (list.isEmpty()) ob.date = firstOfMonth;
            b.rep.rows << ob;
        }
        qint64 balance = opening, receipts = 0, payments = 0;
        recon::PassBook pb(opening);
        for (const Entry& e : list) {
            balance = applyRule(debit, balance, e.receipts, e.payments);
            // An entry without amounts is dropped only while the balance is zero. Dropping it
            // cannot disturb the sums, since it adds nothing to them.
            if (e.receipts == 0 && e.payments == 0 && balance == 0) continue;
            Row r;
            r.rec = e.rec;
            r.date = e.date;
            r.rawDate = e.rawDate;
            r.desc = e.desc;
            r.code = a.code;
            r.head = a.head;
            r.chNo = e.chNo;
            r.chDate = e.chDate;
            r.rawChDate = e.rawChDate;
            r.receipts = e.receipts;
            r.payments = e.payments;
            r.balance = balance;
            // A mark counts only on a side that has an amount, and the pass book below receives
            // these same cleaned flags, so row and pass-book figures agree.
            r.receiptMarked = e.receiptMarked && e.receipts != 0;
            r.paymentMarked = e.paymentMarked && e.payments != 0;
            receipts += e.receipts;
            payments += e.payments;
            pb.add({r.receipts, r.payments, r.receiptMarked, r.paymentMarked});
            b.rep.rows.append(std::move(r));
        }
        Row t = captionRow(kind::total, QStringLiteral("Total "), a);
        t.receipts = receipts;
        t.payments = payments;
        t.balance = balance;
        b.rep.rows << t;
        b.grandReceipts += receipts;
        b.grandPayments += payments;
        if (recon) {
            b.rep.rows << passBookRow(pb, opening);
            b.grandUnmarkedReceipts += pb.unmarkedReceipts();
            b.grandUnmarkedPayments += pb.unmarkedPayments();
            b.grandPassBook += pb.balance();
            b.grandOpening += opening;
        }
    }
    return Status::success();
}

// Month sums of the financial year by code (or by the group letter's rows).
struct MonthSums {
    Sums month[12]; // April first
};

// Must stay the inverse of the month formula in annualView, which reads slot 0 as April and slot
// 11 as March.
int monthIndex(int calendarMonth) {
    return reports::monthOrder(calendarMonth) - 1;
}

// With marks, the marked parts too: those columns are the table's, so the rows are then read
// in table order by the ids the index gives.
Result<QHash<QString, MonthSums>> monthSums(db::Connection& conn, const QStringList& codes,
                                            const QString& groupLetter, int finYear,
                                            bool withMarks) {
    // Sums one financial year in a single grouped query per chunk, or one for a whole group
    // letter. The mark test is written in SQL here, while entriesByCode uses recon::isMark; a
    // change to one has to be carried to the other, or the monthly and the detailed view will
    // disagree.
    QHash<QString, MonthSums> out;
    // Without marks two constant zeros fill the last places, so the reader can use columns 0 to 5
    // in both cases.
    const QString cols =
        QStringLiteral("SELECT Code, substr(RDate, 6, 2), SUM(%1), SUM(%2), ")
            .arg(paiseOf("Receipts"), paiseOf("Payments")) +
        (withMarks ? QStringLiteral("SUM(CASE WHEN trim(RRCon) = 'X' THEN %1 ELSE 0 END), "
                                    "SUM(CASE WHEN trim(PRCon) = 'X' THEN %2 ELSE 0 END)")
                         .arg(paiseOf("Receipts"), paiseOf("Payments"))
                   : QStringLiteral("0, 0"));
    const QString period = QStringLiteral(" AND RDate >= ? AND RDate < ?");
    const QString from = gMain::isoDate(QDate(finYear, 4, 1));
    const QString to = gMain::isoDate(QDate(finYear + 1, 4, 1));
    const auto sql = [&](const QString& where) {
        return cols +
               (withMarks ? QStringLiteral(" FROM Transactions WHERE rowid IN (SELECT rowid FROM "
                                           "Transactions WHERE ") +
                                where + QLatin1Char(')')
                          : QStringLiteral(" FROM Transactions WHERE ") + where) +
               QStringLiteral(" GROUP BY Code, substr(RDate, 6, 2)");
    };
    // Makes the row reader for a query. An empty k files each row under its own code; otherwise
    // all rows are added up under k, which is how a group letter gathers its accounts.
    auto take = [&](const QString& k) {
        return [&out, k](const db::Cursor& r) {
            const int m = int(gMain::val(r.text(1)));
            // Rows whose date text yields no month are left out, and returning true lets the scan
            // go on.
            if (m < 1 || m > 12) return true;
            const QString code = k.isEmpty() ? key(r.text(0)) : k;
            Sums& s = out[code].month[monthIndex(m)];
            s.receipts += r.integer(2);
            s.payments += r.integer(3);
            s.markedReceipts += r.integer(4);
            s.markedPayments += r.integer(5);
            return true;
        };
    };
    if (!groupLetter.isEmpty()) {
        // Every code beginning with the letter, compared exactly; the index is read over the
        // letter's stretch in either case, whatever the collation of the file's Code.
        const QChar letter = groupLetter.at(0);
        QVariantList params;
        for (const QChar c : {letter.toUpper(), letter.toLower()})
            params << QString(c) << QString(QChar(char16_t(c.unicode() + 1)));
        // The values must follow the order of the question marks. For the letter B they are B, C,
        // b, c, then 66 as its character number, then the two dates. The last test keeps only
        // codes starting with the letter in the case given.
        params << int(letter.unicode()) << from << to;
        const Status st = conn.scan(sql(QStringLiteral("((Code >= ? AND Code < ?) OR (Code >= ? "
                                                       "AND Code < ?)) AND unicode(Code) = ?") +
                                        period),
                                    params, take(key(groupLetter)));
        if (!st.ok()) return Result<QHash<QString, MonthSums>>::fail(st.error());
        return out;
    }
    const qsizetype chunk = chunkFor(codes.size());
    for (qsizetype i = 0; i < codes.size(); i += chunk) {
        const QStringList part = codes.mid(i, chunk);
        QVariantList params(part.begin(), part.end());
        // The dates go after the codes because the IN list comes before the period in the SQL.
        params << from << to;
        const Status st =
            conn.scan(sql(QStringLiteral("Code IN (%1)").arg(marks(part.size())) + period), params,
                      take(QString()));
        if (!st.ok()) return Result<QHash<QString, MonthSums>>::fail(st.error());
    }
    return out;
}

// A one-letter code sums every code beginning with it; the cash head "C" is no group:
// a "C1" imprest is a head of its own and never joins the cash.
bool isGroupLetter(const QString& code) {
    // "B" is a group; "5", "C", "c" and "B1" are not.
    return code.size() == 1 && !code.at(0).isDigit() &&
           code.compare(QLatin1String("C"), Qt::CaseInsensitive) != 0;
}

// Writes twelve month rows for each account, followed by its totals. Unlike the entry view it
// skips no account: one without movement still gets its months, because a missing code yields
// twelve zero sums.
Status annualView(Build& b, const QList<Account>& accounts, bool headings) {
    const ReportOptions& o = b.o;
    const bool recon = o.reconMode;
    QStringList codes;
    // Group letters are kept out of the shared query, since each needs a prefix search and a sum
    // of its own in the loop below.
    for (const Account& a : accounts)
        if (!isGroupLetter(a.code)) codes << a.code;
    QHash<QString, MonthSums> sums;
    if (!codes.isEmpty()) {
        auto s = monthSums(b.conn, codes, QString(), o.year, recon);
        if (!s) return Status::fail(s.error());
        sums = std::move(*s);
    }
    for (const Account& a : accounts) {
        if (isGroupLetter(a.code)) {
            auto s = monthSums(b.conn, {}, a.code, o.year, recon);
            if (!s) return Status::fail(s.error());
            sums.insert(key(a.code), s->value(key(a.code)));
        }
        const bool debit = a.debit();
        const MonthSums ms = sums.value(key(a.code));
        b.anyBlock = true;
        if (headings) {
            Row h;
            h.kind = kind::heading;
            h.desc = a.code + QStringLiteral(" - ") + a.head;
            h.code = a.code;
            h.head = a.head;
            h.amounts = false;
            b.rep.rows << h;
        }
        const bool obRow = a.crDr.trimmed() == QLatin1String("D") && gMain::val(a.code) == 0;
        if (obRow) {
            Row ob = captionRow(kind::opening, QStringLiteral("O/B"), a);
            ob.balance = a.opening;
            b.rep.rows << ob;
        }
        // Two balances run side by side: balance moves through all twelve months, while
        // shownBalance stops at the last month that has begun. The total row uses the second, so
        // it agrees with the last month shown.
        qint64 balance = a.opening, shownBalance = a.opening, receipts = 0, payments = 0;
        recon::PassBook pb(a.opening);
        for (int i = 0; i < 12; ++i) {
            // Slot 0 gives 4, slot 8 gives 12, slot 9 gives 1 and slot 11 gives 3.
            const int m = (i + 3) % 12 + 1; // April .. March
            const int y = reports::monthYear(m, o.year);
            const Sums& s = ms.month[i];
            balance = applyRule(debit, balance, s.receipts, s.payments);
            Row r;
            // The number is the row's place in the report, not counting an O/B row at the very
            // top. With only that row present, April gets 1 + 1 - 1 = 1.
            r.rec = QString::number(
                b.rep.rows.size() + 1 -
                (!b.rep.rows.isEmpty() && b.rep.rows.first().kind == kind::opening ? 1 : 0));
            r.date = monthName(m);
            r.code = a.code;
            r.head = a.head;
            r.rawDate = QStringLiteral("%1%2").arg(y).arg(m, 2, 10, QLatin1Char('0'));
            // Year and month are compared as one number. With todayYm 202406, April to June 2024
            // carry amounts, while July 2024 (202407) to March 2025 (202503) show only the month
            // name and stay out of the totals.
            r.amounts = y * 100 + m <= b.cx.todayYm;
            if (r.amounts) {
                r.receipts = s.receipts;
                r.payments = s.payments;
                r.balance = balance;
                receipts += s.receipts;
                payments += s.payments;
                shownBalance = balance;
                // The month's unmarked part moves the pass book; marked entries do not.
                pb.add(
                    {s.receipts - s.markedReceipts, s.payments - s.markedPayments, false, false});
            }
            b.rep.rows << r;
        }
        Row t = captionRow(kind::total, QStringLiteral("Total "), a);
        t.receipts = receipts;
        t.payments = payments;
        t.balance = shownBalance;
        b.rep.rows << t;
        b.grandReceipts += receipts;
        b.grandPayments += payments;
        if (recon) {
            b.rep.rows << passBookRow(pb, a.opening);
            b.grandUnmarkedReceipts += pb.unmarkedReceipts();
            b.grandUnmarkedPayments += pb.unmarkedPayments();
            b.grandPassBook += pb.balance();
            b.grandOpening += a.opening;
        }
    }
    return Status::success();
}

// "Alpha, Main Road" gives "Alpha"; a head without a comma is used whole.
QString bankName(const QString& head) {
    const QString name = head.trimmed();
    const int comma = name.indexOf(QLatin1Char(','));
    return comma >= 0 ? name.left(comma) : name;
}

// Gathers the group's accounts into banks by name and writes one row per bank, in name order.
// Openings come from the chart, movement from all Transactions rows of the bank's codes.
Status bankWiseView(Build& b, const QList<Account>& chart, const Account& group) {
    // The banks of the report year's own chart: a ledger's name up to its first comma.
    struct Bank {
        QString name;
        qint64 opening = 0;
        QStringList codes;
    };
    QList<Bank> banks;
    QHash<QString, int> byName;
    QStringList codes;
    for (const Account& a : chart) {
        // The length test keeps the group's own one-letter head out, so its opening is not counted
        // as if it were a bank's.
        if (a.code.size() < 2 || a.code.at(0).toUpper() != group.code.at(0).toUpper()) continue;
        if (a.head.trimmed().isEmpty()) continue;
        const QString name = bankName(a.head);
        auto it = byName.find(name);
        if (it == byName.end()) {
            // The hash holds positions in banks, and they are valid only until the sort below.
            // Names are matched with case here, though the sort ignores it.
            it = byName.insert(name, int(banks.size()));
            banks.append({name, 0, {}});
        }
        Bank& bank = banks[*it];
        bank.opening += a.opening;
        bank.codes << a.code;
        codes << a.code;
    }
    std::stable_sort(banks.begin(), banks.end(), [](const Bank& x, const Bank& y) {
        return x.name.compare(y.name, Qt::CaseInsensitive) < 0;
    });
    auto sums = sumsByCode(b.conn, codes, QDate(), QDate());
    if (!sums) return Status::fail(sums.error());
    const bool debit = group.debit();
    b.anyBlock = true;
    const int firstRow = int(b.rep.rows.size());
    bool obRow = group.crDr.trimmed() == QLatin1String("D");
    if (obRow) {
        Row ob = captionRow(kind::opening, QStringLiteral("O/B"), group);
        ob.balance = group.opening;
        b.rep.rows << ob;
    }
    qint64 tOpening = 0, tReceipts = 0, tPayments = 0, tBalance = 0;
    int serial = 0;
    for (const Bank& bank : std::as_const(banks)) {
        qint64 r = 0, p = 0;
        for (const QString& c : bank.codes) {
            const Sums s = sums->value(key(c));
            r += s.receipts;
            p += s.payments;
        }
        const qint64 balance = applyRule(debit, bank.opening, r, p);
        // With no movement a zero balance means a zero opening too, so leaving the bank out
        // changes no total. The serial number counts only banks that are printed.
        if (r == 0 && p == 0 && balance == 0) continue;
        Row row;
        row.rec = QString::number(++serial);
        row.date = bank.name;
        row.code = group.code;
        row.head = group.head;
        row.hasOpening = true;
        row.opening = bank.opening;
        row.receipts = r;
        row.payments = p;
        row.balance = balance;
        if (obRow) {
            // The first bank takes the group's O/B row.
            b.rep.rows[firstRow] = row;
            obRow = false;
        } else {
            b.rep.rows << row;
        }
        tOpening += bank.opening;
        tReceipts += r;
        tPayments += p;
        tBalance += balance;
    }
    // Still set only when no bank had anything to show. The group's O/B row then remains, and its
    // balance must be in the total.
    if (obRow) tBalance += group.opening;
    Row t = captionRow(kind::total, QStringLiteral("Total "), group);
    t.hasOpening = true;
    t.opening = tOpening;
    t.receipts = tReceipts;
    t.payments = tPayments;
    t.balance = tBalance;
    b.rep.rows << t;
    b.grandReceipts += tReceipts;
    b.grandPayments += tPayments;
    return Status::success();
}

bool sameText(const QString& a, const QString& b) {
    return a.trimmed() == b.trimmed();
}

QString amountText(qint64 paise) {
    return gMain::formatAmount(gMain::fromPaise(paise));
}

} // namespace

QString plainAmount(qint64 value) {
    return dayBook::plainAmount(value);
}

// Reads the heads in table order. When two codes differ only in case or surrounding spaces the
// first one wins, so keys are unique in the list, which build relies on for its lookup.
Result<QList<Account>> readChart(db::Connection& conn) {
    QList<Account> out;
    QHash<QString, bool> seen;
    const Status st = conn.forEach(
        QStringLiteral("SELECT Code, Head_AC, Cr_Dr, %1, Level, G_D FROM Heads WHERE Code <> '' "
                       "ORDER BY rowid")
            .arg(paiseOf("OBalance")),
        {}, [&](const db::Row& r) {
            Account a;
            a.code = r.value(0).toString().trimmed();
            if (a.code.isEmpty() || seen.contains(key(a.code))) return true;
            seen.insert(key(a.code), true);
            a.head = r.value(1).toString();
            a.crDr = r.value(2).toString();
            // Only Level 1 together with G_D "D" makes an account numeric, and such an account
            // gets opening 0 whatever OBalance holds.
            a.numeric = r.value(4).toString().trimmed() == QLatin1String("1") &&
                        r.value(5).toString().trimmed() == QLatin1String("D");
            a.opening = a.numeric ? 0 : r.value(3).toLongLong();
            out << a;
            return true;
        });
    if (!st.ok()) return Result<QList<Account>>::fail(st.error());
    return out;
}

// Returns the chart's own spelling of the codes in number order, not text order: B2 to B10 yields
// B2, B3 and so on up to B10. An empty upper end means the single code given, and an empty lower
// end selects nothing.
QStringList rangeCodes(const QList<Account>& chart, const QString& fromText,
                       const QString& toText) {
    const QString from = fromText.trimmed();
    const QString to = toText.trimmed().isEmpty() ? from : toText.trimmed();
    if (from.isEmpty()) return {};
    struct Hit {
        double value;
        QString code;
    };
    QList<Hit> hits;
    // A leading 0 is treated like a letter: the first character must match, and the range runs
    // over the digits after it.
    const bool numeric = from.at(0).isDigit() && from.at(0) != QLatin1Char('0');
    // A single letter or "0" names just that one head; the upper end is not looked at.
    if (from.size() == 1 && !numeric) {
        for (const Account& a : chart)
            if (key(a.code) == key(from)) return {a.code};
        return {};
    }
    const double lo = numeric ? gMain::val(from) : gMain::val(from.mid(1));
    const double hi = numeric ? gMain::val(to) : gMain::val(to.mid(1));
    for (const Account& a : chart) {
        const QString c = a.code;
        // The typed ends are accepted even when they are not purely digits, such as "12A", which
        // the digit test would otherwise reject. In a letter range they must still begin with the
        // same letter.
        const bool exact = key(c) == key(from) || key(c) == key(to);
        double v = 0;
        if (numeric) {
            if (!allDigits(c) && !exact) continue;
            v = gMain::val(c);
        } else {
            if (c.size() < 2 || c.at(0).toUpper() != from.at(0).toUpper()) continue;
            if (!allDigits(c.mid(1)) && !exact) continue;
            v = gMain::val(c.mid(1));
        }
        if ((v >= lo && v <= hi) || exact) hits << Hit{v, c};
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        // Equal numbers fall back to text order, so "B01" comes before "B1".
        return a.value != b.value ? a.value < b.value : a.code < b.code;
    });
    QStringList out;
    for (const Hit& h : hits)
        out << h.code;
    return out;
}

// Names the period for the report head. Year-long reports run from April to the current month, for
// example "April to June 2024-25".
QString subTitle(const ReportOptions& o, const QString& name, int curMonth) {
    const QString n = name + QStringLiteral("  -  ");
    if (o.period == Period::Yearly || o.period == Period::Annual)
        return n + QStringLiteral("April to ") + monthName(qBound(1, curMonth, 12)) +
               QLatin1Char(' ') + QString::number(o.year) + QLatin1Char('-') + yy(o.year + 1);
    const Span p = spanOf(o);
    // A single month takes its calendar year: in financial year 2024, June reads "June 2024" and
    // February "February 2025".
    if (p.fromMonth == p.toMonth)
        return n + monthName(p.fromMonth) + QLatin1Char(' ') +
               QString::number(p.fromMonth >= 4 ? p.year : p.toYear);
    // Reached by day ranges that begin between January and March and end in the same calendar
    // year. That year is the second half of the financial year, so January to March 2025 reads
    // "2024-25".
    if (p.year == p.toYear && p.fromMonth < 4)
        return n + monthName(p.fromMonth) + QStringLiteral(" to ") + monthName(p.toMonth) +
               QLatin1Char(' ') + QString::number(p.toYear - 1) + QLatin1Char('-') + yy(p.toYear);
    return n + monthName(p.fromMonth) + QStringLiteral(" to ") + monthName(p.toMonth) +
           QLatin1Char(' ') + QString::number(p.year) + QLatin1Char('-') + yy(p.year + 1);
}

// One missing column is enough. The queries of reconciliation mode name both, so they must exist
// before build runs in that mode.
bool lacksReconColumns(db::Connection& conn) {
    return !conn.hasColumn(QStringLiteral("Transactions"), QStringLiteral("RRCon")) ||
           !conn.hasColumn(QStringLiteral("Transactions"), QStringLiteral("PRCon"));
}

// Adds only what is missing, so it can be run again. Commit is reached only when every addition
// has succeeded. Rows already stored hold NULL in a new column, which the SQL mark tests count as
// unmarked.
Status addReconColumns(db::Connection& conn) {
    db::Transaction tx(conn);
    if (!tx.ok()) return tx.status();
    for (const char* c : {"RRCon", "PRCon"}) {
        const QString name = QString::fromLatin1(c);
        if (conn.hasColumn(QStringLiteral("Transactions"), name)) continue;
        const Status st = conn.exec(
            QStringLiteral("ALTER TABLE Transactions ADD COLUMN %1 TEXT(3) COLLATE NOCASE")
                .arg(db::quoteName(name)));
        if (!st.ok()) return st;
    }
    return tx.commit();
}

Result<Report> build(const ReportOptions& o, db::Connection& conn, const Context& cx) {
    auto chart = readChart(conn);
    if (!chart) return Result<Report>::fail(chart.error());
    // These pointers lead into chart, which must stay unchanged while they are in use. The codes
    // looked up below come from the same chart, so each of them is found.
    QHash<QString, const Account*> byCode;
    for (const Account& a : std::as_const(*chart))
        byCode.insert(key(a.code), &a);
    QList<Account> accounts;
    for (const QString& c : rangeCodes(*chart, o.codeFrom, o.codeTo))
        accounts << *byCode.value(key(c));

    Build b{o, conn, cx, {}};
    b.rep.title = cx.instTitle;
    b.rep.subTitle = subTitle(o, o.reportName, cx.curMonth);
    b.rep.codeShown = o.codeFrom;
    b.rep.headShown = o.headFrom;
    b.rep.annual = o.period == Period::Annual;
    b.rep.reconEntries = o.reconMode && !b.rep.annual;
    // One or two accounts print without headings and without a grand total; both begin at three.
    const bool headings = accounts.size() >= 3;

    Status st;
    // The bank view needs exactly one account, B or D, and gives way to the plain annual view in
    // reconciliation mode because it has no pass-book rows.
    const bool bankWise = b.rep.annual && o.bankWise && !o.reconMode && accounts.size() == 1 &&
                          (key(accounts.first().code) == QLatin1String("B") ||
                           key(accounts.first().code) == QLatin1String("D"));
    if (bankWise)
        st = bankWiseView(b, *chart, accounts.first());
    else if (b.rep.annual)
        st = annualView(b, accounts, headings);
    else
        st = transactionLedger(b, accounts, headings);
    if (!st.ok()) return Result<Report>::fail(st.error());

    if (headings && b.anyBlock && b.rep.rows.size() >= 2) {
        Row gap;
        gap.kind = kind::heading;
        gap.amounts = false;
        b.rep.rows << gap;
        Row g;
        g.kind = kind::grandTotal;
        g.chDate = QStringLiteral("Grand Total ");
        g.receipts = b.grandReceipts;
        g.payments = b.grandPayments;
        // The grand balance is plain receipts less payments, whatever kind the accounts are and
        // without their openings: 5000 and 2000 give 3000.
        g.balance = b.grandReceipts - b.grandPayments;
        b.rep.rows << g;
        if (o.reconMode) {
            // The unmarked sums of all accounts and the sum of their pass-book balances.
            Row pb = passBookRow(recon::PassBook(), b.grandOpening);
            // The empty pass book serves only to supply the captions; its three figures are
            // replaced by the sums over all accounts.
            pb.receipts = b.grandUnmarkedReceipts;
            pb.payments = b.grandUnmarkedPayments;
            pb.balance = b.grandPassBook;
            b.rep.rows << pb;
        }
    }

    // The row a drill-down came from.
    auto matches = [&](const Row& r, const QString& what, const QString& text) {
        // Amounts are compared as formatted text, so the caller's drill texts must use the same
        // format as amountText. A row without amounts matches only empty texts.
        return sameText(what, text) && sameText(r.date, cx.drillDate) &&
               sameText(r.amounts ? amountText(r.receipts) : QString(), cx.drillReceipts) &&
               sameText(r.amounts ? amountText(r.payments) : QString(), cx.drillPayments);
    };
    if (!cx.drillDesc.isEmpty() || !cx.drillHead.isEmpty()) {
        // The description takes precedence; the head is compared only when no description was
        // given.
        const bool byDesc = !cx.drillDesc.isEmpty();
        for (int i = 0; i < b.rep.rows.size(); ++i) {
            const Row& r = b.rep.rows[i];
            // Caption rows carry a head as well, so they are passed over to keep them from being
            // selected.
            if (r.kind != kind::entry) continue;
            if (byDesc ? matches(r, r.desc, cx.drillDesc) : matches(r, r.head, cx.drillHead)) {
                // selectRow counts from 1, so index 0 is row 1. The first match wins, and without
                // a match it keeps its initial value.
                b.rep.selectRow = i + 1;
                b.rep.selectFocus = byDesc;
                break;
            }
        }
    } else if (!b.rep.rows.isEmpty()) {
        b.rep.selectRow = 1;
    }
    return b.rep;
}

} // namespace ledger
