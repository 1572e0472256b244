/*
 * Turns a click in a column menu into a saved width list and a new column layout. setItem and
 * setColumnCount fill a family's menu; itemClick reads its ticks, has toggledWidths work out the
 * list, stores it and then sets the grid from the stored text. The target grid comes from the
 * targetOf callback, so itemClick does nothing until that is set. Menu items, saved widths and
 * grid columns must agree by index.
 */
#include "reports/frmPop.h"

#include "core/AppSettings.h"
#include "core/SessionState.h"
#include "core/widgets/FlexGrid.h"

#include <QAction>
#include <QMenu>
#include <cmath>

namespace columnChooser {

// Saved "1000,0,2000" with defaults "1000,500,2000" gives "1000,500,2000" for a click on item 1
// and "0,0,2000" for one on item 0.
QStringList toggledWidths(const QStringList& saved, const QStringList& defaults,
                          const QVector<bool>& ticked, int index) {
    QStringList out;
    for (int i = 0; i < ticked.size(); ++i) {
        const bool on = ticked[i];
        if (i == index && !on)
            out << defaults.value(i).trimmed();
        else if (!on || i == index)
            out << QStringLiteral("0");
        else
            out << saved.value(i).trimmed();
    }
    return out;
}

// With a base of 3000 and a grid of 10300 the free width is 10000: a sum of 10500 gives 3000 - 250
// = 2750, a sum of 9000 gives 3500.
int rebalanced(int base, int sum, int gridWidth) {
    const int free = gridWidth - 300;
    return std::max(1500, base - reportLayout::roundEven((sum - free) / 2.0));
}

} // namespace columnChooser

namespace {
const char* const menuNames[] = {"mPop",      "mRCBPop", "mRRPPop", "mRSPop",
                                 "mRBankPop", "mRLPop",  "mRLWPop"};
} // namespace

frmPop::frmPop(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("frmPop"));
    for (int f = 0; f < familyCount; ++f) {
        // The menus have no parent, so the destructor deletes them; the actions go with their
        // menu.
        m_menus[f].menu = new QMenu();
        m_menus[f].menu->setObjectName(QString::fromLatin1(menuNames[f]));
    }
}

frmPop::~frmPop() {
    for (Menu& m : m_menus)
        delete m.menu;
}

// A value outside the array is clamped to the first or last menu, so Family::none has to be tested
// before the call where it should mean no menu.
frmPop::Menu& frmPop::at(Family family) {
    return m_menus[std::clamp(int(family), 0, familyCount - 1)];
}
const frmPop::Menu& frmPop::at(Family family) const {
    return m_menus[std::clamp(int(family), 0, familyCount - 1)];
}

QMenu* frmPop::menu(Family family) const {
    return family == Family::none ? nullptr : at(family).menu;
}

void frmPop::setItem(Family family, int i, const QString& caption, bool ticked, bool offered) {
    if (family == Family::none || i < 0) return;
    QMenu* m = at(family).menu;
    // Asking for item 4 of an empty menu adds five, each connected once with its own index; later
    // fills reuse them.
    while (m->actions().size() <= i) {
        QAction* a = m->addAction(QString());
        a->setCheckable(true);
        const int index = int(m->actions().size()) - 1;
        connect(a, &QAction::triggered, this, [this, a, family, index](bool checked) {
            // The menu flips the tick before it tells; the toggle reads the tick it had.
            a->setChecked(!checked);
            if (family == Family::receiptsPayments)
                mRRPTitle_Click(index);
            else
                itemClick(family, index);
        });
    }
    QAction* a = m->actions().at(i);
    a->setText(caption);
    // setChecked doesn't emit triggered, so filling a menu runs no toggle.
    a->setChecked(ticked);
    a->setVisible(offered);
}

void frmPop::setColumnCount(Family family, int columns) {
    if (family == Family::none) return;
    Menu& m = at(family);
    m.columns = columns;
    const QList<QAction*> items = m.menu->actions();
    for (int i = columns; i < items.size(); ++i)
        items[i]->setVisible(false);
}

int frmPop::columnCount(Family family) const {
    return family == Family::none ? 0 : at(family).columns;
}

