/*
 * Builds the controls the import windows share and runs the handlers that are the same in each. A
 * folder can come from the tree, the drive list or code. Each way ends in the window's own
 * dirPath_Change: the tree reaches it through the onFolder callback given to build, the others
 * through setFolder. ImportDialog keeps the Picker for select and copies its pointers into its
 * public members. A window calls buildSourcePath, buildPrefix and buildContact first and openOn
 * last, since the handlers use the controls those make.
 */
#include "transfer/SourcePathPicker.h"

#include "core/AppSettings.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/gMain.h"
#include "core/widgets/AccessKeys.h"
#include "core/widgets/FolderTree.h"
#include "transfer/DosImport.h"

#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_SkinableForm.h"
#include "controls/ctrl_TimerLabel.h"
#include "controls/ctrl_Twips.h"
#include "core/widgets/WidgetHelpers.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace sourcePath {

namespace {

int tw(const QWidget* w, int t) {
    return twips::toPx(t, w);
}

// The model reads and sorts folders in the background, so the rows above the
// current folder keep arriving after it was scrolled to. Until the user moves in
// the tree, it is brought back into view after every change.
class PickerFolderFollow : public QObject {
public:
    // The zero-interval, single-shot timer folds a burst of model signals into one scroll, run
    // from the event loop after the view has handled the changes itself.
    PickerFolderFollow(QTreeView* tree, FolderTreeModel* model) : QObject(tree), m_tree(tree) {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // The current index is read when the timer fires, not when it was started, as the
            // selection may have moved since. A hidden tree is skipped here; its Show event starts
            // the timer again.
            const QModelIndex index = m_tree->currentIndex();
            if (m_follow && index.isValid() && m_tree->isVisible())
                m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
        });
        auto later = [this] {
            if (m_follow) m_timer.start();
        };
        connect(model->files(), &QFileSystemModel::directoryLoaded, this, later);
        connect(model, &QAbstractItemModel::rowsInserted, this, later);
        connect(model, &QAbstractItemModel::layoutChanged, this, later);
        // Wheel and mouse events arrive at the viewport or the scroll bar and keys at the tree, so
        // all three are watched.
        for (QObject* o : {static_cast<QObject*>(tree), static_cast<QObject*>(tree->viewport()),
                           static_cast<QObject*>(tree->verticalScrollBar())})
            o->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::Wheel || t == QEvent::KeyPress) {
            // Nothing sets this back to true: after the first press, wheel turn or key the tree is
            // left where the user puts it. Stopping the timer also drops a scroll already waiting.
            m_follow = false;
            m_timer.stop();
        } else if (t == QEvent::Show && watched == m_tree && m_follow) {
            m_timer.start();
        }
        // The events are only observed; returning true would keep them from the tree.
        return false;
    }

private:
    QTreeView* m_tree;
    QTimer m_timer;
    bool m_follow = true;
};

} // namespace

QLabel* caption(QWidget* window, int index, const QString& text, int x, int y) {
    auto* l = new QLabel(text, window);
    l->setObjectName(QStringLiteral("lblImport%1").arg(index));
    l->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgb(57,101,159); "
                                    "font-weight: bold; padding: 0 3px; }"));
    l->move(tw(window, x), tw(window, y));
    // Sized after the style sheet is set, so that the bold text and the padding count. timerLabel
    // and build place their labels by the resulting right edge.
    l->adjustSize();
    return l;
}

QFont boxFont() {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9.75);
    return f;
}

QLineEdit* box(QWidget* window, const QString& name, int x, int y, int w, int h) {
    auto* b = new QLineEdit(window);
    b->setObjectName(name);
    b->setGeometry(tw(window, x), tw(window, y), tw(window, w), tw(window, h));
    b->setFont(boxFont());
    return b;
}

