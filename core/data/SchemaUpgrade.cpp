/*
 * Brings the tables of an open year file up to the layout the program needs, inside one
 * transaction. Each run method hands a list of steps to runSteps, which rolls everything back at
 * the first step that returns false. A step that writes sets m_stepChanged, mostly through
 * applyChange, and without that flag nothing is committed. Messages about success wait in
 * m_notices until the commit has worked. The order of the steps matters: addBankLink sets
 * m_bankIdAdded, and copyPrevYearBankLinks does its work only when it finds that flag.
 */
#include "core/data/SchemaUpgrade.h"

#include "core/data/LedgerMonths.h"

#include "core/data/Db.h"
#include "core/MsgService.h"
#include "core/data/gNewMDB.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString crlf = QStringLiteral("\r\n");

// One function shared by all SchemaUpgrade objects of the process. Being a local static, it is
// built at first use and does not depend on the order in which globals are set up.
std::function<bool(const QString&)>& injection() {
    static std::function<bool(const QString&)> inject;
    return inject;
}

// Empty parts are kept, because callers pair names and types by position: dropping one would shift
// each type after it to the wrong column.
QStringList splitTrimmed(const QString& list) {
    QStringList out;
    for (const QString& part : list.split(QLatin1Char(',')))
        out << part.trimmed();
    return out;
}

// A directory, a missing file and a file of zero bytes all count as unusable, so the caller does
// not try to open them.
bool fileUsable(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    return fi.isFile() && fi.size() > 0;
}

} // namespace

SchemaUpgrade::SchemaUpgrade(db::Connection& conn, Context context, MessageFn message)
    : m_conn(conn), m_context(std::move(context)), m_message(std::move(message)) {}

// The setting stays in force for later runs and other objects until it is replaced; an empty
// function turns it off.
void SchemaUpgrade::setFailureInjection(std::function<bool(const QString&)> inject) {
    injection() = std::move(inject);
}

// The label names the change about to be made, such as "ADD Heads.BankID", so one chosen change
// can be made to fail before it touches the file.
bool SchemaUpgrade::failIfInjected(const QString& what, QString& error) const {
    if (injection() && injection()(what)) {
        error = QStringLiteral("Injected failure: ") + what;
        return true;
    }
    return false;
}

// A message function given to the constructor replaces the program's own message box and also
// supplies the return value.
int SchemaUpgrade::say(const QString& prompt, int code, const QString& title) {
    if (m_message)
        return m_message(prompt, code, title);
    return gMain::beepMsg(prompt, code, title);
}

// chkTypeField comes before chkBankTypeCol: it recodes old values of AC_Type only where that
// column already exists, and a column added afterwards has no old values.
Status SchemaUpgrade::runOnOpen() {
    return runSteps({&SchemaUpgrade::chkCHDateCol, &SchemaUpgrade::chkTypeField,
                     &SchemaUpgrade::chkBankTypeCol, &SchemaUpgrade::widenColumns,
                     &SchemaUpgrade::addBankLink, &SchemaUpgrade::addBranchColumns,
                     &SchemaUpgrade::chkDepositTable, &SchemaUpgrade::copyPrevYearBankLinks,
                     &SchemaUpgrade::addReconColumns, &SchemaUpgrade::addIndexes,
                     &SchemaUpgrade::addLedgerMonths});
}

// The same steps as on opening, in the same order, without the first three. Columns and tables
// already in place are skipped, so running both on one file does no harm.
Status SchemaUpgrade::runOnLoad() {
    return runSteps({&SchemaUpgrade::widenColumns, &SchemaUpgrade::addBankLink,
                     &SchemaUpgrade::addBranchColumns, &SchemaUpgrade::chkDepositTable,
                     &SchemaUpgrade::copyPrevYearBankLinks, &SchemaUpgrade::addReconColumns,
                     &SchemaUpgrade::addIndexes, &SchemaUpgrade::addLedgerMonths});
}

// Neither step here depends on the heads having codes, so both run on a file with an empty chart
// of accounts too.
Status SchemaUpgrade::runAfterLogin() {
    return runSteps({&SchemaUpgrade::chkBankTypeCol, &SchemaUpgrade::delOldPRCol});
}

