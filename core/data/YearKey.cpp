#include "core/data/YearKey.h"

#include "core/data/Db.h"

namespace db {

YearKey::YearKey(QString path, QString password)
    : m_path(std::move(path)), m_password(std::move(password)) {}

YearKey YearKey::fromConnectionString(const QString& text) {
    YearKey key;
    key.m_fromText = true;
    if (const auto parts = parseConnectionString(text)) {
        key.m_path = parts->dataSource;
        key.m_password = parts->password;
    } else {
        key.m_text = text;
    }
    return key;
}

Status YearKey::open(Connection& conn) const {
    // A text that names no file fails as its own open says.
    if (m_fromText && m_path.isEmpty()) return conn.openConnectionString(m_text);
    return conn.open(m_path, m_password);
}

} // namespace db
