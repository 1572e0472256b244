/*
 * Carries the closing balances of one year's accounts into the next year's file as openings. The
 * previous year is first read into memory: its heads, the totals of its transactions and, for a
 * new year, its deposits and titles. Each head's opening is then worked out, and all writing to
 * the target happens in one transaction that is committed only after the last step succeeds. The
 * request's addCode chooses between updating a file already in use and filling a new one, which is
 * built through importTarget and checked before it is accepted. Amounts are summed as whole paise,
 * and a figure too large stops the posting.
 */
#include "transfer/YearEndPosting.h"

#include "core/BalanceRule.h"
#include "core/PasswordHash.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/data/gNewMDB.h"
#include "core/gMain.h"
#include "transfer/ImportTarget.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <optional>

namespace yearEnd {

namespace {

// One head of the previous year that carries over, in the source's stored order.
struct Entry {
    // Kept with its blanks, because addTotals compares it with the stored codes of the
    // transactions; the trimmed form is the one written and compared elsewhere.
    QString code; // as stored: the transactions are matched to it
    QString trimmed;
    QString headAc, gd, crDr, groups, typeIE, typeAL, obReqd, bankId, acType, ifsc;
    QVariant level;
    double codeNumber = 0; // the code's numeric value, rounded to a whole number
    qint64 opening = 0;    // carried opening, paise
    qint64 receipts = 0;   // its own transactions, paise
    qint64 payments = 0;
    bool matched = false; // addCode 0: a head of the target has the code
};

// Used both for one code and for all codes that share a first character.
struct Totals {
    qint64 receipts = 0;
    qint64 payments = 0;
};

using Fail = Result<PostingSummary>;

QString tooLargeText(const QString& code) {
    return QStringLiteral("The figures of the account %1 are too large to be carried.").arg(code);
}

double codeNumber(const QString& code) {
    // The result 0 marks a head whose balance can be carried; any other value makes it a numeric
    // head, which starts the year at 0. Rounding decides the border: 0.4 gives 0 and 0.6 gives 1.
    const double v = gMain::val(code.trimmed());
    // A value that is not finite could not be compared sensibly, so the code is put with the
    // numeric heads.
    if (!std::isfinite(v)) return 1; // not a ledger letter code
    return std::nearbyint(v);
}

// Copies a source value with its own type, so numbers stay numbers; only strings are trimmed. A
// null becomes an invalid QVariant, which isEmptyValue recognizes.
QVariant carried(const db::Row& r, const QString& name) {
    const QVariant v = r.value(name);
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QString) return v.toString().trimmed();
    return v;
}

// Null and blank text count as empty; the number 0 does not, so a stored zero is carried on.
bool isEmptyValue(const QVariant& v) {
    return !v.isValid() || v.isNull() ||
           (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// Exactly a capital G; whatever else the column holds makes the head a ledger.
bool headIsGroup(const QString& gd) {
    return gd.trimmed() == QLatin1String("G");
}

// A group marked "No" under O/B Reqd. starts the new year at 0, and so do its ledgers.
bool markedNoOpening(const Entry& e) {
    return headIsGroup(e.gd) && e.obReqd.trimmed() == QLatin1String("No");
}

// Group codes compare as the chart compares them.
QString carriedGroupKey(const QString& code) {
    return code.trimmed().toUpper();
}

// The group a head belongs to: its Groups, or for a ledger stored without one (as older
// files have them) the letter its code begins with, as the chart's Save derives it.
QString carriedGroupOf(const QString& code, const QString& gd, const QString& groups,
                       double number) {
    const QString g = carriedGroupKey(groups);
    // A stored group is taken first. A group head without one belongs to no other group, and a
    // numeric code has no letter to derive one from.
    if (!g.isEmpty() || headIsGroup(gd) || number != 0) return g;
    const QString c = code.trimmed();
    // "b12" without a stored group gives "B". A code of one character gives nothing, since that
    // letter would be the head itself.
    if (c.size() > 1 && c.at(0).isLetter()) return carriedGroupKey(c.left(1));
    return QString();
}

QString carriedGroupOf(const Entry& e) {
    return carriedGroupOf(e.trimmed, e.gd, e.groups, e.codeNumber);
}

Result<QList<Entry>> readHeads(db::Connection& src) {
    QList<Entry> out;
    // The row callback can only stop the read by returning false, so the reason is left in error
    // and examined after forEach returns.
    QString error;
    // The rowid order is kept through to the target: new heads are inserted in it, and the first
    // of several equal codes is the one matched in writeHeadsTools.
    const Status s = src.forEach(
        QStringLiteral("SELECT * FROM Heads WHERE Code <> '' ORDER BY rowid"), {},
        [&](const db::Row& r) {
            Entry e;
            e.code = r.text(QStringLiteral("Code"));
            e.trimmed = e.code.trimmed();
            if (e.trimmed.isEmpty()) return true; // blanks only: no head to carry
            e.headAc = r.text(QStringLiteral("Head_AC"));
            e.gd = r.text(QStringLiteral("G_D"));
            e.crDr = r.text(QStringLiteral("Cr_Dr"));
            e.groups = r.text(QStringLiteral("Groups"));
            e.typeIE = r.text(QStringLiteral("TYPE_IE"));
            e.typeAL = r.text(QStringLiteral("TYPE_AL"));
            e.obReqd = r.text(QStringLiteral("OBReqd"));
            e.bankId = r.text(QStringLiteral("BankID"));
            e.acType = r.text(QStringLiteral("AC_Type"));
            e.ifsc = r.text(QStringLiteral("IFSC"));
            e.level = carried(r, QStringLiteral("Level"));
            e.codeNumber = codeNumber(e.code);
            // Numeric heads from 1 up keep the opening 0. Their stored balances are not even read,
            // so an oversized figure there can't stop the posting.
            if (e.codeNumber < 1) {
                const auto ob = gMain::storedPaise(r.number(QStringLiteral("OBalance")));
                const auto cb = gMain::storedPaise(r.number(QStringLiteral("CBalance")));
                std::optional<qint64> opening = ob;
                // The cash account adds its CBalance to its OBalance: 100.00 and 50.00 give an
                // opening of 15000 paise. If either figure or their sum is too large, opening is
                // left empty and the read stops.
                if (opening && e.trimmed == QLatin1String("C") &&
                    !r.isNull(QStringLiteral("CBalance")))
                    opening = cb ? gMain::addPaise(*opening, *cb) : std::nullopt;
                if (!opening) {
                    error = tooLargeText(e.trimmed);
                    return false;
                }
                e.opening = *opening;
            }
            out.append(e);
            return true;
        });
    if (!s) return Result<QList<Entry>>::fail(s.error());
    if (!error.isEmpty()) return Result<QList<Entry>>::fail(error);
    return out;
}

// One grouped read of Transactions gives what a query per head would: the sums of the
// rows whose code is the head's, compared without regard to case.
Status addTotals(db::Connection& src, QList<Entry>& entries, QHash<QChar, Totals>& byChar) {
    // Keyed by the case-folded code. SQL groups the codes as they are stored, so "a1" and "A1" may
    // arrive as two rows and are added together here.
    QHash<QString, Totals> byCode;
    QString error;
    // Each amount is rounded to whole paise before it is summed, which keeps the sums exact where
    // adding the stored decimals could drift.
    const Status s = src.forEach(
        QStringLiteral("SELECT Code,"
                       " COALESCE(SUM(CAST(ROUND(COALESCE(Receipts, 0) * 100) AS INTEGER)), 0),"
                       " COALESCE(SUM(CAST(ROUND(COALESCE(Payments, 0) * 100) AS INTEGER)), 0),"
                       " COALESCE(MAX(ABS(COALESCE(Receipts, 0))), 0),"
                       " COALESCE(MAX(ABS(COALESCE(Payments, 0))), 0)"
                       " FROM Transactions WHERE Code <> '' GROUP BY Code"),
        {}, [&](const db::Row& r) {
            // The largest single amounts are tested as well as the sums: SQLite's CAST cuts a
            // value outside the integer range to the nearest limit, so the sum alone would not
            // show that an amount was too large.
            if (!gMain::storedPaise(r.value(3).toDouble()) ||
                !gMain::storedPaise(r.value(4).toDouble())) {
                error = tooLargeText(r.text(QStringLiteral("Code")));
                return false;
            }
            Totals& t = byCode[r.text(QStringLiteral("Code")).toCaseFolded()];
            const auto rec = gMain::addPaise(t.receipts, r.value(1).toLongLong());
            const auto pay = gMain::addPaise(t.payments, r.value(2).toLongLong());
            if (!rec || !pay) {
                error = tooLargeText(r.text(QStringLiteral("Code")));
                return false;
            }
            t.receipts = *rec;
            t.payments = *pay;
            return true;
        });
    if (!s) {
        // SQLite's SUM over integers fails with this message when it overflows. The failure
        // belongs to the query and not to one row, so there is no code to name and the message
        // speaks of the cash book.
        if (s.error().contains(QLatin1String("integer overflow")))
            return Status::fail(tooLargeText(QStringLiteral("of the cash book")));
        return s;
    }
    if (!error.isEmpty()) return Status::fail(error);

    // A head's rows count once towards its first character, however often its code is listed.
    QSet<QString> counted;
    for (Entry& e : entries) {
        if (e.codeNumber != 0) continue; // numeric heads add nothing
        const QString key = e.code.toCaseFolded();
        // The untrimmed code is compared, so blanks count as a difference. Heads without
        // transactions keep totals of 0.
        const auto it = byCode.constFind(key);
        if (it == byCode.cend()) continue;
        e.receipts = it->receipts;
        e.payments = it->payments;
        if (counted.contains(key)) continue;
        counted.insert(key);
        // readHeads drops codes made of blanks only, so trimmed has a first character here.
        Totals& c = byChar[e.trimmed.at(0)];
        const auto rec = gMain::addPaise(c.receipts, it->receipts);
        const auto pay = gMain::addPaise(c.payments, it->payments);
        if (!rec || !pay) return Status::fail(tooLargeText(e.trimmed));
        c.receipts = *rec;
        c.payments = *pay;
    }
    return Status::success();
}

// Compares the whole code, so a ledger such as "C5" is not the cash account.
bool isCash(const Entry& e) {
    return e.trimmed.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0;
}

std::optional<qint64> closingOf(const Entry& e, const QHash<QChar, Totals>& byChar) {
    // Tested first, so that no total or opening of a numeric head can ever make the result too
    // large.
    if (e.codeNumber != 0) return qint64(0); // numeric heads start every year at 0
    // For ledgers and the cash account these own totals are final. A code of one character is
    // treated as a group: if B1 received 500 and B2 received 300, "B" rolls with 800 plus whatever
    // was entered under "B" itself.
    Totals t{e.receipts, e.payments};
    // A group takes its ledgers' rows too; the cash account only its own, so that the
    // cash carried is the Cash Book's and a ledger under its letter is carried once.
    if (e.trimmed.size() == 1 && !isCash(e)) t = byChar.value(e.trimmed.at(0));
    // An empty result means the closing does not fit, and carriedOpenings turns it into a failure
    // that names the account.
    return balanceRule::roll(e.crDr, e.opening, t.receipts, t.payments);
}

// Each head's new opening by its own rule, whatever the stored order and whichever
// posting asks: 0 for a numeric head, a group marked "No" and that group's ledgers,
// else its closing. A group with ledgers is given their sum afterwards (sumGroupOpenings).
struct CarriedOpening {
    qint64 opening = 0;
    bool takesLedgersSum = false; // given its ledgers' sum when it has ledgers
};

Result<QList<CarriedOpening>> carriedOpenings(const QList<Entry>& entries,
                                              const QHash<QChar, Totals>& byChar) {
    // Gathered in a pass of its own, because a ledger may be stored before the group that decides
    // about it.
    QSet<QString> noGroups;
    for (const Entry& e : entries)
        if (markedNoOpening(e)) noGroups.insert(carriedGroupKey(e.trimmed));
    // Runs parallel to entries, one item for each at the same index; both writers depend on that.
    QList<CarriedOpening> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) {
        CarriedOpening n;
        // If group "D" is marked "No", it fails the second test and its ledger "D5" the third,
        // through the letter of its code when no group is stored. Both keep the opening 0, and
        // takesLedgersSum stays false, so the later summing leaves the group at 0 too.
        if (e.codeNumber == 0 && !markedNoOpening(e) && !noGroups.contains(carriedGroupOf(e))) {
            const auto closing = closingOf(e, byChar);
            if (!closing) return Result<QList<CarriedOpening>>::fail(tooLargeText(e.trimmed));
            n.opening = *closing;
            // The cash account keeps the Cash Book's cash, whatever ledgers its letter has.
            n.takesLedgersSum = !isCash(e);
        }
        out.append(n);
    }
    return out;
}

// A posted group with ledgers in the target takes the sum of their openings, as the
// chart's Save keeps it; one without ledgers keeps its own closing.
Status sumGroupOpenings(db::Connection& target, const QSet<qint64>& groupRows) {
    // Has to run after the last head is written: the sums come from the target's own rows, so they
    // include ledgers that were there before as well as those just posted.
    if (groupRows.isEmpty()) return Status::success();
    // A file without the Groups column gets an empty one in the query, and carriedGroupOf then
    // derives each group from the code's first letter.
    const bool hasGroups = target.hasColumn(QStringLiteral("Heads"), QStringLiteral("Groups"));
    auto rows = target.query(hasGroups ? QStringLiteral("SELECT rowid, Code, G_D, Groups, OBalance "
                                                        "FROM Heads ORDER BY rowid")
                                       : QStringLiteral("SELECT rowid, Code, G_D, '' AS Groups, "
                                                        "OBalance FROM Heads ORDER BY rowid"));
    if (!rows) return Status::fail(rows.error());
    QHash<QString, qint64> sums;
    for (const db::Row& r : std::as_const(*rows)) {
        const QString code = r.text(QStringLiteral("Code")).trimmed();
        if (code.isEmpty()) continue;
        const QString g = carriedGroupOf(code, r.text(QStringLiteral("G_D")),
                                         r.text(QStringLiteral("Groups")), codeNumber(code));
        // A head that names itself as its group is left out, or its own opening would be added to
        // the sum that replaces it.
        if (g.isEmpty() || g == carriedGroupKey(code)) continue;
        const auto ob = gMain::storedPaise(r.number(QStringLiteral("OBalance")));
        // Ledgers B1 with 1000.00 and B2 with 250.00 give "B" 125000 paise. A stored opening that
        // is out of range stops the posting, as an overflowing sum does.
        const auto sum = ob ? gMain::addPaise(sums.value(g), *ob) : std::nullopt;
        if (!sum) return Status::fail(tooLargeText(g));
        sums.insert(g, *sum);
    }
    for (const db::Row& r : std::as_const(*rows)) {
        // Only groups written by this posting are touched; other groups of the target keep the
        // opening they have.
        if (!groupRows.contains(r.rowId())) continue;
        const QString code = r.text(QStringLiteral("Code")).trimmed();
        const auto it = sums.constFind(carriedGroupKey(code));
        if (it == sums.cend()) continue;
        const Status s =
            target.exec(QStringLiteral("UPDATE Heads SET OBalance = ? WHERE rowid = ?"),
                        {gMain::fromPaise(*it), r.rowId()});
        if (!s) return Status::fail(QStringLiteral("Head %1: %2").arg(code, s.error()));
    }
    return Status::success();
}

struct Source {
    QList<Entry> entries;
    QHash<QChar, Totals> byChar; // totals of the listed heads by first character
    QList<db::Row> deposits;
    QList<db::Row> titles;
};

Result<Source> readSource(const PostingRequest& request) {
    Source out;
    // The connection lives only inside this function. What is needed later is copied into out, so
    // the source is no longer open when the target is written.
    db::Connection src;
    if (const Status s = src.open(request.sourcePath, request.password); !s)
        return Result<Source>::fail(s.error());
    auto heads = readHeads(src);
    if (!heads) return Result<Source>::fail(heads.error());
    out.entries = *heads;
    // Needs the heads already read: it fills in their receipts and payments and builds byChar from
    // the listed codes.
    if (const Status s = addTotals(src, out.entries, out.byChar); !s)
        return Result<Source>::fail(s.error());
    if (request.addCode == addCodeNewYear) {
        // A previous year without a deposits table is accepted and has none to carry, whereas a
        // failing read of Titles below ends the posting.
        if (src.hasTable(QStringLiteral("FDs"))) {
            auto fds =
                src.query(QStringLiteral("SELECT * FROM FDs WHERE Code <> '' ORDER BY rowid"));
            if (!fds) return Result<Source>::fail(fds.error());
            // The query leaves out empty codes only; those made of blanks are dropped here, as
            // readHeads does for heads.
            for (const db::Row& r : std::as_const(*fds))
                if (!r.text(QStringLiteral("Code")).trimmed().isEmpty()) out.deposits.append(r);
        }
        auto titles = src.query(QStringLiteral("SELECT * FROM Titles ORDER BY rowid LIMIT 2"));
        if (!titles) return Result<Source>::fail(titles.error());
        out.titles = *titles;
    }
    return out;
}

// The columns of table among wanted that the target has (older files may lack some).
Result<QStringList> targetColumns(db::Connection& target, const QString& table,
                                  const QStringList& wanted) {
    auto info = target.columns(table);
    if (!info) return Result<QStringList>::fail(info.error());
    // Names are matched without regard to case but returned in the spelling of wanted, because
    // insertRow looks them up in a hash that is exact about case. A target column "TYPE_IE" is
    // thus returned as "Type_IE".
    QStringList out;
    for (const QString& w : wanted)
        for (const db::ColumnInfo& c : std::as_const(*info))
            if (c.name.compare(w, Qt::CaseInsensitive) == 0) {
                out.append(w);
                break;
            }
    return out;
}

// INSERT of the named values, those the target has.
Status insertRow(db::Connection& target, const QString& table, const QStringList& present,
                 const QHash<QString, QVariant>& values) {
    QStringList cols, marks;
    QVariantList params;
    for (const QString& c : present) {
        // A column without a value is left out of the statement, so the database gives it its
        // default. Writing a null instead would override that default.
        if (!values.contains(c)) continue;
        // Names can't be bound as parameters, so they are quoted into the statement; the values
        // are all bound.
        cols.append(db::quoteName(c));
        marks.append(QStringLiteral("?"));
        params.append(values.value(c));
    }
    return target.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(db::quoteName(table), cols.join(QStringLiteral(", ")),
                                marks.join(QStringLiteral(", "))),
                       params);
}

// The spellings have to equal the keys used in addHead, since insertRow passes over a column it
// finds no value for. A new column must be added in both places.
const QStringList& headColumns() {
    static const QStringList cols{
        QStringLiteral("Code"),    QStringLiteral("Head_AC"), QStringLiteral("G_D"),
        QStringLiteral("Cr_Dr"),   QStringLiteral("Groups"),  QStringLiteral("Type_IE"),
        QStringLiteral("Type_AL"), QStringLiteral("Level"),   QStringLiteral("OBalance"),
        QStringLiteral("OBReqd"),  QStringLiteral("BankID"),  QStringLiteral("AC_Type"),
        QStringLiteral("IFSC")};
    return cols;
}

Status addHead(db::Connection& target, const QStringList& present, const Entry& e, qint64 opening,
               QSet<qint64>& groupRows, bool takesLedgersSum) {
    // Text is written trimmed, so later matches by code need not allow for stray blanks from the
    // source.
    const QHash<QString, QVariant> v{{QStringLiteral("Code"), e.trimmed},
                                     {QStringLiteral("Head_AC"), e.headAc.trimmed()},
                                     {QStringLiteral("G_D"), e.gd.trimmed()},
                                     {QStringLiteral("Cr_Dr"), e.crDr.trimmed()},
                                     {QStringLiteral("Groups"), e.groups.trimmed()},
                                     {QStringLiteral("Type_IE"), e.typeIE.trimmed()},
                                     {QStringLiteral("Type_AL"), e.typeAL.trimmed()},
                                     {QStringLiteral("Level"), e.level},
                                     {QStringLiteral("OBalance"), gMain::fromPaise(opening)},
                                     {QStringLiteral("OBReqd"), e.obReqd.trimmed()},
                                     {QStringLiteral("BankID"), e.bankId.trimmed()},
                                     {QStringLiteral("AC_Type"), e.acType.trimmed()},
                                     {QStringLiteral("IFSC"), e.ifsc.trimmed()}};
    const Status s = insertRow(target, QStringLiteral("Heads"), present, v);
    if (!s) return Status::fail(QStringLiteral("Head %1: %2").arg(e.trimmed, s.error()));
    // Has to follow its own insert directly, as the next insert would change the last row id.
    if (takesLedgersSum) groupRows.insert(target.lastInsertRowId());
    return s;
}

// Codes up to 20 characters, narrations up to 200 and group codes up to 5 fit before any
// head is written: an open widens only a file that already has transactions.
Status widenTarget(db::Connection& target, bool titles) {
    struct Wide {
        const char* table;
        const char* column;
        int size;
    };
    static const Wide wide[] = {{"Transactions", "Code", 20}, {"Transactions", "Narration", 200},
                                {"Heads", "Code", 20},        {"Heads", "Groups", 5},
                                {"Daybook", "Code", 20},      {"Daybook", "Narration", 200}};
    // Copied from the shared table so that the Titles entry can be added for one call without
    // staying for the next.
    QList<Wide> list(std::begin(wide), std::end(wide));
    // Only a new year's posting writes passwords, so only then does LogIn need its room.
    if (titles) list.append({"Titles", "LogIn", gNewMDB::logInSize});
    for (const Wide& w : list) {
        const QString table = QString::fromLatin1(w.table);
        const QString column = QString::fromLatin1(w.column);
        // Tables and columns the target lacks are passed over, since not every file has all of
        // them.
        if (!target.hasTable(table) || !target.hasColumn(table, column)) continue;
        const Status s = gNewMDB::widenColumn(target, table, column, w.size);
        if (!s) return s;
    }
    return Status::success();
}

Status writeHeadsNewYear(db::Connection& target, const QStringList& present,
                         const QList<Entry>& entries, const QList<CarriedOpening>& openings,
                         PostingSummary& sum) {
    QSet<qint64> groupRows;
    // Adds each entry without looking for an existing head, so the target is expected to have
    // none; checkNewYear later compares the row count with headsAdded.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Status s = addHead(target, present, entries[i], openings[i].opening, groupRows,
                                 openings[i].takesLedgersSum);
        if (!s) return s;
        ++sum.headsAdded;
    }
    // Comes after the loop because a group may be stored before its ledgers.
    return sumGroupOpenings(target, groupRows);
}

