#pragma once
// Reads the tables of an Access (Jet 3 or Jet 4) file through libmdb, read-only.
// The file's header and size are checked before libmdb sees it, so a text
// file named ".mdb", a cut copy or a newer format is refused with its reason.
// Values come from their stored bytes: dates from the 8-byte day count,
// doubles as stored, NULL told from a zero-length text.

#include "transfer/AccessTable.h"

#include <memory>

class AccessFile : public AccessSource {
public:
    ~AccessFile() override;
    AccessFile(const AccessFile&) = delete;
    AccessFile& operator=(const AccessFile&) = delete;

    // Checks and opens the file; the reason when it is no Jet 3/4 file.
    static Result<std::unique_ptr<AccessFile>> open(const QString& path);
    // The header and size checks alone.
    static Status checkFile(const QString& path);

    QString sourceName() const override { return m_path; }
    // The user tables, in catalogue order.
    QStringList tableNames() const override { return m_tables; }
    Result<AccessTable> readTable(const QString& name) override;

    // 3 or 4.
    int jetVersion() const { return m_version; }

private:
    AccessFile() = default;
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    QString m_path;
    QStringList m_tables;
    int m_version = 0;
};
