// The older binary workbook (BIFF in an OLE2 compound file) through freexl.

#include "transfer/SheetCells.h"

#include <QDataStream>
#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <freexl.h>

#include <cerrno>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString reasonOf(int rc) {
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file can't be opened.");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("there is not enough memory to read it.");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("the file holds no Excel workbook.");
    default:
        return QStringLiteral("the workbook is damaged (freexl code %1).").arg(rc);
    }
}

// freexl gives dates as yyyy-mm-dd (with a time after a blank for a date and time).
QString dateText(const char* iso) {
    const QString t = QString::fromUtf8(iso);
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : t;
}

quint32 u32(const QByteArray& b, qint64 at) {
    if (at < 0 || at + 4 > b.size()) return 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint16 u16(const QByteArray& b, qint64 at) {
    if (at < 0 || at + 2 > b.size()) return 0;
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// The workbook stream of a compound file, read by its sector chains; empty when the file
// is not laid out as the format says. Every chain is bounded by the sectors the file has.
// namesFit, when given, is set only when the whole directory is read and no entry's name
// is longer than its 64-byte field: freexl converts such a name reading past its own
// buffer, and reads a file laid out otherwise from sectors of its own reckoning.
QByteArray workbookStream(const QByteArray& file, bool* namesFit = nullptr) {
    if (namesFit) *namesFit = false;
    if (file.size() < 512) return {};
    const int shift = u16(file, 0x1E), miniShift = u16(file, 0x20);
    if ((shift != 9 && shift != 12) || miniShift != 6) return {};
    const qint64 sector = qint64(1) << shift;
    const qint64 sectors = (file.size() - sector + sector - 1) / sector;
    const quint32 endOfChain = 0xFFFFFFFEu;
    auto sectorAt = [&](quint32 n) { return (qint64(n) + 1) * sector; };

    // The FAT, from the header's list and the DIFAT sectors after it.
    QList<quint32> fatSectors;
    for (int i = 0; i < 109; ++i) {
        const quint32 n = u32(file, 0x4C + 4 * i);
        if (n < quint32(sectors)) fatSectors << n;
    }
    quint32 difat = u32(file, 0x44);
    for (qint64 guard = 0; difat < quint32(sectors) && guard < sectors; ++guard) {
        const qint64 at = sectorAt(difat);
        for (qint64 i = 0; i < sector / 4 - 1; ++i) {
            const quint32 n = u32(file, at + 4 * i);
            if (n < quint32(sectors)) fatSectors << n;
        }
        difat = u32(file, at + sector - 4);
    }
    if (fatSectors.size() > sectors) return {};
    QList<quint32> fat;
    for (const quint32 s : fatSectors)
        for (qint64 i = 0; i < sector / 4; ++i)
            fat << u32(file, sectorAt(s) + 4 * i);
    auto chain = [&](quint32 start, const QList<quint32>& table, auto&& read) {
        QByteArray out;
        for (qint64 guard = 0; start != endOfChain && guard <= table.size(); ++guard) {
            // A chain that loops or runs past the file is no chain.
            if (start >= quint32(table.size()) || out.size() > file.size()) return QByteArray();
            out += read(start);
            start = table[start];
        }
        return out;
    };
    auto bigSector = [&](quint32 n) { return file.mid(sectorAt(n), sector); };

    const QByteArray dir = chain(u32(file, 0x30), fat, bigSector);
    bool fit = dir.size() >= 128;
    for (qint64 e = 0; fit && e + 128 <= dir.size(); e += 128)
        fit = u16(dir, e + 0x40) <= 64;
    if (namesFit) *namesFit = fit;
    if (dir.size() < 128) return {};
    const quint32 cutoff = u32(file, 0x38);
    QByteArray mini;
    QList<quint32> miniFat;
    for (qint64 e = 0; e + 128 <= dir.size(); e += 128) {
        const int nameBytes = u16(dir, e + 0x40);
        if (nameBytes < 2 || nameBytes > 64) continue;
        const QString name = QString::fromUtf16(
            reinterpret_cast<const char16_t*>(dir.constData() + e), nameBytes / 2 - 1);
        const int type = uchar(dir[e + 0x42]);
        const quint32 start = u32(dir, e + 0x74);
        const quint32 size = u32(dir, e + 0x78);
        if (type == 5) {
            mini = chain(start, fat, bigSector);
            const QByteArray mf = chain(u32(file, 0x3C), fat, bigSector);
            for (qint64 i = 0; i + 4 <= mf.size(); i += 4)
                miniFat << u32(mf, i);
            continue;
        }
        if (type != 2 || (name != QLatin1String("Workbook") && name != QLatin1String("Book")))
            continue;
        QByteArray stream;
        if (size < cutoff)
            stream = chain(start, miniFat, [&](quint32 n) { return mini.mid(qint64(n) * 64, 64); });
        else
            stream = chain(start, fat, bigSector);
        return stream.left(size);
    }
    return {};
}

// The name of the sheet that was active when the workbook was saved, from the workbook
// globals (WINDOW1 and the sheet list); empty when the file does not record one.
QString activeSheetName(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64LL * 1024 * 1024) return {};
    const QByteArray stream = workbookStream(f.readAll());
    int activeTab = -1;
    QStringList names;
    for (qint64 at = 0; at + 4 <= stream.size();) {
        const quint16 type = u16(stream, at), len = u16(stream, at + 2);
        const qint64 data = at + 4;
        if (data + len > stream.size()) break;
        if (type == 0x000A) break; // the end of the globals
        if (type == 0x003D && len >= 12 && activeTab < 0) activeTab = u16(stream, data + 10);
        if (type == 0x0085 && len >= 8) {
            const int count = uchar(stream[data + 6]);
            const bool wide = uchar(stream[data + 7]) & 1;
            if (len >= 8 + count * (wide ? 2 : 1)) {
                if (wide)
                    names << QString::fromUtf16(
                        reinterpret_cast<const char16_t*>(stream.constData() + data + 8), count);
                else
                    names << QString::fromLatin1(stream.constData() + data + 8, count);
            }
        }
        at = data + len;
    }
    return activeTab >= 0 && activeTab < names.size() ? names[activeTab] : QString();
}

} // namespace

