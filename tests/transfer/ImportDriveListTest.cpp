// The drive list of both import windows, driven by keys: a drive that cannot be
// read is refused with a message and leaves the path; a readable one is shown.

#include "core/MsgService.h"
#include "tests/support/MainWindowSession.h"
#include "transfer/frmDBFImport.h"
#include "transfer/frmXLImport.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

template <typename Window> void checkDriveList(MainWindowSession& session) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Window w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.setFolder(dir.path());
    const QString shown = w.tbPath->text();

    w.drvPath->clear();
    w.drvPath->addItem(dir.path());
    w.drvPath->addItem(dir.filePath("gone"));
    w.drvPath->addItem(dir.path());
    w.drvPath->setCurrentIndex(0);
    w.drvPath->setFocus();
    const int before = session.msgs.count();
    QTest::keyClick(w.drvPath, Qt::Key_Down);
    ASSERT_EQ(session.msgs.count(), before + 1);
    EXPECT_EQ(session.msgs.last().prompt, "No Drive or Empty.");
    EXPECT_EQ(w.tbPath->text(), shown);

    QDir(dir.path()).mkdir("sub");
    w.setFolder(dir.filePath("sub"));
    EXPECT_EQ(w.tbPath->text(), QDir::toNativeSeparators(dir.filePath("sub")));
    QTest::keyClick(w.drvPath, Qt::Key_Down);
    EXPECT_EQ(session.msgs.count(), before + 1);
    EXPECT_EQ(w.tbPath->text(), QDir::toNativeSeparators(dir.path()));
}

} // namespace

TEST(ImportDriveListTest, DosWindow) {
    MainWindowSession session;
    checkDriveList<frmDBFImport>(session);
}

TEST(ImportDriveListTest, ExcelWindow) {
    MainWindowSession session;
    checkDriveList<frmXLImport>(session);
}
