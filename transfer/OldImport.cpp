/*
 * Turns the tables Master, Kovrin and Titles of an old data file into the Heads, Transactions and
 * Titles of a new year file. Reading and writing are separate passes: the source is first read
 * whole into an OldData held in memory, with amounts as integer paise, and only then is the target
 * built from it. The cash balance and the last record number are derived from that data, so they
 * depend on the running sums and on entries being in ascending Rec. A failure at any step comes
 * back as a message saying where it arose, and the steps after it do not run.
 */
#include "transfer/OldImport.h"

#include "core/PasswordHash.h"
#include "core/data/Db.h"
#include "core/data/LockPoint.h"
#include "core/gMain.h"
#include "transfer/AccessReader.h"
#include "transfer/ImportTarget.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// read() fetches values by their place in these lists (c[0] is Code, c[8] is bal), so a name moved
// or inserted here shifts the indexes used there. The same holds for the two lists below.
const QStringList masterColumns = {"Code",    "Head_AC", "G_D",   "Cr_Dr", "General",
                                   "TYPE_IE", "TYPE_AL", "Level", "bal"};
const QStringList kovrinColumns = {"Rec",     "CDate",   "Code",    "Descrip", "CH",     "Cheque",
                                   "Ch_Date", "Voucher", "Rece_No", "Receipt", "Payment"};
const QStringList titlesColumns = {"Title", "Address", "Year", "Phone", "login"};

QString sourceFile(const AccessSource& s) {
    return QFileInfo(s.sourceName()).fileName();
}

// Column positions by name in the order asked, or the first one missing.
Result<QList<int>> positions(const AccessTable& t, const QStringList& names, const QString& file) {
    // The indexes come out in the order of names, whatever order the table stores its columns in.
    // Since one missing name fails the whole call, a success has exactly one index for each name,
    // and callers can use c[k] without a check.
    QList<int> out;
    for (const QString& n : names) {
        const int i = t.indexOf(n);
        if (i < 0)
            return Result<QList<int>>::fail(
                QStringLiteral("%1: the table %2 has no column %3.").arg(file, t.name, n));
        out << i;
    }
    return out;
}

// An amount as stored (empty: 0); the reason when it is no amount or past the cap.
Result<qint64> amountOf(const QVariant& v) {
    using R = Result<qint64>;
    if (!v.isValid() || v.isNull()) return qint64(0);
    double d = 0;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) return qint64(0);
        bool ok = false;
        d = t.toDouble(&ok);
        if (!ok) return R::fail(QStringLiteral("\"%1\" is no amount").arg(t.left(40)));
    } else {
        bool ok = false;
        d = v.toDouble(&ok);
        if (!ok) return R::fail(QStringLiteral("\"%1\" is no amount").arg(v.toString().left(40)));
    }
    // The cap holds for both signs. The callers add the record number and the column to the reason
    // given here.
    const auto p = gMain::storedPaise(d);
    if (!p || *p > gMain::maxAmountPaise || *p < -gMain::maxAmountPaise)
        return R::fail(QStringLiteral("%1 is past the largest amount, %2")
                           .arg(importTarget::textOf(v),
                                gMain::formatAmount(gMain::fromPaise(gMain::maxAmountPaise))));
    return *p;
}

QString text(const QVariantList& row, int i) {
    return importTarget::textOf(row[i]);
}

} // namespace

