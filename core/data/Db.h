#pragma once
// The data layer of the year files: a thin wrapper over the SQLCipher C API.
//
// Every value travels as a bound parameter; SQL text is built from constants
// only. Opening never creates a file: only Connection::create does, and only
// gNewMDB::createDataFile calls it. A wrong password, a file that is not a
// year file, a damaged file and one that can't be written fail at open, not at
// some later read or write; a damaged file is not touched. A large file's pages are
// checked whole beside the program after its open: every write to it waits for that
// check, and fails, writing nothing, when it found damage.

#include "core/Result.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// The cores this process may run on (fewer than the machine's when it is pinned to some):
// the most threads a read is split across.
int usableCores();
// The parts a large read is cut into when its caller names no number: a dozen for each core,
// so that the cores share them out as they go and end together.
int defaultParts();

struct PageCheck;

// One column of a table as its schema declares it.
struct ColumnInfo {
    QString name;
    QString type;     // declared base type in capitals: TEXT, INTEGER, DOUBLE, DATETIME, ...
    int size = 0;     // characters for TEXT(n); 0 for other types and for unsized text
    int position = 0; // 0-based column order in the table
    int daoType = 0;  // the matching DAO type number: 10 text, 3 integer, 7 double, 8 date, 12 memo
};

// One result row. Field lookup by name ignores case, as the old engine did.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const QStringList> names, QVariantList values);

    int count() const { return m_values.size(); }
    const QStringList& names() const;
    int indexOf(const QString& name) const; // -1 when the row has no such field
    bool has(const QString& name) const { return indexOf(name) >= 0; }

    // An invalid QVariant for a missing field; a null QVariant for a NULL value.
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    QVariant operator[](int index) const { return value(index); }
    QVariant operator[](const QString& name) const { return value(name); }

    bool isNull(int index) const;
    bool isNull(const QString& name) const; // true for a missing field too

    // Convenience reads: NULL or missing gives the empty/zero value.
    QString text(const QString& name) const;
    double number(const QString& name) const;
    qint64 integer(const QString& name) const;
    QDate date(const QString& name) const; // stored yyyy-mm-dd; invalid when empty

    // The value of a selected "rowid" column ("SELECT rowid, * FROM ..."); -1 when not selected.
    qint64 rowId() const;

private:
    std::shared_ptr<const QStringList> m_names;
    QVariantList m_values;
};

using Rows = QList<Row>;

// The current row of a statement being stepped, read in place with typed getters: no
// value is copied until asked for. Valid only inside the callback that receives it. Ask a
// column's type before reading it another way: a read may convert the value in place.
class Cursor {
public:
    enum class Type { Null, Integer, Real, Text, Blob };

    int count() const { return m_count; }
    QString name(int column) const;
    Type type(int column) const; // Null also for a column out of range
    bool isNull(int column) const { return type(column) == Type::Null; }

    // NULL gives 0; a real is truncated, a text converted as the engine converts it.
    qint64 integer(int column) const;
    double number(int column) const;
    // NULL gives an empty text.
    QString text(int column) const;
    // The stored bytes; valid until the callback returns.
    QUtf8StringView utf8(int column) const;
    // A stored yyyy-mm-dd text (a time part ignored); invalid for NULL or a text that is none.
    QDate date(int column) const;
    // An amount in paise, as CAST(ROUND(COALESCE(column, 0) * 100) AS INTEGER) gives it.
    qint64 paise(int column) const;

private:
    friend class Connection;
    friend struct RowCalls;
    explicit Cursor(sqlite3_stmt* stmt);
    Cursor(void* const* values, int count); // the engine's values
    void next();
    sqlite3_stmt* m_stmt = nullptr;
    void* const* m_values = nullptr; // a call's arguments, in place of the statement's row
    int m_count = -1;
};

// The two values the layer needs from a connection-string text.
struct ConnectionString {
    QString dataSource;
    QString password;
};

