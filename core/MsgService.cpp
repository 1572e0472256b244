#include "MsgService.h"

#include "SessionState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>

namespace msgCode {
int firstAnswer(int buttons) {
    switch (buttons) {
    case OkCancel: return Ok;
    case AbortRetryIgnore: return Abort;
    case YesNoCancel:
    case YesNo: return Yes;
    case RetryCancel: return Retry;
    default: return Ok;
    }
}
} // namespace msgCode

namespace {
RealMsgService& realService() {
    static RealMsgService s;
    return s;
}
MsgService*& installed() {
    static MsgService* s = nullptr;
    return s;
}
} // namespace

void RealMsgService::beep() {
    // No tone generator on every desktop: two system beeps with the original's pause.
    QApplication::beep();
    QThread::msleep(150);
    QApplication::beep();
}

int RealMsgService::show(const MsgRequest& r) {
    QMessageBox box;
    box.setText(r.prompt);
    box.setWindowTitle(r.title);
    switch (r.icon) {
    case msgCode::Critical: box.setIcon(QMessageBox::Critical); break;
    case msgCode::Question: box.setIcon(QMessageBox::Question); break;
    case msgCode::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case msgCode::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct B { QMessageBox::StandardButton button; int answer; };
    QVector<B> buttons;
    switch (r.buttons) {
    case msgCode::OkCancel: buttons = {{QMessageBox::Ok, msgCode::Ok}, {QMessageBox::Cancel, msgCode::Cancel}}; break;
    case msgCode::AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, msgCode::Abort}, {QMessageBox::Retry, msgCode::Retry}, {QMessageBox::Ignore, msgCode::Ignore}};
        break;
    case msgCode::YesNoCancel:
        buttons = {{QMessageBox::Yes, msgCode::Yes}, {QMessageBox::No, msgCode::No}, {QMessageBox::Cancel, msgCode::Cancel}};
        break;
    case msgCode::YesNo: buttons = {{QMessageBox::Yes, msgCode::Yes}, {QMessageBox::No, msgCode::No}}; break;
    case msgCode::RetryCancel: buttons = {{QMessageBox::Retry, msgCode::Retry}, {QMessageBox::Cancel, msgCode::Cancel}}; break;
    default: buttons = {{QMessageBox::Ok, msgCode::Ok}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const B& b : buttons)
        set |= b.button;
    box.setStandardButtons(set);
    box.setDefaultButton(buttons.first().button);
    if (r.systemModal)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int pressed = box.exec();
    for (const B& b : buttons)
        if (pressed == b.button)
            return b.answer;
    // Closed by Esc or the close box: Cancel where there is one, else No/OK.
    if (set & QMessageBox::Cancel)
        return msgCode::Cancel;
    if (set & QMessageBox::No)
        return msgCode::No;
    return buttons.first().answer;
}

ScriptedMsgService::ScriptedMsgService() { m_previous = gMain::setMsgService(this); }

ScriptedMsgService::~ScriptedMsgService() {
    if (gMain::msgService() == this)
        gMain::setMsgService(m_previous);
}

int ScriptedMsgService::show(const MsgRequest& request) {
    m_shown.append(request);
    if (onShow) {
        const int a = onShow(request);
        if (a != 0)
            return a;
    }
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    ++m_unscripted;
    return msgCode::firstAnswer(request.buttons);
}

QStringList ScriptedMsgService::prompts() const {
    QStringList list;
    for (const MsgRequest& r : m_shown)
        list << r.prompt;
    return list;
}

void ScriptedMsgService::clear() {
    m_answers.clear();
    m_shown.clear();
    m_beeps = 0;
    m_unscripted = 0;
}

MsgServiceGuard::MsgServiceGuard(MsgService* service) : m_previous(gMain::setMsgService(service)) {}

MsgServiceGuard::~MsgServiceGuard() { gMain::setMsgService(m_previous); }

namespace gMain {

MsgService* setMsgService(MsgService* service) {
    MsgService* before = installed();
    installed() = service;
    return before;
}

MsgService* msgService() { return installed() ? installed() : &realService(); }

int beepMsg(const QString& prompt, int code, const QString& title) {
    QCoreApplication::processEvents();
    MsgService* service = msgService();
    service->beep();
    if (prompt.isEmpty())
        return 0;
    MsgRequest r;
    r.prompt = prompt;
    r.icon = msgCode::iconOf(code);
    r.buttons = msgCode::buttonsOf(code);
    r.systemModal = (code & msgCode::SystemModal) != 0;
    r.title = title;
    if (r.title.isEmpty())
        r.title = state().appTitle.isEmpty() ? QCoreApplication::applicationName() : state().appTitle;
    return service->show(r);
}

int beepMsg(const QString& prompt, int icon, int buttons, const QString& title) {
    return beepMsg(prompt, icon + buttons, title);
}

} // namespace gMain
