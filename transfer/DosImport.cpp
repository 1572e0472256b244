/*
 * Turns the DOS program's tables into a new database. findSet() locates the files in a folder and
 * readHead() takes title, date and password from the head table; the caller passes these on to
 * importSet(), whose year decides which mast file is used. importSet() has both tables read by
 * dbfReader and converted by copyDBFTable() before it touches the target, then backs up an
 * existing target and fills the new one inside importTarget::build(). The highest REC met during
 * conversion ends up in the Titles row and in the lock point.
 */
#include "transfer/DosImport.h"

#include "core/PasswordHash.h"
#include "core/data/Db.h"
#include "core/data/LockPoint.h"
#include "core/gMain.h"
#include "transfer/ImportTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

bool named(const QString& column, const char* name) {
    return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// True for text that is blank or just white space, but not for NULL: the default rules in
// copyDBFTable() treat the two differently.
bool isEmptyText(const QVariant& v) {
    return v.isValid() && !v.isNull() && v.typeId() == QMetaType::QString &&
           v.toString().trimmed().isEmpty();
}

} // namespace

namespace dosImport {

// For 1998 it looks for mast1998.dbf in any case and returns the path as it was found, or an empty
// string when that year is absent.
QString DosSet::mastFor(int year) const {
    const QString want = QStringLiteral("mast%1.dbf").arg(year);
    for (const QString& m : masts)
        if (QFileInfo(m).fileName().compare(want, Qt::CaseInsensitive) == 0) return m;
    return QString();
}

DosSet findSet(const QString& folder) {
    // The four dots accept any characters, not just digits, so masts may list files that belong to
    // no year; mastFor() compares the full name.
    static const QRegularExpression mast(QStringLiteral("^mast....\\.dbf$"),
                                         QRegularExpression::CaseInsensitiveOption);
    DosSet set;
    const QDir dir(folder);
    // The empty name is tested apart because QDir takes it for the current directory, which would
    // then be searched.
    if (folder.isEmpty() || !dir.exists()) return set;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (name.compare(QLatin1String("head.dbf"), Qt::CaseInsensitive) == 0)
            set.head = dir.filePath(name);
        else if (name.compare(QLatin1String("kovrin1.dat"), Qt::CaseInsensitive) == 0)
            set.kovrin = dir.filePath(name);
        else if (mast.match(name).hasMatch())
            set.masts << dir.filePath(name);
    }
    return set;
}

// Uses the first record that isn't deleted. Title and password are optional and stay empty when
// their fields are missing; without xDate there is no year to choose a mast file by, so that
// fails.
Result<Header> readHead(const QString& headPath) {
    using R = Result<Header>;
    const auto t = dbfReader::read(headPath);
    if (!t) return R::fail(t.error());
    const QString file = QFileInfo(headPath).fileName();
    if (t->rows.isEmpty()) return R::fail(QStringLiteral("%1 has no record.").arg(file));
    const int title = t->indexOf(QStringLiteral("Header"));
    const int date = t->indexOf(QStringLiteral("xDate"));
    const int pass = t->indexOf(QStringLiteral("pass"));
    if (date < 0) return R::fail(QStringLiteral("%1 has no field xDate.").arg(file));
    const QVariantList& row = t->rows.first();
    Header h;
    if (title >= 0) h.title = importTarget::textOf(row[title]).trimmed();
    if (pass >= 0) h.password = importTarget::textOf(row[pass]).trimmed();
    const QVariant& d = row[date];
    // The field may be a real date or text in display form. Any other kind, NULL included, leaves
    // h.date invalid and is refused below.
    if (d.typeId() == QMetaType::QDate)
        h.date = d.toDate();
    else if (d.typeId() == QMetaType::QString)
        h.date = gMain::parseDisplayDate(d.toString().trimmed()).value_or(QDate());
    // The upper bound keeps the year at four digits, which the mast file name and the suffix in
    // targetPrefix() count on.
    if (!h.date.isValid() || h.date.year() < 1900 || h.date.year() > 9999)
        return R::fail(
            QStringLiteral("%1: xDate of the first record is no usable date.").arg(file));
    return h;
}

