/*
 * Converts a Jet year file into one of the program's own and keeps the Jet file under another
 * name. read takes the known tables into a YearData in memory, with values already checked and
 * converted and the rest noted in leftOut. buildChecked has write put that into a temporary file,
 * then opens the file again to check it. convertFile swaps the result in under the old name with a
 * hard link and a rename, while convertSource puts it under a name not yet taken. Until the swap
 * the source's content is only read, so a failure leaves it as it was.
 */
#include "transfer/JetYearConvert.h"

#include "core/PasswordHash.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "transfer/AccessReader.h"
#include "transfer/ImportTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using jetYearConvert::Table;
using jetYearConvert::YearData;

// One hook for the whole process, empty unless setFailureInjection fills it. It sits in a function
// so that it exists whenever it is first asked for.
std::function<Status(const QString&)>& injection() {
    static std::function<Status(const QString&)> inject;
    return inject;
}

QString fileOf(const AccessSource& s) {
    return QFileInfo(s.sourceName()).fileName();
}

// Table and column names are compared without regard to case throughout, as the source may spell
// them differently from the schema.
bool same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The tables brought over, in the order they are made, with the columns a table must
// have to be taken for the year file's. Other columns may be missing (an older file):
// they stay empty, as the open would add them.
struct Wanted {
    QString name;
    // A required table that is missing stops the conversion; an optional one is skipped without a
    // word.
    bool required;
    QStringList needs;
};

const QList<Wanted>& wantedTables() {
    static const QList<Wanted> w = {
        {QStringLiteral("Titles"), true, {"Title", "Year", "LogIn", "LockData"}},
        {QStringLiteral("Daybook"), false, {"RDate", "Code", "Receipts", "Payments"}},
        {QStringLiteral("Heads"),
         true,
         {"Code", "Head_AC", "G_D", "Cr_Dr", "Groups", "Level", "OBalance"}},
        {QStringLiteral("Transactions"),
         true,
         {"Rec", "RDate", "Code", "Narration", "Receipt_No", "Voucher_No", "Receipts", "Payments"}},
        {QStringLiteral("FDs"), false, {"Code", "Rec"}},
        {QStringLiteral("Types"), false, {"Account", "Abbreviation"}},
    };
    return w;
}

// Types has its own definition here, which write uses to create the table when the new file does
// not have it yet.
const gNewMDB::TableDef& typesTable() {
    static const gNewMDB::TableDef t{QStringLiteral("Types"),
                                     {{QStringLiteral("Account"), gNewMDB::daoText, 30},
                                      {QStringLiteral("Abbreviation"), gNewMDB::daoText, 10}}};
    return t;
}

// Adds Types to the schema lookup; the other tables come from the year schema. An unknown name
// gives an empty list, so readTable would take no columns from it.
QList<gNewMDB::ColumnDef> columnsOf(const QString& table) {
    if (same(table, "Types")) return typesTable().columns;
    return importTarget::columnsOf(table);
}

// How wide the open makes a text column once the file has rows; 0 for one it leaves.
int widenedSize(const QString& table, const QString& column) {
    if (same(column, "Code") &&
        (same(table, "Transactions") || same(table, "Heads") || same(table, "Daybook")))
        return 20;
    if (same(column, "Narration") && (same(table, "Transactions") || same(table, "Daybook")))
        return 200;
    if (same(column, "Groups") && same(table, "Heads")) return 5;
    return 0;
}

// A longer list than the one in ImportTarget: the deposit amounts are also read as whole paise. A
// double column not named here only has to be finite.
bool isAmount(const QString& column) {
    static const char* const names[] = {"Receipts",    "Payments",      "OBalance",
                                        "CBalance",    "Amount",        "MaturityAmt",
                                        "ReceivedAmt", "DifferenceAmt", "TDS"};
    for (const char* n : names)
        if (same(column, n)) return true;
    return false;
}

