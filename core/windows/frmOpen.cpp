#include "core/windows/frmOpen.h"

#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/ImportHooks.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/data/YearLoader.h"
#include "core/gMain.h"
#include "core/widgets/FolderTree.h"
#include "core/widgets/WidgetHelpers.h"
#include "core/windows/JetYearOpen.h"
#include "core/windows/frmLogin.h"
#include "core/windows/frmNewAccount.h"

#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_SkinableForm.h"
#include "controls/ctrl_TimerLabel.h"

#include "controls/ctrl_Twips.h"

#include <QAbstractFileIconProvider>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>

#include <iterator>

namespace {

const QString crlf = QStringLiteral("\r\n");

int tw(const QWidget* w, int t) { return twips::toPx(t, w); }

struct LastOpen {
    qint16 year = 0;
    QString prefix;
    QString path;
    frmOpen::ImportMode importMode = frmOpen::ImportMode::Dos;
};
LastOpen& lastOpen() {
    static LastOpen l;
    return l;
}

frmOpen::MainWindowLink& mainLink() {
    static frmOpen::MainWindowLink link;
    return link;
}

std::function<void()>& fileLoader() {
    static std::function<void()> loader;
    return loader;
}

QString databasePassword() {
    const QString p = YearBook::instance().dbPassword();
    return p.isEmpty() ? appSettings::dbPassword() : p;
}

// Loads the file into the session alone (no main window), all or nothing.
bool loadIntoSession(const YearFile& file, const std::function<void()>& moved) {
    const auto r = YearLoader::load(YearLoader::requestFor(file), YearLoader::dataFromBook());
    if (!r) {
        gMain::beepMsg(r.error(), msgCode::Exclamation, QStringLiteral("Error"));
        return false;
    }
    if (r->oldFormatFile) {
        gMain::beepMsg(YearLoader::oldFormatText(), msgCode::Exclamation, QStringLiteral("Error"));
        appControl::quit(0);
        return false;
    }
    YearLoader::openInBook(file, *r);
    if (moved) moved();
    return true;
}

// The folder view gathers every entry of a folder, its files too, though it shows
// folders alone; the mime look-up the standard answers make for each file is the
// dearest part of opening the dialog. Folders and drives keep the model's own icons,
// looked up in the icon theme once (a look-up for every row asked the disk again each
// time). The first look-up of a run reads the theme's index, several ms, so the dialog
// opens with plain rows and takes the icons a moment after it shows. Asked on the
// model's thread too: the icons are fixed once made.
class FolderIcons : public QAbstractFileIconProvider {
public:
    // themed: the theme's icons; else none.
    explicit FolderIcons(bool themed)
        : m_folder(themed ? QAbstractFileIconProvider::icon(Folder) : QIcon()),
          m_drive(themed ? QAbstractFileIconProvider::icon(Drive) : QIcon()) {}
    QIcon icon(const QFileInfo& info) const override {
        if (!info.isDir()) return QIcon();
        return info.isRoot() ? m_drive : m_folder;
    }
    // The model asks for these itself for every row whose own icon is none.
    QIcon icon(IconType type) const override {
        switch (type) {
        case Folder: return m_folder;
        case Drive: return m_drive;
        case File: return QIcon();
        default: return QAbstractFileIconProvider::icon(type);
        }
    }
    QString type(const QFileInfo& info) const override {
        return info.isDir() ? QAbstractFileIconProvider::type(info) : QStringLiteral("File");
    }

private:
    const QIcon m_folder, m_drive;
};

} // namespace

