// Opening a year file in the real main window: the same file opened again is read
// again, and a file that can't be read leaves the year that was open, its day view
// and the report on show as they were.

#include "cashbook/frmRP.h"
#include "controls/ctrl_SkinableButton.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/widgets/FlexGrid.h"
#include "core/windows/frmOpen.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Panes.h"
#include "tests/support/ReportWindowFixture.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace cashBookTest;

namespace {

class YearOpenWindow : public ReportWindowFixture {
protected:
    void seed(db::Connection& c) override {
        addHead(c, "C", "Cash", "D", 1000.0);
        addHead(c, "A001", "Term fee", "C", 0.0);
        addTx(c, {1, "2007-05-05", "A001", 1500, 0, 1, 0, "Term fee"});
        addTx(c, {2, "2007-05-05", "C", 0, 1500, 0, 1, "Term fee"});
    }
    void SetUp() override {
        ReportWindowFixture::SetUp();
        frmOpen::resetLastOpen();
    }
    void TearDown() override {
        frmOpen::resetLastOpen();
        ReportWindowFixture::TearDown();
    }
    // The institution's 2008 file: its title and a cash head of 500.
    void makeNextYear() {
        ASSERT_TRUE(m_year.createYear(2008).ok());
        auto c = m_year.open(2008);
        ASSERT_TRUE(c);
        ASSERT_TRUE(
            c->exec("INSERT INTO Titles (Title, Year, LockData) VALUES ('Inst', 2008, 0)").ok());
        addHead(*c, "C", "Cash", "D", 500.0);
    }
    // A file of the institution through the open dialog, as Tools -> Open Cash Book does.
    void openThroughDialog(const QString& fileName) {
        frmOpen* d = frmOpen::showModeless(m_window.get());
        d->setFolder(m_year.folder());
        d->tbPath->setText(fileName);
        click(d->cbOk);
        if (d->isVisible()) d->close();
    }
    void switchYear(const QString& span) {
        QComboBox* years = m_window->coYear;
        const int index = years->findText(span);
        ASSERT_GE(index, 0) << span.toStdString();
        years->setCurrentIndex(index);
        emit years->activated(index);
    }
    static bool listHolds(const FlexGrid* list, const QString& code) {
        for (int r = 0; r < list->rows(); ++r)
            for (int c = 0; c < list->cols(); ++c)
                if (list->textMatrix(r, c).trimmed() == code) return true;
        return false;
    }
};

} // namespace

// Heads written into the open file outside this window (another run of the program on
// the same file) reach the Day Book's pick lists when the file is opened again.
TEST_F(YearOpenWindow, OpeningTheSameFileAgainRefillsTheDayBookPickLists) {
    openThroughDialog(m_year.fileName());
    ASSERT_EQ(YearBook::instance().dataFile(), m_year.path())
        << m_msgs.prompts().join('|').toStdString();
    {
        auto c = m_year.open();
        ASSERT_TRUE(c);
        addHead(*c, "E002", "Stationery", "D");
    }
    openThroughDialog(m_year.fileName());
    EXPECT_EQ(m_msgs.count(), 0) << m_msgs.prompts().join('|').toStdString();
    frmRP* rp = frmRP::instance();
    ASSERT_TRUE(rp);
    ASSERT_TRUE(frmRP::showForDay("05-05-2007"));
    for (FlexGrid* list : rp->fgHeads)
        EXPECT_TRUE(listHolds(list, "E002")) << list->objectName().toStdString();
    rp->hide();
}