ctrl_TimerLabel* timerLabel(QWidget* window, const QLabel* before, int top) {
    auto* l = new ctrl_TimerLabel(window);
    l->setObjectName(QStringLiteral("lblTimer"));
    l->setCaption(QStringLiteral("Importing... Please Wait..."));
    l->setForeColor(gMain::vbColor(0xFF0000));
    {
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(8.25);
        f.setBold(true);
        l->setFont(f);
    }
    l->Refresh();
    l->setLeft(2940);
    l->setTop(top);
    // Compared in pixels, as the caption's width depends on its font. At 15 twips to the pixel the
    // gap is 6 pixels: with the caption's right edge at 200, a label starting at 196 moves to 206.
    if (l->x() < before->geometry().right() + tw(window, 90))
        l->move(before->geometry().right() + tw(window, 90), l->y());
    return l;
}

QPlainTextEdit* addressBox(QWidget* window, int top) {
    auto* b = new QPlainTextEdit(window);
    b->setObjectName(QStringLiteral("tbAddress"));
    b->setGeometry(tw(window, 420), tw(window, top), tw(window, 4035), tw(window, 1080));
    b->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of being typed into the address.
    b->setTabChangesFocus(true);
    b->setFont(boxFont());
    QObject::connect(b, &QPlainTextEdit::textChanged, window, [b] {
        // Exactly 150 characters pass and 151 bring the warning; a line break counts as one.
        if (b->toPlainText().size() > 150) gMain::textLimitWarn(b, 150, QStringLiteral("Address"));
    });
    return b;
}

QLineEdit* phoneBox(QWidget* window, int top) {
    QLineEdit* b = box(window, QStringLiteral("tbPhone"), 420, top, 4035, 360);
    b->setText(QStringLiteral("0"));
    // textChanged also fires for pasted text and for setText, so the limit is checked for those
    // too.
    QObject::connect(b, &QLineEdit::textChanged, window, [b](const QString& t) {
        if (t.size() > 30) gMain::textLimitWarn(b, 30, QStringLiteral("Phone"));
    });
    return b;
}

bool refusedPhoneKey(QLineEdit* tbPhone, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const QString t = static_cast<QKeyEvent*>(event)->text();
    // Backspace, Tab and the arrow keys give no text or an unprintable one, so they pass.
    const bool character = !t.isEmpty() && t[0].isPrint();
    // isDigit accepts the digits of other scripts as well, hence the extra test below 128. So 5
    // and - pass, while a letter or a space is refused.
    if (character && !(t.size() == 1 && (t[0].isDigit() && t[0].unicode() < 128)) &&
        t != QLatin1String("-")) {
        tbPhone->setCursorPosition(int(tbPhone->text().size()));
        // The window's eventFilter passes this true on, which keeps the key from the box.
        return true;
    }
    return false;
}

Picker build(QWidget* window, std::function<void(const QString&)> onFolder,
             std::function<void(int)> onDrive) {
    Picker p;
    p.caption = caption(window, 0, QStringLiteral("&Source Path "), 240, 900);
    p.lblOk = new QLabel(QString(QChar(0x2714)), window);
    p.lblOk->setObjectName(QStringLiteral("lblOk"));
    {
        QFont f = p.lblOk->font();
        f.setPointSizeF(14.25);
        p.lblOk->setFont(f);
    }
    p.lblOk->setStyleSheet(QStringLiteral("QLabel { color: #0000C0; }"));
    // The tick stands at 1860 twips, or further right when the caption's text runs wide.
    p.lblOk->move(std::max(tw(window, 1860), p.caption->geometry().right() + tw(window, 60)),
                  tw(window, 840));
    p.lblOk->adjustSize();
    p.lblOk->hide();

    p.tbPath = box(window, QStringLiteral("tbPath"), 420, 1185, 5355, 360);
    p.caption->setBuddy(p.tbPath);

    p.dirModel = new FolderTreeModel(nullptr, window);
    p.dirPath = new QTreeView(window);
    p.dirPath->setObjectName(QStringLiteral("dirPath"));
    p.dirPath->setModel(p.dirModel);
    // Only column 0, the folder's name, stays visible.
    for (int c = 1; c < p.dirModel->columnCount(); ++c)
        p.dirPath->hideColumn(c);
    p.dirPath->header()->hide();
    // A long folder name shows whole: the column grows to its names and the view scrolls.
    p.dirPath->header()->setStretchLastSection(false);
    p.dirPath->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    p.dirPath->setGeometry(tw(window, 420), tw(window, 1620), tw(window, 5355), tw(window, 1440));
    new PickerFolderFollow(p.dirPath, p.dirModel);
    FolderTreeModel* model = p.dirModel;
    // Connected after setModel, because that call gives the view a new selection model. The lambda
    // holds a copy of the model pointer, since p is a local that is gone once build returns. The
    // signal also fires when select sets the current folder.
    QObject::connect(p.dirPath->selectionModel(), &QItemSelectionModel::currentChanged, window,
                     [model, onFolder = std::move(onFolder)](const QModelIndex& index) {
                         if (index.isValid()) onFolder(model->filePath(index));
                     });

    p.drvPath = new QComboBox(window);
    p.drvPath->setObjectName(QStringLiteral("drvPath"));
    p.drvPath->setGeometry(tw(window, 420), tw(window, 3120), tw(window, 5355), tw(window, 360));
    for (const QFileInfo& d : QDir::drives())
        p.drvPath->addItem(d.absoluteFilePath());
    // activated fires only for a choice made by the user, so filling the list above opens no
    // drive. It also fires when the same drive is picked again, which leads back to its root.
    QObject::connect(p.drvPath, &QComboBox::activated, window, std::move(onDrive));
    return p;
}

