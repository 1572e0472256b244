// Compacting a closed year file in place through a keyed copy.
#include "core/data/DbInternal.h"

#include "core/data/Db.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace db {
namespace {

// Rows of each table, to check that the compacted copy lacks none.
Result<QList<qint64>> rowCounts(Connection& conn, const QStringList& tables) {
    QList<qint64> out;
    for (const QString& t : tables) {
        auto n = conn.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoteName(t)));
        if (!n) return Result<QList<qint64>>::fail(n.error());
        out.append(n->toLongLong());
    }
    return out;
}

} // namespace

using namespace detail;

QString compactTempPath(const QString& path) {
    if (path.endsWith(QStringLiteral(".MDB"), Qt::CaseInsensitive))
        return path.left(path.size() - 4) + QStringLiteral("_TEMP.MDB");
    return path + QStringLiteral("_TEMP.MDB");
}

Status compactFile(const QString& path, const QString& password) {
    if (QFileInfo::exists(path)) {
        QMutexLocker lock(&layerLock());
        const QString key = fileKey(path);
        for (const QString& open : std::as_const(openFiles()))
            if (open == key)
                return Status::fail(
                    QStringLiteral("The file \"%1\" is still open; close it before compacting.")
                        .arg(path));
    }
    const QString temp = compactTempPath(path);
    // A copy left by an interrupted compaction is stale; the file itself is untouched.
    if (QFileInfo::exists(temp) && !QFile::remove(temp))
        return Status::fail(
            QStringLiteral("The old temporary file \"%1\" can't be removed.").arg(temp));

    auto removeTemp = [&temp] { QFile::remove(temp); };
    QStringList tables;
    QList<qint64> counts;
    {
        Connection src;
        Status s = src.open(path, password);
        // The copy replaces the file: made only of pages known whole.
        if (s) s = src.awaitPageCheck();
        if (!s) return s;
        tables = src.tables();
        const auto n = rowCounts(src, tables);
        if (!n) return Status::fail(n.error());
        counts = *n;
        // The connection was opened without the create flag, which ATTACH inherits:
        // make the empty copy first.
        QFile empty(temp);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return Status::fail(QStringLiteral("The temporary file \"%1\" can't be made: %2")
                                    .arg(temp, empty.errorString()));
        empty.close();
        s = src.exec(QStringLiteral("ATTACH DATABASE ? AS compacted KEY ?"), {temp, password});
        if (!s) {
            removeTemp();
            return s;
        }
        if (!password.isEmpty())
            s = src.exec(QStringLiteral("PRAGMA compacted.cipher_page_size = ") +
                         QLatin1String(kCipherPageSize));
        auto e = s ? src.scalar(QStringLiteral("SELECT sqlcipher_export('compacted')"))
                   : Result<QVariant>::fail(s.error());
        const Status d = src.exec(QStringLiteral("DETACH DATABASE compacted"));
        if (!e || !d) {
            src.close();
            removeTemp();
            return Status::fail(!e ? e.error() : d.error());
        }
    }
    // The copy must open with the same key and hold the same rows before it replaces the file.
    {
        Connection copy;
        Status s = copy.open(temp, password);
        if (s && copy.tables() != tables)
            s = Status::fail(QStringLiteral("The compacted copy lacks tables."));
        if (s) {
            const auto n = rowCounts(copy, tables);
            if (!n || *n != counts)
                s = Status::fail(QStringLiteral("The compacted copy lacks rows."));
        }
        if (!s) {
            copy.close();
            removeTemp();
            return s;
        }
    }
    if (!fsyncPath(temp, false)) {
        removeTemp();
        return Status::fail(QStringLiteral("The compacted copy can't be written to disk."));
    }
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString err = QString::fromLocal8Bit(std::strerror(errno));
        removeTemp();
        return Status::fail(
            QStringLiteral("The compacted copy can't replace the file: %1").arg(err));
    }
    fsyncPath(QFileInfo(path).absolutePath(), true);
    return Status::success();
}

} // namespace db