namespace sheet {

namespace {

Result<Sheet> readXlsHere(const QString& path) {
    const ReadFailure failed(path);
    {
        QFile f(path);
        bool namesFit = true;
        if (f.open(QIODevice::ReadOnly) && f.size() <= 64LL * 1024 * 1024)
            workbookStream(f.readAll(), &namesFit);
        if (!namesFit) return failed(QStringLiteral("the workbook is damaged."));
    }
    const void* handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    struct Closer {
        const void* h;
        ~Closer() {
            if (h) freexl_close(h);
        }
    } closer{handle};
    if (rc != FREEXL_OK) return failed(reasonOf(rc));
    unsigned int protection = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK &&
        protection == FREEXL_BIFF_OBFUSCATED)
        return failed(QStringLiteral("the workbook is protected by a password."));
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return failed(QStringLiteral("the workbook has no sheet."));
    // The sheet active when the workbook was saved, found by its name; else the first.
    const QString active = activeSheetName(path);
    unsigned short index = 0;
    const char* name = nullptr;
    for (unsigned int i = 0; !active.isEmpty() && i < sheets && i < 65536; ++i) {
        const char* n = nullptr;
        if (freexl_get_worksheet_name(handle, (unsigned short)i, &n) == FREEXL_OK && n &&
            QString::fromUtf8(n) == active) {
            index = (unsigned short)i;
            break;
        }
    }
    if (freexl_get_worksheet_name(handle, index, &name) != FREEXL_OK) name = nullptr;
    if (int s = freexl_select_active_worksheet(handle, index); s != FREEXL_OK)
        return failed(reasonOf(s));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (int s = freexl_worksheet_dimensions(handle, &rows, &cols); s != FREEXL_OK)
        return failed(reasonOf(s));
    if (qint64(rows) * cols > maxCellPlaces)
        return failed(QStringLiteral("The sheet is too large to read."));
    SheetBuilder out;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = numberText(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                text = QString::fromUtf8(v.value.text_value);
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                text = dateText(v.value.text_value);
                break;
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(v.value.text_value);
                break;
            default:
                break;
            }
            if (Status s = out.set(int(r), int(c), text); !s) return failed(s.error());
        }
    }
    return out.take(name ? QString::fromUtf8(name) : QString());
}

} // namespace

// freexl trusts the record lengths of a damaged workbook and can crash on them, so it
// reads in a child process: the parent gets the cells through a pipe, or the reason,
// and a child that dies means a damaged workbook, never a crashed program.
Result<Sheet> readXls(const QString& path) {
    using R = Result<Sheet>;
    const QString fileName = QFileInfo(path).fileName();
    const QString damaged = QStringLiteral("%1: the workbook is damaged.").arg(fileName);
    int fds[2];
    if (pipe(fds) != 0)
        return R::fail(QStringLiteral("%1: the workbook can't be read now (%2).")
                           .arg(fileName, QString::fromLocal8Bit(strerror(errno))));
    const pid_t pid = fork();
    if (pid < 0) {
        const int err = errno;
        close(fds[0]);
        close(fds[1]);
        return R::fail(QStringLiteral("%1: the workbook can't be read now (%2).")
                           .arg(fileName, QString::fromLocal8Bit(strerror(err))));
    }
    if (pid == 0) {
        close(fds[0]);
        const R r = readXlsHere(path);
        QByteArray out;
        {
            QDataStream ds(&out, QIODevice::WriteOnly);
            ds << r.ok() << (r.ok() ? QString() : r.error());
            if (r.ok()) ds << r->name << r->rows;
        }
        const char* p = out.constData();
        qint64 left = out.size();
        while (left > 0) {
            const ssize_t n = write(fds[1], p, size_t(left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(2);
            p += n;
            left -= n;
        }
        _exit(0);
    }
    close(fds[1]);
    QByteArray in;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        in.append(buf, n);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return R::fail(damaged);
    QDataStream ds(in);
    bool ok = false;
    QString error;
    ds >> ok >> error;
    if (ds.status() != QDataStream::Ok) return R::fail(damaged);
    if (!ok) return R::fail(error);
    Sheet sheet;
    ds >> sheet.name >> sheet.rows;
    if (ds.status() != QDataStream::Ok) return R::fail(damaged);
    return sheet;
}

} // namespace sheet
