/*
 * Turns FDs rows into grid cells and back, and keeps both forms in step with the column order of
 * the header's enum. load collects the deposits of the "D" ledgers as plain text with sums in
 * paise; cellsOf and totalCells make the display cells from them, adding hidden keys that
 * sortOrder compares by. On the way back depositOf rebuilds a Deposit from edited cells, and save
 * checks each cell against the column types the file reports before writing it. The rowid read by
 * load has to travel beside the cells, because save and remove find the stored record by it.
 */
#include "accounts/DepositRegister.h"

#include "core/data/Db.h"
#include "core/gMain.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace deposits {

namespace {

// Grid column -> FDs column; empty for the columns that are not stored.
const char* const kTableColumns[columnCount] = {
    "Code",        "FDCode",        "",       "",         "FDNumber",
    "DepDate",     "MatDate",       "Amount", "ROI",      "MaturityAmt",
    "ReceivedAmt", "DifferenceAmt", "TDS",    "WDrwDate", "Status",
    "Custody",     "Remarks",       "",       "",         "",
    "Rec",         "TransRec"};

// Gives a stored value as plain text whatever type the column holds, so the same amount reads
// alike from a number column and a text column. Null becomes empty text, not "0".
QString textOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        // A whole number is printed through qint64 so that it never shows an exponent: 150000.0
        // gives "150000". The 1e15 limit keeps the cast within range.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        // Fifteen significant digits hide binary rounding noise, so 7.1 reads "7.1" and not a long
        // tail of digits.
        return QString::number(d, 'g', 15);
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(v.toLongLong());
    default:
        return v.toString();
    }
}

// The first ten characters are the date part of an ISO text; a time behind it, as in "2023-04-01
// 00:00:00", is cut off before the conversion.
QString dateOf(const QVariant& v) {
    return gMain::isoToDisplay(textOf(v).left(10));
}

// The sort key has the year first, so comparing keys as text gives calendar order, which
// dd-mm-yyyy text would not. A date that can't be read gives an empty key and sorts before the
// others.
QString keyOf(const QString& displayDate) {
    const auto d = gMain::parseDisplayDate(displayDate);
    return d ? gMain::sortDate(*d) : QString();
}

// A blank number stays blank in the grid and is not shown as a zero amount.
QString formatted(const QString& number) {
    return number.trimmed().isEmpty()
               ? QString()
               : gMain::formatAmount(gMain::fromPaise(gMain::readPaise(number)));
}

// Strips commas without checking that the text is a number; callers that store the result have it
// checked by parseAmount first.
QString plain(const QString& number) {
    QString t = number.trimmed();
    t.remove(QLatin1Char(','));
    return t;
}

// Grouping commas come out only of a number read whole; any other text is kept for
// Save to refuse.
QString plainNumber(const QString& number) {
    return gMain::parseAmount(number, true) ? plain(number) : number.trimmed();
}

