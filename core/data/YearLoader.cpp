/*
 * Turns a request for a year file into the data the main window shows. The load opens the file,
 * runs the schema steps on that connection before it reads a table, then fills one YearData from
 * Titles, Heads and Types and passes the open connection on with it. It starts from the previous
 * header and type lists, so a blank column or an empty table leaves those values standing. The
 * load makes no call on the book; openInBook or moveBookTo moves it afterwards. The pending flag
 * for the open checks is shared by the request builders, and the first request made takes it.
 */
#include "core/data/YearLoader.h"

#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/Db.h"
#include "core/data/SchemaUpgrade.h"
#include "core/gMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMap>
#include <algorithm>
#include <vector>

const HeadList& gMain::headLookup() {
    return YearBook::instance().heads();
}

// ---- YearLoader ----

namespace {

bool& pendingOpenChecks() {
    static bool pending = false;
    return pending;
}

// A field's value counts only when it is neither Null nor empty.
bool present(const db::Row& row, const QString& name) {
    // The column test comes first, so a table without the column is treated like one whose value
    // is empty.
    return row.has(name) && !row.isNull(name) && !row.text(name).isEmpty();
}

// A field of the current row as a whole row's value gives it: the first field of that
// name (case ignored), -1 when there is none.
int fieldIndex(const db::Cursor& c, const QString& name) {
    for (int i = 0; i < c.count(); ++i)
        if (c.name(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The type is asked for the cell of this row, not for the column, because SQLite lets the cells of
// one column differ in type.
QVariant fieldValue(const db::Cursor& c, int column) {
    switch (c.type(column)) {
    case db::Cursor::Type::Integer:
        return QVariant(qlonglong(c.integer(column)));
    case db::Cursor::Type::Real:
        return QVariant(c.number(column));
    case db::Cursor::Type::Text:
        return QVariant(c.text(column));
    case db::Cursor::Type::Blob: {
        // QByteArray copies the bytes, so the value does not depend on the view, which owns
        // nothing.
        const QUtf8StringView bytes = c.utf8(column);
        return QVariant(QByteArray(bytes.data(), bytes.size()));
    }
    case db::Cursor::Type::Null:
        break;
    }
    return {};
}

// A number is turned to text by QVariant, so a code stored as the integer 12 reads as "12". Null
// gives a null string.
QString fieldText(const db::Cursor& c, int column) {
    const QVariant v = fieldValue(c, column);
    return v.isNull() ? QString() : v.toString();
}

// Text that is not a number gives 0 from QVariant, the same as Null.
double fieldNumber(const db::Cursor& c, int column) {
    const QVariant v = fieldValue(c, column);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool allAscii(const QStringList& list) {
    for (const QString& s : list)
        for (const QChar c : s)
            if (c.unicode() >= 0x80) return false;
    return true;
}

void sortList(QStringList& list) {
    if (!allAscii(list)) {
        // Names beyond ASCII need Qt's own case-blind compare. Both branches sort stably, so names
        // that differ only in case keep the order they were read in.
        std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        return;
    }
    // Plain ASCII names (nearly always) sort on keys folded once: the order of the
    // case-blind compare, without folding both names at every comparison.
    std::vector<QString> keys;
    keys.reserve(size_t(list.size()));
    for (const QString& s : list) {
        QString key(s.size(), Qt::Uninitialized);
        QChar* out = key.data();
        // Only A to Z are folded, by adding 32: 'B' (66) becomes 'b' (98). That is enough because
        // allAscii has ruled out other letters.
        for (const QChar c : s)
            *out++ = c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c;
        keys.push_back(std::move(key));
    }
    // Positions are sorted instead of the names, so each key still belongs to its name; the names
    // are then collected through the sorted positions.
    std::vector<qsizetype> order(size_t(list.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i);
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        return keys[size_t(a)] < keys[size_t(b)];
    });
    QStringList sorted;
    sorted.reserve(list.size());
    for (const qsizetype i : order)
        sorted << list.at(i);
    list = std::move(sorted);
}

// An opening as plain decimal text: 1500, 1500.5, -20.25.
QString plainNumber(qint64 paise) {
    // Two decimals are printed and then trimmed: 150050 paise gives "1500.50", then "1500.5". For
    // 150000 the loop stops at the point of "1500.", so the zeros of the whole number survive, and
    // the point goes in a step of its own.
    QString t = QString::number(static_cast<double>(paise) / 100.0, 'f', 2);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

// Bank name + "|" + summed opening, one entry per name, in first-seen order.
QStringList mergeOpenings(const QList<QPair<QString, std::optional<qint64>>>& items) {
    // The hash has no order of its own, so this list remembers in which order the names were first
    // seen.
    QStringList names;
    QHash<QString, std::optional<qint64>> sums;
    for (const auto& [name, paise] : items) {
        if (!sums.contains(name)) {
            names << name;
            sums.insert(name, qint64(0));
        }
        std::optional<qint64>& sum = sums[name];
        // Once a sum is lost it stays lost for that name, since later amounts meet an empty sum; a
        // partial total is not shown as if it were whole. Two amounts of 100000 and 50050 paise
        // give 150050, shown as 1500.5.
        sum = sum && paise ? gMain::addPaise(*sum, *paise) : std::nullopt;
    }
    // A sum too large for paise is left out rather than shown wrapped.
    QStringList out;
    for (const QString& n : names) {
        const std::optional<qint64> sum = sums.value(n);
        // The bar is written even without a sum, so the entry still splits into a name and an
        // empty amount.
        out << n + QLatin1Char('|') + (sum ? plainNumber(*sum) : QString());
    }
    return out;
}

// The header and type-list values a file that gives none leaves as they
// were; the previous and the loaded data name them alike.
template <class From, class To>
void copyKeptValues(const From& from, To& to) {
    to.institution = from.institution;
    to.acTypeNames = from.acTypeNames;
    to.acTypeAbbrs = from.acTypeAbbrs;
}

} // namespace

// The remainder and the padding keep the second part at two digits: for 2008, 2009 % 100 is 9,
// which gives "2008-09".
QString YearLoader::yearSpan(int year) {
    return QString::number(year) + QLatin1Char('-') +
           QString::number((year + 1) % 100).rightJustified(2, QLatin1Char('0'));
}

void YearLoader::setOpenChecksPending(bool pending) { pendingOpenChecks() = pending; }
bool YearLoader::openChecksPending() { return pendingOpenChecks(); }

YearLoadRequest YearLoader::requestForOpenYear() {
    return requestFor(YearBook::instance().file());
}

YearLoadRequest YearLoader::requestFor(const YearFile& f) {
    YearLoadRequest r;
    r.dataFile = f.dataFile;
    r.connStr = f.connStr;
    // The password is the book's, not the file's, so the book should already hold the one that
    // opens f. When it is empty, load falls back on the password in connStr.
    r.dbPassword = YearBook::instance().dbPassword();
    r.prevYearFile = f.prevYearFile;
    r.yearStart = f.yearStart;
    r.yearEnd = f.yearEnd;
    r.finYear = f.finYear;
    r.yearList = f.yearList;
    // Read and cleared together: a second request built before the load would no longer carry the
    // checks, so build one request for each open.
    r.openChecks = pendingOpenChecks();
    pendingOpenChecks() = false;
    return r;
}

// Each value builds on those before it: the year comes from the file name, both dates from the
// year, and the previous year's path and the connection string from dataFile. Moving a line up
// would feed it empty values.
YearFile YearLoader::fileFor(const QString& folder, const QString& fileName,
                             const QStringList& years, const QString& password) {
    YearFile f;
    f.dataFolder = folder;
    f.filePrefix = gMain::prefix(fileName);
    f.finYear = gMain::finYear(fileName);
    f.yearStart = gMain::yearStart(f.finYear);
    f.yearEnd = gMain::yearEnd(f.finYear);
    f.dataFile = gMain::dataFilePath(folder, fileName);
    f.prevYearFile = gMain::prevYearFile(f.dataFile, f.finYear);
    f.connStr = db::makeConnectionString(f.dataFile, password);
    f.yearList = years;
    return f;
}

void YearLoader::moveBookTo(const YearFile& f) {
    YearBook& book = YearBook::instance();
    // The compare must come before book.open, which replaces the path compared with. Opening the
    // same file again keeps the working day.
    if (f.dataFile != book.dataFile()) gMain::state().curDate.clear();
    book.open(f, book.contents());
}

// Just the kept values are filled, as load takes nothing else from its previous argument.
YearData YearLoader::dataFromBook() {
    const YearBook& book = YearBook::instance();
    YearData d;
    d.institution = book.institution();
    d.acTypeNames = book.acTypeNames();
    d.acTypeAbbrs = book.acTypeAbbrs();
    return d;
}

void YearLoader::openInBook(const YearFile& f, const YearData& d) {
    YearBook& book = YearBook::instance();
    if (f.dataFile != book.dataFile()) gMain::state().curDate.clear();
    // Built afresh, so what is not set here starts from its default and is not carried over from
    // the year before.
    YearContents c;
    c.institution = d.institution;
    c.acTypeNames = d.acTypeNames;
    c.acTypeAbbrs = d.acTypeAbbrs;
    c.lastDateIso = d.lastDateIso;
    c.heads = d.headList;
    if (d.conn && d.conn->isOpen()) c.conn = d.conn;
    book.open(f, c);
}

// A missing file or a failed open is what ends in a failure. A query on Titles or Types that fails
// counts as an empty table, and the values copied from previous stay.
Result<YearData> YearLoader::load(const YearLoadRequest& req, const YearData& previous) {
    YearData d;
    copyKeptValues(previous, d);

    const QDate start = QDate::fromString(req.yearStart, Qt::ISODate);
    const QDate end = QDate::fromString(req.yearEnd, Qt::ISODate);
    d.monthMin = start;
    d.monthMax = end;
    d.lastDateIso = req.yearStart;
    d.shownDate = start.isValid() ? gMain::displayDate(start) : QString();

    // The file and its password.
    QString path = req.dataFile;
    QString password = req.dbPassword;
    // The request's own path and password win; the connection string fills whichever of the two is
    // empty.
    if (!req.connStr.isEmpty()) {
        if (const auto cs = db::parseConnectionString(req.connStr)) {
            if (path.isEmpty())
                path = cs->dataSource;
            if (password.isEmpty())
                password = cs->password;
        }
    }
    const QFileInfo fi(path);
    // A folder fails isFile too, so it is reported here as not found before an open is tried.
    if (path.isEmpty() || !fi.isFile())
        return Result<YearData>::fail(QStringLiteral("The year file was not found:") +
                                      QStringLiteral("\r\n") + path);
    // Shared from the start because the connection leaves with the result. On an earlier return
    // this is its last owner, and it ends with the function.
    auto opened = std::make_shared<db::Connection>();
    db::Connection& conn = *opened;
    if (const Status s = conn.open(path, password); !s)
        return Result<YearData>::fail(QStringLiteral("The year file can't be opened:") +
                                      QStringLiteral("\r\n") + path + QStringLiteral("\r\n") +
                                      s.error());

    // Asked before the upgrade steps, so nothing they create can change the answer. The open
    // checks run on an old-format file as well; the load's own steps are skipped for it.
    const bool oldFormat = !conn.hasTable(QStringLiteral("Transactions"));
    SchemaUpgrade upgrade(conn, SchemaUpgrade::Context{req.prevYearFile, password});
    if (req.openChecks)
        upgrade.runOnOpen();  // failures are reported inside; the load goes on
    else if (!oldFormat)
        upgrade.runOnLoad();
    if (oldFormat) {
        d.oldFormatFile = true;
        return d;
    }

    // Header of Titles row 1.
    if (const auto rows = conn.query(QStringLiteral("SELECT * FROM Titles ORDER BY rowid")); rows && !rows->isEmpty()) {
        // The first row by rowid counts. Selecting every column and testing each with present lets
        // a table that lacks some of them load.
        const db::Row& r = rows->first();
        if (present(r, QStringLiteral("Title")))
            d.institution.title = r.text(QStringLiteral("Title")).trimmed();
        if (present(r, QStringLiteral("Year")))
            d.institution.year = static_cast<qint16>(gMain::val(r.text(QStringLiteral("Year"))));
        if (present(r, QStringLiteral("Address")))
            d.institution.address = r.text(QStringLiteral("Address")).trimmed();
        if (present(r, QStringLiteral("Phone"))) {
            const QString phone = r.text(QStringLiteral("Phone")).trimmed();
            // The first dash splits: "012-34-56" gives code "012" and number "34-56". A dash at
            // the very start is no separator, so "-1234" stays whole.
            const int dash = phone.indexOf(QLatin1Char('-'));
            if (dash >= 1) {
                d.institution.stdCode = phone.left(dash);
                d.institution.phone = phone.mid(dash + 1);
            } else {
                d.institution.phone = phone;
            }
        }
        if (present(r, QStringLiteral("EMail")))
            d.institution.email = r.text(QStringLiteral("EMail")).trimmed();
        if (present(r, QStringLiteral("LockData")))
            d.institution.lockRec =
                static_cast<qint32>(gMain::val(r.text(QStringLiteral("LockData"))));
    }
    // Uses the year now in institution, so a Titles row without one shows the kept year.
    d.sTitle = QStringLiteral("Cash Book ") + yearSpan(d.institution.year);

    // Heads: pick lists, bank and deposit lists, look-up.
    QList<QPair<QString, std::optional<qint64>>> openings[3];
    QElapsedTimer sincePaint;
    sincePaint.start();
    // Read in place: only the three fields the lists take are made into values, each as
    // a whole row would give it.
    bool named = false;
    // The positions are looked up at the first row and used for the rest, as they are the same for
    // each row of one statement.
    int codeAt = -1, nameAt = -1, openingAt = -1;
    conn.scan(QStringLiteral("SELECT * FROM Heads WHERE Code <> '' ORDER BY rowid"), {},
              [&](const db::Cursor& r) {
                  if (!named) {
                      named = true;
                      codeAt = fieldIndex(r, QStringLiteral("Code"));
                      nameAt = fieldIndex(r, QStringLiteral("Head_AC"));
                      openingAt = fieldIndex(r, QStringLiteral("OBalance"));
                  }
                  const QString code = fieldText(r, codeAt).trimmed();
                  const QString name = fieldText(r, nameAt).trimmed();
                  if (name.isEmpty()) return true;
                  // The fixed width puts the name at the same place in each entry: "A12" gets six
                  // blanks, and the name follows as the tenth character.
                  d.coDataA << code.leftJustified(9, QLatin1Char(' '), true) + name;
                  d.coDataB << name + QLatin1Char('|') + code;
                  // A letter alone is no bank or deposit: "B12" is kind 1, "D3" kind 2, and "B"
                  // neither.
                  if (code.size() > 1) {
                      const QChar g = code.at(0).toUpper();
                      const int kind = g == QLatin1Char('B') ? 1 : g == QLatin1Char('D') ? 2 : 0;
                      if (kind) {
                          // Branches are told apart after the comma: "Bank X, North" and "Bank X,
                          // South" both add to the opening of "Bank X", while each keeps its own
                          // code entry.
                          const int comma = name.indexOf(QLatin1Char(','));
                          const QString bank = comma >= 0 ? name.left(comma) : name;
                          openings[kind]
                              << qMakePair(bank, gMain::storedPaise(fieldNumber(r, openingAt)));
                          // Kind 1 goes to list 3 and kind 2 to list 4. Lists 1 and 2 hold summed
                          // openings and can be made only after the scan.
                          d.lstData[kind + 2] << bank + QLatin1Char('|') + code;
                      }
                  }
                  d.headList.append(code, name);
                  d.headNames << name;
                  // Keep the window painted while a large chart loads; a chart read
                  // in a blink paints nothing (a paint then costs more than the read).
                  if (d.headNames.size() % 50 == 0 && sincePaint.hasExpired(100)) {
                      // Both tests must hold, a fiftieth name and 100 ms since the last paint.
                      // User input is held back, so a key or click can't act on half-built lists.
                      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                      sincePaint.start();
                  }
                  return true;
              });
    d.lstData[1] = mergeOpenings(openings[1]);
    d.lstData[2] = mergeOpenings(openings[2]);
    sortList(d.coDataA);
    sortList(d.coDataB);
    for (int i = 1; i <= 4; ++i)
        sortList(d.lstData[i]);

    // Year list.
    for (const QString& y : req.yearList) {
        const int year = static_cast<int>(gMain::val(y));
        // The size before the entry is added is the entry's own index. The test for a negative
        // index keeps the first match when a year is listed twice.
        if (d.coYearIndex < 0 && year == req.finYear)
            d.coYearIndex = d.coYear.size();
        d.coYear << yearSpan(year);
    }

    // Account types; an empty or missing table keeps the lists.
    if (conn.hasTable(QStringLiteral("Types"))) {
        if (const auto rows = conn.query(QStringLiteral("SELECT * FROM Types ORDER BY rowid")); rows && !rows->isEmpty()) {
            QString names, abbrs;
            for (const auto& r : *rows) {
                const QString account = r.text(QStringLiteral("Account"));
                const QString abbr = r.text(QStringLiteral("Abbreviation"));
                if (!account.isEmpty())
                    names += QLatin1Char(',') + account;
                if (!abbr.isEmpty())
                    abbrs += QLatin1Char(',') + abbr;
            }
            // "Savings Account" becomes "Savings A/c". The blank in the pattern leaves a name that
            // is just "Account" alone, since a comma stands before it.
            names.replace(QStringLiteral(" Account"), QStringLiteral(" A/c"), Qt::CaseSensitive);
            d.acTypeNames = names;
            d.acTypeAbbrs = abbrs;
        }
    }
    // Handed over last, when all reading on it is done.
    d.conn = std::move(opened);
    return d;
}
