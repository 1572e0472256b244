/*
 * Keeps entries oldest first, so pushing at capacity drops from the front and popping takes from
 * the back.
 */
#include "reports/ViewHistory.h"

namespace reports {

ViewEntry ViewHistory::at(int index) const {
    // At depth 1 restoreEntry() asks for 0 and gets a default entry.
    if (index < 1 || index > m_entries.size()) return {};
    return m_entries.at(index - 1);
}

void ViewHistory::push(const ViewEntry& entry) {
    if (m_entries.size() >= capacity) m_entries.removeFirst();
    m_entries.append(entry);
}

void ViewHistory::pop() {
    if (!m_entries.isEmpty()) m_entries.removeLast();
}

} // namespace reports
