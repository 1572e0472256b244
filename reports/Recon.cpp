/*
 * Decides what counts as a mark, sums the unmarked amounts of an account and writes an entry's two
 * marks to a year file in one transaction.
 */
#include "reports/Recon.h"

#include "core/data/Db.h"
#include "core/gMain.h"

namespace recon {

bool isMark(const QString& text) {
    // The comparison is case-sensitive: " X " is a mark, "x" is not.
    return text.trimmed() == QLatin1String("X");
}

// Each side is judged by itself. From an opening of 1000, an entry with unmarked receipts of 200
// and marked payments of 300 leaves a balance of 800.
void PassBook::add(const Entry& e) {
    if (!e.receiptMarked) {
        m_receipts += e.receipts;
        m_balance -= e.receipts;
    }
    if (!e.paymentMarked) {
        m_payments += e.payments;
        m_balance += e.payments;
    }
}

Status saveReconMark(const QString& path, const QString& password, const QString& code,
                     const QString& rec, bool receiptMarked, bool paymentMarked) {
    // A row without a code or number has no entry to update, so it counts as success and the file
    // is not opened.
    if (code.trimmed().isEmpty() || rec.trimmed().isEmpty()) return Status::success();
    db::Connection conn;
    if (Status st = conn.open(path, password); !st.ok()) return st;
    db::Transaction tx(conn);
    if (!tx.ok()) return tx.status();
    const QString x = QStringLiteral("X");
    // The first entry of that code and number, as the ledger showed it.
    Status st =
        conn.exec(QStringLiteral("UPDATE Transactions SET RRCon = ?, PRCon = ? WHERE rowid = "
                                 "(SELECT rowid FROM Transactions WHERE Code = ? AND Rec = ? "
                                 "ORDER BY rowid LIMIT 1)"),
                  {receiptMarked ? x : QString(), paymentMarked ? x : QString(), code.trimmed(),
                   gMain::val(rec)});
    if (!st.ok()) return st;
    return tx.commit();
}

} // namespace recon
