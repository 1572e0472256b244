/*
 * Types keys into widgets by building Qt key events, in two independent ways. In gSendKeysNN a key
 * text is parsed into strokes, the strokes become press and release events, and these are sent
 * directly to whichever widget has the focus at that moment. In gSendKeysN each character of a
 * text is posted as a single key press to a given widget, with a scan code looked up in a table
 * that is filled on first use. Both let the event loop run between keys, so handlers can move the
 * focus or destroy widgets in the middle of a text.
 */
#include "core/widgets/gSendKeysNN.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <array>

namespace gSendKeysNN {

namespace {

// One key under two numberings, vk for the US keyboard code and key for Qt, which differ for most
// keys: Down is 40 in the first and Qt::Key_Down in the second.
struct NamedKey {
    const char* name;
    int vk;
    int key;
    const char* text;
};

// Matched exactly: "{up}" is not a key name.
const NamedKey kNamedKeys[] = {
    {"BACKSPACE", 8, Qt::Key_Backspace, "\b"},
    {"BS", 8, Qt::Key_Backspace, "\b"},
    {"BKSP", 8, Qt::Key_Backspace, "\b"},
    {"DELETE", 46, Qt::Key_Delete, "\x7f"},
    {"DEL", 46, Qt::Key_Delete, "\x7f"},
    {"DOWN", 40, Qt::Key_Down, ""},
    {"END", 35, Qt::Key_End, ""},
    {"ENTER", 13, Qt::Key_Return, "\r"},
    {"ESC", 27, Qt::Key_Escape, "\x1b"},
    {"HELP", 47, Qt::Key_Help, ""},
    {"HOME", 36, Qt::Key_Home, ""},
    {"INSERT", 45, Qt::Key_Insert, ""},
    {"INS", 45, Qt::Key_Insert, ""},
    {"LEFT", 37, Qt::Key_Left, ""},
    {"NUMLOCK", 144, Qt::Key_NumLock, ""},
    {"PGDN", 34, Qt::Key_PageDown, ""},
    {"PGUP", 33, Qt::Key_PageUp, ""},
    {"RIGHT", 39, Qt::Key_Right, ""},
    {"SCROLLLOCK", 145, Qt::Key_ScrollLock, ""},
    {"TAB", 9, Qt::Key_Tab, "\t"},
    {"UP", 38, Qt::Key_Up, ""},
};

// Looks the name up in the table first, then tries it as F1 to F16. On false, out is left as it
// was.
bool namedKey(const QString& name, KeyStroke& out) {
    for (const NamedKey& k : kNamedKeys) {
        if (name == QLatin1String(k.name)) {
            out.vk = k.vk;
            out.key = k.key;
            out.text = QString::fromLatin1(k.text);
            return true;
        }
    }
    if (name.size() >= 2 && name.at(0) == QLatin1Char('F')) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        // Comparing with the number written back refuses other spellings of it: "F05" reads as 5,
        // but "05" is not "5". "F5" passes and gets vk 111 + 5 = 116.
        if (ok && n >= 1 && n <= 16 && name.mid(1) == QString::number(n)) {
            out.vk = 111 + n;
            out.key = Qt::Key_F1 + (n - 1);
            return true;
        }
    }
    return false;
}

Qt::KeyboardModifiers modifierOf(QChar c) {
    switch (c.unicode()) {
    case '+':
        return Qt::ShiftModifier;
    case '^':
        return Qt::ControlModifier;
    case '%':
        return Qt::AltModifier;
    default:
        return Qt::NoModifier;
    }
}

// The position of a character here is the digit on its key: '%' stands at 5, so its vk is that of
// '5'.
const char kShiftedDigits[] = ")!@#$%^&*(";
// This string, the shifted one and the code list run in parallel, 11 entries each, and must be
// changed together. ':' stands at 6 in the shifted string, as ';' does here, so both get 186.
const char kPunct[] = "`-=[]\\;',./";
const char kShiftedPunct[] = "~_+{}|:\"<>?";
const int kPunctVk[] = {192, 189, 187, 219, 221, 220, 186, 222, 188, 190, 191};

// A character outside braces, by its position on a US keyboard.
KeyStroke charStroke(QChar c) {
    KeyStroke s;
    s.text = QString(c);
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') {
        s.vk = u;
        s.key = u;
        return s;
    }
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) {
        s.vk = QChar(u).toUpper().unicode();
        s.key = s.vk;
        // Lower-case letters lie above 'Z', so this is true for capitals only.
        if (u <= 'Z') s.modifiers = Qt::ShiftModifier;
        return s;
    }
    if (u < 128) {
        // strchr also finds the closing zero of the string, so a NUL character would match without
        // the test of u.
        if (const char* p = strchr(kShiftedDigits, static_cast<char>(u)); p && u) {
            s.vk = '0' + static_cast<int>(p - kShiftedDigits);
            s.key = u;
            s.modifiers = Qt::ShiftModifier;
            return s;
        }
        if (const char* p = strchr(kPunct, static_cast<char>(u)); p && u) {
            s.vk = kPunctVk[p - kPunct];
            s.key = u;
            return s;
        }
        if (const char* p = strchr(kShiftedPunct, static_cast<char>(u)); p && u) {
            s.vk = kPunctVk[p - kShiftedPunct];
            s.key = u;
            s.modifiers = Qt::ShiftModifier;
            return s;
        }
    }
    // Anything else: the code of its capital form.
    s.vk = c.toUpper().unicode();
    s.key = s.vk;
    return s;
}

