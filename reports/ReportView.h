#pragma once
// What the report options, the dispatch and the builders need of the report
// view: the grid on top of the stack laid out from comma lists, the zoom of a
// new grid, the view history and the report value of each level. The report
// pane implements it.

#include "reports/ColumnRoles.h"
#include "reports/ReportShown.h"
#include "reports/ViewHistory.h"

#include <QString>
#include <functional>

class FlexGrid;

namespace reports {

inline constexpr int maxLevel = 20;

class ReportView {
public:
    virtual ~ReportView() = default;

    // The report view of the main window; null when there is none.
    static ReportView* instance();
    static void setInstance(ReportView* view);

    // Lays out the grid of the level on show from comma lists of equal length
    // (captions, widths in twips, alignment codes), autoWidCol taking the free
    // width (-1 none) and a second header row (empty for none).
    virtual void reArrangeReportGrid(const QString& rHdrDat, const QString& rHdrWid,
                                     const QString& rHdrAlign, int autoWidCol,
                                     const QString& rSubHdrDat) = 0;
    // Zooms the newest report grid to the session's zoom step.
    virtual void updateFGZoom() = 0;
    // The grid of the level on show.
    virtual FlexGrid* topGrid() const = 0;
    // Shows the report view (the day view goes).
    virtual void showView() = 0;

    virtual ViewHistory& history() = 0;
    // The report value of each level 0..maxLevel, and the level on show.
    virtual ReportShown& shownAt(int level) = 0;
    virtual const ReportShown& shownAt(int level) const = 0;
    virtual int levelOnShow() const = 0;
    // Draws the title strip from the titles of the level on show.
    virtual void drawTitles() {}

    ReportShown& shown() { return shownAt(levelOnShow()); }
    const ReportShown& shown() const { return shownAt(levelOnShow()); }
    // Report kind asked for and built at each level.
    void setLevelKind(int level, int kind) { shownAt(level).kind = kind; }
    int levelKind(int level) const { return shownAt(level).kind; }
    void setLevelLoadedKind(int level, int kind) { shownAt(level).loadedKind = kind; }
    int levelLoadedKind(int level) const { return shownAt(level).loadedKind; }
    // The titles over the level on show: the value takes them, then the view draws
    // them. A report without a date line shows none, not the line of the one before.
    void setTitles(const QString& title, const QString& subTitle,
                   const QString& dateLine = QString()) {
        ReportShown::Titles& t = shown().titles;
        t.title = title;
        t.subTitle = subTitle;
        t.dateLine = dateLine;
        drawTitles();
    }
    // The column roles of the level on show (set by its layout, read by all
    // that reads the grid by meaning) and of any level.
    ColumnRoles& roles() { return shown().roles; }
    const ColumnRoles& levelRoles(int level) const { return shownAt(level).roles; }

    // A right click on a row asks that the options' next OK builds into a new level;
    // that OK takes the ask back.
    bool newLevelAsked() const { return m_newLevelAsked; }
    void setNewLevelAsked(bool asked) { m_newLevelAsked = asked; }
    // The ledger on show takes reconciliation marks (its strip and the ledger build
    // read it); a level drilled from it does not, and Back brings it back.
    bool reconMode() const { return m_reconMode; }
    void setReconMode(bool on) { m_reconMode = on; }

private:
    bool m_newLevelAsked = false;
    bool m_reconMode = false;
};

// The roles of the level on show of the report view; with no view, a blank
// set that holds nothing from one call to the next.
ColumnRoles& roles();

// The options side of a drill-down, filled by the options window: reads row `row` of the
// grid of level `fromLevel` (built as report kind levelLoadedKind(fromLevel)), sets the drill
// context, the report kind and the options it leads to, and runs the dispatch, which builds
// into the level on show. The viewer has opened that level and holds gridBusy/drillActive.
using DrillHandler = std::function<void(FlexGrid& grid, int row, int fromLevel)>;
void setDrillHandler(DrillHandler handler);
const DrillHandler& drillHandler();

} // namespace reports