// A year file that can't be read, chosen in the year list or in the open dialog: its
// reason is told once, and the year that was open stays: session, day view and the
// report on show.
TEST_F(YearOpenWindow, AFileThatCannotBeReadKeepsTheYearThatWasOpen) {
    ASSERT_NO_FATAL_FAILURE(makeNextYear());
    const QByteArray good = fileBytes::readAll(m_year.pathFor(2008));
    ASSERT_GT(good.size(), 8192);
    QByteArray damaged = good;
    for (int i = 4096; i < 4096 + 64; ++i)
        damaged[i] = char(damaged[i] ^ 0x5A);
    QByteArray otherKey;
    {
        YearFixture other(QStringLiteral("INST"), 2008, QStringLiteral("another-key"));
        ASSERT_TRUE(other.ok());
        otherKey = fileBytes::readAll(other.path());
    }
    gMain::loadYearList();
    m_window->loadDataFile(); // the year list now has 2008

    // The Cash Book on show.
    MainDispatch::instance().run(menuKey::printCashBook);
    ASSERT_TRUE(frmPrintOptions::instance());
    click(frmPrintOptions::instance()->cbOk);
    ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    const QString reportTitle = pane()->lblRSTitle->text();
    const int reportRows = top()->rows();
    const int depth = pane()->history().viewDepth();
    ASSERT_EQ(reportTitle, "Cash Book 2007-08");

    const SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    const SessionState before = s;
    const YearFile beforeFile = book.file();
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {{"damaged", damaged}, {"cut short", good.left(good.size() / 2)},
                 {"another key", otherKey}};
    for (const auto& file : files) {
        for (bool viaDialog : {false, true}) {
            SCOPED_TRACE(std::string(file.name) + (viaDialog ? " open dialog" : " year list"));
            ASSERT_TRUE(fileBytes::writeAll(m_year.pathFor(2008), file.bytes));
            m_msgs.clear();
            if (viaDialog)
                openThroughDialog(QFileInfo(m_year.pathFor(2008)).fileName());
            else
                switchYear("2008-09");
            EXPECT_EQ(m_msgs.count(), 1) << m_msgs.prompts().join('|').toStdString();
            EXPECT_EQ(book.finYear(), 2007);
            EXPECT_EQ(book.dataFile(), beforeFile.dataFile);
            EXPECT_EQ(book.connStr(), beforeFile.connStr);
            EXPECT_EQ(book.prevYearFile(), beforeFile.prevYearFile);
            EXPECT_EQ(book.yearStart(), beforeFile.yearStart);
            EXPECT_EQ(book.yearEnd(), beforeFile.yearEnd);
            EXPECT_EQ(s.curDate, before.curDate);
            EXPECT_EQ(book.yearList(), beforeFile.yearList);
            EXPECT_EQ(book.institution().title, "Inst");
            EXPECT_EQ(m_window->coYear->currentText(), "2007-08");
            EXPECT_EQ(dayPane(m_window.get())->lblSTitle->text(), "Cash Book 2007-08");
            // The report on show stays, with its rows and its history.
            EXPECT_TRUE(pane()->isShown());
            EXPECT_TRUE(top()->isVisible());
            EXPECT_EQ(pane()->lblRSTitle->text(), reportTitle);
            EXPECT_EQ(top()->rows(), reportRows);
            EXPECT_EQ(pane()->history().viewDepth(), depth);
        }
    }
}

// A good open closes every report level built from the file before: the day view of
// the new year shows, and the next report is of the new year, at the first level.
TEST_F(YearOpenWindow, AGoodOpenClosesTheReportLevelsOfTheFileBefore) {
    ASSERT_NO_FATAL_FAILURE(makeNextYear());
    gMain::loadYearList();
    m_window->loadDataFile();
    SessionState& s = gMain::state();
    auto cashBook = [this] {
        MainDispatch::instance().run(menuKey::printCashBook);
        ASSERT_TRUE(frmPrintOptions::instance());
        click(frmPrintOptions::instance()->cbOk);
        ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();
    };
    cashBook();
    pane()->setNewLevelAsked(true); // as a right click on a row asks
    cashBook();
    ASSERT_EQ(s.reportLevel, 1);
    ASSERT_EQ(pane()->lblRSTitle->text(), "Cash Book 2007-08");

    switchYear("2008-09");
    ASSERT_EQ(YearBook::instance().finYear(), 2008) << m_msgs.prompts().join('|').toStdString();
    EXPECT_FALSE(pane()->isShown());
    EXPECT_EQ(s.reportLevel, 0);
    EXPECT_EQ(pane()->grids().size(), 1);
    EXPECT_EQ(pane()->history().viewDepth(), 0);
    EXPECT_TRUE(pane()->lblRSTitle->text().isEmpty());
    EXPECT_TRUE(m_window->fgData->isVisible());
    EXPECT_EQ(dayPane(m_window.get())->lblSTitle->text(), "Cash Book 2008-09");

    cashBook();
    EXPECT_EQ(s.reportLevel, 0);
    EXPECT_EQ(pane()->lblRSTitle->text(), "Cash Book 2008-09");
}

// A report on show when another institution's file is opened: the report closes and
// that file's book stays hidden until its login.
TEST_F(YearOpenWindow, AnotherInstitutionsBookStaysHiddenUntilItsLogin) {
    YearFixture other(QStringLiteral("OTH"), 2007);
    ASSERT_TRUE(other.ok());
    {
        auto c = other.open();
        ASSERT_TRUE(c);
        ASSERT_TRUE(
            c->exec("INSERT INTO Titles (Title, Year, LockData) VALUES ('Other', 2007, 0)").ok());
    }
    MainDispatch::instance().run(menuKey::printCashBook);
    ASSERT_TRUE(frmPrintOptions::instance());
    click(frmPrintOptions::instance()->cbOk);
    ASSERT_TRUE(pane()->isShown()) << m_msgs.prompts().join('|').toStdString();

    // The login this fixture runs admits nobody.
    frmOpen* d = frmOpen::showModeless(m_window.get());
    d->setFolder(other.folder());
    d->tbPath->setText(other.fileName());
    click(d->cbOk);
    ASSERT_EQ(YearBook::instance().dataFile(), other.path())
        << m_msgs.prompts().join('|').toStdString();
    EXPECT_FALSE(gMain::state().loggedIn);
    EXPECT_FALSE(pane()->isShown());
    EXPECT_FALSE(m_window->fgData->isVisible());
}