bool isEmptyText(const QVariant& v) {
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

// A head's opening or closing: a sum or a carried balance, never held to the largest
// single amount.
bool isBalance(const QString& column) {
    return same(column, "OBalance") || same(column, "CBalance");
}

// An amount as the year file keeps it: through the one amount reader, in whole paise.
Result<QVariant> amountValue(const QString& column, const QVariant& v) {
    using R = Result<QVariant>;
    // NULL and blank text both become NULL, so a missing amount is not turned into zero.
    if (!v.isValid() || v.isNull() || isEmptyText(v)) return QVariant();
    const bool balance = isBalance(column);
    // Text goes through the parsers, whose own reason is put in the message; balances use the
    // parser made for them, as they may be larger than a single amount.
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        const auto p = balance ? gMain::parseBalance(t, true) : gMain::parseAmount(t, true);
        if (!p)
            return R::fail(QStringLiteral("%1 \"%2\" is no amount (%3)")
                               .arg(column, v.toString().left(40), p.error()));
        return QVariant(gMain::fromPaise(*p));
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    const auto p = ok ? gMain::storedPaise(d) : std::nullopt;
    // The limit is applied to both signs, since amounts and balances may be negative.
    const qint64 limit = balance ? gMain::maxBalancePaise : gMain::maxAmountPaise;
    if (!p || *p > limit || *p < -limit)
        return R::fail(QStringLiteral("%1 %2 is past the largest amount, %3")
                           .arg(column, importTarget::textOf(v),
                                gMain::formatAmount(gMain::fromPaise(limit))));
    // The value is turned back from whole paise, so fractions of a paisa in the old double are not
    // carried into the new file.
    return QVariant(gMain::fromPaise(*p));
}

// A value for the column it goes into; texts, numbers and dates as they are.
Result<QVariant> valueFor(const gNewMDB::ColumnDef& c, int width, const QVariant& v) {
    using R = Result<QVariant>;
    // Handles the common kinds of value directly and leaves the others to
    // importTarget::columnValue. The width comes in separately from the definition because
    // readTable may have widened the column; 0 means no limit.
    switch (c.daoType) {
    case gNewMDB::daoText:
    case gNewMDB::daoMemo: {
        // NULL stays NULL and text keeps its outer spaces, unlike in importTarget::columnValue,
        // which trims and turns NULL into an empty text.
        if (!v.isValid() || v.isNull()) return QVariant();
        const QString t = v.typeId() == QMetaType::QString ? v.toString() : importTarget::textOf(v);
        if (c.daoType == gNewMDB::daoText && width > 0 && t.size() > width)
            return R::fail(QStringLiteral("%1 takes at most %2 characters; \"%3\" has %4")
                               .arg(c.name)
                               .arg(width)
                               .arg(t.left(40))
                               .arg(t.size()));
        return QVariant(t);
    }
    case gNewMDB::daoDate: {
        if (!v.isValid() || v.isNull() || isEmptyText(v)) return QVariant();
        // The year file keeps the day alone; the time part was never used.
        if (v.typeId() == QMetaType::QDateTime) {
            const QDate d = v.toDateTime().date();
            if (d.isValid()) {
                // A year has a few hundred days and many rows on each: each day's text once.
                static thread_local QHash<qint64, QVariant> texts;
                // Keyed by Julian day, so two rows on the same day with different times share one
                // stored text.
                auto it = texts.constFind(d.toJulianDay());
                if (it == texts.constEnd())
                    it = texts.insert(d.toJulianDay(), QVariant(gMain::isoDate(d)));
                return *it;
            }
        }
        // Dates held in another form, such as text, go on to columnValue, which tries its list of
        // formats.
        break;
    }
    case gNewMDB::daoDouble:
    case gNewMDB::daoSingle:
    case gNewMDB::daoCurrency:
        if (isAmount(c.name)) return amountValue(c.name, v);
        if (v.typeId() == QMetaType::Double) {
            if (!std::isfinite(v.toDouble()))
                return R::fail(QStringLiteral("%1 is no number").arg(c.name));
            return v;
        }
        break;
    default:
        // Integers are taken as they are, which spares them the parsing below.
        if (v.typeId() == QMetaType::LongLong) return v;
        break;
    }
    auto r = importTarget::columnValue(c, v);
    if (!r) {
        QString why = r.error();
        // readTable ends its message with a full stop of its own, so the one from columnValue is
        // taken off to avoid two.
        if (why.endsWith(QLatin1Char('.'))) why.chop(1);
        return R::fail(why);
    }
    return r;
}

// Works in two passes: first the columns of the year table are matched with those in the source,
// then each row is converted in that column order. The first value that does not fit stops the
// whole table, with its file, table and record in the reason. Columns without a match are added to
// leftOut as "Table.Column".
Result<Table> readTable(AccessSource& source, const Wanted& wanted, QStringList& leftOut) {
    using R = Result<Table>;
    const QString file = fileOf(source);
    const auto jet = source.readTable(wanted.name);
    if (!jet) return R::fail(jet.error());
    for (const QString& need : wanted.needs)
        if (jet->indexOf(need) < 0)
            return R::fail(
                QStringLiteral("%1: the table %2 has no column %3.").arg(file, wanted.name, need));

    Table t;
    t.name = wanted.name;
    // from and widths run parallel to t.columns: entry k gives the source position and the text
    // limit of column k.
    QList<int> from;
    QList<int> widths;
    for (const gNewMDB::ColumnDef& c : columnsOf(wanted.name)) {
        const int i = jet->indexOf(c.name);
        // A column the source lacks is not listed in t.columns either, so the INSERT in write does
        // not name it.
        if (i < 0) continue;
        t.columns << c;
        from << i;
        int width = c.size;
        // Widening raises the limit but does not remove it: a widened Narration takes 200
        // characters, and one of 201 still fails in valueFor.
        if (const int wide = widenedSize(wanted.name, c.name); wide > width) {
            // A Jet column the open had widened is as wide here from the start; a narrow
            // one still holding a longer value is widened as the open would.
            bool needs = jet->columns[i].size > c.size;
            // The rows are searched only when the declared size has not settled it, and the search
            // ends at the first value that is too long.
            for (qsizetype r = 0; r < jet->rows.size() && !needs; ++r) {
                const QVariant& v = jet->rows[r][i];
                needs = v.typeId() == QMetaType::QString && v.toString().size() > c.size;
            }
            if (needs) {
                width = wide;
                t.widened << c.name;
            }
        }
        // The old text's length does not matter, since only its hash is stored; 0 switches the
        // length test off.
        if (same(c.name, "LogIn") && same(wanted.name, "Titles")) width = 0; // becomes a hash
        widths << width;
    }
    for (const AccessColumn& jc : jet->columns) {
        bool known = false;
        for (const gNewMDB::ColumnDef& c : t.columns)
            known = known || c.name.compare(jc.name, Qt::CaseInsensitive) == 0;
        if (!known) leftOut << wanted.name + QLatin1Char('.') + jc.name;
    }

    t.rows.reserve(jet->rows.size());
    for (qsizetype r = 0; r < jet->rows.size(); ++r) {
        const QVariantList& in = jet->rows[r];
        QVariantList out;
        out.reserve(t.columns.size());
        for (int k = 0; k < t.columns.size(); ++k) {
            // Picks the source value by position, so the result follows the year table's order
            // whatever order the Jet table had.
            const auto v = valueFor(t.columns[k], widths[k], in[from[k]]);
            if (!v)
                return R::fail(QStringLiteral("%1: %2 record %3: %4.")
                                   .arg(file, wanted.name)
                                   .arg(r + 1)
                                   .arg(v.error()));
            out << *v;
        }
        t.rows << std::move(out);
    }

    // The passwords are kept as our year files keep them, never in clear.
    if (same(wanted.name, "Titles")) {
        // The column is found by name; should it be missing, login stays -1 and the loop below
        // does not run.
        int login = -1;
        for (int k = 0; k < t.columns.size(); ++k)
            if (same(t.columns[k].name, "LogIn")) login = k;
        for (qsizetype r = 0; r < t.rows.size() && login >= 0; ++r) {
            QVariant& v = t.rows[r][login];
            // A row without a password stays without one; hashing the empty text would make it
            // look as if one were set.
            if (v.isNull() || v.toString().isEmpty()) continue;
            // An empty hash means that none could be made. The conversion then stops, so the clear
            // text is never written in its place.
            const QString hash = passwordHash::make(v.toString());
            if (hash.isEmpty())
                return R::fail(QStringLiteral("%1: Titles record %2: the password could not be "
                                              "prepared.")
                                   .arg(file)
                                   .arg(r + 1));
            v = hash;
        }
    }
    return t;
}

// Takes the temporary file's own path, where importTarget::dropBuild takes the target's. The
// journal goes too, so SQLite can't apply an old one to the next build.
void removeBuild(const QString& temp) {
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
}

// The page cache of a build, in KiB: room for a large year without writing pages twice.
constexpr int buildCacheKiB = 256 * 1024;

// Builds the new year file at temp and checks it: every table holds the rows written and
// the file reads back whole. Nothing is left at temp on failure.
Status buildChecked(const QString& temp, const YearData& data, const QString& password,
                    const QString& file) {
    removeBuild(temp); // a build left by a stopped run is ours to drop
    if (Status s = gNewMDB::createDataFile(temp, password); !s) {
        removeBuild(temp);
        return Status::fail(QStringLiteral("The new file can't be created: %1").arg(s.error()));
    }
    // Holds the first failure; the later steps are skipped once it is set, and the file is removed
    // at the end.
    Status done;
    {
        db::Connection conn;
        done = conn.open(temp, password);
        if (done) done = conn.exec(QStringLiteral("PRAGMA cache_size = -%1").arg(buildCacheKiB));
        if (done) {
            // The block ends the transaction object before the connection closes. A failure in
            // write skips the commit, so no half-filled table counts as done.
            db::Transaction tx(conn);
            done = tx.status();
            if (done) done = jetYearConvert::write(conn, data);
            if (!done) done = Status::fail(QStringLiteral("%1: %2").arg(file, done.error()));
            if (done) done = tx.commit();
        }
        conn.close();
    }
    if (done) {
        // A fresh connection reads the file from the disk and not from the building connection's
        // cache, and shows that the password opens it.
        db::Connection check;
        done = check.open(temp, password);
        if (done) {
            // SQLite answers with the single text "ok" when it finds nothing wrong; other answers,
            // or none, fail the build.
            const auto whole = check.scalar(QStringLiteral("PRAGMA quick_check"));
            if (!whole || whole->toString() != QLatin1String("ok"))
                done = Status::fail(QStringLiteral("The new file does not read back whole."));
        }
        for (const Table& t : data.tables) {
            if (!done) break;
            const auto n =
                check.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::quoteName(t.name)));
            // The count must match exactly, so rows already in the new file before write would
            // fail the check just as lost ones would.
            if (!n || n->toLongLong() != t.rows.size())
                done = Status::fail(
                    QStringLiteral("The new file's table %1 does not hold the %2 rows written.")
                        .arg(t.name)
                        .arg(t.rows.size()));
        }
        check.close();
    }
    if (!done) removeBuild(temp);
    return done;
}

