/*
 * Moves the chart between the Heads table of a year file and the grid's rows. loadChart keeps each
 * head's code in storedCode, and the checks and saveChart later find the stored head by it, even
 * after the code cell has changed. checkRecode tries one code change against grid and file;
 * checkSave judges the whole grid, and saveChart runs it again before writing. Refusals by a rule
 * come back as values with a text, while database errors come back as failed results. The writing
 * functions work in a transaction and commit as their last step.
 */
#include "accounts/ChartStore.h"

#include "core/data/Db.h"
#include "core/data/LedgerMonths.h"
#include "core/data/gNewMDB.h"
#include "core/gMain.h"

#include <QHash>
#include <QSet>

namespace chart {

namespace {

// A missing column or a null gives an empty text, not "0"; headValues takes an empty closing
// balance as 0 when the row is saved.
QString numberText(const db::Row& r, const char* column) {
    const QString name = QString::fromLatin1(column);
    if (!r.has(name) || r.isNull(name)) return QString();
    return r.value(name).toString();
}

} // namespace

QString invalidGroupText(const QString& code) {
    return QStringLiteral("G_D Field in Heads Found Invalid for Code: ") + code;
}

QString detailAccountKey() {
    return QStringLiteral("DAccount");
}

// Fills two things: the list of groups, and one row for each head. A group head with a numeric
// code ends the load early as a successful result, so the caller must look at invalidGroupCode
// before using the rows.
Result<ChartLoad> loadChart(db::Connection& conn) {
    using Fail = Result<ChartLoad>;
    ChartLoad out;
    auto groups =
        conn.query(QStringLiteral("SELECT Code, Head_AC FROM Heads WHERE G_D = ? ORDER BY rowid"),
                   {QStringLiteral("G")});
    if (!groups) return Fail::fail(groups.error());
    for (const db::Row& g : *groups) {
        const QString code = g.text(QStringLiteral("Code")).trimmed();
        const QString name = g.text(QStringLiteral("Head_AC"));
        // The cash head is left out of the group list, and being skipped here it also escapes the
        // numeric check below. Its row still loads with the others.
        if (name == u"Cash Account" || code == u"C") continue;
        if (gMain::val(code) != 0) {
            // A fresh result is returned so that the groups gathered so far don't reach the caller
            // as if the list were complete.
            ChartLoad stopped;
            stopped.invalidGroupCode = code;
            return stopped;
        }
        out.groups.append({code, name});
    }
    // The last entry has an empty code: a detail account belongs to no group.
    out.groups.append({QString(), QStringLiteral("Detail Account")});

    // Folding relies on this order. "A" sorts before "A001", so a group's row comes before its
    // ledgers and they can take its number. Rowid settles the order of equal codes.
    auto heads = conn.query(QStringLiteral("SELECT * FROM Heads ORDER BY Code, rowid"));
    if (!heads) return Fail::fail(heads.error());
    out.rows.reserve(heads->size());
    qint64 groupNo = 0;
    for (const db::Row& h : *heads) {
        Row row;
        const QString code = h.text(QStringLiteral("Code"));
        const QString groupsText = h.text(QStringLiteral("Groups"));
        const QString gd = h.text(QStringLiteral("G_D"));
        const bool noGroup = groupsText.trimmed().isEmpty();
        // G_D alone doesn't make a group: a head whose Groups column is filled loads as a ledger,
        // even when it is marked G.
        const bool isGroup = noGroup && gd.trimmed().compare(u"G", Qt::CaseInsensitive) == 0;
        const bool isDetail = noGroup && gd.trimmed().compare(u"D", Qt::CaseInsensitive) == 0;
        row.storedCode = code;
        row.set(colCode, code);
        row.set(colHead, h.text(QStringLiteral("Head_AC")));
        if (isGroup) {
            row.set(colMark, markOpen);
            row.set(colTType, kindGroup);
            row.groupNo = ++groupNo;
        } else {
            row.set(colTType, isDetail ? kindDetail : kindLedger);
            // A ledger takes the number of the last group row passed. Heads without a group keep 0
            // and so belong to no group's fold.
            if (!noGroup) row.groupNo = groupNo;
        }
        row.set(colGD, gd);
        row.set(colCrDr, h.text(QStringLiteral("Cr_Dr")));
        const QString ie = h.text(QStringLiteral("TYPE_IE"));
        // One cell stands for two columns: TYPE_IE when it holds more than spaces, else TYPE_AL.
        // headValues splits it again on Save.
        row.set(colIEAL, ie.trimmed().isEmpty() ? h.text(QStringLiteral("TYPE_AL")) : ie);
        // A detail account's opening is never shown: it is not carried forward.
        if (!isDetail && !isDetailCode(code) && !h.isNull(QStringLiteral("OBalance")))
            row.set(colOB, gMain::formatAmount(h.number(QStringLiteral("OBalance"))));
        row.set(colBankID, h.text(QStringLiteral("BankID")));
        row.set(colIFSC, h.text(QStringLiteral("IFSC")));
        row.set(colPurpose, h.text(QStringLiteral("Purpose")));
        row.set(colOperator, h.text(QStringLiteral("Operator")));
        row.set(colAddress, h.text(QStringLiteral("Address")));
        row.set(colPhone, h.text(QStringLiteral("Phone")));
        row.set(colType, typeShown(h.text(QStringLiteral("AC_Type"))));
        row.set(colOBReqd, h.text(QStringLiteral("OBReqd")));
        row.set(colGroup, groupsText);
        row.set(colReceipts, numberText(h, "Receipts"));
        row.set(colPayments, numberText(h, "Payments"));
        row.set(colCBalance, numberText(h, "CBalance"));
        // Counted before the row is appended, so the first row gets 1.
        row.set(colSort, QString::number(out.rows.size() + 1));
        out.rows.append(std::move(row));
    }
    return out;
}

Result<bool> headExists(db::Connection& conn, const QString& code) {
    auto v =
        conn.scalar(QStringLiteral("SELECT 1 FROM Heads WHERE Code = ? LIMIT 1"), {code.trimmed()});
    // A failed query is passed on as an error and must not be read as "no such head", or a taken
    // code would look free.
    if (!v) return Result<bool>::fail(v.error());
    return !v->isNull();
}

namespace {

// The SQL must select a constant such as 1, because a null value is read as "no row found".
Result<bool> exists(db::Connection& conn, const QString& sql, const QVariantList& params) {
    auto v = conn.scalar(sql, params);
    if (!v) return Result<bool>::fail(v.error());
    return !v->isNull();
}

QString refusalText(Refusal r) {
    switch (r) {
    case Refusal::None:
        return QString();
    case Refusal::DuplicateInGrid:
        return QStringLiteral("Can't accept duplicate entry.");
    case Refusal::CodeStored:
        return QStringLiteral("Account Code Exists. Can't be Duplicated.");
    case Refusal::GroupCodeTaken:
        return QStringLiteral("Group Code already exists. Group can't be changed.");
    case Refusal::LedgerCodeTaken:
        return QStringLiteral("Code already exists. Ledger can't be moved or changed.");
    case Refusal::BadGroupCode:
        return QStringLiteral("A Group Code is a single letter. Group can't be changed.");
    case Refusal::BadLedgerCode:
        return QStringLiteral("Invalid Ledger Code. Ledger can't be moved or changed.");
    case Refusal::Locked:
        return QStringLiteral("Can't be edited/deleted the locked records.");
    }
    return QString();
}

Check refuse(Refusal r, const QString& code) {
    return Check{r, code, refusalText(r)};
}

// The stored codes (keys) and the first row of each.
Result<QHash<QString, qint64>> storedCodes(db::Connection& conn) {
    QHash<QString, qint64> out;
    const Status st = conn.forEach(QStringLiteral("SELECT rowid, Code FROM Heads ORDER BY rowid"),
                                   {}, [&out](const db::Row& r) {
                                       const QString key = codeKey(r.value(1).toString());
                                       // Rows arrive by rising rowid and the first one wins, so
                                       // when two heads share a code, the lower rowid stands for
                                       // it. deleteHead picks its row the same way.
                                       if (!out.contains(key))
                                           out.insert(key, r.value(0).toLongLong());
                                       return true;
                                   });
    if (!st) return Result<QHash<QString, qint64>>::fail(st.error());
    return out;
}

// A head with rows at or below the lock point is re-coded by the officer only.
Result<bool> lockedFor(db::Connection& conn, const QString& code, const Rights& rights) {
    // A lock point of 0 or less locks nothing, and the officer passes without a query.
    if (rights.officer || rights.lockRec <= 0) return false;
    return exists(conn,
                  QStringLiteral("SELECT 1 FROM Transactions WHERE Code = ? AND Rec <= ? LIMIT 1"),
                  {code, double(rights.lockRec)});
}

// What a stored row turns into: a group, a ledger or a detail account.
bool becomesGroup(const Row& row) {
    // A kind already set decides at once. Only a typed row, whose ttype is empty, is judged by its
    // mark or its G/D cell.
    if (row.isGroupRow()) return true;
    if (!row.cell(colTType).isEmpty()) return false;
    // A row of New Group, or one typed as a group.
    return row.cell(colMark) == markOpen ||
           (row.trimmed(colGD).compare(u"G", Qt::CaseInsensitive) == 0 &&
            row.trimmed(colGroup).isEmpty());
}

// The form of a code for its row; None when it fits.
Refusal formOf(const Row& row, const QString& code) {
    // Expects an upper-cased key. "F" fits a group and "F001" a ledger; "501" fits a detail
    // account or a typed row but is refused for a loaded ledger.
    if (becomesGroup(row)) return isGroupCode(code) ? Refusal::None : Refusal::BadGroupCode;
    if (isDetailCode(code))
        // A ledger stays in its group: a number would strand it there.
        return row.cell(colTType) == kindLedger ? Refusal::BadLedgerCode : Refusal::None;
    return isLedgerCode(code) ? Refusal::None : Refusal::BadLedgerCode;
}

} // namespace

QList<int> groupLedgerRows(const QList<Row>& rows, int groupRow) {
    QList<int> out;
    if (groupRow < 0 || groupRow >= rows.size()) return out;
    const QString group = codeKey(rows[groupRow].isStored() ? rows[groupRow].storedCode
                                                            : rows[groupRow].trimmed(colCode));
    // An empty key would match each row with a blank group cell and so take detail accounts for
    // ledgers of this group.
    if (group.isEmpty()) return out;
    for (int i = 0; i < rows.size(); ++i)
        if (i != groupRow && codeKey(rows[i].cell(colGroup)) == group) out.append(i);
    return out;
}

// Plans the change without touching the rows or the file. Changing group A to F plans A to F, A001
// to F001 and A002 to F002, then tests each new code and each lock. If F001 is already stored, the
// whole change is refused and the answer names F001.
Result<Check> checkRecode(db::Connection& conn, const QList<Row>& rows, int rowIndex,
                          const QString& newCode, const Rights& rights) {
    using R = Result<Check>;
    if (rowIndex < 0 || rowIndex >= rows.size()) return R::fail(QStringLiteral("No such row."));
    const Row& row = rows[rowIndex];
    const QString to = codeKey(newCode);
    const QString from = row.isStored() ? row.storedCode : row.trimmed(colCode);
    const bool group = row.isGroupRow();
    // Ledgers that move with their group share the group's refusal, since it is the group's change
    // that fails.
    const Refusal taken = group ? Refusal::GroupCodeTaken : Refusal::LedgerCodeTaken;
    // Only the chosen row's form is tested: its ledgers just swap their leading letter.
    if (const Refusal f = formOf(row, to); f != Refusal::None) return refuse(f, to);

    struct Change {
        int row;
        QString from;
        QString to;
    };
    // The chosen row comes first, so a clash of its own code is reported before one of its
    // ledgers'.
    QList<Change> changes{{rowIndex, from, to}};
    if (group)
        for (int i : groupLedgerRows(rows, rowIndex)) {
            const QString code = rows[i].trimmed(colCode);
            changes.append({i, rows[i].isStored() ? rows[i].storedCode : code,
                            regroupCode(code, from.trimmed(), to)});
        }
    // Rows that move together give up their codes, so only the codes of the remaining rows can
    // clash in the grid.
    QSet<int> moving;
    for (const Change& c : changes)
        moving.insert(c.row);
    QHash<QString, int> others; // codes of the rows that keep theirs
    for (int i = 0; i < rows.size(); ++i)
        if (!moving.contains(i) && !rows[i].trimmed(colCode).isEmpty())
            others.insert(codeKey(rows[i].trimmed(colCode)), i);

    for (const Change& c : changes) {
        const QString key = codeKey(c.to);
        // A code that stays the same must be skipped, or the head would find itself in the file
        // and be refused. This also covers a ledger whose code begins with another letter than its
        // group's.
        if (key == codeKey(c.from)) continue;
        // The file is asked besides the grid: a head re-coded in the window but not yet saved
        // still holds its old code there.
        auto stored = headExists(conn, key);
        if (!stored) return R::fail(stored.error());
        if (*stored) return refuse(taken, key);
        if (others.contains(key)) return refuse(Refusal::DuplicateInGrid, key);
    }
    for (const Change& c : changes) {
        // Transactions are looked up by the stored code, and a typed row has none.
        if (!rows[c.row].isStored()) continue;
        auto locked = lockedFor(conn, rows[c.row].storedCode, rights);
        if (!locked) return R::fail(locked.error());
        if (*locked) return refuse(Refusal::Locked, rows[c.row].storedCode);
    }
    return Check{};
}

// Goes through the rows in grid order and returns the first refusal. Rows with an empty code are
// passed over, as saveChart does when it writes.
Result<Check> checkSave(db::Connection& conn, const QList<Row>& rows, const Rights& rights) {
    using R = Result<Check>;
    auto stored = storedCodes(conn);
    if (!stored) return R::fail(stored.error());
    QSet<QString> seen;
    for (const Row& row : rows) {
        const QString code = row.trimmed(colCode);
        if (code.isEmpty()) continue;
        const QString key = codeKey(code);
        // A row counts as known only while the file still holds its stored code. If that head has
        // gone from the file since the load, the row is treated as new and will be inserted.
        const bool known = row.isStored() && stored->contains(codeKey(row.storedCode));
        const bool changed = !known || row.isRecoded();
        // A new row or a new code: never one of another stored head.
        if (changed && stored->contains(key))
            return refuse(!known             ? Refusal::CodeStored
                          : row.isGroupRow() ? Refusal::GroupCodeTaken
                                             : Refusal::LedgerCodeTaken,
                          key);
        // Unchanged rows are entered too, so a typed code is caught whether its twin stands above
        // or below it.
        if (seen.contains(key)) return refuse(Refusal::DuplicateInGrid, key);
        seen.insert(key);
        // Form and lock rules apply to new codes only, so a head with an old code of unusual form
        // can still be saved.
        if (!changed) continue;
        // A typed row coded "B" that is not marked as a group fails as a ledger code, and is
        // refused because one letter is a group's form. Other odd codes of typed rows pass.
        if (const Refusal f = formOf(row, key); f != Refusal::None) {
            // Typed rows are held to a group's one letter only; a stored head to its kind's form.
            if (known || f == Refusal::BadGroupCode || isGroupCode(key)) return refuse(f, key);
        }
        // A row not yet in the file has no stored head whose entries could be locked.
        if (known) {
            auto locked = lockedFor(conn, row.storedCode, rights);
            if (!locked) return R::fail(locked.error());
            if (*locked) return refuse(Refusal::Locked, row.storedCode);
        }
    }
    return Check{};
}

// If the columns can't be read, the map stays empty and texts are written uncut. Names are
// upper-cased because the SQL here spells some columns in mixed case, such as Type_IE.
QHash<QString, int> headsTextSizes(db::Connection& conn) {
    QHash<QString, int> out;
    auto cols = conn.columns(QStringLiteral("Heads"));
    if (!cols) return out;
    for (const db::ColumnInfo& c : *cols)
        if (c.type == u"TEXT") out.insert(c.name.toUpper(), c.size);
    return out;
}

namespace {

// Writes single Heads rows for saveChart. The column widths are read once, when it is built, so a
// save doesn't ask for them again for each row. It keeps only a reference to the connection, which
// must outlive it.
class HeadWriter {
public:
    HeadWriter(db::Connection& conn) : m_conn(conn), m_sizes(headsTextSizes(conn)) {}

