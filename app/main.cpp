#include "AppControl.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kovrin Accounting System 2.8"));
    QApplication::setApplicationVersion(QStringLiteral(LEDVORA_VERSION));

    if (gMain::Main() != StartResult::MainWindowShown)
        return 0;
    if (appControl::quitRequested())
        return appControl::exitCode();
    return app.exec();
}
