#pragma once
// Brings a year file made by an earlier version up to the current shape, in
// place, every time it is opened: the cheque-date column, the account-type
// table and its codes, the bank-account type column, wider code, narration and
// group columns, the bank link, branch code and opening-flag columns, the
// deposit register, the previous year's bank links, the reconciliation marks,
// the look-up indexes, the ledger's month store, and the removal of two
// obsolete columns.
//
// Presence is read from the data layer's column information. Each run below
// is one transaction: when a step fails its message is shown, everything the
// run changed is rolled back (the file stays as it was; the next open tries
// again) and the run stops. Notices of success are shown once the run has been
// committed. A file already up to date passes silently and unchanged.

#include "core/Result.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Connection;
}

class SchemaUpgrade {
public:
    // A message to the user: prompt, icon + buttons code, title. Returns the
    // button pressed. Unset: the program's message box (gMain::beepMsg).
    using MessageFn = std::function<int(const QString& prompt, int code, const QString& title)>;

    struct Context {
        QString prevYearFile;  // read for the bank links of the previous year
        QString dbPassword;    // the password of year files (the previous year's too)
    };

    // conn must be open on the year file.
    SchemaUpgrade(db::Connection& conn, Context context, MessageFn message = {});

    // The open dialog's checks then the load's upgrade steps, in that order.
    Status runOnOpen();
    // The load's upgrade steps only (a year switch in the main window).
    Status runOnLoad();
    // After the login at start-up: the bank-account type column again, then the
    // removal of the obsolete Heads.Receipts and Heads.Payments.
    Status runAfterLogin();

    // True when the last run changed the file (and committed).
    bool changed() const { return m_changed; }

    // The single steps, in the order a full open runs them. Each reports its
    // own failure and gives false; it does not open a transaction of its own
    // beyond the data layer's savepoints.
    bool chkCHDateCol();
    bool chkTypeField();
    bool chkBankTypeCol();
    bool widenColumns();
    bool addBankLink();          // Heads.BankID (remembers that it was added now)
    bool addBranchColumns();     // Heads.IFSC, Heads.OBReqd
    bool chkDepositTable();      // table FDs and its later columns
    bool copyPrevYearBankLinks();
    bool addReconColumns();      // Transactions.RRCon, PRCon
    bool addIndexes();           // the look-up indexes of Heads and Transactions
    bool addLedgerMonths();      // table LedgerMonths, the ledger's month-end figures
    bool delOldPRCol();

    // gMain.addMissingFields / alterFields: parallel comma lists; every column
    // is tried, each failure reported in its words; true when none failed.
    bool addMissingFields(const QString& table, const QString& columns, const QString& types);
    bool alterFields(const QString& tables, const QString& columns, const QString& types);

    // Test seam: a schema statement for which this returns true fails as the
    // engine would (the text passed is a short description such as
    // "ADD Heads.BankID", "ALTER Transactions.Code", "CREATE Types",
    // "CREATE FDs", "DROP Heads.Receipts", "INSERT Types", "UPDATE Heads").
    static void setFailureInjection(std::function<bool(const QString& what)> inject);

private:
    Status runSteps(const QList<bool (SchemaUpgrade::*)()>& steps);
    bool headsHaveCodes();
    bool failIfInjected(const QString& what, QString& error) const;
    // One schema change (what names it for the failure seam): on failure shows
    // failText + CR LF + the engine's text and gives false.
    bool applyChange(const QString& what, const std::function<Status()>& change, const QString& failText,
                     int code = 64, const QString& title = {});
    int columnSize(const QString& table, const QString& column) const;  // 0 when not found
    int say(const QString& prompt, int code, const QString& title = {});

    db::Connection& m_conn;
    Context m_context;
    MessageFn m_message;
    QList<std::function<void()>> m_notices;
    bool m_bankIdAdded = false;
    bool m_changed = false;
    bool m_stepChanged = false;
};