QString nameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

// Device and inode together identify a file, so two names that agree in both are links to the same
// data. If either name can't be looked up, the answer is no.
bool sameFile(const QByteArray& a, const QByteArray& b) {
    struct stat sa = {};
    struct stat sb = {};
    return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A run stopped after giving the Jet file its kept name but before the new file took the
// Jet file's place leaves that name as a second link to it: dropped, the folder is as before.
void dropStoppedLinks(const QString& path) {
    const QFileInfo fi(path);
    // For "ACC2024.MDB" this is "ACC2024_JET_", the beginning of the names keptPath makes for it.
    const QString stem = fi.completeBaseName() + QStringLiteral("_JET_");
    const QByteArray own = QFile::encodeName(path);
    for (const QFileInfo& other : fi.dir().entryInfoList(QDir::Files)) {
        if (!other.fileName().startsWith(stem, Qt::CaseInsensitive)) continue;
        const QByteArray name = QFile::encodeName(other.filePath());
        // Only a second name of the very file at path is dropped, so its data stays. The kept file
        // of a finished conversion is a different file from the one now at path and is left alone.
        if (name != own && sameFile(name, own)) ::unlink(name.constData());
    }
}

} // namespace

namespace jetYearConvert {

// A table that was not in the source counts as 0 rows, the same as an empty one.
int YearData::rowCount(const QString& table) const {
    for (const Table& t : tables)
        if (t.name.compare(table, Qt::CaseInsensitive) == 0) return int(t.rows.size());
    return 0;
}

// Looks at the first 32 bytes only, so it is quick and needs no password. A shorter or unreadable
// file is no Jet file.
bool hasJetHeader(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(0x20);
    // The array is 16 bytes with its closing zero, and that zero is compared too. Starting at byte
    // 4, the text ends at byte 19, just before the version at 0x14.
    static const char signature[] = "Standard Jet DB";
    if (head.size() < 0x20 || head[0] != 0 || head[1] != 1 || head[2] != 0 || head[3] != 0 ||
        std::memcmp(head.constData() + 4, signature, sizeof signature) != 0)
        return false;
    const int version = static_cast<unsigned char>(head[0x14]);
    return version == 0 || version == 1; // Jet 3, Jet 4
}

bool isJetYearFile(const QString& path) {
    if (!hasJetHeader(path)) return false;
    auto file = AccessFile::open(path);
    // A Jet file that can't be opened still counts as a year file; convertFile then opens it again
    // and returns the reason, which would otherwise be lost.
    if (!file) return true;
    const QStringList tables = (*file)->tableNames();
    return tables.contains(QStringLiteral("Heads"), Qt::CaseInsensitive) ||
           tables.contains(QStringLiteral("Transactions"), Qt::CaseInsensitive);
}

Result<YearData> read(AccessSource& source) {
    using R = Result<YearData>;
    YearData data;
    const QStringList have = source.tableNames();
    // All required tables are looked for before any is read, so a different kind of database is
    // refused at once and with a plain reason.
    for (const Wanted& w : wantedTables())
        if (w.required && !have.contains(w.name, Qt::CaseInsensitive))
            return R::fail(QStringLiteral("%1: it has no table %2, so it is no year file of the "
                                          "Windows version.")
                               .arg(fileOf(source), w.name));
    for (const Wanted& w : wantedTables()) {
        if (!have.contains(w.name, Qt::CaseInsensitive)) continue;
        auto t = readTable(source, w, data.leftOut);
        if (!t) return R::fail(t.error());
        data.tables << std::move(*t);
    }
    // Tables this program does not know are noted as "table X", after the columns that readTable
    // has added to the same list.
    for (const QString& name : have) {
        bool known = false;
        for (const Wanted& w : wantedTables())
            known = known || w.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!known) data.leftOut << QStringLiteral("table ") + name;
    }
    return data;
}