    // A text cut to its column's width, so Save never fails on a long cell.
    QVariant text(const char* column, const QString& value) const {
        // A column that is not in the map gets size 0, which means no limit.
        const int size = m_sizes.value(QString::fromLatin1(column).toUpper(), 0);
        return size > 0 ? value.left(size) : value;
    }
    // An empty text becomes a null in the new row, where text would store an empty string.
    QVariant optional(const char* column, const QString& value) const {
        return value.isEmpty() ? QVariant() : text(column, value);
    }

    // The 18 values are bound by position, so the column list, the question marks and the values
    // must change together.
    Status insert(const HeadValues& h) {
        return m_conn.exec(
            QStringLiteral("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups, Level, OBalance, "
                           "CBalance, Type_IE, Type_AL, Address, Phone, Purpose, Operator, BankID, "
                           "AC_Type, IFSC, OBReqd) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?)"),
            {h.code, text("Head_AC", h.name), text("G_D", h.gd), text("Cr_Dr", h.crDr),
             optional("Groups", h.groups), h.level.toInt(), gMain::fromPaise(h.openingPaise),
             gMain::fromPaise(h.closingPaise), text("Type_IE", h.typeIE), text("Type_AL", h.typeAL),
             optional("Address", h.address), optional("Phone", h.phone),
             optional("Purpose", h.purpose), optional("Operator", h.operatorName),
             text("BankID", h.bankId), optional("AC_Type", h.acType), text("IFSC", h.ifsc),
             optional("OBReqd", h.obReqd)});
    }

