/*
 * Judges the text typed in a Day Book cell and returns the answer as a value, touching no widget
 * and keeping no state between calls. onEnter turns a cell and its text into the next step, with
 * the help of the amount and cheque date readers. The remaining functions turn the word cycles,
 * test the cash and build the balance line and the contra amounts. An empty optional means no
 * objection from amountTooLarge and cashCheck, but a refusal from amountAboveZero and
 * committedChequeDate.
 */
#include "cashbook/DayBookKeys.h"

#include "cashbook/Paise.h"
#include "core/gMain.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace dayBookKeys {

std::optional<qint64> amountAboveZero(const QString& text) {
    const auto amount = gMain::parseAmount(text.trimmed());
    if (!amount.ok() || *amount <= 0) return std::nullopt;
    return *amount;
}

std::optional<QString> amountTooLarge(const QString& text) {
    QString digits = text.trimmed();
    const auto amount = gMain::parseAmount(digits);
    // A text that parses is no refusal. The tests below sort a number that is too large from text
    // that is no number.
    if (amount.ok()) return std::nullopt;
    digits.remove(QLatin1Char(','));
    static const QRegularExpression plainNumber(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
    if (digits.isEmpty() || !plainNumber.match(digits).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(digits, &ok);
    if (!ok || value <= gMain::fromPaise(gMain::maxAmountPaise)) return std::nullopt;
    return amount.error();
}

QString chequeDateText(const QString& typed) {
    QString date = typed.trimmed();
    date.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
    return date.left(10);
}

std::optional<QString> committedChequeDate(const QString& typed) {
    // Blank text is accepted and gives an empty string, which differs from nullopt, the refusal of
    // a text that is no date.
    if (chequeDateText(typed).isEmpty()) return QString();
    // The same forms as the calendar's own box: 1-4-25 is 01-04-2025.
    const QString date = completeDate(typed);
    if (date.isEmpty()) return std::nullopt;
    return date;
}

int twoDigitYear(int yy, const QDate& today) {
    return gMain::typedYear(yy, today);
}

QString completeDate(const QString& typed, const QDate& today) {
    const auto d = gMain::parseTypedDate(typed, today);
    return d ? gMain::displayDate(*d) : QString();
}

EnterResult onEnter(Cell cell, const QString& editorText) {
    const QString trimmed = editorText.trimmed();
    switch (cell) {
    case Cell::Amount:
        // The order matters: "1500" commits, then a number over the limit is refused with its
        // message, and what is left, such as "0" or "abc", leads to the other column.
        if (amountAboveZero(editorText)) return {Enter::CommitAmount, {}};
        if (const auto refused = amountTooLarge(editorText))
            return {Enter::RefuseAmount, *refused};
        return {Enter::OtherSide, {}};
    case Cell::HeadByHand:
        return {Enter::CommitHead, {}};
    case Cell::Narration:
        // The comparison is case-sensitive: "to" is committed as ordinary text.
        if (trimmed == QLatin1String("To") || trimmed == QLatin1String("By"))
            return {Enter::AppendBlank, trimmed + QLatin1Char(' ')};
        if (trimmed.isEmpty()) return {Enter::Stay, {}};
        return {Enter::CommitText, {}};
    case Cell::Instrument:
        // These three wait for more text, while MT, Cash and INT from the same cycle are committed
        // as they stand.
        if (trimmed == QLatin1String("Ch") || trimmed == QLatin1String("FD") ||
            trimmed == QLatin1String("DD"))
            return {Enter::AppendBlank, trimmed + QLatin1Char(' ')};
        if (trimmed.isEmpty()) return {Enter::Stay, {}};
        return {Enter::CommitText, {}};
    case Cell::ChequeDate: {
        // Caught before committedChequeDate, which would accept a blank text as an empty date.
        if (trimmed.isEmpty()) return {Enter::OpenCalendar, {}};
        const auto date = committedChequeDate(editorText);
        if (!date) return {Enter::RefuseDate, {}};
        return {Enter::CommitDate, *date};
    }
    case Cell::Code:
    case Cell::BalanceLine:
    case Cell::Other:
        break;
    }
    return {Enter::Reopen, {}};
}

namespace {
std::optional<QString> cycle(const QStringList& words, const QString& text) {
    const int at = words.indexOf(text.trimmed());
    if (at < 0) return std::nullopt;
    // The remainder wraps the last word to the first: "DD" is at 6 of 7, and 7 % 7 is 0, the empty
    // word. Blank text matches that word and so moves on to the second.
    return words.at((at + 1) % words.size());
}
} // namespace

std::optional<QString> nextNarrationPrefix(const QString& text) {
    return cycle({QString(), QStringLiteral("To"), QStringLiteral("By")}, text);
}

std::optional<QString> nextInstrument(const QString& text) {
    return cycle({QString(), QStringLiteral("Ch"), QStringLiteral("MT"), QStringLiteral("Cash"),
                  QStringLiteral("INT"), QStringLiteral("FD"), QStringLiteral("DD")},
                 text);
}

std::optional<QString> cashCheck(qint64 groupReceipt, qint64 groupPayment, qint64 cashBalance,
                                 qint64 dayReceipts, qint64 dayPayments) {
    if (groupPayment != 0) return std::nullopt;
    // The day's sums already include this group, so its receipt isn't subtracted again.
    const qint64 after = cashBalance - dayReceipts + dayPayments;
    // Both tests must pass. With a balance of 1000, a receipt of 1200 is refused even if payments
    // of 500 would leave 300.
    if (groupReceipt <= cashBalance && after >= 0) return std::nullopt;
    // The sum shown is the balance less the other groups' receipts: with 1000 in cash and receipts
    // of 1200, 400 of them this group's, it is 1000 - 800 = 200.
    return QStringLiteral("Receipt amount larger than available Cash Balance (") +
           gMain::formatAmount(paise::toDouble(cashBalance - (dayReceipts - groupReceipt)), true,
                               true) +
           QLatin1Char(')');
}

QString balanceLineText(qint64 cr, qint64 dr, qint64 bal) {
    QString line;
    if (cr != 0) line = QStringLiteral("Cr. ") + paise::text(cr);
    if (dr != 0)
        line += (line.isEmpty() ? QStringLiteral("Dr. ") : QStringLiteral("    Dr. ")) +
                paise::text(dr);
    // The leading blanks are added only after an earlier part; three zeros give an empty line.
    if (bal != 0)
        line += (line.isEmpty() ? QStringLiteral("Bal.  ") : QStringLiteral("    Bal.  ")) +
                paise::text(bal);
    return line;
}

std::optional<ContraAmounts> contraAmounts(const QString& prevReceipt, const QString& prevPayment) {
    // The receipt is tested first, so it wins if both sides hold an amount. "1,500.00" received
    // gives receipt "0" and payment "1,500.00", its commas kept.
    if (gMain::readPaise(prevReceipt) != 0)
        return ContraAmounts{QStringLiteral("0"), prevReceipt.trimmed()};
    if (gMain::readPaise(prevPayment) != 0)
        return ContraAmounts{prevPayment.trimmed(), QStringLiteral("0")};
    return std::nullopt;
}

bool isGroupLetter(const QString& code) {
    const QString c = code.trimmed();
    // "B" is a group; "c" passes like "C", "7" is no letter and "AB" is too long.
    return c.size() == 1 && c.at(0).isLetter() &&
           c.compare(QLatin1String("C"), Qt::CaseInsensitive) != 0;
}

} // namespace dayBookKeys
