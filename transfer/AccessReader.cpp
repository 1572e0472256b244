/*
 * Reads the tables of a Jet 3 or Jet 4 database into plain Qt values through libmdb, checking
 * sizes, offsets and page numbers from the file before relying on them. Opening goes from the
 * header to libmdb's handle, then to the map of the table list, and only then to the list itself.
 * Reading a table needs a file opened that way: it finds the table in the handle's catalogue, then
 * walks the file page by page and turns each live row into a list of values in column order. The
 * page buffer inside the handle is shared state that each page read overwrites. Failures come back
 * as a message that starts with the file's name.
 */
#include "transfer/AccessReader.h"

// libmdb's header needs glib's types first.
#include <glib.h>
#include <mdbtools.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>

namespace {

// The array counts its closing zero, so sizeof is 16 and the comparison covers bytes 4 to 19 of
// the header. The version byte at 0x14 follows directly.
constexpr char jetSignature[] = "Standard Jet DB";

QString fail(const QString& path, const QString& why) {
    // Both texts go into one arg call, so a "%1" or "%2" within a file name is not taken for a
    // placeholder.
    return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), why);
}

// Page size by header, or 0 with the reason.
int pageSizeOf(const QString& path, int* version, QString* why) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("it can't be read (%1).").arg(f.errorString());
        return 0;
    }
    const QByteArray head = f.read(0x20);
    // The length is tested first, so the indexing after it stays inside the bytes actually read.
    if (head.size() < 0x20 || head[0] != 0 || head[1] != 1 || head[2] != 0 || head[3] != 0 ||
        std::memcmp(head.constData() + 4, jetSignature, sizeof jetSignature) != 0) {
        *why = QStringLiteral("it is not an Access (Jet) database.");
        return 0;
    }
    // The cast keeps a byte above 127 from turning negative where char is signed.
    const int v = static_cast<unsigned char>(head[0x14]);
    int page = 0;
    if (v == MDB_VER_JET3) {
        page = 2048;
        *version = 3;
    } else if (v == MDB_VER_JET4) {
        page = 4096;
        *version = 4;
    } else {
        *why = QStringLiteral("its database format is newer than Jet 4.");
        return 0;
    }
    const qint64 size = f.size();
    // The header page, the catalogue's page and at least one more.
    if (size < 3 * page || size % page != 0) {
        *why = QStringLiteral("the file is cut short or damaged (%1 bytes is no whole number of "
                              "%2-byte pages).")
                   .arg(size)
                   .arg(page);
        return 0;
    }
    return page;
}

// Whole days count from 30 December 1899 and the fraction is the time of day, which runs forward
// for negative counts too. So 41000.5 is noon on 1 April 2012, and -1.25 is 06:00 on 29 December
// 1899, not 18:00 the day before. UTC keeps clock changes from shifting the result.
QDateTime fromDayCount(double days) {
    static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    const double whole = std::trunc(days);
    const qint64 ms = qint64(std::llround(std::fabs(days - whole) * 86400000.0));
    return base.addDays(qint64(whole)).addMSecs(ms);
}

// Several Jet types fold into one kind, so readTable keeps the raw type codes as well to decode
// by. Columns of kind Other stay in the table, but their values come back null.
AccessColumn::Kind kindOf(int type) {
    switch (type) {
    case MDB_TEXT:
    case MDB_MEMO:
        return AccessColumn::Text;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return AccessColumn::Integer;
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_MONEY:
        return AccessColumn::Double;
    case MDB_DATETIME:
        return AccessColumn::DateTime;
    case MDB_BOOL:
        return AccessColumn::Boolean;
    default:
        return AccessColumn::Other;
    }
}

