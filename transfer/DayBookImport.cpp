/*
 * Turns outside rows into Day Book groups without touching a widget or saving anything.
 * readIndents and readSheet reduce their input to a Source; buildGroups picks its rows by the
 * ticked dates, and withGroups puts the groups on a new grid. planPaste goes its own way: it walks
 * the pasted lines once, carrying the current day and the running totals, and returns either a
 * stop message or the days with their groups. Amounts are counted in paise until amountText writes
 * them into a group.
 */
#include "transfer/DayBookImport.h"

#include "core/MsgService.h"
#include "core/data/YearLoader.h"
#include "core/gMain.h"
#include "transfer/AccessTable.h"
#include "transfer/SheetReader.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace dayBookImport {

namespace {

const QString kIndents = QStringLiteral("Indents_MT");

// Blanks only, as the copied rows are trimmed: a leading TAB is an empty first cell.
QString trimBlanks(const QString& text) {
    // With trimmed() a line starting with an empty cell would lose its TAB, and each later cell
    // would move one column to the left.
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

QString valueText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    // The time of day is dropped, so two rows of one day at different hours give the same text and
    // share one entry in the date list.
    if (v.typeId() == QMetaType::QDateTime) return gMain::displayDate(v.toDateTime().date());
    if (v.typeId() == QMetaType::QDate) return gMain::displayDate(v.toDate());
    // Fifteen significant digits hide the binary tail of a double: a stored 0.1 + 0.2 reads 0.3,
    // and 1234.0 reads 1234.
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString().trimmed();
}

// NULL counts as zero. Doubles and whole numbers are checked for sign and size here; a value of
// another type goes to parseAmount as text.
Result<qint64> valuePaise(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return qint64(0);
    if (v.typeId() == QMetaType::Double) {
        const auto p = gMain::storedPaise(v.toDouble());
        if (!p || *p > gMain::maxAmountPaise)
            return Result<qint64>::fail(QStringLiteral("The amount is too large."));
        if (*p < 0) return Result<qint64>::fail(QStringLiteral("The amount can't be negative."));
        return *p;
    }
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        const qint64 n = v.toLongLong();
        if (n < 0) return Result<qint64>::fail(QStringLiteral("The amount can't be negative."));
        // The limit is divided instead of n being multiplied, so a huge n is refused before n *
        // 100 could overflow. A stored 250 gives 25000 paise.
        if (n > gMain::maxAmountPaise / 100)
            return Result<qint64>::fail(QStringLiteral("The amount is too large."));
        return n * 100;
    }
    return gMain::parseAmount(v.toString());
}

void addDate(QStringList& dates, const QString& date) {
    if (!date.isEmpty() && !dates.contains(date)) dates.append(date);
}

} // namespace

QString cleanCode(const QString& code) {
    // A last character above '9' in code order counts as the letter, so a final digit stays. Only
    // one is dropped: "A001RX" becomes "A001R".
    if (code.size() > 1 && code.back().unicode() > u'9') return code.left(code.size() - 1);
    return code;
}