// Builds the year file's connection-string text (Provider=...;Data Source=...;...).
QString makeConnectionString(const QString& path, const QString& password);
// Reads Data Source and the database password (Jet OLEDB:Database Password, PWD or Password)
// out of a connection-string or DAO connect text. Fails when no data source is named.
Result<ConnectionString> parseConnectionString(const QString& text);

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing year file. Closes this connection first when it is open.
    Status open(const QString& path, const QString& password);
    // The same from a connection-string text.
    Status openConnectionString(const QString& connectionString);
    // Creates a new, empty keyed file; fails when anything exists at path.
    Status create(const QString& path, const QString& password);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // Runs one statement (rows, if any, are dropped).
    Status exec(const QString& sql, const QVariantList& params = {});
    // Runs several constant statements separated by ";" without parameters (schema scripts).
    Status execScript(const QString& sql);
    Result<Rows> query(const QString& sql, const QVariantList& params = {});
    // Streams rows to fn without collecting them; fn returns false to stop early.
    Status forEach(const QString& sql, const QVariantList& params,
                   const std::function<bool(const Row&)>& fn);
    // Streams rows to fn as a Cursor over the statement; fn returns false to stop early.
    // A failing step stops the scan and fails it, whatever rows went before.
    // A select of one call of each_row() over a row's values ("SELECT each_row(a, b) FROM
    // ...") is read in one step of the engine, which gives fn each row's values as it reads
    // them: a large read neither returns from the engine nor reads a value through the
    // statement for every row. Its rows come to fn as the same select without the call
    // would give them.
    Status scan(const QString& sql, const QVariantList& params,
                const std::function<bool(const Cursor&)>& fn);
    // Another handle on this connection's file that can only read, for reading on another
    // thread beside this one.
    Status openReaderOf(const Connection& other);
    // Reads a table in stretches of its rows at once, on readers of its own (one a usable
    // core, each on a thread of its own, taking the next stretch as it ends one), within one
    // read transaction of this connection, so that every stretch sees the file in one
    // state. sql ends in the condition "rowid >= ? AND rowid < ?", whose values
    // are added after params. fn(part, row) is called on the thread reading the part; part 0 holds
    // the first rows of the table, and the rows of a part come in table order. A failing part, or
    // fn returning false, stops them all; the first failure is returned. Inside a transaction
    // already open on this connection it reads in one part. planned, when given, is told the parts'
    // rowid bounds before the read (part k reads from bounds[k] to before bounds[k + 1]), so that
    // room for their rows can be made once.
    struct PartSplit {
        qint64 rowsPerPart = 25000;
        int maxParts = 0; // 0: defaultParts()
    };
    Status scanInParts(const QString& table, const QString& sql, const QVariantList& params,
                       const PartSplit& split, const std::function<bool(int, const Cursor&)>& fn,
                       const std::function<void(const std::vector<qint64>& bounds)>& planned = {});
    // Runs sql once for each set of params, on readers as scanInParts does, within one read
    // transaction of this connection, so that every run sees the file in one state.
    // fn(run, row) is called on the thread reading the run; a run's rows come on one thread. A
    // failing run, or fn returning false, stops them all; the first failure is returned. Inside a
    // transaction already open on this connection the runs go one after the other on it.
    Status scanEach(const QString& sql, const std::vector<QVariantList>& runs,
                    const std::function<bool(int, const Cursor&)>& fn);
    // First column of the first row; a null QVariant when there is no row.
    Result<QVariant> scalar(const QString& sql, const QVariantList& params = {});

    qint64 lastInsertRowId() const;
    int changes() const; // rows changed by the last statement
    QString lastError() const { return m_lastError; }

    Result<QList<ColumnInfo>> columns(const QString& table);
    bool hasTable(const QString& table);
    bool hasColumn(const QString& table, const QString& column);
    QStringList tables(); // user tables in creation order
    bool inTransaction() const;

    sqlite3* handle() const { return m_db; }

