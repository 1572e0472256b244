/*
 * Checks the key-text notation that turns strings such as ^{END} into keystrokes, from parsing to
 * the effect on a real widget. A text is parsed into strokes of a key code and modifiers, the
 * strokes are expanded into Qt key events, and sendKeys is then tried against a focused line edit.
 * Parsing needs no window, while sendKeys depends on which widget holds the focus. Scan codes are
 * initialised before they are looked up.
 */
#include "core/widgets/gSendKeysNN.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using gSendKeysNN::KeyStroke;
using gSendKeysNN::parseKeys;

namespace {
struct Vk {
    int vk;
    Qt::KeyboardModifiers mods;
};
// Reduces each parsed stroke to the two fields the table compares, in parse order, so a dropped or
// added stroke shows up as a different length.
std::vector<Vk> codes(const QString& keys) {
    std::vector<Vk> out;
    for (const KeyStroke& s : parseKeys(keys))
        out.push_back({s.vk, s.modifiers});
    return out;
}
} // namespace

TEST(ToolsSendKeys, KeyTextsGiveTheirCodesAndModifiers) {
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier,
                                ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    struct Case {
        const char* keys;
        std::vector<Vk> want;
    };
    // A prefix reaches one stroke only: ^(ab)c gives Ctrl+65, then plain 66 and 67, and its
    // parentheses give no stroke, while a lone ( is typed as Shift+57. A capital is the letter's
    // own code with Shift, so a and A both give 65.
    const Case cases[] = {
        {"{END}", {{35, none}}},
        {"^{END}", {{35, ctrl}}},
        {"+{TAB}", {{9, shift}}},
        {"%{F4}", {{115, alt}}},
        {"{BS}", {{8, none}}},
        {"{BKSP}{BACKSPACE}", {{8, none}, {8, none}}},
        {"{UP}{DOWN}{PGUP}{PGDN}", {{38, none}, {40, none}, {33, none}, {34, none}}},
        {"{up}", {}},                       // names are matched exactly
        {"{DOWN}{nope}{UP}", {{40, none}}}, // an unknown name ends the text
        {"{F1}{F16}{F17}", {{112, none}, {127, none}}},
        {"{DEL}{INS}{HOME}{ESC}{ENTER}",
         {{46, none}, {45, none}, {36, none}, {27, none}, {13, none}}},
        {"ab{END}", {{35, none}}}, // text before a brace is not typed
        {"a9", {{65, none}, {57, none}}},
        {"A", {{65, shift}}},
        {"(", {{57, shift}}},
        {")!", {{48, shift}, {49, shift}}},
        {"?", {{191, shift}}},
        {"/", {{191, none}}},
        {"`-=[]\\;',.",
         {{192, none},
          {189, none},
          {187, none},
          {219, none},
          {221, none},
          {220, none},
          {186, none},
          {222, none},
          {188, none},
          {190, none}}},
        {"~_:\"<>",
         {{192, shift}, {189, shift}, {186, shift}, {222, shift}, {188, shift}, {190, shift}}},
        {"^a", {{65, ctrl}}},
        {"^(ab)c", {{65, ctrl}, {66, none}, {67, none}}},
        {" ", {{32, none}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const auto got = codes(QString::fromUtf8(c.keys));
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the
        // length of got.
        ASSERT_EQ(got.size(), c.want.size()) << c.keys;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].vk, c.want[i].vk) << c.keys << " #" << i;
            EXPECT_EQ(got[i].mods, c.want[i].mods) << c.keys << " #" << i;
        }
    }
}

TEST(ToolsSendKeys, EventsComeModifierDownKeyDownModifierUpKeyUp) {
    // One modified stroke makes four events, and Control goes up before End does; without a
    // modifier a stroke makes two.
    const auto ev = gSendKeysNN::keyEvents(parseKeys(QStringLiteral("^{END}")));
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0]->type(), QEvent::KeyPress);
    EXPECT_EQ(ev[0]->key(), Qt::Key_Control);
    EXPECT_EQ(ev[1]->type(), QEvent::KeyPress);
    EXPECT_EQ(ev[1]->key(), Qt::Key_End);
    EXPECT_EQ(ev[1]->modifiers(), Qt::ControlModifier);
    EXPECT_EQ(ev[2]->type(), QEvent::KeyRelease);
    EXPECT_EQ(ev[2]->key(), Qt::Key_Control);
    EXPECT_EQ(ev[3]->type(), QEvent::KeyRelease);
    EXPECT_EQ(ev[3]->key(), Qt::Key_End);

    const auto plain = gSendKeysNN::keyEvents(parseKeys(QStringLiteral("{BS}")));
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0]->key(), Qt::Key_Backspace);
    EXPECT_EQ(plain[1]->type(), QEvent::KeyRelease);
}

TEST(ToolsSendKeys, KeysReachTheFocusedLineEdit) {
    QLineEdit box;
    box.setText(QStringLiteral("hello"));
    box.show();
    box.activateWindow();
    box.setFocus();
    // sendKeys is given no target, so the box has to be active and focused before any key is sent.
    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.setCursorPosition(0);

    gSendKeysNN::sendKeys(QStringLiteral("{END}"));
    EXPECT_EQ(box.cursorPosition(), 5);
    gSendKeysNN::sendKeys(QStringLiteral("{BS}"));
    EXPECT_EQ(box.text(), QStringLiteral("hell"));
    gSendKeysNN::sendKeys(QStringLiteral("o W(1)?"));
    EXPECT_EQ(box.text(), QStringLiteral("hello W(1)?"));

    // This call names its widget, and the text is checked with no event loop run in between, so
    // the characters must have arrived by the time it returns.
    gSendKeysN::postChars(&box, QStringLiteral("ab"));
    EXPECT_EQ(box.text(), QStringLiteral("hello W(1)?ab"));
    gSendKeysN::postChars(nullptr, QStringLiteral("zz")); // nothing, no crash
}

TEST(ToolsSendKeys, ScanCodesAndSafeAsc) {
    gSendKeysN::initScanCodes();
    EXPECT_EQ(gSendKeysN::scanCode(QLatin1Char('a')), 0x1Eu);
    EXPECT_EQ(gSendKeysN::scanCode(QLatin1Char('A')), 0x1Eu);
    EXPECT_EQ(gSendKeysN::scanCode(QLatin1Char('1')), 0x02u);
    EXPECT_EQ(gSendKeysN::scanCode(QChar(0xE9)), 0x38u);
    // An empty text yields 0; Ab yields 65, the code of its first letter.
    EXPECT_EQ(gSendKeysN::safeAsc(QString()), 0);
    EXPECT_EQ(gSendKeysN::safeAsc(QStringLiteral("Ab")), 65);
}
