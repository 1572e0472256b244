#pragma once
// State of the one running session that belongs to no open year: who is logged
// in, the program's identity, the working day, the busy flag, and the modes of the
// Day Book and the report view. The open year itself is the book's (core/YearBook.h).
// Everything starts empty / 0 / clear; Main and the windows fill it.

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

struct SessionState {
    // Session and login
    bool loggedIn = false;
    bool officerLogin = false;
    QString officerPass;
    bool isCompiled = false;
    QString appTitle;

    // Working day and cash book
    QString curDate;       // dd-mm-yyyy
    qint16 curMonth = 0;
    bool gridBusy = false;

    // Day book and cash book flags (cash book subsystem)
    QString addDate;
    bool newDayPending = false;
    qint32 deletedCount = 0;
    bool editLoading = false;
    bool entryActive = false;

    // Reports
    qint16 reportKind = 0;
    qint16 reportLevel = 0;
    bool reconMode = false;
    bool codeChanged = false;
    bool newGridRequest = false; // the next OK builds into a new report level
};

namespace gMain {

// Rows an empty day or report grid is drawn with.
inline constexpr int blankGridRows = 40;

// The one session of this process.
SessionState& state();

// Puts the session and the book's open year back to their start values (tests).
void resetState();

// Holds the grid-busy flag for a scope, giving back the state it found.
class GridBusy {
public:
    GridBusy() : m_was(state().gridBusy) { state().gridBusy = true; }
    ~GridBusy() { state().gridBusy = m_was; }
    GridBusy(const GridBusy&) = delete;
    GridBusy& operator=(const GridBusy&) = delete;

private:
    bool m_was;
};

// File-and-year derivations from a chosen file (name without folder).
QString prefix(const QString& fileName);               // name less its last 8 characters
qint16 finYear(const QString& fileName);               // numeric value of the 4 chars before ".MDB"
QString yearStart(qint16 finYear);                     // "yyyy-04-01"
QString yearEnd(qint16 finYear);                       // "yyyy+1-03-31"
QString dataFilePath(const QString& folder, const QString& fileName);
// The same path with the year replaced by the year before, in the file name only
// (a folder named like the year is kept).
QString prevYearFile(const QString& dataFile, qint16 finYear);

// The user's own folder for year files (the application's data location), made
// owner-only when it is missing; empty when it can't be made.
QString userDataFolder();

} // namespace gMain
