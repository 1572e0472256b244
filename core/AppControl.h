#pragma once
// Ending or restarting the program goes through one seam, so that tests can
// record the call instead of losing the process.

#include <QString>
#include <QStringList>

class AppControl {
public:
    virtual ~AppControl() = default;
    virtual void quit(int exitCode) = 0;
    // Starts our own executable again, then ends this run.
    virtual void restart() = 0;
};

// Leaves every running event loop; before the main loop runs, main() sees
// appControl::quitRequested() and does not enter it.
class RealAppControl : public AppControl {
public:
    void quit(int exitCode) override;
    void restart() override;
};

// Records the calls; installs itself while it lives.
class RecordingAppControl : public AppControl {
public:
    RecordingAppControl();
    ~RecordingAppControl() override;
    RecordingAppControl(const RecordingAppControl&) = delete;
    RecordingAppControl& operator=(const RecordingAppControl&) = delete;

    void quit(int exitCode) override;
    void restart() override { ++restarts; }

    int quits = 0;
    int restarts = 0;
    int lastExitCode = 0;

private:
    AppControl* m_previous = nullptr;
};

namespace appControl {

AppControl* install(AppControl* control);  // nullptr = the real one; returns the one before
AppControl* current();

void quit(int exitCode = 0);
void restart();

// True once quit or restart has been asked for in this run (real seam).
bool quitRequested();
int exitCode();
void resetQuitRequest();

// The environment variable a restarted copy finds set: it waits for the lock
// of the copy that is ending.
constexpr const char* RestartedEnv = "LEDVORA_RESTARTED";

} // namespace appControl
