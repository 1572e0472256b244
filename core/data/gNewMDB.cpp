/*
 * Defines the tables of a year file and makes or changes them through SQLite. A column definition
 * becomes SQL in one place, columnSql, for new tables, added columns and rebuilds alike, which
 * lets a table written here be recognised later and widened without a copy. New files are built
 * from yearTables. Changes to an existing column read the table's columns back first, then either
 * edit the stored definition or copy the table into a new one. Table creation, rebuilds and
 * widening each run in a db::Transaction, so an early return undoes them, and they nest as
 * savepoints inside a caller's transaction.
 */
#include "core/data/gNewMDB.h"

#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/Db.h"
#include "core/gMain.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace gNewMDB {

namespace {

// Only text carries a size, which columnSql turns into the length check; the helpers below pass 0.
ColumnDef text(const char* name, int size) {
    return {QString::fromLatin1(name), daoText, size};
}
ColumnDef integer(const char* name) {
    return {QString::fromLatin1(name), daoInteger, 0};
}
ColumnDef dbl(const char* name) {
    return {QString::fromLatin1(name), daoDouble, 0};
}
ColumnDef date(const char* name) {
    return {QString::fromLatin1(name), daoDate, 0};
}

// Indexes on the columns the day grid and the reports filter by; they change no result.
// An index named after its first column, unless it has a name of its own; the head sums
// read only the code's indexes (Code, RDate, Receipts, Payments; Code, Receipts, Payments),
// never the table's pages.
struct IndexDef {
    // The table and first column must be set. The other members may stay null and are tested
    // before use.
    const char* table;
    const char* column;
    const char* more = nullptr; // further columns, comma-separated
    const char* name = nullptr;
    const char* replaces = nullptr; // indexes of older files this one makes needless (comma list)
};
// New tables get these through createIndexes, existing ones through addMissingIndexes, so one
// entry here serves both.
constexpr IndexDef yearIndexes[] = {
    {"Transactions", "Rec"},
    // A head's sums of a period, and every head's in one pass in code order.
    {"Transactions", "Code", "RDate,Receipts,Payments", "ix_Transactions_CodeDateSums",
     "ix_Transactions_Code"},
    // The same of the whole year, from a third fewer pages than the one with the date: the
    // year's Receipts and Payments reads every head's rows.
    {"Transactions", "Code", "Receipts,Payments", "ix_Transactions_CodeSums",
     "ix_Transactions_Code"},
    {"Transactions", "DBookID"},
    // Days by date, and the sums of all heads over a few days, from the index alone.
    {"Transactions", "RDate", "Code,Receipts,Payments", "ix_Transactions_DateSums",
     "ix_Transactions_RDate"},
    {"Heads", "Code"},
};

// The default name holds the table and the first column only, as in ix_Heads_Code. Two indexes
// that start with the same column would clash, so such entries need a name of their own.
QString indexName(const IndexDef& ix) {
    if (ix.name) return QString::fromLatin1(ix.name);
    return QStringLiteral("ix_%1_%2").arg(QLatin1String(ix.table), QLatin1String(ix.column));
}

// The list is split at bare commas without trimming, so the text must hold no blanks.
// "RDate,Receipts,Payments" after Code gives four columns, and their order is the order of the
// index.
QStringList indexColumns(const IndexDef& ix) {
    QStringList cols{QString::fromLatin1(ix.column)};
    if (ix.more) cols << QString::fromLatin1(ix.more).split(QLatin1Char(','));
    return cols;
}

QString createIndexSql(const IndexDef& ix, const QString& table) {
    QStringList quoted;
    for (const QString& c : indexColumns(ix))
        quoted << db::quoteName(c);
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(db::quoteName(indexName(ix)), db::quoteName(table), quoted.join(QStringLiteral(", ")));
}

// Does not ask whether an index exists, which suits a table just created. A table without entries
// gives success with nothing done, and on a failure the caller's transaction undoes the indexes
// already made.
Status createIndexes(db::Connection& conn, const QString& table) {
    for (const IndexDef& ix : yearIndexes) {
        if (table.compare(QLatin1String(ix.table), Qt::CaseInsensitive) != 0) continue;
        const Status s = conn.exec(createIndexSql(ix, table));
        if (!s) return s;
    }
    return Status::success();
}

// The exact text matters: widenDefinition compares it character by character with the definition
// SQLite has stored. A change of spacing or wording here would send tables already in files
// through the full rebuild.
Result<QString> tableSql(const QString& name, const QList<ColumnDef>& columns) {
    if (columns.isEmpty())
        return Result<QString>::fail(QStringLiteral("The table %1 has no fields.").arg(name));
    QStringList parts;
    for (const ColumnDef& c : columns) {
        const auto sql = columnSql(c);
        if (!sql) return sql;
        parts.append(*sql);
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(db::quoteName(name), parts.join(u", "));
}

// Rebuilds table with the columns newColumns; source[i] names the old column whose
// values fill newColumns[i] (empty: the new column starts as Null).
Status rebuildTable(db::Connection& conn, const QString& table, const QList<ColumnDef>& newColumns,
                    const QStringList& source) {
    // The copy, the drop and the rename must stand or fall together. Each early return below
    // leaves tx uncommitted, and its destructor rolls everything back.
    db::Transaction tx(conn);
    if (!tx.ok()) return tx.status();

    // The indexes go with the old table; keep their text to make them again.
    QStringList indexSql;
    {
        // The text is Null for the indexes SQLite makes itself for keys and unique constraints;
        // those can't be made by a statement, so they are left out.
        auto rows =
            conn.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' "
                                      "AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL"),
                       {table});
        if (!rows) return Status::fail(rows.error());
        for (const db::Row& r : std::as_const(*rows))
            indexSql.append(r.text(QStringLiteral("sql")));
    }
    // The caller may spell the table in another case. The stored spelling is fetched so that the
    // rename at the end gives back the same name.
    auto realName = conn.scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                               "'table' AND name = ? COLLATE NOCASE"),
                                {table});
    if (!realName) return Status::fail(realName.error());
    const QString name = realName->toString();
    const QString temp = name + QStringLiteral("_rebuild");

    const auto create = tableSql(temp, newColumns);
    if (!create) return Status::fail(create.error());
    Status s = conn.exec(*create);
    if (!s) return s;

    QStringList to, from;
    for (int i = 0; i < newColumns.size(); ++i) {
        // Beyond the end of source, value gives an empty string, so a short list leaves the last
        // columns Null.
        if (source.value(i).isEmpty()) continue;
        to.append(db::quoteName(newColumns[i].name));
        from.append(db::quoteName(source[i]));
    }
    // The rowid is copied by name because rows are read in its order elsewhere, and a fresh
    // numbering would close the gaps of deleted rows. A value longer than the new text size breaks
    // the length check, so the insert fails and the rebuild is undone.
    s = conn.exec(QStringLiteral("INSERT INTO %1 (rowid%2) SELECT rowid%3 FROM %4")
                      .arg(db::quoteName(temp),
                           to.isEmpty() ? QString() : QStringLiteral(", ") + to.join(u", "),
                           from.isEmpty() ? QString() : QStringLiteral(", ") + from.join(u", "),
                           db::quoteName(name)));
    if (!s) return s;
    // Dropped only after the copy. Its indexes go with it, which frees their names for the
    // statements below.
    s = conn.exec(QStringLiteral("DROP TABLE %1").arg(db::quoteName(name)));
    if (!s) return s;
    s = conn.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                      .arg(db::quoteName(temp), db::quoteName(name)));
    if (!s) return s;
    for (const QString& sql : std::as_const(indexSql)) {
        // An index on a dropped column can't come back; the others must.
        const Status ix = conn.exec(sql);
        // The engine's wording is matched as text; an error that reads otherwise ends the rebuild
        // and undoes it.
        if (!ix && !ix.error().contains(QStringLiteral("no such column"))) return ix;
    }
    return tx.commit();
}

