#pragma once
// Typing keys into our own focused widget: editors pass an arrow, page key or
// character on to the list or grid beside them after moving the focus there.

#include <QKeyEvent>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class QWidget;

namespace gSendKeysNN {

// One key press: a key-down then a key-up of the same key, with its modifier held
// around it when it has one.
struct KeyStroke {
    int vk = 0;                      // the key's code on a US keyboard (VK_ numbering)
    int key = 0;                     // Qt::Key
    Qt::KeyboardModifiers modifiers; // Shift, Control or Alt held
    QString text;                    // the character the key types, if any

    bool operator==(const KeyStroke& o) const {
        return vk == o.vk && key == o.key && modifiers == o.modifiers && text == o.text;
    }
};

// The key presses a key text stands for: brace names ("{END}", "{BS}", "{F5}", ...),
// a leading "+", "^" or "%" for Shift, Ctrl or Alt, and plain characters. A brace
// name that is not a key name ends the text; nothing after it is typed.
QList<KeyStroke> parseKeys(const QString& keys);

// The events of the strokes in the order they are delivered: modifier down, key down,
// modifier up, key up (or key down, key up without a modifier).
std::vector<std::unique_ptr<QKeyEvent>> keyEvents(const QList<KeyStroke>& strokes);

// Types the keys into the widget that has the keyboard focus, letting events run
// after each key. Nothing happens when no widget of ours has the focus.
void sendKeys(const QString& keys);

} // namespace gSendKeysNN

namespace gSendKeysN {

// Fills the table of US-keyboard scan codes for the character codes 8 to 126.
void initScanCodes();
// The scan code a character is sent with (0x38 above 126, 0 when it has none).
quint32 scanCode(QChar c);
// The code of a text's first character, 0 when there is none.
int safeAsc(const QString& text);
// Posts one character event per character of the text to the widget (nothing when it
// is null), letting events run after each one.
void postChars(QWidget* window, const QString& text);

} // namespace gSendKeysN
