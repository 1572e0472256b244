// The connection: its statements, the reads in parts across threads, and what it tells
// of the schema. Opening is in ConnectionOpen.cpp, the rows in Rows.cpp, the guard in
// Transaction.cpp.
#include "core/data/Db.h"

#include "core/data/DbInternal.h"

#include <sqlcipher/sqlite3.h>

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <thread>
#include <vector>

namespace db {
namespace {

using namespace detail;

constexpr int kCacheLimit = 64;

// The declared type "TEXT(10)" as base type, size and DAO type number.
void parseDeclaredType(const QString& declared, ColumnInfo& info) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z_ ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*\\d+\\s*)?\\))?\\s*$"));
    const auto m = re.match(declared);
    QString base = declared.trimmed().toUpper();
    int size = 0;
    if (m.hasMatch()) {
        base = m.captured(1).trimmed().toUpper();
        if (!m.captured(2).isEmpty()) size = m.captured(2).toInt();
    }
    info.type = base;
    info.size = 0;
    if (base == u"TEXT" || base == u"VARCHAR" || base == u"CHAR" || base == u"NVARCHAR" ||
        base == u"CHARACTER") {
        info.size = size;
        info.daoType = size > 0 ? 10 : 12;
    } else if (base == u"MEMO" || base == u"LONGTEXT") {
        info.daoType = 12;
    } else if (base == u"INTEGER" || base == u"INT" || base == u"SMALLINT" || base == u"SHORT" ||
               base == u"LONG" || base == u"BIGINT") {
        info.daoType = 3;
    } else if (base == u"DOUBLE" || base == u"REAL" || base == u"FLOAT" || base == u"NUMBER" ||
               base == u"NUMERIC") {
        info.daoType = 7;
    } else if (base == u"DATETIME" || base == u"DATE") {
        info.daoType = 8;
    } else {
        info.daoType = 0;
    }
}

} // namespace

using namespace detail;

// ---------------------------------------------------------------- Connection

Connection::Connection() = default;

Connection::~Connection() {
    close();
}

Status Connection::fail(const QString& what) {
    m_lastError = what;
    return Status::fail(what);
}

void Connection::clearCache() {
    for (sqlite3_stmt* s : std::as_const(m_cache))
        sqlite3_finalize(s);
    m_cache.clear();
}

void Connection::close() {
    clearCache();
    m_pageCheck.reset();
    if (m_db) {
        noteWriteEnded(this, m_db, m_path);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_guards = 0;
        m_keySpec.fill('\0');
        m_keySpec.clear();
        forgetOpened(this, m_path);
    }
    m_path.clear();
}

