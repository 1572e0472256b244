/*
 * Holds the open year in one process-wide object and tells listeners when parts of it change.
 * Setters for counters, lock and header emit their signals themselves, after all fields are
 * stored, so a slot reads the new state. Loading a year, replacing the heads or connections and
 * resetting are silent; the notify methods announce such changes once the caller has finished. The
 * lock record is kept inside the institution header, so counters and header share it.
 */
#include "core/YearBook.h"

#include "core/gMain.h"

YearBook& YearBook::instance() {
    static YearBook book;
    return book;
}

// A snapshot that open() can take back. The counters, the password and the second connection are
// not part of it.
YearContents YearBook::contents() const {
    YearContents c;
    c.institution = m_institution;
    c.heads = m_heads;
    c.acTypeNames = m_acTypeNames;
    c.acTypeAbbrs = m_acTypeAbbrs;
    c.lastDateIso = m_lastDateIso;
    c.conn = m_conn;
    return c;
}

void YearBook::open(const YearFile& file, const YearContents& contents) {
    m_file = file;
    m_institution = contents.institution;
    m_heads = contents.heads;
    m_acTypeNames = contents.acTypeNames;
    m_acTypeAbbrs = contents.acTypeAbbrs;
    m_lastDateIso = contents.lastDateIso;
    // Contents without a connection leave the current one in place.
    if (contents.conn) m_conn = contents.conn;
}

void YearBook::setYearList(const QStringList& years) {
    m_file.yearList = years;
}
void YearBook::setHeads(const HeadList& heads) {
    m_heads = heads;
}
void YearBook::setDbPassword(const QString& password) {
    m_password = password;
}
void YearBook::setConnection(std::shared_ptr<db::Connection> conn) {
    m_conn = std::move(conn);
}
void YearBook::setSecondConnection(std::shared_ptr<db::Connection> conn) {
    m_conn2 = std::move(conn);
}
void YearBook::setLoginScope(const LoginScope& scope) {
    m_loginScope = scope;
}

YearBook::Counters YearBook::counters() const {
    Counters c;
    c.lastRec = m_lastRec;
    c.lastReceiptNo = m_lastReceiptNo;
    c.lastVoucherNo = m_lastVoucherNo;
    // A last date that is empty or cannot be parsed comes out as an invalid QDate.
    c.lastDate = gMain::parseDisplayDate(m_lastDate).value_or(QDate());
    c.lockRec = m_institution.lockRec;
    c.newMonth = m_newMonth;
    return c;
}

// Takes the lock value read before the fields were overwritten. From 120 to 150 both signals go
// out; from 120 to 120 just countersChanged does.
void YearBook::emitCounters(qint32 lockBefore) {
    emit countersChanged();
    if (m_institution.lockRec != lockBefore) emit lockMoved();
}

void YearBook::setCounters(const Counters& c) {
    const qint32 lockBefore = m_institution.lockRec;
    m_lastRec = qint32(c.lastRec);
    m_lastReceiptNo = qint32(c.lastReceiptNo);
    m_lastVoucherNo = qint32(c.lastVoucherNo);
    // An invalid date keeps both stored texts, so passing back the result of counters() does not
    // erase them. The display and ISO forms are set together to stay in step.
    if (c.lastDate.isValid()) {
        m_lastDate = gMain::displayDate(c.lastDate);
        m_lastDateIso = gMain::isoDate(c.lastDate);
    }
    m_institution.lockRec = qint32(c.lockRec);
    m_newMonth = c.newMonth;
    emitCounters(lockBefore);
}

// Stores both date texts as given, without parsing or checking that they agree. Unlike the other
// overload, this one can clear the last date, by empty texts.
void YearBook::setCounters(const Counters& c, const QString& lastDate, const QString& lastDateIso) {
    const qint32 lockBefore = m_institution.lockRec;
    m_lastRec = qint32(c.lastRec);
    m_lastReceiptNo = qint32(c.lastReceiptNo);
    m_lastVoucherNo = qint32(c.lastVoucherNo);
    m_lastDate = lastDate;
    m_lastDateIso = lastDateIso;
    m_institution.lockRec = qint32(c.lockRec);
    m_newMonth = c.newMonth;
    emitCounters(lockBefore);
}

void YearBook::setNewMonth(bool newMonth) {
    // An unchanged value sends no signal, which spares listeners needless work.
    if (m_newMonth == newMonth) return;
    m_newMonth = newMonth;
    emit countersChanged();
}

void YearBook::setBatchStamp(const QString& stamp) {
    m_batchStamp = stamp;
}

void YearBook::setLockRec(qint64 lockRec) {
    // Compared after narrowing to 32 bits, the form in which the value is stored.
    if (m_institution.lockRec == qint32(lockRec)) return;
    m_institution.lockRec = qint32(lockRec);
    emit lockMoved();
}

void YearBook::setHeader(const InstitutionHeader& header) {
    // Replaces the lock record too, since it is a field of the header; the signal sent is
    // headerChanged.
    m_institution = header;
    emit headerChanged();
}

// Emits nothing, so listeners are not told of the cleared state. Dropping the two pointers ends a
// connection only if nobody else still shares it.
void YearBook::reset() {
    m_file = YearFile();
    m_password.clear();
    m_institution = InstitutionHeader();
    m_acTypeNames.clear();
    m_acTypeAbbrs.clear();
    m_heads.clear();
    m_conn.reset();
    m_conn2.reset();
    m_lastRec = m_lastReceiptNo = m_lastVoucherNo = 0;
    m_lastDate.clear();
    m_lastDateIso.clear();
    m_newMonth = false;
    m_batchStamp.clear();
    m_loginScope = LoginScope();
    m_codeChanged = false;
}

void YearBook::notifyYearOpened() { emit yearOpened(); }
void YearBook::notifyCountersChanged() { emit countersChanged(); }
void YearBook::notifyEntriesChanged(const QDate& day) { emit entriesChanged(day); }
void YearBook::notifyHeadsChanged(bool codeChanged) {
    // The flag is sticky: a later call with false leaves it set, and reset() clears it.
    if (codeChanged) m_codeChanged = true;
    emit headsChanged();
}
void YearBook::notifyLockMoved() { emit lockMoved(); }
void YearBook::notifyHeaderChanged() { emit headerChanged(); }
void YearBook::notifyDepositsChanged() { emit depositsChanged(); }
void YearBook::notifyYearFilesChanged() { emit yearFilesChanged(); }
