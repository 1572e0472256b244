#pragma once
// The work of frmMain.loadDataFile without the widgets: reads the open year
// file's header, runs the load's upgrade steps and builds the look-up data the
// main window shows: the hidden pick lists of heads, the bank and deposit
// lists, the head look-up, the year list, the account-type lists and the month
// view's range. The main window fills its controls from the result.
//
// Use from frmMain::loadYear (file: the YearFile to open):
//     Result<YearData> r = YearLoader::load(YearLoader::requestFor(file),
//     YearLoader::dataFromBook()); if (!r) { beepMsg(r.error(), msgCode::Exclamation,
//     msgCode::OkOnly, "Error"); ... }
//                                                    // a file that can't be opened
//     else if (r->oldFormatFile) { beepMsg(YearLoader::oldFormatText()...); quit }
//     else { YearLoader::openInBook(file, *r); fill coDataA, coDataB,
//            lstData(1..4), coYear, lblSTitle, lblTitle, lblDate(1), mvPick from *r }

#include "core/HeadList.h"
#include "core/InstitutionHeader.h"
#include "core/Result.h"
#include "core/YearBook.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace db {
class Connection;
}

namespace gMain {
// The open year's head look-up (the book's), rebuilt by every load of a year file.
const HeadList& headLookup();
} // namespace gMain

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

    // The connection the file was read on, still open: the book's connection takes it
    // (openInBook), so the file is not opened and checked a second time.
    std::shared_ptr<db::Connection> conn;
};

class YearLoader {
public:
    // Loads the year file named by the request. Fails, with a message for the
    // user, only when the file can't be opened at all.
    static Result<YearData> load(const YearLoadRequest& request, const YearData& previous = {});

    // The request for the book's open file. Carries the open dialog's checks when
    // frmOpen asked for them (setOpenChecksPending); the flag is taken by this call.
    static YearLoadRequest requestForOpenYear();
    // The request for another file, with the book's password; takes the pending
    // open checks as requestForOpenYear does.
    static YearLoadRequest requestFor(const YearFile& file);
    static void setOpenChecksPending(bool pending);
    static bool openChecksPending();

    // The book's present header and type lists, as the previous values.
    static YearData dataFromBook();
    // The book's open: moves it to the file and what the load read of it (header,
    // type lists, lastDateIso, heads; the load's open connection becomes the book's).
    // A year other than the one open starts without a working day, so the new file's
    // last day is shown.
    static void openInBook(const YearFile& file, const YearData& data);
    // Moves the book to the file alone, keeping what it holds of the file before (a
    // file of the earlier format, which ends the program; a loader of the file's own).
    static void moveBookTo(const YearFile& file);

    // The file values of the year file fileName in folder (years: that institution's
    // years in the folder).
    static YearFile fileFor(const QString& folder, const QString& fileName,
                            const QStringList& years, const QString& password);

    // "2007-08" for 2007; "1999-00" for 1999.
    static QString yearSpan(int year);
    // The message for an earlier version's file.
    static QString oldFormatText() { return QStringLiteral("Previous version data file. Import and open."); }
};
