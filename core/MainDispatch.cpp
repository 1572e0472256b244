/*
 * Turns the menu's comma lists into keys and looks up by exact text what was registered under
 * them. An action is found at the moment it is run, so it can be set, replaced or removed at any
 * time before that. Menu keys are rebuilt from the lists on each call, which lets the table be
 * checked for items still without an action.
 */
#include "core/MainDispatch.h"

namespace mainMenu {

// Empty parts are kept, so positions match the commas; an empty text gives one empty item, not
// none.
QStringList splitItems(const QString& commaList) {
    QStringList items = commaList.split(QLatin1Char(','));
    for (QString& item : items)
        item = item.trimmed();
    return items;
}

QStringList mainItems() {
    return splitItems(QString::fromLatin1(mainList));
}

QStringList subItems(int mainIndex) {
    switch (mainIndex) {
    case Daily:
        return splitItems(QString::fromLatin1(dailyList));
    case Print:
        return splitItems(QString::fromLatin1(printList));
    case Tools:
        return splitItems(QString::fromLatin1(toolsList));
    case Final:
        return splitItems(QString::fromLatin1(finalList));
    default:
        return {};
    }
}

} // namespace mainMenu

MainDispatch& MainDispatch::instance() {
    static MainDispatch table;
    return table;
}

QString MainDispatch::itemKey(const QString& mainItem, const QString& subItem) {
    return subItem.isEmpty() ? mainItem : mainItem + QLatin1Char('|') + subItem;
}

QStringList MainDispatch::menuKeys() {
    QStringList keys;
    const QStringList mains = mainMenu::mainItems();
    for (int i = 0; i < mains.size(); ++i) {
        if (i == mainMenu::Exit) continue;
        const QStringList subs = mainMenu::subItems(i);
        // "Chart of Accounts" is its own key, while Tools yields "Tools|Calculator" and the like.
        if (subs.isEmpty()) keys << itemKey(mains[i]);
        for (const QString& sub : subs)
            keys << itemKey(mains[i], sub);
    }
    return keys;
}

void MainDispatch::setAction(const QString& key, Action action) {
    // An empty function removes the entry, so a stored action can always be called by run.
    if (action)
        m_actions.insert(key, std::move(action));
    else
        m_actions.remove(key);
}

void MainDispatch::clearAction(const QString& key) {
    m_actions.remove(key);
}

void MainDispatch::clear() {
    m_actions.clear();
}

bool MainDispatch::hasAction(const QString& key) const {
    return m_actions.contains(key);
}

bool MainDispatch::run(const QString& key, int arg) const {
    const auto it = m_actions.constFind(key);
    if (it == m_actions.constEnd()) return false;
    // Copy first: the action may replace its own entry while it runs.
    const Action action = it.value();
    action(arg);
    return true;
}

QStringList MainDispatch::unregisteredMenuKeys() const {
    QStringList keys;
    for (const QString& key : menuKeys())
        if (!m_actions.contains(key)) keys << key;
    return keys;
}

void MainDispatch::setPane(const char* role, PaneFactory factory) {
    const QString key = QString::fromLatin1(role);
    if (factory) {
        // A replaced factory keeps its role's first place in the order; one removed and set again
        // goes to the end.
        if (!m_panes.contains(key)) m_paneOrder << key;
        m_panes.insert(key, std::move(factory));
    } else {
        m_panes.remove(key);
        m_paneOrder.removeAll(key);
    }
}

MainDispatch::PaneFactory MainDispatch::pane(const char* role) const {
    // An unknown role gives an empty function, which must be tested before it is called.
    return m_panes.value(QString::fromLatin1(role));
}
