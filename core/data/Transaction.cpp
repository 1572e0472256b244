// The Transaction guard: savepoints on a connection, the outermost one its commit.
#include "core/data/DbInternal.h"

#include "core/data/Db.h"

#include <sqlcipher/sqlite3.h>

namespace db {

using namespace detail;

void Connection::endLeftOverTransaction() {
    if (m_db && m_guards == 0 && !sqlite3_get_autocommit(m_db))
        runRaw(m_db, QStringLiteral("ROLLBACK"));
}

// Savepoint statements bypass the statement cache: each name is used once.
Transaction::Transaction(Connection& conn) : m_conn(conn) {
    static std::atomic<unsigned> counter{0};
    m_name = QStringLiteral("ledvora_sp%1").arg(++counter);
    m_conn.endLeftOverTransaction();
    if (m_conn.inTransaction() && m_conn.m_guards == 0) {
        m_status = Status::fail(QStringLiteral("An earlier save on this file did not end; close "
                                               "the file and open it again."));
        return;
    }
    m_outermost = !m_conn.inTransaction();
    m_status = runRaw(m_conn.handle(), QStringLiteral("SAVEPOINT ") + m_name);
    m_active = m_status.ok();
    if (m_active) {
        m_openSerial = m_conn.m_openSerial;
        ++m_conn.m_guards;
    }
}

Transaction::~Transaction() {
    if (m_active) rollback();
}

void Transaction::end() {
    m_active = false;
    if (m_conn.isOpen() && m_conn.m_openSerial == m_openSerial && m_conn.m_guards > 0)
        --m_conn.m_guards;
}

Status Transaction::commit() {
    if (!m_active)
        return Status::fail(m_status.ok() ? QStringLiteral("The transaction has ended.")
                                          : m_status.error());
    if (!m_conn.isOpen() || m_conn.m_openSerial != m_openSerial) {
        m_active = false;
        return Status::fail(QStringLiteral("The connection was closed before the save ended."));
    }
    const Status s = runRaw(m_conn.handle(), QStringLiteral("RELEASE ") + m_name);
    if (s) {
        end();
        if (m_outermost) noteWriteEnded(&m_conn, m_conn.handle(), m_conn.path());
        return s;
    }
    // The outermost release is the commit. When it fails (another connection reading the
    // file holds it), the whole transaction is undone now: left open, every later write
    // would nest inside it and vanish when the file closes.
    if (m_outermost) undo(true);
    return s;
}

void Transaction::rollback() {
    undo(false);
}

void Transaction::undo(bool whole) {
    if (!m_active) return;
    const bool sameOpen = m_conn.isOpen() && m_conn.m_openSerial == m_openSerial;
    end();
    if (!sameOpen) return;
    sqlite3* h = m_conn.handle();
    if (!whole) {
        runRaw(h, QStringLiteral("ROLLBACK TO ") + m_name);
        runRaw(h, QStringLiteral("RELEASE ") + m_name);
    }
    // The release that ends the outermost savepoint can fail as its commit does.
    if (m_outermost && !sqlite3_get_autocommit(h)) runRaw(h, QStringLiteral("ROLLBACK"));
    if (m_outermost) noteWriteEnded(&m_conn, h, m_conn.path());
}

} // namespace db
