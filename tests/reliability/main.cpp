// The reliability tests' main: no widgets; settings, message boxes and the engine's
// file system are the tests' own.

#include "core/AppSettings.h"
#include "core/MsgService.h"
#include "tests/reliability/FaultVfs.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (home.isValid()) {
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
        // So do the temporary files, a child process's too: whatever a test forgets or a
        // killed child leaves goes with the folder.
        const QString tmp = home.filePath(QStringLiteral("tmp"));
        if (QDir().mkpath(tmp)) qputenv("TMPDIR", tmp.toLocal8Bit());
    }
    QCoreApplication app(argc, argv);
    appSettings::useFile(home.filePath(QStringLiteral("settings.ini")));
    // Notices of an open (a journal kept aside) are recorded, never waited on.
    ScriptedMsgService msgs;
    faultVfs::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
