/*
 * Lets a dispatch and its builders run without a window, while tests read back what they did. The
 * current level is not held here but in the shared session state: openNextLevel raises it and
 * topGrid reads it to choose the grid. Builders reach the view through the instance set on
 * construction, so one view should be alive at a time. The public fields keep the last value set
 * or, for layouts and zooms, the whole run.
 */
#pragma once
// A report view for the options' tests: the stacked grids, levels and history
// the real pane keeps, the layout written straight into the grid, and a
// record of what the dispatch asked of it.

#include "core/SessionState.h"
#include "core/widgets/FlexGrid.h"
#include "reports/ReportView.h"
#include "reports/ReportViewChrome.h"

#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class FakeReportView : public reports::ReportView, public reports::ReportViewChrome {
public:
    FakeReportView() {
        m_grids.push_back(std::make_unique<FlexGrid>());
        setInstance(this);
    }
    ~FakeReportView() override { setInstance(nullptr); }

    struct Layout {
        QString captions, widths, aligns, sub;
        int autoWidCol = -1;
    };

    void reArrangeReportGrid(const QString& rHdrDat, const QString& rHdrWid,
                             const QString& rHdrAlign, int autoWidCol,
                             const QString& rSubHdrDat) override {
        layouts.push_back({rHdrDat, rHdrWid, rHdrAlign, rSubHdrDat, autoWidCol});
        FlexGrid* g = topGrid();
        // A grid with one row or none is raised to five, which leaves rows below the fixed
        // heading. A builder that has already sized its grid keeps its count. The roles are copied
        // afterwards because later builds can change the shared ones.
        if (g->rows() <= 1) g->setRows(5);
        g->setFixedRows(1);
        g->setLayout(rHdrDat, rHdrWid, rHdrAlign);
        rolesAtLayout = roles();
    }
    void updateFGZoom() override { ++zooms; }
    FlexGrid* topGrid() const override {
        const int level = gMain::state().reportLevel;
        return m_grids[size_t(qBound(0, level, int(m_grids.size()) - 1))].get();
    }
    void showView() override { viewShown = true; }
    reports::ViewHistory& history() override { return m_history; }
    reports::ReportShown& shownAt(int level) override {
        return m_shown[size_t(qBound(0, level, reports::maxLevel))];
    }
    const reports::ReportShown& shownAt(int level) const override {
        return m_shown[size_t(qBound(0, level, reports::maxLevel))];
    }
    int levelOnShow() const override {
        return qBound(0, int(gMain::state().reportLevel), reports::maxLevel);
    }

    void prepareForBuild() override {
        accountStrip = false;
        reconButton = false;
        filtered = false;
        descShown = true;
    }
    void setAccountStrip(bool on) override { accountStrip = on; }
    void setDescriptionShown(bool on) override { descShown = on; }
    void setReconButton(bool on, const QString& caption) override {
        reconButton = on;
        reconCaption = caption;
    }
    void setFilteredLabel(bool on) override { filtered = on; }
    // At the deepest level nothing changes and the caller gets false. A grid is added only when
    // the level has none yet, so going back and opening again reuses the old grid with its
    // contents.
    bool openNextLevel() override {
        SessionState& s = gMain::state();
        if (s.reportLevel >= reports::maxLevel) return false;
        ++s.reportLevel;
        if (int(m_grids.size()) <= s.reportLevel) m_grids.push_back(std::make_unique<FlexGrid>());
        return true;
    }

    // The index is not clamped as in topGrid, so the level must already have been opened.
    FlexGrid* grid(int level) const { return m_grids[size_t(level)].get(); }

    std::vector<Layout> layouts;
    reports::ColumnRoles rolesAtLayout;
    int zooms = 0;
    bool viewShown = false;
    bool accountStrip = false;
    bool reconButton = false;
    QString reconCaption;
    bool filtered = false;
    bool descShown = true;

private:
    std::vector<std::unique_ptr<FlexGrid>> m_grids;
    reports::ViewHistory m_history;
    std::array<reports::ReportShown, reports::maxLevel + 1> m_shown{};
};