Result<Source> readIndents(AccessSource& access) {
    using R = Result<Source>;
    const QStringList tables = access.tableNames();
    const bool hasTable = std::any_of(tables.begin(), tables.end(), [](const QString& t) {
        return t.compare(kIndents, Qt::CaseInsensitive) == 0;
    });
    if (!hasTable) return R::fail(QStringLiteral("The file has no table Indents_MT."));
    auto table = access.readTable(kIndents);
    if (!table) return R::fail(table.error());

    static const char* const names[] = {"Date",    "Account_Code", "Particulars", "Cheque_Nr",
                                        "Ch_Date", "Receipts",     "Payments",    "Sync_Nr"};
    // col[i] belongs to names[i]. The loop below picks columns by number, 5 and 6 for the amounts
    // and 7 for the sort key, so a change to the order of names must be made there too.
    int col[8];
    for (int i = 0; i < 8; ++i) {
        col[i] = table->indexOf(QString::fromLatin1(names[i]));
        if (col[i] < 0)
            return R::fail(QStringLiteral("Table Indents_MT has no column ") +
                           QString::fromLatin1(names[i]) + QLatin1Char('.'));
    }

    struct Keyed {
        bool hasKey = false;
        double key = 0;
        SourceRow row;
    };
    QList<Keyed> keyed;
    Source out;
    int line = 0;
    for (const QVariantList& values : table->rows) {
        ++line;
        Keyed k;
        SourceRow& r = k.row;
        r.line = line;
        // value() gives an invalid QVariant for a row shorter than the column list, which then
        // reads as empty text or a zero amount.
        r.date = valueText(values.value(col[0]));
        r.code = valueText(values.value(col[1]));
        r.particulars = valueText(values.value(col[2]));
        r.cheque = valueText(values.value(col[3]));
        r.chequeDate = valueText(values.value(col[4]));
        for (int side = 0; side < 2; ++side) {
            // Amounts are checked in each row before any date has been chosen, so one bad amount
            // refuses the whole table, even on a day nobody would tick.
            const auto p = valuePaise(values.value(col[5 + side]));
            if (!p)
                return R::fail(QStringLiteral("Indents_MT row %1, %2: ")
                                   .arg(line)
                                   .arg(QString::fromLatin1(names[5 + side])) +
                               p.error());
            (side == 0 ? r.receipts : r.payments) = *p;
        }
        const QVariant sync = values.value(col[7]);
        k.hasKey = sync.isValid() && !sync.isNull();
        // The key is a number, so 9 comes before 10, where text order would put 10 first.
        k.key = k.hasKey ? gMain::val(sync.toString()) : 0;
        // Must run in this loop, ahead of the sort, or the dates would be offered in Sync_Nr
        // order.
        addDate(out.dates, r.date);
        keyed.append(k);
    }
    // Ascending Sync_Nr; rows without one first, ties in stored order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.hasKey != b.hasKey) return !a.hasKey;
        return a.key < b.key;
    });
    for (const Keyed& k : keyed)
        out.rows.append(k.row);
    return out;
}

QString missingHeadersText() {
    return QStringLiteral("Missing in Column Headers.\r\nRequired Columns 'Cash_Book_Date, "
                          "Account_Code, Account_Head, Particulars, Cheque_Nr, Ch Date, Receipts "
                          "and Payments' in Any Orders.");
}

Result<Source> readSheet(const sheet::Sheet& sheet) {
    using R = Result<Source>;
    enum { Date, Code, Head, Particulars, Cheque, ChDate, Receipts, Payments, Count };
    static const char* const names[Count] = {"Cash_Book_Date", "Account_Code", "Account_Head",
                                             "Particulars",    "Cheque_Nr",    "Ch_Date",
                                             "Receipts",       "Payments"};
    int col[Count];
    std::fill(std::begin(col), std::end(col), -1);
    // Headers are compared exactly, case included, as cell() returns them. A column beyond the
    // 31st is not seen, and its header then counts as missing.
    for (int c = 0; c < 31; ++c) {
        const QString header = sheet.cell(0, c);
        for (int i = 0; i < Count; ++i)
            if (header == QLatin1String(names[i])) col[i] = c; // the right-most one wins
    }
    if (std::find(std::begin(col), std::end(col), -1) != std::end(col))
        return R::fail(missingHeadersText());

    Source out;
    for (int r = 1; r < sheet.rows.size(); ++r) {
        const auto at = [&](int which) { return sheet.cell(r, col[which]).trimmed(); };
        SourceRow row;
        // r counts from 0 with the headers at 0, so the first data row, r = 1, is reported as
        // sheet row 2.
        row.line = r + 1;
        row.date = at(Date);
        // The first blank date ends the reading: filled rows further down are neither checked nor
        // imported.
        if (row.date.isEmpty()) break;
        row.code = at(Code);
        row.head = at(Head);
        row.particulars = at(Particulars);
        row.cheque = at(Cheque);
        row.chequeDate = at(ChDate);
        // Receipts and Payments are enum values that index both names and col, so the three must
        // keep one order.
        for (int side : {Receipts, Payments}) {
            const auto p = gMain::parseAmount(at(side));
            if (!p)
                return R::fail(QStringLiteral("Row %1, %2 \"%3\": ")
                                   .arg(row.line)
                                   .arg(QString::fromLatin1(names[side]), at(side)) +
                               p.error());
            (side == Receipts ? row.receipts : row.payments) = *p;
        }
        addDate(out.dates, row.date);
        out.rows.append(row);
    }
    return out;
}

