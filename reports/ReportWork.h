#pragma once
// A report's build is work the user waits for: it runs on a thread of its own while the
// busy pointer and the blinking "Working.. Please Wait..." label show and the window
// keeps painting; typing and clicks wait until it is done. The work only reads (the
// builders are widget-free and open connections of their own).

#include "core/gMain.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>

#include <chrono>
#include <future>
#include <utility>

namespace reports {

inline const QString workingText = QStringLiteral("Working.. Please Wait...");

template <typename Work> auto whileWorking(Work work) -> decltype(work()) {
    gMain::BusyScope busy;
    gMain::showStatus(workingText);
    auto done = std::async(std::launch::async, std::move(work));
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    gMain::showStatus(QString());
    return done.get();
}

} // namespace reports
