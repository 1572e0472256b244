#pragma once
// The start-up routine: identity texts, one running copy, today's month, the
// database password, the regional date check, then the main window.

#include "core/InstanceLock.h"

#include <QString>
#include <functional>

struct StartupOptions {
    QString lockDir;       // "" = the per-user runtime folder
    QString regionalFile;  // "" = the per-user regional store
    // Shows the main window (its load runs here); unset = a plain placeholder window.
    std::function<void()> showMainWindow;
};

enum class StartResult { AlreadyOpen, RestartOffered, MainWindowShown };

namespace gMain {

inline constexpr int versionMajor = 2;
inline constexpr int versionMinor = 8;
inline constexpr int versionRevision = 10;

// major.minor.revision with the revision at least two digits (2.8.10).
QString versionText(int major, int minor, int revision);
// The product's name and its version text, as the status strip and messages show them.
inline QString appProduct() { return QStringLiteral("Kovrin Accounting System"); }
inline QString appVersion() { return versionText(versionMajor, versionMinor, versionRevision); }
// Sets the session's appTitle.
void setIdentityTexts();

// The main window the start-up shows when none is installed.
void setMainWindowFactory(std::function<void()> showMainWindow);

StartResult Main(const StartupOptions& options = StartupOptions());

// "<text>\r\nRestart Now?" with Yes/No, titled "Alert!"; the program then ends
// whatever the answer (the machine is never restarted).
void offerRestart(const QString& text = QString());

} // namespace gMain
