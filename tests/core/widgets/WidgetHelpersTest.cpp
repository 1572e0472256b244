/*
 * Checks two gMain helpers on live widgets: one cuts text that is over a limit and reports it, the
 * other switches a window's stay-on-top flag. The scripted message service counts beeps and boxes,
 * and a status hook catches the text shown.
 */
#include "core/MsgService.h"
#include "core/gMain.h"
#include "core/widgets/WidgetHelpers.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

TEST(TextLimitWarn, CutsTheTextBeepsAndShowsTheLimit) {
    ScriptedMsgService msgs;
    QString status;
    gMain::setStatusHook([&](const QString& t) { status = t; });
    QLineEdit box;
    box.setText(QString(160, QLatin1Char('a')));
    gMain::textLimitWarn(&box, 150, QStringLiteral("Title (Company Name)"));
    EXPECT_EQ(box.text().size(), 150);
    EXPECT_EQ(box.cursorPosition(), 150);
    EXPECT_EQ(msgs.beeps(), 1);
    // The user is told by a beep and the status text; no message box is opened.
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(status, QStringLiteral("Title (Company Name) Valid upto 150 Letters."));

    QPlainTextEdit address;
    address.setPlainText(QString(151, QLatin1Char('b')));
    gMain::textLimitWarn(&address, 150, QStringLiteral("Address"));
    EXPECT_EQ(address.toPlainText().size(), 150);
    EXPECT_EQ(address.textCursor().position(), 150);
    EXPECT_EQ(status, QStringLiteral("Address Valid upto 150 Letters."));
    // The hook refers to a local string, so it must be removed before the test ends.
    gMain::setStatusHook(nullptr);
}

TEST(SetTopMost, SwitchesTheFlagKeepingThePlace) {
    QWidget w;
    w.setGeometry(100, 120, 300, 200);
    w.show();
    const QSize size = w.size();
    gMain::setTopMost(&w, true);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a window when its flags change, so the helper has to show it again.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.size(), size);
    gMain::setTopMost(&w, false);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.size(), size);
}

} // namespace
