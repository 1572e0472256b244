/*
 * Forwards requests to the current main window, looked up afresh on each call so that no pointer
 * is kept here. A missing window or control gives an empty answer or no action.
 */
#include "core/shell/MainFrame.h"

#include "core/shell/frmMain.h"

#include "controls/ctrl_Panel.h"
#include "controls/ctrl_TimerLabel.h"
#include "controls/ctrl_Twips.h"

namespace mainFrame {

QWidget* window() {
    return frmMain::instance();
}

std::optional<QRect> contentRect() {
    frmMain* w = frmMain::instance();
    if (!w || !w->cpContent) return std::nullopt;
    return QRect(w->cpContent->mapToGlobal(QPoint(0, 0)), w->cpContent->size());
}

bool showProgress(const QString& caption) {
    frmMain* w = frmMain::instance();
    if (!w || !w->lblTmr) return false;
    ctrl_TimerLabel* label = w->lblTmr;
    label->setCaption(caption);
    label->Refresh();
    const int slide = w->pbSlide ? w->pbSlide->width() : 0;
    // Placed by its right edge: in a window 1000 px wide, with a label of 200, a slider of 160 and
    // 360 twips coming to 24 px, x is 616.
    label->move(w->width() - label->width() - slide - twips::toPx(360, w), label->y());
    label->raise();
    label->setEnabled(true);
    return true;
}

void hideProgress() {
    if (frmMain* w = frmMain::instance(); w && w->lblTmr) w->lblTmr->setEnabled(false);
}

bool unload() {
    frmMain* w = frmMain::instance();
    if (!w) return false;
    w->Form_Unload();
    return true;
}

} // namespace mainFrame