// The flags and notices are cleared first so that nothing from an earlier run of the same object
// leaks into this one. m_bankIdAdded above all must be false, or the links of the previous year
// would be copied again.
Status SchemaUpgrade::runSteps(const QList<bool (SchemaUpgrade::*)()>& steps) {
    m_changed = false;
    m_stepChanged = false;
    m_bankIdAdded = false;
    m_notices.clear();
    if (!m_conn.isOpen())
        return Status::fail(QStringLiteral("The year file is not open."));

    // All steps share this transaction, so a failure in the last one also undoes the tables and
    // columns made by the first.
    db::Transaction tx(m_conn);
    if (!tx.ok())
        return Status::fail(tx.status().error());

    // The bank, branch, deposit and reconciliation steps belong to a file
    // whose chart of accounts has heads; decided once, before any of them.
    bool haveHeads = false;
    // The check is put off until the first step that needs it, so a list without such steps never
    // queries Heads for it.
    bool headsChecked = false;
    for (auto step : steps) {
        const bool headStep = step == &SchemaUpgrade::addBankLink ||
                              step == &SchemaUpgrade::addBranchColumns ||
                              step == &SchemaUpgrade::chkDepositTable ||
                              step == &SchemaUpgrade::copyPrevYearBankLinks ||
                              step == &SchemaUpgrade::addReconColumns;
        if (headStep) {
            if (!headsChecked) {
                haveHeads = headsHaveCodes();
                headsChecked = true;
            }
            // A step passed over here counts as neither failed nor changed.
            if (!haveHeads)
                continue;
        }
        // The step has already shown its own message with the cause; the status returned below is
        // the general one for the caller.
        if (!(this->*step)()) {
            tx.rollback();
            m_notices.clear();
            m_changed = false;
            m_bankIdAdded = false;
            return Status::fail(QStringLiteral("The year file could not be brought up to date; it was left as it was."));
        }
    }
    if (!m_stepChanged) {
        tx.rollback();  // nothing written: leave the file untouched
        return Status::success();
    }
    const Status c = tx.commit();
    if (!c) {
        // Unlike a failed step, a failed commit has had no message yet, so it is shown here. The
        // notices are dropped because the fields they speak of were not saved.
        say(QStringLiteral("Unable to save the changes of the year file's columns.") + crlf +
                c.error(),
            msgCode::Exclamation, QStringLiteral("Error"));
        m_notices.clear();
        return c;
    }
    // Set only now, so m_changed means that changes were committed and not merely tried.
    m_changed = true;
    // The loop runs over a local copy, so a notice whose message box leads back into this object
    // cannot disturb the list being read.
    const auto notices = m_notices;
    m_notices.clear();
    for (const auto& notice : notices)
        notice();
    return Status::success();
}

// Heads whose Code is empty or NULL do not count, since NULL fails the comparison too. A query
// that fails is taken as no heads, which skips the steps that depend on them.
bool SchemaUpgrade::headsHaveCodes() {
    if (!m_conn.hasTable(QStringLiteral("Heads")))
        return false;
    // Whether one row exists, not how many: the first one found ends the read.
    const auto v =
        m_conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Heads WHERE Code <> '')"));
    return v.ok() && v->toLongLong() > 0;
}

// The common path for a change: it tries the injected failure, runs the change, then either sets
// m_stepChanged or shows failText with the error below it. It does not roll back; returning false
// makes the step fail, and runSteps undoes the whole run.
bool SchemaUpgrade::applyChange(const QString& what, const std::function<Status()>& change,
                                const QString& failText, int code, const QString& title) {
    QString error;
    if (!failIfInjected(what, error)) {
        const Status s = change();
        if (s) {
            m_stepChanged = true;
            return true;
        }
        error = s.error();
    }
    say(failText + crlf + error, code, title);
    return false;
}

// Returns 0 when the table cannot be read or the column is not found, so 0 must be read as unknown
// and not as a width.
int SchemaUpgrade::columnSize(const QString& table, const QString& column) const {
    if (const auto info = m_conn.columns(table))
        for (const auto& c : *info)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return c.size;
    return 0;
}

