#pragma once
// The report view's stack of levels 0..maxLevel: the report value each level
// shows and where its own view-history entries start, with the history
// itself, so Back from a level removes exactly the entries that level pushed.
// The grids stay with the pane; this keeps what describes them.

#include "reports/ReportShown.h"
#include "reports/ReportView.h"
#include "reports/ViewHistory.h"

#include <array>

class ReportLevels {
public:
    struct Level {
        reports::ReportShown shown;
        int historyDepth = 0; // entries below the level's own
    };

    static int clamp(int level);

    Level& at(int level) { return m_levels[size_t(clamp(level))]; }
    const Level& at(int level) const { return m_levels[size_t(clamp(level))]; }
    reports::ViewHistory& history() { return m_history; }
    const reports::ViewHistory& history() const { return m_history; }

    // A level opened afresh for a report of `kind`: its entries start at the present depth.
    void open(int level, int kind);
    // Back from `level`: the entries it pushed go, never below its start.
    void close(int level);
    // Another file: every level blank and no history.
    void reset();
    // The drilled row of `level` is the one a rebuild of its newest entry reselects.
    void noteDrilledRow(int level, int row);

private:
    std::array<Level, reports::maxLevel + 1> m_levels;
    reports::ViewHistory m_history;
};
