#pragma once
// State of the one running session that belongs to no open year and to no one
// library: who is logged in, the program's identity, the working day and month, the
// busy flag, and the report kind and level that the menus, the chart, the options and
// the shell share. The open year is the book's (core/YearBook.h), the Day Book's marks
// are the cash book's (cashbook/DayBookState.h) and the report view's modes are the
// view's (reports/ReportView.h). Everything starts empty / 0 / clear; Main and the
// windows fill it.

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

struct SessionState {
    // Session and login
    bool loggedIn = false;
    bool officerLogin = false;
    QString officerPass;
    bool isCompiled = false;
    QString appTitle;

    // Working day and cash book
    QString curDate; // dd-mm-yyyy
    qint16 curMonth = 0;
    bool gridBusy = false;

    // Reports
    qint16 reportKind = 0;
    qint16 reportLevel = 0;
};

namespace gMain {

// Rows an empty day or report grid is drawn with.
inline constexpr int blankGridRows = 40;

// The one session of this process.
SessionState& state();

// Puts the session and the book's open year back to their start values (tests),
// then runs every hook added below.
void resetState();

// State a library keeps itself (the Day Book's marks) goes back to its start with
// the session: its owner adds its reset here when it is first made.
void addResetHook(std::function<void()> reset);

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
