#pragma once
// The main window's file-maintenance entries of the Tools list: compacting the open
// year file, forgetting the saved grid column widths, and moving cheque dates that
// older versions kept inside the cheque text into Ch_Date.

#include "core/Result.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace fileMaintenance {

// Compacts the open year file (dataFile) in place: closes the shared connections on it,
// writes the compacted copy beside it ("_TEMP.MDB"), renames it over the file only when
// complete, and reopens the connections that were open. A failure shows the engine's
// text titled "Compact Error" and gives false; the file is then as it was.
bool CompactDB();
// Tools, "Compact Database".
void toolsCompactDatabase();

// The settings keys (section "Settings") that hold saved grid column widths.
QStringList columnWidthKeys();
// Tools, "Init. Column Width": asks, and on Yes empties every saved width.
void toolsInitColumnWidth();

// What the update does with one Cheque text: the new Cheque and the ISO date for
// Ch_Date, or no value when the row stays as it is.
struct ChequeSplit {
    QString cheque;
    QString chDateIso;
};
// "number/dd-mm-yyyy" splits into the number and the date; a text that is only a date
// (with its separators) moves whole into the date. Anything whose date part is not a
// real date is left alone.
std::optional<ChequeSplit> splitCheque(const QString& cheque);

// Makes sure Transactions has Ch_Date, then rewrites every row splitCheque changes, in
// one transaction. Gives the number of rows changed.
Result<int> updateChequeDates(db::Connection& conn);

// Tools, "Update Cheque Date": the update on the open file, then compaction, then
// reload (the main window's loadDataFile).
void toolsUpdateChequeDate(const std::function<void()>& reload);

} // namespace fileMaintenance
