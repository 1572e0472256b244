/*
 * Makes a new year file so that the target's name changes over only when the file is complete.
 * startBuild creates an empty file under buildPath's name, finishBuild fills it inside one
 * transaction and renames it into place, and build runs the two in turn. The build functions make
 * no backup, so a caller replacing a file calls backupPath and makeBackup first. columnValue turns
 * a source value into the stored one or gives a reason, working from the column definitions that
 * columnsOf and column look up in the year schema.
 */
#include "transfer/ImportTarget.h"

#include "core/data/Db.h"
#include "core/gMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>

#include <cmath>
#include <cstdio>

namespace {

// The columns whose numbers columnValue holds to the largest amount; other numeric columns only
// have to be finite.
bool isAmountColumn(const QString& name) {
    static const QStringList amounts = {QStringLiteral("Receipts"), QStringLiteral("Payments"),
                                        QStringLiteral("OBalance"), QStringLiteral("CBalance")};
    for (const QString& a : amounts)
        if (a.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Text is trimmed and must be a number as a whole: " 12.5 " gives 12.5, while "12 kg" and blank
// text give nothing. Callers sort out empty values first, so that a blank becomes NULL and not an
// error.
std::optional<double> numberOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return double(v.toLongLong());
    case QMetaType::Bool:
        // True is -1, as Access stores it, so a flag carried over as a number keeps the old value.
        return v.toBool() ? -1.0 : 0.0;
    default: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok) return std::nullopt;
        return d;
    }
    }
}

