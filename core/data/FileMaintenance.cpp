/*
 * Carries out the maintenance commands on the open year file and on the saved grid widths.
 * Compaction needs the file free in this process, so the shared connections on it are closed first
 * and opened again whatever the outcome. The cheque update reads the rows, lets splitCheque decide
 * on each text, writes the changes in one transaction through a connection of its own, and gives
 * that connection up before it compacts. The book's data file, password and connection string come
 * from the one YearBook instance.
 */
#include "core/data/FileMaintenance.h"

#include "core/AppSettings.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/data/gNewMDB.h"
#include "core/gMain.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>

namespace fileMaintenance {

namespace {

// dd-mm-yyyy with a separator in characters 3 and 6, and a real date.
std::optional<QDate> dayMonthYear(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d\\d)[-/.](\\d\\d)[-/.](\\d{4})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // The pattern lets 31-02-2023 through; only the validity test below turns it away. The
    // separators need not match, so 05-04.2023 is read as 5 April 2023.
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Closes a shared connection that holds the file (the engine can't compact a file this
// process holds open); true when it was closed and so must be reopened afterwards.
bool closeIfOnFile(const std::shared_ptr<db::Connection>& c, const QString& file) {
    if (!c || !c->isOpen()) return false;
    const QString held = QFileInfo(c->path()).canonicalFilePath();
    // The canonical path is empty for a file that does not exist; without the first test, two
    // missing files would compare as the same one.
    if (held.isEmpty() || held != QFileInfo(file).canonicalFilePath()) return false;
    c->close();
    return true;
}

} // namespace

bool CompactDB() {
    YearBook& book = YearBook::instance();
    const bool hadConn = closeIfOnFile(book.connection(), book.dataFile());
    const bool hadConn2 = closeIfOnFile(book.secondConnection(), book.dataFile());

    Status s;
    {
        // The busy state ends with this block, before events are processed and before a failure is
        // shown.
        gMain::BusyScope busy;
        s = db::compactFile(book.dataFile(), book.dbPassword());
    }
    QCoreApplication::processEvents();
    // Reopened before the result is looked at, so a failed compaction also gets its connections
    // back, and only those closed above.
    if (hadConn) gMain::openConnection(book.connStr());
    if (hadConn2) gMain::openConnection2(book.connStr());
    if (!s.ok()) {
        gMain::beepMsg(s.error(), msgCode::Information, QStringLiteral("Compact Error"));
        return false;
    }
    return true;
}

void toolsCompactDatabase() {
    CompactDB();
}

QStringList columnWidthKeys() {
    // Every width list a grid reads (cash-book grid and reports), and the ledger keys
    // that the grids write as well.
    QStringList keys;
    for (const char* k : {"ColWid", "ColWidRCB", "ColWidRRP", "ColWidRS", "ColWidRRL", "ColWidRL",
                          "ColWidRLW", "ColWidRBank"}) {
        // Each name gives two keys, such as ColWid and ColWidOrg, so eight names make sixteen.
        keys << QString::fromLatin1(k) << QString::fromLatin1(k) + QStringLiteral("Org");
    }
    return keys;
}

void toolsInitColumnWidth() {
    const int answer =
        gMain::beepMsg(QStringLiteral("Are you sure to initialize the column width?"),
                       msgCode::Question + msgCode::YesNo);
    if (answer != msgCode::Yes) return;
    for (const QString& key : columnWidthKeys())
        appSettings::set(QStringLiteral("Settings"), key, QString());
}

std::optional<ChequeSplit> splitCheque(const QString& cheque) {
    if (cheque.isEmpty()) return std::nullopt;
    // The first slash decides: 123456/05-04-2023 gives 123456 and 5 April 2023, and 12/05/04/2023
    // gives 12 and the same date. All that follows that slash must be a date, or the text stays
    // whole.
    const qsizetype slash = cheque.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const std::optional<QDate> d = dayMonthYear(cheque.mid(slash + 1));
        if (!d) return std::nullopt;
        return ChequeSplit{cheque.left(slash), gMain::isoDate(*d)};
    }
    if (gMain::val(cheque) > 0) {
        if (const std::optional<QDate> d = dayMonthYear(cheque))
            return ChequeSplit{QString(), gMain::isoDate(*d)};
    }
    return std::nullopt;
}

Result<int> updateChequeDates(db::Connection& conn) {
    if (!conn.hasColumn(QStringLiteral("Transactions"), QStringLiteral("Ch_Date"))) {
        const Status added =
            gNewMDB::addColumn(conn, QStringLiteral("Transactions"),
                               gNewMDB::ColumnDef{QStringLiteral("Ch_Date"), gNewMDB::daoDate, 0});
        if (!added.ok()) return Result<int>::fail(added.error());
    }
    // Read before the transaction begins. Text that holds no date is passed over, so a row already
    // cut down to 123456 is not touched by a second run.
    const Result<db::Rows> rows =
        conn.query(QStringLiteral("SELECT rowid, Cheque FROM Transactions ORDER BY rowid"));
    if (!rows.ok()) return Result<int>::fail(rows.error());
    db::Transaction tx(conn);
    if (!tx.ok()) return Result<int>::fail(tx.status().error());
    int changed = 0;
    for (const db::Row& r : rows.value()) {
        if (r.isNull(QStringLiteral("Cheque"))) continue;
        const std::optional<ChequeSplit> split = splitCheque(r.text(QStringLiteral("Cheque")));
        if (!split) continue;
        // A row that can't be written keeps its values; the pass goes on.
        if (conn.exec(QStringLiteral(
                          "UPDATE Transactions SET Cheque = ?, Ch_Date = ? WHERE rowid = ?"),
                      {split->cheque, split->chDateIso, r.rowId()})
                .ok())
            ++changed;
    }
    const Status c = tx.commit();
    // The count is given only once the commit has succeeded; a failed commit reports its error
    // instead.
    if (!c.ok()) return Result<int>::fail(c.error());
    return changed;
}

void toolsUpdateChequeDate(const std::function<void()>& reload) {
    YearBook& book = YearBook::instance();
    Result<int> done = Result<int>::fail(QString());
    {
        // A connection apart from the shared ones, which CompactDB does not know to close; the
        // block ends its life before the compaction below.
        db::Connection conn;
        Status s = conn.openConnectionString(book.connStr());
        QCoreApplication::processEvents();
        if (s.ok()) {
            gMain::BusyScope busy;
            done = updateChequeDates(conn);
        } else {
            done = Result<int>::fail(s.error());
        }
    }
    if (!done.ok()) {
        gMain::beepMsg(done.error(), msgCode::Exclamation, QStringLiteral("Error"));
        return;
    }
    // Reached only when the update succeeded. The reload follows even if compaction fails, since
    // the rows are already changed by then.
    CompactDB();
    if (reload) reload();
}

} // namespace fileMaintenance
