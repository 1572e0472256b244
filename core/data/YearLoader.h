#pragma once
// The work of frmMain.loadDataFile without the widgets: reads the open year
// file's header, runs the load's upgrade steps and builds the look-up data the
// main window shows: the hidden pick lists of heads, the bank and deposit
// lists, the head look-up, the year list, the account-type lists and the month
// view's range. The main window fills its controls from the result.
//
// Use from frmMain::loadDataFile:
//     YearLoadRequest req = YearLoader::requestFromSession(gMain::state());
//     Result<YearData> r = YearLoader::load(req, YearLoader::dataFromSession(gMain::state()));
//     if (!r) { beepMsg(r.error(), msgCode::Exclamation, msgCode::OkOnly, "Error"); ... }
//                                                    // a file that can't be opened
//     else if (r->oldFormatFile) { beepMsg(YearLoader::oldFormatText()...); quit }
//     else { YearLoader::applyToSession(*r, gMain::state()); fill coDataA, coDataB,
//            lstData(1..4), coYear, lblSTitle, lblTitle, lblDate(1), mvPick from *r }

#include "core/InstitutionHeader.h"
#include "core/Result.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

struct SessionState;
namespace db {
class Connection;
}

// The head look-up: code to name in the stored order of Heads. The first head
// of a code wins and codes compare case-sensitively, as the old look-up text
// did, but no text in a code or name can break it.
class HeadList {
public:
    struct Entry {
        QString code;
        QString name;
    };

    void clear();
    void append(const QString& code, const QString& name);
    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return m_entries.size(); }
    const QList<Entry>& entries() const { return m_entries; }
    bool contains(const QString& code) const { return m_first.contains(code); }
    // The name of the first head of that code; empty when there is none.
    QString nameOf(const QString& code) const;
    // The old look of the list (";code|name;...;"), for showing only: never
    // search it for a name.
    QString toText() const;

private:
    QList<Entry> m_entries;
    QHash<QString, int> m_first;
};

namespace gMain {
// The session's head look-up, rebuilt by every load of a year file.
HeadList& headLookup();
} // namespace gMain

// The session's values that name one year file: what an open moves to.
struct YearFile {
    QString dataFolder;
    QString filePrefix;
    QString dataFile;     // folder + "/" + file name
    QString prevYearFile;
    QString connStr;
    QString yearStart;    // yyyy-mm-dd
    QString yearEnd;
    qint16 finYear = 0;
    QStringList yearList;
};

struct YearLoadRequest {
    QString dataFile;
    QString connStr;
    QString dbPassword;
    QString prevYearFile;
    QString yearStart;    // yyyy-mm-dd
    QString yearEnd;      // yyyy-mm-dd
    qint16 finYear = 0;
    QStringList yearList;
    // Also run the open dialog's schema checks first, in the same transaction
    // as the load's upgrade steps (set when the file was chosen in frmOpen).
    bool openChecks = false;
};

struct YearData {
    // Header of Titles row 1. A column that is Null or empty keeps the value
    // passed in as previous (a phone without a dash keeps stdCode).
    InstitutionHeader institution;

    QString sTitle;        // lblSTitle: "Cash Book 2009-10"
    QString shownDate;     // lblDate(1): yearStart as dd-mm-yyyy
    QString lastDateIso;   // yearStart; the cash-book load moves it on
    QDate monthMin;        // mvPick's range
    QDate monthMax;

    QStringList coDataA;   // code padded to 9 (cut at 9) + name, sorted
    QStringList coDataB;   // name + "|" + code, sorted
    std::array<QStringList, 5> lstData;  // elements 1..4 (0 unused), sorted
    HeadList headList;
    QStringList headNames; // trimmed names, for the head editor's width

    QStringList coYear;    // "2007-08" per year of yearList
    int coYearIndex = -1;  // the entry of finYear

    QString acTypeNames;   // ",Cheque A/c,..." (kept when Types gives no row)
    QString acTypeAbbrs;   // ",CHAC,..."

    // The file lacks the cash book's tables: an earlier version's file. The
    // caller shows oldFormatText() and ends the program; nothing else is set.
    bool oldFormatFile = false;

    // The connection the file was read on, still open: the session's connection takes it
    // (applyToSession), so the file is not opened and checked a second time.
    std::shared_ptr<db::Connection> conn;
};

class YearLoader {
public:
    // Loads the year file named by the request. Fails, with a message for the
    // user, only when the file can't be opened at all.
    static Result<YearData> load(const YearLoadRequest& request, const YearData& previous = {});

    // The request for the session's open file. Carries the open dialog's
    // checks when frmOpen asked for them (setOpenChecksPending); the flag is
    // taken by this call.
    static YearLoadRequest requestFromSession(const SessionState& s);
    // The request for another file, with the session's password; takes the pending
    // open checks as requestFromSession does.
    static YearLoadRequest requestFor(const YearFile& file, const SessionState& s);
    static void setOpenChecksPending(bool pending);
    static bool openChecksPending();

    // The session's present header and type lists, as the previous values.
    static YearData dataFromSession(const SessionState& s);
    // Writes the loaded values into the session (institution, acTypeNames,
    // acTypeAbbrs, lastDateIso, headList text) and the head look-up; the load's open
    // connection becomes the session's (conn).
    static void applyToSession(const YearData& data, SessionState& s);

    // The file values of the year file fileName in folder (years: that institution's
    // years in the folder); of the session's file.
    static YearFile fileFor(const QString& folder, const QString& fileName,
                            const QStringList& years, const QString& password);
    static YearFile fileFromSession(const SessionState& s);
    // Moves the session to the file. A year other than the one open starts without a
    // working day, so the new file's last day is shown.
    static void applyFile(const YearFile& file, SessionState& s);

    // "2007-08" for 2007; "1999-00" for 1999.
    static QString yearSpan(int year);
    // The message for an earlier version's file.
    static QString oldFormatText() { return QStringLiteral("Previous version data file. Import and open."); }
};