// Accepts ASCII digits alone, so a sign, a space or another script's digits fail. The limit of
// nine digits keeps the later toInt from overflowing: 999999999 still fits in an int.
bool allDigits(const QString& t) {
    if (t.isEmpty() || t.size() > 9) return false;
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

// One caption per grid column in enum order. captionOf splits this list at the commas, so no
// caption may hold a comma and a new column must be added at the same place in the enum,
// kTableColumns and the other two lists.
QString columnCaptions() {
    return QStringLiteral(
        "Code,FD Code,Bank,Branch,FD Number,Deposit Dt.,Maturity Dt.,Deposit Amt.,"
        "ROI,Maturity Amt.,Received Amt.,Difference Amt.,TDS,Withdraw Dt.,Status,"
        "Cusody,Remarks,amt,depdt,matdt,rec,trrec");
}

// The five zeros at the end belong to the key columns from colAmountKey to colTransRec, which
// keeps them out of sight.
QString columnWidths() {
    return QStringLiteral("650,1200,2000,1300,1500,1300,1300,2000,650,2000,2000,1500,600,1300,700,"
                          "1500,1500,0,0,0,0,0");
}

QString columnAlignments() {
    return QStringLiteral("1,1,1,1,1,7,7,7,7,7,7,7,7,1,1,1,1,1,1,1,1,1");
}

// Safe to ask with an index outside the grid: the range check comes before the array is read.
QString tableColumn(int col) {
    return col >= 0 && col < columnCount ? QString::fromLatin1(kTableColumns[col]) : QString();
}

// A range test that relies on the enum keeping Amount, ROI, Maturity, Received, Difference and TDS
// side by side. A column put between them would be taken as a number too.
bool isNumberColumn(int col) {
    return col >= colAmount && col <= colTDS;
}

bool isDateColumn(int col) {
    return col == colDepDate || col == colMatDate || col == colWithdraw;
}

// ROI and TDS are number columns but have no sum in Register, so they are left out here. The four
// columns are the ones totalCells fills.
bool isTotalledColumn(int col) {
    return col == colAmount || col == colMaturity || col == colReceived || col == colDifference;
}

QString bankOf(const QString& name) {
    return name.section(QLatin1Char(','), 0, 0).trimmed();
}

// For "Bank A, Main Road, 123" this gives "Main Road"; a name without a comma has no branch.
QString branchOf(const QString& name) {
    return name.contains(QLatin1Char(',')) ? name.section(QLatin1Char(','), 1, 1).trimmed()
                                           : QString();
}

Result<Register> load(db::Connection& conn) {
    Register r;
    auto heads = conn.query(QStringLiteral("SELECT Code, Head_AC FROM Heads WHERE G_D = ? AND "
                                           "Groups = ? ORDER BY rowid"),
                            {QStringLiteral("D"), QStringLiteral("D")});
    if (!heads) return Result<Register>::fail(heads.error());
    for (const db::Row& h : *heads) {
        // The code is tested trimmed but kept as stored, because the FDs query below binds it as
        // it stands.
        const QString code = h.text(QStringLiteral("Code"));
        if (code.trimmed().isEmpty()) continue;
        r.ledgers.append({code, h.text(QStringLiteral("Head_AC"))});
    }

    QSet<QString> done; // a code listed twice in the chart shows its deposits once
    for (const Ledger& ledger : std::as_const(r.ledgers)) {
        // The key ignores letter case, so "D01" and "d01" count as one ledger and its amounts
        // enter the sums once. Both entries still stay in the ledger list.
        const QString key = ledger.code.toUpper();
        if (done.contains(key)) continue;
        done.insert(key);
        // rowid is named beside * because SQLite does not include it in * by itself, and save
        // needs it to update the right record.
        auto rows =
            conn.query(QStringLiteral("SELECT rowid, * FROM FDs WHERE Code = ? ORDER BY rowid"),
                       {ledger.code});
        if (!rows) return Result<Register>::fail(rows.error());
        for (const db::Row& row : *rows) {
            Deposit d;
            d.rowId = row.rowId();
            d.rec = std::llround(row.number(QStringLiteral("Rec")));
            d.code = textOf(row[QStringLiteral("Code")]);
            d.fdCode = textOf(row[QStringLiteral("FDCode")]);
            d.fdNumber = textOf(row[QStringLiteral("FDNumber")]);
            d.amount = textOf(row[QStringLiteral("Amount")]);
            d.roi = textOf(row[QStringLiteral("ROI")]);
            d.maturityAmt = textOf(row[QStringLiteral("MaturityAmt")]);
            d.receivedAmt = textOf(row[QStringLiteral("ReceivedAmt")]);
            d.differenceAmt = textOf(row[QStringLiteral("DifferenceAmt")]);
            d.tds = textOf(row[QStringLiteral("TDS")]);
            d.depDate = dateOf(row[QStringLiteral("DepDate")]);
            d.matDate = dateOf(row[QStringLiteral("MatDate")]);
            d.wdrwDate = dateOf(row[QStringLiteral("WDrwDate")]);
            d.status = textOf(row[QStringLiteral("Status")]);
            d.custody = textOf(row[QStringLiteral("Custody")]);
            d.remarks = textOf(row[QStringLiteral("Remarks")]);
            d.transRec = textOf(row[QStringLiteral("TransRec")]);
            // The sums run in whole paise, so adding many amounts gathers no floating-point error.
            r.depositSum += gMain::readPaise(d.amount);
            r.maturitySum += gMain::readPaise(d.maturityAmt);
            r.receivedSum += gMain::readPaise(d.receivedAmt);
            r.differenceSum += gMain::readPaise(d.differenceAmt);
            // Covers the loaded deposits alone, which is why save asks FDs for its own maximum
            // when it numbers a new row.
            r.highRec = std::max(r.highRec, d.rec);
            r.deposits.append(d);
        }
    }
    return r;
}

QStringList cellsOf(const Deposit& d, const QString& ledgerName) {
    QStringList c;
    // The list is filled to its full length first, since the assignments by index below need the
    // entries to exist.
    for (int i = 0; i < columnCount; ++i)
        c << QString();
    c[colCode] = d.code;
    c[colFDCode] = d.fdCode;
    c[colBank] = bankOf(ledgerName);
    c[colBranch] = branchOf(ledgerName);
    c[colFDNumber] = d.fdNumber;
    c[colDepDate] = d.depDate;
    c[colDepDateKey] = keyOf(d.depDate);
    c[colMatDate] = d.matDate;
    c[colMatDateKey] = keyOf(d.matDate);
    c[colAmount] = formatted(d.amount);
    // The key cell keeps the amount without grouping, so sortOrder can compare its value; the
    // visible cell is formatted for reading.
    c[colAmountKey] = d.amount;
    c[colROI] = formatted(d.roi);
    c[colMaturity] = formatted(d.maturityAmt);
    c[colReceived] = formatted(d.receivedAmt);
    c[colDifference] = formatted(d.differenceAmt);
    c[colTDS] = d.tds;
    c[colWithdraw] = d.wdrwDate;
    c[colStatus] = d.status;
    c[colCustody] = d.custody;
    c[colRemarks] = d.remarks;
    // A stored deposit whose Rec is 0 still shows "0"; the cell is blank only for a row that has
    // neither a rowid nor a Rec.
    c[colRec] = d.rowId > 0 || d.rec > 0 ? QString::number(d.rec) : QString();
    c[colTransRec] = d.transRec;
    return c;
}

// Code stays empty, so save would skip this row if it were handed over. The label sits in the
// Maturity Dt. cell, where isTotalRow looks for it, and both must change together.
QStringList totalCells(const Register& r) {
    QStringList c;
    for (int i = 0; i < columnCount; ++i)
        c << QString();
    c[colMatDate] = QStringLiteral("Total: ");
    c[colAmount] = gMain::formatAmount(gMain::fromPaise(r.depositSum));
    c[colMaturity] = gMain::formatAmount(gMain::fromPaise(r.maturitySum));
    c[colReceived] = gMain::formatAmount(gMain::fromPaise(r.receivedSum));
    c[colDifference] = gMain::formatAmount(gMain::fromPaise(r.differenceSum));
    return c;
}

// The cell is trimmed because the label is written with a space after the colon. A list too short
// to have the cell counts as a data row.
bool isTotalRow(const QStringList& cells) {
    return cells.value(colMatDate).trimmed() == QLatin1String("Total:");
}

// The cells hold no rowid, so the caller supplies it; 0 makes save add a new record. Bank, branch
// and the amount and date keys are ignored, being derived from other data. Dates and numbers are
// not refused here but later in save, which can name the row.
Deposit depositOf(const QStringList& cells, qint64 rowId) {
    Deposit d;
    d.rowId = rowId;
    d.rec = cells.value(colRec).trimmed().toLongLong();
    d.code = cells.value(colCode).trimmed();
    d.fdCode = cells.value(colFDCode).trimmed();
    d.fdNumber = cells.value(colFDNumber).trimmed();
    d.amount = plainNumber(cells.value(colAmount));
    d.roi = plainNumber(cells.value(colROI));
    d.maturityAmt = plainNumber(cells.value(colMaturity));
    d.receivedAmt = plainNumber(cells.value(colReceived));
    d.differenceAmt = plainNumber(cells.value(colDifference));
    d.tds = plainNumber(cells.value(colTDS));
    d.depDate = cells.value(colDepDate).trimmed();
    d.matDate = cells.value(colMatDate).trimmed();
    d.wdrwDate = cells.value(colWithdraw).trimmed();
    d.status = cells.value(colStatus).trimmed();
    d.custody = cells.value(colCustody).trimmed();
    d.remarks = cells.value(colRemarks).trimmed();
    d.transRec = cells.value(colTransRec).trimmed();
    return d;
}

std::optional<QString> typedDate(const QString& text) {
    const QString t = text.trimmed();
    // "1-4-23" has six characters and goes on; "1/4/5" has five and is turned down.
    if (t.size() <= 5) return std::nullopt;
    QChar sep;
    // The search goes by separator, not by position in the text. In "1/4-23" the "-" wins, the
    // split gives two parts, and the text is refused below.
    for (QChar c : {QLatin1Char('-'), QLatin1Char('/'), QLatin1Char('.')})
        if (t.contains(c)) {
            sep = c;
            break;
        }
    if (sep.isNull()) return std::nullopt;
    const QStringList parts = t.split(sep);
    if (parts.size() < 3) return std::nullopt;
    int n[3];
    for (int i = 0; i < 3; ++i) {
        const QString p = parts[i].trimmed();
        if (!allDigits(p)) return std::nullopt;
        n[i] = p.toInt();
    }
    // The length of the year decides, not its value: "23" becomes 2023 and "123" becomes 2123,
    // while "0023" stays the year 23.
    if (parts[2].trimmed().size() < 4) n[2] += 2000;
    if (n[2] > 9999) return std::nullopt;
    const QDate d(n[2], n[1], n[0]);
    // Catches days that the digit checks let through, such as 31-02-2023 or month 13.
    if (!d.isValid()) return std::nullopt;
    return gMain::displayDate(d);
}

// The text is quoted up to 40 characters to keep the message short, while the count at the end is
// that of the whole text.
QString tooLongText(int row, const QString& caption, int limit, const QString& text) {
    return QStringLiteral("Row %1: %2 takes at most %3 characters; \"%4\" has %5.")
        .arg(row)
        .arg(caption)
        .arg(limit)
        .arg(text.size() > 40 ? text.left(40) + QStringLiteral("...") : text)
        .arg(text.size());
}

// The second year is cut to two digits and padded with a zero: 2008 gives "2008-09" and 1999 gives
// "1999-00".
QString subTitle(int titleYear) {
    return QStringLiteral("Fixed Deposit Account Details %1-%2")
        .arg(titleYear)
        .arg((titleYear + 1) % 100, 2, 10, QLatin1Char('0'));
}

// Names are put in lower case, so look them up that way. A column missing from the result has no
// known limit.
Result<QHash<QString, int>> textWidths(db::Connection& conn) {
    auto cols = conn.columns(QStringLiteral("FDs"));
    if (!cols) return Result<QHash<QString, int>>::fail(cols.error());
    QHash<QString, int> widths;
    for (const db::ColumnInfo& c : *cols)
        if (c.type == QLatin1String("TEXT") && c.size > 0) widths.insert(c.name.toLower(), c.size);
    return widths;
}

// Returns indexes and leaves rows untouched. It first picks the cell that carries the sortable
// value for the clicked column, then sorts the part of the list before a trailing total or blank
// row.
QList<int> sortOrder(const QList<QStringList>& rows, int col, int state) {
    QList<int> order;
    for (int i = 0; i < rows.size(); ++i)
        order << i;
    // last is the end of the range to sort; an index beyond it keeps its place in order.
    int last = int(rows.size());
    if (last > 0 &&
        (isTotalRow(rows[last - 1]) || rows[last - 1].value(colCode).trimmed().isEmpty()))
        --last;
    if (last < 2) return order;

    enum class Kind { Number, Text };
    int keyCol = col;
    Kind kind = Kind::Text;
    bool withdrawDate = false;
    // State 0 wins over the column, so the load order comes back whichever header was clicked.
    if (state == 0 || col == colCode || col == colRec) {
        keyCol = colRec;
        kind = Kind::Number;
    } else if (col == colAmount || col == colAmountKey) {
        keyCol = colAmountKey;
        kind = Kind::Number;
    } else if (col == colDepDate) {
        keyCol = colDepDateKey;
    } else if (col == colMatDate) {
        keyCol = colMatDateKey;
    } else if (col == colWithdraw) {
        // Withdraw Dt. has no hidden key column, so textKey works out its key from the visible
        // date at each comparison.
        withdrawDate = true;
    } else if (isNumberColumn(col)) {
        // ROI, Maturity, Received, Difference and TDS have no key column either; their own cells
        // are compared once plain has taken out the commas.
        kind = Kind::Number;
    }
    const bool descending = state == 4;

    auto textKey = [&](int i) {
        const QString t = rows[i].value(keyCol);
        return withdrawDate ? keyOf(t) : t;
    };
    auto less = [&](int a, int b) {
        if (kind == Kind::Number) {
            // An empty cell comes before every number.
            const QString x = plain(rows[a].value(keyCol));
            const QString y = plain(rows[b].value(keyCol));
            // Two empty cells count as equal here; calling each less than the other would break
            // the strict order std::stable_sort requires.
            if (x.isEmpty() || y.isEmpty()) return x.isEmpty() && !y.isEmpty();
            return gMain::val(x) < gMain::val(y);
        }
        return textKey(a).compare(textKey(b), Qt::CaseInsensitive) < 0;
    };
    // Descending swaps the arguments and does not negate the result, so equal rows are still equal
    // and keep their order. Empty cells then come last.
    if (descending)
        std::stable_sort(order.begin(), order.begin() + last,
                         [&](int a, int b) { return less(b, a); });
    else
        std::stable_sort(order.begin(), order.begin() + last, less);
    return order;
}

namespace {

// The two lists run in parallel: the value at a position is bound to the column name at the same
// position, so always append to both.
struct Assignment {
    QStringList names;
    QVariantList values;
};

// The grid's caption of a table column, for messages the user reads.
QString captionOf(const QString& column) {
    const QStringList captions = columnCaptions().split(QLatin1Char(','));
    for (int c = 0; c < columnCount && c < captions.size(); ++c)
        if (tableColumn(c).compare(column, Qt::CaseInsensitive) == 0) return captions[c];
    // A column the grid does not have is named as it is in the table.
    return column;
}

// The value a cell is written as, by the type the file gives the column.
Status assign(Assignment& out, const QString& column, const QString& cell, int row,
              const QHash<QString, db::ColumnInfo>& types, bool number, bool date) {
    const QString t = cell.trimmed();
    // An empty cell adds nothing to the statement, so an UPDATE leaves that column alone and an
    // INSERT does not mention it.
    if (t.isEmpty()) return Status::success();
    const db::ColumnInfo info = types.value(column.toLower());
    QVariant value = t;
    if (date) {
        const auto d = gMain::parseDisplayDate(t);
        if (!d)
            return Status::fail(QStringLiteral("Invalid Date in row %1, %2: \"%3\"")
                                    .arg(row)
                                    .arg(captionOf(column), t));
        value = gMain::isoDate(*d);
    } else if (number) {
        // Read as typed, commas and all: "12,34" is refused, not taken as 1,234.
        const auto paise = gMain::parseAmount(t, true);
        if (!paise)
            return Status::fail(QStringLiteral("Row %1, %2 \"%3\": %4")
                                    .arg(row)
                                    .arg(captionOf(column), t, paise.error()));
        // A text column keeps the digits as typed, less the commas; any other type gets the number
        // made from paise.
        value = info.type == QLatin1String("TEXT") ? QVariant(plain(t))
                                                   : QVariant(gMain::fromPaise(*paise));
    }
    // A text is stored whole or not at all.
    if (info.type == QLatin1String("TEXT") && info.size > 0 &&
        value.toString().size() > info.size)
        return Status::fail(tooLongText(row, captionOf(column), info.size, value.toString()));
    // Reached after all checks, so a refused cell leaves the lists as they were.
    out.names << column;
    out.values << value;
    return Status::success();
}

} // namespace

// Each row is checked, then updated by rowid or inserted, before the next one is looked at. An
// error in a late row is therefore found after earlier rows were written, and it is the
// uncommitted transaction that keeps those out of the file.
Status save(db::Connection& conn, const QList<Deposit>& rows,
            const std::function<Status()>& afterRow) {
    auto cols = conn.columns(QStringLiteral("FDs"));
    if (!cols) return Status::fail(cols.error());
    QHash<QString, db::ColumnInfo> types;
    for (const db::ColumnInfo& c : *cols)
        types.insert(c.name.toLower(), c);

    db::Transaction tx(conn);
    if (!tx.ok()) return tx.status();
    int rowNo = 0;
    for (const Deposit& d : rows) {
        // Counted before the skip, so the number in a message matches the row's place in the list
        // even when blank rows come before it.
        ++rowNo;
        if (d.code.trimmed().isEmpty()) continue;
        Assignment a;
        // A chart code may be wider than FDs keeps.
        const int codeSize = types.value(QStringLiteral("code")).size;
        if (codeSize > 0 && d.code.trimmed().size() > codeSize)
            return Status::fail(
                tooLongText(rowNo, captionOf(QStringLiteral("Code")), codeSize, d.code.trimmed()));
        // Code goes in first and without condition, so the SET list below is never empty. It also
        // moves a stored deposit to another ledger when its code was changed.
        a.names << QStringLiteral("Code");
        a.values << d.code.trimmed();
        // The cells are references into d, valid for this turn of the loop. The two flags tell
        // assign how to read the text; Code, Rec and TransRec are absent because they follow rules
        // of their own.
        const struct {
            const char* column;
            const QString& cell;
            bool number;
            bool date;
        } cells[] = {
            {"FDCode", d.fdCode, false, false},
            {"DepDate", d.depDate, false, true},
            {"MatDate", d.matDate, false, true},
            {"WDrwDate", d.wdrwDate, false, true},
            {"ROI", d.roi, true, false},
            {"Remarks", d.remarks, false, false},
            {"Amount", d.amount, true, false},
            {"MaturityAmt", d.maturityAmt, true, false},
            {"ReceivedAmt", d.receivedAmt, true, false},
            {"DifferenceAmt", d.differenceAmt, true, false},
            {"FDNumber", d.fdNumber, false, false},
            {"Status", d.status, false, false},
            {"TDS", d.tds, true, false},
            {"Custody", d.custody, false, false},
        };
        for (const auto& c : cells) {
            Status st =
                assign(a, QString::fromLatin1(c.column), c.cell, rowNo, types, c.number, c.date);
            if (!st) return st;
        }

        bool written = false;
        if (d.rowId > 0) {
            // The UPDATE works on a copy, since a must stay clean for the INSERT below: TransRec
            // would otherwise be named twice and the rowid bound as an extra value.
            Assignment u = a;
            if (!d.transRec.trimmed().isEmpty()) {
                u.names << QStringLiteral("TransRec");
                u.values << d.transRec.trimmed();
            }
            QStringList sets;
            for (const QString& n : std::as_const(u.names))
                sets << db::quoteName(n) + QStringLiteral(" = ?");
            // Appended last to match the final placeholder, the one in the WHERE clause.
            u.values << d.rowId;
            Status st =
                conn.exec(QStringLiteral("UPDATE FDs SET ") + sets.join(QStringLiteral(", ")) +
                              QStringLiteral(" WHERE rowid = ?"),
                          u.values);
            if (!st) return st;
            // A stored row that is gone meanwhile is added again below, under a Rec of its own.
            written = conn.changes() == 1;
        }
        if (!written) {
            // Asked again for each added row inside the transaction, so it sees the rows this save
            // has just inserted: with 7 as the highest Rec, two new rows get 8 and 9. An empty
            // table gives null, and numbering starts at 1.
            auto top = conn.scalar(QStringLiteral("SELECT MAX(Rec) FROM FDs"));
            if (!top) return Status::fail(top.error());
            const qint64 rec = (top->isNull() ? 0 : std::llround(top->toDouble())) + 1;
            // A deposit that already carries a TransRec keeps it, even when it is added again
            // under a new Rec.
            QString transRec = d.transRec.trimmed();
            if (transRec.isEmpty()) {
                // A deposit of 01-04-2023 with Rec 8 gets "202304018". Without a deposit date it
                // is just "8"; an unreadable date has already been refused by assign.
                const auto dep = gMain::parseDisplayDate(d.depDate);
                transRec = (dep ? gMain::sortDate(*dep) : QString()) + QString::number(rec);
            }
            a.names << QStringLiteral("Rec") << QStringLiteral("TransRec");
            // Rec is bound as a double, and load rounds it back to a whole number.
            a.values << double(rec) << transRec;
            QStringList quoted, marks;
            for (const QString& n : std::as_const(a.names)) {
                quoted << db::quoteName(n);
                marks << QStringLiteral("?");
            }
            Status st =
                conn.exec(QStringLiteral("INSERT INTO FDs (") + quoted.join(QStringLiteral(", ")) +
                              QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                              QStringLiteral(")"),
                          a.values);
            if (!st) return st;
        }
        // Runs inside the transaction, so a failure here also drops the rows written before it.
        if (afterRow) {
            Status st = afterRow();
            if (!st) return st;
        }
    }
    // The single place where the work becomes permanent; each earlier return leaves without
    // committing.
    return tx.commit();
}

// A row that was never saved has no rowid and counts as removed at once, without touching the
// file. The number of deleted rows is not looked at, so a record already gone is not reported.
Status remove(db::Connection& conn, qint64 rowId) {
    if (rowId <= 0) return Status::success();
    return conn.exec(QStringLiteral("DELETE FROM FDs WHERE rowid = ?"), {rowId});
}

} // namespace deposits