// Columns and types are two comma lists matched by position. Columns already present are skipped,
// so a call can name a whole group when only some of it is missing.
bool SchemaUpgrade::addMissingFields(const QString& table, const QString& columns,
                                     const QString& types) {
    const QStringList cols = splitTrimmed(columns);
    const QStringList typs = splitTrimmed(types);
    bool allOk = true;
    for (int i = 0; i < cols.size(); ++i) {
        const QString& column = cols[i];
        if (m_conn.hasTable(table) && m_conn.hasColumn(table, column))
            continue;
        // A list of types that is too short gives an empty type here, and it is left to the parser
        // to accept or refuse it.
        const QString type = i < typs.size() ? typs[i] : QString();
        // The call stands to the left of && allOk so that it runs even after an earlier column
        // failed. The user then hears of each field that could not be made, not just the first.
        allOk = applyChange(QStringLiteral("ADD ") + table + QLatin1Char('.') + column,
                            [&] {
                                // Tested inside the change so that a missing table is reported
                                // through the same message as any other failure.
                                if (!m_conn.hasTable(table))
                                    return Status::fail(QStringLiteral("The table '%1' does not exist.").arg(table));
                                const auto def = gNewMDB::parseJetType(column, type);
                                return def ? gNewMDB::addColumn(m_conn, table, *def) : Status::fail(def.error());
                            },
                            QStringLiteral("Unable to create field ") + column + QStringLiteral(" in ") + table +
                                QStringLiteral(" table. Create it manually.")) &&
                allOk;
    }
    return allOk;
}

// Tables, columns and types are matched by position, so a table is named again for each of its
// columns. One failed entry makes the result false, but the remaining entries are still tried.
bool SchemaUpgrade::alterFields(const QString& tables, const QString& columns,
                                const QString& types) {
    const QStringList tabs = splitTrimmed(tables);
    const QStringList cols = splitTrimmed(columns);
    const QStringList typs = splitTrimmed(types);
    bool allOk = true;
    for (int i = 0; i < cols.size(); ++i) {
        const QString table = i < tabs.size() ? tabs[i] : QString();
        const QString& column = cols[i];
        // A missing column is a failure here and not something to skip: the false result makes the
        // calling step fail and the run roll back.
        if (!m_conn.hasTable(table) || !m_conn.hasColumn(table, column)) {
            say(QStringLiteral("Unable to locate field ") + column + QStringLiteral(" in ") +
                    table + QStringLiteral(" table.") + crlf +
                    QStringLiteral("No column of that name was found."),
                msgCode::Information);
            allOk = false;
            continue;
        }
        const auto def = gNewMDB::parseJetType(column, i < typs.size() ? typs[i] : QString());
        // Only ever wider: a column already as wide keeps its size and data.
        if (def && columnSize(table, column) >= def->size && columnSize(table, column) > 0)
            continue;
        allOk = applyChange(QStringLiteral("ALTER ") + table + QLatin1Char('.') + column,
                            [&] {
                                return def ? gNewMDB::widenColumn(m_conn, table, column, def->size)
                                           : Status::fail(def.error());
                            },
                            QStringLiteral("Unable to modify field ") + column + QStringLiteral(" in ") + table +
                                QStringLiteral(" table. Modify it manually.")) &&
                allOk;
    }
    return allOk;
}

// A file without the Transactions table fails here, because addMissingFields cannot add a column
// to it, and the whole run is then rolled back.
bool SchemaUpgrade::chkCHDateCol() {
    if (m_conn.hasTable(QStringLiteral("Transactions")) &&
        m_conn.hasColumn(QStringLiteral("Transactions"), QStringLiteral("Ch_Date")))
        return true;
    return addMissingFields(QStringLiteral("Transactions"), QStringLiteral("Ch_Date"),
                            QStringLiteral("DATETIME"));
}

