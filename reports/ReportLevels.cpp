/*
 * Ties each report level to the history depth at which it was opened, so that closing it pops back
 * to that mark.
 */
#include "reports/ReportLevels.h"

#include <algorithm>

int ReportLevels::clamp(int level) {
    return std::clamp(level, 0, reports::maxLevel);
}

void ReportLevels::open(int level, int kind) {
    Level& l = at(level);
    l = Level();
    l.shown.kind = kind;
    l.historyDepth = m_history.viewDepth();
}

void ReportLevels::close(int level) {
    while (m_history.viewDepth() > at(level).historyDepth)
        m_history.pop();
    at(level) = Level();
}

void ReportLevels::reset() {
    m_levels.fill(Level());
    m_history.clear();
}

void ReportLevels::noteDrilledRow(int level, int row) {
    // At equal depth the newest entry belongs to a lower level and must not take this row.
    if (m_history.viewDepth() <= at(level).historyDepth) return;
    reports::ViewEntry top = m_history.at(m_history.viewDepth());
    top.selRow = static_cast<qint16>(row);
    m_history.pop();
    m_history.push(top);
}
