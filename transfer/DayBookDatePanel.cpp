/*
 * Builds the tick list of dates once, hidden, and uses it again for each import. showDates refills
 * and shows it; a button hides it and emits chosen, with the ticked texts for Ok and an empty list
 * for Cancel. A left press on the panel arms a drag, and the panel moves only at the release, not
 * while the mouse travels.
 */
#include "transfer/DayBookDatePanel.h"

#include "controls/ctrl_Button.h"
#include "controls/ctrl_Twips.h"
#include "core/widgets/WidgetHelpers.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

namespace {

void placeTw(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twips::toPx(left, w), twips::toPx(top, w), twips::toPx(width, w),
                   twips::toPx(height, w));
}

} // namespace

DayBookDatePanel::DayBookDatePanel(QWidget* parent, QWidget* grid) : QWidget(parent), m_grid(grid) {
    setObjectName(QStringLiteral("pbDate"));
    gMain::fillBackground(this, gMain::vbColor(0xE0E0E0));
    placeTw(this, 1860, 2640, 3125, 4035);

    lblDate[1] = gMain::makeLabel(this, QStringLiteral("lblDate1"),
                                  QStringLiteral("Select the Date to Import"));
    lblDate[1]->setFrameShape(QFrame::Box);
    lblDate[1]->setAlignment(Qt::AlignCenter);
    QFont title(QStringLiteral("Tahoma"));
    title.setPointSizeF(9.75);
    title.setBold(true);
    lblDate[1]->setFont(title);
    placeTw(lblDate[1], 120, 120, 2835, 290);

    lblDate[0] = gMain::makeLabel(this, QStringLiteral("lblDate0"), QStringLiteral("Indent Date:"));
    QPalette pal = lblDate[0]->palette();
    pal.setColor(QPalette::WindowText, gMain::vbColor(0x800000));
    lblDate[0]->setPalette(pal);
    lblDate[0]->adjustSize();
    lblDate[0]->move(twips::toPx(120, this), twips::toPx(465, this));

    lstDate = new QListWidget(this);
    lstDate->setObjectName(QStringLiteral("lstDate"));
    placeTw(lstDate, 120, 720, 1875, 3135);

    QFont buttons(QStringLiteral("Tahoma"));
    buttons.setPointSizeF(8.25);
    buttons.setBold(true);
    const char* captions[] = {"Ok", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        cbDate[i] = gMain::makeButton(this, QStringLiteral("cbDate%1").arg(i),
                                      QString::fromLatin1(captions[i]), 745);
        cbDate[i]->setFont(buttons);
        cbDate[i]->setHeight(375);
        cbDate[i]->setLeft(2160);
        cbDate[i]->setTop(i == 0 ? 2880 : 3480);
        // i is captured by value, so each button keeps its own index after the loop has ended.
        connect(cbDate[i], &ctrl_Button::Click, this, [this, i] { cbDate_Click(i); });
    }
    hide();
}

void DayBookDatePanel::showDates(const QStringList& dates) {
    lstDate->clear();
    for (const QString& d : dates) {
        // The trimmed text is what tickedDates returns later, and buildGroups compares it with the
        // row's date as text, so it must not be reworded here.
        const QString t = d.trimmed();
        if (t.isEmpty()) continue;
        auto* item = new QListWidgetItem(t, lstDate);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows its box only once a check state has been set, so the flag alone is not
        // enough.
        item->setCheckState(Qt::Unchecked);
    }
    show();
    raise();
    lstDate->setFocus();
}

QStringList DayBookDatePanel::tickedDates() const {
    QStringList out;
    for (int i = 0; i < lstDate->count(); ++i)
        if (lstDate->item(i)->checkState() == Qt::Checked) out << lstDate->item(i)->text();
    return out;
}

void DayBookDatePanel::cbDate_Click(int index) {
    // Hidden before the signal, because a directly connected slot runs inside the emit and may
    // show messages.
    hide();
    emit chosen(index, index == 0 ? tickedDates() : QStringList());
}

void DayBookDatePanel::mousePressEvent(QMouseEvent* e) {
    // Pressing another button during a left drag clears the flag, so the release no longer moves
    // the panel.
    m_dragging = e->button() == Qt::LeftButton;
    QWidget::mousePressEvent(e);
}

void DayBookDatePanel::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_dragging || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    m_dragging = false;
    // Dropped on the grid: the panel's corner goes to the drop point.
    QWidget* frame = parentWidget();
    // geometry() and move() work in the coordinates of a widget's parent, so the drop test counts
    // on the grid and the panel having the same one.
    const QPoint at = frame->mapFromGlobal(e->globalPosition().toPoint());
    if (m_grid && m_grid->geometry().contains(at)) move(at);
}
