// Export driven from the real windows: the report view's, the chart's and the
// register's Export buttons, the scripted save dialog, the files written and
// what the user is told.

#include "accounts/AccountsRegistration.h"
#include "accounts/frmFDs.h"
#include "accounts/frmGroups.h"
#include "controls/ctrl_Button.h"
#include "core/gMain.h"
#include "core/widgets/DialogService.h"
#include "printing/ExportRun.h"
#include "printing/PrintingRegistration.h"
#include "reports/ReportRegistration.h"
#include "tests/accounts/DepositTestData.h"
#include "tests/printing/ExportReadBack.h"
#include "tests/reports/StubReports.h"
#include "tests/support/CashBookWindowFixture.h"
#include "tests/support/Panes.h"
#include "tests/support/WindowShot.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <vector>

using namespace printing;
using exportTest::csvRows;
using exportTest::fileBytes;
using exportTest::readBack;

namespace {

// Drives exports through the windows' own buttons. The save dialog's answer is scripted, files
// land in a temporary folder, and paths handed to the desktop are collected in m_opened, so a test
// can check the file, the messages and the opening after one click.
class ExportWindowTest : public CashBookWindowFixture {
protected:
    // One deposit ledger with one deposit of 125000.00 made on 2007-04-02; the register test looks
    // for this date and amount in its files.
    void seed(db::Connection& c) override {
        depositTest::addLedger(c, "D001", "State Bank", "D");
        depositTest::addFD(c, {"D001", 1, 125000.0, "FD-1", "2007-04-02", "200704021"});
    }
    void SetUp() override {
        CashBookWindowFixture::SetUp();
        // A fatal failure in the base SetUp ends just that function, so without this check the
        // set-up would go on with a window that may not be there.
        if (HasFatalFailure()) return;
        MainDispatch& d = MainDispatch::instance();
        registerReports(d);
        registerChart(d);
        registerDeposits(d);
        registerPrinting(d);
        // Records the path in place of opening it. The callback holds this fixture, which is why
        // TearDown has to take it out.
        setDesktopOpen([this](const QString& path) { m_opened << path; });
    }
    // Both hooks are set outside the fixture and would outlast it: the opener would point at a
    // destroyed object, and a write fault left set would fail the exports of the next test.
    void TearDown() override {
        setDesktopOpen({});
        setWriteFault({});
        CashBookWindowFixture::TearDown();
    }
    ReportPane* pane() const { return reportPane(m_window.get()); }
    // Export with the save dialog answering name (in the test's folder), or cancelled.
    void exportTo(ctrl_Button* button, const std::optional<QString>& name) {
        // The answer must be queued before the click, since the dialog is asked for while the
        // click is handled. No name stands for Cancel.
        m_dialogs.queueFile(name ? std::optional<QString>(m_dir.filePath(*name)) : std::nullopt);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString cellText(const QJsonObject& book, const char* ref) const {
        return book[QStringLiteral("cells")]
            .toObject()[QString::fromLatin1(ref)]
            .toObject()[QStringLiteral("value")]
            .toString();
    }

    // Declared before the guard that takes its address: members are destroyed in reverse order, so
    // the guard goes while the service still exists.
    ScriptedDialogService m_dialogs;
    DialogServiceGuard m_dialogGuard{&m_dialogs};
    QTemporaryDir m_dir;
    QStringList m_opened;
};

} // namespace

TEST_F(ExportWindowTest, ReportViewExportsTheCashBookToCsvAndTheLedgerToAWorkbook) {
    // Two days: the first with two entries, the second with one, so Rec 3 is the only entry dated
    // 2007-04-02.
    stubReports::cashBook(*pane(), {{125000.0, 250.0}, {999999.0}});
    EXPECT_EQ(pane()->cbExport->toolTip(), QStringLiteral("Export to Excel"));
    exportTo(pane()->cbExport, QStringLiteral("April.Book.TXT")); // any name without .xls: CSV
    ASSERT_EQ(m_dialogs.fileRequests.size(), 1);
    const FileDialogRequest& asked = m_dialogs.fileRequests[0];
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.title, QStringLiteral("Save As"));
    EXPECT_EQ(asked.fileName, QStringLiteral("*.xlsx; *.csv"));
    EXPECT_EQ(asked.defaultSuffix, QStringLiteral("xlsx"));
    EXPECT_EQ(asked.nameFilters, (QStringList{QStringLiteral("Excel Files(*.xlsx) (*.xlsx *.XLSX)"),
                                              QStringLiteral("Comma Seperated Files(*.csv) (*.csv "
                                                             "*.CSV)")}));
    EXPECT_EQ(m_msgs.count(), 0);
    // The count runs on through the test: one after this export, two after the workbook below.
    EXPECT_EQ(m_msgs.beeps(), 1); // the two tones, no box
    // The CSV is saved without being opened; the workbook further down is handed to the desktop.
    EXPECT_TRUE(m_opened.isEmpty());

