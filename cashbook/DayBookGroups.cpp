/*
 * Converts between Day Book groups and the flat rows of a grid. groupRows turns a group into a
 * header row and four detail rows, DayBookGrid strings such blocks together with an entry row
 * after them, and groups() reads the blocks back. fromCells rebuilds the same structure from bare
 * cell texts, group numbers and heights. Rows of one group share its number, and reading them back
 * relies on the details directly following their header.
 */
#include "cashbook/DayBookGroups.h"

#include "cashbook/Paise.h"
#include "core/gMain.h"

namespace dayBook {

namespace {

// groupRows writes this into the type column of a header, and fromCells knows a header by it
// alone.
const QString kHeaderType = QStringLiteral("0");

// Header and detail heights of a group: typed groups take the grid's default detail height.
int headerHeight(Origin origin) {
    return origin == Origin::Typed || origin == Origin::Edit ? 300 : 350;
}
int detailHeight(Origin origin) {
    return origin == Origin::Typed || origin == Origin::Edit ? 0 : 280;
}

GridRow emptyRow() {
    GridRow r;
    for (int c = 0; c < columnCount; ++c)
        r.cells.append(QString());
    return r;
}

QString cell(const GridRow& row, int col) {
    return col < row.cells.size() ? row.cells.at(col) : QString();
}

} // namespace

// Captions, widths and alignments are parallel lists of 12 entries in column order, so a column
// added to one must be added to all three. The leading comma leaves the first column without a
// caption.
QString columnCaptions() {
    return QStringLiteral(",RDate,Code,Head of Account,Receipts,Payments,type,rec,dbookid,rtvrno,"
                          "status,cashid");
}
QString columnWidths() {
    return QStringLiteral("400,0,1050,3000,1800,1800,0,0,0,0,0,0");
}
QString columnAlignments() {
    return QStringLiteral("4,1,1,1,7,7,1,1,1,1,1,1");
}

qint64 Group::receiptPaise() const {
    return gMain::readPaise(receipts);
}
qint64 Group::paymentPaise() const {
    return gMain::readPaise(payments);
}

// A cash side carries the mark but no Rec, so it doesn't count as a posted row here. The lock
// point isn't considered; dayBookEdit::roleOf does that.
bool Group::editsPosted() const {
    const QString s = status.trimmed().toUpper();
    return (s == QLatin1String("E") || s == QLatin1String("D")) && paise::leadingNumber(rec) > 0;
}

QString amountText(qint64 value) {
    return paise::text(value);
}

// Drops decimals that are not needed: 150000 gives "1500", 150050 gives "1500.5", 150005 gives
// "1500.05" and -250 gives "-2.5".
QString plainAmount(qint64 value) {
    const bool negative = value < 0;
    // Negating as unsigned also works for the lowest qint64, whose positive counterpart doesn't
    // fit a qint64.
    const quint64 v = negative ? quint64(0) - quint64(value) : quint64(value);
    QString t = QString::number(v / 100);
    const int cents = int(v % 100);
    if (cents != 0) {
        QString dec = QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
        if (dec.endsWith(QLatin1Char('0'))) dec.chop(1);
        t += QLatin1Char('.') + dec;
    }
    return negative ? QLatin1Char('-') + t : t;
}

QString Totals::receiptsText() const {
    return paise::text(receipts, true);
}
QString Totals::paymentsText() const {
    return paise::text(payments, true);
}
QString Totals::cashBalanceText() const {
    return paise::text(receipts - payments);
}

Totals totals(const QList<Group>& groups) {
    Totals t;
    for (const Group& g : groups) {
        t.receipts += g.receiptPaise();
        t.payments += g.paymentPaise();
    }
    return t;
}

// A detail row keeps its text in the head column, where groups() looks for it, and its label in
// the code column. Imported groups get no labels.
QList<GridRow> groupRows(const Group& g, int number, Origin origin) {
    const bool labels = origin != Origin::Imported;
    QList<GridRow> rows;
    GridRow h = emptyRow();
    h.kind = RowKind::Header;
    h.group = number;
    h.height = headerHeight(origin);
    h.cells[colMark] = QStringLiteral("[-]");
    h.cells[colDate] = g.date;
    h.cells[colCode] = g.code;
    h.cells[colHead] = g.head;
    h.cells[colReceipts] = g.receipts;
    h.cells[colPayments] = g.payments;
    h.cells[colType] = kHeaderType;
    h.cells[colRec] = g.rec;
    h.cells[colBookId] = g.bookId;
    h.cells[colVoucherNo] = g.voucherNo;
    h.cells[colStatus] = g.status;
    h.cells[colCashId] = g.cashId;
    rows.append(h);

    struct Detail {
        RowKind kind;
        const char* label;
        QString text;
        QString type;
    };
    // A typed balance line carries the locked mark "3"; a loaded or imported one "4".
    const QString balanceType = origin == Origin::Typed || origin == Origin::Edit
                                    ? QStringLiteral("3")
                                    : QStringLiteral("4");
    const Detail details[] = {
        {RowKind::Narration, "Desc:", g.narration, QStringLiteral("1")},
        {RowKind::Instrument, "Ch/Cash:", g.instrument, QStringLiteral("2")},
        {RowKind::ChequeDate, "Date:", g.chequeDate, QStringLiteral("3")},
        {RowKind::BalanceLine, "", g.balanceLine, balanceType},
    };
    for (const Detail& d : details) {
        GridRow r = emptyRow();
        r.kind = d.kind;
        r.group = number;
        r.height = detailHeight(origin);
        if (labels) r.cells[colCode] = QString::fromLatin1(d.label);
        r.cells[colHead] = d.text;
        r.cells[colType] = d.type;
        rows.append(r);
    }
    return rows;
}

DayBookGrid::DayBookGrid() {
    addEntryRow();
}

void DayBookGrid::addEntryRow() {
    m_rows.append(emptyRow());
}

DayBookGrid DayBookGrid::fromCells(const QList<QStringList>& cells, const QList<int>& groupNumbers,
                                   const QList<int>& heights) {
    DayBookGrid grid;
    grid.m_rows.clear();
    int headerAt = -1;
    for (int i = 0; i < cells.size(); ++i) {
        GridRow r = emptyRow();
        for (int c = 0; c < columnCount && c < cells[i].size(); ++c)
            r.cells[c] = cells[i][c];
        r.group = groupNumbers.value(i);
        r.height = heights.value(i);
        // The highest number seen becomes the count, so after groups 1, 2 and 5 appendGroup gives
        // 6 and doesn't repeat a number in use.
        grid.m_groupCount = qMax(grid.m_groupCount, r.group);
        if (r.cells[colType] == kHeaderType) {
            r.kind = RowKind::Header;
            headerAt = i;
        } else if (headerAt >= 0 && r.group != 0 && r.group == grid.m_rows[headerAt].group &&
                   i - headerAt <= 4 && !r.cells[colType].isEmpty()) {
            // The details follow their header in a fixed order.
            static const RowKind order[] = {RowKind::Narration, RowKind::Instrument,
                                            RowKind::ChequeDate, RowKind::BalanceLine};
            // Position tells the kind because the type can't: "3" stands on a cheque date and also
            // on a typed balance line. With the header at row 10, row 11 is the narration and row
            // 14 the balance line; the test above keeps this index within 0 to 3.
            r.kind = order[i - headerAt - 1];
        }
        grid.m_rows.append(r);
    }
    if (grid.m_rows.isEmpty()) grid.addEntryRow();
    return grid;
}

DayBookGrid DayBookGrid::fromGroups(const QList<Group>& groups, Origin origin) {
    DayBookGrid grid;
    for (const Group& g : groups)
        grid.appendGroup(g, origin);
    return grid;
}

// A plain entry row is taken off and a new one put after the block, so typing goes on at the end.
// The count isn't lowered when a group is removed, so its number isn't given out again.
int DayBookGrid::appendGroup(const Group& group, Origin origin) {
    if (!m_rows.isEmpty() && m_rows.last().kind == RowKind::Entry) m_rows.removeLast();
    const int number = ++m_groupCount;
    m_rows.append(groupRows(group, number, origin));
    addEntryRow();
    return number;
}

bool DayBookGrid::removeGroup(int number) {
    // Group 0 means no group, as in fromCells; without this test a call with 0 would remove the
    // rows that belong to none.
    if (number <= 0) return false;
    const auto before = m_rows.size();
    m_rows.removeIf([number](const GridRow& r) { return r.group == number; });
    // A header that is the last row is the entry row already marked for the next group.
    if (m_rows.isEmpty() ||
        (m_rows.last().kind != RowKind::Entry && m_rows.last().kind != RowKind::Header))
        addEntryRow();
    return m_rows.size() != before;
}

QList<Group> DayBookGrid::groups() const {
    QList<Group> out;
    for (int i = 0; i < m_rows.size(); ++i) {
        const GridRow& h = m_rows[i];
        // A header with nothing after it is the marked entry row, which isn't a group yet.
        if (h.kind != RowKind::Header || i == m_rows.size() - 1) continue;
        Group g;
        g.date = cell(h, colDate).trimmed();
        g.code = cell(h, colCode).trimmed();
        g.head = cell(h, colHead);
        g.receipts = cell(h, colReceipts).trimmed();
        g.payments = cell(h, colPayments).trimmed();
        g.rec = cell(h, colRec).trimmed();
        g.bookId = cell(h, colBookId).trimmed();
        g.voucherNo = cell(h, colVoucherNo).trimmed();
        g.status = cell(h, colStatus).trimmed();
        g.cashId = cell(h, colCashId).trimmed();
        // Looks at four rows at most and stops where the group number changes, so a group with
        // missing details keeps those texts empty and takes none from its neighbour.
        for (int j = i + 1; j < m_rows.size() && j <= i + 4; ++j) {
            const GridRow& d = m_rows[j];
            if (d.group != h.group) break;
            const QString text = cell(d, colHead);
            switch (d.kind) {
            case RowKind::Narration:
                g.narration = text;
                break;
            case RowKind::Instrument:
                g.instrument = text;
                break;
            case RowKind::ChequeDate:
                g.chequeDate = text;
                break;
            case RowKind::BalanceLine:
                g.balanceLine = text;
                break;
            default:
                break;
            }
        }
        out.append(g);
    }
    return out;
}

// Sums the header cells as they stand, so amounts on a header in the last row count here though
// groups() leaves that row out.
Totals DayBookGrid::totals() const {
    Totals t;
    for (const GridRow& r : m_rows) {
        if (r.kind != RowKind::Header) continue;
        t.receipts += gMain::readPaise(cell(r, colReceipts));
        t.payments += gMain::readPaise(cell(r, colPayments));
    }
    return t;
}

} // namespace dayBook
