#include "transfer/frmDBFImport.h"

#include "core/AppSettings.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/gMain.h"
#include "core/widgets/AccessKeys.h"
#include "core/widgets/WidgetHelpers.h"
#include "transfer/DbfReader.h"
#include "transfer/SourcePathPicker.h"

#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_SkinableForm.h"
#include "controls/ctrl_TimerLabel.h"
#include "controls/ctrl_Twips.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeView>

namespace {

const QString crlf = QStringLiteral("\r\n");
const QString errorTitle = QStringLiteral("Error");

int tw(const QWidget* w, int t) {
    return twips::toPx(t, w);
}

QString databasePassword() {
    const QString p = gMain::state().dbPassword;
    return p.isEmpty() ? appSettings::dbPassword() : p;
}

void error(const QString& text) {
    gMain::beepMsg(text, msgCode::Exclamation, errorTitle);
}

} // namespace

frmDBFImport::frmDBFImport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDBFImport"));
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Import DOS Kovrin Data"));
    setFixedSize(tw(this, 6090), tw(this, 7050));
    setMouseTracking(true);

    auto caption = [this](int index, const QString& text, int x, int y) {
        return lblImport[size_t(index)] = sourcePath::caption(this, index, text, x, y);
    };
    auto box = [this](const QString& name, int x, int y, int w, int h) {
        return sourcePath::box(this, name, x, y, w, h);
    };

    m_picker = sourcePath::build(
        this, [this](const QString& path) { dirPath_Change(path); },
        [this](int index) { drvPath_Change(index); });
    lblImport[0] = m_picker.caption;
    lblOk = m_picker.lblOk;
    tbPath = m_picker.tbPath;
    dirModel = m_picker.dirModel;
    dirPath = m_picker.dirPath;
    drvPath = m_picker.drvPath;

    const QString outTip =
        QStringLiteral("Enter File Name Prefix Only. Year will be Imported from DOS Data File.");
    caption(1, QStringLiteral("&Enter File Name Prefix"), 240, 3720)->setToolTip(outTip);

    lblTimer = sourcePath::timerLabel(this, lblImport[1], 3720);

    tbOutFile = box(QStringLiteral("tbOutFile"), 420, 4005, 5355, 360);
    tbOutFile->setToolTip(outTip);
    lblImport[1]->setBuddy(tbOutFile);

    lstTables = new QListWidget(this);
    lstTables->setObjectName(QStringLiteral("lstTables"));
    lstTables->setGeometry(tw(this, 1740), tw(this, 4500), tw(this, 675), tw(this, 255));
    lstTables->setToolTip(QStringLiteral("Choose the table you wish to import"));
    lstTables->hide();
    lstFields = new QListWidget(this);
    lstFields->setObjectName(QStringLiteral("lstFields"));
    lstFields->setGeometry(tw(this, 2580), tw(this, 4500), tw(this, 675), tw(this, 255));
    lstFields->setSelectionMode(QAbstractItemView::MultiSelection);
    lstFields->setToolTip(QStringLiteral("Select fields to import, 'ALL' is the default"));
    lstFields->hide();

    caption(3, QStringLiteral("A&ddress "), 240, 4560);
    tbAddress = sourcePath::addressBox(this, 4845);
    lblImport[3]->setBuddy(tbAddress);

    cbImport =
        gMain::makeSkinnedButton(this, QStringLiteral("cbImport"), QStringLiteral("&Import"));
    cbImport->setGeometry(tw(this, 4800), tw(this, 5280), tw(this, 915), tw(this, 375));
    cbCancel =
        gMain::makeSkinnedButton(this, QStringLiteral("cbCancel"), QStringLiteral("&Cancel"));
    cbCancel->setGeometry(tw(this, 4800), tw(this, 5940), tw(this, 915), tw(this, 375));
    gMain::bindAccessKeys(this, {cbImport, cbCancel});
    connect(cbImport, &ctrl_SkinableButton::Click, this, &frmDBFImport::cbImport_Click);
    connect(cbCancel, &ctrl_SkinableButton::Click, this, &frmDBFImport::cbCancel_Click);

    caption(4, QStringLiteral("Pho&ne "), 240, 6120);
    tbPhone = sourcePath::phoneBox(this, 6405);
    tbPhone->installEventFilter(this);
    lblImport[4]->setBuddy(tbPhone);

    skinForm = ctrl_SkinableForm::dialogFrame(this, QStringLiteral("Import DOS Kovrin Data"));
    skinForm->lower();
    setFolder(QDir::currentPath());
    tbPath->setFocus();
}

frmDBFImport::~frmDBFImport() = default;

void frmDBFImport::showModal(QWidget* parent) {
    frmDBFImport w(parent);
    w.setModal(true);
    w.exec();
}

frmDBFImport* frmDBFImport::showModeless(QWidget* parent) {
    auto* w = new frmDBFImport(parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setModal(false);
    w->show();
    return w;
}

void frmDBFImport::setFolder(const QString& path) {
    dirPath_Change(sourcePath::select(m_picker, path));
}

void frmDBFImport::dirPath_Change(const QString& path) {
    tbPath->setText(QDir::toNativeSeparators(path));
    lblOk->setVisible(dosImport::findSet(path).complete());
}

void frmDBFImport::drvPath_Change(int index) {
    const QString drive = sourcePath::usableDrive(drvPath, index);
    if (!drive.isEmpty()) setFolder(drive);
}

void frmDBFImport::mouseMoveEvent(QMouseEvent* event) {
    cbImport->Refresh();
    cbCancel->Refresh();
    QDialog::mouseMoveEvent(event);
}

bool frmDBFImport::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tbPhone && sourcePath::refusedPhoneKey(tbPhone, event)) return true;
    return QDialog::eventFilter(watched, event);
}

