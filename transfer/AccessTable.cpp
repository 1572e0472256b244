/*
 * Looks up columns and tables by name without regard to case, walking from the front, so the first
 * of two equal names answers; an in-memory table is handed back as a copy.
 */
#include "transfer/AccessTable.h"

int AccessTable::indexOf(const QString& column) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList MemoryAccessSource::tableNames() const {
    QStringList names;
    for (const AccessTable& t : m_tables)
        names << t.name;
    return names;
}

Result<AccessTable> MemoryAccessSource::readTable(const QString& name) {
    for (const AccessTable& t : m_tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return t;
    return Result<AccessTable>::fail(QStringLiteral("%1 has no table %2.").arg(m_name, name));
}
