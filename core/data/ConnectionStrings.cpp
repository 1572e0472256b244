// The connection-string texts that name a year file and its password.
#include "core/data/Db.h"

namespace db {
namespace {

// Only a value the parser would cut or alter is quoted: a bare semicolon ends the value, a leading
// quote mark opens a quoted one, and outer spaces are trimmed. Inner double quotes are doubled, so
// a"b;c is written as "a""b;c" and parseConnectionString reads it back as a"b;c.
QString quoteValue(const QString& v) {
    const bool needs = v.contains(u';') || v.contains(u'"') || v.contains(u'\'') ||
                       (!v.isEmpty() && (v.front().isSpace() || v.back().isSpace()));
    if (!needs) return v;
    QString out = v;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

} // namespace

QString makeConnectionString(const QString& path, const QString& password) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Data Source=") +
           quoteValue(path) + QStringLiteral(";") + QStringLiteral("Persist Security Info=False;") +
           QStringLiteral("Jet OLEDB:Database Password=") + quoteValue(password) +
           QStringLiteral(";") + QStringLiteral("Jet OLEDB:Engine Type=5");
}

// Walks the text one segment at a time, with i at the start of a segment and j running ahead to
// its end. Keys match in any case, unknown ones are skipped, and a repeated key takes its last
// value. A missing password is no error here; a missing or empty data source is.
Result<ConnectionString> parseConnectionString(const QString& text) {
    ConnectionString out;
    bool haveSource = false;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        // key
        int eq = -1;
        int j = i;
        while (j < n && text.at(j) != u';' && text.at(j) != u'=')
            ++j;
        if (j >= n || text.at(j) == u';') { // a segment without "=" ("MS Access")
            i = j + 1;
            continue;
        }
        eq = j;
        const QString key = text.mid(i, eq - i).trimmed();
        // value
        j = eq + 1;
        while (j < n && text.at(j) == u' ')
            ++j;
        QString value;
        if (j < n && (text.at(j) == u'"' || text.at(j) == u'\'')) {
            const QChar q = text.at(j);
            ++j;
            while (j < n) {
                // Inside quotes a doubled quote mark stands for one and a single one closes the
                // value, so semicolons before it are plain text. With no closing mark the value
                // runs to the end.
                if (text.at(j) == q) {
                    if (j + 1 < n && text.at(j + 1) == q) {
                        value += q;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text.at(j++);
            }
            // Whatever stands between the closing quote and the next semicolon is dropped.
            while (j < n && text.at(j) != u';')
                ++j;
        } else {
            const int start = j;
            while (j < n && text.at(j) != u';')
                ++j;
            value = text.mid(start, j - start).trimmed();
        }
        i = j + 1;
        if (key.compare(u"Data Source", Qt::CaseInsensitive) == 0) {
            out.dataSource = value;
            haveSource = true;
        } else if (key.compare(u"Jet OLEDB:Database Password", Qt::CaseInsensitive) == 0 ||
                   key.compare(u"PWD", Qt::CaseInsensitive) == 0 ||
                   key.compare(u"Password", Qt::CaseInsensitive) == 0) {
            out.password = value;
        }
    }
    if (!haveSource || out.dataSource.isEmpty())
        return Result<ConnectionString>::fail(
            QStringLiteral("The connection text names no data file."));
    return out;
}

} // namespace db