    const QList<QStringList> rows = csvRows(path(QStringLiteral("April.Book.TXT")));
    // Two titles, the headings and at least one grid line, so that rows[2] can be read and the
    // loop has something to check.
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows[2].mid(0, 3), (QStringList{QStringLiteral("Rec"), QStringLiteral("CBook Dt"),
                                              QStringLiteral("Code")}));
    int entries = 0;
    for (int i = 3; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].size(), rows[2].size()) << i;
        // A line without a Rec number is no entry and must carry no date, or a total would look
        // like a booking of that day.
        if (rows[i][0].isEmpty()) {
            EXPECT_TRUE(rows[i][1].isEmpty()) << i; // day headings, O/B, C/B, Total
        } else {
            ++entries;
            EXPECT_EQ(rows[i][1], rows[i][0] == QStringLiteral("3") ? QStringLiteral("2007-04-02")
                                                                    : QStringLiteral("2007-04-01"));
        }
    }
    // Shows that the date check above really met all three entries and didn't pass on blank lines
    // alone.
    EXPECT_EQ(entries, 3);
    // Checked in the raw bytes because the csv module strips the quotes. 999999.0 is grouped the
    // Indian way as 9,99,999.00, and its commas are what make the quotes necessary.
    EXPECT_TRUE(fileBytes(path(QStringLiteral("April.Book.TXT"))).contains("\"9,99,999.00\","));

    // A ledger with its account strip: a mixed-case ".XLS" name is kept and saved as .XLSX.
    stubReports::ledger(*pane(), QStringLiteral("A001"), {125000.0});
    // The strip's labels make the third line of the workbook: code A001 and head Tuition Fees are
    // joined in A3. The headings stand in row 4 with or without a strip, as the chart's workbook
    // shows.
    pane()->setAccountStrip(true);
    pane()->lblRCode[1]->setText(QStringLiteral("A001"));
    pane()->lblRHead->setText(QStringLiteral("Tuition Fees"));
    m_window->Form_Resize();
    saveShot(m_window.get(), QStringLiteral("export-ledger-view"));
    exportTo(pane()->cbExport, QStringLiteral("Ledger A001.XLS"));
    EXPECT_EQ(m_opened, QStringList{path(QStringLiteral("Ledger A001.XLSX"))});
    EXPECT_EQ(m_msgs.count(), 0);
    EXPECT_EQ(m_msgs.beeps(), 2);
    // Guards the case of the name: only the extension may change, so "Ledger A001" must not come
    // out in small letters.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("ledger a001.xlsx"))));
    const QJsonObject book =
        readBack(QStringLiteral("xlsx"), path(QStringLiteral("Ledger A001.XLSX")));
    EXPECT_EQ(cellText(book, "A1"), pane()->lblRTitle->text());
    EXPECT_EQ(cellText(book, "A2"), pane()->lblRSTitle->text());
    EXPECT_EQ(cellText(book, "A3"), QStringLiteral("Code: A001   Head: Tuition Fees"));
    EXPECT_EQ(cellText(book, "B4"), QStringLiteral("CBook Dt."));
    EXPECT_EQ(cellText(book, "B6"), QStringLiteral("2007-04-01"));
    const QJsonObject amount =
        book[QStringLiteral("cells")].toObject()[QStringLiteral("G6")].toObject();
    EXPECT_EQ(amount[QStringLiteral("value")].toDouble(), 125000.0);
    EXPECT_EQ(amount[QStringLiteral("format")].toString(), QStringLiteral("#.00"));
}

