/*
 * Drives a calculator panel with simulated clicks and keys and reads back its expression and
 * result boxes. One test carries a single panel through solving, starting anew, failing, clearing
 * and closing, so later steps rely on the state earlier ones left. Messages are counted by a
 * scripted service, and the count may grow only for a text that is present but cannot be solved.
 */
#include "core/widgets/CalculatorPanel.h"
#include "core/MsgService.h"
#include "controls/ctrl_Button.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
struct Panel {
    Panel() {
        host.resize(260, 260);
        // The host is the Qt parent and deletes the panel, so the raw pointer needs no delete.
        calc = new CalculatorPanel(&host);
        calc->setGeometry(0, 0, 240, 240);
        calc->setPanel(&host);
        host.show();
        // The focus checks in the test need the host to be the active window.
        QApplication::setActiveWindow(&host);
        (void)QTest::qWaitForWindowActive(&host);
        calc->showCalculator();
    }
    QLineEdit* expr() const { return calc->tbCalc[0]; }
    QLineEdit* result() const { return calc->tbCalc[1]; }
    void click(ctrl_Button* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }
    QWidget host;
    CalculatorPanel* calc = nullptr;
};
} // namespace

TEST(ToolsCalculatorPanel, KeysBuildTheExpressionAndEqualsSolves) {
    ScriptedMsgService msgs;
    Panel p;
    // 12+3*2 through the key pad
    for (int i : {1, 2, 11, 3, 13, 2})
        p.click(p.calc->cbCalcNum[i]);
    // Digit keys were reached by their own value as index; key 11 typed the plus and key 13 the
    // asterisk.
    EXPECT_EQ(p.expr()->text(), QStringLiteral("12+3*2"));
    p.click(p.calc->cbCalcSolve);
    EXPECT_EQ(p.result()->text(), QStringLiteral("18"));
    EXPECT_TRUE(p.result()->hasFocus());
    EXPECT_EQ(p.result()->toolTip(), QStringLiteral("18"));

    // A digit typed in the result box starts a new expression with it.
    QTest::keyClick(p.result(), Qt::Key_5, Qt::NoModifier);
    EXPECT_EQ(p.expr()->text(), QStringLiteral("5"));
    EXPECT_TRUE(p.expr()->hasFocus());
    QTest::keyClicks(p.expr(), QStringLiteral("/0"));
    QTest::keyClick(p.expr(), Qt::Key_Return);
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last().title, QStringLiteral("Calculator"));
    EXPECT_EQ(msgs.last().icon, msgCode::Information);
    EXPECT_EQ(p.result()->text(), QStringLiteral("18")) << "the last result stays";

    // "=" key in the expression box solves; Enter in an empty box does nothing.
    p.expr()->setText(QStringLiteral("1 2+3"));
    QTest::keyClick(p.expr(), Qt::Key_Equal);
    EXPECT_EQ(p.result()->text(), QStringLiteral("15"));
    // The = key solves without being added to the text, and the blank stays too.
    EXPECT_EQ(p.expr()->text(), QStringLiteral("1 2+3"));

    p.click(p.calc->cbCalcClr);
    EXPECT_TRUE(p.expr()->text().isEmpty());
    EXPECT_TRUE(p.result()->text().isEmpty());
    QTest::keyClick(p.expr(), Qt::Key_Return);
    p.click(p.calc->cbCalcSolve);
    EXPECT_EQ(msgs.count(), 1);
    EXPECT_TRUE(p.result()->text().isEmpty());

    p.expr()->setText(QStringLiteral("5+"));
    p.click(p.calc->cbCalcSolve);
    EXPECT_EQ(msgs.count(), 2);

    p.click(p.calc->cbCalcClose);
    EXPECT_FALSE(p.calc->isVisible());
    // Closing also hides the widget that was handed to setPanel.
    EXPECT_FALSE(p.host.isVisible());
}