// libmdb walks a table through its usage map and trusts it: a damaged map makes it
// read through a null pointer or end the process. A map is used only when it is one
// of the two kinds and names pages inside the file.
bool usageMapSane(const MdbTableDef* t, qint64 pageCount) {
    if (!t || !t->usage_map || t->map_sz < 1) return false;
    const unsigned char* map = t->usage_map;
    // Kind 0 is the kind byte followed by the four-byte number of its first page, hence the
    // minimum of five bytes.
    if (map[0] == 0)
        return t->map_sz >= 5 && mdb_get_int32(const_cast<unsigned char*>(map), 1) >= 0 &&
               qint64(guint32(mdb_get_int32(const_cast<unsigned char*>(map), 1))) < pageCount;
    if (map[0] != 1) return false;
    // Kind 1 is a list of four-byte page numbers after the kind byte, where 0 marks an unused
    // entry. Only whole entries are read: a map of 9 bytes gives those at 1 and 5. In a file of
    // 100 pages, 99 passes and 100 fails.
    for (size_t at = 1; at + 4 <= t->map_sz; at += 4) {
        // Read as unsigned, a number with its top bit set becomes very large and fails the limit,
        // where a negative one would slip under it.
        const guint32 pg = guint32(mdb_get_int32(const_cast<unsigned char*>(map), int(at)));
        if (pg != 0 && qint64(pg) >= pageCount) return false;
    }
    return true;
}

} // namespace

// Owns libmdb's handle, so that an early return from open closes the database along with the
// unfinished AccessFile.
struct AccessFile::Handle {
    MdbHandle* mdb = nullptr;
    ~Handle() {
        if (mdb) mdb_close(mdb);
    }
};

// Defined below Handle, because deleting the handle needs its complete type.
AccessFile::~AccessFile() = default;

// Looks at the header and the file size only and does not open the database through libmdb, so
// success doesn't promise that open will succeed.
Status AccessFile::checkFile(const QString& path) {
    int version = 0;
    QString why;
    if (!pageSizeOf(path, &version, &why)) return Status::fail(fail(path, why));
    return Status::success();
}

Result<std::unique_ptr<AccessFile>> AccessFile::open(const QString& path) {
    using R = Result<std::unique_ptr<AccessFile>>;
    int version = 0;
    QString why;
    if (!pageSizeOf(path, &version, &why)) return R::fail(fail(path, why));
    std::unique_ptr<AccessFile> file(new AccessFile);
    file->m_path = path;
    file->m_version = version;
    file->m_handle = std::make_unique<Handle>();
    const QByteArray native = QFile::encodeName(path);
    file->m_handle->mdb = mdb_open(native.constData(), MDB_NOFLAGS);
    MdbHandle* mdb = file->m_handle->mdb;
    if (!mdb) return R::fail(fail(path, QStringLiteral("the database can't be opened.")));
    // The list of tables is itself a table (page 2): its map is checked before libmdb
    // walks it.
    {
        // No catalogue has been read yet, so the entry for the table list is made by hand, zeroed
        // first so that the fields not set here hold no stray bytes.
        MdbCatalogEntry objects;
        std::memset(&objects, 0, sizeof objects);
        objects.mdb = mdb;
        std::strcpy(objects.object_name, "MSysObjects");
        objects.object_type = MDB_TABLE;
        objects.table_pg = 2;
        MdbTableDef* t = mdb_read_table(&objects);
        // The map is judged against the number of pages: a Jet 4 file of 40960 bytes has 10, so
        // page 9 is the last one it may name. A table that couldn't be read is null here and
        // counts as damaged.
        const bool sane = usageMapSane(t, QFileInfo(path).size() / (version == 3 ? 2048 : 4096));
        // Freed before the result is acted on, so the failing return doesn't leak it.
        if (t) mdb_free_tabledef(t);
        if (!sane) return R::fail(fail(path, QStringLiteral("its list of tables is damaged.")));
    }
    GPtrArray* catalog = mdb_read_catalog(mdb, MDB_TABLE);
    if (!catalog) return R::fail(fail(path, QStringLiteral("its list of tables can't be read.")));
    for (guint i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        // System tables are passed over here, and readTable applies the same test, so a name
        // missing from this list can't be read by asking for it directly.
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            file->m_tables << QString::fromUtf8(entry->object_name);
    }
    return R(std::move(file));
}

