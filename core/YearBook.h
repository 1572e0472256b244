#pragma once
// The open year as one object: writers tell it what they changed once their
// transaction has committed, and every view listens to its signals and redraws
// itself. No writer repaints another window.
//
// The year's file, connections, header and posting counters still live in the
// session (gMain::state()); the book reads through to them so that the code
// and texts that name those fields keep working.

#include "core/InstitutionHeader.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <memory>

namespace db {
class Connection;
}

class YearBook : public QObject {
    Q_OBJECT
public:
    // The one book of this process.
    static YearBook& instance();

    // ---- read-throughs of the open year ----
    QString dataFile() const;
    qint16 finYear() const;
    std::shared_ptr<db::Connection> connection() const;
    const InstitutionHeader& institution() const;
    qint32 lastRec() const;
    qint32 lastReceiptNo() const;
    qint32 lastVoucherNo() const;
    QString batchStamp() const;
    qint32 lockRec() const;
    // ";code|name;code|name;" of the heads the pick lists offer.
    QString headList() const;
    // The cash head's balance in paise, set by whoever read it last; unknown when it
    // could not be read (the label then says so).
    qint64 cashBalancePaise() const { return m_cashPaise; }
    bool cashBalanceKnown() const { return m_cashKnown; }
    void setCashBalancePaise(qint64 paise) {
        m_cashPaise = paise;
        m_cashKnown = true;
    }
    void forgetCashBalance() {
        m_cashPaise = 0;
        m_cashKnown = false;
    }

    // The posting counters as one value.
    struct Counters {
        qint64 lastRec = 0;
        qint64 lastReceiptNo = 0;
        qint64 lastVoucherNo = 0;
        QDate lastDate; // latest entry date of the file
        qint64 lockRec = 0;
        bool newMonth = false;
    };
    Counters counters() const;

    // ---- what writers and the loader tell ----
    void notifyYearOpened();
    void notifyCountersChanged();
    void notifyEntriesChanged(const QDate& day);
    void notifyHeadsChanged();
    void notifyLockMoved();
    // A writer's counters after its commit: countersChanged once, and lockMoved when
    // the lock point moved.
    void setCounters(const Counters& after);
    // The stamp the next Day Book batch takes (told with the counters).
    void setBatchStamp(const QString& stamp);
    // The lock point after Lock or Unlock: lockMoved when it moved.
    void setLockRec(qint64 lockRec);
    void notifyHeaderChanged();
    void notifyDepositsChanged();
    void notifyYearFilesChanged();

signals:
    // Another year file (or the same one again) has been read into the session.
    void yearOpened();
    // Last Rec, receipt or voucher number or the batch stamp moved.
    void countersChanged();
    // Rows of that day were added, changed or removed.
    void entriesChanged(const QDate& day);
    // The chart's heads changed: the pick lists are stale.
    void headsChanged();
    // The lock point moved.
    void lockMoved();
    // The institution's header (title, address, phone) of the open file was rewritten.
    void headerChanged();
    // The deposit register's rows changed.
    void depositsChanged();
    // Year files were made or replaced in the data folder: the year list is stale.
    void yearFilesChanged();

private:
    YearBook() = default;
    qint64 m_cashPaise = 0;
    bool m_cashKnown = false;
};