// Makes the name end in the year without doubling it. For 1998, "acme" and "acme1998.mdb" both
// give "ACME1998".
QString targetPrefix(const QString& typed, int year) {
    QString prefix = typed.trimmed().toUpper();
    const int dot = prefix.indexOf(QLatin1Char('.'));
    if (dot >= 0) prefix = prefix.left(dot);
    // At least one character must stand before the year, so "1998" typed alone is taken as a name
    // and becomes "19981998".
    if (prefix.size() < 5 || gMain::val(prefix.right(4)) != double(year))
        prefix += QString::number(year);
    return prefix;
}

// A prefix holding a slash of either kind is a path of its own and ignores the source folder:
// "D:\BOOKS\ACME1998" gives "D:/BOOKS/ACME1998.MDB". A plain name goes beside the source files.
QString targetPath(const QString& sourceFolder, const QString& prefix) {
    if (prefix.contains(QLatin1Char('\\')) || prefix.contains(QLatin1Char('/')))
        return QDir::cleanPath(QString(prefix).replace(QLatin1Char('\\'), QLatin1Char('/'))) +
               QStringLiteral(".MDB");
    return QDir(sourceFolder).filePath(prefix + QStringLiteral(".MDB"));
}

// Matches columns by position, not by name; names only select the rule for a value. highestRec is
// raised, never lowered, so the caller must set its start value.
Result<PreparedTable> copyDBFTable(const DbfTable& source, const QString& targetTable,
                                  const QString& sortColumn, qint64* highestRec) {
    using R = Result<PreparedTable>;
    const QString file = source.name;
    const QList<gNewMDB::ColumnDef>& target = importTarget::columnsOf(targetTable);
    const int sortAt = source.indexOf(sortColumn);
    if (sortAt < 0)
        return R::fail(
            QStringLiteral("%1 has no field %2 to order its records by.").arg(file, sortColumn));

    // Records in the order asked: numbers by value, text case-blind, empty ones first. The
    // keys are read once; a column holds one kind of value.
    const qsizetype count = source.rows.size();
    // Row indexes are sorted instead of the rows, so each row can still be matched with its entry
    // in numberTexts.
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::vector<char> emptyKey(size_t(count), 0);
    bool textKeys = false;
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant& v = source.rows[i][sortAt];
        emptyKey[size_t(i)] = !v.isValid() || v.isNull();
        textKeys = textKeys || (!emptyKey[size_t(i)] && v.typeId() == QMetaType::QString);
    }
    if (textKeys) {
        QStringList keys(count);
        for (qsizetype i = 0; i < count; ++i)
            if (!emptyKey[size_t(i)]) keys[i] = source.rows[i][sortAt].toString();
        // Stable, so records with equal keys keep their order in the file. Two empty keys compare
        // as equal, as a strict ordering requires; the keys "B", empty and "a" come out as empty,
        // "a", "B".
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            if (emptyKey[size_t(a)] || emptyKey[size_t(b)])
                return emptyKey[size_t(a)] && !emptyKey[size_t(b)];
            return keys[a].compare(keys[b], Qt::CaseInsensitive) < 0;
        });
    } else {
        std::vector<double> keys(size_t(count), 0.0);
        for (qsizetype i = 0; i < count; ++i) {
            const double d = emptyKey[size_t(i)] ? 0.0 : source.rows[i][sortAt].toDouble();
            // A NaN would break the ordering; such a value stops the import further on.
            keys[size_t(i)] = std::isnan(d) ? std::numeric_limits<double>::infinity() : d;
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            if (emptyKey[size_t(a)] || emptyKey[size_t(b)])
                return emptyKey[size_t(a)] && !emptyKey[size_t(b)];
            return keys[size_t(a)] < keys[size_t(b)];
        });
    }

    // Which source column feeds which target column, and by whose name the rules go.
    const bool byTarget = target.size() < source.columns.size();
    // The shorter side sets the count. With 5 target and 7 source columns the last two source
    // columns are dropped; with 7 target and 5 source columns the last two target columns are left
    // out of the insert.
    const int n = byTarget ? int(target.size()) : int(source.columns.size());
    PreparedTable out;
    out.table = targetTable;
    for (int i = 0; i < n; ++i)
        out.columns << target[i].name;

    // The rule of each column, settled once.
    enum Rule { AsDate, TypeDefault, LevelDefault, RecNumber, AsText };
    // Parallel to out.columns: entry i governs both row[i] and target[i].
    QList<Rule> rules;
    for (int i = 0; i < n; ++i) {
        const QString name = byTarget ? target[i].name : source.columns[i].name;
        // The date column goes by a different name on each side, so the test depends on whose
        // names are in use; TYPE_AC likewise counts only among source names.
        if (byTarget ? named(name, "RDate") : named(name, "CDATE"))
            rules << AsDate;
        else if ((!byTarget && named(name, "TYPE_AC")) || named(name, "TYPE_IE") ||
                 named(name, "TYPE_AL"))
            rules << TypeDefault;
        else if (named(name, "LEVEL"))
            rules << LevelDefault;
        else if (named(name, "REC"))
            rules << RecNumber;
        else
            rules << AsText;
    }

    out.rows.reserve(order.size());
    for (const int r : order) {
        const QVariantList& row = source.rows[r];
        const QStringList& numbers = source.numberTexts[r];
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i) {
            const QVariant& v = row[i];
            const bool isNull = !v.isValid() || v.isNull();
            QVariant put;
            switch (rules[i]) {
            // Passed on as it was read, without the detour through text that the other rules take.
            case AsDate:
                put = v;
                break;
            // Blank text gets the default "1", while NULL becomes an empty string and gets no
            // default.
            case TypeDefault:
                put = isNull           ? QString()
                      : isEmptyText(v) ? QStringLiteral("1")
                                       : importTarget::textOf(v);
                break;
            case LevelDefault:
                put = isNull           ? QString()
                      : isEmptyText(v) ? QStringLiteral("0")
                                       : importTarget::textOf(v);
                break;
            // Stored just like other text; the rule differs only in that its number also counts
            // towards highestRec.
            case RecNumber:
            case AsText:
                // The value as text: a number as the file wrote it.
                put = isNull                                        ? QString()
                      : i < numbers.size() && !numbers[i].isEmpty() ? numbers[i]
                                                                    : importTarget::textOf(v);
                if (rules[i] == RecNumber && !isNull) {
                    const double rec =
                        v.typeId() == QMetaType::QString ? gMain::val(v.toString()) : v.toDouble();
                    // Below 9e15 a double still holds whole numbers exactly and the cast to qint64
                    // is in range; NaN and infinity are kept out. A fraction is cut off, so 12.7
                    // counts as 12.
                    if (std::isfinite(rec) && std::fabs(rec) < 9e15 && qint64(rec) > *highestRec)
                        *highestRec = qint64(rec);
                }
                break;
            }
            const auto stored = importTarget::columnValue(target[i], put);
            // r is the row's place in source.rows, not its place after sorting. One refused value
            // rejects the whole table.
            if (!stored)
                return R::fail(
                    QStringLiteral("%1, record %2: %3").arg(file).arg(r + 1).arg(stored.error()));
            values << *stored;
        }
        out.rows << values;
    }
    return out;
}