// The open file's heads get the openings a new year's file would: matched by trimmed code,
// the rest added; a head the previous year lacks keeps its opening.
Status writeHeadsTools(db::Connection& target, const QStringList& present, QList<Entry>& entries,
                       const QList<CarriedOpening>& openings, PostingSummary& sum) {
    // openings has the same indexes, so one lookup finds both the entry and its opening.
    QHash<QString, int> firstOf; // trimmed code, compared exactly, to its first entry
    for (int i = 0; i < entries.size(); ++i)
        if (!firstOf.contains(entries[i].trimmed)) firstOf.insert(entries[i].trimmed, i);

    auto rows = target.query(QStringLiteral("SELECT rowid, Code FROM Heads ORDER BY rowid"));
    if (!rows) return Status::fail(rows.error());
    QSet<qint64> groupRows;
    for (const db::Row& r : std::as_const(*rows)) {
        const QString code = r.text(QStringLiteral("Code")).trimmed();
        if (code.isEmpty()) continue;
        const auto it = firstOf.constFind(code);
        if (it == firstOf.cend()) continue; // keeps its opening
        entries[*it].matched = true;
        const CarriedOpening& n = openings[*it];
        // Only OBalance is changed: name, side, group and the other details of a head already in
        // the target stay as they are. If several target rows share a code, each gets the same
        // opening and is counted.
        const Status s =
            target.exec(QStringLiteral("UPDATE Heads SET OBalance = ? WHERE rowid = ?"),
                        {gMain::fromPaise(n.opening), r.rowId()});
        if (!s) return Status::fail(QStringLiteral("Head %1: %2").arg(code, s.error()));
        if (n.takesLedgersSum) groupRows.insert(r.rowId());
        ++sum.headsUpdated;
    }
    // Which heads are missing is known only after all target rows have been gone through. Those
    // rows were read beforehand, so heads added here are not visited by the loop above.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].matched) continue;
        const Status s = addHead(target, present, entries[i], openings[i].opening, groupRows,
                                 openings[i].takesLedgersSum);
        if (!s) return s;
        ++sum.headsAdded;
    }
    return sumGroupOpenings(target, groupRows);
}

