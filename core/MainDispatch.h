#pragma once
// The one place where the parts of the program plug into the main window:
// the action behind each menu item and seam key, the panes the main window
// hosts, and the services it calls (the cash book, the imports). Each part
// registers itself here from app/main.cpp through its own register routine,
// so a new window is connected without touching the shell. An item with no
// action does nothing when chosen.

#include "core/MenuKeys.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CashBookHooks;
class ImportHooks;
class MainPane;
class frmMain;

namespace mainMenu {

// Main item positions.
enum MainItem {
    Daily = 0,
    Print = 1,
    Chart = 2,
    FixedDeposits = 3,
    Tools = 4,
    Final = 5,
    Exit = 6
};

// One text per comma-separated item, each trimmed.
QStringList splitItems(const QString& commaList);
QStringList mainItems();
// Sub list n belongs to main item n - 1; empty for items without one.
QStringList subItems(int mainIndex);

} // namespace mainMenu

class MainDispatch {
public:
    // arg: the routine's argument where it has one (dayAddRecord's sCol,
    // reportsPrint's pPrint), else 0. An action that needs more than a number is
    // no menu action: its window calls the routine with a value of its own.
    using Action = std::function<void(int arg)>;
    // Builds a pane of the main window (which owns it) over the frame.
    using PaneFactory = std::function<std::unique_ptr<MainPane>(frmMain& frame)>;

    // The one table of the process.
    static MainDispatch& instance();

    // Key of a menu item: "Main item|Sub item", or the main item alone for
    // items without a sub list ("Chart of Accounts", "Fixed Deposits").
    static QString itemKey(const QString& mainItem, const QString& subItem = {});
    // Every menu item key in menu order (main items without sub list, then
    // each sub item), Exit excluded (the shell handles it).
    static QStringList menuKeys();

    void setAction(const QString& key, Action action);
    void clearAction(const QString& key);
    void clear();
    bool hasAction(const QString& key) const;
    // Runs the action; false (and nothing happens) when none is registered.
    bool run(const QString& key, int arg = 0) const;
    bool run(const char* key, int arg = 0) const { return run(QString::fromLatin1(key), arg); }
    void setAction(const char* key, Action action) {
        setAction(QString::fromLatin1(key), std::move(action));
    }
    bool hasAction(const char* key) const { return hasAction(QString::fromLatin1(key)); }

    // Panes by role (paneRole); the main window builds them when it is made.
    void setPane(const char* role, PaneFactory factory);
    PaneFactory pane(const char* role) const;
    // The roles with a pane, in the order they were first registered.
    QStringList paneRoles() const { return m_paneOrder; }

    // The cash book's day grid and posting; the imports. Not owned; null
    // removes them. clear() keeps panes and services: only actions go.
    void setCashBook(CashBookHooks* hooks) { m_cashBook = hooks; }
    CashBookHooks* cashBook() const { return m_cashBook; }
    void setImports(ImportHooks* hooks) { m_imports = hooks; }
    ImportHooks* imports() const { return m_imports; }

    // Menu keys without an action, in menu order.
    QStringList unregisteredMenuKeys() const;

private:
    QHash<QString, Action> m_actions;
    QHash<QString, PaneFactory> m_panes;
    QStringList m_paneOrder;
    CashBookHooks* m_cashBook = nullptr;
    ImportHooks* m_imports = nullptr;
};