Result<AccessTable> AccessFile::readTable(const QString& name) {
    using R = Result<AccessTable>;
    MdbHandle* mdb = m_handle->mdb;
    MdbCatalogEntry* entry = nullptr;
    // The first match wins, and case is ignored; the name given back in the result is the file's
    // own spelling.
    for (guint i = 0; i < mdb->num_catalog && !entry; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && mdb_is_user_table(e) &&
            QString::fromUtf8(e->object_name).compare(name, Qt::CaseInsensitive) == 0)
            entry = e;
    }
    if (!entry) return R::fail(fail(m_path, QStringLiteral("it has no table %1.").arg(name)));
    MdbTableDef* table = mdb_read_table(entry);
    if (!table)
        return R::fail(fail(m_path, QStringLiteral("the table %1 can't be read.").arg(name)));
    // Frees the definition on each of the many returns below. It is declared after the null check,
    // so its pointer is valid.
    struct Free {
        MdbTableDef* t;
        ~Free() { mdb_free_tabledef(t); }
    } freeTable{table};
    // The upper limit matters because the fields array further down has room for MDB_MAX_COLS
    // entries and no more.
    if (!mdb_read_columns(table) || table->num_cols == 0 || table->num_cols > MDB_MAX_COLS)
        return R::fail(fail(m_path, QStringLiteral("the columns of %1 can't be read.").arg(name)));

    AccessTable out;
    out.name = QString::fromUtf8(entry->object_name);
    QList<int> types;
    for (unsigned int c = 0; c < table->num_cols; ++c) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
        AccessColumn ac;
        ac.name = QString::fromUtf8(col->name);
        ac.kind = kindOf(col->col_type);
        // Jet 4 counts two bytes to a character, so a stored size of 100 means 50 characters there
        // and 100 in Jet 3. Other types report 0.
        ac.size = col->col_type == MDB_TEXT ? col->col_size / (m_version == 4 ? 2 : 1) : 0;
        out.columns << ac;
        types << col->col_type;
    }

    const int pageSize = int(mdb->fmt->pg_size);
    // The number in the message counts the rows already taken, plus one: after 12 good rows it
    // says record 13. Deleted rows are not counted.
    auto damaged = [&](qsizetype row) {
        return R::fail(
            fail(m_path, QStringLiteral("record %1 of %2 is damaged.").arg(row + 1).arg(out.name)));
    };
    MdbField fields[MDB_MAX_COLS];
    // The table's rows lie on the data pages that name its definition page as their
    // owner. They are found by walking the pages in file order rather than through the
    // table's usage map, whose reader trusts the map's bytes.
    const guint32 tablePage = guint32(entry->table_pg);
    const QFileInfo info(m_path);
    const qint64 pageCount = info.size() / pageSize;
    const int rowCountOffset = mdb->fmt->row_count_offset;
    // Page 0 is the file's header, so the walk starts at 1.
    for (qint64 pg = 1; pg < pageCount; ++pg) {
        if (mdb_read_pg(mdb, (unsigned long)pg) != pageSize)
            return R::fail(fail(m_path, QStringLiteral("page %1 can't be read.").arg(pg)));
        // Bytes 4 to 7 of a data page name its owner. Testing the page type first matters, as
        // those bytes mean something else on other pages.
        if (mdb->pg_buf[0] != MDB_PAGE_DATA || guint32(mdb_get_int32(mdb->pg_buf, 4)) != tablePage)
            continue;
        const int rows = mdb_get_int16(mdb->pg_buf, rowCountOffset);
        // The count is followed by two bytes for each row, and that list must end within the page.
        // With the count at offset 12 of a 4096-byte page, at most 2041 rows fit.
        if (rows < 0 || rowCountOffset + 2 + rows * 2 > pageSize)
            return R::fail(
                fail(m_path, QStringLiteral("page %1 of %2 is damaged.").arg(pg).arg(out.name)));
        for (int slot = 0; slot < rows; ++slot) {
            const qsizetype rowNo = out.rows.size();
            int start = 0;
            size_t length = 0;
            if (mdb_find_row(mdb, slot, &start, &length) != 0) return damaged(rowNo);
            // The flag has to be tested before the mask below removes it, or deleted rows would
            // come back as live ones.
            if (start & 0x4000) continue; // a deleted row
            // Keeps the low 13 bits, the offset within the page. A start of 4000 with a length of
            // 90 ends at 4090 and fits a 4096-byte page; a length of 100 would end at 4100 and is
            // refused.
            start &= 0x1fff;
            if (start <= 0 || length == 0 || start + qint64(length) > pageSize)
                return damaged(rowNo);
            const int n = mdb_crack_row(table, start, length, fields);
            // A count that differs from the definition would put values under the wrong columns,
            // so the row is refused as damaged.
            if (n != int(table->num_cols)) return damaged(rowNo);
            QVariantList values;
            values.reserve(n);
            for (int c = 0; c < n; ++c) {
                const MdbField& f = fields[c];
                const int type = types[c];
                // This must come before the null test: a No is stored as a set null flag and would
                // otherwise come out as a missing value.
                if (type == MDB_BOOL) {
                    // A yes/no value lives in the null mask.
                    values << QVariant(!f.is_null);
                    continue;
                }
                if (f.is_null) {
                    values << QVariant();
                    continue;
                }
                // Checks the field against the page; need then checks that it is wide enough for
                // its type, so the fixed-size reads below stay inside the field.
                if (f.start < 0 || f.siz < 0 || f.start + f.siz > pageSize) return damaged(rowNo);
                auto need = [&](int bytes) { return f.siz >= bytes; };
                const unsigned char* p = mdb->pg_buf + f.start;
                switch (type) {
                case MDB_BYTE:
                    if (!need(1)) return damaged(rowNo);
                    values << QVariant(qint64(p[0]));
                    break;
                case MDB_INT:
                    if (!need(2)) return damaged(rowNo);
                    // The narrowing restores the sign: 65535 becomes -1. The four-byte case below
                    // does the same with qint32.
                    values << QVariant(qint64(qint16(mdb_get_int16(mdb->pg_buf, f.start))));
                    break;
                case MDB_LONGINT:
                    if (!need(4)) return damaged(rowNo);
                    values << QVariant(qint64(qint32(mdb_get_int32(mdb->pg_buf, f.start))));
                    break;
                case MDB_FLOAT:
                    if (!need(4)) return damaged(rowNo);
                    values << QVariant(double(mdb_get_single(mdb->pg_buf, f.start)));
                    break;
                case MDB_DOUBLE:
                    if (!need(8)) return damaged(rowNo);
                    values << QVariant(mdb_get_double(mdb->pg_buf, f.start));
                    break;
                case MDB_MONEY: {
                    if (!need(8)) return damaged(rowNo);
                    qint64 v = 0;
                    // Copied byte by byte because the field may start at an address not aligned
                    // for a 64-bit read. The amount is a whole number of ten-thousandths: 12505000
                    // gives 1250.5.
                    std::memcpy(&v, p, 8);
                    values << QVariant(double(v) / 10000.0);
                    break;
                }
                case MDB_DATETIME: {
                    if (!need(8)) return damaged(rowNo);
                    // Checked before the conversion, since turning a NaN or a huge double into a
                    // whole number of days is undefined.
                    const double days = mdb_get_double(mdb->pg_buf, f.start);
                    // Jet's range: years 100 to 9999.
                    if (!std::isfinite(days) || days < -657434.0 || days > 2958466.0)
                        return damaged(rowNo);
                    values << QVariant(fromDayCount(days));
                    break;
                }
                case MDB_TEXT:
                case MDB_MEMO: {
                    // An empty text stays distinct from a missing one: it gives an empty string,
                    // while a null field gave an invalid QVariant above.
                    if (f.siz == 0) {
                        values << QVariant(QString(QLatin1String("")));
                        break;
                    }
                    char* text = mdb_col_to_string(mdb, mdb->pg_buf, f.start, type, f.siz);
                    values << QVariant(text ? QString::fromUtf8(text) : QString(QLatin1String("")));
                    // The text belongs to the caller and is freed once QString has copied it;
                    // g_free accepts null.
                    g_free(text);
                    break;
                }
                default:
                    // The null holds the column's place, so that later values still line up with
                    // out.columns.
                    values << QVariant();
                    break;
                }
            }
            // A row is added only once it is complete. A damaged one ends the whole read with a
            // failure, so callers never get part of a table.
            out.rows << values;
        }
    }
    return out;
}