namespace oldImport {

// The opening is subtracted, so a negative stored opening raises the balance: receipts of 1000.00,
// payments of 300.00 and an opening of -500.00 give 100000 + 50000 - 30000 = 120000 paise. With no
// row at all in Kovrin the result is 0, whatever the opening is. Rows that read() leaves out of
// entries still count as rows here, and their amounts are in the sums.
qint64 OldData::cashBalancePaise() const {
    if (!anyCashBookRow) return 0;
    return receiptsPaise - cashOpeningPaise - paymentsPaise;
}

// Takes the last entry as the highest one, which holds because read() appends entries in ascending
// Rec. A fractional Rec is rounded down, so 12.5 gives 12. With no entries it is 0.
qint64 OldData::lastRec() const {
    return entries.isEmpty() ? 0 : qint64(std::floor(entries.last().rec));
}

// Kind "CH", number "123" and date "01/04" give "CH 123/01/04". A date without a number still gets
// its slash, and an empty kind leaves a leading blank, which read() trims off.
QString instrumentText(const QString& kind, const QString& number, const QString& date) {
    if (!date.isEmpty()) return kind + QLatin1Char(' ') + number + QLatin1Char('/') + date;
    if (!number.isEmpty()) return kind + QLatin1Char(' ') + number;
    return kind;
}

// Table names are compared without regard to case, and the first one missing is named in the
// message. read() calls this before it reads any table.
Status checkTables(AccessSource& source) {
    const QString file = sourceFile(source);
    const QStringList have = source.tableNames();
    for (const QString& table :
         {QStringLiteral("Master"), QStringLiteral("Kovrin"), QStringLiteral("Titles")})
        if (!have.contains(table, Qt::CaseInsensitive))
            return Status::fail(QStringLiteral("%1 has no table %2.").arg(file, table));
    return Status::success();
}

// Gathers everything write() needs and checks it on the way. The first bad value ends the read
// with its table and its record number, counted from 1 in stored order.
Result<OldData> read(AccessSource& source) {
    using R = Result<OldData>;
    const QString file = sourceFile(source);
    if (Status s = checkTables(source); !s) return R::fail(s.error());
    OldData data;

    // Heads, in stored order.
    const auto master = source.readTable(QStringLiteral("Master"));
    if (!master) return R::fail(master.error());
    const auto mc = positions(*master, masterColumns, file);
    if (!mc) return R::fail(mc.error());
    for (int r = 0; r < master->rows.size(); ++r) {
        const QVariantList& row = master->rows[r];
        const auto& c = *mc;
        Head h;
        h.code = text(row, c[0]).trimmed();
        h.name = text(row, c[1]).trimmed();
        h.gd = text(row, c[2]).trimmed();
        h.crDr = text(row, c[3]).trimmed();
        h.groups = text(row, c[4]).trimmed();
        h.typeIE = text(row, c[5]).trimmed();
        h.typeAL = text(row, c[6]).trimmed();
        h.level = text(row, c[7]).trimmed();
        // The balance is checked before rows without a name are dropped, so an unreadable bal
        // stops the import even on a row that would not be kept.
        const auto bal = amountOf(row[c[8]]);
        if (!bal)
            return R::fail(QStringLiteral("%1: Master record %2: bal %3.")
                               .arg(file)
                               .arg(r + 1)
                               .arg(bal.error()));
        h.openingPaise = *bal;
        // This has to come before the cash row is recognised below. That row arrives with level
        // "0" and is given level "1" there, so its opening balance is not cleared by this test.
        if (h.gd == QLatin1String("D") && h.level == QLatin1String("1")) h.openingPaise = 0;
        if (h.name.isEmpty()) continue;
        // A named row with no code and level "0" is the cash account. It gets the fixed code "C",
        // by which write() later finds the head that takes the cash balance, and its opening goes
        // into that balance through cashOpeningPaise.
        if (h.code.isEmpty() && h.level == QLatin1String("0")) {
            h.code = QStringLiteral("C");
            h.name = QStringLiteral("Cash Account");
            h.gd = QStringLiteral("G");
            h.crDr = QStringLiteral("D");
            h.level = QStringLiteral("1");
            h.typeIE = QStringLiteral("I");
            data.cashOpeningPaise = h.openingPaise;
        }
        data.heads << h;
    }

    // The header row.
    const auto titles = source.readTable(QStringLiteral("Titles"));
    if (!titles) return R::fail(titles.error());
    const auto tc = positions(*titles, titlesColumns, file);
    if (!tc) return R::fail(tc.error());
    if (titles->rows.isEmpty())
        return R::fail(QStringLiteral("%1: the table Titles has no row (title, year and password).")
                           .arg(file));
    {
        // Only the first row of Titles is used; further rows are ignored.
        const QVariantList& row = titles->rows.first();
        const auto& c = *tc;
        data.title.title = text(row, c[0]).trimmed();
        data.title.address = text(row, c[1]).trimmed();
        // The year stays as the source gave it, not turned into text, and is checked against its
        // column only in write().
        data.title.year = row[c[2]];
        data.title.phone = text(row, c[3]).trimmed();
        data.title.login = text(row, c[4]).trimmed();
    }

    // The cash book in ascending Rec (rows without one first, as a sort puts them).
    const auto kovrin = source.readTable(QStringLiteral("Kovrin"));
    if (!kovrin) return R::fail(kovrin.error());
    const auto kc = positions(*kovrin, kovrinColumns, file);
    if (!kc) return R::fail(kc.error());
    const auto& c = *kc;
    // The row numbers are sorted, not the rows, so i stays the stored position and messages can
    // still name the record as it stands in the source.
    QList<int> order(kovrin->rows.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    QList<std::optional<double>> recs(order.size());
    for (int i = 0; i < order.size(); ++i) {
        const QVariant& v = kovrin->rows[i][c[0]];
        if (!v.isValid() || v.isNull() ||
            (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            continue;
        bool ok = false;
        const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok)
                                                          : v.toDouble(&ok);
        // Infinity and NaN are refused, as a NaN would break the ordering the sort below needs.
        // The limit of 9e15 lies just under 2^53, so whole record numbers are held exactly in a
        // double and lastRec() can convert them to qint64 without overflow.
        if (!ok || !std::isfinite(d) || std::fabs(d) > 9e15)
            return R::fail(QStringLiteral("%1: Kovrin record %2: Rec \"%3\" is no record number.")
                               .arg(file)
                               .arg(i + 1)
                               .arg(importTarget::textOf(v)));
        recs[i] = d;
    }
    // Two rows without a Rec compare as equal, as do two with the same Rec, and the stable sort
    // then leaves them in stored order. Recs 3, none, 1 come out as none, 1, 3.
    std::stable_sort(order.begin(), order.end(), [&recs](int a, int b) {
        if (!recs[a] || !recs[b]) return !recs[a] && recs[b].has_value();
        return *recs[a] < *recs[b];
    });
    data.anyCashBookRow = !order.isEmpty();
    for (int i : order) {
        const QVariantList& row = kovrin->rows[i];
        auto bad = [&](const QString& why) {
            return R::fail(
                QStringLiteral("%1: Kovrin record %2: %3.").arg(file).arg(i + 1).arg(why));
        };
        const auto receipt = amountOf(row[c[9]]);
        if (!receipt) return bad(QStringLiteral("Receipt ") + receipt.error());
        const auto payment = amountOf(row[c[10]]);
        if (!payment) return bad(QStringLiteral("Payment ") + payment.error());
        // The sums take in every row, including those skipped below. A receipt of 50.00 without a
        // code makes no entry but still raises the cash balance. Both additions are checked, so a
        // sum too large stops the import instead of wrapping round.
        const auto r = gMain::addPaise(data.receiptsPaise, *receipt);
        const auto p = gMain::addPaise(data.paymentsPaise, *payment);
        if (!r || !p) return bad(QStringLiteral("the year's sums run past what can be counted"));
        data.receiptsPaise = *r;
        data.paymentsPaise = *p;

        Entry e;
        e.record = i + 1;
        e.code = text(row, c[2]).trimmed();
        // A row becomes an entry only if it has a Rec, a code and at least one amount that is not
        // zero. Its date is looked at after this test, so a bad date in a skipped row does no
        // harm.
        if (!recs[i] || e.code.isEmpty() || (*receipt == 0 && *payment == 0)) continue;
        e.rec = *recs[i];
        const QVariant& date = row[c[1]];
        if (date.isValid() && !date.isNull()) {
            const QDate d =
                date.typeId() == QMetaType::QString
                    ? gMain::parseDisplayDate(date.toString().trimmed()).value_or(QDate())
                    : date.toDate();
            // Blank text counts as no date, like a null, and leaves e.date unset. Any other value
            // that gives no valid date stops the import.
            if (!d.isValid() &&
                !(date.typeId() == QMetaType::QString && date.toString().trimmed().isEmpty()))
                return bad(QStringLiteral("CDate \"%1\" is no date").arg(date.toString()));
            if (d.isValid()) e.date = d;
        }
        e.narration = text(row, c[3]).trimmed();
        e.instrument = instrumentText(text(row, c[4]), text(row, c[5]), text(row, c[6])).trimmed();
        e.voucherNo = text(row, c[7]).trimmed();
        e.receiptNo = text(row, c[8]).trimmed();
        e.receiptsPaise = *receipt;
        e.paymentsPaise = *payment;
        data.entries << e;
    }
    return data;
}

// Inserts heads, then transactions, then the single Titles row, and sets the lock point last. It
// opens no transaction of its own and returns at the first failure with earlier rows already
// inserted, so undoing them is up to the caller.
Status write(db::Connection& conn, const OldData& data, const QString& loginHash) {
    using importTarget::column;
    using importTarget::columnValue;
    // Every value through the column it goes into; a value it does not take stops the
    // import with where it came from.
    // The place is written out only for a message.
    auto values = [](const QList<const gNewMDB::ColumnDef*>& cols, const QVariantList& raw,
                     const auto& where) -> Result<QVariantList> {
        // Pairs cols[i] with raw[i], so each raw list below must have the same length and order as
        // its column list.
        QVariantList out;
        out.reserve(cols.size());
        for (int i = 0; i < cols.size(); ++i) {
            const auto v = columnValue(*cols[i], raw[i]);
            if (!v) return Result<QVariantList>::fail(where() + QStringLiteral(": ") + v.error());
            out << *v;
        }
        return out;
    };
    // Looks the definitions up once per table, ahead of the row loops. It keeps pointers to what
    // column() returns, so those definitions must outlive the loops.
    auto defs = [](const QString& table, const QStringList& cols) {
        QList<const gNewMDB::ColumnDef*> out;
        for (const QString& c : cols)
            out << &column(table, c);
        return out;
    };

    const QStringList headCols = {"Code",    "Head_AC", "G_D",   "Cr_Dr",    "Groups",
                                  "Type_IE", "Type_AL", "Level", "OBalance", "CBalance"};
    const QString headSql = importTarget::insertSql(QStringLiteral("Heads"), headCols);
    const auto headDefs = defs(QStringLiteral("Heads"), headCols);
    // Worked out once from the whole cash book. Only a head with code "C" receives it as CBalance;
    // the other heads get null there.
    const double cashBalance = gMain::fromPaise(data.cashBalancePaise());
    for (int i = 0; i < data.heads.size(); ++i) {
        const Head& h = data.heads[i];
        const QVariantList raw = {h.code,
                                  h.name,
                                  h.gd,
                                  h.crDr,
                                  h.groups,
                                  h.typeIE,
                                  h.typeAL,
                                  h.level,
                                  gMain::fromPaise(h.openingPaise),
                                  h.code == QLatin1String("C") ? QVariant(cashBalance)
                                                               : QVariant()};
        const auto v = values(headDefs, raw, [&] {
            return QStringLiteral("Master head %1 (%2)").arg(i + 1).arg(h.code);
        });
        if (!v) return Status::fail(v.error());
        if (Status s = conn.exec(headSql, *v); !s)
            return Status::fail(
                QStringLiteral("Master head %1 (%2): %3").arg(i + 1).arg(h.code, s.error()));
    }

    const QStringList txCols = {"Rec",        "RDate",      "Code",     "Narration", "Cheque",
                                "Receipt_No", "Voucher_No", "Receipts", "Payments"};
    const QString txSql = importTarget::insertSql(QStringLiteral("Transactions"), txCols);
    const auto txDefs = defs(QStringLiteral("Transactions"), txCols);
    for (const Entry& e : data.entries) {
        const auto where = [&e] {
            return QStringLiteral("Kovrin record %1 (Rec %2)").arg(e.record).arg(e.rec, 0, 'g', 15);
        };
        // An empty receipt or voucher number is written as null, so it stays distinct from a
        // number 0. Text that is present goes through gMain::val.
        const QVariantList raw = {
            e.rec,
            e.date,
            e.code,
            e.narration,
            e.instrument,
            e.receiptNo.isEmpty() ? QVariant() : QVariant(gMain::val(e.receiptNo)),
            e.voucherNo.isEmpty() ? QVariant() : QVariant(gMain::val(e.voucherNo)),
            gMain::fromPaise(e.receiptsPaise),
            gMain::fromPaise(e.paymentsPaise)};
        const auto v = values(txDefs, raw, where);
        if (!v) return Status::fail(v.error());
        if (Status s = conn.exec(txSql, *v); !s)
            return Status::fail(where() + QStringLiteral(": ") + s.error());
    }

    const QStringList titleCols = {"Title", "Year", "Address", "Phone", "LockData", "LogIn"};
    // LockData gets the same last record number that is handed to lockPoint::store below. LogIn
    // gets the hash, not the password read from the source.
    const QVariantList raw = {data.title.title, data.title.year, data.title.address,
                              data.title.phone, data.lastRec(),  loginHash};
    const auto v = values(defs(QStringLiteral("Titles"), titleCols), raw,
                          [] { return QStringLiteral("Titles"); });
    if (!v) return Status::fail(v.error());
    if (Status s = conn.exec(importTarget::insertSql(QStringLiteral("Titles"), titleCols), *v); !s)
        return s;
    // The imported rows are locked: the months they complete close.
    return lockPoint::store(conn, data.lastRec());
}

Result<Outcome> importSource(AccessSource& source, const QString& target, const QString& password) {
    using R = Result<Outcome>;
    // The source is read in full and the password hashed before the target is touched, so a bad
    // value found by read() ends the import before any building starts.
    const auto data = read(source);
    if (!data) return R::fail(data.error());
    // A source without a login password gets the program's initial operator password, so the new
    // file does not end up with the hash of an empty one.
    const QString login =
        data->title.login.isEmpty() ? passwordHash::initialOperatorPassword() : data->title.login;
    const QString hash = passwordHash::make(login);
    if (hash.isEmpty()) return R::fail(QStringLiteral("The password could not be prepared."));
    const QString file = sourceFile(source);
    // The messages from write() name only the record, so the source's file name is put in front
    // here. The password argument goes to the building of the target and is separate from the
    // login hash stored in Titles.
    const Status built = importTarget::build(target, password, false, [&](db::Connection& conn) {
        Status s = write(conn, *data, hash);
        if (!s) return Status::fail(QStringLiteral("%1: %2").arg(file, s.error()));
        return s;
    });
    if (!built) return R::fail(built.error());
    Outcome o;
    // These figures describe what was taken over: heads without a name and skipped cash book rows
    // are not counted.
    o.lastRec = data->lastRec();
    o.heads = int(data->heads.size());
    o.entries = int(data->entries.size());
    return o;
}

Result<Outcome> importFile(const QString& oldPath, const QString& target, const QString& password) {
    // The opened file is held here until importSource returns, since that reads its tables through
    // a reference. If it cannot be opened, the target is not touched.
    auto file = AccessFile::open(oldPath);
    if (!file) return Result<Outcome>::fail(file.error());
    return importSource(**file, target, password);
}

} // namespace oldImport
