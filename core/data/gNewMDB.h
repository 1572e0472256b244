#pragma once
// The year file's tables, the creation of a new year file, and the column
// primitives the open of an older file uses to bring it up to date.

#include "core/Result.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
struct ColumnInfo;
} // namespace db

namespace gNewMDB {

// DAO type numbers as the table definitions give them.
enum DaoType {
    daoBoolean = 1,
    daoByte = 2,
    daoInteger = 3,
    daoLong = 4,
    daoCurrency = 5,
    daoSingle = 6,
    daoDouble = 7,
    daoDate = 8,
    daoText = 10,
    daoMemo = 12,
};

// Width of Titles.LogIn: it holds an Argon2id hash string, not the typed password.
inline constexpr int logInSize = 128;
// The widest text column the year file has: wider text is a memo.
inline constexpr int maxTextSize = 255;

struct ColumnDef {
    QString name;
    int daoType = daoText;
    int size = 0; // characters, for text only
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
};

// Titles, Daybook, Heads, Transactions, FDs and LedgerMonths, in creation order.
const QList<TableDef>& yearTables();

// The SQL column definition: text is TEXT(n) COLLATE NOCASE with its length checked;
// integers hold 64-bit values; Double is DOUBLE (REAL); dates DATETIME as yyyy-mm-dd text.
Result<QString> columnSql(const ColumnDef& column);
// The column as it stands in the schema.
ColumnDef fromInfo(const db::ColumnInfo& info);
// A column from a Jet SQL type text: "TEXT (20)", "TEXT(15)", "varchar(10)", "DATETIME",
// "date", "number", "DOUBLE", "INTEGER", "LONG", "MEMO".
Result<ColumnDef> parseJetType(const QString& name, const QString& jetType);
// Columns from the parallel comma lists of addTableDef.
Result<QList<ColumnDef>> parseColumnLists(const QString& names, const QString& types,
                                          const QString& sizes);
// A table from a Jet SQL definition "Name (col type, col type(n), ...)".
Result<TableDef> parseJetTableDefinition(const QString& definition);

// Makes the indexes a year table has (Transactions: Rec, RDate, Code; Heads: Code) where an
// older file lacks them; true when one was made.
Result<bool> addMissingIndexes(db::Connection& conn, const QString& table);

// Creates the table on an open connection.
Status createTable(db::Connection& conn, const TableDef& table);

// Creates a new year file at path and builds its tables; a failure part-way removes the
// half-made file so that the user can try again. Fails when anything exists at path.
// The one-argument form keys the file with the session's database password.
Status createDataFile(const QString& path);
Status createDataFile(const QString& path, const QString& password);
// Builds the five tables, in order, in one transaction on conn.
Status createDataTables(db::Connection& conn);
// Adds one table to an existing year file from the parallel comma lists of names,
// DAO type numbers and sizes (size matters only for text).
Status addTableDef(const QString& databasePath, const QString& tableName, const QString& names,
                   const QString& types, const QString& sizes);
Status addTableDef(const QString& databasePath, const QString& password, const QString& tableName,
                   const QString& names, const QString& types, const QString& sizes);

// Column primitives. A table without ALTER COLUMN is rebuilt in one transaction (nested
// in the caller's when one is open), keeping column order, rowids and indexes.
Status addColumn(db::Connection& conn, const QString& table, const ColumnDef& column);
// Changes the type or size of a column found by name (case-blind).
Status alterColumn(db::Connection& conn, const QString& table, const ColumnDef& column);
// Makes a text column at least newSize characters wide; a wider column is left alone.
Status widenColumn(db::Connection& conn, const QString& table, const QString& column, int newSize);
Status dropColumn(db::Connection& conn, const QString& table, const QString& column);

} // namespace gNewMDB
