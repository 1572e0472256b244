/*
 * Loads a dBase table whole into memory and turns its records into typed rows. read() fetches the
 * bytes, has headerProblem() check the lengths the library will rely on, and then opens a shapelib
 * handle whose file hooks work on those bytes instead of the disk. The bytes reach the hooks
 * through a thread-local pointer that is set just for the open call, and shapelib's complaints
 * come back through another thread-local. After that, fields are cut straight from the raw records
 * at the offsets shapelib worked out, and text passes through decode() with the table's language
 * driver.
 */
#include "transfer/DbfReader.h"

#include <shapefil.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// Indexed by the byte minus 0x80, so it must keep exactly 128 entries in code page order; decode()
// handles the lower half itself.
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

// shapelib names the file it wants (".dbf", ".DBF", ".cpg"); these hooks give it the
// bytes of the one file found instead, read once (it seeks before every record, and a
// seek on a stream is a system call), and keep its last complaint.
struct OpenBytes {
    // Borrowed from read(), whose buffer must outlive the handle that shapelib keeps.
    const QByteArray* data;
    // May stand beyond the end after a seek; hookRead() then finds nothing left and returns 0.
    qint64 pos;
};
// Hands the buffer to hookOpen(), which has no parameter for it. Being per thread, it lets reads
// on different threads keep their own buffers apart.
thread_local const QByteArray* t_content = nullptr;
// Each complaint replaces the one before, and read() clears it before opening, so a message from
// an earlier table can't show up in a later failure.
thread_local QString t_lastError;

SAFile hookOpen(const char* filename, const char* access) {
    const size_t n = std::strlen(filename);
    if (n >= 4 &&
        (std::strcmp(filename + n - 4, ".cpg") == 0 || std::strcmp(filename + n - 4, ".CPG") == 0))
        return nullptr;
    if (!t_content || std::strchr(access, 'w') || std::strchr(access, '+') ||
        std::strchr(access, 'a'))
        return nullptr; // never anything but reading
    // SAFile is opaque to shapelib, so the cursor travels under that type and each hook casts it
    // back. It lives until hookClose().
    return reinterpret_cast<SAFile>(new OpenBytes{t_content, 0});
}
// Follows fread: whole items only, and the count of items is returned, not bytes. With 100 bytes
// left, a request for 5 items of 32 copies 3 of them, moves the position by 96 and returns 3.
SAOffset hookRead(void* p, SAOffset size, SAOffset count, SAFile file) {
    auto* f = reinterpret_cast<OpenBytes*>(file);
    const qint64 left = f->data->size() - f->pos;
    // Must come before the division by size, and before left is cast to SAOffset, which a negative
    // value would not survive.
    if (size == 0 || count == 0 || left <= 0) return 0;
    const SAOffset items = std::min<SAOffset>(count, SAOffset(left) / size);
    std::memcpy(p, f->data->constData() + f->pos, size_t(items * size));
    f->pos += qint64(items * size);
    return items;
}
SAOffset hookWrite(void*, SAOffset, SAOffset, SAFile) {
    return 0;
}
// Any whence other than SEEK_CUR and SEEK_END counts from the start. A target before the first
// byte is refused and leaves the position alone; one past the end is accepted.
SAOffset hookSeek(SAFile file, SAOffset offset, int whence) {
    auto* f = reinterpret_cast<OpenBytes*>(file);
    const qint64 base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->data->size() : 0;
    const qint64 to = base + qint64(offset);
    if (to < 0) return SAOffset(-1);
    f->pos = to;
    return 0;
}
SAOffset hookTell(SAFile file) {
    return SAOffset(reinterpret_cast<OpenBytes*>(file)->pos);
}
int hookFlush(SAFile) {
    return 0;
}
// Frees the cursor alone; the bytes still belong to read().
int hookClose(SAFile file) {
    delete reinterpret_cast<OpenBytes*>(file);
    return 0;
}
int hookRemove(const char*) {
    return -1;
}
void hookError(const char* message) {
    t_lastError = QString::fromLocal8Bit(message);
}

