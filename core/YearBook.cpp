#include "core/YearBook.h"

#include "core/SessionState.h"
#include "core/gMain.h"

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

YearBook::Counters YearBook::counters() const {
    const SessionState& s = gMain::state();
    Counters c;
    c.lastRec = s.lastRec;
    c.lastReceiptNo = s.lastReceiptNo;
    c.lastVoucherNo = s.lastVoucherNo;
    c.lastDate = gMain::parseDisplayDate(s.lastDate).value_or(QDate());
    c.lockRec = s.institution.lockRec;
    c.newMonth = s.newMonth;
    return c;
}

void YearBook::setCounters(const Counters& c) {
    SessionState& s = gMain::state();
    const qint32 lockBefore = s.institution.lockRec;
    s.lastRec = qint32(c.lastRec);
    s.lastReceiptNo = qint32(c.lastReceiptNo);
    s.lastVoucherNo = qint32(c.lastVoucherNo);
    if (c.lastDate.isValid()) {
        s.lastDate = gMain::displayDate(c.lastDate);
        s.lastDateIso = gMain::isoDate(c.lastDate);
    }
    s.institution.lockRec = qint32(c.lockRec);
    s.newMonth = c.newMonth;
    emit countersChanged();
    if (s.institution.lockRec != lockBefore) emit lockMoved();
}

void YearBook::setBatchStamp(const QString& stamp) { gMain::state().dayBookId = stamp; }

void YearBook::setLockRec(qint64 lockRec) {
    SessionState& s = gMain::state();
    if (s.institution.lockRec == qint32(lockRec)) return;
    s.institution.lockRec = qint32(lockRec);
    emit lockMoved();
}

void YearBook::notifyYearOpened() { emit yearOpened(); }
void YearBook::notifyCountersChanged() { emit countersChanged(); }
void YearBook::notifyEntriesChanged(const QDate& day) { emit entriesChanged(day); }
void YearBook::notifyHeadsChanged() { emit headsChanged(); }
void YearBook::notifyLockMoved() { emit lockMoved(); }
void YearBook::notifyHeaderChanged() { emit headerChanged(); }
void YearBook::notifyDepositsChanged() { emit depositsChanged(); }
void YearBook::notifyYearFilesChanged() { emit yearFilesChanged(); }
