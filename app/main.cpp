#include "app/RegisterParts.h"
#include "core/AllocatorTuning.h"
#include "core/AppControl.h"
#include "core/widgets/MessageBoxService.h"
#include "core/shell/Startup.h"
#include "core/shell/frmMain.h"

#include "cashbook/CashBookView.h"

#include "core/MsgService.h"
#include "core/data/Db.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <memory>

int main(int argc, char** argv) {
    allocatorTuning::keepFreedMemory();
    QApplication app(argc, argv);
    // The user's data folder (year files of a first start) takes the name the
    // settings go under.
    QApplication::setOrganizationName(QStringLiteral("Ledvora"));
    QApplication::setApplicationName(QStringLiteral("Kovrin Accounting System 2.8"));
    QApplication::setApplicationVersion(QStringLiteral(LEDVORA_VERSION));
    widgetServices::install();
    // A large year's pages are checked whole after its open: damage found then is said at
    // once. The check stops before the application goes.
    db::setDamageNotifier([](const QString& text) {
        gMain::beepMsg(text, msgCode::Critical, QStringLiteral("Year File"));
    });
    struct StopPageChecks {
        ~StopPageChecks() {
            db::setDamageNotifier({});
            db::stopPageChecks();
        }
    } stopPageChecks;
    // Year files checked whole in an earlier run, and not changed since, open without a
    // second look at every page.
    if (const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        !cache.isEmpty() && QDir().mkpath(cache + QStringLiteral("/checked"))) {
        QFile::setPermissions(cache + QStringLiteral("/checked"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        db::setCheckRecordFolder(cache + QStringLiteral("/checked"));
    }

    // Each part of the program plugs into the main window here, once.
    CashBookView cashBookView;
    registerParts(MainDispatch::instance(), &cashBookView);

    // The main window lives for the whole run; its load opens a file and logs in.
    std::unique_ptr<frmMain> mainWindow;
    gMain::setMainWindowFactory([&mainWindow] {
        mainWindow = std::make_unique<frmMain>();
        mainWindow->Form_Load();
    });

    if (gMain::Main() != StartResult::MainWindowShown)
        return 0;
    if (appControl::quitRequested())
        return appControl::exitCode();
    return app.exec();
}
