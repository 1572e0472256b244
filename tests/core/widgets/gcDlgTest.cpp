/*
 * Drives the common-dialog wrapper without a real dialog: answers are queued in a scripted
 * service, showCommonDialog consumes them, and the tests read back both the request it sent and
 * the settings it changed. The settings are one shared object used for input and output alike, so
 * values left by one call are the input of the next.
 */
#include "core/widgets/DialogService.h"
#include "core/widgets/gcDlg.h"

#include <gtest/gtest.h>

TEST(ToolsDialog, FilterTextBecomesQtFiltersInBothCases) {
    struct Case {
        QString in;
        QStringList out;
    };
    // Texts are read as pairs of description and pattern, parted by | or by a zero character. A
    // pattern is followed by its other case, so *.MDB;*.dat becomes *.MDB *.mdb *.dat *.DAT, while
    // *.* has no letters and stands once. A description without a pattern gives no filter.
    const Case cases[] = {
        {QStringLiteral("A|*.a|B|*.b"),
         {QStringLiteral("A (*.a *.A)"), QStringLiteral("B (*.b *.B)")}},
        {QStringLiteral("Excel Files(*.xls)|*.xls") + QChar(0) +
             QStringLiteral("Comma Seperated Files(*.csv)|*.csv"),
         {QStringLiteral("Excel Files(*.xls) (*.xls *.XLS)"),
          QStringLiteral("Comma Seperated Files(*.csv) (*.csv *.CSV)")}},
        {QStringLiteral("Data|*.MDB;*.dat"), {QStringLiteral("Data (*.MDB *.mdb *.dat *.DAT)")}},
        {QStringLiteral("All|*.*"), {QStringLiteral("All (*.*)")}},
        {QString(), {}},
        {QStringLiteral("Lonely description"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gcDlg::convertFilter(c.in), c.out) << c.in.toStdString();
}

TEST(ToolsDialog, SaveCancelKeepsTheNameAndSaveAnswerAddsTheExtension) {
    ScriptedDialogService dialogs;
    DialogServiceGuard guard(&dialogs);
    auto& s = gcDlg::settings();
    s.dlgFileName = QStringLiteral("report");
    s.dlgDialogTitle = QStringLiteral("Save As");
    s.dlgDefaultExt = QStringLiteral("xls");
    s.dlgFilter = QStringLiteral("Excel Files(*.xls)|*.xls|Comma Seperated Files(*.csv)|*.csv");
    s.dlgMaxFileSize = 10; // the call uses its own buffer size

    // An empty optional stands for the user cancelling: the name stays report, yet the request is
    // still recorded and the buffer size still replaced.
    dialogs.queueFile(std::nullopt);
    gcDlg::showCommonDialog(gcDlg::ActionSave);
    EXPECT_TRUE(s.dlgCancelled);
    EXPECT_EQ(s.dlgFileName, QStringLiteral("report"));
    EXPECT_EQ(s.dlgMaxFileSize, 1024);
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_TRUE(dialogs.fileRequests[0].save);
    EXPECT_EQ(dialogs.fileRequests[0].title, QStringLiteral("Save As"));
    EXPECT_EQ(dialogs.fileRequests[0].nameFilters.size(), 2);

    // The answer has no extension, so dlgDefaultExt supplies .xls; the title is the last part of
    // the completed path.
    dialogs.queueFile(QStringLiteral("/tmp/out/book"));
    gcDlg::showCommonDialog(gcDlg::ActionSave);
    EXPECT_FALSE(s.dlgCancelled);
    EXPECT_EQ(s.dlgAction, gcDlg::ActionSave);
    EXPECT_EQ(s.dlgFileName, QStringLiteral("/tmp/out/book.xls"));
    EXPECT_EQ(s.dlgFileTitle, QStringLiteral("book.xls"));

    // The default extension is still xls here, and a name that has its own extension keeps it.
    dialogs.queueFile(QStringLiteral("/tmp/in/KOVRIN2023.MDB"));
    gcDlg::showCommonDialog(gcDlg::ActionOpen);
    EXPECT_FALSE(s.dlgCancelled);
    EXPECT_EQ(s.dlgFileName, QStringLiteral("/tmp/in/KOVRIN2023.MDB"));
    EXPECT_FALSE(dialogs.fileRequests.last().save);
}

TEST(ToolsDialog, PrintColourFontAndUnknownAction) {
    ScriptedDialogService dialogs;
    DialogServiceGuard guard(&dialogs);
    auto& s = gcDlg::settings();
    s.dlgFromPage = 1;
    s.dlgToPage = 9;
    s.dlgCopies = 1;
    dialogs.queuePrint(PrintDialogAnswer{2, 3, 4, true});
    gcDlg::showCommonDialog(gcDlg::ActionPrint);
    EXPECT_FALSE(s.dlgCancelled);
    EXPECT_EQ(s.dlgAction, gcDlg::ActionPrint);
    EXPECT_EQ(s.dlgFromPage, 2);
    EXPECT_EQ(s.dlgToPage, 3);
    EXPECT_EQ(s.dlgCopies, 4);
    ASSERT_EQ(dialogs.printRequests.size(), 1);
    // The request was built from the settings before the answer overwrote them, hence 9 here and 3
    // in dlgToPage.
    EXPECT_EQ(dialogs.printRequests[0].toPage, 9);
    EXPECT_EQ(dialogs.printRequests[0].maxPage, 65535);

    gcDlg::showCommonDialog(gcDlg::ActionPrint); // nothing queued: cancelled
    EXPECT_TRUE(s.dlgCancelled);
    EXPECT_EQ(s.dlgFromPage, 2);

    dialogs.queueColor(QColor(1, 2, 3));
    gcDlg::showCommonDialog(gcDlg::ActionColor);
    EXPECT_EQ(s.dlgColor, QColor(1, 2, 3));

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(30);
    f.setBold(true);
    // Caps the font size: the answer's 30 points are stored as 20.
    s.dlgMax = 20;
    dialogs.queueFont(f);
    gcDlg::showCommonDialog(gcDlg::ActionFont);
    EXPECT_FALSE(s.dlgCancelled);
    EXPECT_TRUE(s.dlgFontBold);
    EXPECT_EQ(s.dlgFontSize, 20.0);
    // The settings outlive this test, so the cap is taken off again.
    s.dlgMax = 0;

    // Set beforehand so that the call has to clear it even for an action it does not know.
    s.dlgCancelled = true;
    gcDlg::showCommonDialog(42);
    EXPECT_FALSE(s.dlgCancelled);
    EXPECT_EQ(s.dlgAction, 0);
}
