#pragma once
// What the dispatch sets around the report grid besides the grid itself: the
// account strip, the description labels, the Reconciliation button, the
// "Filtered" label, and a new level for a report asked for by a right click.
// A report view that has these controls implements it beside ReportView; the
// dispatch finds it with dynamic_cast and skips it when absent.

#include <QString>

namespace reports {

class ReportViewChrome {
public:
    virtual ~ReportViewChrome() = default;

    // Before every build: the final-accounts grids and panel, the "Filtered"
    // label and the Reconciliation button hidden, the description labels shown.
    virtual void prepareForBuild() = 0;
    virtual void setAccountStrip(bool shown) = 0;
    virtual void setDescriptionShown(bool shown) = 0;
    virtual void setReconButton(bool shown, const QString& caption) = 0;
    virtual void setFilteredLabel(bool shown) = 0;
    // Opens the level above the one on show (loading its grid when needed) and
    // hides the grid below; false when the top level is reached.
    virtual bool openNextLevel() = 0;
};

} // namespace reports