// The presence of Types marks both the seeding and the recoding below as done. That holds because
// they share a transaction with the creation: the table cannot be saved without them.
bool SchemaUpgrade::chkTypeField() {
    const QString types = QStringLiteral("Types");
    if (m_conn.hasTable(types))
        return true;
    const QString failText = QStringLiteral("Unable to create the table of account types.");
    const bool made = applyChange(
        QStringLiteral("CREATE Types"),
        [&] {
            const auto cols = gNewMDB::parseColumnLists(QStringLiteral("Account,Abbreviation"),
                                                        QStringLiteral("10,10"), QStringLiteral("30,10"));
            return cols ? gNewMDB::createTable(m_conn, gNewMDB::TableDef{types, *cols}) : Status::fail(cols.error());
        },
        failText, msgCode::Exclamation, QStringLiteral("Error"));
    if (!made)
        return false;
    const QStringList seed =
        QStringLiteral("Cheque Account,CHAC,Main Account,MAAC,Collection Account,COAC,"
                       "Main cum Sweep Account,MASW,Money Transfer,MOTR,Fixed Deposit Account,FIDE")
            .split(QLatin1Char(','));
    // The list alternates name and abbreviation, so i moves by two: i = 0 inserts "Cheque Account"
    // with "CHAC", i = 2 "Main Account" with "MAAC". The test on i + 1 keeps the pair inside the
    // list.
    for (int i = 0; i + 1 < seed.size(); i += 2) {
        const bool added = applyChange(
            QStringLiteral("INSERT Types"),
            [&] {
                return m_conn.exec(QStringLiteral("INSERT INTO Types (Account, Abbreviation) VALUES (?, ?)"),
                                   {seed[i], seed[i + 1]});
            },
            failText, msgCode::Exclamation, QStringLiteral("Error"));
        if (!added)
            return false;
    }

    // Old two-letter account-type codes become the abbreviations of Types.
    const QString heads = QStringLiteral("Heads");
    // Without the column there are no old codes to turn, and the step has done its work.
    if (!m_conn.hasTable(heads) || !m_conn.hasColumn(heads, QStringLiteral("AC_Type")))
        return true;
    static const QList<QPair<QString, QString>> map = {
        {QStringLiteral("CH"), QStringLiteral("CHAC")}, {QStringLiteral("MN"), QStringLiteral("MAAC")},
        {QStringLiteral("CO"), QStringLiteral("COAC")}, {QStringLiteral("MS"), QStringLiteral("MASW")},
        {QStringLiteral("MT"), QStringLiteral("MOTR")}, {QStringLiteral("FD"), QStringLiteral("FIDE")}};
    // The order of the pairs does not matter, since no new abbreviation equals one of the old
    // codes: a row changed from CH to CHAC is not matched again by a later pair.
    for (const auto& [from, to] : map) {
        // "=" on a NOCASE column would also take "ch": compare the exact bytes.
        const bool mapped = applyChange(
            QStringLiteral("UPDATE Heads"),
            [&, from = from, to = to] { // copies: clang 14 captures no binding
                return m_conn.exec(
                    QStringLiteral("UPDATE Heads SET AC_Type = ? WHERE AC_Type = ? COLLATE BINARY"), {to, from});
            },
            QStringLiteral("Unable to update the account types in Heads table."),
            msgCode::Exclamation, QStringLiteral("Error"));
        if (!mapped)
            return false;
    }
    return true;
}

// The table is tested again inside the change so that a file without Heads gets a message and a
// failed run, not a silent skip.
bool SchemaUpgrade::chkBankTypeCol() {
    const QString heads = QStringLiteral("Heads");
    if (m_conn.hasTable(heads) && m_conn.hasColumn(heads, QStringLiteral("AC_Type")))
        return true;
    return applyChange(
        QStringLiteral("ADD Heads.AC_Type"),
        [&] {
            if (!m_conn.hasTable(heads))
                return Status::fail(QStringLiteral("The table 'Heads' does not exist."));
            return gNewMDB::addColumn(m_conn, heads,
                                      gNewMDB::ColumnDef{QStringLiteral("AC_Type"), gNewMDB::daoText, 15});
        },
        QStringLiteral("Unable to create field AC_TYPE in Heads table. Create it manually."));
}

