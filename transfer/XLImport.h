#pragma once
// The Excel cash-book import without any window: a workbook's active sheet (a header
// row, then one row per cash-book entry) checked whole, then its heads and rows put in
// a year file in one transaction: appended to a file that exists (after a checked
// backup), or into a new file that is first posted from the previous year's file or
// given a new institution's title rows. Nothing is created, copied or changed until
// every row has passed.

#include "core/Result.h"
#include "transfer/SheetReader.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace xlImport {

// Years a workbook may be for.
inline constexpr int firstYear = 1990;
inline constexpr int lastYear = 2100;
// Columns of row 1 that are searched for the headers.
inline constexpr int headerColumns = 31;

// The year in a workbook's name: the four digits before its extension, 0 when the name
// has none in firstYear..lastYear.
int yearOfName(const QString& path);
// A typed year: four digits in firstYear..lastYear, else 0.
int parseYear(const QString& typed);

// The previous year's file: the target's file name with the year's digits made the
// year before's (the folder is left alone).
QString previousYearPath(const QString& target, int year);

// The sheet's columns (0-based) of Date, Code, Head, Particulars, the instrument,
// Cheque Date, Receipts and Payments. A header is the whole cell text of row 1 compared
// case-blind; the right-most of equal headers wins; nullopt when one is missing.
enum Role { Date, Code, Head, Particulars, Instrument, ChequeDate, Receipts, Payments, roleCount };
using Columns = std::array<int, roleCount>;
std::optional<Columns> findColumns(const sheet::Sheet& sheet);
QString headerMessage();

// "Ch 123456", "DD 4711", "Int", "Trans", ... from the sheet's instrument text.
QString chequeText(const QString& instrument);
// A day written day first with "-", "/" or "." between its parts and a four-digit year;
// nullopt when the text is no real day.
std::optional<QDate> dayFirstDate(const QString& text);

// What a year-file column takes, in characters.
struct Limits {
    int code = 10;
    int head = 100;
    int narration = 100;
    int cheque = 60;
};

struct Entry {
    int sheetRow = 0; // 1-based, as the sheet shows it
    QDate date;
    QString code;
    QString head;
    QString narration;
    QString cheque;
    QDate chequeDate;    // invalid when the sheet has none
    qint64 receipts = 0; // paise
    qint64 payments = 0;
};

// The rows from row 2 to the first whose Date cell is empty, each checked against the
// limits; the reason names the row and the value.
Result<QList<Entry>> readEntries(const sheet::Sheet& sheet, const Columns& columns,
                                 const Limits& limits);

enum class Kind {
    Append,        // the target exists
    AfterPosting,  // a new target posted from previousYear first
    NewInstitution // a new target with new title rows
};

struct Request {
    QString workbook;
    QString target;
    QString previousYear; // AfterPosting
    int year = 0;
    QString address; // NewInstitution
    QString phone;
    QString password; // the year files' key
    Kind kind = Kind::Append;
    QDateTime moment; // of the backup's name
    // Tests stop the writing before the entry of this index (-1: never).
    int failBeforeEntry = -1;
};

// Where an import stopped: the window picks its message by it.
enum class Stage { None, Workbook, Headers, Entries, Backup, Create, Posting, Write };

struct Outcome {
    Stage failedAt = Stage::None;
    QString reason;
    QString backup; // the copy made before an append
    int headsAdded = 0;
    int entries = 0;
    qint64 firstRec = 0;
    qint64 lastRec = 0;
    bool ok() const { return failedAt == Stage::None; }
};

// The default title of a new institution.
QString defaultTitle();

Outcome run(const Request& request);

// Adds the entries' missing heads and the entries themselves to an open year file,
// inside the caller's transaction. Rec goes on from the highest Rec + 1.
Status importXLData(db::Connection& conn, const QList<Entry>& entries, int failBeforeEntry,
                    Outcome* outcome);

} // namespace xlImport