std::optional<QDate> dateOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    // The formats are tried in this order and the first valid one wins. The day always comes
    // before the month where the year is last: "05-03-2024" is 5 March, and "20240305" is the same
    // day by the third format.
    for (const char* format : {"dd-MM-yyyy", "yyyy-MM-dd", "yyyyMMdd", "dd/MM/yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

// Blank text counts as empty along with NULL; a number 0 or a false flag does not.
bool isEmptyValue(const QVariant& v) {
    return !v.isValid() || v.isNull() ||
           (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// The page cache of a build, in KiB: room for a year of several hundred thousand rows.
constexpr int buildCacheKiB = 256 * 1024;

} // namespace

namespace importTarget {

QString textOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return gMain::displayDate(value.toDate());
    case QMetaType::QDateTime:
        return gMain::displayDate(value.toDateTime().date());
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Whole doubles are printed through an integer so that they show no decimals or exponent:
        // 1500000.0 gives "1500000". The bound 9e15 lies below 2^53, up to which a double holds
        // whole numbers exactly. Other values get 15 significant digits, which hides binary noise
        // such as 0.1 + 0.2.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 9e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

Result<QVariant> columnValue(const gNewMDB::ColumnDef& column, const QVariant& value) {
    using R = Result<QVariant>;
    // The value as the message shows it, only when there is a message.
    const auto shownText = [&value] { return textOf(value).left(40); };
    switch (column.daoType) {
    case gNewMDB::daoText:
    case gNewMDB::daoMemo: {
        // Trimming comes before the length test, so outer spaces never make a text too long. In a
        // column of size 5, "  ABCDE " passes and "ABCDEF" fails; a memo column, or a size of 0,
        // has no limit.
        const QString t = textOf(value).trimmed();
        if (column.daoType == gNewMDB::daoText && column.size > 0 && t.size() > column.size)
            return R::fail(QStringLiteral("%1 takes at most %2 characters; \"%3\" has %4.")
                               .arg(column.name)
                               .arg(column.size)
                               .arg(t.left(40))
                               .arg(t.size()));
        return QVariant(t);
    }
    case gNewMDB::daoDate: {
        if (isEmptyValue(value)) return QVariant();
        const auto d = dateOf(value);
        if (!d || !d->isValid())
            return R::fail(
                QStringLiteral("%1 takes a date, not \"%2\".").arg(column.name, shownText()));
        return QVariant(gMain::isoDate(*d));
    }
    case gNewMDB::daoBoolean:
    case gNewMDB::daoByte:
    case gNewMDB::daoInteger:
    case gNewMDB::daoLong: {
        if (isEmptyValue(value)) return QVariant();
        // Integers go through untouched, without the detour over a double that could round very
        // large ones.
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            return QVariant(value.toLongLong());
        const auto n = numberOf(value);
        // Text or doubles must be whole: "12.0" is stored as 12 and "12.5" is refused. The size
        // bound keeps the cast to qint64 within range and exact.
        if (!n || !std::isfinite(*n) || *n != std::trunc(*n) || std::fabs(*n) > 9e15)
            return R::fail(QStringLiteral("%1 takes a whole number, not \"%2\".")
                               .arg(column.name, shownText()));
        return QVariant(qint64(*n));
    }
    default: {
        if (isEmptyValue(value)) return QVariant();
        const auto n = numberOf(value);
        if (!n || !std::isfinite(*n))
            return R::fail(
                QStringLiteral("%1 takes a number, not \"%2\".").arg(column.name, shownText()));
        if (isAmountColumn(column.name)) {
            // The paise are worked out for the limit test alone, which applies to both signs; a
            // number that storedPaise can't express fails the same way.
            const auto paise = gMain::storedPaise(*n);
            if (!paise || *paise > gMain::maxAmountPaise || *paise < -gMain::maxAmountPaise)
                return R::fail(
                    QStringLiteral("%1 of %2 is past the largest amount, %3.")
                        .arg(column.name, shownText(),
                             gMain::formatAmount(gMain::fromPaise(gMain::maxAmountPaise))));
        }
        return QVariant(*n);
    }
    }
}

const QList<gNewMDB::ColumnDef>& columnsOf(const QString& table) {
    // Built on first use and kept for the whole run, keyed by lower-case name, so the returned
    // references stay valid. An unknown table gives an empty list and not an error.
    static const QHash<QString, QList<gNewMDB::ColumnDef>> byName = [] {
        QHash<QString, QList<gNewMDB::ColumnDef>> h;
        for (const gNewMDB::TableDef& t : gNewMDB::yearTables())
            h.insert(t.name.toLower(), t.columns);
        return h;
    }();
    static const QList<gNewMDB::ColumnDef> none;
    const auto it = byName.constFind(table.toLower());
    return it == byName.constEnd() ? none : *it;
}

const gNewMDB::ColumnDef& column(const QString& table, const QString& name) {
    // Returned for an unknown table or column: a default-made definition with an empty name, by
    // which a caller can tell that nothing was found.
    static const gNewMDB::ColumnDef none;
    for (const gNewMDB::ColumnDef& c : columnsOf(table))
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c;
    return none;
}

// The marks stand in the order of columns, so the bound values must come in that same order.
QString insertSql(const QString& table, const QStringList& columns) {
    QStringList names, marks;
    for (const QString& c : columns) {
        names << db::quoteName(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(db::quoteName(table), names.join(QStringLiteral(", ")),
             marks.join(QStringLiteral(", ")));
}

// The build lies in the target's own folder because the final rename works only within one file
// system. For "ACC2024.MDB" the name is ".ACC2024.MDB.part".
QString buildPath(const QString& target) {
    const QFileInfo fi(target);
    return fi.dir().filePath(QStringLiteral(".") + fi.fileName() + QStringLiteral(".part"));
}

void dropBuild(const QString& target) {
    const QString temp = buildPath(target);
    QFile::remove(temp);
    // A journal left behind could be taken by SQLite for that of the next file built under this
    // name, and rolled back into it.
    QFile::remove(temp + QStringLiteral("-journal"));
}

Status startBuild(const QString& target, const QString& password, bool replaceExisting) {
    const QString temp = buildPath(target);
    // Tested before dropBuild, so a refused start touches nothing on the disk.
    if (!replaceExisting && QFileInfo::exists(target))
        return Status::fail(QStringLiteral("%1 exists already.").arg(QFileInfo(target).fileName()));
    // A build left by a stopped run is ours to drop.
    dropBuild(target);
    if (Status s = gNewMDB::createDataFile(temp, password); !s) {
        dropBuild(target);
        return Status::fail(QStringLiteral("The new file can't be created: %1").arg(s.error()));
    }
    return Status::success();
}

Status finishBuild(const QString& target, const QString& password, bool replaceExisting,
                   const std::function<Status(db::Connection&)>& fill) {
    const QString temp = buildPath(target);
    // Carries the first failure through the steps below; each later step runs only while it is
    // still good.
    Status filled;
    {
        db::Connection conn;
        // startBuild must have made the file under this same password.
        filled = conn.open(temp, password);
        // The whole new file fits in the page cache while it is built, so no page is
        // written out and read back before the commit (the connection is this build's).
        if (filled)
            filled = conn.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(buildCacheKiB));
        if (filled) {
            // The inner scope ends the transaction object before the connection is closed, and the
            // connection is closed before the file is renamed or removed.
            db::Transaction tx(conn);
            filled = tx.status();
            if (filled) filled = fill(conn);
            if (filled) filled = tx.commit();
        }
        conn.close();
    }
    if (!filled) {
        dropBuild(target);
        return filled;
    }
    // Asked again because a file may have appeared at the target since startBuild looked, and the
    // rename below would replace it without asking.
    if (!replaceExisting && QFileInfo::exists(target)) {
        dropBuild(target);
        return Status::fail(QStringLiteral("%1 exists already.").arg(QFileInfo(target).fileName()));
    }
    // One rename puts the whole file in place (over the backed-up target when asked).
    const QByteArray from = QFile::encodeName(temp);
    const QByteArray to = QFile::encodeName(target);
    if (std::rename(from.constData(), to.constData()) != 0) {
        dropBuild(target);
        return Status::fail(QStringLiteral("The new file can't be put in place as %1.")
                                .arg(QFileInfo(target).fileName()));
    }
    return Status::success();
}

Status build(const QString& target, const QString& password, bool replaceExisting,
             const std::function<Status(db::Connection&)>& fill) {
    if (Status s = startBuild(target, password, replaceExisting); !s) return s;
    return finishBuild(target, password, replaceExisting, fill);
}

QString backupPath(const QString& target, const QDateTime& moment) {
    const QFileInfo fi(target);
    // For "acc2024.mdb" on 1 April 2024 at 09:30 this gives "ACC2024_20240401_0930.MDB". The name
    // goes down to the minute, so a second backup within that minute gets the same name and
    // makeBackup refuses it.
    QString name = fi.fileName().toUpper();
    name.replace(QStringLiteral(".MDB"), QStringLiteral("_"));
    return fi.dir().filePath(name + moment.toString(QStringLiteral("yyyyMMdd_HHmm")) +
                             QStringLiteral(".MDB"));
}

Status makeBackup(const QString& target, const QString& backup) {
    const QString name = QFileInfo(backup).fileName();
    if (QFileInfo::exists(backup))
        return Status::fail(QStringLiteral("The backup %1 exists already.").arg(name));
    if (!QFile::copy(target, backup)) {
        // The test above found no file of this name, so what is removed here is the unfinished
        // copy and not an earlier backup. Removing it first also lets the free space below be
        // measured without it.
        QFile::remove(backup);
        // The copy keeps no reason of its own: the disk's state tells the usual ones.
        const QStorageInfo disk(QFileInfo(backup).absolutePath());
        QString why;
        if (disk.isReadOnly())
            why = QStringLiteral(" The disk is read-only.");
        else if (disk.bytesAvailable() < QFileInfo(target).size())
            why = QStringLiteral(" The disk is full.");
        return Status::fail(QStringLiteral("The backup %1 can't be written.%2").arg(name, why));
    }
    QFile a(target), b(backup);
    bool same = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.size() == b.size();
    // Compares in blocks of 1 MiB and stops at the first difference, so large files are never held
    // in memory whole.
    while (same && !a.atEnd())
        same = a.read(1 << 20) == b.read(1 << 20);
    b.close();
    if (!same) {
        QFile::remove(backup);
        return Status::fail(QStringLiteral("The backup %1 does not match the file.").arg(name));
    }
    return Status::success();
}

} // namespace importTarget
