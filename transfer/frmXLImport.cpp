/*
 * Turns a chosen workbook into an import request and reports how it went. Choosing a folder fills
 * the workbook list, and choosing a workbook puts its name in tbPath. Import then checks the
 * inputs, settles the year, derives the target file, picks the kind of import from the files that
 * exist and hands everything to xlImport::run. The stage at which that run failed, if any, picks
 * the message and whether the window closes.
 */
#include "transfer/frmXLImport.h"

#include "core/AppSettings.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/gMain.h"
#include "core/widgets/AccessKeys.h"
#include "core/widgets/WidgetHelpers.h"
#include "transfer/DosImport.h"
#include "transfer/SheetImports.h"
#include "transfer/SourcePathPicker.h"

#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_SkinableForm.h"
#include "controls/ctrl_TimerLabel.h"
#include "controls/ctrl_Twips.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeView>

namespace {

const QString crlf = QStringLiteral("\r\n");
const QString failedTitle = QStringLiteral("Import Failed");

int tw(const QWidget* w, int t) {
    return twips::toPx(t, w);
}

// The case is ignored, so "Book.XLSX" is listed; other endings, such as .xlsm, are not.
bool isWorkbookName(const QString& name) {
    const QString ext = gMain::fileExtension(name).toLower();
    return ext == QLatin1String("xls") || ext == QLatin1String("xlsx");
}

// One asker serves all windows of the process; the default shows an input box. Cancel gives
// nullopt, while Ok on an empty box gives an empty string.
frmXLImport::YearAsker& yearAsker() {
    static frmXLImport::YearAsker asker = [](QWidget* parent) -> std::optional<QString> {
        bool ok = false;
        const QString t = QInputDialog::getText(parent, QStringLiteral("A/C Year"),
                                                QStringLiteral("Enter Year for the selected file"),
                                                QLineEdit::Normal, QString(), &ok);
        if (!ok) return std::nullopt;
        return t;
    };
    return asker;
}

} // namespace

// The new asker stays in force until it is replaced. It must be callable, since readXLYear calls
// it without a check.
void frmXLImport::setYearAsker(YearAsker asker) {
    yearAsker() = std::move(asker);
}

frmXLImport::frmXLImport(QWidget* parent)
    : ImportDialog(parent, QStringLiteral("frmXLImport"), QStringLiteral("Import Excel Data"),
                   8595) {
    buildSourcePath();

    filePath = new QListWidget(this);
    filePath->setObjectName(QStringLiteral("filePath"));
    filePath->setGeometry(tw(this, 420), tw(this, 3600), tw(this, 5355), tw(this, 1470));
    filePath->setFont(sourcePath::boxFont());
    // Both signals are needed: arrow keys change the current row without a click, and a click on
    // the row that is already current changes nothing. A click on another row may run the handler
    // twice, with the same result.
    connect(filePath, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { filePath_Click(item->text()); });
    connect(filePath, &QListWidget::currentTextChanged, this, [this](const QString& t) {
        if (!t.isEmpty()) filePath_Click(t);
    });

    buildPrefix(5340);
    buildContact(6180);
    // Starts in the data folder of the open year, or in the current directory if that is empty or
    // no longer a folder. This comes last, when the controls that dirPath_Change uses exist.
    const QString start = YearBook::instance().dataFolder();
    openOn(!start.isEmpty() && QFileInfo(start).isDir() ? start : QDir::currentPath());
}

frmXLImport::~frmXLImport() = default;

// exec() blocks until the window closes, and the folder is read before the window goes out of
// scope.
QString frmXLImport::showModal(QWidget* parent) {
    frmXLImport w(parent);
    w.setModal(true);
    w.exec();
    return w.madeFolder();
}

