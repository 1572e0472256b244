#pragma once
// The message box with its two tones. Windows and services call gMain::beepMsg;
// the program installs the service that shows a QMessageBox (widgets layer),
// tests install a ScriptedMsgService. Without either, a box is written to the
// error output and answered with its first button.

#include <QString>
#include <QVector>
#include <functional>

namespace msgCode {
// Button sets (added to the icon code)
constexpr int OkOnly = 0;
constexpr int OkCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
// Icons
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
// Modality
constexpr int SystemModal = 4096;
// Answers
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;

inline int buttonsOf(int code) { return code & 0x0F; }
inline int iconOf(int code) { return code & 0x70; }
// The answer a box gives by default (its first button).
int firstAnswer(int buttons);
} // namespace msgCode

struct MsgRequest {
    QString prompt;
    int icon = 0;      // 0, 16, 32, 48, 64
    int buttons = 0;   // 0..5
    bool systemModal = false;
    QString title;     // as shown (the application's title when none was given)
};

class MsgService {
public:
    virtual ~MsgService() = default;
    // The two tones before every box (and alone for an empty prompt).
    virtual void beep() = 0;
    // Shows the box; returns the answer code.
    virtual int show(const MsgRequest& request) = 0;
};

// Answers queued by a test; every box is recorded. Installs itself while it lives.
class ScriptedMsgService : public MsgService {
public:
    ScriptedMsgService();
    ~ScriptedMsgService() override;
    ScriptedMsgService(const ScriptedMsgService&) = delete;
    ScriptedMsgService& operator=(const ScriptedMsgService&) = delete;

    void beep() override { ++m_beeps; }
    int show(const MsgRequest& request) override;

    // Next answers, in order; when none is left a box gets its first button.
    void answer(int code) { m_answers.append(code); }
    // Called at the moment a box is shown (after recording); its result, when
    // not 0, is the answer.
    std::function<int(const MsgRequest&)> onShow;

    const QVector<MsgRequest>& shown() const { return m_shown; }
    int count() const { return m_shown.size(); }
    const MsgRequest& last() const { return m_shown.last(); }
    QStringList prompts() const;
    int beeps() const { return m_beeps; }
    int unscripted() const { return m_unscripted; }  // boxes answered by default
    int pendingAnswers() const { return m_answers.size(); }
    void clear();

private:
    MsgService* m_previous = nullptr;
    QVector<int> m_answers;
    QVector<MsgRequest> m_shown;
    int m_beeps = 0;
    int m_unscripted = 0;
};

// Puts a service in place for a scope.
class MsgServiceGuard {
public:
    explicit MsgServiceGuard(MsgService* service);
    ~MsgServiceGuard();
    MsgServiceGuard(const MsgServiceGuard&) = delete;
    MsgServiceGuard& operator=(const MsgServiceGuard&) = delete;

private:
    MsgService* m_previous;
};

namespace gMain {

// Installs a service (nullptr = the default one); returns the one before.
MsgService* setMsgService(MsgService* service);
// The service used while none is installed (the program's message boxes).
void setDefaultMsgService(MsgService* service);
MsgService* msgService();

// Lets pending events run once, sounds the two tones, then shows the box unless the
// prompt is empty. code = icon + buttons (+ 4096 system-modal). Returns the button
// pressed (1 OK, 2 Cancel, 6 Yes, 7 No, ...) or 0 for an empty prompt. An empty
// title shows the application's title.
int beepMsg(const QString& prompt, int code = 0, const QString& title = QString());
int beepMsg(const QString& prompt, int icon, int buttons, const QString& title = QString());

} // namespace gMain
