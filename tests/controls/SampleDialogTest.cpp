// Builds a sample dialog from every control of the kit and saves a picture of
// it; with LEDVORA_SHOTS naming a folder it is kept there to check the look by eye, e.g.
//   xvfb-run -a env QT_QPA_PLATFORM=xcb LEDVORA_SHOTS=shots test_controls --gtest_filter='SampleDialog.*'

#include "controls/ctrl_Button.h"
#include "controls/ctrl_ListObject.h"
#include "controls/ctrl_Panel.h"
#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_SkinableForm.h"
#include "controls/ctrl_TimerLabel.h"
#include "tests/support/WindowShot.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Controls made here with new get dlg or panel as their parent, so Qt deletes them together with
// dlg. The pointers only borrow the controls and must not be deleted or used once the struct is
// gone.
struct SampleDialog {
    QDialog dlg;
    ctrl_SkinableForm* frame = nullptr;
    ctrl_ListObject* list = nullptr;
    ctrl_Panel* panel = nullptr;
    ctrl_SkinableButton* ok = nullptr;
    ctrl_SkinableButton* cancel = nullptr;
    ctrl_Button* print = nullptr;
    ctrl_Button* preview = nullptr;
    ctrl_TimerLabel* status = nullptr;

    SampleDialog() {
        // This is the outer size of the dialog. The last check of the test expects a 480 x 330
        // picture, so both places must change together.
        dlg.resize(480, 330);
        frame = ctrl_SkinableForm::applyDialogSkin(&dlg, QStringLiteral("Report Options"));
        const QMargins m = ctrl_SkinableForm::contentMargins();

        list = new ctrl_ListObject(&dlg);
        list->setGeometry(m.left() + 8, m.top() + 8, 150, 220);
        list->setSkinID(QStringLiteral("2"));
        list->setForeColor(QColor(0, 0, 0xC0));
        list->setMouseMoveColor(QColor(0, 0, 0xC0));
        list->setMouseDownColor(Qt::white);
        // The skin number and colours are set before drawing and the items are added after it, the
        // same order the list's own fixture uses.
        list->DrawMenu();
        for (const char* item : {"Daily Transactions", "Print/View/Export", "Chart of Accounts",
                                 "Fixed Deposits", "Tools", "Exit"})
            list->AddItem(QString::fromLatin1(item));

        panel = new ctrl_Panel(&dlg);
        panel->setGeometry(m.left() + 170, m.top() + 8, 282, 150);
        panel->setSkinID(QStringLiteral("2"));
        panel->setBackColor(QColor(0xEE, 0xEE, 0xEE));
        panel->DrawPanel();
        auto* from = new QLabel(QStringLiteral("From"), panel);
        // Children of panel are placed in the panel's own coordinates, so the dialog margins in m
        // are not added here.
        from->move(20, 24);
        auto* fromBox = new QLineEdit(QStringLiteral("01-04-2024"), panel);
        fromBox->setGeometry(80, 20, 120, 22);
        auto* to = new QLabel(QStringLiteral("To"), panel);
        to->move(20, 58);
        auto* toBox = new QLineEdit(QStringLiteral("31-03-2025"), panel);
        toBox->setGeometry(80, 54, 120, 22);

        print = new ctrl_Button(panel);
        print->setGeometry(20, 100, 110, 28);
        QFont f(QStringLiteral("Tahoma"));
        // The size is fractional, so setPointSizeF is needed; setPointSize takes whole points
        // only.
        f.setPointSizeF(9.75);
        f.setBold(true);
        print->setFont(f);
        print->setCaption(QStringLiteral("Print"));
        preview = new ctrl_Button(panel);
        preview->setGeometry(150, 100, 110, 28);
        preview->setFont(f);
        preview->setCaption(QStringLiteral("Preview"));
        // Stays disabled so that the picture shows the disabled look next to the enabled Print
        // button.
        preview->setEnabled(false);

        status = new ctrl_TimerLabel(&dlg);
        status->move(m.left() + 176, m.top() + 172);
        status->setForeColor(QColor(255, 0, 0));
        status->setCaption(QStringLiteral("Working.. Please Wait..."));

        ok = new ctrl_SkinableButton(&dlg);
        ok->setGeometry(m.left() + 250, m.top() + 232, 90, 24);
        cancel = new ctrl_SkinableButton(&dlg);
        cancel->setGeometry(m.left() + 356, m.top() + 232, 90, 24);
        // std::pair deduces its second type as const char* for both texts. Without that decay "Ok"
        // and "Cancel" would be arrays of different lengths and could not stand in one braced
        // list.
        for (auto [b, text] : {std::pair{ok, "Ok"}, std::pair{cancel, "Cancel"}}) {
            b->setSkinID(QStringLiteral("2"));
            b->setForeColor(Qt::black);
            b->setCaption(QString::fromLatin1(text));
            b->LoadSkin();
            b->Refresh();
        }
    }
};

} // namespace

TEST(SampleDialog, savesPictureOfEveryControl) {
    SampleDialog s;
    s.dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.dlg));
    s.status->setEnabled(true);
    // Hover bar on the second item and hover look on Ok.
    QWidget* item = nullptr;
    // All item labels share the object name lbl_Item, so only the text tells them apart.
    for (QObject* o : s.list->findChildren<QObject*>(QStringLiteral("lbl_Item")))
        if (qobject_cast<QLabel*>(o)->text() == QStringLiteral("Print/View/Export"))
            item = qobject_cast<QLabel*>(o);
    // ASSERT leaves the test at once, so a null item never reaches mouseMove below.
    ASSERT_NE(item, nullptr);
    QTest::mouseMove(item, QPoint(20, 8));
    QTest::qWait(50); // a real pointer (xcb) gets there through the event loop
    QTest::mouseMove(s.ok->findChild<QWidget*>(QStringLiteral("pic_Button")), QPoint(30, 2));
    QTest::qWait(50);
    const QImage shot = s.dlg.grab().toImage();
    // The folder is deleted when dir goes out of scope, so this copy only proves that the picture
    // can be written. The picture kept for viewing comes from saveShot.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(shot.save(dir.filePath(QStringLiteral("ledvora_controls_sample.png"))));
    saveShot(&s.dlg, QStringLiteral("ledvora_controls_sample"));
    // grab() returns device pixels, so this holds at a device pixel ratio of 1. The looks
    // themselves are compared with nothing here; they are judged by eye.
    EXPECT_EQ(shot.size(), QSize(480, 330));
}