TEST_F(ExportWindowTest, CancelOrAGridWithoutRowsWritesNothing) {
    stubReports::ledger(*pane(), QStringLiteral("A001"), {10.0});
    exportTo(pane()->cbExport, std::nullopt);
    // Cancelling is told with one message; the folder stays empty.
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_msgs.last().prompt, QStringLiteral("Aborted by user.\nFile not saved."));
    EXPECT_EQ(m_msgs.last().icon, msgCode::Question);
    EXPECT_EQ(m_msgs.last().title, QStringLiteral("Save"));
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());

    // Leaves just the heading row. The export then stops before the dialog, so the queued
    // "none.csv" is not used and both counts stay at one from the cancelled try.
    pane()->gridOnShow()->setRows(1);
    exportTo(pane()->cbExport, QStringLiteral("none.csv"));
    EXPECT_EQ(m_dialogs.fileRequests.size(), 1); // no dialog the second time
    EXPECT_EQ(m_msgs.count(), 1);
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(ExportWindowTest, ChartAndRegisterExportTheirOwnTitles) {
    m_window->lstMain_Click(mainMenu::Chart);
    frmGroups* chart = frmGroups::instance();
    ASSERT_TRUE(chart && chart->isVisible());
    EXPECT_EQ(chart->cbExport->toolTip(), QStringLiteral("Export to Excel"));
    exportTo(chart->cbExport, QStringLiteral("Chart.xlsx"));
    // Has to be fatal on a mismatch, because m_opened[0] is read next.
    ASSERT_EQ(m_opened, QStringList{path(QStringLiteral("Chart.xlsx"))});
    const QJsonObject book = readBack(QStringLiteral("xlsx"), m_opened[0]);
    EXPECT_EQ(cellText(book, "A1"), chart->lblRTitle->text());
    EXPECT_EQ(cellText(book, "A2"), chart->lblRSTitle->text());
    // The chart has no account strip, so the third line is empty.
    EXPECT_TRUE(cellText(book, "A3").isEmpty());
    // Without a "Rec" column no CBook column: the captions start in A.
    EXPECT_EQ(cellText(book, "B4"), QStringLiteral("Code"));
    chart->cbCancel_Click();

    m_window->lstMain_Click(mainMenu::FixedDeposits);
    frmFDs* fds = frmFDs::instance();
    ASSERT_TRUE(fds && fds->isVisible());
    saveShot(fds, QStringLiteral("export-register"));
    // The register's workbook: its own columns from A, the deposit date a date cell.
    exportTo(fds->cbExport, QStringLiteral("Deposits.xlsx"));
    const QJsonObject deposits =
        readBack(QStringLiteral("xlsx"), path(QStringLiteral("Deposits.xlsx")));
    EXPECT_EQ(cellText(deposits, "A4"), QStringLiteral("Code"));
    EXPECT_EQ(cellText(deposits, "B4"), QStringLiteral("FD Code"));
    EXPECT_EQ(cellText(deposits, "F4"), QStringLiteral("Deposit Dt."));
    // Row 5 is the first below the headings. The cell must be a true date shown as dd-mm-yyyy, not
    // a text that looks like one; the reader gives it back as 2007-04-02.
    const QJsonObject deposited =
        deposits[QStringLiteral("cells")].toObject()[QStringLiteral("F5")].toObject();
    EXPECT_TRUE(deposited[QStringLiteral("date")].toBool());
    EXPECT_EQ(deposited[QStringLiteral("value")].toString(), QStringLiteral("2007-04-02"));
    EXPECT_EQ(deposited[QStringLiteral("format")].toString(), QStringLiteral("dd-mm-yyyy"));
    exportTo(fds->cbExport, QStringLiteral("Deposits.csv"));
    const QList<QStringList> rows = csvRows(path(QStringLiteral("Deposits.csv")));
    ASSERT_GE(rows.size(), 4);
    // A title line is a single field without the closing comma of the grid lines, hence a list of
    // one.
    EXPECT_EQ(rows[0], QStringList{fds->lblRTitle->text()});
    EXPECT_EQ(rows[1], QStringList{fds->lblRSTitle->text()});
    // Two title lines plus the grid's rows, where rows() already counts the headings.
    EXPECT_EQ(rows.size(), 2 + fds->fgData->rows()); // every row, hidden ones too
    EXPECT_TRUE(fileBytes(path(QStringLiteral("Deposits.csv"))).contains("\"1,25,000.00\""));
    EXPECT_EQ(m_msgs.count(), 0);
}