    // Builds the SET list for one head. Columns given to set are always written, even blank; those
    // given to setIf keep the file's value when the cell is empty, so clearing the phone cell, for
    // example, leaves the stored phone.
    Status update(qint64 rowId, const HeadValues& h, bool recoded) {
        QStringList sets;
        QVariantList params;
        // Column and value are added in one step, which keeps the question marks and the
        // parameters in the same order.
        auto set = [&](const char* column, const QVariant& value) {
            sets << db::quoteName(QString::fromLatin1(column)) + QStringLiteral(" = ?");
            params << value;
        };
        auto setIf = [&](const char* column, const QString& value) {
            if (!value.isEmpty()) set(column, text(column, value));
        };
        // Without a re-code the Code column is left alone, so a change of letter case only is not
        // stored.
        if (recoded) set("Code", h.code);
        setIf("Head_AC", h.name);
        set("Type_IE", text("Type_IE", h.typeIE));
        set("Type_AL", text("Type_AL", h.typeAL));
        set("Cr_Dr", text("Cr_Dr", h.crDr));
        set("BankID", text("BankID", h.bankId));
        set("IFSC", text("IFSC", h.ifsc));
        set("G_D", text("G_D", h.gd));
        setIf("Groups", h.groups);
        set("Level", h.level.toInt());
        set("OBalance", gMain::fromPaise(h.openingPaise));
        set("CBalance", gMain::fromPaise(h.closingPaise));
        setIf("Purpose", h.purpose);
        setIf("Operator", h.operatorName);
        setIf("Address", h.address);
        setIf("Phone", h.phone);
        setIf("AC_Type", h.acType);
        setIf("OBReqd", h.obReqd);
        // Must come last, since the WHERE clause holds the final question mark.
        params << rowId;
        // The row is found by rowid, not by code, so a second head with the same code is not
        // changed with it.
        return m_conn.exec(QStringLiteral("UPDATE Heads SET ") + sets.join(QStringLiteral(", ")) +
                               QStringLiteral(" WHERE rowid = ?"),
                           params);
    }

private:
    db::Connection& m_conn;
    QHash<QString, int> m_sizes;
};

} // namespace

// Checks the grid, writes each row with a code, moves the records of re-coded heads and last sets
// the group openings. Each failure returns before the commit, so that is the one point where the
// save takes effect. Heads missing from the grid are not deleted here; deleteHead does that.
Result<SaveOutcome> saveChart(db::Connection& conn, const QList<Row>& rows, const Rights& rights) {
    using R = Result<SaveOutcome>;
    db::Transaction tx(conn);
    if (!tx.ok()) return R::fail(tx.status().error());
    // Run inside the transaction, so the check and the writes see the same file, whatever the
    // window checked before.
    auto check = checkSave(conn, rows, rights);
    if (!check) return R::fail(check.error());
    if (!check->ok()) return R::fail(check->text + QStringLiteral("\r\nCode: ") + check->code);
    // Taken once before any write and not updated in the loop: rows are found by the codes they
    // were loaded with, even after earlier rows have new ones.
    auto stored = storedCodes(conn);
    if (!stored) return R::fail(stored.error());
    const bool hasFDs = conn.hasTable(QStringLiteral("FDs"));
    // The stored openings by rowid: a cell still showing one keeps it.
    QHash<qint64, qint64> storedOpenings;
    const Status openings = conn.forEach(
        QStringLiteral("SELECT rowid, OBalance FROM Heads WHERE OBalance IS NOT NULL"), {},
        [&storedOpenings](const db::Row& r) {
            // A stored figure that can't be turned into paise is left out, and its cell must then
            // pass as a typed amount.
            if (const auto p = gMain::storedPaise(r.value(1).toDouble()))
                storedOpenings.insert(r.value(0).toLongLong(), *p);
            return true;
        });
    if (!openings) return R::fail(openings.error());

    HeadWriter writer(conn);
    SaveOutcome out;
    QHash<QString, qint64> groupSums; // paise by group code
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const QString code = row.trimmed(colCode);
        if (code.isEmpty()) continue;
        // A typed row goes straight to the end marker and is inserted. The iterator stays valid
        // because the map doesn't change during the loop.
        const auto found =
            row.isStored() ? stored->constFind(codeKey(row.storedCode)) : stored->constEnd();
        const bool known = found != stored->constEnd();
        const bool recoded = known && row.isRecoded();
        std::optional<qint64> storedOpening;
        if (known && storedOpenings.contains(found.value()))
            storedOpening = storedOpenings.value(found.value());
        const auto values = headValues(row, recoded, storedOpening);
        if (!values)
            return R::fail(
                QStringLiteral("Row %1 (%2): %3").arg(i + 1).arg(code, values.error()));
        const HeadValues& h = *values;
        const Status written = known ? writer.update(found.value(), h, recoded) : writer.insert(h);
        if (!written) return R::fail(written.error());
        ++out.written;
        // Only rows with a group add to a sum. A group's own row has none, so its old total is not
        // counted again.
        if (!h.groups.isEmpty()) {
            const QString g = codeKey(h.groups);
            // Added in whole paise, so no rounding builds up; a sum that doesn't fit ends the
            // save.
            const auto sum = gMain::addPaise(groupSums.value(g), h.openingPaise);
            if (!sum)
                return R::fail(QStringLiteral("The openings of group %1 are too large.").arg(g));
            groupSums.insert(g, *sum);
        }
        // Entries are moved from the loaded code to the new one, A001 to F001 for example.
        // checkSave has already refused a code held by another stored head, so two heads' entries
        // are not merged.
        if (recoded) {
            // The cash book and the deposit register follow the head to its new code.
            const QVariantList params{code, row.storedCode};
            Status st = conn.exec(QStringLiteral("UPDATE Transactions SET Code = ? WHERE Code = ?"),
                                  params);
            // Not each file has the FDs table, and an update on a missing table would fail the
            // whole save.
            if (st && hasFDs)
                st = conn.exec(QStringLiteral("UPDATE FDs SET Code = ? WHERE Code = ?"), params);
            // So do the ledger's closed months, or the renamed account would show crosses.
            if (st) st = ledgerMonths::recode(conn, row.storedCode, code);
            if (!st) return R::fail(st.error());
            out.codeChanged = true;
        }
    }
    // Runs after all rows: ledgers may stand anywhere in the grid, and a re-coded group is found
    // only once its new code is written. With A001 at 1000.00 and A002 at 250.00 the sum is 125000
    // paise, and A gets 1250.00 in place of its own cell's figure. A sum of 0 leaves the figure
    // from the group's row.
    for (auto it = groupSums.constBegin(); it != groupSums.constEnd(); ++it) {
        // The cash head keeps its own opening: a "C1" imprest under it is no part of cash.
        if (it.value() == 0 || it.key() == u"C") continue;
        const Status st = conn.exec(QStringLiteral("UPDATE Heads SET OBalance = ? WHERE Code = ?"),
                                    {gMain::fromPaise(it.value()), it.key()});
        if (!st) return R::fail(st.error());
    }
    const Status committed = tx.commit();
    if (!committed) return R::fail(committed.error());
    return out;
}

