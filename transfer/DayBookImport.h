#pragma once
// Filling the Day Book from outside: the indents table of another Access file, a day-book
// sheet of a workbook, and tab-separated rows pasted from the clipboard. Widget-free: each
// source is read and checked in full first, so a bad one changes nothing; the window
// then appends the groups built here and saves the Day Book once.

#include "cashbook/DayBookGroups.h"
#include "core/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class AccessSource;
class HeadList;

namespace sheet {
struct Sheet;
}

namespace dayBookImport {

// A code written with a trailing letter names its account without it: "A001R" is A001.
// One character stays as it is.
QString cleanCode(const QString& code);

// One row of a source, its texts trimmed.
struct SourceRow {
    int line = 0; // the sheet row or table row (from 1), for messages
    QString date; // the text that chooses the row (an indent date as dd-mm-yyyy)
    QString code; // as written; empty makes no group
    QString head; // the sheet's Account_Head (empty from the indents table)
    QString particulars;
    QString cheque;
    QString chequeDate;
    qint64 receipts = 0; // paise
    qint64 payments = 0;
};

struct Source {
    QList<SourceRow> rows; // in the order they are imported
    QStringList dates;     // the distinct non-empty dates in first-appearance order
};

// Table Indents_MT: dates offered in stored order, rows taken in ascending Sync_Nr.
// A source without the table or one of its columns, or an amount that is no amount,
// gives the reason.
Result<Source> readIndents(AccessSource& source);

// The text shown when the sheet lacks one of its column headers.
QString missingHeadersText();

// The day-book sheet: headers in row 1 (exact names, columns 1 to 31, the right-most of
// a repeated name), rows from row 2 to the first with no Cash_Book_Date. Amount cells
// may carry grouping commas. A missing header gives missingHeadersText(); an amount that
// is no amount gives the reason with its row.
Result<Source> readSheet(const sheet::Sheet& sheet);

struct Built {
    QList<dayBook::Group> groups;
    int count = 0;            // rows of the chosen dates, with or without a code
    QStringList missingCodes; // cleaned codes not in the chart, in row order
};

// The groups of the rows whose date is one of chosenDates, dated addDate with the batch
// stamp bookId. A code not in the chart keeps the source's head name (none from the
// indents table).
Built buildGroups(const Source& source, const QStringList& chosenDates, const QString& addDate,
                  const QString& bookId, const HeadList& heads);

// The grid with the groups appended after its groups (the marked entry row goes, a new
// one follows); their numbers go on from the grid's.
dayBook::DayBookGrid withGroups(const dayBook::DayBookGrid& grid,
                                const QList<dayBook::Group>& groups);

// ---- the paste

struct PasteContext {
    QDate shownDay;  // the day the main window shows
    QDate yearStart; // the financial year (invalid: not checked)
    QDate yearEnd;
    dayBook::Totals pending; // the groups already in the Day Book
    const HeadList* heads = nullptr;
};

// A stop of the paste: the message with its icon and title.
struct PasteStop {
    QString prompt;
    int icon = 0;
    QString title;
};

// The groups of one day of the paste.
struct PasteDay {
    QDate day;
    // The Day Book, these groups included, balances with receipts: accept it before the
    // next day starts. False with no receipts at all: the groups stay pending.
    bool acceptBeforeNext = false;
    QList<dayBook::Group> groups; // dated with the day; the batch stamp is left to fill
};

struct PastePlan {
    std::optional<PasteStop> stop; // set: nothing is to change
    QList<PasteDay> days;          // the shown day first, then each later day
    int count = 0;                 // data lines made into groups
    dayBook::Totals end;           // the whole Day Book after the last day
};

// Reads and checks the whole text (lines split on \r?\n, cells on TAB).
PastePlan planPaste(const QString& text, const PasteContext& context);

} // namespace dayBookImport
