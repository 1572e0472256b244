/*
 * Runs the import of a DOS data folder into a year file, from the chosen path to the closing
 * message. A click checks the path and prefix, reads the header from the HEAD file, derives the
 * year and target from it, asks before replacing a file, and then hands one request to
 * dosImport::importSet. The steps share their results through members: m_folder, m_header and
 * m_year must be set before importDBFData runs, and m_succeeded and m_lastReason carry its outcome
 * back.
 */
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

// Scales twips to pixels for the given widget, so the geometry below stays in twips.
int tw(const QWidget* w, int t) {
    return twips::toPx(t, w);
}

} // namespace

frmDBFImport::frmDBFImport(QWidget* parent)
    : ImportDialog(parent, QStringLiteral("frmDBFImport"), QStringLiteral("Import DOS Kovrin Data"),
                   7050) {
    buildSourcePath();
    buildPrefix(3720);

    // Both lists stay hidden; the import fills them but takes no selection from them, and the
    // request carries neither.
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

    buildContact(4560);
    openOn(QDir::currentPath());
}

frmDBFImport::~frmDBFImport() = default;

void frmDBFImport::showModal(QWidget* parent) {
    runModal<frmDBFImport>(parent);
}

// The window deletes itself on close, so the returned pointer must not be used after that.
frmDBFImport* frmDBFImport::showModeless(QWidget* parent) {
    auto* w = new frmDBFImport(parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setModal(false);
    w->show();
    return w;
}

// Shows the path with native separators, which cbImport_Click turns back. The OK label is only a
// hint: the import checks the files again itself.
void frmDBFImport::dirPath_Change(const QString& path) {
    tbPath->setText(QDir::toNativeSeparators(path));
    lblOk->setVisible(dosImport::findSet(path).complete());
}

void frmDBFImport::listDBFFields(const DbfTable& table) {
    lstFields->clear();
    for (const DbfColumn& c : table.columns)
        lstFields->addItem(c.name);
}

// Fills m_header, or returns false with the header reader's reason in m_lastReason.
bool frmDBFImport::readDBFHead() {
    const dosImport::DosSet set = dosImport::findSet(m_folder);
    if (set.head.isEmpty()) {
        error(QStringLiteral("HEAD.DBF Not Found."));
        return false;
    }
    lstTables->clear();
    lstTables->addItem(QFileInfo(set.head).completeBaseName().toLower());
    // A failed read here only leaves the field list as it was; readHead below decides whether the
    // import goes on.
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
    // Cleared first so that a reason from an earlier click is not added to this one's message.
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
    // The header's date picks both the target and the yearly table: a date in 1999 makes
    // importDBFData look for MAST1999.DBF.
    m_year = m_header.date.year();
    m_target = targetFor(typed, m_year, m_folder);
    if (m_target.isEmpty()) return;
    // Replacing is allowed only by a Yes in this click; any other answer leaves the window open
    // with nothing imported.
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
    // importDBFData returns nothing, so its early exits count as failure by leaving this false.
    m_succeeded = false;
    // Paints at once, since the import then holds this thread until it ends.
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
    // Reached after success and failure alike; only the earlier returns keep the window open for
    // another try.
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
    // Ends with this function, so the busy state is over before cbImport_Click shows its result
    // message.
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

