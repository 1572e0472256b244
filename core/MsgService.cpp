/*
 * Sends each message box request to one active service and hands back the answer code. Two
 * process-wide pointers choose that service: the installed one wins when it is set, otherwise the
 * default one is used, which starts as a writer to the error output. Scripted services and guards
 * replace the installed pointer when made and restore the earlier one when destroyed, so nested
 * ones must end in reverse order.
 */
#include "core/MsgService.h"

#include "core/SessionState.h"

#include <QCoreApplication>
#include <cstdio>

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
// No screen to show a box on: the prompt goes to the error output.
class HeadlessMsgService : public MsgService {
public:
    void beep() override {}
    int show(const MsgRequest& r) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(r.title), qPrintable(r.prompt));
        return msgCode::firstAnswer(r.buttons);
    }
};

MsgService*& defaultService() {
    // Declared before the pointer, whose initial value is its address.
    static HeadlessMsgService headless;
    static MsgService* s = &headless;
    return s;
}
MsgService*& installed() {
    static MsgService* s = nullptr;
    return s;
}
} // namespace

ScriptedMsgService::ScriptedMsgService() { m_previous = gMain::setMsgService(this); }

ScriptedMsgService::~ScriptedMsgService() {
    // If another service was installed since, it stays; restoring here would displace it.
    if (gMain::msgService() == this)
        gMain::setMsgService(m_previous);
}

int ScriptedMsgService::show(const MsgRequest& request) {
    // Recorded first, so onShow can already find this request in last().
    m_shown.append(request);
    if (onShow) {
        const int a = onShow(request);
        if (a != 0)
            return a;
    }
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    // Reached when onShow gave 0 or is unset and the queue is empty.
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

void setDefaultMsgService(MsgService* service) {
    if (service) defaultService() = service;
}

MsgService* msgService() { return installed() ? installed() : defaultService(); }

int beepMsg(const QString& prompt, int code, const QString& title) {
    QCoreApplication::processEvents();
    // Looked up after the events have run, since a handler may have installed another service.
    MsgService* service = msgService();
    service->beep();
    if (prompt.isEmpty())
        return 0;
    MsgRequest r;
    r.prompt = prompt;
    // The parts occupy separate bits: 4132 = 4096 + 32 + 4 gives icon 32, buttons 4 and
    // system-modal.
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