Built buildGroups(const Source& source, const QStringList& chosenDates, const QString& addDate,
                  const QString& bookId, const HeadList& heads) {
    Built out;
    for (const SourceRow& r : source.rows) {
        if (r.date.isEmpty() || !chosenDates.contains(r.date)) continue;
        // Counted before the code is looked at: ten rows of the chosen dates, two of them without
        // a code, give a count of 10 and eight groups.
        ++out.count;
        if (r.code.isEmpty()) continue;
        dayBook::Group g;
        // Here addDate is the parameter, the day the groups are entered on, and not the helper of
        // that name. The row's own date only serves to choose it.
        g.date = addDate;
        g.code = cleanCode(r.code);
        if (heads.contains(g.code)) {
            g.head = heads.nameOf(g.code);
        } else {
            g.head = r.head;
            // The group is still built; the list just lets the caller report the code. A code
            // missing from the chart on three rows is listed three times.
            out.missingCodes.append(g.code);
        }
        g.receipts = dayBook::amountText(r.receipts);
        g.payments = dayBook::amountText(r.payments);
        g.bookId = bookId;
        g.narration = r.particulars;
        g.instrument = r.cheque;
        g.chequeDate = r.chequeDate;
        out.groups.append(g);
    }
    return out;
}

dayBook::DayBookGrid withGroups(const dayBook::DayBookGrid& grid,
                                const QList<dayBook::Group>& groups) {
    // Returned before the entry row is taken off, so with nothing to add the grid keeps it as it
    // stands.
    if (groups.isEmpty()) return grid;
    // The rows after the last group (the entry row, marked or not) give way to the new ones.
    QList<dayBook::GridRow> rows = grid.rows();
    while (!rows.isEmpty() && rows.last().group == 0)
        rows.removeLast();
    QList<QStringList> cells;
    QList<int> numbers;
    QList<int> heights;
    // The three lists run in parallel, one entry for each kept row, and carry the old group
    // numbers over to the new grid.
    for (const dayBook::GridRow& r : rows) {
        cells << r.cells;
        numbers << r.group;
        heights << r.height;
    }
    // When no group was left, a default grid is the start and fromCells is not called with empty
    // lists.
    dayBook::DayBookGrid out = rows.isEmpty()
                                   ? dayBook::DayBookGrid()
                                   : dayBook::DayBookGrid::fromCells(cells, numbers, heights);
    for (const dayBook::Group& g : groups)
        out.appendGroup(g, dayBook::Origin::Imported);
    return out;
}

// ---------------------------------------------------------------- the paste

namespace {

// Account_Head is not asked for, since planPaste takes the head's name from the chart.
const char* const kPasteNames[] = {"Cash_Book_Date", "Account_Code", "Particulars", "Cheque_Nr",
                                   "Ch_Date",        "Receipts",     "Payments"};

QString pasteNamesText() {
    return QStringLiteral("Fields must be named as 'Cash_Book_Date    Account_Code   Particulars   "
                          "Cheque_Nr   Ch_Date   Receipts   Payments'");
}

// dd-mm-yyyy or dd/mm/yyyy.
std::optional<QDate> pasteDate(const QString& text) {
    // Slashes become dashes, so both spellings go through one parser; a text it refuses gives no
    // date and stops the paste.
    QString t = text;
    t.replace(QLatin1Char('/'), QLatin1Char('-'));
    return gMain::parseDisplayDate(t);
}

PasteStop stopOf(const QString& prompt, int icon, const QString& title) {
    return PasteStop{prompt, icon, title};
}

} // namespace

