/*
 * Compares, month by month, what the cash book adds up to for an account with what the ledger
 * carries. run() turns a selection into accounts, reads their cash sums and closed months in bulk,
 * and makes a Block of twelve months per account or group; blockRows and the filters after it turn
 * blocks into grid rows. Lookups by code go through key() on both sides, and the twelve-place
 * arrays run in year order, April at 0 and March at 11. The filters rely on what blockRows leaves
 * in the payments mark column, so they have to change together.
 */
#include "reports/LedgerVerify.h"

#include "core/data/Db.h"
#include "core/data/LedgerMonths.h"
#include "core/gMain.h"
#include "reports/LedgerBuild.h"
#include "reports/ReportData.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>

namespace verify {

namespace {

using ledgerMonths::calendarMonth;
using ledgerMonths::Store;
using ledgerMonths::yearOrder;

QString key(const QString& code) {
    return Store::key(code);
}

// A group letter: one character that is not a digit 1 to 9. The cash head "C" is an
// account of its own: the codes under its letter ("C1") are not cash.
bool isGroupLetter(const QString& code) {
    // By this test "A" and "0" are group letters, while "A1", "7" and "c" are not.
    return code.size() == 1 &&
           !(code.at(0) >= QLatin1Char('1') && code.at(0) <= QLatin1Char('9')) &&
           code.compare(QLatin1String("C"), Qt::CaseInsensitive) != 0;
}

struct Cash {
    std::array<qint64, 12> receipts{}, payments{};
    qint64 entries = 0; // undated ones too
};

// The cash book's sums by code and month: the whole table in one grouped read, or
// the codes asked for, a few hundred to a statement.
::Result<QHash<QString, Cash>> readCash(db::Connection& conn, const QStringList& codes, bool all) {
    QHash<QString, Cash> out;
    // Characters 6 and 7 of RDate are the month, 4 for "2020-04-15"; undated entries are grouped
    // under month 0.
    const QString select = QStringLiteral(
        "SELECT Code, CASE WHEN RDate IS NULL OR RDate = '' THEN 0"
        " ELSE CAST(substr(RDate, 6, 2) AS INTEGER) END AS M, COUNT(*) AS N, SUM(" LEDVORA_PAISE(
            "Receipts") ") AS R, SUM(" LEDVORA_PAISE("Payments") ") AS P FROM Transactions");
    // The database groups by the code as stored, so spellings that key() makes equal arrive as
    // separate groups and += joins them. An entry without a month from 1 to 12 counts in entries
    // but adds to no month's amounts.
    auto take = [&](const db::Row& r) {
        Cash& c = out[key(r.value(0).toString())];
        c.entries += r.value(2).toLongLong();
        const int m = r.value(1).toInt();
        if (m >= 1 && m <= 12) {
            c.receipts[yearOrder(m)] += r.value(3).toLongLong();
            c.payments[yearOrder(m)] += r.value(4).toLongLong();
        }
        return true;
    };
    if (all) {
        const Status st = conn.forEach(select + QStringLiteral(" GROUP BY Code, M"), {}, take);
        if (!st) return ::Result<QHash<QString, Cash>>::fail(st.error());
        return out;
    }
    constexpr int chunk = 400;
    // Each code is a bound parameter, and a statement takes a limited number of them: 1000 codes
    // go in reads of 400, 400 and 200. An empty list reads nothing, which is why the whole table
    // needs the all flag.
    for (qsizetype from = 0; from < codes.size(); from += chunk) {
        QVariantList params;
        QStringList marks;
        for (qsizetype i = from; i < qMin(codes.size(), from + chunk); ++i) {
            params << codes.at(i);
            marks << QStringLiteral("?");
        }
        const Status st = conn.forEach(
            select + QStringLiteral(" WHERE Code IN (%1) GROUP BY Code, M").arg(marks.join(u',')),
            params, take);
        if (!st) return ::Result<QHash<QString, Cash>>::fail(st.error());
    }
    return out;
}

struct Figures {
    std::array<qint64, 12> receipts{}, payments{};
    void add(const std::array<qint64, 12>& r, const std::array<qint64, 12>& p) {
        for (int k = 0; k < 12; ++k) {
            receipts[k] += r[k];
            payments[k] += p[k];
        }
    }
};

// The ledger's month figures of the codes: April's to-date pair, then the
// differences from the month before. A closed month's to-date is the one kept at its
// close; an open month through the last entry's (lastMonth, year order) is to date
// as the cash book stands, so a change to a closed month shows again in the first
// open month, as a ledger would carry it.
Figures ledgerOf(const Store& store, const QHash<QString, Cash>& cash, const QStringList& codes,
                 int lastMonth) {
    Figures kept, live;
    for (const QString& c : codes) {
        const auto it = store.byCode.constFind(key(c));
        if (it != store.byCode.constEnd()) kept.add(it->receipts, it->payments);
        const auto own = cash.constFind(key(c));
        if (own != cash.constEnd()) live.add(own->receipts, own->payments);
    }
    Figures toDate;
    qint64 liveR = 0, liveP = 0;
    for (int k = 0; k < 12; ++k) {
        // The running sums advance through closed months too, so the first open month is to date
        // for the year so far. Say April was closed at 100, its entries now add up to 120, and
        // May, open, has 50: to date is 100 and 170, so the ledger months are 100 and 70 beside
        // the cash book's 120 and 50, and both disagree.
        liveR += live.receipts[k];
        liveP += live.payments[k];
        if (store.closed[k]) {
            toDate.receipts[k] = kept.receipts[k];
            toDate.payments[k] = kept.payments[k];
        } else if (k <= lastMonth) {
            toDate.receipts[k] = liveR;
            toDate.payments[k] = liveP;
        }
    }
    Figures out;
    for (int k = 0; k < 12; ++k) {
        // An open month after lastMonth has a to-date of 0, so its difference can come out
        // negative; makeBlock does not take it over, as such a month is not judged.
        out.receipts[k] = toDate.receipts[k] - (k > 0 ? toDate.receipts[k - 1] : 0);
        out.payments[k] = toDate.payments[k] - (k > 0 ? toDate.payments[k - 1] : 0);
    }
    return out;
}

Figures cashOf(const QHash<QString, Cash>& cash, const QStringList& codes) {
    Figures out;
    for (const QString& c : codes) {
        const auto it = cash.constFind(key(c));
        if (it != cash.constEnd()) out.add(it->receipts, it->payments);
    }
    return out;
}

Block makeBlock(const QString& code, const QString& head, const Figures& cash,
                const Figures& ledger, const Store& store, int lastMonth) {
    Block b;
    b.code = code;
    b.head = head;
    for (int k = 0; k < 12; ++k) {
        Month& m = b.months[k];
        m.month = calendarMonth(k);
        m.cashReceipts = cash.receipts[k];
        m.cashPayments = cash.payments[k];
        // This must stay the condition under which ledgerOf sets a to-date. An unjudged month
        // keeps ledger figures of 0 and counts as agreeing, so it cannot raise a mismatch.
        m.judged = store.closed[k] || k <= lastMonth;
        if (m.judged) {
            m.ledgerReceipts = ledger.receipts[k];
            m.ledgerPayments = ledger.payments[k];
        }
    }
    return b;
}

} // namespace

bool Block::mismatch() const {
    return std::any_of(months.begin(), months.end(), [](const Month& m) { return !m.agrees(); });
}

QString checkSelection(const QString& codeFromTyped, const QString& codeToTyped,
                       const QString& headTyped, bool codeFound, bool optionChecked) {
    QString from = codeFromTyped.trimmed();
    QString to = codeToTyped.trimmed();
    // "***" empties both codes, which passes the letter test below. "A1" to "A5" passes it and
    // "A1" to "B5" fails, as does a To without a From; a From starting with 1 to 9 is not tested
    // by letter.
    if (from == QLatin1String("***")) from.clear(), to.clear();
    const bool digitFirst =
        !from.isEmpty() && from.at(0) >= QLatin1Char('1') && from.at(0) <= QLatin1Char('9');
    if (!digitFirst && !to.isEmpty() && from.left(1) != to.left(1))
        return QStringLiteral("Mismatches Found in Code or Head of A/c.");
    // This looks at the typed text again, so "***" counts as filled in; a found code and a head
    // are still required unless an option is checked.
    if (!optionChecked &&
        !(codeFound && !codeFromTyped.trimmed().isEmpty() && !headTyped.trimmed().isEmpty()))
        return QStringLiteral("Invalid Code or Head of A/c.");
    return {};
}

::Result<Result> run(db::Connection& conn, const Selection& sel) {
    using R = ::Result<Result>;
    const auto chart = ledger::readChart(conn);
    if (!chart) return R::fail(chart.error());
    // Serves twice: it gives the heads to show, and a key's presence in it is the test of whether
    // a code is in the chart.
    QHash<QString, QString> headOf;
    for (const ledger::Account& a : *chart)
        headOf.insert(key(a.code), a.head.trimmed());

    // The accounts to build, with the head each shows.
    QList<Account> accounts;
    const bool all = sel.codeFrom.isEmpty();
    if (all) {
        for (const ledger::Account& a : *chart)
            accounts << Account{a.code, a.head.trimmed()};
        std::stable_sort(accounts.begin(), accounts.end(), [](const Account& a, const Account& b) {
            return a.code.compare(b.code, Qt::CaseInsensitive) < 0;
        });
    } else if (!sel.codeTo.isEmpty() && key(sel.codeTo) != key(sel.codeFrom)) {
        for (const QString& c : ledger::rangeCodes(*chart, sel.codeFrom, sel.codeTo))
            accounts << Account{c, headOf.value(key(c))};
    } else {
        // A To that equals the From by key() also lands here and is no range. The head shown is
        // the one typed, not the chart's.
        accounts << Account{sel.codeFrom, sel.head};
    }

    // A group's members: the chart's codes beginning with its letter, in code order.
    QHash<QString, QList<Account>> members;
    // The keys whose figures will be read: the selected accounts found in the chart and, for a
    // group letter, its members, even those the selection does not name.
    QSet<QString> wanted;
    for (const Account& a : accounts) {
        if (!headOf.contains(key(a.code))) continue;
        wanted.insert(key(a.code));
        if (!isGroupLetter(a.code) || members.contains(key(a.code))) continue;
        QList<Account>& m = members[key(a.code)];
        for (const ledger::Account& c : *chart)
            if (c.code.size() > 1 && key(c.code).startsWith(key(a.code))) {
                m << Account{c.code, c.head.trimmed()};
                wanted.insert(key(c.code));
            }
        std::stable_sort(m.begin(), m.end(), [](const Account& x, const Account& y) {
            return x.code.compare(y.code, Qt::CaseInsensitive) < 0;
        });
    }
    const QStringList codes(wanted.begin(), wanted.end());
    const auto cash = readCash(conn, codes, all);
    if (!cash) return R::fail(cash.error());
    const auto store = ledgerMonths::read(conn, all ? QStringList() : codes);
    if (!store) return R::fail(store.error());
    // The ledger is read through the month of the file's last entry; none: no month.
    const auto lastDay = conn.scalar(QStringLiteral(
        "SELECT MAX(RDate) FROM Transactions WHERE RDate IS NOT NULL AND RDate <> ''"));
    if (!lastDay) return R::fail(lastDay.error());
    const QString last = lastDay->toString();
    // "2020-06-15" gives 6, which is place 2 in year order. Without a dated entry lastMonth is -1
    // and only closed months are judged.
    const int lastCalendarMonth = last.size() >= 7 ? last.mid(5, 2).toInt() : 0;
    const int lastMonth =
        lastCalendarMonth >= 1 && lastCalendarMonth <= 12 ? yearOrder(lastCalendarMonth) : -1;
    auto ledgerFor = [&](const QStringList& group) {
        return ledgerOf(*store, *cash, group, lastMonth);
    };

    Result out;
    auto add = [&](Block b) {
        // The code is noted first, because b is moved from in the next step.
        if (b.mismatch()) out.mismatchCodes << b.code;
        out.blocks << std::move(b);
    };
    for (const Account& a : accounts) {
        // Set ahead of the chart test, so it names the last account even when that one is skipped.
        out.lastCode = a.code;
        if (!headOf.contains(key(a.code))) continue; // not in the chart: no trace
        const auto own = cash->constFind(key(a.code));
        const bool hasEntries = own != cash->constEnd() && own->entries > 0;
        // A group's block adds the letter's own entries to those of its members. The members get
        // blocks of their own here only when the letter has no entries, and then even a member
        // without entries gets one.
        if (isGroupLetter(a.code)) {
            // The group's totals in the cash book against its closed months.
            QStringList group{a.code};
            for (const Account& m : members.value(key(a.code)))
                group << m.code;
            add(makeBlock(a.code, a.head, cashOf(*cash, group), ledgerFor(group), *store,
                          lastMonth));
            if (hasEntries) continue;
            for (const Account& m : members.value(key(a.code)))
                add(makeBlock(m.code, m.head, cashOf(*cash, {m.code}), ledgerFor({m.code}),
                              *store, lastMonth));
            continue;
        }
        // Undated entries count, so an account that has nothing else still gets a block and is not
        // listed as nil.
        if (!hasEntries) {
            out.nilCodes << a.code;
            continue;
        }
        add(makeBlock(a.code, a.head, cashOf(*cash, {a.code}), ledgerFor({a.code}), *store,
                      lastMonth));
    }
    return out;
}

QString subTitle(int curMonth, int titleYear) {
    // The C locale gives English month names whatever the system's language. A month outside 1 to
    // 12 leaves the name empty, and a titleYear of 1999 ends in "1999-00".
    const QString month =
        curMonth >= 1 && curMonth <= 12 ? QLocale::c().monthName(curMonth) : QString();
    return QString::fromLatin1(reportName) + QStringLiteral("  -  April to ") + month +
           QLatin1Char(' ') + QString::number(titleYear) + QLatin1Char('-') +
           QString::number(titleYear + 1).right(2);
}

QList<GridRow> blockRows(const Block& block, bool mismatchOnly) {
    QList<GridRow> rows;
    GridRow head;
    head.heading = true;
    head.cells[colCode] = block.code;
    for (int c = colHead; c < colPaymentsMark; ++c)
        head.cells[c] = block.head;
    // A single space looks empty but is not, which lets showErrLedger keep the heading of a
    // disagreeing account.
    if (block.mismatch()) head.cells[colPaymentsMark] = QStringLiteral(" ");
    rows << head;
    for (const Month& m : block.months) {
        GridRow r;
        r.cells[colMonth] = QLocale::c().monthName(m.month);
        // An agreeing month keeps only its name here; its empty payments mark is what makes
        // showErrLedger drop it. Unjudged months go the same way.
        if (mismatchOnly && m.agrees()) {
            rows << r;
            continue;
        }
        r.cells[colMonthNo] = QString::number(m.month);
        r.cells[colCashReceipts] = reports::data::amountText(m.cashReceipts);
        r.cells[colCashPayments] = reports::data::amountText(m.cashPayments);
        if (m.judged) {
            r.cells[colLedgerReceipts] = reports::data::amountText(m.ledgerReceipts);
            r.cells[colLedgerPayments] = reports::data::amountText(m.ledgerPayments);
            r.redReceipts = !m.receiptsAgree();
            r.redPayments = !m.paymentsAgree();
            // A judged month gets both marks, so the payments mark is filled even when only the
            // receipts differ.
            r.cells[colReceiptsMark] = QString::fromUtf8(r.redReceipts ? cross : tick);
            r.cells[colPaymentsMark] = QString::fromUtf8(r.redPayments ? cross : tick);
        }
        rows << r;
    }
    return rows;
}

// Expects rows that blockRows made with mismatchOnly: in a full listing agreeing months carry a
// tick in this column and would stay.
QList<GridRow> showErrLedger(QList<GridRow> rows) {
    // A heading of a disagreeing account and a disagreeing month carry a mark.
    rows.removeIf([](const GridRow& r) { return r.cells[colPaymentsMark].isEmpty(); });
    return rows;
}

QList<GridRow> resultRows(const Result& result, bool mismatchOnly) {
    QList<GridRow> rows;
    rows.reserve(int(result.blocks.size()) * 13);
    for (const Block& b : result.blocks)
        for (GridRow& r : blockRows(b, mismatchOnly)) rows << std::move(r);
    return mismatchOnly ? showErrLedger(std::move(rows)) : rows;
}

QList<GridRow> showErrLedgerX(const QList<GridRow>& rows, const QString& mismatchCodes) {
    QSet<QString> keep;
    for (const QString& c : mismatchCodes.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty()) keep.insert(key(c));
    QList<GridRow> out;
    if (keep.isEmpty()) return out;
    // A block runs from its heading row (a code in the code column) to the next one.
    bool keeping = false;
    for (const GridRow& r : rows) {
        // Month rows have nothing in the code column, so keeping holds until the next heading;
        // rows ahead of the first heading are dropped.
        const QString cell = r.cells[colCode].trimmed();
        if (!cell.isEmpty()) {
            // A heading that reads "A1 - Rent" is cut to "A1" before the lookup.
            const int dash = cell.indexOf(QStringLiteral(" - "));
            keeping = keep.contains(key(dash >= 0 ? cell.left(dash) : cell));
        }
        if (keeping) out << r;
    }
    return out;
}

} // namespace verify
