/*
 * Opens real QMessageBox windows through RealMsgService and answers them from a timer, checking
 * the returned code, the title and the width. The request goes in as msgCode values, a Qt button
 * is pressed, and a msgCode value comes back.
 */
#include "core/MsgService.h"
#include "core/widgets/MessageBoxService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct RealBoxCase {
    // `buttons` and `answer` are msgCode values, while `press` is the Qt button clicked to get
    // that answer.
    int buttons;
    QMessageBox::StandardButton press;
    int answer;
};

class RealMsgBox : public ::testing::TestWithParam<RealBoxCase> {};

TEST_P(RealMsgBox, MapsButtonsToAnswerCodes) {
    RealMsgService real;
    MsgRequest r;
    r.prompt = QStringLiteral("Prompt");
    r.icon = msgCode::Information;
    r.buttons = GetParam().buttons;
    r.title = QStringLiteral("Done");
    QString seenTitle;
    // The timer must be set before show, which blocks until the box is closed. It fires inside the
    // box's own event loop, finds the active modal window and clicks the button, which lets show
    // return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        box->button(GetParam().press)->click();
    });
    EXPECT_EQ(real.show(r), GetParam().answer);
    EXPECT_EQ(seenTitle, QStringLiteral("Done"));
}

INSTANTIATE_TEST_SUITE_P(Buttons, RealMsgBox,
                         ::testing::Values(RealBoxCase{msgCode::OkOnly, QMessageBox::Ok, msgCode::Ok},
                                           RealBoxCase{msgCode::OkCancel, QMessageBox::Cancel, msgCode::Cancel},
                                           RealBoxCase{msgCode::YesNo, QMessageBox::Yes, msgCode::Yes},
                                           RealBoxCase{msgCode::YesNo, QMessageBox::No, msgCode::No},
                                           RealBoxCase{msgCode::YesNoCancel, QMessageBox::Cancel, msgCode::Cancel},
                                           RealBoxCase{msgCode::RetryCancel, QMessageBox::Retry, msgCode::Retry}));

// A long title is not cut by the caption: the box is at least as wide as the title needs.
TEST(RealMsgBoxFit, TheBoxIsWideEnoughForItsTitle) {
    RealMsgService real;
    MsgRequest r;
    r.prompt = QStringLiteral("Ok");
    r.icon = msgCode::Information;
    r.buttons = msgCode::OkOnly;
    r.title = QStringLiteral("Kovrin Accounting System 2.8 - Previous year Posting");
    int width = 0, wanted = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The caption is measured in bold, which is usually wider than the box's own font.
        QFont caption = box->font();
        caption.setBold(true);
        wanted = msgBoxTitleWidth(r.title, caption);
        width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    real.show(r);
    // The wanted width must exceed the bare text in the application font, so that it leaves room
    // for more than the letters.
    EXPECT_GT(wanted, QFontMetrics(QApplication::font()).horizontalAdvance(r.title));
    EXPECT_GE(width, wanted);
}

} // namespace