// Goes through the lines once. A line with Account_Code sets the column positions, and any other
// line of two or more cells is a data row. The first failure ends the walk with a plan that holds
// only the stop, so a caller never gets a stop together with days or groups.
PastePlan planPaste(const QString& text, const PasteContext& context) {
    PastePlan plan;
    // Tests only that each name occurs somewhere in the text, in this exact case; which column it
    // stands for is settled at the header line.
    for (const char* name : kPasteNames)
        if (!text.contains(QLatin1String(name))) {
            plan.stop = stopOf(pasteNamesText(), msgCode::Information, QString());
            return plan;
        }
    const auto stopped = [](const PasteStop& s) {
        PastePlan out;
        out.stop = s;
        return out;
    };
    const QString cantGoOn = QStringLiteral(" Can't Continue.");

    // Before the first header line every column is read from the first cell.
    QHash<QString, int> position;
    for (const char* name : kPasteNames)
        position.insert(QString::fromLatin1(name).toLower(), 0);

    // Starts from what the Day Book already holds, so the balance tested at a change of day covers
    // those groups as well as the pasted ones.
    dayBook::Totals totals = context.pending;
    QDate day = context.shownDay;
    // The shown day is entered even when no line falls on it. The caller takes the first entry as
    // the day already open, and last() below always has a day to work on.
    plan.days.append(PasteDay{day, false, {}});
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = trimBlanks(lines[i]);
        if (line.contains(QLatin1String("Account_Code"))) {
            // A header written as "Receipts:" is matched without its colon.
            line.remove(QLatin1Char(':'));
            const QStringList cells = line.split(QLatin1Char('\t'));
            for (int c = 0; c < cells.size(); ++c) {
                const QString name = cells[c].trimmed().toLower();
                // A cell with an unknown name is passed over, and a name absent from a repeated
                // header keeps the column it had before.
                if (position.contains(name)) position[name] = c;
            }
            continue;
        }
        const QStringList cells = line.split(QLatin1Char('\t'));
        // A line without a TAB, such as a blank one or a title, is skipped without a message and
        // not counted.
        if (cells.size() < 2) continue;
        // A line too short for a column gives empty text for it.
        const auto cell = [&](const char* name) {
            return cells.value(position.value(QString::fromLatin1(name).toLower())).trimmed();
        };

        const QString dateText = cell("Cash_Book_Date");
        // An empty date cell keeps the day of the line above, or the shown day at the start, so a
        // date need only stand on the first row of its day.
        if (!dateText.isEmpty()) {
            const auto date = pasteDate(dateText);
            if (!date)
                return stopped(stopOf(QStringLiteral("Invalid Date \"") + dateText +
                                          QStringLiteral("\" in Clipboard Data.") + cantGoOn,
                                      msgCode::Exclamation, QStringLiteral("Error")));
            // An invalid yearStart switches the whole range check off, the end of the year
            // included.
            if (context.yearStart.isValid() &&
                (*date < context.yearStart || *date > context.yearEnd))
                return stopped(stopOf(QStringLiteral("The date ") + gMain::displayDate(*date) +
                                          QStringLiteral(" in Clipboard Data is outside the "
                                                         "financial year.") +
                                          cantGoOn,
                                      msgCode::Exclamation, QStringLiteral("Error")));
            // Days may only go forward, from the shown day on; rows of an earlier day can't be
            // slipped in after a later one.
            if (*date < day)
                return stopped(
                    stopOf(QStringLiteral(
                               "Previous Date Records Found in Clipboard Data. Can't Continue."),
                           msgCode::Question, QStringLiteral("Error")));
            if (*date > day) {
                // A day with receipts is accepted before the next one starts; one with none
                // stays pending.
                if (totals.receipts != 0) {
                    if (!totals.balanced())
                        return stopped(
                            stopOf(QStringLiteral("Mismatches Found in Receipts and Payments."),
                                   msgCode::Exclamation, QStringLiteral("Error")));
                    plan.days.last().acceptBeforeNext = true;
                    // The next day starts from zero, as the Day Book will be empty after the
                    // accept. Without receipts the totals run on: payments of 30000 paise on the
                    // first day still count in the balance of the second.
                    totals = {};
                }
                day = *date;
                plan.days.append(PasteDay{day, false, {}});
            }
        }

        dayBook::Group g;
        g.date = gMain::displayDate(day);
        g.code = cleanCode(cell("Account_Code"));
        // Stricter than buildGroups: one code missing from the chart stops the whole paste. Having
        // no chart at all counts as the same case.
        if (!context.heads || !context.heads->contains(g.code))
            return stopped(stopOf(QStringLiteral("No Account Head Found for Code ") + g.code +
                                      QLatin1Char('.') + cantGoOn,
                                  msgCode::Information, QString()));
        g.head = context.heads->nameOf(g.code);
        qint64 amount[2] = {0, 0};
        const char* sides[] = {"Receipts", "Payments"};
        for (int s = 0; s < 2; ++s) {
            const QString t = cell(sides[s]);
            const auto p = gMain::parseAmount(t);
            if (!p)
                return stopped(stopOf(QStringLiteral("Invalid Amount \"") + t +
                                          QStringLiteral("\" in Clipboard Data.") + cantGoOn +
                                          QStringLiteral("\r\n") + p.error(),
                                      msgCode::Exclamation, QStringLiteral("Error")));
            amount[s] = *p;
        }
        g.receipts = dayBook::amountText(amount[0]);
        g.payments = dayBook::amountText(amount[1]);
        g.narration = cell("Particulars");
        g.instrument = cell("Cheque_Nr");
        g.chequeDate = cell("Ch_Date");
        totals.receipts += amount[0];
        totals.payments += amount[1];
        plan.days.last().groups.append(g);
        ++plan.count;
    }
    // The last day is not tested for balance here; its groups may stay pending, and the caller
    // decides from the grid's totals.
    plan.end = totals;
    return plan;
}

} // namespace dayBookImport