// Widens text columns that are too narrow for current data, but only in tables that hold rows. The
// width is measured at a fixed column position while the change goes by name, so these checks rely
// on the order of the columns in the file.
bool SchemaUpgrade::widenColumns() {
    // Returns -1 when the table cannot be read, the position does not exist or the column is not
    // text. The callers test for >= 0, so those cases are left as they are.
    auto sizeAt = [this](const QString& table, int position) {
        const auto cols = m_conn.columns(table);
        if (!cols)
            return -1;
        for (const auto& c : *cols)
            if (c.position == position)
                return c.daoType == gNewMDB::daoText ? c.size : -1;
        return -1;
    };
    // A failed query counts as no rows, and the widening is then skipped.
    auto hasRows = [this](const QString& table) {
        if (!m_conn.hasTable(table))
            return false;
        // One row is enough to know; counting them all reads the whole table.
        const auto v = m_conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") +
                                     db::quoteName(table) + QStringLiteral(")"));
        return v.ok() && v->toLongLong() > 0;
    };
    bool ok = true;
    const QString trans = QStringLiteral("Transactions");
    if (hasRows(trans)) {
        const int narration = sizeAt(trans, 3);
        // The limit that triggers the change is lower than the new size: a Narration of 140
        // becomes 200, while one of 150 stays at 150. Daybook is named too, so it must exist with
        // that column, or the step fails.
        if (narration >= 0 && narration <= 140)
            ok = alterFields(QStringLiteral("Transactions,Daybook"), QStringLiteral("Narration,Narration"),
                             QStringLiteral("TEXT (200),TEXT (200)")) && ok;
        if (!ok)
            return false;
        const int code = sizeAt(trans, 2);
        // Code is widened in the three tables together, so that a long code accepted in one of
        // them also fits in the others. Here 10 or less becomes 20.
        if (code >= 0 && code <= 10)
            ok = alterFields(QStringLiteral("Transactions,Heads,Daybook"), QStringLiteral("Code,Code,Code"),
                             QStringLiteral("TEXT (20),TEXT (20),TEXT (20)")) && ok;
        if (!ok)
            return false;
    }
    const QString heads = QStringLiteral("Heads");
    // Checked apart from Transactions, so a file with heads but no transactions yet still has a
    // Groups column of 2 or less widened to 5.
    if (hasRows(heads)) {
        const int groups = sizeAt(heads, 4);
        if (groups >= 0 && groups <= 2)
            ok = alterFields(heads, QStringLiteral("Groups"), QStringLiteral("TEXT (5)")) && ok;
    }
    return ok;
}

// An existing column ends the step early with neither flag nor notice, so the user is asked to
// fill in the links just once, when the field is made.
bool SchemaUpgrade::addBankLink() {
    const QString heads = QStringLiteral("Heads");
    if (m_conn.hasColumn(heads, QStringLiteral("BankID")))
        return true;
    if (!addMissingFields(heads, QStringLiteral("BankID"), QStringLiteral("TEXT (6)")))
        return false;
    // Tells copyPrevYearBankLinks that the column is new and still empty, so filling it overwrites
    // nothing the user has entered.
    m_bankIdAdded = true;
    // Put off until after the commit, or the user could be told of a field that a later step's
    // failure took away again. The lambda holds this, and runSteps runs or clears it before
    // returning.
    m_notices << [this] {
        say(QStringLiteral("Bank Account Field Created in Head of Accounts.") + crlf +
                QStringLiteral("Please update Bank Account ID for Links in Chart of Accounts"),
            msgCode::Information, QStringLiteral("Field Created"));
    };
    return true;
}

// Each column has its own test, so a file that has IFSC but lacks OBReqd gets only the second.
// After a failure with IFSC the other is not tried, as the run will be rolled back anyway.
bool SchemaUpgrade::addBranchColumns() {
    const QString heads = QStringLiteral("Heads");
    bool ok = true;
    if (!m_conn.hasColumn(heads, QStringLiteral("IFSC")))
        ok = addMissingFields(heads, QStringLiteral("IFSC"), QStringLiteral("TEXT (25)")) && ok;
    if (ok && !m_conn.hasColumn(heads, QStringLiteral("OBReqd")))
        ok = addMissingFields(heads, QStringLiteral("OBReqd"), QStringLiteral("TEXT (5)")) && ok;
    return ok;
}

