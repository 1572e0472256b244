#include "core/YearBook.h"

#include "core/SessionState.h"

YearBook& YearBook::instance() {
    static YearBook book;
    return book;
}

QString YearBook::dataFile() const { return gMain::state().dataFile; }
qint16 YearBook::finYear() const { return gMain::state().finYear; }
std::shared_ptr<db::Connection> YearBook::connection() const { return gMain::state().conn; }
const InstitutionHeader& YearBook::institution() const { return gMain::state().institution; }
qint32 YearBook::lastRec() const { return gMain::state().lastRec; }
qint32 YearBook::lastReceiptNo() const { return gMain::state().lastReceiptNo; }
qint32 YearBook::lastVoucherNo() const { return gMain::state().lastVoucherNo; }
QString YearBook::batchStamp() const { return gMain::state().dayBookId; }
qint32 YearBook::lockRec() const { return gMain::state().institution.lockRec; }
QString YearBook::headList() const { return gMain::state().headList; }

void YearBook::notifyYearOpened() { emit yearOpened(); }
void YearBook::notifyCountersChanged() { emit countersChanged(); }
void YearBook::notifyEntriesChanged(const QDate& day) { emit entriesChanged(day); }
void YearBook::notifyHeadsChanged() { emit headsChanged(); }
void YearBook::notifyLockMoved() { emit lockMoved(); }
void YearBook::notifyHeaderChanged() { emit headerChanged(); }
void YearBook::notifyDepositsChanged() { emit depositsChanged(); }
void YearBook::notifyYearFilesChanged() { emit yearFilesChanged(); }
