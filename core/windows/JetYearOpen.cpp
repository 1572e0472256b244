/*
 * Offers to convert a year file that the import hooks recognise as a Jet file, runs the conversion
 * after a Yes, and tells the caller through Outcome how it ended.
 */
#include "core/windows/JetYearOpen.h"

#include "core/ImportHooks.h"
#include "core/MsgService.h"
#include "core/gMain.h"

#include <QCoreApplication>

namespace jetYearOpen {

QString questionText() {
    return QStringLiteral("This year file was made by the Windows version of the program.\r\n"
                          "Convert it so that it opens here?");
}

Outcome offer(const QString& path) {
    ImportHooks* hooks = importHooks::get();
    if (!hooks || !hooks->isJetYearFile(path)) return Outcome::NotJet;
    if (gMain::beepMsg(questionText(), msgCode::Question + msgCode::YesNo,
                       QStringLiteral("Convert")) != msgCode::Yes)
        return Outcome::Declined;
    // Starts as a failure because the real result is set inside the block; the block ends the busy
    // scope before either message is shown.
    Result<QString> done = Result<QString>::fail(QString());
    {
        gMain::BusyScope busy;
        gMain::showStatus(QStringLiteral("Working... Please Wait..."));
        // Lets the status text be painted while keys and clicks wait, so the user cannot start
        // anything else at this point.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        done = hooks->convertJetYearFile(path);
        gMain::showStatus(QString());
    }
    if (!done) {
        gMain::beepMsg(QStringLiteral("The year file was not converted.\r\n") + done.error(),
                       msgCode::Exclamation, QStringLiteral("Error"));
        return Outcome::Failed;
    }
    gMain::beepMsg(*done, msgCode::Information, QStringLiteral("Done"));
    return Outcome::Converted;
}

} // namespace jetYearOpen