Status writeDeposits(db::Connection& target, const QList<db::Row>& deposits, PostingSummary& sum) {
    if (deposits.isEmpty()) return Status::success();
    // These columns are given a value even when the source has none: an empty text, or null for
    // the two numeric ones.
    static const QStringList always{
        QStringLiteral("Code"),    QStringLiteral("FDCode"),  QStringLiteral("Amount"),
        QStringLiteral("Remarks"), QStringLiteral("Rec"),     QStringLiteral("FDNumber"),
        QStringLiteral("Status"),  QStringLiteral("Custody"), QStringLiteral("TransRec")};
    // These are written only when the source has a value; otherwise the column is left to the
    // target's default.
    static const QStringList whenSet{QStringLiteral("DepDate"),     QStringLiteral("MatDate"),
                                     QStringLiteral("ROI"),         QStringLiteral("MaturityAmt"),
                                     QStringLiteral("ReceivedAmt"), QStringLiteral("DifferenceAmt"),
                                     QStringLiteral("TDS"),         QStringLiteral("WDrwDate")};
    auto present = targetColumns(target, QStringLiteral("FDs"), always + whenSet);
    if (!present) return Status::fail(present.error());
    static const QStringList numbers{QStringLiteral("Amount"), QStringLiteral("Rec")};
    for (const db::Row& r : deposits) {
        QHash<QString, QVariant> v;
        for (const QString& c : always) {
            const QVariant value = carried(r, c);
            // An empty amount is stored as null and not as an empty text, which SQLite would keep
            // as text in a numeric column.
            if (numbers.contains(c))
                v.insert(c, isEmptyValue(value) ? QVariant() : value);
            else
                v.insert(c, r.text(c).trimmed());
        }
        for (const QString& c : whenSet) {
            const QVariant value = carried(r, c);
            if (!isEmptyValue(value)) v.insert(c, value);
        }
        const Status s = insertRow(target, QStringLiteral("FDs"), *present, v);
        if (!s)
            return Status::fail(QStringLiteral("Deposit %1 %2: %3")
                                    .arg(r.text(QStringLiteral("Code")).trimmed(),
                                         r.text(QStringLiteral("FDNumber")).trimmed(), s.error()));
        ++sum.deposits;
    }
    return Status::success();
}