void frmDBFImport::listDBFFields(const DbfTable& table) {
    lstFields->clear();
    for (const DbfColumn& c : table.columns)
        lstFields->addItem(c.name);
}

bool frmDBFImport::readDBFHead() {
    const dosImport::DosSet set = dosImport::findSet(m_folder);
    if (set.head.isEmpty()) {
        error(QStringLiteral("HEAD.DBF Not Found."));
        return false;
    }
    lstTables->clear();
    lstTables->addItem(QFileInfo(set.head).completeBaseName().toLower());
    const auto table = dbfReader::read(set.head);
    if (table) listDBFFields(*table);
    const auto head = dosImport::readHead(set.head);
    if (!head) {
        m_lastReason = head.error();
        return false;
    }
    m_header = *head;
    return true;
}

void frmDBFImport::cbImport_Click() {
    lblOk->hide();
    m_lastReason.clear();
    m_folder = QDir::fromNativeSeparators(tbPath->text().trimmed());
    if (m_folder.isEmpty()) {
        error(QStringLiteral("Source File Path is Empty."));
        tbPath->setFocus();
        return;
    }
    const QString typed = tbOutFile->text().trimmed().toUpper();
    if (typed.isEmpty()) {
        error(QStringLiteral("Destination File Name Prefix Must not be Empty."));
        tbOutFile->setFocus();
        return;
    }
    if (!readDBFHead()) {
        error(QStringLiteral("Unable to read Title, Year and Login Data.") +
              (m_lastReason.isEmpty() ? QString() : crlf + m_lastReason));
        return;
    }
    m_year = m_header.date.year();
    const QString prefix = dosImport::targetPrefix(typed, m_year);
    tbOutFile->setText(prefix);
    m_target = dosImport::targetPath(m_folder, prefix);
    // The year file in use is never replaced under the main window.
    if (sourcePath::sameFile(m_target, gMain::state().dataFile)) {
        error(QStringLiteral("Data File ") + QDir::toNativeSeparators(m_target) +
              QStringLiteral(" is open now. Choose another prefix."));
        tbOutFile->setFocus();
        return;
    }
    m_replace = false;
    if (QFileInfo::exists(m_target)) {
        const int answer = gMain::beepMsg(
            QStringLiteral("Data File ") + QDir::toNativeSeparators(m_target) +
                QStringLiteral(" Exists in ") + QLatin1Char('"') +
                QDir::toNativeSeparators(m_folder).toUpper() + QLatin1Char('"') + QLatin1Char('.') +
                crlf + QStringLiteral("Are you Sure to Import Anyway?"),
            msgCode::Exclamation, msgCode::YesNo, QStringLiteral("Import"));
        if (answer != msgCode::Yes) return;
        m_replace = true;
    }
    m_succeeded = false;
    repaint();
    importDBFData();
    if (m_succeeded) {
        YearBook::instance().notifyYearFilesChanged();
        gMain::beepMsg(QStringLiteral("Data File Imported Successfully."), msgCode::Information,
                       QStringLiteral("Import"));
    }
    else {
        gMain::beepMsg(QStringLiteral("Failed to Import Data.") +
                           (m_lastReason.isEmpty() ? QString() : crlf + m_lastReason),
                       0, QStringLiteral("Import Failed"));
    }
    unloadWindow();
}

void frmDBFImport::importDBFData() {
    const dosImport::DosSet set = dosImport::findSet(m_folder);
    if (set.kovrin.isEmpty()) {
        error(QStringLiteral("KOVRIN1.DAT Not Found."));
        return;
    }
    if (set.mastFor(m_year).isEmpty()) {
        error(QStringLiteral("MAST%1.DBF Not Found.").arg(m_year));
        return;
    }
    lstTables->clear();
    lstTables->addItem(QFileInfo(set.kovrin).completeBaseName().toLower());
    lstTables->addItem(QFileInfo(set.mastFor(m_year)).completeBaseName().toLower());
    lblTimer->setEnabled(true);
    gMain::BusyScope busy;
    dosImport::Request req;
    req.folder = m_folder;
    req.header = m_header;
    req.address = tbAddress->toPlainText().trimmed();
    req.phone = tbPhone->text().trimmed();
    req.target = m_target;
    req.password = databasePassword();
    req.replaceExisting = m_replace;
    req.moment = QDateTime::currentDateTime();
    const auto done = dosImport::importSet(req);
    lblTimer->setEnabled(false);
    if (!done) {
        m_lastReason = done.error();
        return;
    }
    m_succeeded = true;
}

void frmDBFImport::cbCancel_Click() {
    unloadWindow();
}

void frmDBFImport::unloadWindow() {
    done(QDialog::Rejected);
    if (testAttribute(Qt::WA_DeleteOnClose)) close();
}