// Expects an open connection with a transaction already begun, and does not commit: buildChecked
// does that once all tables are in. Records are counted from 1 in the messages, as in readTable.
Status write(db::Connection& conn, const YearData& data) {
    for (const Table& t : data.tables) {
        if (same(t.name, "Types") && !conn.hasTable(t.name))
            if (Status s = gNewMDB::createTable(conn, typesTable()); !s)
                return Status::fail(QStringLiteral("Types: %1").arg(s.error()));
        // Columns are widened before the first row goes in, as some of the rows may need the
        // larger size.
        for (const QString& c : t.widened)
            if (Status s = gNewMDB::widenColumn(conn, t.name, c, widenedSize(t.name, c)); !s)
                return Status::fail(QStringLiteral("%1.%2: %3").arg(t.name, c, s.error()));
        QStringList names;
        for (const gNewMDB::ColumnDef& c : t.columns)
            names << c.name;
        const QString sql = importTarget::insertSql(t.name, names);
        // The values of a row lie in the order of t.columns, from which the statement's names were
        // taken.
        for (qsizetype r = 0; r < t.rows.size(); ++r)
            if (Status s = conn.exec(sql, t.rows[r]); !s)
                return Status::fail(
                    QStringLiteral("%1 record %2: %3").arg(t.name).arg(r + 1).arg(s.error()));
        // Runs after a table's rows are in, so a failure set up here leaves the transaction with
        // part of the data written.
        if (injection())
            if (Status s = injection()(t.name); !s)
                return Status::fail(QStringLiteral("%1: %2").arg(t.name, s.error()));
    }
    return Status::success();
}