// The path box is overwritten only while it is empty or holds a folder, so a workbook name in it
// survives a change of folder. Clearing the list can report an empty current text, which the
// constructor's handler ignores.
void frmXLImport::dirPath_Change(const QString& path) {
    m_folder = QDir(path).absolutePath();
    if (tbPath->text().isEmpty() || QFileInfo(tbPath->text()).isDir())
        tbPath->setText(QDir::toNativeSeparators(m_folder));
    filePath->clear();
    const QDir dir(m_folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (isWorkbookName(name)) filePath->addItem(name);
}

void frmXLImport::filePath_Click(const QString& name) {
    // Only the bare name is shown; cbImport_Click joins it to m_folder again.
    tbPath->setText(name);
    lblOk->setVisible(QFileInfo(QDir(m_folder).filePath(name)).isFile());
}

// pathText works both ways: it comes in as the workbook's path and leaves as the year, such as
// "2024", or empty on failure. A path under 9 characters, or one that yields year 0, brings up the
// question. On failure m_year keeps its earlier value, so callers must check the result.
bool frmXLImport::readXLYear(QString& pathText) {
    int year = pathText.size() < 9 ? 0 : xlImport::yearOfName(pathText);
    if (year == 0) {
        const auto typed = yearAsker()(this);
        year = typed ? xlImport::parseYear(*typed) : 0;
    }
    pathText = year ? QString::number(year) : QString();
    if (!year) return false;
    m_yearText = pathText;
    m_year = year;
    m_title = xlImport::defaultTitle();
    return true;
}

void frmXLImport::cbImport_Click() {
    lblOk->hide();
    // Cleared first, so an import that stops at a check below doesn't show the outcome of an
    // earlier one.
    m_outcome = xlImport::Outcome();
    const QString name = tbPath->text().trimmed();
    // "Book.xlsx" passes because it contains ".xls"; a bare ".xls" fails because nothing stands
    // before the ending.
    if (name.isEmpty() || !name.contains(QLatin1String(".xls"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) {
        error(QStringLiteral("Source File Must be Valid Excel File."));
        tbPath->setFocus();
        return;
    }
    // QDir::filePath leaves an absolute path unchanged, so a full path typed into the box works
    // too.
    const QString workbook = QDir(m_folder).filePath(name);
    const QString typed = tbOutFile->text().trimmed();
    if (typed.isEmpty()) {
        error(QStringLiteral("Destination File Name Prefix Must not be Empty."));
        tbOutFile->setFocus();
        return;
    }
    // A copy, because readXLYear overwrites its argument and req still needs the workbook path.
    QString yearText = workbook;
    if (!readXLYear(yearText)) {
        error(QStringLiteral("No Financial Year Specified."));
        return;
    }
    m_target = targetFor(typed, m_year, m_folder);
    // An empty target ends the import here without a further message.
    if (m_target.isEmpty()) return;
    xlImport::Request req;
    req.workbook = workbook;
    req.target = m_target;
    req.year = m_year;
    req.password = databasePassword();
    req.moment = QDateTime::currentDateTime();
    // The files on disk choose the kind. An existing target is appended to, after a Yes. Otherwise
    // a file of the previous year means the new one is made after posting from it, and with
    // neither file the import starts a new institution, the one case that takes address and phone
    // from the window.
    if (QFileInfo::exists(m_target)) {
        const int answer =
            gMain::beepMsg(QStringLiteral("Data File ") + QDir::toNativeSeparators(m_target) +
                               QStringLiteral(" Exists.") + crlf +
                               QStringLiteral("Are you Sure to Append the Data?"),
                           msgCode::Exclamation, msgCode::YesNo, QStringLiteral("XL Import"));
        if (answer != msgCode::Yes) return;
        req.kind = xlImport::Kind::Append;
    } else {
        req.previousYear = xlImport::previousYearPath(m_target, m_year);
        if (QFileInfo::exists(req.previousYear)) {
            req.kind = xlImport::Kind::AfterPosting;
        } else {
            req.kind = xlImport::Kind::NewInstitution;
            req.address = tbAddress->toPlainText().trimmed();
            req.phone = tbPhone->text().trimmed();
        }
    }

    // Painted at once, because the run below keeps the event loop from doing it.
    repaint();
    lblTimer->setEnabled(true);
    {
        // The inner block ends the busy state before any message is shown.
        gMain::BusyScope busy;
        m_outcome = xlImport::run(req);
    }
    lblTimer->setEnabled(false);

    const bool append = req.kind == xlImport::Kind::Append;
    // The reason goes on a line of its own; without one the message stands alone.
    const QString why = m_outcome.reason.isEmpty() ? QString() : crlf + m_outcome.reason;
    using xlImport::Stage;
    switch (m_outcome.failedAt) {
    case Stage::None:
        // Set on success only, so showModal returns an empty folder after a failed or abandoned
        // import.
        m_madeFolder = QFileInfo(m_target).absolutePath();
        YearBook::instance().notifyYearFilesChanged();
        gMain::beepMsg(append ? QStringLiteral("Data File Appended Successfully.")
                              : QStringLiteral("Data File Imported Successfully."),
                       msgCode::Information, QStringLiteral("Import"));
        break;
    case Stage::Headers:
        gMain::beepMsg(xlImport::headerMessage(), msgCode::Exclamation, failedTitle);
        break;
    case Stage::Create:
        if (req.kind == xlImport::Kind::AfterPosting)
            error(QStringLiteral("Error Creating Data File.") + why);
        else
            gMain::beepMsg(QStringLiteral("Failed to Import XL Data.") + why, 0, failedTitle);
        break;
    case Stage::Posting:
        // Nothing was made: the window stays for another try.
        error(QStringLiteral("Posting Failed. No Data File Created.") + why);
        return;
    default:
        gMain::beepMsg((append ? QStringLiteral("Failed to Import/Append XL Data.")
                               : QStringLiteral("Failed to Import XL Data.")) +
                           why,
                       0, failedTitle);
        break;
    }
    // Success and every failure except the one in posting close the window.
    unloadWindow();
}
