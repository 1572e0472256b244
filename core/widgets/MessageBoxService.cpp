#include "core/widgets/MessageBoxService.h"

#include "core/gMain.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QThread>
#include <QVector>

void RealMsgService::beep() {
    // No tone generator on every desktop: two system beeps with the original's pause.
    QApplication::beep();
    QThread::msleep(150);
    QApplication::beep();
}

int msgBoxTitleWidth(const QString& title, const QFont& captionFont) {
    const QFontMetrics fm(captionFont);
    // The caption's close box and margins at either end.
    return fm.horizontalAdvance(title) + 4 * fm.height() + 24;
}

int RealMsgService::show(const MsgRequest& r) {
    QMessageBox box;
    box.setText(r.prompt);
    box.setWindowTitle(r.title);
    switch (r.icon) {
    case msgCode::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case msgCode::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case msgCode::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case msgCode::Information:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    struct B {
        QMessageBox::StandardButton button;
        int answer;
    };
    QVector<B> buttons;
    switch (r.buttons) {
    case msgCode::OkCancel:
        buttons = {{QMessageBox::Ok, msgCode::Ok}, {QMessageBox::Cancel, msgCode::Cancel}};
        break;
    case msgCode::AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, msgCode::Abort},
                   {QMessageBox::Retry, msgCode::Retry},
                   {QMessageBox::Ignore, msgCode::Ignore}};
        break;
    case msgCode::YesNoCancel:
        buttons = {{QMessageBox::Yes, msgCode::Yes},
                   {QMessageBox::No, msgCode::No},
                   {QMessageBox::Cancel, msgCode::Cancel}};
        break;
    case msgCode::YesNo:
        buttons = {{QMessageBox::Yes, msgCode::Yes}, {QMessageBox::No, msgCode::No}};
        break;
    case msgCode::RetryCancel:
        buttons = {{QMessageBox::Retry, msgCode::Retry}, {QMessageBox::Cancel, msgCode::Cancel}};
        break;
    default:
        buttons = {{QMessageBox::Ok, msgCode::Ok}};
        break;
    }
    QMessageBox::StandardButtons set;
    for (const B& b : buttons)
        set |= b.button;
    box.setStandardButtons(set);
    box.setDefaultButton(buttons.first().button);
    if (r.systemModal) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The window manager cuts a title wider than the box: the box is made wide enough for
    // its title in a bold caption font, with room for the caption's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont caption = box.font();
        caption.setBold(true);
        const int wanted = msgBoxTitleWidth(r.title, caption);
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    const int pressed = box.exec();
    for (const B& b : buttons)
        if (pressed == b.button) return b.answer;
    // Closed by Esc or the close box: Cancel where there is one, else No/OK.
    if (set & QMessageBox::Cancel) return msgCode::Cancel;
    if (set & QMessageBox::No) return msgCode::No;
    return buttons.first().answer;
}

namespace widgetServices {

void install() {
    static RealMsgService real;
    gMain::setDefaultMsgService(&real);
    gMain::setBusyHook([](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

} // namespace widgetServices
