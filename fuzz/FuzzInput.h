#pragma once
// The fuzz input as a file (the readers take paths) or as text.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace fuzzInput {

// Writes the bytes to one file per process under the temporary folder (removed when the
// process ends); its path.
inline QString asFile(const uint8_t* data, size_t size, const char* ending) {
    struct Scratch {
        QString path;
        ~Scratch() { QFile::remove(path); }
    };
    static const Scratch scratch{QDir::temp().filePath(
        QStringLiteral("ledvora-fuzz-%1%2").arg(::getpid()).arg(QLatin1String(ending)))};
    const QString& path = scratch.path;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

// The bytes read as UTF-8, as text typed or pasted arrives.
inline QString asText(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace fuzzInput
