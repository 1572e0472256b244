/*
 * Checks the lock point, the record number up to which rows are coloured as locked, first as a
 * bare rule and then through the window. A typed number must be above the present lock and not
 * beyond the last record. The window tests type it into the box and press Return, then look for
 * the result in the year book, the Titles table and the grid's row colours. The fixture's lock of
 * 120 and last record of 130 are the bounds that the typed values are chosen around.
 */
#include "core/windows/frmLock.h"
#include "controls/ctrl_SkinableButton.h"
#include "core/YearBook.h"
#include "core/widgets/FlexGrid.h"
#include "tests/support/BookEdit.h"
#include "tests/support/toolsYearFile.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(ToolsLock, ValuesRefusedAndAccepted) {
    struct Case {
        const char* typed;
        qint64 want;
    }; // -1 refused
    // Checked against a lock of 120 and a last record of 200. The lock itself is refused, so 121
    // is the lowest value taken; 121.9 is cut down to 121, and blanks are dropped, turning 1 2 5
    // into 125.
    const Case cases[] = {
        {"120", -1},    {"50", -1},   {"abc", -1},    {"", -1},    {"-5", -1}, {"121", 121},
        {"121.9", 121}, {"200", 200}, {"1 2 5", 125}, {"201", -1}, // beyond the last record
        {"40000", -1},
    };
    for (const Case& c : cases) {
        const auto v = recordLock::acceptedValue(QString::fromUtf8(c.typed), 120, 200);
        EXPECT_EQ(v.value_or(-1), c.want) << c.typed;
    }
    // The 40000 refused above is taken once the last record is 50000, so only that bound had
    // refused it.
    EXPECT_EQ(recordLock::acceptedValue(QStringLiteral("40000"), 120, 50000).value_or(-1), 40000)
        << "no 16-bit limit";
}

class LockWindow : public ToolsYearFile {
protected:
    void SetUp() override {
        ToolsYearFile::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so the failure has
        // to be asked for here.
        if (HasFatalFailure()) return;
        grid.setCols(3);
        // One fixed heading row plus 130 records, which makes grid row r hold record r.
        grid.setRows(131);
        grid.setFixedRows(1);
        for (int r = 1; r <= 130; ++r)
            grid.setTextMatrix(r, 0, QString::number(r));
        testBook::editHeader([&](InstitutionHeader& h) { h.lockRec = 120; });
        testBook::editCounters([&](YearBook::Counters& c) { c.lastRec = 130; });
    }
    void enter(frmLock* w, const QString& text) {
        w->tbRec->selectAll();
        QTest::keyClicks(w->tbRec, text);
        QTest::keyClick(w->tbRec, Qt::Key_Return);
    }
    FlexGrid grid;
};

TEST_F(LockWindow, RefusedValueRestoresTheBoxSilently) {
    frmLock* w = frmLock::showLock(&grid);
    EXPECT_EQ(w->tbRec->text(), QStringLiteral("120"));
    EXPECT_EQ(w->tbRec->toolTip(), QStringLiteral("Enter Higher then Record No. 120"));
    // Values at or below the lock, and texts that are no number, are put back without a message,
    // unlike one beyond the last record.
    for (const char* t : {"120", "50", "xyz"}) {
        enter(w, QString::fromLatin1(t));
        EXPECT_EQ(w->tbRec->text(), QStringLiteral("120")) << t;
        EXPECT_TRUE(w->isVisible()) << t;
    }
    EXPECT_EQ(msgs.count(), 0);
    EXPECT_EQ(YearBook::instance().institution().lockRec, 120);
    w->close();
}

TEST_F(LockWindow, AcceptedValueIsStoredAndLockedRowsRepainted) {
    // An empty Titles table gets a first row holding the lock point.
    ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM Titles")).ok());
    frmLock* w = frmLock::showLock(&grid);
    enter(w, QStringLiteral("121"));
    EXPECT_EQ(YearBook::instance().institution().lockRec, 121);
    auto v = conn->scalar(QStringLiteral("SELECT LockData FROM Titles ORDER BY rowid LIMIT 1"));
    ASSERT_TRUE(v.ok());
    EXPECT_EQ(v->toLongLong(), 121);
    // The new lock row itself belongs to the locked range: 121 is coloured and 122 is not.
    for (int r : {1, 60, 121})
        EXPECT_EQ(grid.cellForeColor(r, 0), recordLock::lockedRowColor()) << r;
    for (int r : {122, 130})
        EXPECT_NE(grid.cellForeColor(r, 0), recordLock::lockedRowColor()) << r;
    EXPECT_FALSE(gMain::state().gridBusy);
    EXPECT_EQ(msgs.count(), 0);

    // With a row present, that first row is updated, not a new one added.
    frmLock* w2 = frmLock::showLock(&grid);
    enter(w2, QStringLiteral("125"));
    auto n = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM Titles"));
    EXPECT_EQ(n->toLongLong(), 1);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT LockData FROM Titles"))->toLongLong(), 125);

    // Beyond the last record: refused with the last record named.
    frmLock* w3 = frmLock::showLock(&grid);
    enter(w3, QStringLiteral("131"));
    EXPECT_EQ(YearBook::instance().institution().lockRec, 125);
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_EQ(msgs.last().prompt, QStringLiteral("The last Record No. is 130."));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w3));
    // The click goes straight to the widget it is given, so it is aimed at the child covering the
    // button's centre, if there is one, with the point converted to that child's coordinates.
    const QPoint c = w3->skCBCancel->rect().center();
    QWidget* part = w3->skCBCancel->childAt(c);
    QWidget* target = part ? part : w3->skCBCancel;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(w3->skCBCancel, c));
    EXPECT_FALSE(w3->isVisible());
    EXPECT_EQ(YearBook::instance().institution().lockRec, 125);
}
