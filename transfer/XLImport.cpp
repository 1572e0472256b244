/*
 * Carries a cash-book sheet into a year file: run reads the workbook, finds the columns, gets the
 * text limits and turns the rows into Entry values before it writes. An append then copies the
 * target and writes inside one transaction; the other two kinds give importTarget::build a
 * callback that fills the new file. Both ways end in importXLData, which adds missing heads first
 * and the entries after them. Amounts stay in paise until they are bound to the insert. Failures
 * come up as a Status or Result with a reason, and run turns them into an Outcome that names the
 * stage.
 */
#include "transfer/XLImport.h"

#include "core/PasswordHash.h"
#include "core/data/Db.h"
#include "core/data/gNewMDB.h"
#include "core/gMain.h"
#include "transfer/ImportTarget.h"
#include "transfer/YearEndPosting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace xlImport {

namespace {

const QString crlf = QStringLiteral("\r\n");

bool containsCI(const QString& t, const char* piece) {
    return t.contains(QLatin1String(piece), Qt::CaseInsensitive);
}

// Kind and number of an instrument text that names a cheque or a draft.
void splitNamed(const QString& t, const char* name, const QString& kind, QString* outKind,
                QString* number) {
    if (t.size() < 3) {
        *outKind = kind;
        *number = t;
        return;
    }
    QString n = t;
    // The name with its dot goes first; the other way round "Ch. 123456" would keep the dot and
    // give ". 123456" as its number.
    n.remove(QLatin1String(name) + QLatin1Char('.'), Qt::CaseInsensitive);
    n.remove(QLatin1String(name), Qt::CaseInsensitive);
    *number = n.trimmed();
    // A text that starts with its number has no name in front, so "12 ch" takes the default kind
    // and gives "Ch 12". Otherwise the sheet's own two letters stay as written: "CH 55" remains
    // "CH 55".
    const QString first = t.left(2);
    *outKind = gMain::val(first) > 0 ? kind : first;
}

// The group names the import gives to a new group by its letter.
QString standardGroupName(const QString& letter) {
    static const char* const groups[][2] = {
        {"A", "Advance Accounts"},   {"B", "Bank Accounts"},
        {"C", "Cash Account"},       {"D", "Fixed Deposit Accounts"},
        {"E", "Endowment Accounts"}, {"S", "Security Deposit Accounts"}};
    for (const auto& g : groups)
        if (letter.compare(QLatin1String(g[0]), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(g[1]);
    return QString();
}

// The reason is filled in last, so a "%1" inside a cell's text that it quotes is not taken for a
// place to fill.
QString rowError(int row, const QString& what) {
    return QStringLiteral("Row %1: %2").arg(row).arg(what);
}

// The three texts go into one arg call, which fills all places in a single pass, so percent signs
// in the cell can't disturb the message. At most 40 characters of the cell are quoted.
Result<qint64> amountOf(const QString& text, const char* column, int row) {
    const auto p = gMain::parseAmount(text);
    if (!p)
        return Result<qint64>::fail(
            rowError(row, QStringLiteral("%1 \"%2\" is not an amount (%3)")
                              .arg(QLatin1String(column), text.left(40), p.error())));
    return *p;
}

// The text columns' sizes of an existing year file.
Result<Limits> limitsOf(const QString& path, const QString& password) {
    using R = Result<Limits>;
    db::Connection conn;
    if (Status s = conn.open(path, password); !s) return R::fail(s.error());
    // Narrows a limit and never raises it. Code is asked of two tables, so the smaller column
    // decides: 20 in Transactions and 10 in Heads gives 10. A missing column is a failure.
    auto size = [&conn](const char* table, const char* column, int* into) -> Status {
        auto cols = conn.columns(QString::fromLatin1(table));
        if (!cols) return Status::fail(cols.error());
        for (const db::ColumnInfo& c : *cols)
            if (c.name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0) {
                // A column reported with size 0 or less sets no limit of its own.
                if (c.size > 0) *into = std::min(*into, c.size);
                return Status::success();
            }
        return Status::fail(QStringLiteral("The year file has no column %1.%2.")
                                .arg(QLatin1String(table), QLatin1String(column)));
    };
    Limits l;
    const int big = 1 << 20;
    // Starts far above the column sizes instead of at the defaults of Limits; otherwise min would
    // hold a wider column down to the default.
    l = {big, big, big, big};
    for (Status s :
         {size("Transactions", "Code", &l.code), size("Heads", "Code", &l.code),
          size("Heads", "Head_AC", &l.head), size("Transactions", "Narration", &l.narration),
          size("Transactions", "Cheque", &l.cheque)})
        if (!s) return R::fail(s.error());
    return l;
}

// What a new file takes once it is widened as a new year's file is.
Limits newFileLimits() {
    // Code and narration must agree with the sizes in widenNewFile, or rows would pass the check
    // and not suit the file. Head and cheque keep the defaults, 100 and 60.
    Limits l;
    l.code = 20;
    l.narration = 200;
    return l;
}

Status widenNewFile(db::Connection& conn) {
    static const struct {
        const char* table;
        const char* column;
        int size;
    } wide[] = {{"Transactions", "Code", 20}, {"Transactions", "Narration", 200},
                {"Heads", "Code", 20},        {"Heads", "Groups", 5},
                {"Daybook", "Code", 20},      {"Daybook", "Narration", 200}};
    for (const auto& w : wide)
        if (Status s = gNewMDB::widenColumn(conn, QString::fromLatin1(w.table),
                                            QString::fromLatin1(w.column), w.size);
            !s)
            return s;
    return Status::success();
}

// Heads and rows go in as checked against the file's own columns (a new file's are
// widened); title values are checked here against the schema.
Status insertRow(db::Connection& conn, const QString& table, const QStringList& columns,
                 const QVariantList& values) {
    return conn.exec(importTarget::insertSql(table, columns), values);
}

// Columns and raw values pair up by position, so raw needs at least as many items as columns. Each
// value passes through columnValue first, and one refusal stops the row before it is inserted.
Status insert(db::Connection& conn, const QString& table, const QStringList& columns,
              const QVariantList& raw) {
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i) {
        const auto v = importTarget::columnValue(importTarget::column(table, columns[i]), raw[i]);
        if (!v) return Status::fail(QStringLiteral("%1: %2").arg(table, v.error()));
        values << *v;
    }
    return conn.exec(importTarget::insertSql(table, columns), values);
}

// Writes two rows: the first has the institution's details and the operator's password hash in
// LogIn, the second only the officer's hash in LogIn. Both hashes are made before the first
// insert, so a failed hash leaves no title row behind.
Status writeTitles(db::Connection& conn, int year, const QString& address, const QString& phone) {
    const QString op = passwordHash::make(passwordHash::initialOperatorPassword());
    const QString ao = passwordHash::make(passwordHash::initialOfficerPassword());
    if (op.isEmpty() || ao.isEmpty())
        return Status::fail(QStringLiteral("The passwords could not be prepared."));
    if (Status s = insert(conn, QStringLiteral("Titles"),
                          {"Title", "Year", "Address", "Phone", "LockData", "LogIn"},
                          {defaultTitle(), year, address, phone, 0, op});
        !s)
        return s;
    return insert(conn, QStringLiteral("Titles"), {"LogIn"}, {ao});
}

} // namespace

QString defaultTitle() {
    return QStringLiteral("Vellamore");
}

int parseYear(const QString& typed) {
    static const QRegularExpression four(QStringLiteral("^\\d{4}$"));
    const QString t = typed.trimmed();
    // Exactly four digits get past this, so toInt can't fail; "24" and "02024" give 0 here, and
    // 1989 gives 0 at the range check below.
    if (!four.match(t).hasMatch()) return 0;
    const int y = t.toInt();
    return y >= firstYear && y <= lastYear ? y : 0;
}

int yearOfName(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // Only the last dot starts the extension: "Cash.2023.xls" has the base "Cash.2023" and gives
    // 2023.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    if (base.size() < 4) return 0;
    return parseYear(base.right(4));
}

QString previousYearPath(const QString& target, int year) {
    const QFileInfo fi(target);
    QString name = fi.fileName();
    // Every occurrence in the name is replaced, and a name without the year comes back as the
    // target's own path. For 2024, "Cash2024.mdb" becomes "Cash2023.mdb".
    name.replace(QString::number(year), QString::number(year - 1), Qt::CaseInsensitive);
    return fi.dir().filePath(name);
}

QString headerMessage() {
    return QStringLiteral("Mismatches Found in Column Headers.") + crlf +
           QStringLiteral("Must be Specified as 'Date, Code, Head of Account, Particulars, "
                          "Ch/DD, Cheque Date,Receipts and Payments' in Any Columns.");
}

std::optional<Columns> findColumns(const sheet::Sheet& sheet) {
    static const char* const names[roleCount][2] = {
        {"Date", nullptr},        {"Code", nullptr},      {"Head of Account", "Head_AC"},
        {"Particulars", nullptr}, {"Ch/DD", "Cheque No"}, {"Cheque Date", nullptr},
        {"Receipts", nullptr},    {"Payments", nullptr}};
    Columns found;
    // -1 marks a role not yet found, because 0 is a real column; one left at the end makes the
    // whole search fail.
    found.fill(-1);
    for (int c = 0; c < headerColumns; ++c) {
        const QString h = sheet.cell(0, c);
        for (int role = 0; role < roleCount; ++role)
            for (const char* n : names[role])
                if (n && h.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) found[role] = c;
    }
    for (int c : found)
        if (c < 0) return std::nullopt;
    return found;
}

QString chequeText(const QString& instrument) {
    const QString t = instrument.trimmed();
    QString kind, number;
    // The order of the tests decides when a text fits several: "ch" is looked for first, then
    // "dd", then the words. A bare number is tried only after all of them.
    if (containsCI(t, "ch"))
        splitNamed(t, "ch", QStringLiteral("Ch"), &kind, &number);
    else if (containsCI(t, "dd"))
        splitNamed(t, "dd", QStringLiteral("DD"), &kind, &number);
    else if (containsCI(t, "interest"))
        kind = QStringLiteral("Int");
    else if (containsCI(t, "transfer"))
        kind = QStringLiteral("Trans");
    else if (gMain::val(t) > 0) {
        // A number alone is taken for a cheque: "123456" becomes "Ch 123456".
        kind = QStringLiteral("Ch");
        number = t;
    } else
        kind = t;
    return number.isEmpty() ? kind : kind + QLatin1Char(' ') + number;
}

std::optional<QDate> dayFirstDate(const QString& text) {
    // day sep month sep year: one or two digits, the same separator twice, four digits;
    // blanks allowed around the parts.
    const QString t = text.trimmed();
    // One position shared by both lambdas below: each call goes on where the last one stopped, so
    // their order is the date's grammar. "5 / 4 / 2024" is read as 5, "/", 4, "/", 2024.
    qsizetype i = 0;
    auto blanks = [&] {
        while (i < t.size() && t[i] == QLatin1Char(' '))
            ++i;
    };
    // Reads at most maxDigits digits and gives -1 when there are fewer than minDigits. With four
    // digits at most, n can't overflow. A longer run leaves its rest unread: "123-4-2024" stops
    // after 12, and the 3 is then refused as a separator.
    auto number = [&](int minDigits, int maxDigits) -> int {
        int n = 0, digits = 0;
        while (i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9') &&
               digits < maxDigits) {
            n = n * 10 + (t[i].unicode() - '0');
            ++i;
            ++digits;
        }
        return digits >= minDigits ? n : -1;
    };
    const int day = number(1, 2);
    blanks();
    if (day < 0 || i >= t.size()) return std::nullopt;
    const QChar sep = t[i];
    if (sep != QLatin1Char('-') && sep != QLatin1Char('/') && sep != QLatin1Char('.'))
        return std::nullopt;
    ++i;
    blanks();
    const int month = number(1, 2);
    blanks();
    // The second separator must equal the first, so "05-04/2024" is refused.
    if (month < 0 || i >= t.size() || t[i] != sep) return std::nullopt;
    ++i;
    blanks();
    const int year = number(4, 4);
    // A two-digit year fails as -1, and the end test refuses whatever follows the year, such as a
    // time of day or a fifth digit.
    if (year < 0 || i != t.size()) return std::nullopt;
    const QDate d(year, month, day);
    // The digits may fit the pattern and still name no day, as 31-02-2024 does.
    if (!d.isValid()) return std::nullopt;
    return d;
}

Result<QList<Entry>> readEntries(const sheet::Sheet& sheet, const Columns& col,
                                 const Limits& limits) {
    using R = Result<QList<Entry>>;
    QList<Entry> out;
    // Row 0 holds the headers. The index counts from 0 and the sheet from 1, so index 1 is
    // reported as row 2.
    for (int r = 1; r < sheet.rows.size(); ++r) {
        const int shown = r + 1;
        const QString dateText = sheet.cell(r, col[Date]);
        // The cell is tested without trimming here, and rows below the first empty one are not
        // read. When the first entry row is already empty, the result is an empty list and no
        // failure.
        if (dateText.isEmpty()) break;
        Entry e;
        e.sheetRow = shown;
        const auto day = dayFirstDate(dateText);
        if (!day)
            return R::fail(rowError(
                shown,
                QStringLiteral("the Date \"%1\" is not a real day.").arg(dateText.left(40))));
        e.date = *day;
        const QString chequeDateText = sheet.cell(r, col[ChequeDate]).trimmed();
        if (!chequeDateText.isEmpty()) {
            const auto cd = dayFirstDate(chequeDateText);
            if (!cd)
                return R::fail(
                    rowError(shown, QStringLiteral("the Cheque Date \"%1\" is not a real day.")
                                        .arg(chequeDateText.left(40))));
            e.chequeDate = *cd;
        }
        e.code = sheet.cell(r, col[Code]).trimmed();
        e.head = sheet.cell(r, col[Head]).trimmed();
        e.narration = sheet.cell(r, col[Particulars]).trimmed();
        // The limit below applies to the rewritten text, not to the cell: "123456" counts as the 9
        // characters of "Ch 123456".
        e.cheque = chequeText(sheet.cell(r, col[Instrument]));
        const struct {
            const QString& text;
            int limit;
            const char* name;
        } texts[] = {{e.code, limits.code, "Code"},
                     {e.head, limits.head, "Head of Account"},
                     {e.narration, limits.narration, "Particulars"},
                     {e.cheque, limits.cheque, "Ch/DD"}};
        // A text that is too long refuses the whole sheet; nothing is cut to fit.
        for (const auto& t : texts)
            if (t.text.size() > t.limit)
                return R::fail(
                    rowError(shown, QStringLiteral("%1 takes at most %2 characters; \"%3\" has %4.")
                                        .arg(QLatin1String(t.name))
                                        .arg(t.limit)
                                        .arg(t.text.left(40))
                                        .arg(t.text.size())));
        const auto receipts = amountOf(sheet.cell(r, col[Receipts]).trimmed(), "Receipts", shown);
        if (!receipts) return R::fail(receipts.error());
        const auto payments = amountOf(sheet.cell(r, col[Payments]).trimmed(), "Payments", shown);
        if (!payments) return R::fail(payments.error());
        e.receipts = *receipts;
        e.payments = *payments;
        out << e;
    }
    return out;
}

// Works in two passes, so an entry's head is there before the entry is. A failure returns at once
// with earlier rows written and the outcome partly filled; undoing the rows is left to the
// caller's transaction.
Status importXLData(db::Connection& conn, const QList<Entry>& entries, int failBeforeEntry,
                    Outcome* outcome) {
    // Codes as the heads table holds them, compared trimmed and case-blind.
    QSet<QString> codes;
    if (Status s =
            conn.forEach(QStringLiteral("SELECT Code FROM Heads"), {},
                         [&codes](const db::Row& row) {
                             codes.insert(row.text(QStringLiteral("Code")).trimmed().toLower());
                             return true;
                         });
        !s)
        return s;
    const QStringList headCols = {"Code",  "Head_AC",  "G_D",     "Cr_Dr",  "Groups",
                                  "Level", "OBalance", "Type_IE", "Type_AL"};
    const QString heads = QStringLiteral("Heads");
    for (const Entry& e : entries) {
        // The first entry with a new code names its head; later entries with that code, and heads
        // already in the file, change nothing.
        if (codes.contains(e.code.toLower())) continue;
        Status s;
        // A code with a number value other than 0 becomes a level 1 head without a group. Any
        // other code belongs to the group of its first character: in a file without B, "B12" first
        // adds "B", "Bank Accounts", at level 1 and then "B12" at level 2 under it, which counts
        // as two heads.
        if (gMain::val(e.code) != 0) {
            s = insertRow(conn, heads, headCols, {e.code, e.head, "D", "C", "", 1, 0.0, "IE", ""});
            outcome->headsAdded += 1;
        } else {
            const QString group = e.code.left(1);
            if (!codes.contains(group.toLower())) {
                const bool credit = group.compare("A", Qt::CaseInsensitive) == 0 ||
                                    group.compare("E", Qt::CaseInsensitive) == 0 ||
                                    group.compare("S", Qt::CaseInsensitive) == 0;
                // The cash account is the one head "C", as a new institution's file has it.
                if (group.compare("C", Qt::CaseInsensitive) == 0)
                    s = insertRow(conn, heads, headCols,
                                  {"C", "Cash Account", "G", "D", "", 1, 0.0, "IE", ""});
                else
                    s = insertRow(conn, heads, headCols,
                                  {group, standardGroupName(group), "G", credit ? "C" : "D", "", 1,
                                   0.0, "", "AL"});
                // Noted at once, so the next code of the group finds it, and so the test below
                // sees a one-letter code as already present.
                codes.insert(group.toLower());
                outcome->headsAdded += 1;
            }
            // A one-letter code is the group itself: no second head under its code.
            if (s && !codes.contains(e.code.toLower())) {
                s = insertRow(conn, heads, headCols,
                              {e.code, e.head, "D", "D", group, 2, 0.0, "", "AL"});
                outcome->headsAdded += 1;
            }
        }
        if (!s) return Status::fail(rowError(e.sheetRow, s.error()));
        codes.insert(e.code.toLower());
    }

    auto top = conn.scalar(QStringLiteral("SELECT MAX(Rec) FROM Transactions"));
    if (!top) return Status::fail(top.error());
    // MAX over an empty table is null, so numbering then starts at 1; with a highest Rec of 250
    // the first entry gets 251.
    qint64 rec = top->isNull() ? 0 : qint64(top->toDouble());
    const QString sql = importTarget::insertSql(
        QStringLiteral("Transactions"),
        {"Rec", "RDate", "Code", "Narration", "Cheque", "Ch_Date", "Receipts", "Payments"});
    // With no entries firstRec ends one above lastRec, since rec does not move.
    outcome->firstRec = rec + 1;
    for (int i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // The usual -1 never equals an index, so this stops nothing outside tests.
        if (i == failBeforeEntry)
            return Status::fail(rowError(e.sheetRow, QStringLiteral("stopped for a test.")));
        ++rec;
        // Cash rows post under the cash head's own code, whatever case the sheet wrote.
        const QString code =
            e.code.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 ? QStringLiteral("C")
                                                                          : e.code;
        // An entry without a cheque date binds a null instead of a date text.
        const Status s = conn.exec(
            sql, {rec, gMain::isoDate(e.date), code, e.narration, e.cheque,
                  e.chequeDate.isValid() ? QVariant(gMain::isoDate(e.chequeDate)) : QVariant(),
                  gMain::fromPaise(e.receipts), gMain::fromPaise(e.payments)});
        if (!s) return Status::fail(rowError(e.sheetRow, s.error()));
    }
    outcome->entries = int(entries.size());
    outcome->lastRec = rec;
    return Status::success();
}

// Each step relies on the one before it, and the first failure ends the run with its stage. The
// target is not written to until readEntries has accepted the sheet.
Outcome run(const Request& req) {
    Outcome o;
    auto stop = [&o](Stage stage, const QString& reason) {
        o.failedAt = stage;
        o.reason = reason;
        return o;
    };
    const auto book = sheet::readWorkbook(req.workbook);
    if (!book) return stop(Stage::Workbook, book.error());
    const auto columns = findColumns(*book);
    if (!columns) return stop(Stage::Headers, headerMessage());
    const bool exists = QFileInfo::exists(req.target);
    // Refuses both mismatches in one test: an append without a file, and a new file where one
    // already stands.
    if ((req.kind == Kind::Append) != exists)
        return stop(Stage::Create, exists ? QStringLiteral("%1 exists already.").arg(req.target)
                                          : QStringLiteral("%1 does not exist.").arg(req.target));
    Limits limits = newFileLimits();
    if (req.kind == Kind::Append) {
        const auto l = limitsOf(req.target, req.password);
        if (!l) return stop(Stage::Write, l.error());
        limits = *l;
    }
    const auto entries = readEntries(*book, *columns, limits);
    if (!entries) return stop(Stage::Entries, entries.error());

    if (req.kind == Kind::Append) {
        // A request without a valid moment names the copy by the current time.
        const QString backup = importTarget::backupPath(
            req.target, req.moment.isValid() ? req.moment : QDateTime::currentDateTime());
        if (Status s = importTarget::makeBackup(req.target, backup); !s)
            return stop(Stage::Backup, s.error());
        Status s;
        {
            // The block ends the transaction before its connection, and both before the outcome is
            // dealt with below. Inside it every step runs only while s still holds success.
            db::Connection conn;
            s = conn.open(req.target, req.password);
            // Room for every page the append touches, so none is written out and read
            // back before the commit.
            if (s) s = conn.exec(QStringLiteral("PRAGMA cache_size = -262144"));
            // In SQLite a negative cache size counts KiB, so the value above is 256 MiB, and it
            // holds for this connection only.
            if (s) {
                db::Transaction tx(conn);
                s = tx.status();
                if (s) s = importXLData(conn, *entries, req.failBeforeEntry, &o);
                if (s) s = tx.commit();
            }
        }
        if (!s) {
            // The file is as it was: its copy is not needed.
            QFile::remove(backup);
            // A fresh Outcome, because o may already hold head counts and a firstRec from rows
            // that were not kept.
            Outcome failed;
            failed.failedAt = Stage::Write;
            failed.reason = s.error();
            return failed;
        }
        o.backup = backup;
        return o;
    }

    // The callback moves this on as it works, so a failed build can be placed: still Create if it
    // fails before the callback, while widening or while writing titles, Posting during the
    // year-end posting, and Write from the import onwards.
    Stage stage = Stage::Create;
    const Status built =
        importTarget::build(req.target, req.password, false, [&](db::Connection& conn) {
            if (req.kind == Kind::AfterPosting) {
                stage = Stage::Posting;
                yearEnd::PostingRequest p;
                p.sourcePath = req.previousYear;
                p.password = req.password;
                p.addCode = yearEnd::addCodeNewYear;
                p.titleYear = qint16(req.year);
                const auto posted = yearEnd::postClosingBalances(p, conn);
                if (!posted) return Status::fail(posted.error());
            } else {
                if (Status s = widenNewFile(conn); !s) return s;
                if (Status s = writeTitles(conn, req.year, req.address, req.phone); !s) return s;
            }
            stage = Stage::Write;
            // Comes last because it reads the codes and the highest Rec from the file, and must
            // see what posting or the title step has left there.
            return importXLData(conn, *entries, req.failBeforeEntry, &o);
        });
    if (!built) {
        Outcome failed;
        failed.failedAt = stage;
        failed.reason = built.error();
        return failed;
    }
    return o;
}

} // namespace xlImport
