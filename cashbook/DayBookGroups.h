#pragma once
// The Day Book's entry groups as data: five grid rows per group (header,
// narration, instrument, cheque date, balance line), each row a list of cell
// texts with its kind, its group number and its height. The window shows these
// rows; the store and Accept read the groups back out of them.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace dayBook {

// Columns of the Day Book grid.
enum Column {
    colMark = 0, // "[-]" / "[+]" on a header
    colDate,     // dd-mm-yyyy
    colCode,     // code on a header, the label on a detail row
    colHead,     // head name on a header, the text on a detail row
    colReceipts, // amount text
    colPayments, // amount text
    colType,     // "0" header, "1" narration, "2" instrument, "3" cheque date, "3"/"4" balance line
    colRec,      // Rec of a posted entry under edit or delete; an import's receipt number
    colBookId,   // batch stamp
    colVoucherNo, // an import's voucher number
    colStatus,    // "E" under edit, "D" to delete
    colCashId,
    columnCount
};

// The captions, widths (twips) and alignments the grid is laid out with.
QString columnCaptions();
QString columnWidths();
QString columnAlignments();

enum class RowKind { Entry, Header, Narration, Instrument, ChequeDate, BalanceLine };

// How a group came into the grid; it decides the row heights, the balance line's type and
// whether the detail rows carry labels.
enum class Origin {
    Typed,    // typed in the window
    Edit,     // loaded from a posted entry for edit or delete
    Loaded,   // read back from the store
    Imported, // made by a day-book import (no labels)
};

// One group as the store and Accept see it: the header's cells and the details' texts.
struct Group {
    QString date; // dd-mm-yyyy
    QString code;
    QString head;
    QString receipts; // amount texts as the header shows them ("1,23,456.00"; blank for none)
    QString payments;
    QString rec;       // posted Rec of an entry under edit or delete; an import's receipt number
    QString bookId;    // batch stamp yymmddhhmm
    QString voucherNo; // an import's voucher number
    QString status;    // "E", "D" or empty
    QString cashId;
    QString narration;
    QString instrument;
    QString chequeDate;
    QString balanceLine;

    qint64 receiptPaise() const; // grouping commas read through; 0 for none
    qint64 paymentPaise() const;
    // The group stands for a posted row: marked for edit or delete, with a Rec above 0.
    bool editsPosted() const;
    bool operator==(const Group&) const = default;
};

struct GridRow {
    RowKind kind = RowKind::Entry;
    int group = 0;     // the group's number (row data); 0 for none
    QStringList cells; // columnCount texts
    int height = 0;    // twips; 0 is the grid's default height
};

// The amount text of a header cell: Indian grouping, blank for 0.
QString amountText(qint64 paise);
// A plain number text of an amount, as recalled by the editor ("1500", "1500.5").
QString plainAmount(qint64 paise);

struct Totals {
    qint64 receipts = 0; // paise
    qint64 payments = 0;
    bool balanced() const { return receipts == payments; }
    QString receiptsText() const; // "0.00" kept
    QString paymentsText() const;
    QString cashBalanceText() const; // receipts less payments; blank when 0
};
Totals totals(const QList<Group>& groups);

// The five rows of a group numbered `number`.
QList<GridRow> groupRows(const Group& group, int number, Origin origin);

// The grid's data rows (the fixed caption row not included): groups followed by one
// empty entry row that becomes the next group's header.
class DayBookGrid {
public:
    DayBookGrid(); // one empty entry row
    // Rows read back from a grid's cells and row data; the kinds follow from the types and
    // each detail row's place under its header.
    static DayBookGrid fromCells(const QList<QStringList>& cells, const QList<int>& groupNumbers,
                                 const QList<int>& heights = {});
    static DayBookGrid fromGroups(const QList<Group>& groups, Origin origin);

    const QList<GridRow>& rows() const { return m_rows; }
    int groupCount() const { return m_groupCount; }

    // Adds the group's rows in place of the entry row, followed by a new entry row; returns
    // the group's number.
    int appendGroup(const Group& group, Origin origin);
    // Removes every row of the group with that number; false when there is none.
    bool removeGroup(int number);

    // Every header's group in grid order. A header that is the grid's last row is the entry
    // row just marked, not yet a group, and is left out.
    QList<Group> groups() const;
    Totals totals() const; // every header's amounts, as the totals bar sums them

private:
    void addEntryRow();
    QList<GridRow> m_rows;
    int m_groupCount = 0;
};

} // namespace dayBook