frmOpen::frmOpen(QWidget* parent, Buttons buttons) : QDialog(parent), m_buttons(buttons) {
    setObjectName(QStringLiteral("frmOpen"));
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Open Data"));
    setFixedSize(tw(this, 6690), tw(this, 5385));

    lblImport = new QLabel(QStringLiteral("&Select Data File"), this);
    lblImport->setObjectName(QStringLiteral("lblImport"));
    lblImport->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgb(57,101,159); font-weight: bold; padding: 0 3px; }"));
    lblImport->move(tw(this, 240), tw(this, 900));
    lblImport->adjustSize();

    tbPath = new QLineEdit(this);
    tbPath->setObjectName(QStringLiteral("tbPath"));
    tbPath->setGeometry(tw(this, 420), tw(this, 1185), tw(this, 4575), tw(this, 360));
    tbPath->installEventFilter(this);
    lblImport->setBuddy(tbPath);

    lblTimer = new ctrl_TimerLabel(this);
    lblTimer->setObjectName(QStringLiteral("lblTimer"));
    lblTimer->setCaption(QStringLiteral("Read Only File. Records Can't be Modified."));
    lblTimer->setForeColor(QColor(255, 0, 0));
    QFont f = lblTimer->Font();
    f.setBold(true);
    lblTimer->setFont(f);
    lblTimer->Refresh();
    lblTimer->setLeft(1980);
    lblTimer->setTop(960);
    // Clear of the caption's band, whatever width the font gives it.
    const int clear = lblImport->geometry().right() + tw(this, 90);
    if (lblTimer->x() < clear) lblTimer->move(clear, lblTimer->y());

    fileOpen = new QListWidget(this);
    fileOpen->setObjectName(QStringLiteral("fileOpen"));
    fileOpen->setGeometry(tw(this, 420), tw(this, 1680), tw(this, 4575), tw(this, 1290));
    fileOpen->installEventFilter(this);
    fileOpen->viewport()->installEventFilter(this);
    // A click on another name moves the current item first: that move is the
    // click, so the name is taken (and a read-only file warned of) once.
    connect(fileOpen, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item == m_currentBeforePress)
            fileOpen_Click(item);
    });
    connect(fileOpen, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { if (item) fileOpen_Click(item); });
    connect(fileOpen, &QListWidget::itemDoubleClicked, this, [this] { cbOk_Click(); });

    // Where the files listed are; the folder view alone may not show it.
    lblFolder = new QLabel(this);
    lblFolder->setObjectName(QStringLiteral("lblFolder"));
    lblFolder->setGeometry(tw(this, 420), tw(this, 2985), tw(this, 4575), tw(this, 255));

    // The drive and folder lists of old are one folder view of the file system.
    m_plainIcons = std::make_unique<FolderIcons>(false);
    dirModel = new FolderTreeModel(m_plainIcons.get(), this);
    // The user's data folder lies under a hidden level; it stays reachable.
    dirModel->keepShown(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    dirOpen = new QTreeView(this);
    dirOpen->setObjectName(QStringLiteral("dirOpen"));
    dirOpen->setModel(dirModel);
    for (int c = 1; c < dirModel->columnCount(); ++c)
        dirOpen->hideColumn(c);
    dirOpen->header()->hide();
    // A long folder name shows whole: the column grows to its names and the view scrolls.
    dirOpen->header()->setStretchLastSection(false);
    dirOpen->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    dirOpen->setGeometry(tw(this, 420), tw(this, 3270), tw(this, 4575), tw(this, 1770));
    dirOpen->installEventFilter(this);
    dirOpen->viewport()->installEventFilter(this);
    dirOpen->verticalScrollBar()->installEventFilter(this);
    // The model reads and sorts folders in the background, so the rows above
    // the current folder keep arriving after it was scrolled to. Until the
    // user moves in the view, bring it back into view after every change.
    m_folderScroll = new QTimer(this);
    m_folderScroll->setSingleShot(true);
    m_folderScroll->setInterval(0);
    connect(m_folderScroll, &QTimer::timeout, this, &frmOpen::scrollToFolder);
    auto follow = [this] {
        if (m_followFolder)
            m_folderScroll->start();
    };
    connect(dirModel->files(), &QFileSystemModel::directoryLoaded, this, follow);
    connect(dirModel, &QAbstractItemModel::rowsInserted, this, follow);
    connect(dirModel, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(dirModel, &QAbstractItemModel::layoutChanged, this, follow);
    connect(dirOpen->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid())
                    dirOpen_Change(dirModel->filePath(index));
            });

    auto button = [this](const QString& name, const QString& caption, int top, const QColor& colour) {
        auto* b = gMain::makeSkinnedButton(this, name, caption, colour);
        b->setLeft(5280);
        b->setTop(top);
        return b;
    };
    const QColor brown(96, 42, 0);
    cbOk = button(QStringLiteral("cbOk"), QStringLiteral("Ok"), 1200, Qt::black);
    cbCancel = button(QStringLiteral("cbCancel"), QStringLiteral("Exit"), 1800, Qt::black);
    cbNew = button(QStringLiteral("cbNew"), QStringLiteral("New"), 3600, brown);
    cbImport = button(QStringLiteral("cbImport"), QStringLiteral("Import"), 4140, brown);
    cbXLImport = button(QStringLiteral("cbXLImport"), QStringLiteral("XL Import"), 4680, brown);
    cbData = button(QStringLiteral("cbData"), QStringLiteral("Data Folder"), 3000, brown);
    cbData->setToolTip(QStringLiteral("The folder of this program's year files"));
    connect(cbOk, &ctrl_SkinableButton::Click, this, &frmOpen::cbOk_Click);
    connect(cbCancel, &ctrl_SkinableButton::Click, this, &frmOpen::cbCancel_Click);
    connect(cbNew, &ctrl_SkinableButton::Click, this, &frmOpen::cbNew_Click);
    connect(cbImport, &ctrl_SkinableButton::Click, this, &frmOpen::cbImport_Click);
    connect(cbXLImport, &ctrl_SkinableButton::Click, this, &frmOpen::cbXLImport_Click);
    connect(cbData, &ctrl_SkinableButton::Click, this, &frmOpen::cbData_Click);
    // Tab walks the boxes and then the buttons.
    QWidget* order[] = {tbPath, fileOpen, dirOpen, cbOk, cbCancel, cbData, cbNew, cbImport, cbXLImport};
    for (QWidget* w : order)
        w->setFocusPolicy(Qt::StrongFocus);
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    Form_Load();
}