// Row 1: the institution, the year and the operator's password; row 2: the Accounts
// Officer's. Both passwords go on as the source holds them, so neither falls back to a
// default that anyone could know; the initial ones only where the source has none.
Status writeTitles(db::Connection& target, const QList<db::Row>& titles, qint16 year) {
    // QList::value gives a default-built row beyond the end of the list, so a source with fewer
    // than two title rows needs no branch of its own.
    const db::Row first = titles.value(0);
    const db::Row second = titles.value(1);
    QString opLogIn = first.text(QStringLiteral("LogIn")).trimmed();
    QString aoLogIn = second.text(QStringLiteral("LogIn")).trimmed();
    if (opLogIn.isEmpty()) opLogIn = passwordHash::make(passwordHash::initialOperatorPassword());
    if (aoLogIn.isEmpty()) aoLogIn = passwordHash::make(passwordHash::initialOfficerPassword());
    // Stops the posting before any title row is written, so that no empty login is stored.
    if (opLogIn.isEmpty() || aoLogIn.isEmpty())
        return Status::fail(QStringLiteral("The initial passwords could not be prepared."));

    // Read before anything is written, so the size tells which rows already existed. With none
    // both rows are inserted, with one the first is updated and the second inserted, with two both
    // are updated.
    auto rows = target.query(QStringLiteral("SELECT rowid FROM Titles ORDER BY rowid LIMIT 2"));
    if (!rows) return Status::fail(rows.error());
    // The order has to match the placeholders of both statements below; the update adds the row id
    // as its last parameter.
    const QVariantList values{first.text(QStringLiteral("Title")).trimmed(),
                              year,
                              first.text(QStringLiteral("Address")).trimmed(),
                              first.text(QStringLiteral("Phone")).trimmed(),
                              first.text(QStringLiteral("EMail")).trimmed(),
                              opLogIn};
    Status s;
    if (rows->isEmpty()) {
        // Inserted before the officer's row, so that it gets the lower rowid and stays first in
        // the order the rows are read in.
        s = target.exec(QStringLiteral("INSERT INTO Titles (Title, Year, Address, Phone, EMail, "
                                       "LogIn, LockData) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                        values);
    } else {
        s = target.exec(QStringLiteral("UPDATE Titles SET Title = ?, Year = ?, Address = ?, "
                                       "Phone = ?, EMail = ?, LogIn = ?, LockData = 0 "
                                       "WHERE rowid = ?"),
                        values + QVariantList{rows->at(0).rowId()});
    }
    if (!s) return Status::fail(QStringLiteral("Titles: %1").arg(s.error()));
    // The login reads the officer's password from the second row, so an existing one is
    // the row to set.
    if (rows->size() >= 2)
        s = target.exec(QStringLiteral("UPDATE Titles SET LogIn = ? WHERE rowid = ?"),
                        {aoLogIn, rows->at(1).rowId()});
    else
        s = target.exec(QStringLiteral("INSERT INTO Titles (LogIn) VALUES (?)"), {aoLogIn});
    if (!s) return Status::fail(QStringLiteral("Titles: %1").arg(s.error()));
    return s;
}

} // namespace

// The source is the file of the year before: for a title year of 2025 it is the one named for
// 2024.
QString sourcePathFor(const QString& folder, const QString& prefix, int titleYear) {
    return gMain::yearFilePath(folder, prefix, titleYear - 1);
}

Result<PostingSummary> postClosingBalances(const PostingRequest& request, db::Connection& target) {
    if (!target.isOpen()) return Fail::fail(QStringLiteral("The target year file is not open."));
    if (request.addCode != addCodeTools && request.addCode != addCodeNewYear)
        return Fail::fail(QStringLiteral("Unknown kind of posting %1.").arg(request.addCode));
    // Canonical paths resolve links and relative pieces, so the same file is recognized under two
    // spellings. The path is empty when the file doesn't exist; that case is left to the open in
    // readSource.
    const QString source = QFileInfo(request.sourcePath).canonicalFilePath();
    if (!source.isEmpty() && source == QFileInfo(target.path()).canonicalFilePath())
        return Fail::fail(QStringLiteral("The previous year's file %1 is the file to be posted "
                                         "into: a year can't be posted into itself.")
                              .arg(request.sourcePath));

    // Read in full before the transaction begins, so a source that can't be read or has oversized
    // figures ends the posting before the target is touched.
    auto src = readSource(request);
    if (!src) return Fail::fail(src.error());
    const QHash<QChar, Totals>& byChar = src->byChar;

    PostingSummary sum;
    sum.headsRead = int(src->entries.size());
    // Each early return from here on leaves the transaction uncommitted.
    db::Transaction tx(target);
    if (!tx.ok()) return Fail::fail(tx.status().error());
    const bool newYear = request.addCode == addCodeNewYear;
    // Has to precede the writing of heads and titles, whose codes, groups and passwords may be
    // longer than the present columns allow.
    if (const Status s = widenTarget(target, newYear); !s) return Fail::fail(s.error());
    auto present = targetColumns(target, QStringLiteral("Heads"), headColumns());
    if (!present) return Fail::fail(present.error());

    const auto openings = carriedOpenings(src->entries, byChar);
    // Openings are complete for all heads before the first one is written, so a closing that is
    // too large never follows half a posting.
    if (!openings) return Fail::fail(openings.error());
    Status s = newYear ? writeHeadsNewYear(target, *present, src->entries, *openings, sum)
                       : writeHeadsTools(target, *present, src->entries, *openings, sum);
    // Each step runs only if those before it succeeded, and s keeps the first error. Deposits and
    // titles belong to a new file only; a file in use keeps its own.
    if (s && newYear) s = writeDeposits(target, src->deposits, sum);
    if (s && newYear) s = writeTitles(target, src->titles, request.titleYear);
    if (s) s = tx.commit();
    if (!s) return Fail::fail(s.error());
    return sum;
}

namespace {

// Only a file with nothing in it may be replaced at the new year's name.
bool emptyFileAt(const QString& target) {
    // A missing file gives false, and so does a link, even one that leads to an empty file.
    const QFileInfo fi(target);
    return fi.isFile() && !fi.isSymLink() && fi.size() == 0;
}

// The built file holds what the posting says it wrote, and the engine finds it whole.
Status checkNewYear(db::Connection& c, const PostingSummary& sum, qint16 year) {
    const auto count = [&c](const char* table) {
        const auto n =
            c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)));
        // A failed count becomes -1, which can't equal any number of rows.
        return n ? n->toLongLong() : -1;
    };
    const auto titleYear =
        c.scalar(QStringLiteral("SELECT Year FROM Titles ORDER BY rowid LIMIT 1"));
    // SQLite answers with the single word "ok" when it finds nothing wrong, and with descriptions
    // of the problems otherwise.
    const auto check = c.scalar(QStringLiteral("PRAGMA quick_check"));
    // The counts hold because the build starts with no heads or deposits: the rows present must be
    // just those the posting added. Titles must have two rows, the operator's and the officer's.
    if (count("Heads") != sum.headsAdded || count("FDs") != sum.deposits || count("Titles") != 2 ||
        !titleYear || titleYear->toInt() != year || !check || check->toString() != u"ok")
        return Status::fail(QStringLiteral("The new year's file does not hold what was posted "
                                           "into it."));
    return Status::success();
}

} // namespace

