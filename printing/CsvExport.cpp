/*
 * Turns a grid snapshot into CSV bytes, either in memory or straight to a file. Both ways drive
 * one CsvLines object: its head comes first, then each row that passes its test, in ascending
 * order, because a report row without a date takes the last one met above it. Every cell passes
 * through the formula guard and then the quoting. The file version converts and writes in chunks,
 * and the target changes only when the save file is committed at the end.
 */
#include "printing/CsvExport.h"

#include <QSaveFile>

namespace printing {

namespace {

using namespace exportRule;

// A text that a spreadsheet would take for a formula gets a leading apostrophe;
// numbers such as "-50.00" stay as they are.
bool looksLikeFormula(const QString& t) {
    // The first character that is not a space or tab decides: "-do-" gets the apostrophe, "-50.00"
    // does not. "+5" gets it too, since plainNumber takes no plus sign.
    for (QChar c : t) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) continue;
        if (c != QLatin1Char('=') && c != QLatin1Char('+') && c != QLatin1Char('-') &&
            c != QLatin1Char('@'))
            return false;
        return !plainNumber(t);
    }
    return false;
}

bool needsQuotes(const QString& t) {
    for (QChar c : t)
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            return true;
    return false;
}

QString safeText(const QString& text) {
    return looksLikeFormula(text) ? QLatin1Char('\'') + text : text;
}

// The guard goes first so that its apostrophe lands inside the quotes: =A1,B1 becomes "'=A1,B1"
// with the quotes written, and inner quotes are doubled.
void appendField(QString& line, const QString& text) {
    const QString t = safeText(text);
    if (needsQuotes(t)) {
        line += QLatin1Char('"');
        line += QString(t).replace(QLatin1Char('"'), QLatin1String("\"\""));
        line += QLatin1Char('"');
    } else {
        line += t;
    }
    line += QLatin1Char(',');
}

const QLatin1String crlf("\r\n");

// Produces the file line by line; the writer decides where the bytes go.
class CsvLines {
public:
    // The initialisers rely on the members' declaration order, as m_cbook reads m_report and
    // m_cols. The written columns ascend, so column 0 is among them only when it is the first. The
    // snapshot is held by reference and must outlive this object.
    CsvLines(const GridSnapshot& g, CsvKind kind)
        : m_g(g), m_report(kind == CsvKind::Report), m_cols(writtenColumns(g)),
          m_cbook(m_report && !m_cols.isEmpty() && m_cols.first() == 0) {}

    QString head() const {
        QString out = safeText(m_g.title) + crlf + safeText(m_g.subTitle) + crlf;
        for (int c : m_cols) {
            appendField(out, m_g.text(0, c));
            // The extra heading is written even when it is empty, so that the headings stay in
            // line with the extra field appendRow puts after column 0.
            if (m_cbook && c == 0)
                appendField(out, m_g.text(0, 0).trimmed() == QLatin1String("Rec")
                                     ? QStringLiteral("CBook Dt")
                                     : QString());
        }
        return out + crlf;
    }

    bool written(int row) const { return !m_report || rowShown(m_g, row); }

    void appendRow(QString& out, int r) {
        if (!m_report) {
            for (int c : m_cols)
                appendField(out, m_g.text(r, c));
            out += crlf;
            return;
        }
        // An entry carries its own day when it shows one; else the day of the lines before.
        const QString own = ownDate(m_g, r, m_cols);
        const QString before = m_carried;
        for (int c : m_cols) {
            const QString text = m_g.cell(r, c).text;
            const QString iso = isoDate(text);
            // A date beyond column 6 is still rewritten as yyyy-mm-dd, but is not carried to later
            // rows.
            if (!iso.isEmpty() && c <= 6) m_carried = iso;
            appendField(out, iso.isEmpty() ? text : iso);
            // With "12" in column 0 and 13-04-2012 in column 3 the field is 2012-04-13; a next row
            // with "13" and no date repeats it. A blank column 0 gives an empty field, as does an
            // undated row before the first date.
            if (m_cbook && c == 0)
                appendField(out, text.trimmed().isEmpty() ? QString()
                                 : own.isEmpty()          ? before
                                                          : own);
        }
        out += crlf;
    }

private:
    const GridSnapshot& m_g;
    bool m_report;
    QVector<int> m_cols;
    bool m_cbook;
    QString m_carried;
};

const char bom[] = "\xEF\xBB\xBF";

} // namespace

QByteArray csvText(const GridSnapshot& g, CsvKind kind) {
    CsvLines lines(g, kind);
    QString out = lines.head();
    // Row 0 is the heading row, which head() has already written.
    for (int r = 1; r < g.rows; ++r)
        if (lines.written(r)) lines.appendRow(out, r);
    return QByteArray(bom) + out.toUtf8();
}

std::optional<WriteFailure> writeCsv(const GridSnapshot& g, CsvKind kind, const QString& path,
                                     const RowFault& fault) {
    // QSaveFile writes to a temporary file and renames it on commit, so each early return below
    // leaves the target untouched.
    QSaveFile file(path);
    auto failed = [&file]() -> std::optional<WriteFailure> {
        return WriteFailure{int(file.error()), file.errorString()};
    };
    if (!file.open(QIODevice::WriteOnly)) return failed();
    CsvLines lines(g, kind);
    QString chunk = lines.head();
    QByteArray bytes(bom);
    // The first call also carries the byte-order mark, already in bytes. A short write counts as a
    // failure.
    auto flush = [&]() {
        bytes += chunk.toUtf8();
        chunk.clear();
        const bool ok = file.write(bytes) == bytes.size();
        bytes.clear();
        return ok;
    };
    for (int r = 1; r < g.rows; ++r) {
        if (!lines.written(r)) continue;
        if (fault) {
            const QString reason = fault(r);
            if (!reason.isEmpty()) {
                file.cancelWriting();
                return WriteFailure{int(QFileDevice::WriteError), reason};
            }
        }
        lines.appendRow(chunk, r);
        // Flushing from 262,144 characters on bounds the memory held. It happens only after a
        // whole row, so no surrogate pair is split between two UTF-8 conversions.
        if (chunk.size() >= (1 << 18) && !flush()) {
            const auto f = failed(); // before the cancel puts its own error in
            file.cancelWriting();
            return f;
        }
    }
    // Writes what is left, which for a small grid is the entire file.
    if (!flush()) {
        const auto f = failed();
        file.cancelWriting();
        return f;
    }
    if (!file.commit()) return failed();
    return std::nullopt;
}

} // namespace printing