// Widens a text column by rewriting the table's stored definition: a wider declared size
// and length check leave every stored row, index and collation as it was, so the table is
// not copied. Only a definition exactly as this module writes it is rewritten; false when
// the table's is another (the caller rebuilds it).
Result<bool> widenDefinition(db::Connection& conn, const QString& table,
                             const QList<ColumnDef>& columns, int at, int newSize) {
    auto stored = conn.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = "
                                            "'table' AND name = ? COLLATE NOCASE"),
                             {table});
    if (!stored) return Result<bool>::fail(stored.error());
    // No table of that name also gives false, and the caller's rebuild then meets the question.
    if (stored->size() != 1) return false;
    const QString name = stored->first().text(QStringLiteral("name"));
    const auto current = tableSql(name, columns);
    // The columns read back from the file must produce the stored text again. A table with a
    // default, a key or another spelling differs, and false is returned before anything is
    // touched.
    if (!current || *current != stored->first().text(QStringLiteral("sql"))) return false;
    QList<ColumnDef> wider = columns;
    // For Code widened from 10 to 20 the text changes in three places: the declared size, the
    // length check and the name of the constraint.
    wider[at].size = newSize;
    const auto widened = tableSql(name, wider);
    if (!widened) return Result<bool>::fail(widened.error());

    db::Transaction tx(conn);
    if (!tx.ok()) return Result<bool>::fail(tx.status().error());
    // Read first because the UPDATE below, unlike an ordinary schema statement, does not raise the
    // version by itself.
    const auto version = conn.scalar(QStringLiteral("PRAGMA schema_version"));
    if (!version) return Result<bool>::fail(version.error());
    // SQLite refuses an UPDATE of sqlite_master while this is off.
    Status s = conn.exec(QStringLiteral("PRAGMA writable_schema = ON"));
    if (s)
        s = conn.exec(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND "
                                     "name = ?"),
                      {*widened, name});
    // The new version number makes every connection read the definition again.
    if (s)
        s = conn.exec(QStringLiteral("PRAGMA schema_version = %1").arg(version->toLongLong() + 1));
    // Switched off whatever happened above, as the setting belongs to the connection and undoing
    // the transaction would not reset it. An earlier error is kept; this one counts only when the
    // steps before it worked.
    const Status off = conn.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
    if (s) s = off;
    if (!s) return Result<bool>::fail(s.error());
    // This connection keeps the definition it has read until its schema is reset, which
    // undoing a savepoint after a schema change does.
    {
        // This guard is left uncommitted on purpose: its destructor rolls back to the inner
        // savepoint alone, so the UPDATE made under tx stays.
        db::Transaction reread(conn);
        if (!reread.ok()) return Result<bool>::fail(reread.status().error());
    }
    // The engine must read the new definition back as the wider column.
    auto info = conn.columns(name);
    if (!info) return Result<bool>::fail(info.error());
    // A mismatch returns with tx uncommitted, so the old definition comes back.
    if (info->size() != columns.size() || info->at(at).size != newSize)
        return Result<bool>::fail(
            QStringLiteral("The new definition of %1 does not read back.").arg(name));
    const Status c = tx.commit();
    if (!c) return Result<bool>::fail(c.error());
    return true;
}