// For "acc2024.mdb" on 1 April 2024 at 09:30 this gives "acc2024_JET_202404010930.MDB": the base
// name keeps its case and the ending is always upper case.
QString keptPath(const QString& path, const QDateTime& moment) {
    const QFileInfo fi(path);
    QString base = fi.fileName();
    if (base.endsWith(QStringLiteral(".MDB"), Qt::CaseInsensitive)) base.chop(4);
    return fi.dir().filePath(base + QStringLiteral("_JET_") +
                             moment.toString(QStringLiteral("yyyyMMddHHmm")) +
                             QStringLiteral(".MDB"));
}

// For a source that need not be a file on the disk: nothing is put aside, and the target must be a
// new name.
Result<Outcome> convertSource(AccessSource& source, const QString& target,
                              const QString& password) {
    using R = Result<Outcome>;
    if (QFileInfo::exists(target))
        return R::fail(QStringLiteral("%1 exists already.").arg(nameOf(target)));
    const auto data = read(source);
    if (!data) return R::fail(data.error());
    const QString temp = importTarget::buildPath(target);
    if (Status s = buildChecked(temp, *data, password, fileOf(source)); !s)
        return R::fail(s.error());
    // QFile::rename refuses a name already in use, so a file that has appeared at the target since
    // the first test is not overwritten.
    if (!QFile::rename(temp, target)) {
        removeBuild(temp);
        return R::fail(
            QStringLiteral("The new file can't be put in place as %1.").arg(nameOf(target)));
    }
    Outcome o;
    o.leftOut = data->leftOut;
    o.transactions = data->rowCount(QStringLiteral("Transactions"));
    return o;
}