// Brings the table up in stages. A table made here already has FDNumber and Status but not
// MaturityAmt, so it passes the second test and gets the later columns from the third in the same
// run.
bool SchemaUpgrade::chkDepositTable() {
    const QString fds = QStringLiteral("FDs");
    const bool haveTable =
        m_conn.hasTable(fds) ||
        applyChange(
            QStringLiteral("CREATE FDs"),
            [&] {
                const auto def = gNewMDB::parseJetTableDefinition(QStringLiteral(
                    "FDs (Code varchar(10), FDCode varchar(25), FDNumber varchar(25), Amount number, "
                    "DepDate date, MatDate date, ROI number, Status varchar(5), Remarks varchar(100),"
                    "Rec number)"));
                return def ? gNewMDB::createTable(m_conn, *def) : Status::fail(def.error());
            },
            QStringLiteral("Unable to Create Table for Fixed Deposits."), msgCode::Exclamation,
            QStringLiteral("Error"));
    if (!haveTable)
        return false;
    // FDNumber stands for the pair: when it is present, Status is not looked at.
    if (!m_conn.hasColumn(fds, QStringLiteral("FDNumber")) &&
        !addMissingFields(fds, QStringLiteral("FDNumber,Status"), QStringLiteral("TEXT (25),TEXT (5)")))
        return false;
    // MaturityAmt stands for the whole group of seven in the same way. A column added to this list
    // later would not reach files that already have MaturityAmt; it needs a test of its own.
    if (!m_conn.hasColumn(fds, QStringLiteral("MaturityAmt")) &&
        !addMissingFields(fds,
                          QStringLiteral("MaturityAmt,ReceivedAmt,DifferenceAmt,TDS,WDrwDate,Custody,TransRec"),
                          QStringLiteral("TEXT (25),TEXT (25),TEXT (25),TEXT (5),DATETIME,TEXT (50),TEXT (20)")))
        return false;
    return true;
}

// Fills the new BankID column, and AC_Type with it, from the heads of the previous year's file
// that have the same code. It must come after addBankLink in the list of steps, and it returns
// true on every path, so it cannot make the upgrade fail.
bool SchemaUpgrade::copyPrevYearBankLinks() {
    if (!m_bankIdAdded)
        return true;
    // Errors of this step are passed over: it only fills in what it can.
    const auto distinct =
        m_conn.query(QStringLiteral("SELECT BankID FROM Heads GROUP BY BankID"));
    // All empty links form a single group, so a column just added gives a size of 1. Five or more
    // different values mean that the links are already in use, and they are left alone.
    if (!distinct || distinct->size() >= 5)
        return true;
    if (!fileUsable(m_context.prevYearFile))
        return true;

    struct Link {
        QString code, bankId, acType;
    };
    QList<Link> links;
    {
        // The block closes the other file before the updates begin; only the collected links
        // outlive it.
        db::Connection prev;
        if (!prev.open(m_context.prevYearFile, m_context.dbPassword))
            return true;
        if (!prev.hasColumn(QStringLiteral("Heads"), QStringLiteral("BankID")))
            return true;
        // The previous year's file may not have been upgraded itself, so AC_Type can be missing
        // there; the bank links are then copied without it.
        const bool hasType = prev.hasColumn(QStringLiteral("Heads"), QStringLiteral("AC_Type"));
        const auto rows = prev.query(QStringLiteral("SELECT * FROM Heads ORDER BY rowid"));
        if (!rows)
            return true;
        for (const auto& r : *rows) {
            const QString code = r.text(QStringLiteral("Code"));
            if (code.isEmpty())
                continue;
            Link l{code, r.text(QStringLiteral("BankID")),
                   hasType ? r.text(QStringLiteral("AC_Type")) : QString()};
            // A head with neither value has nothing to pass on and would only lengthen the search
            // below.
            if (!l.bankId.isEmpty() || !l.acType.isEmpty())
                links << l;
        }
    }
    if (links.isEmpty())
        return true;
    const auto rows = m_conn.query(QStringLiteral("SELECT rowid, Code FROM Heads ORDER BY rowid"));
    if (!rows)
        return true;
    // Codes are compared exactly, with case. Both files are read in rowid order, so if a code
    // occurs twice the first head here takes the first link and the second head takes the next
    // one.
    for (const auto& r : *rows) {
        const QString code = r.text(QStringLiteral("Code"));
        if (code.isEmpty())
            continue;
        for (int i = 0; i < links.size(); ++i) {
            if (links[i].code != code)
                continue;
            // Taking the link out keeps it from being used twice and shortens the search for later
            // heads. The list has changed under the index i, so the loop must end with the break
            // below.
            const Link l = links.takeAt(i);
            // An empty value is not written, so a missing link in the old file cannot wipe an
            // AC_Type already set here. The update goes by rowid and not by code, which keeps
            // heads with the same code apart.
            if (!l.bankId.isEmpty() &&
                m_conn.exec(QStringLiteral("UPDATE Heads SET BankID = ? WHERE rowid = ?"),
                            {l.bankId, r.rowId()}))
                m_stepChanged = true;
            if (!l.acType.isEmpty() &&
                m_conn.exec(QStringLiteral("UPDATE Heads SET AC_Type = ? WHERE rowid = ?"),
                            {l.acType, r.rowId()}))
                m_stepChanged = true;
            break;
        }
    }
    QCoreApplication::processEvents();
    return true;
}