Result<sqlite3_stmt*> Connection::prepare(const QString& sql, const QVariantList& params) {
    if (!m_db) {
        m_lastError = QStringLiteral("The connection is closed.");
        return Result<sqlite3_stmt*>::fail(m_lastError);
    }
    endLeftOverTransaction();
    sqlite3_stmt* stmt = m_cache.take(sql);
    if (!stmt) {
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(m_db, text.constData(), text.size(), &stmt, &tail) != SQLITE_OK) {
            m_lastError = engineText(m_db);
            sqlite3_finalize(stmt);
            return Result<sqlite3_stmt*>::fail(m_lastError);
        }
        if (!stmt) {
            m_lastError = QStringLiteral("The statement is empty.");
            return Result<sqlite3_stmt*>::fail(m_lastError);
        }
        // The engine prepares only the first statement; a second one would be skipped
        // without a word, so it is an error.
        for (const char* p = tail; p && p < text.constData() + text.size(); ++p) {
            if (*p == ';' || std::isspace(static_cast<unsigned char>(*p))) continue;
            sqlite3_finalize(stmt);
            m_lastError = QStringLiteral("Only one statement can be run at a time.");
            return Result<sqlite3_stmt*>::fail(m_lastError);
        }
    }
    const int want = sqlite3_bind_parameter_count(stmt);
    if (want != params.size()) {
        m_lastError = QStringLiteral("The statement takes %1 values, %2 were given.")
                          .arg(want)
                          .arg(params.size());
        sqlite3_finalize(stmt);
        return Result<sqlite3_stmt*>::fail(m_lastError);
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        const int idx = i + 1;
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(stmt, idx);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt, idx, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                rc = sqlite3_bind_int64(stmt, idx, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, idx, v.toDouble());
                break;
            case QMetaType::QDate: {
                const QByteArray t = v.toDate().toString(Qt::ISODate).toUtf8();
                rc = sqlite3_bind_text(stmt, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime: {
                // Dates never carry a time part in a year file.
                const QByteArray t = v.toDateTime().date().toString(Qt::ISODate).toUtf8();
                rc = sqlite3_bind_text(stmt, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, idx, b.constData(), b.size(), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            m_lastError = engineText(m_db);
            sqlite3_finalize(stmt);
            return Result<sqlite3_stmt*>::fail(m_lastError);
        }
    }
    // Nothing is written before the file's pages are known whole.
    if (m_pageCheck && !sqlite3_stmt_readonly(stmt)) {
        if (const Status s = awaitPageCheck(); !s) {
            release(stmt);
            return Result<sqlite3_stmt*>::fail(s.error());
        }
    }
    // Nor into a file that is no longer the one opened.
    if (!sqlite3_stmt_readonly(stmt)) {
        if (const Status s = checkBeforeWrite(this, m_db, m_path); !s) {
            release(stmt);
            m_lastError = s.error();
            return Result<sqlite3_stmt*>::fail(m_lastError);
        }
    }
    return stmt;
}

void Connection::release(sqlite3_stmt* stmt) {
    if (!stmt) return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    const QString sql = QString::fromUtf8(sqlite3_sql(stmt));
    // A reader may have reopened the connection while this statement ran: it belongs to
    // the old handle and must not be reused on the new one.
    if (!m_db || sqlite3_db_handle(stmt) != m_db || m_cache.contains(sql) ||
        m_cache.size() >= kCacheLimit) {
        sqlite3_finalize(stmt);
        return;
    }
    m_cache.insert(sql, stmt);
}

Status Connection::exec(const QString& sql, const QVariantList& params) {
    auto st = prepare(sql, params);
    if (!st) return Status::fail(st.error());
    sqlite3_stmt* stmt = *st;
    int rc;
    while ((rc = detail::stepAlone(stmt)) == SQLITE_ROW) {
    }
    return finish(stmt, rc);
}

Status Connection::finish(sqlite3_stmt* stmt, int rc) {
    if (rc != SQLITE_DONE) {
        // The handle the statement ran on: a reader may have reopened this connection.
        m_lastError = rc == SQLITE_READONLY_DBMOVED
                          ? replacedText(m_path)
                          : failureText(rc, engineText(sqlite3_db_handle(stmt)));
        if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) {
            // A page that fails the engine's check as it is read: the next open checks
            // every page again and refuses the file.
            const QString file = fileKey(m_path);
            const CheckedFile now = stampOf(m_path, cipherPages::readSalt(m_path));
            {
                QMutexLocker lock(&layerLock());
                checkedFiles().remove(file);
                damagedFiles().insert(file, {now, damagedText(m_path, cipherPages::Scan{})});
            }
            dropRecord(file);
            m_lastError =
                QStringLiteral("The year file \"%1\" is damaged: one of its pages does not read "
                               "back as it was written. What was being done stopped there and "
                               "nothing of it was saved. Close the year and open a backup copy "
                               "of the file instead.")
                    .arg(m_path);
        }
        release(stmt);
        if (m_db) noteWriteEnded(this, m_db, m_path);
        return Status::fail(m_lastError);
    }
    release(stmt);
    if (m_db) noteWriteEnded(this, m_db, m_path);
    return Status::success();
}

Status Connection::execScript(const QString& sql) {
    if (!m_db) return fail(QStringLiteral("The connection is closed."));
    if (const Status wait = awaitPageCheck(); !wait) return wait;
    if (const Status same = checkBeforeWrite(this, m_db, m_path); !same) return fail(same.error());
    clearCache();
    const Status s = runRaw(m_db, sql);
    noteWriteEnded(this, m_db, m_path);
    if (!s) return fail(s.error());
    return s;
}

Status Connection::forEach(const QString& sql, const QVariantList& params,
                           const std::function<bool(const Row&)>& fn) {
    auto st = prepare(sql, params);
    if (!st) return Status::fail(st.error());
    sqlite3_stmt* stmt = *st;
    std::shared_ptr<const QStringList> shared;
    int cols = 0;
    int rc;
    while ((rc = detail::stepAlone(stmt)) == SQLITE_ROW) {
        if (!shared) {
            // Taken after the first step: a cached statement is compiled again there when
            // the schema has changed (a column added), and only then shows its new columns.
            cols = sqlite3_column_count(stmt);
            auto names = std::make_shared<QStringList>();
            names->reserve(cols);
            for (int c = 0; c < cols; ++c)
                names->append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
            shared = std::move(names);
        }
        QVariantList values;
        values.reserve(cols);
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                values.append(QVariant(qlonglong(sqlite3_column_int64(stmt, c))));
                break;
            case SQLITE_FLOAT:
                values.append(QVariant(sqlite3_column_double(stmt, c)));
                break;
            case SQLITE_TEXT: {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                values.append(QVariant(QString::fromUtf8(p, sqlite3_column_bytes(stmt, c))));
                break;
            }
            case SQLITE_BLOB: {
                const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, c));
                values.append(QVariant(QByteArray(p, sqlite3_column_bytes(stmt, c))));
                break;
            }
            default:
                values.append(QVariant());
                break;
            }
        }
        if (!fn(Row(shared, std::move(values)))) {
            rc = SQLITE_DONE;
            break;
        }
    }
    return finish(stmt, rc);
}

