// The main of the readers' and imports' tests built under AddressSanitizer: no
// widgets, only what the services need (settings and temporary files).

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Settings of a test run live in a folder of their own, never in the user's.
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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