// Whether an empty file stands at the name is looked up here and again in finishNewYearFile, since
// that may change between the two calls.
Status startNewYearFile(const QString& target, const QString& password) {
    return importTarget::startBuild(target, password, emptyFileAt(target));
}

void dropNewYearFile(const QString& target) {
    importTarget::dropBuild(target);
}

Result<PostingSummary> finishNewYearFile(const QString& target, const PostingRequest& request) {
    // A copy, so that the kind of posting can be fixed to a new year whatever the caller set.
    PostingRequest r = request;
    r.addCode = addCodeNewYear;
    PostingSummary sum;
    // The callback fills sum while the build is open. The summary is returned only when
    // finishBuild as a whole reports success.
    const Status built = importTarget::finishBuild(
        target, r.password, emptyFileAt(target), [&](db::Connection& conn) {
            const auto posted = postClosingBalances(r, conn);
            if (!posted) return Status::fail(posted.error());
            sum = *posted;
            // Runs after the posting has committed, on the same connection, and its failure is
            // handed to finishBuild like any posting error.
            return checkNewYear(conn, sum, r.titleYear);
        });
    if (!built) return Fail::fail(built.error());
    return sum;
}

// Both steps in one call, for callers that have nothing to do between them. The posting starts
// only if the build could be started.
Result<PostingSummary> makeNewYearFile(const QString& target, const PostingRequest& request) {
    if (const Status s = startNewYearFile(target, request.password); !s)
        return Fail::fail(s.error());
    return finishNewYearFile(target, request);
}

} // namespace yearEnd