// A table's columns as they stand, and where the named one (case-blind) is among them.
struct TableColumns {
    QList<ColumnDef> columns;
    int at = -1;
    // Serves as rebuildTable's source list, one name for each column in the same order.
    QStringList names() const {
        QStringList out;
        for (const ColumnDef& c : columns)
            out.append(c.name);
        return out;
    }
};

// Success means that at is a valid index, so callers use it without a test of their own.
Result<TableColumns> locateColumn(db::Connection& conn, const QString& table,
                                  const QString& column) {
    auto info = conn.columns(table);
    if (!info) return Result<TableColumns>::fail(info.error());
    TableColumns out;
    for (const db::ColumnInfo& c : std::as_const(*info)) {
        // The size before the append is the index of this column, and the first match is kept.
        if (out.at < 0 && c.name.compare(column, Qt::CaseInsensitive) == 0)
            out.at = out.columns.size();
        out.columns.append(fromInfo(c));
    }
    if (out.at < 0)
        return Result<TableColumns>::fail(QStringLiteral("no such column: %1").arg(column));
    return out;
}

// An entry of addTableDef's lists as a whole number; one too large for any column
// gives a value that no type or text size accepts.
int listNumber(const QString& entry) {
    // The bound is tested before rounding, because a value outside the range of int can't be
    // rounded into one. "10" gives 10, while "5000000" gives the largest int, which columnSql
    // refuses as a type and as a text size.
    const double v = gMain::val(entry.trimmed());
    return std::isfinite(v) && std::abs(v) < 1e6 ? qRound(v) : std::numeric_limits<int>::max();
}