// Why the dBase header at path can't be trusted, or "" when it can: a known version
// byte, the field list inside the header and closed by its terminator, and a record
// length of the deletion flag and the fields' widths.
QString headerProblem(const QByteArray& content) {
    const QString notDbase = QStringLiteral("it is not a dBase file (%1).");
    const qint64 size = content.size();
    const QByteArray fixed = content.left(32);
    if (fixed.size() < 32) return notDbase.arg(QStringLiteral("its header is cut short"));
    // Goes through uchar because a plain char may be signed: a version byte such as 0x83 would
    // turn negative and match nothing in the list.
    const auto byte = [](const QByteArray& b, int i) { return int(static_cast<uchar>(b[i])); };
    static const int versions[] = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43,
                                   0x63, 0x83, 0x8B, 0x8E, 0xCB, 0xF5, 0xFB};
    if (std::find(std::begin(versions), std::end(versions), byte(fixed, 0)) == std::end(versions))
        return notDbase.arg(QStringLiteral("no dBase version byte"));
    // Both lengths are stored low byte first: 0x61 0x00 gives 97, the header of a table with two
    // fields (32 + 2 * 32 + 1).
    const int headerLength = byte(fixed, 8) | byte(fixed, 9) << 8;
    const int recordLength = byte(fixed, 10) | byte(fixed, 11) << 8;
    // The least a table can have is the fixed 32 bytes, one field entry of 32 and the terminator,
    // with records of a deletion flag and one byte.
    if (headerLength < 32 + 32 + 1 || recordLength < 2)
        return notDbase.arg(QStringLiteral("its header and record lengths are damaged"));
    if (size < headerLength) return notDbase.arg(QStringLiteral("its header is cut short"));
    const QByteArray fields = content.mid(32, headerLength - 32);
    if (fields.size() < headerLength - 32)
        return notDbase.arg(QStringLiteral("its header is cut short"));
    // Starts at 1 for the deletion flag that precedes the fields in a record.
    int widths = 1;
    int at = 0;
    // Steps over the 32-byte field entries, adding the width held in byte 16 of each, until an
    // entry starts with the terminator. Fields of 10 and 5 give widths 16 and at 64, and the
    // terminator is then expected at fields[64].
    for (; at + 32 <= fields.size() && fields[at] != '\x0d'; at += 32)
        widths += byte(fields, at + 16);
    if (at >= fields.size() || fields[at] != '\x0d')
        return notDbase.arg(QStringLiteral("its list of fields has no end"));
    if (at == 0) return notDbase.arg(QStringLiteral("it has no field"));
    // Tested apart from the mismatch below to give its own reason. Such a header would let read()
    // cut fields from beyond the record.
    if (widths > recordLength)
        return notDbase.arg(QStringLiteral("its fields are wider than its records"));
    if (widths != recordLength)
        return QStringLiteral("its record length (%1) does not match its fields (%2); the header "
                              "is damaged.")
            .arg(recordLength)
            .arg(widths);
    return QString();
}

} // namespace

// When two columns differ only in case, the first one is found.
int DbfTable::indexOf(const QString& column) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

namespace dbfReader {

// Pure ASCII takes a shortcut, since both pages agree with Latin-1 there. Otherwise each byte
// becomes one QChar: below 0x80 as it is, above through the table.
QString decode(QByteArrayView bytes, int languageDriver) {
    // 0x02 and 0x64 onwards are the other DOS pages; 850 is the one of the region's machines.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        return bytes.isEmpty() ? QString(QLatin1String("")) : QString::fromLatin1(bytes);
    // Only 0x02 picks 850; any other driver byte, 0 included, falls to 437. Byte 0x9B is entry 27,
    // which is U+00F8 in the first table and U+00A2 in the second.
    const char16_t* high = languageDriver == 0x02 ? cp850High : cp437High;
    // One byte makes one character, so the length is known beforehand and the loop below fills
    // every place left uninitialized here.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *to++ = b < 0x80 ? QChar(b) : QChar(high[b - 0x80]);
    }
    return out;
}

