/*
 * Keeps the keys typed into a date box in a buffer of its own and turns that text into the date
 * once it parses and lies within the range. While m_typing is set the buffer, not the date,
 * decides what the line edit shows, and validate lets any text stand. Enter, another key, a click
 * or loss of focus settles the text through commitTyped; endTyping drops the buffer and shows the
 * box's date again.
 */
#include "core/widgets/TypedDateEdit.h"

#include "core/MsgService.h"
#include "core/gMain.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool typedDateChar(const QString& t) {
    if (t.size() != 1) return false;
    const QChar c = t.at(0);
    return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.');
}

} // namespace

TypedDateEdit::TypedDateEdit(QWidget* parent) : QDateEdit(parent) {}

QValidator::State TypedDateEdit::validate(QString& input, int& pos) const {
    // The typed text is checked when it is whole, not step by step.
    if (m_typing) return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void TypedDateEdit::showTyped() {
    lineEdit()->setText(m_typed);
    lineEdit()->setCursorPosition(int(m_typed.size()));
}

// Shows the date the box holds now, which is the typed one if keyPressEvent has already set it.
void TypedDateEdit::endTyping() {
    m_typing = false;
    m_typeAnew = false;
    m_typed.clear();
    lineEdit()->setText(textFromDateTime(dateTime()));
}

bool TypedDateEdit::commitTyped() {
    if (!m_typing) return true;
    const auto d = gMain::parseTypedDate(m_typed);
    // Set before the checks, so after a refusal the selected text is replaced as a whole by the
    // next digit or separator, while m_typing stays true and the text stays on show.
    m_typeAnew = true;
    lineEdit()->selectAll();
    if (!d) {
        gMain::beepMsg(QStringLiteral("The date must be a date (dd-mm-yyyy)."),
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Invalid Date"));
        return false;
    }
    if (*d < minimumDate() || *d > maximumDate()) {
        // A picker with one end only (New Day has no last day) names that end alone.
        // (A picker's own ends: 14-09-1752 and 31-12-9999.)
        const bool noFirst = minimumDate() <= QDate(1752, 9, 14);
        const bool noLast = maximumDate() >= QDate(9999, 12, 31);
        const QString first = gMain::displayDate(minimumDate());
        const QString last = gMain::displayDate(maximumDate());
        // An open last end is looked at first, so a range open at both ends gets the "or later"
        // text.
        const QString text = noLast    ? QStringLiteral("The date must be %1 or later.").arg(first)
                             : noFirst ? QStringLiteral("The date must be %1 or earlier.").arg(last)
                                       : QStringLiteral("The date must lie from %1 to %2.").arg(first, last);
        gMain::beepMsg(text, msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Invalid Date"));
        return false;
    }
    // Typing ends before the date is set: validate then follows the base class again, and the text
    // setDate writes is the one that stays.
    endTyping();
    setDate(*d);
    return true;
}

void TypedDateEdit::keyPressEvent(QKeyEvent* e) {
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && typedDateChar(e->text())) {
        if (!m_typing || m_typeAnew) {
            m_typing = true;
            m_typeAnew = false;
            m_typed.clear();
        }
        if (m_typed.size() < 10) m_typed += e->text();
        showTyped();
        // A whole date within the range is the date at once, so Ok reads it as shown.
        if (const auto d = gMain::parseTypedDate(m_typed);
            d && *d >= minimumDate() && *d <= maximumDate() && m_typed.size() >= 6) {
            // setDate rewrites the line edit in the box's own format. Its signals are held
            // meanwhile, and showTyped puts the user's text and cursor back so that typing can go
            // on.
            const QSignalBlocker hold(lineEdit());
            setDate(*d);
            showTyped();
        }
        e->accept();
        return;
    }
    if (m_typing) {
        switch (e->key()) {
        case Qt::Key_Backspace:
            // Backspace after a refusal mends the old text, so the next digit must add to it and
            // not start anew.
            m_typeAnew = false;
            m_typed.chop(1);
            showTyped();
            e->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!commitTyped()) {
                e->accept();
                return;
            }
            break;
        case Qt::Key_Escape:
            endTyping();
            break;
        default:
            // The base class is about to act on this key, so the text must be settled first: it
            // becomes the date or, if refused, is dropped.
            if (!commitTyped()) endTyping();
            break;
        }
    }
    QDateEdit::keyPressEvent(e);
}

void TypedDateEdit::focusOutEvent(QFocusEvent* e) {
    // Leaving with a text that is no date of the range: told, and the date kept.
    if (m_typing && !commitTyped()) endTyping();
    QDateEdit::focusOutEvent(e);
}

void TypedDateEdit::mousePressEvent(QMouseEvent* e) {
    if (m_typing && !commitTyped()) endTyping();
    QDateEdit::mousePressEvent(e);
}
