/*
 * Asks the user for files, printer settings, colours and fonts through one replaceable object,
 * which callers reach with instance(). The base class fills a Qt dialog from the request, runs it
 * modally and returns an empty optional on Cancel. The scripted class records the request first
 * and then takes its answer from a queue, so no window opens. The installed service is one plain
 * pointer shared by the whole program.
 */
#include "core/widgets/DialogService.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

namespace {
// The installed object has to live until it is replaced, because instance() hands out a reference
// through this pointer.
DialogService* g_installed = nullptr;
}

DialogService& DialogService::instance() {
    static DialogService real;
    return g_installed ? *g_installed : real;
}

void DialogService::install(DialogService* service) {
    g_installed = service;
}

std::optional<QString> DialogService::fileName(const FileDialogRequest& request) {
    QFileDialog dlg(QApplication::activeWindow(), request.title);
    // AnyFile lets a save name a file that does not exist yet, while opening insists on one that
    // does.
    dlg.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.nameFilters.isEmpty()) dlg.setNameFilters(request.nameFilters);
    if (!request.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(request.defaultSuffix);
    if (!request.initDir.isEmpty()) dlg.setDirectory(request.initDir);
    // A pattern such as "*.xls" is not a name to preselect.
    if (!request.fileName.isEmpty() && !request.fileName.contains(QLatin1Char('*')))
        dlg.selectFile(request.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().constFirst();
}

// The request is written into the caller's printer before the dialog opens, so the copy count
// changes even if the user cancels. Without a printer a local one carries the settings, and only
// the answer survives.
std::optional<PrintDialogAnswer> DialogService::print(const PrintDialogRequest& request,
                                                      QPrinter* printer) {
    QPrinter fallback;
    QPrinter* p = printer ? printer : &fallback;
    p->setCopyCount(qMax(1, request.copies));
    QPrintDialog dlg(p, QApplication::activeWindow());
    dlg.setMinMax(request.minPage, request.maxPage);
    // Pages 2 to 5 are preset as a range; 0 to 0 means that no range was asked for.
    if (request.fromPage > 0 && request.toPage >= request.fromPage) {
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
        p->setFromTo(request.fromPage, request.toPage);
    }
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    PrintDialogAnswer a;
    if (p->printRange() == QPrinter::PageRange) {
        a.fromPage = p->fromPage();
        a.toPage = p->toPage();
    } else {
        a.fromPage = request.fromPage;
        a.toPage = request.toPage;
    }
    a.copies = p->copyCount();
    a.collate = p->collateCopies();
    return a;
}

std::optional<QColor> DialogService::color(const QColor& initial) {
    const QColor c = QColorDialog::getColor(initial, QApplication::activeWindow());
    // getColor() reports Cancel as an invalid colour.
    if (!c.isValid()) return std::nullopt;
    return c;
}

std::optional<QFont> DialogService::font(const QFont& initial) {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok) return std::nullopt;
    return f;
}

bool DialogService::help(const QString& helpFile) {
    // A missing file is reported here, before the desktop is asked to open anything.
    if (!QFileInfo::exists(helpFile)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
}

// Answers leave in the order they were queued. An empty queue and a queued empty optional look the
// same to the caller: both are a Cancel.
template <typename T> static std::optional<T> takeFirst(QList<std::optional<T>>& queue) {
    if (queue.isEmpty()) return std::nullopt;
    return queue.takeFirst();
}

std::optional<QString> ScriptedDialogService::fileName(const FileDialogRequest& request) {
    fileRequests.append(request);
    return takeFirst(m_files);
}

std::optional<PrintDialogAnswer> ScriptedDialogService::print(const PrintDialogRequest& request,
                                                              QPrinter* printer) {
    printRequests.append(request);
    std::optional<PrintDialogAnswer> a = takeFirst(m_prints);
    // The printer is changed only for an answered dialog, and before the return, so the caller
    // finds it set up as after a real one.
    if (a && printer && choosePrinter) choosePrinter(*printer);
    return a;
}

std::optional<QColor> ScriptedDialogService::color(const QColor& initial) {
    colorRequests.append(initial);
    return takeFirst(m_colors);
}

std::optional<QFont> ScriptedDialogService::font(const QFont& initial) {
    fontRequests.append(initial);
    return takeFirst(m_fonts);
}

// Reports success without looking for the file; the recorded name is the only effect.
bool ScriptedDialogService::help(const QString& helpFile) {
    helpRequests.append(helpFile);
    return true;
}
