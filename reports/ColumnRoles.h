#pragma once
// The column roles of a report grid: which column holds the date, the code,
// the amounts and so on (0 where the layout has none). The report view keeps
// one per level and the view history one per entry.

#include <QtGlobal>

namespace reports {

struct ColumnRoles {
    qint32 rec = 0, date = 0, sortKey = 0, voucherNo = 0, receiptNo = 0, code = 0, head = 0,
           branch = 0, acNumber = 0, receipts = 0, receiptMark = 0, payments = 0, paymentMark = 0,
           chNo = 0, chDate = 0, desc = 0, opening = 0, balance = 0, passBook = 0, purpose = 0,
           acType = 0, rawReceipts = 0, rawPayments = 0, rawBalance = 0, rawPassBook = 0,
           rawOpening = 0, rawDate = 0, rawChDate = 0, ifsc = 0, total = 0;

    bool operator==(const ColumnRoles&) const = default;
};

// Before every build: every role back to none, so no report reads the columns of
// the one built before it.
inline void resetReportColumns(ColumnRoles& roles) {
    roles = ColumnRoles();
}

} // namespace reports