// A finished export says where the file went, in the status strip.
TEST_F(ExportWindowTest, AFinishedExportNamesItsFileInTheStatusStrip) {
    std::vector<QString> status;
    gMain::setStatusHook([&](const QString& t) { status.push_back(t); });
    m_window->lstMain_Click(mainMenu::FixedDeposits);
    frmFDs* fds = frmFDs::instance();
    ASSERT_TRUE(fds && fds->isVisible());
    exportTo(fds->cbExport, QStringLiteral("Deposits.csv"));
    ASSERT_FALSE(status.empty());
    // Only the last text is compared, as opening the window may have set others before it. The
    // path is shown with the platform's own separators.
    EXPECT_EQ(status.back(), QStringLiteral("Saved ") +
                                 QDir::toNativeSeparators(path(QStringLiteral("Deposits.csv"))));
    gMain::setStatusHook({});
}

TEST_F(ExportWindowTest, AFileThatCannotBeWrittenIsToldAndTheOldOneStays) {
    stubReports::ledger(*pane(), QStringLiteral("A001"), {10.0, 20.0});
    const QString target = path(QStringLiteral("Ledger.xlsx"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old workbook");
    }
    // Fails the write at row 2, after earlier rows have gone through, so a half-written workbook
    // must not replace the old one.
    setWriteFault([](int row) { return row == 2 ? QStringLiteral("Disk full") : QString(); });
    exportTo(pane()->cbExport, QStringLiteral("Ledger.xlsx"));
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_msgs.last().icon, msgCode::Exclamation);
    // Only the end of the prompt is fixed here: the reason, then the full path on a line of its
    // own.
    EXPECT_TRUE(m_msgs.last().prompt.endsWith(QStringLiteral(": Disk full\n") + target))
        << m_msgs.last().prompt.toStdString();
    EXPECT_EQ(fileBytes(target), QByteArray("old workbook"));
    EXPECT_TRUE(m_opened.isEmpty());

    // A folder that cannot hold the file: told with the path, nothing beeped as done.
    setWriteFault({});
    m_msgs.clear();
    exportTo(pane()->cbExport, QStringLiteral("Ledger.xlsx/april.csv"));
    ASSERT_EQ(m_msgs.count(), 1);
    EXPECT_EQ(m_msgs.last().icon, msgCode::Exclamation);
    EXPECT_TRUE(
        m_msgs.last().prompt.endsWith(QLatin1Char('\n') + target + QStringLiteral("/april.csv")));
    EXPECT_EQ(m_msgs.beeps(), 1);
    // The busy flag must be down again after a failed export as well, not just after a finished
    // one.
    EXPECT_FALSE(gMain::state().gridBusy);
}