// RRCon stands for both columns. When adding fails, addMissingFields has already named the field
// concerned, and the message here follows it.
bool SchemaUpgrade::addReconColumns() {
    const QString trans = QStringLiteral("Transactions");
    if (m_conn.hasColumn(trans, QStringLiteral("RRCon")))
        return true;
    if (addMissingFields(trans, QStringLiteral("RRCon,PRCon"), QStringLiteral("TEXT (3),TEXT (3)")))
        return true;
    say(QStringLiteral("Unable to create RRCon and PRCon fields at table 'Transactions'"),
        msgCode::Information);
    return false;
}

// A table that is missing is passed over, but an index that cannot be made fails the whole run.
bool SchemaUpgrade::addIndexes() {
    for (const QString& table : {QStringLiteral("Heads"), QStringLiteral("Transactions")}) {
        if (!m_conn.hasTable(table)) continue;
        // applyChange sets m_stepChanged for any success, even when no index was missing. The
        // earlier value is put back in that case, so an up-to-date file is not committed for
        // nothing, while a change made by a step before this one is still remembered.
        const bool changedBefore = m_stepChanged;
        bool made = false;
        const bool ok = applyChange(
            QStringLiteral("INDEX ") + table,
            [&] {
                const auto r = gNewMDB::addMissingIndexes(m_conn, table);
                made = r.ok() && *r;
                return r ? Status::success() : Status::fail(r.error());
            },
            QStringLiteral("Unable to index the codes of ") + table + QStringLiteral(" table."));
        if (!ok) return false;
        if (!made) // every index was there: nothing was written
            m_stepChanged = changedBefore;
    }
    return true;
}

// Only the presence of the table is tested; an existing one is not compared with the layout that
// ensureTable would give it.
bool SchemaUpgrade::addLedgerMonths() {
    if (m_conn.hasTable(QString::fromLatin1(ledgerMonths::table))) return true;
    return applyChange(
        QStringLiteral("CREATE LedgerMonths"), [&] { return ledgerMonths::ensureTable(m_conn); },
        QStringLiteral("Unable to Create Table for the Ledger's Months."), msgCode::Exclamation,
        QStringLiteral("Error"));
}

// Columns already gone are skipped, so this can run after each login. The values in a dropped
// column go with it, and until the commit a failure on Payments also brings Receipts back.
bool SchemaUpgrade::delOldPRCol() {
    const QString heads = QStringLiteral("Heads");
    for (const QString& column : QStringList{QStringLiteral("Receipts"), QStringLiteral("Payments")}) {
        if (!m_conn.hasTable(heads) || !m_conn.hasColumn(heads, column))
            continue;
        const bool dropped =
            applyChange(QStringLiteral("DROP Heads.") + column,
                        [&] { return gNewMDB::dropColumn(m_conn, heads, column); },
                        QStringLiteral("Unable to remove field ") + column +
                            QStringLiteral(" in Heads table. Delete it manually."));
        if (!dropped)
            return false;
    }
    return true;
}
