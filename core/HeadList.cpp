/*
 * Keeps entries in append order beside a hash from code to first index; the indexes hold because
 * entries are only appended or all cleared.
 */
#include "core/HeadList.h"

void HeadList::clear() {
    m_entries.clear();
    m_first.clear();
}

void HeadList::append(const QString& code, const QString& name) {
    // The index is taken before the append; a repeated code is listed but not indexed.
    if (!m_first.contains(code)) m_first.insert(code, m_entries.size());
    m_entries.append(Entry{code, name});
}

QString HeadList::nameOf(const QString& code) const {
    const auto it = m_first.constFind(code);
    return it == m_first.constEnd() ? QString() : m_entries.at(*it).name;
}

QString HeadList::toText() const {
    if (m_entries.isEmpty()) return {};
    QString text;
    for (const auto& e : m_entries)
        text += QLatin1Char(';') + e.code + QLatin1Char('|') + e.name;
    return text + QLatin1Char(';');
}