int frmPop::itemCount(Family family) const {
    return family == Family::none ? 0 : int(at(family).menu->actions().size());
}

bool frmPop::isTicked(Family family, int i) const {
    const QList<QAction*> items = at(family).menu->actions();
    return i >= 0 && i < items.size() && items[i]->isChecked();
}

bool frmPop::isOffered(Family family, int i) const {
    const QList<QAction*> items = at(family).menu->actions();
    return i >= 0 && i < items.size() && i < at(family).columns && items[i]->isVisible();
}

void frmPop::fillDayMenu(FlexGrid& grid) {
    const QString sec = QString::fromLatin1(reportLayout::section);
    const QString key = reportLayout::widthKey(Family::dayGrid);
    const QStringList defaults = appSettings::getText(sec, key + QStringLiteral("Org")).split(',');
    const QStringList widths = appSettings::getText(sec, key).split(QLatin1Char(','));
    for (int i = 0; i < grid.cols(); ++i) {
        const int w = widths.value(i, QString::number(grid.colWidth(i))).trimmed().toInt();
        const int d = defaults.value(i, QString::number(grid.colWidth(i))).trimmed().toInt();
        // A saved width of 0 with a default of 900 is offered unticked; a default below 10 is not
        // offered.
        setItem(Family::dayGrid, i, grid.textMatrix(0, i).trimmed(), w > 10, d >= 10);
    }
    setColumnCount(Family::dayGrid, grid.cols());
}

void frmPop::itemClick(Family family, int index) {
    if (family == Family::none || !targetOf) return;
    const Target t = targetOf(family);
    const int columns = columnCount(family);
    if (!t.grid || index < 0 || index >= columns) return;
    SessionState& s = gMain::state();
    // The former flag is put back at the end, so a caller that was already busy stays busy.
    const bool wasBusy = s.gridBusy;
    s.gridBusy = true;

    const QString sec = QString::fromLatin1(reportLayout::section);
    const QString key = reportLayout::widthKey(family);
    QString saved = appSettings::getText(sec, key);
    QString defaultText = appSettings::getText(sec, key + QStringLiteral("Org"));
    // An empty list is replaced by the other one, so a first click without saved widths starts
    // from the defaults.
    if (defaultText.isEmpty()) defaultText = saved;
    if (saved.isEmpty()) saved = defaultText;
    const QStringList defaults = defaultText.split(QLatin1Char(','));
    QVector<bool> ticked(columns);
    for (int i = 0; i < columns; ++i)
        ticked[i] = isTicked(family, i);
    const QStringList next =
        columnChooser::toggledWidths(saved.split(QLatin1Char(',')), defaults, ticked, index);
    // Saved before the re-balancing below, so the stored list holds the plain widths and not the
    // stretched ones.
    appSettings::set(sec, key, next.join(QLatin1Char(',')));
    const QStringList widths = appSettings::getText(sec, key).split(QLatin1Char(','));

    FlexGrid& g = *t.grid;
    int sum = 0;
    for (int i = 0; i < widths.size(); ++i) {
        const int w = int(std::lround(widths[i].trimmed().toDouble()));
        const int d = defaults.value(i).trimmed().toInt();
        QAction* a = at(family).menu->actions().value(i);
        if (a) {
            a->setChecked(w > 10);
            if (d < 10) a->setVisible(false);
        }
        if (g.cols() <= i) g.setCols(i + 1);
        g.setColWidth(i, w);
        g.setCellFontBold(0, i, true);
        if (i < t.aligns.size()) g.setColAlignment(i, t.aligns[i].trimmed().toInt());
        sum += w;
    }
    // The auto-width columns take up the change; a hidden one stays hidden.
    const int gridWidth = twips::fromPx(g.width(), &g);
    // Starting from the base, not the present width, keeps repeated clicks from adding up; the
    // column just clicked keeps the width it was given.
    for (const auto& [col, base] : t.autoCols)
        if (col != index && col >= 0 && col < g.cols() && g.colWidth(col) > 0)
            g.setColWidth(col, columnChooser::rebalanced(base, sum, gridWidth));
    s.gridBusy = wasBusy;
}