Status Connection::scan(const QString& sql, const QVariantList& params,
                        const std::function<bool(const Cursor&)>& fn) {
    auto st = prepare(sql, params);
    if (!st) return Status::fail(st.error());
    sqlite3_stmt* stmt = *st;
    int rc;
    {
        struct Hold {
            sqlite3_mutex* m; // null when the engine keeps none
            explicit Hold(sqlite3_mutex* mutex) : m(mutex) { sqlite3_mutex_enter(m); }
            ~Hold() { sqlite3_mutex_leave(m); }
        } hold(sqlite3_db_mutex(m_db));
        if (detail::readsInOneStep(sql)) {
            rc = detail::stepEachRow(stmt, fn);
        } else {
            Cursor cursor(stmt);
            while ((rc = detail::stepAlone(stmt)) == SQLITE_ROW) {
                cursor.next();
                if (!fn(cursor)) {
                    rc = SQLITE_DONE;
                    break;
                }
            }
        }
    }
    return finish(stmt, rc);
}

Status Connection::openReaderOf(const Connection& other) {
    close();
    if (!other.m_db) return fail(QStringLiteral("The connection is closed."));
    // The file was opened and checked by the other connection, its key is known: a reader
    // takes neither the checks nor the journal's care again.
    // It reads a file ahead, as a reader goes through whole stretches of a table.
    auto opened = keyedHandle(other.m_path, other.m_keySpec, false, true, readAheadVfs());
    if (!opened) return fail(opened.error());
    m_db = *opened;
    m_path = other.m_path;
    m_keySpec = other.m_keySpec;
    m_lastError.clear();
    ++m_openSerial;
    m_guards = 0;
    return Status::success();
}

Status Connection::scanInParts(const QString& table, const QString& sql, const QVariantList& params,
                               const PartSplit& split,
                               const std::function<bool(int, const Cursor&)>& fn,
                               const std::function<void(const std::vector<qint64>&)>& planned) {
    // Inside a transaction of its caller this connection may see changes not yet saved,
    // which the readers would not: then it reads alone.
    const bool alone = inTransaction();
    // One read transaction on this connection for the whole read: while it holds the file,
    // no save of another connection can end, so every part reads the same state of it.
    Transaction hold(*this);
    if (!hold.ok()) return hold.status();
    // Each bound on its own: the engine finds a lone min() or max() at the end of the
    // rowid tree, but both in one select read the whole table.
    auto span = query(QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)")
                          .arg(quoteName(table)));
    if (!span) return Status::fail(span.error());
    if (span->isEmpty() || span->first().isNull(0)) {
        if (planned) planned({});
        return Status::success();
    }
    const qint64 lo = span->first().value(0).toLongLong();
    const qint64 hi = span->first().value(1).toLongLong();
    const qint64 rows = hi - lo + 1;
    const int most = split.maxParts > 0 ? split.maxParts : defaultParts();
    const int parts =
        alone ? 1 : int(std::clamp<qint64>(rows / std::max<qint64>(1, split.rowsPerPart), 1, most));
    std::vector<QVariantList> runs;
    for (int k = 0; k < parts; ++k) {
        QVariantList p = params;
        p << lo + rows * k / parts << (k + 1 == parts ? hi + 1 : lo + rows * (k + 1) / parts);
        runs.push_back(std::move(p));
    }
    if (planned) {
        std::vector<qint64> starts;
        for (int k = 0; k < parts; ++k)
            starts.push_back(lo + rows * k / parts);
        starts.push_back(hi + 1);
        planned(starts);
    }
    return scanRuns(sql, runs, alone, fn);
}

