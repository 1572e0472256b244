/*
 * Fills the dispatch table with core's own actions: login, record lock, password change, open
 * dialog, maintenance tools and calculator. The actions that need the main window look it up when
 * they run, not when they are registered, so the table can be filled before the window exists.
 * Running an action later goes through the table by the same key.
 */
#include "core/shell/CoreRegistration.h"

#include "core/MainDispatch.h"
#include "core/data/FileMaintenance.h"
#include "core/shell/frmMain.h"
#include "core/widgets/CalculatorPanel.h"
#include "core/windows/frmLock.h"
#include "core/windows/frmLogin.h"
#include "core/windows/frmOpen.h"

#include "controls/ctrl_Panel.h"

namespace {

// Daily Transactions, Lock Records: the lock window over the cash-book grid.
void dayLockRecords(int) {
    if (frmMain* w = frmMain::instance()) frmLock::showLock(w->fgData, w);
}

} // namespace

void registerCore(MainDispatch& table) {
    auto add = [&table](const char* key, MainDispatch::Action action) {
        if (!table.hasAction(key)) table.setAction(key, std::move(action));
    };
    add(mainHook::login, [](int) { frmLogin::showLogin(frmMain::instance()); });
    add(menuKey::lockRecords, dayLockRecords);
    add(menuKey::toolsChangePassword,
        [](int) { frmLogin::showChangePassword(frmMain::instance()); });
    add(menuKey::toolsOpenCashBook, [](int) { frmOpen::showModeless(frmMain::instance()); });
    add(menuKey::toolsCompactDatabase, [](int) { fileMaintenance::toolsCompactDatabase(); });
    add(menuKey::toolsInitColumnWidth, [](int) { fileMaintenance::toolsInitColumnWidth(); });
    add(menuKey::toolsUpdateChequeDate, [](int) {
        fileMaintenance::toolsUpdateChequeDate([] {
            if (frmMain* w = frmMain::instance()) w->loadDataFile();
        });
    });
    add(menuKey::toolsCalculator, [](int) {
        frmMain* w = frmMain::instance();
        if (!w) return;
        // The panel is built on first use and found again by its object name, so the name set
        // below must match this one or each call would add another panel.
        auto* panel = w->cpCalc->findChild<CalculatorPanel*>(QStringLiteral("pbCalc"));
        if (!panel) {
            panel = new CalculatorPanel(w->cpCalc);
            panel->setObjectName(QStringLiteral("pbCalc"));
            panel->setKeyCaptions(w->calcKeys.isEmpty() ? CalculatorPanel::defaultKeys()
                                                        : w->calcKeys);
            panel->setPanel(w->cpCalc);
            // The panel is at least 220 by 260 and its host 20 larger both ways, leaving a margin
            // of 10: a hint of 200 by 300 gives a panel of 220 by 300 in a host of 240 by 320.
            const QSize size = panel->sizeHint().expandedTo(QSize(220, 260));
            w->cpCalc->resize(size + QSize(20, 20));
            panel->setGeometry(10, 10, size.width(), size.height());
        }
        w->cpCalc->show();
        w->cpCalc->raise();
        panel->show();
        panel->showCalculator();
    });
}
