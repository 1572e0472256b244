/*
 * Checks the frame that draws a window's caption bar, borders and title buttons in place of the
 * system's. Dialogs get it through applyDialogSkin; plain widgets build it by hand, setting the
 * skin ID and button options before LoadSkin lays out the pieces. Tests then find the pieces by
 * object name, compare their geometry with the window's size, and click or drag them to see the
 * window close, maximize, restore or move. Whether the caption is set before or after LoadSkin
 * decides how its label is placed.
 */
#include "controls/ctrl_PictureBox.h"
#include "controls/ctrl_SkinableForm.h"

#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The search goes through all levels below the frame, so a button nested in a caption piece is
// found too; a name that matches nothing gives null.
QWidget* part(ctrl_SkinableForm* f, const char* name) {
    return f->findChild<QWidget*>(QLatin1String(name));
}

// Delivers at once, past the event queue. The global point is worked out from where w stands at
// the moment of the call, which matters once a drag has moved the window.
void send(QWidget* w, QEvent::Type t, QPoint pos, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QMouseEvent e(t, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(SkinableForm, dialogShowsItsCaptionAndClosesFromTheCloseImage) {
    QDialog dlg;
    dlg.resize(400, 260);
    // The skin goes on before show, since changing the window flags of a visible window hides it.
    ctrl_SkinableForm* frame =
        ctrl_SkinableForm::applyDialogSkin(&dlg, QStringLiteral("Verify Ledger"));
    QSignalSpy finished(&dlg, &QDialog::finished);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));

    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Verify Ledger"));
    EXPECT_EQ(frame->Caption(), QStringLiteral("Verify Ledger"));
    auto* caption = frame->findChild<QLabel*>(QStringLiteral("lbl_Caption"));
    EXPECT_EQ(caption->text(), QStringLiteral("Verify Ledger"));
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(dlg.palette().color(QPalette::Window), QColor(206, 206, 206));
    // CaptionTop 300: the label stands 250 twips below the bar's top.
    EXPECT_EQ(caption->y(), 17);
    // Set after LoadSkin, the caption starts 90 twips inside the centre piece.
    EXPECT_EQ(caption->x(), 6);
    // Twips become pixels at 15 to one: 250 / 15 rounds to 17 and 90 / 15 is 6. The label is just
    // as wide as its text here, not as wide as the centre piece.
    EXPECT_EQ(caption->width(), caption->sizeHint().width());
    // The frame covers the window; only the close image, 75 twips from the
    // right end and 45 from the top.
    EXPECT_EQ(frame->geometry(), dlg.rect());
    QWidget* close = part(frame, "img_CloseBtn");
    QWidget* right = part(frame, "pic_RightCaption");
    EXPECT_TRUE(close->isVisible());
    EXPECT_FALSE(part(frame, "img_MinimizeBtn")->isVisible());
    EXPECT_FALSE(part(frame, "img_MaximizeBtn")->isVisible());
    EXPECT_FALSE(part(frame, "img_RestoreBtn")->isVisible());
    // The close image keeps 75 / 15 = 5 pixels to the right end, and 45 / 15 = 3 to the top below.
    EXPECT_EQ(right->width() - close->x() - close->width(), 5);
    EXPECT_EQ(close->y(), 3);
    EXPECT_EQ(right->x() + right->width(), 400);
    // Borders are 10 pixels thick and sit inside the window: 260 - 10 = 250 for the lower one, 400
    // - 10 = 390 for the right one.
    EXPECT_EQ(part(frame, "pic_DownBorder")->y(), 250);
    EXPECT_EQ(part(frame, "pic_RightBorder")->x(), 390);

    QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_FALSE(dlg.isVisible());
    // Fatal on a mismatch, because the next line reads the first entry and needs one to be there.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Rejected));
}

