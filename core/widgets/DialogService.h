#pragma once
// The seam in front of the platform's file, print, colour and font dialogs. The base
// service shows Qt's dialogs; tests install ScriptedDialogService and queue answers.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

struct FileDialogRequest {
    bool save = false;
    QString title;
    QString fileName;        // initial name or pattern
    QStringList nameFilters; // Qt form: "Excel Files (*.xls *.XLS)"
    QString defaultSuffix;   // without the dot
    QString initDir;
};

struct PrintDialogRequest {
    int fromPage = 0;
    int toPage = 0;
    int minPage = 1;
    int maxPage = 65535;
    int copies = 1;
};

struct PrintDialogAnswer {
    int fromPage = 0;
    int toPage = 0;
    int copies = 1;
    bool collate = false;
};

class DialogService {
public:
    virtual ~DialogService() = default;

    // Each shows Qt's dialog and gives no value when the user cancelled.
    virtual std::optional<QString> fileName(const FileDialogRequest& request);
    virtual std::optional<PrintDialogAnswer> print(const PrintDialogRequest& request,
                                                   QPrinter* printer);
    virtual std::optional<QColor> color(const QColor& initial);
    virtual std::optional<QFont> font(const QFont& initial);
    // Opens a help file; false when it could not be shown.
    virtual bool help(const QString& helpFile);

    // The service in use (the real one unless a test installed another).
    static DialogService& instance();
    // Installs a service (not owned); nullptr goes back to the real one.
    static void install(DialogService* service);
};

// Answers dialogs from queues (an empty optional is a Cancel) and records every request.
// A dialog with nothing queued is cancelled.
class ScriptedDialogService : public DialogService {
public:
    void queueFile(std::optional<QString> answer) { m_files.append(std::move(answer)); }
    void queuePrint(std::optional<PrintDialogAnswer> answer) { m_prints.append(answer); }
    void queueColor(std::optional<QColor> answer) { m_colors.append(answer); }
    void queueFont(std::optional<QFont> answer) { m_fonts.append(answer); }

    std::optional<QString> fileName(const FileDialogRequest& request) override;
    std::optional<PrintDialogAnswer> print(const PrintDialogRequest& request,
                                           QPrinter* printer) override;
    std::optional<QColor> color(const QColor& initial) override;
    std::optional<QFont> font(const QFont& initial) override;
    bool help(const QString& helpFile) override;

    // What the user sets on the printer in an answered print dialog (another
    // printer, Print to File); unset: nothing.
    std::function<void(QPrinter&)> choosePrinter;

    QList<FileDialogRequest> fileRequests;
    QList<PrintDialogRequest> printRequests;
    QList<QColor> colorRequests;
    QList<QFont> fontRequests;
    QStringList helpRequests;

private:
    QList<std::optional<QString>> m_files;
    QList<std::optional<PrintDialogAnswer>> m_prints;
    QList<std::optional<QColor>> m_colors;
    QList<std::optional<QFont>> m_fonts;
};

// Installs a service for the guard's lifetime (tests).
class DialogServiceGuard {
public:
    explicit DialogServiceGuard(DialogService* service) { DialogService::install(service); }
    ~DialogServiceGuard() { DialogService::install(nullptr); }
    DialogServiceGuard(const DialogServiceGuard&) = delete;
    DialogServiceGuard& operator=(const DialogServiceGuard&) = delete;
};
