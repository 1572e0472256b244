#pragma once
// The head look-up: code to name in the stored order of Heads. The first head
// of a code wins and codes compare case-sensitively, as the old look-up text
// did, but no text in a code or name can break it.

#include <QHash>
#include <QList>
#include <QString>

class HeadList {
public:
    struct Entry {
        QString code;
        QString name;
    };

    void clear();
    void append(const QString& code, const QString& name);
    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return m_entries.size(); }
    const QList<Entry>& entries() const { return m_entries; }
    bool contains(const QString& code) const { return m_first.contains(code); }
    // The name of the first head of that code; empty when there is none.
    QString nameOf(const QString& code) const;
    // The old look of the list (";code|name;...;"), for showing only: never
    // search it for a name.
    QString toText() const;

private:
    QList<Entry> m_entries;
    QHash<QString, int> m_first;
};
