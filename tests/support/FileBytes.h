#pragma once
// A file's bytes, read or written whole, for tests that damage or compare year files.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace fileBytes {

inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace fileBytes
