#include "transfer/DbfReader.h"

#include <shapefil.h>

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {

const char16_t cp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
const char16_t cp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// shapelib names the file it wants (".dbf", ".DBF", ".cpg"); these hooks open
// the one file found instead, and keep its last complaint.
thread_local const char* t_exactPath = nullptr;
thread_local QString t_lastError;

SAFile hookOpen(const char* filename, const char* access) {
    const size_t n = std::strlen(filename);
    if (n >= 4 &&
        (std::strcmp(filename + n - 4, ".cpg") == 0 || std::strcmp(filename + n - 4, ".CPG") == 0))
        return nullptr;
    if (!t_exactPath || std::strchr(access, 'w') || std::strchr(access, '+') ||
        std::strchr(access, 'a'))
        return nullptr; // never anything but reading
    return reinterpret_cast<SAFile>(std::fopen(t_exactPath, "rb"));
}
SAOffset hookRead(void* p, SAOffset size, SAOffset count, SAFile file) {
    return std::fread(p, size, count, reinterpret_cast<FILE*>(file));
}
SAOffset hookWrite(void*, SAOffset, SAOffset, SAFile) {
    return 0;
}
SAOffset hookSeek(SAFile file, SAOffset offset, int whence) {
    return SAOffset(std::fseek(reinterpret_cast<FILE*>(file), long(offset), whence));
}
SAOffset hookTell(SAFile file) {
    return SAOffset(std::ftell(reinterpret_cast<FILE*>(file)));
}
int hookFlush(SAFile) {
    return 0;
}
int hookClose(SAFile file) {
    return std::fclose(reinterpret_cast<FILE*>(file));
}
int hookRemove(const char*) {
    return -1;
}
void hookError(const char* message) {
    t_lastError = QString::fromLocal8Bit(message);
}

} // namespace

int DbfTable::indexOf(const QString& column) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

namespace dbfReader {

QString decode(const QByteArray& bytes, int languageDriver) {
    // 0x02 and 0x64 onwards are the other DOS pages; 850 is the one of the region's machines.
    const char16_t* high = languageDriver == 0x02 ? cp850High : cp437High;
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += b < 0x80 ? QChar(b) : QChar(high[b - 0x80]);
    }
    return out;
}

Result<DbfTable> read(const QString& path) {
    using R = Result<DbfTable>;
    const QFileInfo info(path);
    const QString file = info.fileName();
    auto fail = [&file](const QString& why) {
        return R::fail(QStringLiteral("%1: %2").arg(file, why));
    };
    if (!info.isFile()) return fail(QStringLiteral("the file is missing."));

    SAHooks hooks;
    std::memset(&hooks, 0, sizeof hooks);
    hooks.FOpen = hookOpen;
    hooks.FRead = hookRead;
    hooks.FWrite = hookWrite;
    hooks.FSeek = hookSeek;
    hooks.FTell = hookTell;
    hooks.FFlush = hookFlush;
    hooks.FClose = hookClose;
    hooks.Remove = hookRemove;
    hooks.Error = hookError;
    hooks.Atof = [](const char* s) { return std::atof(s); };

    const QByteArray native = QFile::encodeName(path);
    t_exactPath = native.constData();
    t_lastError.clear();
    // shapelib puts its own ending on the name; the hooks ignore it.
    DBFHandle dbf = DBFOpenLL(native.constData(), "rb", &hooks);
    t_exactPath = nullptr;
    if (!dbf)
        return fail(t_lastError.isEmpty() ? QStringLiteral("it is not a dBase file.")
                                          : t_lastError);
    struct Closer {
        DBFHandle h;
        ~Closer() { DBFClose(h); }
    } closer{dbf};

    const int fields = DBFGetFieldCount(dbf);
    const int records = DBFGetRecordCount(dbf);
    if (fields <= 0 || records < 0 || dbf->nRecordLength <= 0)
        return fail(QStringLiteral("it is not a dBase file (no fields)."));
    const qint64 needed = qint64(dbf->nHeaderLength) + qint64(records) * dbf->nRecordLength;
    if (info.size() < needed)
        return fail(QStringLiteral("the file is cut short: %1 records need %2 bytes, it has %3.")
                        .arg(records)
                        .arg(needed)
                        .arg(info.size()));

    const int ldid = dbf->iLanguageDriver;
    DbfTable out;
    out.name = info.completeBaseName();
    for (int i = 0; i < fields; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(dbf, i, name, &width, &decimals);
        DbfColumn c;
        c.name = QString::fromLatin1(name).trimmed();
        c.type = DBFGetNativeFieldType(dbf, i);
        c.width = width;
        c.decimals = decimals;
        if (c.name.isEmpty()) return fail(QStringLiteral("field %1 has no name.").arg(i + 1));
        out.columns << c;
    }

    out.rows.reserve(records);
    for (int r = 0; r < records; ++r) {
        auto bad = [&](const QString& why) {
            return fail(QStringLiteral("record %1: %2").arg(r + 1).arg(why));
        };
        // The first read of a record loads it; a failed load gives null.
        const char* first = DBFReadStringAttribute(dbf, r, 0);
        if (!first)
            return bad(t_lastError.isEmpty() ? QStringLiteral("it can't be read.") : t_lastError);
        if (DBFIsRecordDeleted(dbf, r)) continue;
        QVariantList values;
        QStringList numbers;
        values.reserve(fields);
        for (int i = 0; i < fields; ++i) {
            const DbfColumn& c = out.columns[i];
            const char* raw = DBFReadStringAttribute(dbf, r, i);
            if (!raw) return bad(QStringLiteral("field %1 can't be read.").arg(c.name));
            const QByteArray bytes(raw);
            const QByteArray trimmed = bytes.trimmed();
            QString numberText;
            switch (c.type) {
            case 'N':
            case 'F': {
                if (trimmed.isEmpty() || trimmed.startsWith('*')) {
                    values << QVariant();
                    break;
                }
                bool ok = false;
                if (c.decimals == 0) {
                    const qint64 v = trimmed.toLongLong(&ok);
                    if (ok) {
                        values << QVariant(v);
                        numberText = QString::fromLatin1(trimmed);
                        break;
                    }
                }
                const double d = trimmed.toDouble(&ok);
                if (!ok)
                    return bad(QStringLiteral("%1 holds \"%2\", which is no number.")
                                   .arg(c.name, QString::fromLatin1(trimmed)));
                values << QVariant(d);
                numberText = QString::fromLatin1(trimmed);
                break;
            }
            case 'D': {
                if (trimmed.isEmpty() || trimmed == "00000000" || trimmed == "0") {
                    values << QVariant();
                    break;
                }
                const QDate d =
                    QDate::fromString(QString::fromLatin1(trimmed), QStringLiteral("yyyyMMdd"));
                if (!d.isValid())
                    return bad(QStringLiteral("%1 holds \"%2\", which is no date.")
                                   .arg(c.name, QString::fromLatin1(trimmed)));
                values << QVariant(d);
                break;
            }
            case 'L': {
                const char ch = trimmed.isEmpty() ? '?' : trimmed[0];
                if (ch == 'T' || ch == 't' || ch == 'Y' || ch == 'y')
                    values << QVariant(true);
                else if (ch == 'F' || ch == 'f' || ch == 'N' || ch == 'n')
                    values << QVariant(false);
                else
                    values << QVariant();
                break;
            }
            default:
                // dBase has no NULL text: a blank field is a zero-length text.
                values << QVariant(decode(bytes, ldid));
                break;
            }
            numbers << numberText;
        }
        out.rows << values;
        out.numberTexts << numbers;
    }
    return out;
}

} // namespace dbfReader