frmOpen::~frmOpen() {
    delete dirModel; // before the icon provider it asks
    dirModel = nullptr;
}

void frmOpen::Form_Load() {
    skinForm = ctrl_SkinableForm::applyDialogSkin(this, QStringLiteral("Open"));
    skinForm->lower();
    setFolder(startFolder());
    if (importOnly()) {
        cbOk->hide();
        cbNew->hide();
        cbXLImport->hide();
    }
    tbPath->setFocus();
}

QString frmOpen::startFolder() const {
    // The folder of the last open first.
    const QString saved = appSettings::getText(QStringLiteral("Source"), QStringLiteral("Path"));
    if (!saved.isEmpty() && QFileInfo(saved).isDir())
        return QDir(saved).absolutePath();
    if (programFolderAsked() || !gMain::state().isCompiled)
        return QCoreApplication::applicationDirPath();
    // Not the folder the program was started in: that is often its own
    // checkout, where a clean of the sources would take the year files along.
    const QString data = gMain::userDataFolder();
    return data.isEmpty() ? QDir::homePath() : data;
}

bool frmOpen::programFolderAsked() {
    // The switch is a word of its own ("p", "/p", "-path", ...), so that a
    // file name or another option that happens to hold a "p" does not move
    // the year files into the program's folder.
    static const QRegularExpression pathSwitch(QStringLiteral("^(/|-{1,2})?(p|path)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    for (const QString& a : args)
        if (pathSwitch.match(a).hasMatch())
            return true;
    return false;
}

void frmOpen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_folderIcons)
        QTimer::singleShot(300, this, [this] {
            if (m_folderIcons) return;
            m_folderIcons = std::make_unique<FolderIcons>(true);
            dirModel->files()->setIconProvider(m_folderIcons.get());
        });
    if (m_followFolder)
        m_folderScroll->start();
    if (m_centred)
        return;
    m_centred = true;
    // Over the main window's viewport, else the screen.
    QRect over;
    if (mainLink().viewportRect) over = mainLink().viewportRect();
    if (!over.isValid())
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            over = screen->availableGeometry();
    if (over.isValid())
        move(over.left() + over.width() / 2 - width() / 2, over.top() + over.height() / 2 - height() / 2);
}

QString frmOpen::folder() const { return m_folder; }

