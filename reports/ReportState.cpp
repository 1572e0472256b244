#include "reports/ReportState.h"

#include "core/SessionState.h"
#include "core/widgets/FlexGrid.h"

#include <QVariant>

namespace reports {

ReportFlags& flags() {
    static ReportFlags f;
    return f;
}

#define LEDVORA_ROLES(X)                                                                           \
    X(rec, colRec)                                                                                 \
    X(date, colDate)                                                                               \
    X(sortKey, colSortKey)                                                                         \
    X(voucherNo, colVoucherNo) X(receiptNo, colReceiptNo) X(code, colCode) X(head, colHead)        \
        X(branch, colBranch) X(acNumber, colAcNumber) X(receipts, colReceipts)                     \
            X(receiptMark, colReceiptMark) X(payments, colPayments) X(paymentMark, colPaymentMark) \
                X(chNo, colChNo) X(chDate, colChDate) X(desc, colDesc) X(opening, colOpening)      \
                    X(balance, colBalance) X(passBook, colPassBook) X(purpose, colPurpose)         \
                        X(acType, colAcType) X(rawReceipts, colRawReceipts)                        \
                            X(rawPayments, colRawPayments) X(rawBalance, colRawBalance)            \
                                X(rawPassBook, colRawPassBook) X(rawOpening, colRawOpening)        \
                                    X(rawDate, colRawDate) X(rawChDate, colRawChDate)              \
                                        X(ifsc, colIFSC) X(total, colTotal)

ColumnRoles ColumnRoles::fromSession(const SessionState& s) {
    ColumnRoles r;
#define X(m, c) r.m = s.c;
    LEDVORA_ROLES(X)
#undef X
    return r;
}

void ColumnRoles::toSession(SessionState& s) const {
#define X(m, c) s.c = m;
    LEDVORA_ROLES(X)
#undef X
}

namespace {
const char* const tagProp = "reportTag";
ReportViewer* g_viewer = nullptr;
} // namespace

void setGridTag(FlexGrid& grid, const QString& subTitle) {
    grid.setProperty(tagProp, subTitle);
}

QString gridTag(const FlexGrid& grid) {
    return grid.property(tagProp).toString();
}

ReportViewer* ReportViewer::instance() {
    return g_viewer;
}
void ReportViewer::setInstance(ReportViewer* viewer) {
    g_viewer = viewer;
}

} // namespace reports
