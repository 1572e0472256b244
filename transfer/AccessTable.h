#pragma once
// One table of an Access (Jet) file as the imports read it: its columns in
// order and its rows in stored order, each value typed. A NULL is an invalid
// QVariant, so it is told from a zero-length text.

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct AccessColumn {
    enum Kind { Text, Integer, Double, DateTime, Boolean, Other };
    QString name;
    Kind kind = Text;
    int size = 0; // characters of a text column
};

struct AccessTable {
    QString name;
    QList<AccessColumn> columns;
    // Text: QString; Integer: qint64; Double: double; DateTime: QDateTime (UTC, from the
    // stored day count); Boolean: bool; NULL: QVariant().
    QList<QVariantList> rows;

    // Column index by name, case-blind; -1 when the table has none.
    int indexOf(const QString& column) const;
};

// Where tables come from: an Access file, or rows held in memory.
class AccessSource {
public:
    virtual ~AccessSource() = default;
    // What the source is, for messages (the file's path).
    virtual QString sourceName() const = 0;
    virtual QStringList tableNames() const = 0;
    // A table by name, case-blind.
    virtual Result<AccessTable> readTable(const QString& name) = 0;
};

// Rows held in memory (tests, benchmarks).
class MemoryAccessSource : public AccessSource {
public:
    explicit MemoryAccessSource(QString name = QStringLiteral("memory"))
        : m_name(std::move(name)) {}
    void add(AccessTable table) { m_tables.append(std::move(table)); }
    QString sourceName() const override { return m_name; }
    QStringList tableNames() const override;
    Result<AccessTable> readTable(const QString& name) override;

private:
    QString m_name;
    QList<AccessTable> m_tables;
};
