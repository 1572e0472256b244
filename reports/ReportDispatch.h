#pragma once
// The one road from report options to a report on screen: for the kind it
// chooses the report name, the column layout and the column roles, checks the
// ledger codes, has the report view lay out the grid on top, runs the kind's
// builder and records the build in the view history.

#include "core/SessionState.h"
#include "reports/ColumnRoles.h"
#include "reports/ReportOptions.h"

#include <QList>
#include <QString>
#include <optional>

namespace reports {

class ReportView;

// A column role: its name, its member and its slot.
struct RoleSlot {
    const char* name;
    qint32 ColumnRoles::*member;
    int slot;
};
const QList<RoleSlot>& roleSlots();

struct RoleAt {
    qint32 ColumnRoles::*member;
    int column;
};

struct ReportLayout {
    QString reportName;
    QString captions;
    QString widths;
    QString aligns;
    qint32 ColumnRoles::*autoWidRole = nullptr; // none: no column takes the free width
    QList<RoleAt> roles;
    bool bankSchedule = false;
    bool scheduleShown = false;
    bool accountStrip = false;    // the code-and-head strip
    bool descriptionShown = true; // the description labels (off in the Annual View)
    bool reconButton = false;     // the ledgers' Reconciliation button
    bool filteredLabel = false;   // "Filtered" after a Schedules build
};

// The layout of kinds 1 to 5; none for any other kind.
std::optional<ReportLayout> layoutFor(const ReportOptions& options);

// Every role to 0, then the layout's roles.
void applyRoles(const ReportLayout& layout, ColumnRoles& roles);
// The index of the auto-width column, -1 for none (after applyRoles).
int autoWidColumn(const ReportLayout& layout, const ColumnRoles& roles);

// The ledger's checks of the From and To codes; empty when they pass.
QString ledgerCodeCheck(bool codeValid, const QString& codeFrom, const QString& headFrom,
                        const QString& codeTo);

enum class DispatchOutcome {
    Built,        // rows in, history recorded
    NothingBuilt, // a kind without a builder here (6, 7, 9) or none registered yet
    CodeRejected, // a ledger check failed: message holds it; nothing was built
    BuildFailed,  // the builder stopped; the grid was left clean
};

struct DispatchResult {
    DispatchOutcome outcome = DispatchOutcome::NothingBuilt;
    QString message;
};

// Copies what a build reads of the open year (its current month, the institution's
// title, the file's password) into the options, on the GUI thread: the dispatch does it
// before every build.
void takeOpenYear(ReportOptions& options);

// Steps of the OK after the options window has handled a blocked month entry,
// a new level and hidden itself. codeValid: the last code or head typed was
// found in the head list. With the view history's restore flag set, the entry
// before the newest replaces the options' period, codes and filters.
DispatchResult dispatchReport(ReportOptions& options, bool codeValid, ReportView& view);

} // namespace reports