Status Connection::scanEach(const QString& sql, const std::vector<QVariantList>& runs,
                            const std::function<bool(int, const Cursor&)>& fn) {
    const bool alone = inTransaction();
    Transaction hold(*this);
    if (!hold.ok()) return hold.status();
    // The hold takes the file at its first read: before any reader starts.
    if (auto first = scalar(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1")); !first)
        return Status::fail(first.error());
    return scanRuns(sql, runs, alone, fn);
}

Status Connection::scanRuns(const QString& sql, const std::vector<QVariantList>& runs, bool alone,
                            const std::function<bool(int, const Cursor&)>& fn) {
    const int parts = int(runs.size());
    if (parts == 0) return Status::success();
    if (alone || parts == 1) {
        for (int k = 0; k < parts; ++k)
            if (const Status s = scan(sql, runs[k], [&](const Cursor& c) { return fn(k, c); }); !s)
                return s;
        return Status::success();
    }

    // The runs are shared out as they go: each reader takes the next run not yet taken, so
    // one that reads slower (a busier core, fresh memory) leaves the others fewer to do, not
    // idle at the end. Every reader is on a thread and a connection of its own, this thread's
    // too: a reader is locked by nobody else, so its column reads take no lock, and each
    // opens on the thread it reads on.
    const int readers = std::min(parts, usableCores());
    const detail::Counted reading(detail::readsInParts);
    std::vector<Status> results(parts, Status::success());
    std::vector<std::thread> threads;
    std::atomic<bool> stop{false};
    std::atomic<int> nextRun{0};
    // A reader keeps no more pages than this connection was told to: a caller reading once
    // through a table keeps few.
    const auto cacheKb = [](const Result<QVariant>& size) {
        const qint64 v = size && size->isValid() ? size->toLongLong() : 0;
        return v < 0 ? -v : v * (QByteArray(kCipherPageSize).toLongLong() / 1024);
    };
    const qint64 ownCache = cacheKb(scalar(QStringLiteral("PRAGMA cache_size")));
    const auto reader = [&] {
        Connection conn;
        const Status opened = conn.openReaderOf(*this);
        if (opened && ownCache > 0 &&
            ownCache < cacheKb(conn.scalar(QStringLiteral("PRAGMA cache_size"))))
            conn.scalar(QStringLiteral("PRAGMA cache_size = -%1").arg(ownCache));
        for (int k; !stop.load(std::memory_order_relaxed) && (k = nextRun++) < parts;) {
            results[k] = opened ? conn.scan(sql, runs[k],
                                            [&](const Cursor& c) {
                                                if (stop.load(std::memory_order_relaxed))
                                                    return false;
                                                if (fn(k, c)) return true;
                                                stop = true;
                                                return false;
                                            })
                                : opened;
            if (!results[k]) stop = true;
        }
    };
    for (int k = 1; k < readers; ++k)
        threads.emplace_back(reader);
    reader();
    for (std::thread& t : threads)
        t.join();
    for (const Status& s : results)
        if (!s) return s;
    return Status::success();
}

Result<Rows> Connection::query(const QString& sql, const QVariantList& params) {
    Rows rows;
    const Status s = forEach(sql, params, [&rows](const Row& r) {
        rows.append(r);
        return true;
    });
    if (!s) return Result<Rows>::fail(s.error());
    return rows;
}

Result<QVariant> Connection::scalar(const QString& sql, const QVariantList& params) {
    QVariant out;
    const Status s = forEach(sql, params, [&out](const Row& r) {
        out = r.value(0);
        return false;
    });
    if (!s) return Result<QVariant>::fail(s.error());
    return out;
}

qint64 Connection::lastInsertRowId() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Connection::changes() const {
    return m_db ? sqlite3_changes(m_db) : 0;
}

bool Connection::inTransaction() const {
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

Result<QList<ColumnInfo>> Connection::columns(const QString& table) {
    // PRAGMA arguments can't be bound; the name is quoted as an identifier.
    auto rows = query(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table)));
    if (!rows) return Result<QList<ColumnInfo>>::fail(rows.error());
    if (rows->isEmpty()) {
        m_lastError = QStringLiteral("no such table: %1").arg(table);
        return Result<QList<ColumnInfo>>::fail(m_lastError);
    }
    QList<ColumnInfo> out;
    for (const Row& r : std::as_const(*rows)) {
        ColumnInfo c;
        c.name = r.text(QStringLiteral("name"));
        c.position = int(r.integer(QStringLiteral("cid")));
        parseDeclaredType(r.text(QStringLiteral("type")), c);
        out.append(c);
    }
    return out;
}

bool Connection::hasTable(const QString& table) {
    auto v = scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                   "name = ? COLLATE NOCASE"),
                    {table});
    return v.ok() && v->toInt() > 0;
}

bool Connection::hasColumn(const QString& table, const QString& column) {
    const auto cols = columns(table);
    if (!cols) return false;
    for (const ColumnInfo& c : *cols)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList Connection::tables() {
    QStringList out;
    auto rows = query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                     "name NOT LIKE 'sqlite%' ORDER BY rowid"));
    if (rows)
        for (const Row& r : std::as_const(*rows))
            out.append(r.text(QStringLiteral("name")));
    return out;
}

QString quoteName(const QString& name) {
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

} // namespace db