QString deleteRefusalText(DeleteRefusal r) {
    switch (r) {
    case DeleteRefusal::None:
        return QString();
    case DeleteRefusal::LedgerHasTransactions:
        return QStringLiteral("Transaction(s) Found. Can't Delete this Ledger.");
    case DeleteRefusal::GroupHasLedgers:
        return QStringLiteral("Ledger(s) Found in this Group. Can't be deleted.");
    case DeleteRefusal::GroupHasTransactions:
        return QStringLiteral("Transaction(s) Found. Can't Delete this Group.");
    }
    return QString();
}

// Ends in one of three ways besides an error: refused with a reason, deleted, or neither when the
// code is empty or not in the file. The caller passes gridLedgers for ledgers the window shows,
// since those may not be saved yet.
Result<DeleteOutcome> deleteHead(db::Connection& conn, const QString& code, bool isGroup,
                                 bool gridLedgers) {
    using R = Result<DeleteOutcome>;
    DeleteOutcome out;
    const QString c = code.trimmed();
    db::Transaction tx(conn);
    if (!tx.ok()) return R::fail(tx.status().error());
    // A row without a code has nothing stored to delete, so this is no error.
    if (c.isEmpty()) return out;
    auto hasRows =
        exists(conn, QStringLiteral("SELECT 1 FROM Transactions WHERE Code = ? LIMIT 1"), {c});
    if (!hasRows) return R::fail(hasRows.error());
    // Ledgers are named before transactions, so a group that has both is refused for its ledgers.
    if (isGroup) {
        auto ledgers =
            exists(conn, QStringLiteral("SELECT 1 FROM Heads WHERE Groups = ? LIMIT 1"), {c});
        if (!ledgers) return R::fail(ledgers.error());
        if (gridLedgers || *ledgers)
            out.refusal = DeleteRefusal::GroupHasLedgers;
        else if (*hasRows)
            out.refusal = DeleteRefusal::GroupHasTransactions;
    } else if (*hasRows) {
        out.refusal = DeleteRefusal::LedgerHasTransactions;
    }
    // A refusal is a successful result, so callers must look at refusal and not only at the error.
    if (out.refusal != DeleteRefusal::None) return out;
    // Only the first head with this code goes; a second one with the same code stays in the file.
    auto rowId = conn.scalar(
        QStringLiteral("SELECT rowid FROM Heads WHERE Code = ? ORDER BY rowid LIMIT 1"), {c});
    if (!rowId) return R::fail(rowId.error());
    if (!rowId->isNull()) {
        const Status st =
            conn.exec(QStringLiteral("DELETE FROM Heads WHERE rowid = ?"), {rowId->toLongLong()});
        if (!st) return R::fail(st.error());
        out.deleted = true;
    }
    const Status committed = tx.commit();
    if (!committed) return R::fail(committed.error());
    return out;
}