// Inserts row by row in the sorted order and stops at the first failure, leaving the rows already
// inserted to the caller. The row number reported is the place in the prepared table, counted from
// 1.
Status writeTable(db::Connection& conn, const PreparedTable& table, const QString& file) {
    const QString sql = importTarget::insertSql(table.table, table.columns);
    for (int i = 0; i < table.rows.size(); ++i)
        if (Status s = conn.exec(sql, table.rows[i]); !s)
            return Status::fail(QStringLiteral("%1, row %2 of %3: %4")
                                    .arg(file)
                                    .arg(i + 1)
                                    .arg(table.table, s.error()));
    return Status::success();
}

// Runs in a fixed order: find, read, convert, hash, back up, build. A failure in any step up to
// the hashing returns before a backup or a target exists.
Result<Outcome> importSet(const Request& req) {
    using R = Result<Outcome>;
    const DosSet set = findSet(req.folder);
    if (set.kovrin.isEmpty()) return R::fail(QStringLiteral("KOVRIN1.DAT Not Found."));
    const int year = req.header.date.year();
    const QString mastPath = set.mastFor(year);
    if (mastPath.isEmpty()) return R::fail(QStringLiteral("MAST%1.DBF Not Found.").arg(year));

    // Everything read and turned into rows before anything is made.
    const auto kovrin = dbfReader::read(set.kovrin);
    if (!kovrin) return R::fail(kovrin.error());
    const auto mast = dbfReader::read(mastPath);
    if (!mast) return R::fail(mast.error());
    qint64 highest = 0;
    const auto transactions =
        copyDBFTable(*kovrin, QStringLiteral("Transactions"), QStringLiteral("REC"), &highest);
    if (!transactions) return R::fail(transactions.error());
    // A REC column in the mast table would raise this one, so the lock point depends on the
    // transactions alone.
    qint64 unused = 0;
    const auto heads = copyDBFTable(*mast, QStringLiteral("Heads"), QStringLiteral("CODE"), &unused);
    if (!heads) return R::fail(heads.error());

    // An empty password in the head table gives way to the initial operator password; the officer
    // always starts with the initial one.
    const QString opHash =
        passwordHash::make(req.header.password.isEmpty() ? passwordHash::initialOperatorPassword()
                                                         : req.header.password);
    const QString aoHash = passwordHash::make(passwordHash::initialOfficerPassword());
    if (opHash.isEmpty() || aoHash.isEmpty())
        return R::fail(QStringLiteral("The passwords could not be prepared."));
    const QStringList titleCols = {"Title", "Year", "Address", "Phone", "LockData", "LogIn"};
    // Matches titleCols by position, so both lists must change together. It has to stand after the
    // transactions are converted, because highest, meant for LockData, is final only then.
    const QVariantList titleRaw = {req.header.title, year, req.address, req.phone, highest, opHash};
    QVariantList titleRow;
    for (int i = 0; i < titleCols.size(); ++i) {
        // Converted here, like the table rows, so that a title or address the column can't take
        // fails before the target is touched.
        const auto v = importTarget::columnValue(
            importTarget::column(QStringLiteral("Titles"), titleCols[i]), titleRaw[i]);
        if (!v) return R::fail(QStringLiteral("Titles: ") + v.error());
        titleRow << *v;
    }

    // Its backup path stays empty unless a target existed, and the clean-up after a failed build
    // relies on that.
    Outcome o;
    const bool exists = QFileInfo::exists(req.target);
    if (exists && !req.replaceExisting)
        return R::fail(QStringLiteral("%1 exists already.").arg(QFileInfo(req.target).fileName()));
    if (exists) {
        o.backup = importTarget::backupPath(
            req.target, req.moment.isValid() ? req.moment : QDateTime::currentDateTime());
        // Without a finished copy the existing target isn't replaced.
        if (Status s = importTarget::makeBackup(req.target, o.backup); !s)
            return R::fail(s.error());
    }
    const QString kovrinName = QFileInfo(set.kovrin).fileName();
    const QString mastName = QFileInfo(mastPath).fileName();
    const Status built =
        importTarget::build(req.target, req.password, exists, [&](db::Connection& conn) {
            // Each step runs only if the one before succeeded, and the first failure is returned
            // from the callback at once.
            if (Status s = writeTable(conn, *transactions, kovrinName); !s) return s;
            if (Status s = writeTable(conn, *heads, mastName); !s) return s;
            if (Status s = conn.exec(importTarget::insertSql(QStringLiteral("Titles"), titleCols),
                                     titleRow);
                !s)
                return Status::fail(QStringLiteral("Titles: ") + s.error());
            // Adds a second Titles row that holds nothing but the officer's hash; the operator's
            // hash is in the full row inserted just before.
            if (Status s =
                    conn.exec(QStringLiteral("INSERT INTO Titles (LogIn) VALUES (?)"), {aoHash});
                !s)
                return s;
            // The imported rows are locked: the months they complete close.
            return lockPoint::store(conn, highest);
        });
    if (!built) {
        // The target is as it was: its copy is not needed.
        if (!o.backup.isEmpty()) QFile::remove(o.backup);
        return R::fail(built.error());
    }
    o.highestRec = highest;
    // Counts the rows prepared, so records marked deleted in the DOS files aren't included.
    o.heads = int(heads->rows.size());
    o.transactions = int(transactions->rows.size());
    return o;
}

} // namespace dosImport
