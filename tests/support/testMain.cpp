#include "accounts/AccountsRegistration.h"
#include "transfer/TransferRegistration.h"
#include "cashbook/CashBookRegistration.h"
#include "core/MainDispatch.h"
#include "core/widgets/MessageBoxService.h"
#include "reports/ReportRegistration.h"
#include "printing/PrintingRegistration.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Test discovery runs the binary without the test environment, so pick the
// offscreen platform here before any window exists.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings, regional store, instance lock and year-file folder of a test run
    // live in a folder of their own, never in the user's.
    QTemporaryDir home;
    if (home.isValid()) {
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
        // So do the temporary files, a child process's too: whatever a test forgets or a
        // killed child leaves goes with the folder.
        const QString tmp = home.filePath(QStringLiteral("tmp"));
        if (QDir().mkpath(tmp)) qputenv("TMPDIR", tmp.toLocal8Bit());
    }
    QApplication app(argc, argv);
    widgetServices::install();
    // The main window's panes, as the program registers them; each test
    // installs the cash book it drives.
    registerCashBook(MainDispatch::instance(), nullptr);
    registerReports(MainDispatch::instance());
    registerAccounts(MainDispatch::instance());
    registerTransfer(MainDispatch::instance());
    registerPrinting(MainDispatch::instance());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
