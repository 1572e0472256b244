// The Day Book's Import button with its date panel, and the paste of copied rows, driven
// through the real Day Book over the main window.

#include "core/MainDispatch.h"
#include "core/YearBook.h"
#include "core/shell/MainPane.h"
#include "core/widgets/DialogService.h"
#include "tests/cashbook/DayBookWindowFixture.h"
#include "tests/support/WindowShot.h"
#include "tests/transfer/TransferTestData.h"
#include "transfer/DayBookDatePanel.h"
#include "transfer/TransferRegistration.h"

#include "controls/ctrl_Button.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>

using dayBook::Column;

namespace {

// Drives the Day Book window through its Import button and its paste, then checks what reached the
// grid, the pending store and the Transactions table. SetUp prepares the base window, registers
// the import handlers and sets the officer login; a scripted dialog service then answers the file
// dialog. An imported or pasted entry becomes a pending group of five grid rows, and pending
// groups turn into Transactions when their day is accepted. A file must be queued, or the
// clipboard filled, before the click or key that reads it.
class DayBookImportWindow : public DayBookWindow {
protected:
    // B001 gets a head on top of the base seed. The source file also brings Z999 and F01, which
    // have none, so both the found and the not-found path are covered.
    void seed(db::Connection& c) override {
        DayBookWindow::seed(c);
        cashBookTest::addHead(c, "B001", "State Bank", "D");
    }
    void SetUp() override {
        DayBookWindow::SetUp();
        // A fatal assertion in the base SetUp leaves that function but not this one, so the check
        // stops the rest from running on a half-built window.
        if (HasFatalFailure()) return;
        registerImports(MainDispatch::instance());
        gMain::state().officerLogin = true;
    }
    // Looks the panel up by object name and gives null while no such child exists, so callers test
    // the pointer before they use it.
    DayBookDatePanel* panel() const { return m_rp->findChild<DayBookDatePanel*>("pbDate"); }
    // Gives -1, which no COUNT returns, when the file does not open or the query fails, so a
    // failed read is not mistaken for an empty table.
    int count(const QString& sql) {
        auto c = m_year.open();
        auto v = c ? c->scalar(sql) : Result<QVariant>::fail("no file");
        return v ? v->toInt() : -1;
    }

