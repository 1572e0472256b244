/*
 * Gives each test a fresh year file and the main window loaded on it. The session is put on the
 * year first, the entries are written through a connection closed again, and the view is
 * registered before Form_Load fills the day grid. Tests act through the window and read the
 * outcome from the recorded messages, the grid or the file.
 */
#pragma once
// The real main window on a small year with the cash book and its menu actions
// registered as the program does: entries on 02-05-2007 (Rec 1 locked) and 05-05-2007.

#include "cashbook/CashBookRegistration.h"
#include "cashbook/CashBookView.h"
#include "core/MainDispatch.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/shell/frmMain.h"
#include "tests/support/BookEdit.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/MainWindowSession.h"
#include "tests/support/YearFixture.h"

#include <gtest/gtest.h>
#include <memory>

class DayWindow : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace cashBookTest;
        ASSERT_TRUE(year.ok()) << year.error().toStdString();
        session.openYear(year);
        auto c = year.open();
        ASSERT_TRUE(c);
        ASSERT_TRUE(
            c->exec("INSERT INTO Titles (Title, Year, LockData) VALUES ('Inst', 2007, 1)").ok());
        addHead(*c, "A001", "Fees", "C");
        addTx(*c, {1, "2007-05-02", "A001", 500, 0, 1, 0});
        addTx(*c, {2, "2007-05-02", "C", 0, 75, 0, 1});
        addTx(*c, {3, "2007-05-05", "A001", 20, 0, 2, 0});
        c->close();
        // The Titles row was written after the session opened the year, so the header gets the
        // same lock number here.
        testBook::editHeader([&](InstitutionHeader& h) { h.lockRec = 1; });
        registerCashBook(MainDispatch::instance(), &view);
        window = std::make_unique<frmMain>();
        ASSERT_TRUE(window->Form_Load());
        window->resize(1200, 800);
        window->show();
        // Tests count prompts from zero, so a prompt during loading ends the setup.
        ASSERT_EQ(session.msgs.count(), 0) << session.msgs.prompts().join('|').toStdString();
    }
    void TearDown() override {
        // The window goes while its view is still installed.
        window.reset();
        cashBook::installHooks(nullptr);
    }

    // Reads the file, not the header in memory; -1 marks a failed open or query, apart from 0 for
    // unlocked.
    qint64 storedLock() const {
        auto c = year.open();
        auto v = c ? c->scalar("SELECT LockData FROM Titles ORDER BY rowid LIMIT 1")
                   : Result<QVariant>::fail("no file");
        return v.ok() ? v->toLongLong() : -1;
    }
    int promptsWith(const QString& part) const {
        int n = 0;
        for (const QString& p : session.msgs.prompts())
            n += p.contains(part) ? 1 : 0;
        return n;
    }

    YearFixture year{QStringLiteral("INST"), 2007};
    MainWindowSession session;
    CashBookView view;
    std::unique_ptr<frmMain> window;
};
