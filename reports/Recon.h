#pragma once
// Reconciliation marks of a bank ledger: what counts as marked, the pass-book
// figures of an account (the same sum at build time and after every tick), and
// storing a mark in the year file the ledger was built from.

#include "core/Result.h"

#include <QString>

namespace recon {

// A side is marked when its column holds "X" (blanks around it ignored).
bool isMark(const QString& text);

// One entry of an account as the pass book sees it.
struct Entry {
    qint64 receipts = 0, payments = 0; // paise
    bool receiptMarked = false, paymentMarked = false;
};

// The pass-book figures of one account: the unmarked receipts and payments and
// the balance = opening + unmarked payments - unmarked receipts.
class PassBook {
public:
    explicit PassBook(qint64 opening = 0) : m_balance(opening) {}
    void add(const Entry& e);
    qint64 unmarkedReceipts() const { return m_receipts; }
    qint64 unmarkedPayments() const { return m_payments; }
    qint64 balance() const { return m_balance; }

private:
    qint64 m_receipts = 0, m_payments = 0, m_balance = 0;
};

// Writes the marks of the entry (code, rec) into the year file at path: RRCon and
// PRCon get "X" on the marked side and an empty text on the other. An entry that
// is not there changes nothing.
Status saveReconMark(const QString& path, const QString& password, const QString& code,
                     const QString& rec, bool receiptMarked, bool paymentMarked);

} // namespace recon
