#pragma once
// The Day Book's typing rules without the window: what Enter does in each kind
// of cell, the word cycles of Space, the cheque date's forms, the cash check,
// the balance line and the contra copy. frmRP applies them to its grid.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace dayBookKeys {

// The cell the editor lies over.
enum class Cell {
    Code,        // column 2 of a header or of the entry row
    HeadByHand,  // column 3 of a header
    Narration,   // column 3 of a narration row
    Instrument,  // column 3 of an instrument row
    ChequeDate,  // column 3 of a cheque-date row
    BalanceLine, // the written balance line
    Amount,      // column 4 or 5 of a header
    Other,
};

enum class Enter {
    OtherSide,    // not an amount above 0: empty it and offer the other amount column
    CommitAmount, // commit, cash check, save, balance line, next header
    CommitHead,   // the head typed by hand: commit, on to the narration
    AppendBlank,  // "To", "By", "Ch", "FD", "DD": a blank follows, nothing else
    Stay,         // text missing: the editor keeps the focus
    CommitText,   // narration or instrument: commit, on to the next row
    OpenCalendar, // empty cheque date: the calendar panel
    CommitDate,   // cheque date: commit `text`, on to the Receipts of the header
    RefuseDate,   // not a date: the editor stays with the text
    RefuseAmount, // a number above the largest amount: `text` says so, the editor stays
    Reopen,       // any other cell: the editor again over the current cell
};

struct EnterResult {
    Enter step = Enter::Reopen;
    QString text; // what is committed, where it differs from the editor's text
};

EnterResult onEnter(Cell cell, const QString& editorText);

// The amount an amount cell takes: above 0; none for 0, a negative or no number.
std::optional<qint64> amountAboveZero(const QString& text);
// Why a plain number (digits, grouping commas, a point) above the largest amount is refused:
// the amount reader's own message. None for any other text.
std::optional<QString> amountTooLarge(const QString& text);

// The cheque date as written: trimmed, "/" and "." made "-", at most 10 characters.
QString chequeDateText(const QString& typed);
// A cheque date is committed only as a real date, written dd-mm-yyyy; it may be typed
// in the calendar box's short forms (completeDate). Empty passes; else none.
std::optional<QString> committedChequeDate(const QString& typed);

// The date box's completion: 5-3-08 gives 05-03-2008. Day and month are padded to two
// digits; the year is read as a date's year, a two-digit year by twoDigitYear. Empty
// when the text is no date.
QString completeDate(const QString& typed, const QDate& today = QDate::currentDate());
// A two-digit year stands for the year of that ending nearest to today's: from 79 years
// before to 20 years after today's year (in 2026: 47 is 1947, 46 is 2046).
int twoDigitYear(int yy, const QDate& today = QDate::currentDate());

// Space at the start of a narration: "" → "To" → "By" → "". None when the text is not
// one of these (the blank is typed).
std::optional<QString> nextNarrationPrefix(const QString& text);
// Space at the start of an instrument: "" → Ch → MT → Cash → INT → FD → DD → "".
std::optional<QString> nextInstrument(const QString& text);

// The cash check of a receipt on the cash account: groupReceipt g, cash balance b, the
// Day Book's receipts s and payments t on the cash account (this group's included).
// The message when the receipt can't be taken, else none.
std::optional<QString> cashCheck(qint64 groupReceipt, qint64 groupPayment, qint64 cashBalance,
                                 qint64 dayReceipts, qint64 dayPayments);

// The balance line of a group: "Cr. …    Dr. …    Bal.  …", each part left out when 0.
QString balanceLineText(qint64 cr, qint64 dr, qint64 bal);

// The contra copy's amounts from the previous group's: its receipt becomes a payment, its
// payment a receipt; the other side is "0" (never an amount on both sides).
struct ContraAmounts {
    QString receipt;
    QString payment;
};
std::optional<ContraAmounts> contraAmounts(const QString& prevReceipt, const QString& prevPayment);

// A code picked for a header: a one-letter code other than the cash account "C" is a
// group and is refused; a one-digit number is an account.
bool isGroupLetter(const QString& code);

} // namespace dayBookKeys