void frmOpen::setFolder(const QString& path) {
    const QString abs = QDir(path).absolutePath();
    dirModel->keepShown(abs);
    const QModelIndex index = dirModel->index(abs);
    if (index.isValid()) {
        dirOpen->setCurrentIndex(index);
        dirOpen->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    dirOpen_Change(abs);
    m_followFolder = true;
    m_folderScroll->start();
}

void frmOpen::scrollToFolder() {
    const QModelIndex index = dirOpen->currentIndex();
    if (index.isValid() && isVisible())
        dirOpen->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void frmOpen::dirOpen_Change(const QString& path) {
    if (path == m_folder)
        return;
    m_folder = path;
    const QString shown = QDir::toNativeSeparators(path);
    lblFolder->setText(lblFolder->fontMetrics().elidedText(shown, Qt::ElideMiddle, lblFolder->width()));
    lblFolder->setToolTip(shown);
    refreshFiles();
}

void frmOpen::refreshFiles() {
    static const QRegularExpression mdb(QStringLiteral("\\.mdb$"), QRegularExpression::CaseInsensitiveOption);
    const QSignalBlocker block(fileOpen);
    m_currentBeforePress = nullptr;
    fileOpen->clear();
    const QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QString newest;
    qint16 newestYear = 0;
    for (const QString& n : names)
        if (mdb.match(n).hasMatch() && !gMain::isKeptJetCopy(n)) {
            fileOpen->addItem(n);
            if (const qint16 y = gMain::finYear(n); y > 0 && y >= newestYear) {
                newestYear = y;
                newest = n;
            }
        }
    // The folder's latest year is the usual pick: its key is derived while the user looks,
    // where the open would wait tens of ms for it.
    if (!newest.isEmpty()) db::prepareKey(gMain::dataFilePath(m_folder, newest), databasePassword());
}

void frmOpen::fileOpen_Click(QListWidgetItem* item) {
    if (!item)
        return;
    // The name as it is on disk: another letter case names another file here.
    tbPath->setText(item->text());
    db::prepareKey(gMain::dataFilePath(m_folder, item->text()), databasePassword());
    const QFileInfo fi(QDir(m_folder).filePath(item->text()));
    // The file's own read-only mark (its owner may not write it).
    if (fi.exists() && !(fi.permissions() & QFileDevice::WriteOwner)) {
        gMain::beepMsg(QString());
        lblTimer->setEnabled(true);
    }
}

bool frmOpen::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool userMoves =
        type == QEvent::MouseButtonPress || type == QEvent::Wheel || type == QEvent::KeyPress;
    if (userMoves && dirOpen && m_folderScroll &&
        (watched == dirOpen || watched == dirOpen->viewport() || watched == dirOpen->verticalScrollBar())) {
        m_followFolder = false;  // the user moves in the view now
        m_folderScroll->stop();
    }
    if (type == QEvent::MouseButtonPress && fileOpen && watched == fileOpen->viewport())
        m_currentBeforePress = fileOpen->currentItem();
    if (event->type() == QEvent::FocusIn && watched == tbPath) {
        QTimer::singleShot(0, tbPath, [this] { tbPath->selectAll(); });
    } else if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if (enter && watched == fileOpen) {
            cbOk_Click();
            return true;
        }
        // The name box's Enter is the dialog's first button (Import when it is alone).
        if (enter && watched == tbPath) {
            if (cbOk->isVisibleTo(this))
                cbOk_Click();
            else
                cbImport_Click();
            return true;
        }
        if (enter && watched == dirOpen) {
            const QModelIndex index = dirOpen->currentIndex();
            if (index.isValid()) {
                const QString path = dirModel->filePath(index);
                QDir::setCurrent(path);
                dirOpen->expand(index);
                dirOpen_Change(path);
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmOpen::refuseTyped(const QString& why) {
    gMain::beepMsg(QStringLiteral("Invalid Data File.") + crlf + (why.isEmpty() ? QString() : why + crlf) +
                       QStringLiteral("Can't Open."),
                   msgCode::Exclamation, QStringLiteral("Error"));
    tbPath->setFocus();
}

frmOpen::Typed frmOpen::takeTyped(QString& folder, QString& name) {
    const QString text = tbPath->text().trimmed();
    folder = m_folder;
    name = text;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            refuseTyped(QString());
            return Typed::Refused;
        }
    if (text.isEmpty()) {
        refuseTyped(QString());
        return Typed::Refused;
    }
    // A path is taken as it reads: from the folder shown unless it starts at "/" or
    // at "~" (the home folder). No other expansion.
    const bool home = text == QLatin1String("~") || text.startsWith(QLatin1String("~/"));
    const bool isPath = home || text.contains(QLatin1Char('/')) || text == QLatin1String(".") ||
                        text == QLatin1String("..");
    const QString path = QDir::cleanPath(home ? QDir::homePath() + text.mid(1)
                                              : QDir(m_folder).absoluteFilePath(text));
    const QFileInfo fi(path);
    if (fi.isDir()) {
        if (!fi.isReadable() || !fi.isExecutable()) {
            gMain::beepMsg(QStringLiteral("The folder ") + QDir::toNativeSeparators(path) +
                               QStringLiteral(" can't be read."),
                           msgCode::Exclamation, QStringLiteral("Error"));
            tbPath->setFocus();
            return Typed::Refused;
        }
        setFolder(path);
        tbPath->clear();
        tbPath->setFocus();
        return Typed::Folder;
    }
    if (!fi.isFile()) {
        refuseTyped(isPath ? QDir::toNativeSeparators(path) + QStringLiteral(" is no file or folder.")
                           : QString());
        return Typed::Refused;
    }
    if (!fi.fileName().endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive)) {
        refuseTyped(QStringLiteral("The name of a year file ends in \".MDB\"."));
        return Typed::Refused;
    }
    if (isPath) {
        setFolder(fi.absolutePath());
        tbPath->setText(fi.fileName());
    }
    folder = m_folder;
    name = fi.fileName();
    return Typed::File;
}

void frmOpen::cbOk_Click() {
    QString folder, name;
    if (takeTyped(folder, name) != Typed::File)
        return;

    // A data file of the earlier version is opened through Import.
    if (ImportHooks* hooks = importHooks::get(); hooks && hooks->isOldFormatFile(QDir(folder).filePath(name))) {
        gMain::beepMsg(YearLoader::oldFormatText(), msgCode::Exclamation, QStringLiteral("Error"));
        setImportMode(ImportMode::OldFormat); // Import takes this file, not the DOS data
        cbImport->setFocus();
        return;
    }

    const QString prefix = gMain::prefix(name);
    const QStringList years = gMain::yearsInFolder(folder, prefix);
    if (years.isEmpty() || name.size() < 8) {
        gMain::beepMsg(
            QStringLiteral("The file ") + name +
                QStringLiteral(
                    " is not named as a year file (prefix, four-digit year, \".MDB\").") +
                crlf + QStringLiteral("A new institution's file can be created now."),
            msgCode::Exclamation, QStringLiteral("Error"));
        newInstitution(folder);
        return;
    }
    const qint16 year = gMain::finYear(name);
    const QString path = gMain::dataFilePath(folder, name);

    // A year file of the Windows version is converted first, when the user agrees.
    switch (jetYearOpen::offer(path)) {
    case jetYearOpen::Outcome::Declined:
    case jetYearOpen::Outcome::Failed:
        refreshFiles();
        tbPath->setText(name);
        tbPath->setFocus();
        return;
    case jetYearOpen::Outcome::Converted:
        refreshFiles();
        break;
    case jetYearOpen::Outcome::NotJet:
        break;
    }

    // A file that can't be opened at all is refused here, before the session
    // moves to it.
    {
        db::Connection probe;
        if (const Status s = probe.open(path, databasePassword()); !s) {
            gMain::beepMsg(QStringLiteral("The year file can't be opened.") + crlf + s.error(),
                           msgCode::Exclamation, QStringLiteral("Error"));
            tbPath->setFocus();
            return;
        }
    }

    // The file is opened again even when it is the one open: the chart may have
    // changed since, and the pick lists and views read it afresh.
    SessionState& s = gMain::state();
    YearBook& book = YearBook::instance();
    if (book.dbPassword().isEmpty()) book.setDbPassword(databasePassword());
    const YearFile target = YearLoader::fileFor(folder, name, years, book.dbPassword());
    // A login granted without the login window belongs to the file open now, not to
    // the one about to open.
    if (s.loggedIn && !book.loginScope().noted && !book.dataFile().isEmpty())
        loginRules::noteLogin(book.dataFolder(), book.filePrefix());
    // Another institution's file asks for its own login; its cash book stays hidden
    // until then. Decided once the file has been read, so a file that fails keeps
    // the login with the year that stays open.
    bool loginAgain = false;
    auto moved = [&loginAgain] { loginAgain = loginRules::dropLoginForOtherInstitution(); };

    YearLoader::setOpenChecksPending(true);
    bool opened = true;
    if (fileLoader()) {
        YearLoader::moveBookTo(target);
        moved();
        fileLoader()();
    } else if (mainLink().openYear) {
        opened = mainLink().openYear(target, moved);
    } else {
        opened = loadIntoSession(target, moved);
    }
    YearLoader::setOpenChecksPending(false);
    if (appControl::quitRequested())
        return unloadDialog(QDialog::Rejected);
    if (!opened) {
        // The reason has been shown; the year that was open stays.
        tbPath->setFocus();
        return;
    }
    LastOpen& last = lastOpen();
    last.year = year;
    last.prefix = prefix;
    last.path = path;
    if (loginAgain) {
        appSettings::set(QStringLiteral("Source"), QStringLiteral("Path"), folder);
        // The login comes over the main window, not over this dialog. Without
        // a good password it ends the program.
        hide();
        if (mainLink().login) mainLink().login();
        if (appControl::quitRequested() || !s.loggedIn)
            return unloadDialog(QDialog::Rejected);
        if (mainLink().showDayGrid) mainLink().showDayGrid();
    }
    if (mainLink().reopenChart) mainLink().reopenChart();
    appSettings::set(QStringLiteral("Source"), QStringLiteral("Path"), folder);
    unloadDialog(QDialog::Accepted);
    if (mainLink().show) mainLink().show();
}

void frmOpen::cbImport_Click() {
    ImportHooks* hooks = importHooks::get();
    if (importMode() == ImportMode::Dos) {
        if (!hooks) {
            gMain::beepMsg(QString::fromLatin1(importHooks::notAvailableText()),
                           msgCode::Exclamation, QStringLiteral("Import"));
            return;
        }
        hooks->showDBFImport(this);
        // The DOS import leaves its file beside its source; the list goes back to the
        // open year's folder.
        showFolderAfterImport(YearBook::instance().dataFolder());
        return;
    }
    QString folder, name;
    if (takeTyped(folder, name) != Typed::File)
        return;
    if (name.startsWith(QStringLiteral("old_"), Qt::CaseInsensitive)) {
        gMain::beepMsg(QStringLiteral("OLD_ Named files can't be used for import.") + crlf +
                           QStringLiteral("Can't Open."),
                       msgCode::Exclamation, QStringLiteral("Error"));
        tbPath->setFocus();
        return;
    }
    const QString original = QDir(folder).filePath(name);
    if (!hooks) {
        gMain::beepMsg(QString::fromLatin1(importHooks::notAvailableText()), msgCode::Exclamation,
                       QStringLiteral("Import"));
        return;
    }
    // Only an old-format file that the import can read is renamed and handed to it.
    if (const Status old = hooks->checkOldFormat(original); !old) {
        gMain::beepMsg(QStringLiteral("The file is not a data file of the old format.") + crlf +
                           (old.error().isEmpty() ? QString() : old.error() + crlf) +
                           QStringLiteral("Can't Open."),
                       msgCode::Exclamation, QStringLiteral("Error"));
        tbPath->setFocus();
        return;
    }
    const QString renamed = QDir(folder).filePath(QStringLiteral("OLD_") + name);
    if (QFileInfo::exists(renamed) || !QFile::rename(original, renamed)) {
        gMain::beepMsg(
            QStringLiteral(
                "Unable to rename file. May be opened or old_ file exists. Exiting Import."),
            msgCode::OkOnly);
        return unloadDialog(QDialog::Rejected);
    }
    setImportMode(ImportMode::Dos);
    const Status imported = hooks->importNewData(renamed, original);
    if (!imported) {
        // Give the old file back its name, so nothing is stranded.
        if (QFileInfo::exists(original) || !QFile::rename(renamed, original)) {
            gMain::beepMsg(QStringLiteral("The old file stays under the name ") + renamed +
                               QStringLiteral("."),
                           msgCode::Exclamation, QStringLiteral("Error"));
        }
    }
    QCoreApplication::processEvents();
    unloadDialog(imported ? QDialog::Accepted : QDialog::Rejected);
}

void frmOpen::cbNew_Click() { newInstitution(m_folder); }

void frmOpen::newInstitution(const QString& folder) {
    bool made = false;
    {
        frmNewAccount dlg(folder, this);
        // Its Cancel comes back here, where the user may open a file after all.
        dlg.setCancelReturns(true);
        dlg.exec();
        made = !dlg.createdFile().isEmpty();
    }
    QCoreApplication::processEvents();
    if (made || appControl::quitRequested())
        return unloadDialog(QDialog::Rejected);
    refreshFiles();
    tbPath->setFocus();
}

void frmOpen::cbData_Click() {
    const QString data = gMain::userDataFolder();
    if (data.isEmpty()) {
        gMain::beepMsg(QStringLiteral("The data folder can't be made."), msgCode::Exclamation,
                       QStringLiteral("Error"));
        return;
    }
    setFolder(data);
    tbPath->setFocus();
}

void frmOpen::cbXLImport_Click() {
    ImportHooks* hooks = importHooks::get();
    if (!hooks) {
        gMain::beepMsg(QString::fromLatin1(importHooks::notAvailableText()), msgCode::Exclamation,
                       QStringLiteral("Import"));
        return;
    }
    showFolderAfterImport(hooks->showXLImport(this));
}

void frmOpen::showFolderAfterImport(const QString& folder) {
    // The import may have made year files, there or in another folder.
    if (!folder.isEmpty() && QFileInfo(folder).isDir() &&
        QDir::cleanPath(QDir(folder).absolutePath()) != QDir::cleanPath(m_folder))
        setFolder(folder);
    else
        refreshFiles();
}

void frmOpen::cbCancel_Click() { unloadDialog(QDialog::Rejected); }

void frmOpen::unloadDialog(int result) {
    gMain::setTopMost(this, false);
    done(result);
    if (testAttribute(Qt::WA_DeleteOnClose))
        close();
}

void frmOpen::closeEvent(QCloseEvent* event) {
    gMain::setTopMost(this, false);
    QDialog::closeEvent(event);
}

bool frmOpen::chooseAtStartup(QWidget* parent) {
    {
        frmOpen dlg(parent);
        dlg.setModal(true);
        dlg.exec();
    }
    return !YearBook::instance().dataFile().isEmpty() && !appControl::quitRequested();
}

frmOpen* frmOpen::showModeless(QWidget* parent) {
    auto* dlg = new frmOpen(parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setModal(false);
    dlg->show();
    return dlg;
}

void frmOpen::showModal(QWidget* parent, Buttons buttons) {
    if (buttons == Buttons::ImportOnly) setImportMode(ImportMode::OldFormat);
    frmOpen dlg(parent, buttons);
    dlg.setModal(true);
    dlg.exec();
}

void frmOpen::setFileLoader(std::function<void()> loader) { fileLoader() = std::move(loader); }

void frmOpen::setMainWindowLink(MainWindowLink link) { mainLink() = std::move(link); }
qint16 frmOpen::lastOpenYear() { return lastOpen().year; }
QString frmOpen::lastOpenPrefix() { return lastOpen().prefix; }
void frmOpen::resetLastOpen() { lastOpen() = LastOpen{}; }
frmOpen::ImportMode frmOpen::importMode() {
    return lastOpen().importMode;
}
void frmOpen::setImportMode(ImportMode mode) {
    lastOpen().importMode = mode;
}
