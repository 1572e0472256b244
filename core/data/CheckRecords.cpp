// The records of whole-file checks kept between runs, in the program's cache.
#include "core/data/DbInternal.h"

#include "core/data/Db.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSaveFile>

namespace db {
namespace {

using namespace detail;

// Whole-file checks kept between runs: one small file per year file, naming the file as
// it was when last checked (or last closed by this program) and its last page's HMAC,
// sealed with the file's key so that it can't be made without the password. A file that
// is just as it was then needs no new check of every page; the engine still checks each
// page's HMAC as it reads it.
QString& recordFolder() {
    static auto* folder = new QString;
    return *folder;
}

QString recordPath(const QString& file) {
    if (recordFolder().isEmpty()) return {};
    return recordFolder() + u'/' +
           QString::fromLatin1(
               QCryptographicHash::hash(file.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           QStringLiteral(".checked");
}

QByteArray recordBody(const QString& file, const QString& path, const CheckedFile& st) {
    const qint64 pages = st.size / QByteArray(kCipherPageSize).toInt();
    const QByteArray lastTag =
        cipherPages::pageTag(path, pages, QByteArray(kCipherPageSize).toInt());
    if (st.size <= 0 || lastTag.isEmpty()) return {};
    return QByteArray("1 ") + QByteArray::number(st.size) + ' ' + QByteArray::number(st.modified) +
           ' ' + QByteArray::number(st.changed) + ' ' + QByteArray::number(st.inode) + ' ' +
           QByteArray::number(st.device) + ' ' + st.salt.toHex() + ' ' + lastTag.toHex() + ' ' +
           file.toUtf8().toHex();
}

QByteArray recordSeal(const QByteArray& key, const QByteArray& body) {
    return QMessageAuthenticationCode::hash(body, key, QCryptographicHash::Sha256).toHex();
}

} // namespace

namespace detail {

void writeRecord(const QString& file, const QString& path, const CheckedFile& st) {
    const QString at = recordPath(file);
    const QByteArray body =
        at.isEmpty() || st.key.isEmpty() ? QByteArray() : recordBody(file, path, st);
    if (body.isEmpty()) return;
    QSaveFile f(at);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(body + '\n' + recordSeal(st.key, body) + '\n');
    f.commit();
}

void dropRecord(const QString& file) {
    if (const QString at = recordPath(file); !at.isEmpty()) QFile::remove(at);
}

// The record matches the file as it is now and was sealed with this key.
bool recordHolds(const QString& file, const QString& path, const CheckedFile& now) {
    const QString at = recordPath(file);
    if (at.isEmpty() || now.key.isEmpty()) return false;
    QFile f(at);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> lines = f.read(4096).split('\n');
    if (lines.size() < 2) return false;
    const QByteArray body = recordBody(file, path, now);
    const QByteArray seal = recordSeal(now.key, body);
    if (body.isEmpty() || lines.at(0) != body || lines.at(1).size() != seal.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < seal.size(); ++i)
        diff |= uchar(seal.at(i) ^ lines.at(1).at(i));
    return diff == 0;
}

} // namespace detail

void setCheckRecordFolder(const QString& folder) {
    QMutexLocker lock(&layerLock());
    recordFolder() = folder;
}

} // namespace db