private:
    friend class Transaction;
    // A transaction that no Transaction guard owns is what a failed end left behind; it is
    // rolled back before anything else runs, so that no later write vanishes inside it.
    void endLeftOverTransaction();

    friend Status compactFile(const QString& path, const QString& password);
    Status openHandle(const QString& path, const QString& password, bool create);
    // Waits for the whole check of the file running beside the program; fails with the
    // damage it found. Called before anything is written.
    Status awaitPageCheck();
    Result<sqlite3_stmt*> prepare(const QString& sql, const QVariantList& params);
    void release(sqlite3_stmt* stmt);
    Status finish(sqlite3_stmt* stmt, int rc); // the end of a statement's steps
    Status fail(const QString& what);
    void clearCache();
    // The runs of scanEach, the read transaction already held.
    Status scanRuns(const QString& sql, const std::vector<QVariantList>& runs, bool alone,
                    const std::function<bool(int, const Cursor&)>& fn);

    sqlite3* m_db = nullptr;
    QString m_path;
    QString m_lastError;
    QByteArray m_keySpec; // what keyed the handle, for its readers
    QHash<QString, sqlite3_stmt*> m_cache;
    std::shared_ptr<PageCheck> m_pageCheck; // the file's whole check, while it runs or found damage
    int m_guards = 0;         // live Transaction guards on this handle
    quint64 m_openSerial = 0; // which open of this object the guards belong to
};

// RAII guard: rolls back unless commit() is called. Nests through savepoints,
// so a primitive that uses one can run inside a caller's transaction.
class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    const Status& status() const { return m_status; } // failure of the begin
    bool ok() const { return m_status.ok(); }
    Status commit();
    void rollback();

private:
    Connection& m_conn;
    QString m_name;
    bool m_active = false;
    bool m_outermost = false; // began the engine's transaction, so its end is the commit
    quint64 m_openSerial = 0;
    Status m_status;
    void end();
    void undo(bool whole); // whole: straight to the engine's rollback
};

// Path of the compaction copy: the file's path with its ".MDB" ending replaced by "_TEMP.MDB".
QString compactTempPath(const QString& path);
// Compacts a closed year file in place: exports it to the temporary copy with the same key,
// syncs the copy and renames it over the file. No connection may hold the file open.
Status compactFile(const QString& path, const QString& password);

// Why the year file at path (or its folder, where the engine keeps the journal while it
// saves) can't be written; empty when it can.
QString writeProblem(const QString& path);

// The folder where whole-file checks are recorded between runs (the program's cache);
// none by default: every run then checks every page of a file at its first open.
void setCheckRecordFolder(const QString& folder);
// The whole-file checks made in this run, at open or beside the program (tests, benchmarks).
int wholeFileChecks();
// Files up to this size are checked whole at their open; a larger one has its first and
// last pages checked then and the rest beside the program. Returns the limit before (tests).
qint64 setWholeCheckAtOpenLimit(qint64 bytes);
// Told, on the thread of the application's event loop, when a check beside the program
// finds a file damaged; text says so for the user. Empty: nobody is told.
void setDamageNotifier(std::function<void(const QString& text)> notify);
// Waits for the checks running beside the program to end (benchmarks).
void waitForPageChecks();
// While held, the checks beside the program wait to begin (tests).
void holdPageChecks(bool hold);
// Stops the checks running beside the program and waits for their threads; a stopped
// check records nothing. Called before the program ends.
void stopPageChecks();

// Derives, on a thread of its own, the key an open of the year file at path with the
// password needs, so that a later open finds it made (one not made yet, the open derives
// itself): for the file the user is about to pick. Reads the file's first bytes alone;
// opens nothing.
void prepareKey(const QString& path, const QString& password);
// Waits for the keys being derived ahead (tests, and before the program ends).
void waitForPreparedKeys();
// The keys that opens in this run derived themselves, not ahead (tests).
int keysDerivedAtOpen();

// Forgets the keys derived and the files checked in this run (tests, benchmarks).
void forgetKeys();

// Quotes an identifier taken from a constant or from the schema ("Code" -> "\"Code\"").
QString quoteName(const QString& name);

} // namespace db