// Each round takes one brace name with its own modifier and goes on with what follows it; a
// remainder without an opening brace is typed as plain characters and ends the loop. "+{END}a"
// gives End with Shift, then a plain "a". Strokes already appended stay in out when a bad name or
// a missing "}" stops the parsing.
void parseInto(QString text, QList<KeyStroke>& out) {
    while (!text.isEmpty()) {
        Qt::KeyboardModifiers mod = modifierOf(text.at(0));
        QString rest = mod == Qt::NoModifier ? text : text.mid(1);

        const qsizetype open = rest.indexOf(QLatin1Char('{'));
        if (open >= 0) {
            const qsizetype close = rest.indexOf(QLatin1Char('}'), open + 1);
            if (close < 0) return;
            KeyStroke s;
            if (!namedKey(rest.mid(open + 1, close - open - 1), s))
                return; // not a key name: nothing more is typed
            s.modifiers = mod;
            out.append(s);
            text = rest.mid(close + 1);
            continue;
        }

        if (mod != Qt::NoModifier) {
            if (rest.startsWith(QLatin1Char('('))) {
                // Only the parentheses are removed: "+(ab)c" becomes "abc", and the modifier then
                // goes to "a" alone. "+()" leaves nothing, which the next check catches.
                const qsizetype close = rest.indexOf(QLatin1Char(')'));
                if (close > 0) rest = rest.mid(1, close - 1) + rest.mid(close + 1);
            }
            if (rest.isEmpty()) return;
            const QChar first = rest.at(0);
            KeyStroke s = charStroke(first);
            // Added to what charStroke set, so "^A" carries both Control and Shift.
            if (first.isLetterOrNumber() && first.unicode() < 128)
                s.modifiers |= mod; // the modifier goes with digits and letters only
            out.append(s);
            rest = rest.mid(1);
        }
        for (const QChar c : rest)
            out.append(charStroke(c));
        return;
    }
}

// Names the one modifier key to press for a stroke. When several are set, Control goes before Alt
// and Alt before Shift; the events themselves still carry the full set.
int modifierKey(Qt::KeyboardModifiers m) {
    if (m & Qt::ControlModifier) return Qt::Key_Control;
    if (m & Qt::AltModifier) return Qt::Key_Alt;
    return Qt::Key_Shift;
}

} // namespace

QList<KeyStroke> parseKeys(const QString& keys) {
    QList<KeyStroke> out;
    parseInto(keys, out);
    return out;
}

