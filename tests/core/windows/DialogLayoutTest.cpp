// The small dialogs' own controls lie inside their skinned frame and clear of
// each other, shown offscreen as the user gets them.

#include "tests/support/toolsYearFile.h"

#include "core/widgets/FlexGrid.h"
#include "tests/support/WindowShot.h"
#include "controls/ctrl_Button.h"
#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_SkinableForm.h"
#include "controls/ctrl_TimerLabel.h"
#include "core/windows/frmLock.h"
#include "core/windows/frmLogin.h"
#include "core/windows/frmOpen.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Gives these tests their own suite name on top of the year-file set-up.
class DialogLayout : public ToolsYearFile {};

// The frame's pieces in the dialog's coordinates.
QRect pieceRect(QWidget* dialog, const char* name) {
    auto* piece = dialog->findChild<QWidget*>(QLatin1String(name));
    // A missing piece gives a null rectangle, which a caller can tell by isValid().
    if (!piece) return QRect();
    return QRect(piece->mapTo(dialog, QPoint(0, 0)), piece->size());
}

// Measures in the dialog's own coordinates, once the window is exposed. An ASSERT that fails here
// ends only this helper, and the calling test goes on to its next dialog.
void expectInsideFrame(QWidget* dialog, const QList<QWidget*>& controls) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const QRect client = dialog->rect().marginsRemoved(ctrl_SkinableForm::contentMargins());
    const QRect bottom = pieceRect(dialog, "pic_DownBorder");
    ASSERT_TRUE(bottom.isValid());
    // QRect::bottom() is the last row inside a rectangle, top + height - 1, on both sides, so
    // equality means the border ends flush with the dialog.
    EXPECT_EQ(bottom.bottom(), dialog->rect().bottom());
    for (QWidget* c : controls) {
        SCOPED_TRACE(c->objectName().toStdString());
        // A control may sit inside another widget, where its pos() would not be relative to the
        // dialog, so its corner is mapped.
        const QRect g(c->mapTo(dialog, QPoint(0, 0)), c->size());
        EXPECT_TRUE(client.contains(g)) << g.bottom() << " below " << client.bottom();
        for (const char* border : {"pic_DownBorder", "pic_LeftBorder", "pic_RightBorder"})
            EXPECT_FALSE(g.intersects(pieceRect(dialog, border))) << border;
    }
}

TEST_F(DialogLayout, LoginPasswordAndLockButtonsStayAboveTheBottomBorder) {
    {
        frmLogin login;
        login.show();
        saveShot(&login, QStringLiteral("dialog_login"));
        expectInsideFrame(&login, {login.tbPass, login.cbOk, login.cbCancel});
        gMain::state().loggedIn = true; // closing it then ends nothing
    }
    {
        std::unique_ptr<frmLogin> change(frmLogin::showChangePassword());
        // The unique_ptr owns this window; if closing it also deleted it, it would be freed twice.
        change->setAttribute(Qt::WA_DeleteOnClose, false);
        saveShot(change.get(), QStringLiteral("dialog_change_password"));
        expectInsideFrame(change.get(), {change->tbPass, change->cbOk, change->cbCancel});
    }
    {
        // The grid is declared first so that it outlives the lock window, which is given its
        // address.
        FlexGrid grid;
        frmLock lock(&grid);
        lock.show();
        saveShot(&lock, QStringLiteral("dialog_lock"));
        expectInsideFrame(&lock, {lock.tbRec, lock.skCBOk, lock.skCBCancel});
    }
}

TEST_F(DialogLayout, TheReadOnlyWarningLeavesTheFileCaptionWhole) {
    frmOpen open;
    open.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&open));
    open.lblTimer->setEnabled(true);
    saveShot(&open, QStringLiteral("dialog_open_warning"));
    ASSERT_TRUE(open.lblTimer->textShown());
    // Not over the caption's text, nor over the band it is drawn on.
    QLabel* caption = open.lblImport;
    // The rectangle of the text alone: its measured size is placed by the label's alignment within
    // the contents area, which pos() shifts into the parent's coordinates, the same ones
    // geometry() uses below.
    const QRect text = QStyle::alignedRect(
        Qt::LeftToRight, caption->alignment(),
        QFontMetrics(caption->font()).size(Qt::TextShowMnemonic, caption->text()),
        caption->contentsRect().translated(caption->pos()));
    ASSERT_TRUE(caption->geometry().contains(text));
    EXPECT_FALSE(open.lblTimer->geometry().intersects(caption->geometry()))
        << open.lblTimer->x() << " left of " << caption->geometry().right();
    // The warning is seen whole inside the frame.
    const QRect client = open.rect().marginsRemoved(ctrl_SkinableForm::contentMargins());
    EXPECT_TRUE(client.contains(open.lblTimer->geometry()));
}

} // namespace