void removeHalfMadeFile(const QString& path) {
    QFile::remove(path);
    // SQLite keeps its rollback journal beside the file under this name. One left behind could be
    // applied to a later file made at the same path.
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

// Built on the first call and shared by reference. Changing an entry affects files made afterwards
// and does not alter one that exists. Types is not in the list, and YearLoader tests for that
// table before reading it.
const QList<TableDef>& yearTables() {
    static const QList<TableDef> tables = {
        {QStringLiteral("Titles"),
         {text("Title", 150), integer("Year"), text("Address", 150), text("Phone", 30),
          text("EMail", 25), text("LogIn", logInSize), integer("LockData")}},
        {QStringLiteral("Daybook"),
         {date("RDate"), text("Code", 10), text("Head_Ac", 150), text("Narration", 100),
          text("Cheque", 100), dbl("Receipts"), dbl("Payments"), text("RP_Data", 150),
          integer("Rec"), text("DBookID", 10), text("RStat", 1)}},
        {QStringLiteral("Heads"),
         {text("Code", 10), text("Head_AC", 100), text("G_D", 1), text("Cr_Dr", 1),
          text("Groups", 1), integer("Level"), dbl("OBalance"), dbl("CBalance"), text("Type_IE", 3),
          text("Type_AL", 3), text("Address", 150), text("Phone", 30), text("Purpose", 100),
          text("Operator", 100), text("BankID", 6), text("AC_Type", 15), text("IFSC", 25),
          text("OBReqd", 5)}},
        {QStringLiteral("Transactions"),
         {dbl("Rec"), date("RDate"), text("Code", 10), text("Narration", 100), text("Cheque", 60),
          integer("Receipt_No"), integer("Voucher_No"), dbl("Receipts"), dbl("Payments"),
          text("DBookID", 10), text("CashID", 20), date("Ch_Date"), text("RRCon", 3),
          text("PRCon", 3), text("Remarks", 100)}},
        {QStringLiteral("FDs"),
         {text("Code", 10), text("FDCode", 25), text("FDNumber", 25), dbl("Amount"), dbl("ROI"),
          dbl("MaturityAmt"), dbl("ReceivedAmt"), dbl("DifferenceAmt"), dbl("TDS"), date("DepDate"),
          date("MatDate"), date("WDrwDate"), text("Status", 5), text("Custody", 50),
          text("Remarks", 100), dbl("Rec"), text("TransRec", 20)}},
        // The ledger's month-end figures to date, written when a lock move closes a month.
        {QStringLiteral("LedgerMonths"),
         {text("Code", 20), integer("Month"), dbl("Receipts"), dbl("Payments")}},
    };
    return tables;
}

// Also serves as the validity check of a column: parseColumnLists, alterColumn and widenColumn
// call it and drop the text, so a bad name, type or size is refused before a statement runs.
Result<QString> columnSql(const ColumnDef& column) {
    const QString name = column.name.trimmed();
    if (name.isEmpty()) return Result<QString>::fail(QStringLiteral("A field has no name."));
    const QString q = db::quoteName(name);
    switch (column.daoType) {
    case daoText: {
        if (column.size > maxTextSize)
            return Result<QString>::fail(
                QStringLiteral("The field %1 can't hold more than %2 characters.")
                    .arg(name)
                    .arg(maxTextSize));
        // A size of 0 or less means the longest text allowed. SQLite does not enforce the number
        // in TEXT(10), so the check does the limiting, and NOCASE makes comparisons blind to the
        // case of ASCII letters. For Code and 10 the constraint is named "Code: at most 10
        // characters".
        const int size = column.size > 0 ? column.size : maxTextSize;
        // The constraint's name is what the engine reports when a text is too long.
        return QStringLiteral("%1 TEXT(%2) COLLATE NOCASE CONSTRAINT %3 CHECK (length(%1) <= %2)")
            .arg(q)
            .arg(size)
            .arg(db::quoteName(QStringLiteral("%1: at most %2 characters").arg(name).arg(size)));
    }
    case daoMemo:
        // No length check, so widenColumn treats a memo as wide enough already.
        return QStringLiteral("%1 TEXT COLLATE NOCASE").arg(q);
    case daoBoolean:
    case daoByte:
    case daoInteger:
    case daoLong:
        // These types share one declaration, so which of them was asked for can't be told from the
        // file afterwards.
        return QStringLiteral("%1 INTEGER").arg(q);
    case daoCurrency:
    case daoSingle:
    case daoDouble:
        // Currency is kept as a floating number too, like the other two.
        return QStringLiteral("%1 DOUBLE").arg(q);
    case daoDate:
        // SQLite has no date type. The name gives the column numeric affinity, under which text
        // that does not look like a number stays text.
        return QStringLiteral("%1 DATETIME").arg(q);
    default:
        return Result<QString>::fail(
            QStringLiteral("The field %1 has an unknown type %2.").arg(name).arg(column.daoType));
    }
}

// The way back from a column in the file to a definition columnSql accepts. A size is kept for
// text alone, so other types compare and rebuild without one.
ColumnDef fromInfo(const db::ColumnInfo& info) {
    ColumnDef c;
    c.name = info.name;
    c.daoType = info.daoType;
    c.size = info.daoType == daoText ? info.size : 0;
    if (c.daoType == 0) // a type we did not make; keep its values as they are
        c.daoType = daoMemo;
    return c;
}

Result<ColumnDef> parseJetType(const QString& name, const QString& jetType) {
    // A word, then at most one whole number in brackets. "TEXT(50)" gives TEXT and 50, while
    // "NUMBER(10,2)" does not match because of its comma and is refused.
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z]+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?\\s*$"));
    const auto m = re.match(jetType);
    if (!m.hasMatch())
        return Result<ColumnDef>::fail(QStringLiteral("Unknown field type \"%1\".").arg(jetType));
    const QString base = m.captured(1).toUpper();
    const int size = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    ColumnDef c{name.trimmed(), daoText, 0};
    if (base == u"TEXT" || base == u"VARCHAR" || base == u"CHAR" || base == u"STRING" ||
        base == u"ALPHANUMERIC") {
        c.daoType = daoText;
        // TEXT without a size, or with size 0, becomes 255 characters.
        c.size = size > 0 ? size : 255;
    } else if (base == u"MEMO" || base == u"LONGTEXT") {
        c.daoType = daoMemo;
    } else if (base == u"DATETIME" || base == u"DATE" || base == u"TIME") {
        c.daoType = daoDate;
    } else if (base == u"NUMBER" || base == u"DOUBLE" || base == u"FLOAT" || base == u"REAL" ||
               base == u"SINGLE" || base == u"CURRENCY" || base == u"MONEY") {
        // A size in brackets is read but not used outside text. Money types come out as Double
        // too.
        c.daoType = daoDouble;
    } else if (base == u"INTEGER" || base == u"INT" || base == u"SHORT" || base == u"SMALLINT" ||
               base == u"LONG" || base == u"BYTE" || base == u"BIT" || base == u"YESNO") {
        // Yes/no fields become whole numbers, and so do the byte and long kinds.
        c.daoType = daoInteger;
    } else {
        return Result<ColumnDef>::fail(QStringLiteral("Unknown field type \"%1\".").arg(jetType));
    }
    if (c.name.isEmpty()) return Result<ColumnDef>::fail(QStringLiteral("A field has no name."));
    return c;
}