    ScriptedDialogService m_dialogs;
    // Members are destroyed in reverse order, so the guard, which was given the address of
    // m_dialogs, goes before the service it points to.
    DialogServiceGuard m_dialogGuard{&m_dialogs};
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DayBookImportWindow, ImportPanelImportsTheTickedDateOntoTheDayShown) {
    const QString source =
        transferTest::copyFixture("daybook_source.mdb", m_dir.path(), "INDENTS.mdb");
    m_dialogs.queueFile(source);
    ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
    ASSERT_TRUE(m_rp->cbImport->isVisible());
    click(m_rp->cbImport);
    ASSERT_EQ(m_dialogs.fileRequests.size(), 1);
    EXPECT_TRUE(m_dialogs.fileRequests[0].nameFilters.join(' ').contains("*.xlsx"));

    DayBookDatePanel* p = panel();
    ASSERT_TRUE(p && p->isVisible());
    ASSERT_EQ(p->lstDate->count(), 2);
    EXPECT_EQ(p->lstDate->item(0)->text(), "01-04-2012");
    EXPECT_EQ(p->lstDate->item(1)->text(), "02-04-2012");
    EXPECT_TRUE(p->tickedDates().isEmpty());
    p->lstDate->setFocus();
    // Space ticks the current row, so row 1, 02-04-2012, is made current first.
    p->lstDate->setCurrentRow(1);
    QTest::keyClick(p->lstDate, Qt::Key_Space);
    ASSERT_EQ(p->tickedDates(), QStringList({"02-04-2012"}));

    // Dragged onto the grid, its corner goes to the drop point.
    const QPoint drop = m_rp->fgData->geometry().topLeft() + QPoint(40, 30);
    // Mouse positions are local to the panel while drop is in its parent's coordinates, so
    // p->pos() is subtracted for the release. The corner lands on drop itself, without the 6-pixel
    // offset at which the panel was grabbed.
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseRelease(p, Qt::LeftButton, {}, drop - p->pos());
    EXPECT_EQ(p->pos(), drop);
    saveShot(m_rp, "daybook_import_panel");

    m_msgs.clear();
    // An unknown code is reported but does not stop the import: both groups are stored, Z999 with
    // an empty head. The ticked date picks the source records, while the rows take the day shown,
    // 05-05-2007.
    click(p->cbDate[0]);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(m_msgs.prompts(),
              QStringList({"No Account Head Found for Code Z999", "2 Records Imported."}));
    // Two groups in Sync_Nr order, on the day shown, where the marked entry row was.
    EXPECT_EQ(cell(1, Column::colCode), "Z999");
    EXPECT_EQ(cell(1, Column::colDate), "05-05-2007");
    EXPECT_EQ(cell(1, Column::colHead), "");
    EXPECT_EQ(cell(1, Column::colReceipts), "99.99");
    // Group n starts at row 1 + 5 * (n - 1), so group 2 starts at row 6. Two groups give 1 heading
    // row + 2 * 5 + 1 entry row = 12 rows.
    EXPECT_EQ(cell(6, Column::colCode), "B001");
    EXPECT_EQ(cell(6, Column::colHead), "State Bank");
    EXPECT_EQ(cell(6, Column::colPayments), "1,200.00");
    EXPECT_EQ(cell(7, Column::colHead), "Cheque issued to supplier");
    EXPECT_EQ(cell(8, Column::colHead), "CH 445566");
    EXPECT_EQ(cell(9, Column::colHead), "30-03-2012");
    EXPECT_EQ(m_rp->fgData->rowData(6), 2);
    EXPECT_EQ(m_rp->fgData->rows(), 12);
    EXPECT_EQ(stored("Code"), QStringList({"Z999", "B001"}));
    EXPECT_EQ(m_rp->lblReceipts->text(), "99.99");
    EXPECT_EQ(m_rp->lblPayments->text(), "1,200.00");
    // Receipts of 99.99 do not balance payments of 1,200.00 and Z999 has no head, so this batch
    // can't be accepted as it stands.
    EXPECT_FALSE(m_rp->cbAccept->isEnabled());
    EXPECT_TRUE(m_rp->importedBatch());
    saveShot(m_rp, "daybook_imported");

    // A second Import goes on with the group numbers.
    m_dialogs.queueFile(source);
    click(m_rp->cbImport);
    // The panel was hidden, not destroyed, so p is still good. Z999 and B001 are not added again
    // below, which shows that the earlier tick on 02-04-2012 does not carry over.
    p->lstDate->setCurrentRow(0);
    QTest::keyClick(p->lstDate, Qt::Key_Space);
    m_msgs.clear();
    click(p->cbDate[0]);
    EXPECT_EQ(m_msgs.prompts(),
              QStringList({"No Account Head Found for Code F01", "3 Records Imported."}));
    EXPECT_EQ(stored("Code"), QStringList({"Z999", "B001", "A001", "F01"}));
    EXPECT_EQ(m_rp->fgData->rowData(16), 4);
}

TEST_F(DayBookImportWindow, SourcesThatCantBeReadChangeNothing) {
    ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
    storeGroups({group("A001", "10.00", "")});
    // The day is shown again so that the grid takes in the stored group: heading row, five group
    // rows and entry row make the 7 rows expected after each refusal.
    ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
    const QString text = "not a workbook";
    QFile junk(m_dir.filePath("BOOK.XLS"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(text.toLatin1());
    junk.close();
    const struct {
        QString file;
        const char* prompt;
    } cases[] = {
        {transferTest::copyFixture("empty_jet4.mdb", m_dir.path(), "OTHER.mdb"),
         "The file could not be read.\r\nThe file has no table Indents_MT."},
        // An Access file under a workbook's name is read as a workbook.
        {transferTest::copyFixture("daybook_source.mdb", m_dir.path(), "INDENTS.XLS"),
         "The workbook could not be read."},
        {junk.fileName(), "The workbook could not be read."},
    };
    for (const auto& c : cases) {
        m_msgs.clear();
        m_dialogs.queueFile(c.file);
        click(m_rp->cbImport);
        ASSERT_EQ(m_msgs.count(), 1) << c.file.toStdString();
        EXPECT_TRUE(m_msgs.last().prompt.startsWith(c.prompt))
            << m_msgs.last().prompt.toStdString();
        EXPECT_EQ(m_msgs.last().title, "Import Failed");
        // The panel may not exist at all here, since no source got as far as offering its dates.
        EXPECT_FALSE(panel() && panel()->isVisible());
        EXPECT_EQ(stored("Code"), QStringList({"A001"}));
        EXPECT_EQ(m_rp->fgData->rows(), 7);
    }
}

TEST_F(DayBookImportWindow, TwoDayPasteAcceptsEachDayAndMovesTheMainWindowOn) {
    const int before = count("SELECT COUNT(*) FROM Transactions");
    ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
    // Each day balances by itself: 1,23,456.00 on the fifth and 250.50 on the sixth. The lines
    // also mix dashes and slashes in the dates and use lakh grouping in the amounts.
    const QString text =
        "Cash_Book_Date\tAccount_Code\tParticulars\tCheque_Nr\tCh_Date\tReceipts\tPayments\r\n"
        "05-05-2007\tA001\tFees of the fifth\t\t\t1,23,456.00\t\r\n"
        "05-05-2007\tE001\tRent\tCh 77\t04-05-2007\t\t1,23,456.00\r\n"
        "06/05/2007\tA001\tFees of the sixth\t\t\t250.50\t\r\n"
        "06-05-2007\tE001\tRent\t\t\t\t250.50\r\n";

    // A stop on the last line changes nothing.
    QString bad = text;
    // Just the last line matches, because the other line of the sixth writes its date with
    // slashes. The three good lines before it must be dropped too, even though the fifth balances.
    bad.replace("06-05-2007\tE001", "06-05-2007\tE009");
    m_msgs.clear();
    m_rp->pasteDayBook(bad);
    EXPECT_EQ(m_msgs.prompts(),
              QStringList({"No Account Head Found for Code E009. Can't Continue."}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions"), before);
    EXPECT_TRUE(stored("Code").isEmpty());
    EXPECT_EQ(m_rp->fgData->rows(), 2);
    EXPECT_EQ(cell(1, Column::colCode), "");
    // A text the store refuses on the last line: the grid and the store stay as they were.
    m_msgs.clear();
    // Both codes have heads and 10 balances 10, so the refusal comes from the 260 characters of
    // Particulars.
    m_rp->pasteDayBook("Cash_Book_Date\tAccount_Code\tParticulars\tCheque_Nr\tCh_Date\t"
                       "Receipts\tPayments\r\n05-05-2007\tA001\tFees\t\t\t10\t\r\n"
                       "05-05-2007\tE001\t" +
                       QString(260, 'x') + "\t\t\t\t10\r\n");
    EXPECT_EQ(m_msgs.count(), 1) << m_msgs.prompts().join('|').toStdString();
    EXPECT_TRUE(stored("Code").isEmpty());
    EXPECT_EQ(m_rp->fgData->rows(), 2);
    EXPECT_FALSE(m_rp->importedBatch());

    // Ctrl+V in the editor reads the clipboard.
    ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
    // The paste key has to reach the editor, so its focus is made sure of first.
    ASSERT_TRUE(m_rp->tbCell->hasFocus());
    QGuiApplication::clipboard()->setText(text);
    m_msgs.clear();
    // Each day is accepted through the book: one move of the counters per day.
    QSignalSpy counters(&YearBook::instance(), &YearBook::countersChanged);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_msgs.prompts(), QStringList({"4 Records are accounted."}));
    EXPECT_EQ(counters.count(), 2);
    DayViewPane* day = m_window->dayPane();
    ASSERT_TRUE(day);
    EXPECT_EQ(day->shownDate(), "06-05-2007");
    EXPECT_FALSE(m_rp->isVisible());
    EXPECT_TRUE(stored("Code").isEmpty());
    EXPECT_FALSE(m_rp->importedBatch()); // the next typed batch is no import
    // Each day's entries are posted on their own day.
    auto c = m_year.open();
    ASSERT_TRUE(c);
    // The file keeps dates as yyyy-mm-dd, unlike the screen. The Narration condition leaves out
    // rows with an empty or NULL text.
    auto rows = c->query("SELECT RDate, Code, Receipts, Payments FROM Transactions WHERE Code IN "
                         "('A001', 'E001') AND Narration <> '' ORDER BY Rec");
    ASSERT_TRUE(rows);
    QStringList posted;
    // Receipts minus payments puts the side into the sign: 0 - 123456 becomes "-123456.00" for the
    // rent.
    for (const db::Row& r : *rows)
        posted << r.value(0).toString() + " " + r.value(1).toString() + " " +
                      QString::number(r.value(2).toDouble() - r.value(3).toDouble(), 'f', 2);
    EXPECT_TRUE(posted.contains("2007-05-05 A001 123456.00")) << posted.join('|').toStdString();
    EXPECT_TRUE(posted.contains("2007-05-05 E001 -123456.00"));
    EXPECT_TRUE(posted.contains("2007-05-06 A001 250.50"));
    EXPECT_TRUE(posted.contains("2007-05-06 E001 -250.50"));
}

TEST_F(DayBookImportWindow, DayChangeWithOnlyPaymentsPendingKeepsThemAndMovesOn) {
    const int before = count("SELECT COUNT(*) FROM Transactions");
    ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
    m_msgs.clear();
    // The fifth has a payment of 30 and no receipt, so it can't be accepted alone when the date
    // changes. Lines end in a bare \n here, which the paste must take as well as \r\n.
    m_rp->pasteDayBook(
        "Cash_Book_Date\tAccount_Code\tParticulars\tCheque_Nr\tCh_Date\tReceipts\tPayments\n"
        "05-05-2007\tE001\tRent\t\t\t\t30\n"
        "06-05-2007\tA001\tFees\t\t\t30\t\n");
    EXPECT_EQ(m_msgs.prompts(), QStringList({"2 Records Pasted."}));
    EXPECT_EQ(m_window->dayPane()->shownDate(), "06-05-2007");
    // Nothing accepted: the pending group keeps its day and stays with the new one.
    ASSERT_TRUE(m_rp->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Transactions"), before);
    EXPECT_EQ(stored("Code"), QStringList({"E001", "A001"}));
    EXPECT_EQ(cell(1, Column::colDate), "05-05-2007");
    EXPECT_EQ(cell(6, Column::colDate), "06-05-2007");
    EXPECT_EQ(m_rp->fgData->rowData(6), 2);
    // Accept goes by the pending groups of both days together: 30 received on the sixth balances
    // 30 paid on the fifth.
    EXPECT_TRUE(m_rp->cbAccept->isEnabled());
    EXPECT_TRUE(m_rp->importedBatch());
}
