#pragma once
// The open year as one object: it holds the year's file, header, connections,
// posting counters and heads, and the login's scope. The loader hands it a whole
// year at once (open); writers tell it what they changed once their transaction
// has committed, and every view listens to its signals and redraws itself. No
// writer repaints another window.

#include "core/HeadList.h"
#include "core/InstitutionHeader.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Connection;
}

// The values that name one year file: what an open moves to.
struct YearFile {
    QString dataFolder;
    QString filePrefix;
    QString dataFile; // folder + "/" + file name
    QString prevYearFile;
    QString connStr;
    QString yearStart; // yyyy-mm-dd
    QString yearEnd;
    qint16 finYear = 0;
    QStringList yearList; // four-digit years, ascending
};

// What a load read of the file besides its name.
struct YearContents {
    InstitutionHeader institution; // row 1 of Titles
    HeadList heads;
    QString acTypeNames; // ",Cheque A/c,..."
    QString acTypeAbbrs; // ",CHAC,..."
    QString lastDateIso; // yyyy-mm-dd; the cash-book load moves it on
    // The connection the file was read on, still open; none keeps the one held.
    std::shared_ptr<db::Connection> conn;
};

class YearBook : public QObject {
    Q_OBJECT
public:
    // The one book of this process.
    static YearBook& instance();

    // ---- the open year ----
    const YearFile& file() const { return m_file; }
    const QString& dataFile() const { return m_file.dataFile; }
    const QString& dataFolder() const { return m_file.dataFolder; }
    const QString& filePrefix() const { return m_file.filePrefix; }
    qint16 finYear() const { return m_file.finYear; }
    const QString& yearStart() const { return m_file.yearStart; }
    const QString& yearEnd() const { return m_file.yearEnd; }
    const QString& prevYearFile() const { return m_file.prevYearFile; }
    const QString& connStr() const { return m_file.connStr; }
    const QStringList& yearList() const { return m_file.yearList; }
    // The key the year files are opened with.
    const QString& dbPassword() const { return m_password; }

    const InstitutionHeader& institution() const { return m_institution; }
    const QString& acTypeNames() const { return m_acTypeNames; }
    const QString& acTypeAbbrs() const { return m_acTypeAbbrs; }
    const HeadList& heads() const { return m_heads; }
    // ";code|name;code|name;" of the heads the pick lists offer.
    QString headList() const { return m_heads.toText(); }
    // All but the file and the counters, as the open hands them over.
    YearContents contents() const;

    // The shared connections; statements run and let their results go.
    const std::shared_ptr<db::Connection>& connection() const { return m_conn; }
    const std::shared_ptr<db::Connection>& secondConnection() const { return m_conn2; }

    qint32 lastRec() const { return m_lastRec; }
    qint32 lastReceiptNo() const { return m_lastReceiptNo; }
    qint32 lastVoucherNo() const { return m_lastVoucherNo; }
    const QString& lastDate() const { return m_lastDate; }       // dd-mm-yyyy
    const QString& lastDateIso() const { return m_lastDateIso; } // yyyy-mm-dd
    bool newMonth() const { return m_newMonth; }
    const QString& batchStamp() const { return m_batchStamp; }
    qint32 lockRec() const { return m_institution.lockRec; }
    // A head took a new code in this run (told with headsChanged); only reset clears it.
    bool codeChanged() const { return m_codeChanged; }

    // The institution (data folder and prefix) the login was given for: a file
    // of another one asks for its own login, another year of the same does not.
    struct LoginScope {
        bool noted = false;
        QString dataFolder;
        QString filePrefix;
    };
    const LoginScope& loginScope() const { return m_loginScope; }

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

    // ---- what the loader and writers tell ----
    // Moves the book to a whole year at once, after the load has read all of it: the
    // file, its header, lists and heads, and the connection it was read on.
    void open(const YearFile& file, const YearContents& contents);
    // The folder's years read again after year files were made.
    void setYearList(const QStringList& years);
    // The heads read again after a change of the chart.
    void setHeads(const HeadList& heads);
    // The key the process opens year files with (the start and the open dialog).
    void setDbPassword(const QString& password);
    void setConnection(std::shared_ptr<db::Connection> conn);
    void setSecondConnection(std::shared_ptr<db::Connection> conn);
    void setLoginScope(const LoginScope& scope);

    void notifyYearOpened();
    void notifyCountersChanged();
    void notifyEntriesChanged(const QDate& day);
    // codeChanged: the chart's Save gave a stored head a new code; the book keeps that
    // for the rest of the run (what was read on the old codes waits for a restart).
    void notifyHeadsChanged(bool codeChanged = false);
    void notifyLockMoved();
    // A writer's counters after its commit: countersChanged once, and lockMoved when
    // the lock point moved.
    void setCounters(const Counters& after);
    // The counters the cash book read from the file it opened, with the latest
    // entry's day as the texts it shows.
    void setCounters(const Counters& after, const QString& lastDate, const QString& lastDateIso);
    // A day picked in a month after the last entry's: the next Accept starts the month.
    void setNewMonth(bool newMonth);
    // The stamp the next Day Book batch takes (told with the counters).
    void setBatchStamp(const QString& stamp);
    // The lock point after Lock or Unlock: lockMoved when it moved.
    void setLockRec(qint64 lockRec);
    // Modify Title's header after it was written: headerChanged.
    void setHeader(const InstitutionHeader& header);
    void notifyHeaderChanged();
    void notifyDepositsChanged();
    void notifyYearFilesChanged();

    // Back to no year open (the process's start values; tests).
    void reset();

signals:
    // Another year file (or the same one again) has been read into the book.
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
    void emitCounters(qint32 lockBefore);

    YearFile m_file;
    QString m_password;
    InstitutionHeader m_institution;
    QString m_acTypeNames;
    QString m_acTypeAbbrs;
    HeadList m_heads;
    std::shared_ptr<db::Connection> m_conn;
    std::shared_ptr<db::Connection> m_conn2;
    qint32 m_lastRec = 0;
    qint32 m_lastReceiptNo = 0;
    qint32 m_lastVoucherNo = 0;
    QString m_lastDate;
    QString m_lastDateIso;
    bool m_newMonth = false;
    QString m_batchStamp;
    LoginScope m_loginScope;
    qint64 m_cashPaise = 0;
    bool m_cashKnown = false;
    bool m_codeChanged = false;
};