// Adds one type, creating the table first when the file lacks it. The single commit at the end
// covers the table, the standard types and the new one.
Status addAccountType(db::Connection& conn, const QString& account, const QString& abbreviation) {
    const QString types = QStringLiteral("Types");
    const QString insert =
        QStringLiteral("INSERT INTO Types (Account, Abbreviation) VALUES (?, ?)");
    db::Transaction tx(conn);
    if (!tx.ok()) return tx.status();
    // A file whose opening could not add the table gets it now, with the types every
    // file starts with, so that the next opening lists them besides the new one.
    if (!conn.hasTable(types)) {
        // The widths, 30 for the name and 10 for the abbreviation, apply only to a table made
        // here; an existing one keeps its own.
        const gNewMDB::TableDef def{types,
                                    {{QStringLiteral("Account"), gNewMDB::daoText, 30},
                                     {QStringLiteral("Abbreviation"), gNewMDB::daoText, 10}}};
        if (const Status made = gNewMDB::createTable(conn, def); !made) return made;
        for (const auto& [name, abbr] : standardAccountTypes())
            if (const Status st = conn.exec(insert, {name, abbr}); !st) return st;
    }
    if (const Status st = conn.exec(insert, {account, abbreviation}); !st) return st;
    return tx.commit();
}

} // namespace chart