QString select(const Picker& picker, const QString& path) {
    const QString abs = QDir(path).absolutePath();
    // Must come before index(), so that a folder under a hidden level can be found in the model.
    picker.dirModel->keepShown(abs);
    const QModelIndex index = picker.dirModel->index(abs);
    // Without a valid index the tree stays where it was, but the absolute path is still returned
    // and the caller goes on with it.
    if (index.isValid()) {
        picker.dirPath->setCurrentIndex(index);
        picker.dirPath->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    return abs;
}

QString usableDrive(QComboBox* drvPath, int index) {
    // An index of -1 gives an empty text and so ends in the message. The drive is tested at each
    // pick, because a removable one may have gone since the list was filled.
    const QString drive = drvPath->itemText(index);
    if (drive.isEmpty() || !QFileInfo(drive).isDir() || !QFileInfo(drive).isReadable()) {
        gMain::beepMsg(QStringLiteral("No Drive or Empty."), msgCode::Exclamation,
                       QStringLiteral("Error"));
        return QString();
    }
    return drive;
}

bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, as with a target still to be
    // written. The cleaned absolute paths then decide: /data/x/../a and /data/a are the same.
    if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// ---------------------------------------------------------------- the import window

ImportDialog::ImportDialog(QWidget* parent, const QString& name, const QString& title,
                           int heightTw)
    : QDialog(parent) {
    setObjectName(name);
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(title);
    setFixedSize(tw(this, 6090), tw(this, heightTw));
    // Brings mouse moves to mouseMoveEvent without a button held down.
    setMouseTracking(true);
}

QLabel* ImportDialog::addCaption(int index, const QString& text, int x, int y) {
    // index must be 0 to 4, as the array access is not checked.
    return lblImport[size_t(index)] = caption(this, index, text, x, y);
}

void ImportDialog::buildSourcePath() {
    // Both callbacks go through this, so the tree calls the dirPath_Change of the derived window.
    m_picker = build(
        this, [this](const QString& path) { dirPath_Change(path); },
        [this](int index) { drvPath_Change(index); });
    lblImport[0] = m_picker.caption;
    lblOk = m_picker.lblOk;
    tbPath = m_picker.tbPath;
    dirModel = m_picker.dirModel;
    dirPath = m_picker.dirPath;
    drvPath = m_picker.drvPath;
}

void ImportDialog::buildPrefix(int top) {
    const QString tip =
        QStringLiteral("Enter File Name Prefix Only. Year will be Imported from DOS Data File.");
    addCaption(1, QStringLiteral("&Enter File Name Prefix"), 240, top)->setToolTip(tip);
    // Needs the caption made just before, whose right edge it measures.
    lblTimer = timerLabel(this, lblImport[1], top);
    tbOutFile = box(this, QStringLiteral("tbOutFile"), 420, top + 285, 5355, 360);
    tbOutFile->setToolTip(tip);
    lblImport[1]->setBuddy(tbOutFile);
}

void ImportDialog::buildContact(int top) {
    addCaption(3, QStringLiteral("A&ddress "), 240, top);
    tbAddress = addressBox(this, top + 285);
    lblImport[3]->setBuddy(tbAddress);

    cbImport =
        gMain::makeSkinnedButton(this, QStringLiteral("cbImport"), QStringLiteral("&Import"));
    cbImport->setGeometry(tw(this, 4800), tw(this, top + 720), tw(this, 915), tw(this, 375));
    cbCancel =
        gMain::makeSkinnedButton(this, QStringLiteral("cbCancel"), QStringLiteral("&Cancel"));
    cbCancel->setGeometry(tw(this, 4800), tw(this, top + 1380), tw(this, 915), tw(this, 375));
    gMain::bindAccessKeys(this, {cbImport, cbCancel});
    connect(cbImport, &ctrl_SkinableButton::Click, this, [this] { cbImport_Click(); });
    connect(cbCancel, &ctrl_SkinableButton::Click, this, &ImportDialog::cbCancel_Click);

    addCaption(4, QStringLiteral("Pho&ne "), 240, top + 1560);
    tbPhone = phoneBox(this, top + 1845);
    // Sends the box's events through eventFilter below, where refusedPhoneKey sorts out the keys.
    tbPhone->installEventFilter(this);
    lblImport[4]->setBuddy(tbPhone);

    skinForm = ctrl_SkinableForm::applyDialogSkin(this, windowTitle());
    // Puts the skin behind the controls, which were made before it and would otherwise lie under
    // it.
    skinForm->lower();
}

QString ImportDialog::targetFor(const QString& typed, int year, const QString& folder) {
    const QString prefix = dosImport::targetPrefix(typed, year);
    // Set before the check, so a refused prefix is also shown in full.
    tbOutFile->setText(prefix);
    const QString target = dosImport::targetPath(folder, prefix);
    if (sameFile(target, YearBook::instance().dataFile())) {
        error(QStringLiteral("Data File ") + QDir::toNativeSeparators(target) +
              QStringLiteral(" is open now. Choose another prefix."));
        tbOutFile->setFocus();
        return {};
    }
    return target;
}

void ImportDialog::openOn(const QString& folder) {
    setFolder(folder);
    tbPath->setFocus();
}

void ImportDialog::setFolder(const QString& path) {
    // A changed selection has already run dirPath_Change through the tree's signal, so the handler
    // can run twice for one folder and must bear that. The direct call covers a folder that is
    // already current or has no index, where no signal comes.
    dirPath_Change(select(m_picker, path));
}

void ImportDialog::drvPath_Change(int index) {
    const QString drive = usableDrive(drvPath, index);
    // After an unreadable drive the tree and the path stay as they were.
    if (!drive.isEmpty()) setFolder(drive);
}

void ImportDialog::cbCancel_Click() {
    unloadWindow();
}

void ImportDialog::unloadWindow() {
    // Ends the exec() in runModal, which ignores the result. The window there is a local variable,
    // so it must not carry WA_DeleteOnClose; that is for windows made with new.
    done(QDialog::Rejected);
    if (testAttribute(Qt::WA_DeleteOnClose)) close();
}

QString ImportDialog::databasePassword() {
    const QString p = YearBook::instance().dbPassword();
    // The open year's password comes first; the one from the settings serves only when that is
    // empty.
    return p.isEmpty() ? appSettings::dbPassword() : p;
}

void ImportDialog::error(const QString& text) {
    gMain::beepMsg(text, msgCode::Exclamation, QStringLiteral("Error"));
}

void ImportDialog::mouseMoveEvent(QMouseEvent* event) {
    // Both buttons are used without a null test, so buildContact must have run before the window
    // is shown.
    cbImport->Refresh();
    cbCancel->Refresh();
    QDialog::mouseMoveEvent(event);
}

bool ImportDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tbPhone && refusedPhoneKey(tbPhone, event)) return true;
    return QDialog::eventFilter(watched, event);
}

} // namespace sourcePath
