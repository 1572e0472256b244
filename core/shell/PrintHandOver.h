#pragma once
// What a window hands over when it asks for a print, a preview or an export:
// its grid, the titles over it, the columns by meaning and the lines of a
// one-account ledger. Each window registers how it fills one; printing and
// export read only this value, never another window's widgets.

#include <QString>
#include <functional>
#include <optional>

class FlexGrid;

namespace printHandOver {

// The windows that print: the report view (as a report or in the Cash Book's
// day layout), the chart of accounts, the deposit register and the list of
// accounts without entries.
enum class From { Report, CashBook, Chart, Register, NilList };

// The columns found by meaning; 0 is none (column 0 never has a role).
struct Roles {
    int date = 0, desc = 0, head = 0, chDate = 0, receipts = 0, payments = 0, receiptMark = 0,
        paymentMark = 0;
    bool operator==(const Roles&) const = default;
};

struct Source {
    FlexGrid* grid = nullptr; // copied once by the run that asked
    int rows = 0;             // the grid's rows that print, caption row included; 0: all
    QString title;
    QString subTitle;
    Roles roles;
    int reportKind = 0;          // the report on show (page estimate, headings)
    bool bankWise = false;       // a ledger selected bank-wise
    bool reconciliation = false; // marked, opening, total and pass-book rows only
    bool oneCodeLedger = false;  // the code and head lines under the subtitle
    QString codeLine, headLine;  // "Code : A001", "Head of A/c : Fees"
    QString exportCaption;       // the workbook's second line, when not empty
    QString exportCodeLine;      // the workbook's third line, when not empty
};

// The window fills its source; nothing (no value) while it has none to give.
using Provider = std::function<std::optional<Source>()>;

// Set by each window's registration; an empty provider removes it.
void setProvider(From from, Provider provider);
// What the window hands over now; nothing when it has no provider or no grid.
std::optional<Source> sourceOf(From from);

} // namespace printHandOver
