#pragma once
// What opening a year file takes, as a plain value: taken where the file is known (on the
// GUI thread), it opens on any thread, on as many connections as need it, without reading
// the session.

#include "core/Result.h"

#include <QString>

namespace db {

class Connection;

class YearKey {
public:
    YearKey() = default; // names no file
    YearKey(QString path, QString password);
    // The file and password a connection-string text names. One that names no file opens
    // as the text itself would, failing with its reason.
    static YearKey fromConnectionString(const QString& text);

    bool namesFile() const { return !m_path.isEmpty(); }
    // Made of nothing: no path, or an empty text.
    bool blank() const { return m_path.isEmpty() && m_text.isEmpty(); }
    const QString& path() const { return m_path; }
    const QString& password() const { return m_password; }

    // Opens conn on the file (closing it first when it is open).
    Status open(Connection& conn) const;

private:
    QString m_path;
    QString m_password;
    bool m_fromText = false;
    QString m_text; // a text that named no file
};

} // namespace db