// The names decide how many columns there are: surplus types and sizes are ignored, and a missing
// size counts as 0, the longest text for a text column. The first bad entry fails the whole list.
Result<QList<ColumnDef>> parseColumnLists(const QString& names, const QString& types,
                                          const QString& sizes) {
    const QStringList n = names.split(u',');
    const QStringList t = types.split(u',');
    const QStringList s = sizes.split(u',');
    QList<ColumnDef> out;
    for (int i = 0; i < n.size(); ++i) {
        ColumnDef c;
        c.name = n[i].trimmed();
        if (c.name.isEmpty())
            return Result<QList<ColumnDef>>::fail(QStringLiteral("A field has no name."));
        // The numeric value of each entry: a missing or non-numeric type is 0, which no
        // column has, and fails below.
        c.daoType = listNumber(t.value(i));
        c.size = listNumber(s.value(i));
        // Called for its checks alone; the SQL is built again when the table is made.
        if (const auto sql = columnSql(c); !sql) return Result<QList<ColumnDef>>::fail(sql.error());
        out.append(c);
    }
    return out;
}

Result<TableDef> parseJetTableDefinition(const QString& definition) {
    // The first opening and the last closing bracket bound the column list, so the brackets of
    // TEXT(10) inside it do no harm. "[FDs] (Code TEXT(10), Rec DOUBLE)" gives the table FDs with
    // two columns.
    const int open = definition.indexOf(u'(');
    const int close = definition.lastIndexOf(u')');
    // An opening bracket at 0 means that no name stands before it, and -1 that there is none.
    if (open <= 0 || close < open)
        return Result<TableDef>::fail(
            QStringLiteral("The table definition \"%1\" can't be read.").arg(definition));
    TableDef t;
    t.name = definition.left(open).trimmed();
    if (t.name.startsWith(u'[') && t.name.endsWith(u']')) t.name = t.name.mid(1, t.name.size() - 2);
    if (t.name.isEmpty())
        return Result<TableDef>::fail(QStringLiteral("The table definition names no table."));
    // Split the column list at commas outside parentheses.
    const QString body = definition.mid(open + 1, close - open - 1);
    QStringList items;
    int depth = 0;
    QString cur;
    for (const QChar ch : body) {
        if (ch == u'(')
            ++depth;
        else if (ch == u')')
            --depth;
        // A comma inside brackets belongs to its item, so "NUMBER(10,2)" stays in one piece and is
        // judged by parseJetType.
        if (ch == u',' && depth == 0) {
            items.append(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // The last item has no comma after it. An empty list still gives one empty item here, which
    // fails the pattern below.
    items.append(cur);
    // A name is one word of letters, digits and underscores, with or without square brackets. What
    // follows must be a type alone: "Code TEXT(10) NOT NULL" passes here but is refused by
    // parseJetType.
    static const QRegularExpression re(
        QStringLiteral("^\\s*\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?\\s+(.+)$"));
    for (const QString& item : std::as_const(items)) {
        const auto m = re.match(item.trimmed());
        if (!m.hasMatch())
            return Result<TableDef>::fail(
                QStringLiteral("The field definition \"%1\" can't be read.").arg(item.trimmed()));
        const auto c = parseJetType(m.captured(1), m.captured(2));
        if (!c) return Result<TableDef>::fail(c.error());
        t.columns.append(*c);
    }
    return t;
}

// Gives true when at least one index was made and false when there was nothing to do, so a second
// call changes nothing. It opens no transaction: indexes made before a failure are undone only by
// the caller's.
Result<bool> addMissingIndexes(db::Connection& conn, const QString& table) {
    bool made = false;
    for (const IndexDef& ix : yearIndexes) {
        if (table.compare(QLatin1String(ix.table), Qt::CaseInsensitive) != 0) continue;
        bool columnsThere = true;
        // One column short and the index is passed over without an error; a later call can make it
        // once the column has been added.
        for (const QString& c : indexColumns(ix))
            columnsThere = columnsThere && conn.hasColumn(table, c);
        if (!columnsThere) continue;
        const QString name = indexName(ix);
        // Looked up by name alone, so an index of this name over other columns counts as present.
        // To change the columns of an entry, give it a new name and list the old one in replaces.
        const auto have = conn.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                                     "type = 'index' AND name = ? COLLATE NOCASE"),
                                      {name});
        if (!have) return Result<bool>::fail(have.error());
        if (have->toInt() > 0) continue;
        const Status s = conn.exec(createIndexSql(ix, table));
        if (!s) return Result<bool>::fail(s.error());
        // The old index goes only after its successor stands, and only in the call that made it.
        // Two entries replace ix_Transactions_Code; IF EXISTS lets the second drop pass when the
        // first has already removed it.
        if (ix.replaces)
            for (const QString& old : QString::fromLatin1(ix.replaces).split(QLatin1Char(',')))
                if (const Status d = conn.exec(
                        QStringLiteral("DROP INDEX IF EXISTS %1").arg(db::quoteName(old)));
                    !d)
                    return Result<bool>::fail(d.error());
        made = true;
    }
    return made;
}

// The table and its indexes are one unit: when an index fails, the table goes as well. A table
// that already exists is an error, as the statement does not allow for it.
Status createTable(db::Connection& conn, const TableDef& table) {
    const auto sql = tableSql(table.name, table.columns);
    if (!sql) return Status::fail(sql.error());
    db::Transaction tx(conn);
    if (!tx.ok()) return tx.status();
    Status s = conn.exec(*sql);
    if (!s) return s;
    s = createIndexes(conn, table.name);
    if (!s) return s;
    return tx.commit();
}

Status createDataTables(db::Connection& conn) {
    // Each createTable below nests in this transaction as a savepoint, so a failure at the last
    // table leaves none of the earlier ones.
    db::Transaction tx(conn);
    if (!tx.ok()) return tx.status();
    for (const TableDef& t : yearTables()) {
        const Status s = createTable(conn, t);
        if (!s) return s;
    }
    return tx.commit();
}

Status createDataFile(const QString& path) {
    return createDataFile(path, YearBook::instance().dbPassword());
}

Status createDataFile(const QString& path, const QString& password) {
    db::Connection conn;
    // Only remove what this call made: a file already at path is the user's.
    const QFileInfo before(path);
    // A link whose target is missing does not count as existing in Qt, so links are tested
    // separately. On this path the answer is that of conn.create, and nothing is removed.
    if (before.exists() || before.isSymLink()) return conn.create(path, password);
    Status s = conn.create(path, password);
    if (!s) {
        // Closed before the removal, because Windows does not delete a file that is still held
        // open.
        conn.close();
        if (QFileInfo::exists(path)) removeHalfMadeFile(path);
        return s;
    }
    s = createDataTables(conn);
    // Closed on success as well as on failure, so the caller gets a finished file and opens it
    // anew.
    conn.close();
    if (!s) removeHalfMadeFile(path);
    return s;
}

Status addTableDef(const QString& databasePath, const QString& tableName, const QString& names,
                   const QString& types, const QString& sizes) {
    return addTableDef(databasePath, YearBook::instance().dbPassword(), tableName, names, types,
                       sizes);
}

Status addTableDef(const QString& databasePath, const QString& password, const QString& tableName,
                   const QString& names, const QString& types, const QString& sizes) {
    // The lists are checked before the file is opened, so a bad entry leaves it untouched.
    const auto cols = parseColumnLists(names, types, sizes);
    if (!cols) return Status::fail(cols.error());
    db::Connection conn;
    const Status s = conn.open(databasePath, password);
    if (!s) return s;
    return createTable(conn, TableDef{tableName.trimmed(), *cols});
}

Status addColumn(db::Connection& conn, const QString& table, const ColumnDef& column) {
    const auto sql = columnSql(column);
    if (!sql) return Status::fail(sql.error());
    if (!conn.hasTable(table)) return Status::fail(QStringLiteral("no such table: %1").arg(table));
    if (conn.hasColumn(table, column.name))
        return Status::fail(QStringLiteral("duplicate column name: %1").arg(column.name));
    // Rows already there get Null in the new column. Its length is Null as well, which a CHECK
    // lets pass, so the limit does not stand in the way.
    return conn.exec(
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(db::quoteName(table), *sql));
}

// Works by copying the whole table, so it can change the type as well as the size. The columns
// keep their order, and the indexes are made again.
Status alterColumn(db::Connection& conn, const QString& table, const ColumnDef& column) {
    if (const auto sql = columnSql(column); !sql) return Status::fail(sql.error());
    auto t = locateColumn(conn, table, column.name);
    if (!t) return Status::fail(t.error());
    // Each column is filled from itself; only the definition at the found place differs.
    const QStringList source = t->names();
    ColumnDef changed = column;
    changed.name = t->columns[t->at].name; // the name keeps its stored spelling
    t->columns[t->at] = changed;
    return rebuildTable(conn, table, t->columns, source);
}

Status widenColumn(db::Connection& conn, const QString& table, const QString& column, int newSize) {
    const auto t = locateColumn(conn, table, column);
    if (!t) return Status::fail(t.error());
    const ColumnDef& c = t->columns[t->at];
    if (c.daoType != daoText && c.daoType != daoMemo)
        return Status::fail(QStringLiteral("The field %1 is not a text field.").arg(c.name));
    // This function does not narrow: a column of 25 asked for 20 stays at 25, and success is
    // reported without a change.
    if (c.daoType == daoMemo || c.size >= newSize) return Status::success();
    if (const auto sql = columnSql(ColumnDef{c.name, daoText, newSize}); !sql)
        return Status::fail(sql.error());
    // The cheap way comes first. An error ends the call, while a plain false means that nothing
    // was changed and the table has to be copied.
    const auto inPlace = widenDefinition(conn, table, t->columns, t->at, newSize);
    if (!inPlace) return Status::fail(inPlace.error());
    if (*inPlace) return Status::success();
    return alterColumn(conn, table, ColumnDef{c.name, daoText, newSize});
}

Status dropColumn(db::Connection& conn, const QString& table, const QString& column) {
    auto t = locateColumn(conn, table, column);
    if (!t) return Status::fail(t.error());
    // A table needs at least one column, and tableSql refuses an empty list.
    if (t->columns.size() == 1)
        return Status::fail(QStringLiteral("The last field of %1 can't be removed.").arg(table));
    t->columns.removeAt(t->at);
    // The names are read after the removal, so columns and sources still line up one to one.
    // Indexes that used the dropped column are not made again by the rebuild.
    return rebuildTable(conn, table, t->columns, t->names());
}

} // namespace gNewMDB