TEST(SkinableForm, captionIsCentredRightAfterLoadSkin) {
    QWidget w;
    w.resize(500, 300);
    auto* frame = new ctrl_SkinableForm(&w);
    frame->setSkinID(QStringLiteral("2"));
    // With the caption set before LoadSkin, the label spans the whole centre piece and centres its
    // text; LoadSkin also hands the text to the window title.
    frame->setCaption(QStringLiteral("Main"));
    frame->LoadSkin(&w);
    auto* caption = frame->findChild<QLabel*>(QStringLiteral("lbl_Caption"));
    EXPECT_EQ(caption->width(), part(frame, "pic_CenterCaption")->width());
    // Masked, so a vertical alignment flag set beside it does not matter.
    EXPECT_EQ(caption->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Main"));
}

TEST(SkinableForm, minimizeSitsLeftOfCloseWithoutMaximize) {
    QWidget w;
    w.resize(400, 200);
    auto* frame = new ctrl_SkinableForm(&w);
    frame->setMinimizeBtn(true);
    frame->setSkinID(QStringLiteral("2"));
    frame->LoadSkin(&w);
    w.show();
    QWidget* close = part(frame, "img_CloseBtn");
    QWidget* minimize = part(frame, "img_MinimizeBtn");
    EXPECT_TRUE(minimize->isVisible());
    // Without a maximize button no gap is left for it: the minimize image ends exactly where the
    // close image begins.
    EXPECT_EQ(minimize->x() + minimize->width(), close->x());
}

TEST(SkinableForm, maximizeThenRestoreSwapsTheImagesAndRefits) {
    QWidget w;
    w.resize(400, 200);
    auto* frame = new ctrl_SkinableForm(&w);
    frame->setMaximizeBtn(true);
    frame->setMinimizeBtn(true);
    frame->setSkinID(QStringLiteral("2"));
    frame->LoadSkin(&w);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWidget* maximize = part(frame, "img_MaximizeBtn");
    QWidget* restore = part(frame, "img_RestoreBtn");
    EXPECT_TRUE(maximize->isVisible());
    EXPECT_FALSE(restore->isVisible());
    QTest::mouseClick(maximize, Qt::LeftButton, {}, QPoint(8, 8));
    // A window system may apply the new state later, so the test polls for it instead of checking
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isMaximized(); }));
    // Runs the event loop a little longer, so that resize work still pending after the state
    // change is done before the geometry is read.
    QTest::qWait(20);
    EXPECT_FALSE(maximize->isVisible());
    EXPECT_TRUE(restore->isVisible());
    EXPECT_EQ(frame->size(), w.size());
    // LoadSkin ran for the new size: the caption spans the centre piece again.
    EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("lbl_Caption"))->width(),
              part(frame, "pic_CenterCaption")->width());
    // QRect::right() is x + width - 1, the last column covered, hence the window's width less one.
    EXPECT_EQ(part(frame, "pic_RightCaption")->geometry().right(), w.width() - 1);
    QTest::mouseClick(restore, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isMaximized(); }));
    QTest::qWait(20);
    EXPECT_TRUE(maximize->isVisible());
    EXPECT_FALSE(restore->isVisible());
    EXPECT_EQ(frame->size(), w.size());
    // The lower border is back at 10 pixels above the bottom, 190 for a window 200 high.
    EXPECT_EQ(part(frame, "pic_DownBorder")->y(), w.height() - 10);
}

TEST(SkinableForm, closeActsOnItsOwnWindowNotTheActiveOne) {
    QDialog first, second;
    first.resize(300, 200);
    second.resize(300, 200);
    ctrl_SkinableForm* frame = ctrl_SkinableForm::applyDialogSkin(&first, QStringLiteral("First"));
    ctrl_SkinableForm::applyDialogSkin(&second, QStringLiteral("Second"));
    first.show();
    second.show();
    // The second dialog is made active before the first one's close image is clicked; a close
    // aimed at the active window would take the wrong one.
    second.activateWindow();
    QTest::mouseClick(part(frame, "img_CloseBtn"), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_FALSE(first.isVisible());
    EXPECT_TRUE(second.isVisible());
}

TEST(SkinableForm, dragByTheCaptionWithTheLeftButtonOnly) {
    QWidget w;
    w.resize(400, 200);
    w.move(100, 100);
    auto* frame = new ctrl_SkinableForm(&w);
    frame->setSkinID(QStringLiteral("2"));
    frame->setCaption(QStringLiteral("Drag me"));
    frame->LoadSkin(&w);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWidget* centre = part(frame, "pic_CenterCaption");
    // Read only after the window is exposed, since a window manager may place it somewhere other
    // than the point asked for.
    const QPoint start = w.pos();

    // A full press, move and release with the right button must leave the window where it is.
    send(centre, QEvent::MouseButtonPress, QPoint(40, 10), Qt::RightButton, Qt::RightButton);
    send(centre, QEvent::MouseMove, QPoint(60, 30), Qt::NoButton, Qt::RightButton);
    send(centre, QEvent::MouseButtonRelease, QPoint(60, 30), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(w.pos(), start);

    // The move goes from (40, 10) to (60, 25), so the window shifts by (20, 15). The release is
    // mapped after that shift and so lies another (20, 15) further on screen; it must not move the
    // window again.
    send(centre, QEvent::MouseButtonPress, QPoint(40, 10), Qt::LeftButton, Qt::LeftButton);
    send(centre, QEvent::MouseMove, QPoint(60, 25), Qt::NoButton, Qt::LeftButton);
    send(centre, QEvent::MouseButtonRelease, QPoint(60, 25), Qt::LeftButton, Qt::NoButton);
    // The window manager may move it itself; offscreen we move it.
    EXPECT_EQ(w.pos(), start + QPoint(20, 15));

    // A maximized window stays put when its caption is dragged, even with the left button.
    w.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isMaximized(); }));
    const QPoint maxPos = w.pos();
    send(centre, QEvent::MouseButtonPress, QPoint(40, 10), Qt::LeftButton, Qt::LeftButton);
    send(centre, QEvent::MouseMove, QPoint(80, 40), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(w.pos(), maxPos);
}

TEST(SkinableForm, windowControlsStayAboveTheFrame) {
    QDialog dlg;
    dlg.resize(300, 200);
    auto* label = new QLabel(QStringLiteral("x"), &dlg); // made before the frame
    ctrl_SkinableForm* frame = ctrl_SkinableForm::applyDialogSkin(&dlg, QStringLiteral("Order"));
    // The margins give the first point inside the borders and caption bar, where a window's own
    // controls begin.
    label->move(ctrl_SkinableForm::contentMargins().left(),
                ctrl_SkinableForm::contentMargins().top());
    dlg.show();
    EXPECT_EQ(dlg.childAt(label->pos() + QPoint(1, 1)), label);
    // Children are listed from the bottom of the stack up, so index 0 puts the frame beneath the
    // label although it was made later.
    EXPECT_EQ(dlg.children().indexOf(frame), 0);
}

} // namespace