Result<Outcome> convertFile(const QString& path, const QString& password, const QDateTime& moment) {
    using R = Result<Outcome>;
    auto file = AccessFile::open(path);
    if (!file) return R::fail(file.error());
    // Everything needed is in memory after this call, which is why the source can be closed before
    // the new file is built.
    const auto data = read(**file);
    file->reset(); // the Jet file is not held open while it is put aside
    if (!data) return R::fail(data.error());

    // Must come before the test for the kept name: a link left by a run stopped within the same
    // minute would have that very name and block this one.
    dropStoppedLinks(path);
    const QString kept = keptPath(path, moment);
    if (QFileInfo::exists(kept))
        return R::fail(QStringLiteral("%1 exists already; nothing was changed.").arg(nameOf(kept)));
    const QString temp = importTarget::buildPath(path);
    if (Status s = buildChecked(temp, *data, password, nameOf(path)); !s) return R::fail(s.error());

    // The new file complete and checked: the Jet file gets its kept name as a second link,
    // then one rename puts the new file over the old name. The folder holds a year file
    // under the name at every moment, whenever the run stops.
    const QByteArray from = QFile::encodeName(path);
    const QByteArray keptName = QFile::encodeName(kept);
    // link fails when the new name is taken or the file system has no hard links; the Jet file
    // still has its old name then, and only the build has to go.
    if (::link(from.constData(), keptName.constData()) != 0) {
        removeBuild(temp);
        return R::fail(QStringLiteral("%1 can't be kept as %2; nothing was changed.")
                           .arg(nameOf(path), nameOf(kept)));
    }
    // The rename replaces the old name in one step. The Jet data lives on under the kept name,
    // which is why the link has to be made first. If the rename fails, the extra link is removed
    // and the folder is as it was.
    if (std::rename(QFile::encodeName(temp).constData(), from.constData()) != 0) {
        removeBuild(temp);
        ::unlink(keptName.constData());
        return R::fail(QStringLiteral("The new file can't take the name %1; nothing was changed.")
                           .arg(nameOf(path)));
    }
    Outcome o;
    o.keptAs = nameOf(kept);
    o.leftOut = data->leftOut;
    o.transactions = data->rowCount(QStringLiteral("Transactions"));
    return o;
}

// An empty function switches the hook off again. It stays set for later conversions until then.
void setFailureInjection(std::function<Status(const QString& table)> inject) {
    injection() = std::move(inject);
}

} // namespace jetYearConvert