// Any bad value in a kept record fails the whole table: the caller gets every record that isn't
// deleted, or a reason, and never a part.
Result<DbfTable> read(const QString& path) {
    using R = Result<DbfTable>;
    const QFileInfo info(path);
    const QString file = info.fileName();
    auto fail = [&file](const QString& why) {
        return R::fail(QStringLiteral("%1: %2").arg(file, why));
    };
    if (!info.isFile()) return fail(QStringLiteral("the file is missing."));
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("it can't be read (%1).").arg(source.errorString()));
    const QByteArray content = source.readAll();
    // readAll() returns what it managed to get and has no failure result of its own, so the length
    // is compared with the size the file system gave.
    if (content.size() != info.size())
        return fail(QStringLiteral("it can't be read whole (%1).").arg(source.errorString()));
    source.close();
    // shapelib trusts the header's lengths: they are checked against the file first.
    if (const QString why = headerProblem(content); !why.isEmpty()) return fail(why);

    SAHooks hooks;
    // Leaves every hook that isn't set below as a null pointer instead of stack garbage.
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
    t_content = &content;
    t_lastError.clear();
    // shapelib puts its own ending on the name; the hooks ignore it.
    DBFHandle dbf = DBFOpenLL(native.constData(), "rb", &hooks);
    // Cleared at once, whether the open worked or not, so that no pointer to this call's local
    // buffer stays behind. The open cursor holds its own copy of the pointer.
    t_content = nullptr;
    if (!dbf)
        return fail(t_lastError.isEmpty() ? QStringLiteral("it is not a dBase file.")
                                          : t_lastError);
    // Closes the handle on every return from here on, the failures inside the record loop
    // included. It is declared after content and so is destroyed before it.
    struct Closer {
        DBFHandle h;
        ~Closer() { DBFClose(h); }
    } closer{dbf};

    const int fields = DBFGetFieldCount(dbf);
    const int records = DBFGetRecordCount(dbf);
    if (fields <= 0 || records < 0 || dbf->nRecordLength <= 0)
        return fail(QStringLiteral("it is not a dBase file (no fields)."));
    // Widened before multiplying so that a huge record count can't overflow an int. With a header
    // of 97 and 3 records of 16, 145 bytes are needed: 144 is cut short, 146 passes with one
    // trailing byte, and 161 leaves room for another record and is refused below.
    const qint64 needed = qint64(dbf->nHeaderLength) + qint64(records) * dbf->nRecordLength;
    if (content.size() < needed)
        return fail(QStringLiteral("the file is cut short: %1 records need %2 bytes, it has %3.")
                        .arg(records)
                        .arg(needed)
                        .arg(content.size()));
    // A count too small would leave the records after it out without a word.
    if (content.size() - needed >= dbf->nRecordLength)
        return fail(QStringLiteral("it holds more than its %1 records (%2 bytes follow them); its "
                                   "record count is damaged.")
                        .arg(records)
                        .arg(content.size() - needed));

    const int ldid = dbf->iLanguageDriver;
    DbfTable out;
    out.name = info.completeBaseName();
    for (int i = 0; i < fields; ++i) {
        // Zeroed and one longer than the library's limit, so the name always ends in a NUL.
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(dbf, i, name, &width, &decimals);
        DbfColumn c;
        c.name = QString::fromLatin1(name).trimmed();
        c.type = DBFGetNativeFieldType(dbf, i);
        c.width = width;
        c.decimals = decimals;
        // Columns are looked up by name later, so a nameless one stops the read; the message
        // counts fields from 1.
        if (c.name.isEmpty()) return fail(QStringLiteral("field %1 has no name.").arg(i + 1));
        out.columns << c;
    }

    // Each record is read whole once and its fields are cut from it where they lie (the
    // header check holds every field inside the record); text is made only for what is kept.
    QList<int> offsets, widths;
    for (int i = 0; i < fields; ++i) {
        offsets << dbf->panFieldOffset[i];
        widths << dbf->panFieldSize[i];
    }
    // The count comes from the header, but the size check above has already bound it to what the
    // file really holds.
    out.rows.reserve(records);
    out.numberTexts.reserve(records);
    for (int r = 0; r < records; ++r) {
        // Numbers records from 1 by their place in the file, deleted ones counted too.
        auto bad = [&](const QString& why) {
            return fail(QStringLiteral("record %1: %2").arg(r + 1).arg(why));
        };
        // The pointer leads into memory shapelib owns and reuses for the next record, so whatever
        // is kept from it must be copied within this turn of the loop.
        const char* record = DBFReadTuple(dbf, r);
        if (!record)
            return bad(t_lastError.isEmpty() ? QStringLiteral("it can't be read.") : t_lastError);
        if (record[0] == '*') continue; // deleted
        QVariantList values;
        QStringList numbers;
        values.reserve(fields);
        for (int i = 0; i < fields; ++i) {
            const DbfColumn& c = out.columns[i];
            // The field as the library gives it: up to a NUL, without the spaces around it.
            const char* at = record + offsets[i];
            // Fields lie side by side without a NUL between them, so the search must stop at the
            // field's width or it would run into the next field.
            QByteArrayView bytes(at, qsizetype(::strnlen(at, size_t(widths[i]))));
            while (!bytes.isEmpty() && bytes.front() == ' ')
                bytes = bytes.sliced(1);
            while (!bytes.isEmpty() && bytes.back() == ' ')
                bytes.chop(1);
            // Also strips tabs and other white space, for the typed fields; text fields use bytes,
            // which lost nothing but outer spaces.
            const QByteArrayView trimmed = bytes.trimmed();
            // The text a number had, kept only where it is not the value's own text.
            auto keepText = [&] {
                // Sized at the first text kept, so a row without any has an empty list; users must
                // check the size before indexing.
                if (numbers.isEmpty()) numbers.resize(fields);
                numbers[i] = QString::fromLatin1(trimmed);
            };
            switch (c.type) {
            case 'N':
            case 'F': {
                // Asterisks are what dBase writes when a number doesn't fit its field; there is no
                // value to recover, so it becomes NULL like a blank.
                if (trimmed.isEmpty() || trimmed.front() == '*') {
                    values << QVariant();
                    break;
                }
                if (c.decimals == 0) {
                    qint64 v = 0;
                    const auto [end, ec] = std::from_chars(trimmed.begin(), trimmed.end(), v);
                    bool ok = ec == std::errc() && end == trimmed.end();
                    // from_chars() refuses a leading plus sign, which toLongLong() accepts, so
                    // "+5" gets its second chance here.
                    if (!ok) v = trimmed.toByteArray().toLongLong(&ok);
                    if (ok) {
                        values << QVariant(v);
                        // Leading zeros, a plus sign and a minus before a zero are lost in a
                        // qint64: "007" comes back as 7, so its text is kept, while "0" and "-12"
                        // need none. The test on size comes first, so trimmed[1] exists when it is
                        // looked at.
                        const bool ownText =
                            trimmed.size() == 1 || (trimmed[0] != '0' && trimmed[0] != '+' &&
                                                    !(trimmed[0] == '-' && trimmed[1] == '0'));
                        if (!ownText) keepText();
                        break;
                    }
                }
                // Also reached by a column without decimals whose text is no whole number: "12.5"
                // stops the integer parse at the point and is stored as a double.
                double d = 0;
                const auto [end, ec] = std::from_chars(trimmed.begin(), trimmed.end(), d);
                bool ok = ec == std::errc() && end == trimmed.end();
                if (!ok) d = trimmed.toByteArray().toDouble(&ok);
                if (!ok)
                    return bad(QStringLiteral("%1 holds \"%2\", which is no number.")
                                   .arg(c.name, QString::fromLatin1(trimmed)));
                values << QVariant(d);
                // Kept for every double, because the value alone doesn't tell how it was written:
                // "12.50" and "12.5" are the same number.
                keepText();
                break;
            }
            case 'D': {
                if (trimmed.isEmpty() || trimmed == "00000000" || trimmed == "0") {
                    values << QVariant();
                    break;
                }
                QDate d;
                if (trimmed.size() == 8 && std::all_of(trimmed.begin(), trimmed.end(), [](char ch) {
                        return ch >= '0' && ch <= '9';
                    })) {
                    const auto digits = [&trimmed](int from, int n) {
                        int v = 0;
                        for (int k = from; k < from + n; ++k)
                            v = v * 10 + (trimmed[k] - '0');
                        return v;
                    };
                    // "19980315" gives 1998, 3 and 15. The digits aren't checked against the
                    // calendar here: "19980230" makes an invalid QDate, which the test below turns
                    // into a failure.
                    d = QDate(digits(0, 4), digits(4, 2), digits(6, 2));
                } else {
                    d = QDate::fromString(QString::fromLatin1(trimmed), QStringLiteral("yyyyMMdd"));
                }
                if (!d.isValid())
                    return bad(QStringLiteral("%1 holds \"%2\", which is no date.")
                                   .arg(c.name, QString::fromLatin1(trimmed)));
                values << QVariant(d);
                break;
            }
            case 'L': {
                // A blank is treated as "?", and any letter outside the two groups also ends as
                // NULL instead of failing the read.
                const char ch = trimmed.isEmpty() ? '?' : trimmed[0];
                if (ch == 'T' || ch == 't' || ch == 'Y' || ch == 'y')
                    values << QVariant(true);
                else if (ch == 'F' || ch == 'f' || ch == 'N' || ch == 'n')
                    values << QVariant(false);
                else
                    values << QVariant();
                break;
            }
            // Takes C, M and any type without a case above; the text is what the record itself
            // holds in that field.
            default:
                // dBase has no NULL text: a blank field is a zero-length text.
                values << QVariant(decode(bytes, ldid));
                break;
            }
        }
        // Both lists grow together, one entry for each kept record, because copyDBFTable() uses
        // the same index in both.
        out.rows << values;
        out.numberTexts << numbers;
    }
    return out;
}

} // namespace dbfReader