// A stroke with a modifier gives four events, one without gives two. The modifier is let go before
// the key, so both releases carry no modifier.
std::vector<std::unique_ptr<QKeyEvent>> keyEvents(const QList<KeyStroke>& strokes) {
    std::vector<std::unique_ptr<QKeyEvent>> ev;
    for (const KeyStroke& s : strokes) {
        const bool withMod = s.modifiers != Qt::NoModifier;
        if (withMod)
            ev.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, modifierKey(s.modifiers),
                                                     s.modifiers));
        ev.push_back(std::make_unique<QKeyEvent>(QEvent::KeyPress, s.key, s.modifiers, s.text));
        if (withMod)
            ev.push_back(std::make_unique<QKeyEvent>(QEvent::KeyRelease, modifierKey(s.modifiers),
                                                     Qt::NoModifier));
        ev.push_back(
            std::make_unique<QKeyEvent>(QEvent::KeyRelease, s.key, Qt::NoModifier, s.text));
    }
    return ev;
}

void sendKeys(const QString& keys) {
    const QList<KeyStroke> strokes = parseKeys(keys);
    for (const KeyStroke& s : strokes) {
        for (auto& e : keyEvents({s})) {
            // The focus may move while a key is handled; each event goes to whoever has it now.
            QWidget* target = QApplication::focusWidget();
            // Without a focused widget the whole text is given up, even halfway through a stroke.
            if (!target) return;
            // sendEvent does not take ownership; the event is freed with the list that keyEvents
            // returned.
            QApplication::sendEvent(target, e.get());
        }
        // Lets queued work, such as a focus change set off by this key, finish before the next key
        // picks its target.
        QCoreApplication::processEvents();
    }
}

} // namespace gSendKeysNN

namespace gSendKeysN {

namespace {
// Indexed by character code 0 to 126; 0 means the character has no scan code.
std::array<quint32, 127> g_scan{};
bool g_scanReady = false;

// Neighbouring keys have consecutive scan codes, so a row needs only its first one: in
// "qwertyuiop[]" from 0x10, 'e' is third and gets 0x12. The characters must be below 127, the size
// of the table.
void setRow(const char* chars, quint32 first) {
    for (quint32 i = 0; chars[i]; ++i)
        g_scan[static_cast<unsigned char>(chars[i])] = first + i;
}
} // namespace

void initScanCodes() {
    g_scan.fill(0);
    g_scan[8] = 0x0E;  // backspace
    g_scan[9] = 0x0F;  // tab
    g_scan[10] = 0x1C; // line feed as Enter
    g_scan[13] = 0x1C; // Enter
    g_scan[27] = 0x01; // Esc
    g_scan[' '] = 0x39;
    setRow("1234567890-=", 0x02);
    // The shifted row repeats the codes of the plain one, since both characters sit on the same
    // key: '3' and '#' both get 0x04.
    setRow("!@#$%^&*()_+", 0x02);
    setRow("qwertyuiop[]", 0x10);
    setRow("QWERTYUIOP{}", 0x10);
    setRow("asdfghjkl;'`", 0x1E);
    setRow("ASDFGHJKL:\"~", 0x1E);
    g_scan['\\'] = 0x2B;
    g_scan['|'] = 0x2B;
    setRow("zxcvbnm,./", 0x2C);
    setRow("ZXCVBNM<>?", 0x2C);
    g_scanReady = true;
}

quint32 scanCode(QChar c) {
    if (!g_scanReady) initScanCodes();
    const ushort u = c.unicode();
    // Must come before the lookup, as the table ends at 126.
    if (u > 126) return 0x38;
    return u < g_scan.size() ? g_scan[u] : 0;
}

int safeAsc(const QString& text) {
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

void postChars(QWidget* window, const QString& text) {
    if (!window) return;
    // Becomes null if the widget is destroyed while events run, which ends the loop before the
    // next post.
    QPointer<QWidget> target(window);
    for (const QChar c : text) {
        if (!target) return;
        // A character message: the widget types the text; the key code is the character's own.
        QKeyEvent* ev = new QKeyEvent(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier,
                                      scanCode(c), 0, 0, QString(c), false, 1);
        // The event queue takes ownership of a posted event, so it must come from new and not be
        // deleted here.
        QCoreApplication::postEvent(target, ev);
        QCoreApplication::processEvents();
    }
}

} // namespace gSendKeysN
