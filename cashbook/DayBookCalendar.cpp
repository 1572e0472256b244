/*
 * Lets the operator give a cheque date by typing it in a box or picking it in a month, and puts it
 * into the Day Book's cell editor. The event filter sends the keys and clicks of the box and the
 * month to the handlers, and a date taken by Enter in either leaves the panel collapsed and the
 * focus back in the editor. The date is only set in the editor here; the grid gets it when the
 * editor's text is committed. The panel's height tells whether it is open or collapsed.
 */
#include "cashbook/DayBookCalendar.h"

#include "cashbook/DayBookCellKeys.h"
#include "cashbook/DayBookKeys.h"
#include "controls/ctrl_Twips.h"
#include "core/MsgService.h"
#include "core/gMain.h"
#include "core/widgets/GridCellEditor.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace {

constexpr int kCalendarWidth = 3015;
constexpr int kCalendarHeight = 2745;
// The height of the date box alone. The handlers take a panel lower than 350 for a collapsed one,
// so this must stay below that and the open height above it.
constexpr int kCalendarCollapsed = 260;

} // namespace

DayBookCalendar::DayBookCalendar(const DayBookParts& parts)
    : QObject(parts.window), m_parts(parts), m_window(*parts.window), tbCell(parts.editor->cell) {
    pbPick = new QWidget(&m_window);
    pbPick->setObjectName(QStringLiteral("pbPick"));
    pbPick->setAutoFillBackground(true);
    tbDt = new QLineEdit(pbPick);
    tbDt->setObjectName(QStringLiteral("tbDt"));
    tbDt->installEventFilter(this);
    pbPick->hide();
}

QCalendarWidget* DayBookCalendar::mvPick() {
    if (m_month) return m_month;
    m_month = new QCalendarWidget(pbPick);
    m_month->setObjectName(QStringLiteral("mvPick"));
    m_month->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_month->installEventFilter(this);
    // The keys go to the month's inner table, so the filter is set there as well: Enter is then
    // taken before the table handles it.
    if (auto* view = m_month->findChild<QTableView*>()) view->installEventFilter(this);
    // A click only fills the date box; the date goes to the editor on activation or Enter.
    connect(m_month, &QCalendarWidget::clicked, this,
            [this](const QDate& d) { tbDt->setText(gMain::displayDate(d)); });
    connect(m_month, &QCalendarWidget::activated, this, [this] { mvPick_Enter(); });
    // Never narrower or lower than the month needs: the day names stay whole.
    const QSize month = m_month->sizeHint();
    const int calendarWidth = qMax(twips::toPx(kCalendarWidth, &m_window), month.width());
    const int monthHeight =
        qMax(twips::toPx(kCalendarHeight - kCalendarCollapsed, &m_window), month.height());
    tbDt->setGeometry(0, 0, calendarWidth, twips::toPx(kCalendarCollapsed, &m_window));
    m_month->setGeometry(0, twips::toPx(kCalendarCollapsed, &m_window), calendarWidth, monthHeight);
    pbPick->resize(calendarWidth, twips::toPx(kCalendarCollapsed, &m_window));
    return m_month;
}

void DayBookCalendar::expand() {
    QCalendarWidget* month = mvPick();
    // bottom() is the last pixel row inside the month, so a box of 20 over a month of 180 gives
    // 199 + 1 = 200.
    pbPick->resize(month->width(), month->geometry().bottom() + 1);
}

void DayBookCalendar::place() {
    if (!pbPick->isVisible() || !tbCell->isVisible()) return;
    const QPoint at = tbCell->mapTo(&m_window, QPoint(0, 0));
    int top = at.y();
    // A panel that would pass the window's lower edge goes up by its own height: in a window 600
    // high, a panel of 200 at 450 would end at 650, so it starts at 250.
    if (top + pbPick->height() > m_window.height()) top -= pbPick->height();
    pbPick->move(at.x() + twips::toPx(2000, &m_window), qMax(0, top));
    pbPick->raise();
}

void DayBookCalendar::hide() {
    pbPick->hide();
}

void DayBookCalendar::openCalendar() {
    expand();
    tbDt->clear();
    m_month->setSelectedDate(QDate::currentDate());
    // place() leaves a hidden panel where it is, so the panel is shown before it is placed.
    pbPick->show();
    m_parts.ops->placePanels();
    pbPick->raise();
    tbDt->setFocus();
}

void DayBookCalendar::collapseCalendar() {
    pbPick->hide();
    if (m_month) pbPick->resize(m_month->width(), twips::toPx(kCalendarCollapsed, &m_window));
}

bool DayBookCalendar::tbDt_KeyDown(QKeyEvent* e) {
    if (e->key() == Qt::Key_Down) {
        if (!m_month || pbPick->height() < twips::toPx(350, &m_window)) expand();
        m_month->setFocus();
        return true;
    }
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    const QString typed = tbDt->text().trimmed();
    if (!typed.isEmpty()) {
        const QString date = dayBookKeys::completeDate(typed);
        if (date.isEmpty()) {
            // No date: the box keeps the text to be mended.
            gMain::beepMsg(QString(), 0, 0);
            tbDt->selectAll();
            return true;
        }
        tbCell->setText(date);
    }
    collapseCalendar();
    tbCell->show();
    tbCell->raise();
    tbCell->setFocus();
    // With the box left empty, a date already in the editor stands; only when both are empty is
    // the date declined.
    if (typed.isEmpty() && tbCell->text().trimmed().isEmpty()) {
        // An empty date box: the group has no cheque date.
        m_parts.keys->declineDate();
    }
    return true;
}

void DayBookCalendar::mvPick_Enter() {
    // The flag stays set through processEvents, so that tbCell_Edited completes no narration while
    // the date is being written.
    m_committing = true;
    tbCell->setText(gMain::displayDate(mvPick()->selectedDate()));
    tbCell->show();
    tbCell->raise();
    QCoreApplication::processEvents();
    collapseCalendar();
    tbCell->setFocus();
    tbCell->end(false);
    m_committing = false;
}

void DayBookCalendar::tbDt_Click() {
    // A collapsed panel opens again, its box emptied.
    if (!m_month || pbPick->height() < twips::toPx(350, pbPick)) {
        expand();
        tbDt->clear();
    }
}

bool DayBookCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == tbDt) return tbDt_KeyDown(key);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            mvPick_Enter();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched == tbDt) {
        tbDt_Click();
    }
    return QObject::eventFilter(watched, event);
}
