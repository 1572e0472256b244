#include "transfer/SourcePathPicker.h"

#include "core/MsgService.h"
#include "core/gMain.h"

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
#include <QTreeView>

#include <algorithm>

namespace sourcePath {

namespace {

int tw(const QWidget* w, int t) {
    return twips::toPx(t, w);
}

} // namespace

QLabel* caption(QWidget* window, int index, const QString& text, int x, int y) {
    auto* l = new QLabel(text, window);
    l->setObjectName(QStringLiteral("lblImport%1").arg(index));
    l->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgb(57,101,159); "
                                    "font-weight: bold; padding: 0 3px; }"));
    l->move(tw(window, x), tw(window, y));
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
    if (l->x() < before->geometry().right() + tw(window, 90))
        l->move(before->geometry().right() + tw(window, 90), l->y());
    return l;
}

QPlainTextEdit* addressBox(QWidget* window, int top) {
    auto* b = new QPlainTextEdit(window);
    b->setObjectName(QStringLiteral("tbAddress"));
    b->setGeometry(tw(window, 420), tw(window, top), tw(window, 4035), tw(window, 1080));
    b->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    b->setTabChangesFocus(true);
    b->setFont(boxFont());
    QObject::connect(b, &QPlainTextEdit::textChanged, window, [b] {
        if (b->toPlainText().size() > 150) gMain::textLimitWarn(b, 150, QStringLiteral("Address"));
    });
    return b;
}

QLineEdit* phoneBox(QWidget* window, int top) {
    QLineEdit* b = box(window, QStringLiteral("tbPhone"), 420, top, 4035, 360);
    b->setText(QStringLiteral("0"));
    QObject::connect(b, &QLineEdit::textChanged, window, [b](const QString& t) {
        if (t.size() > 30) gMain::textLimitWarn(b, 30, QStringLiteral("Phone"));
    });
    return b;
}

bool refusedPhoneKey(QLineEdit* tbPhone, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const QString t = static_cast<QKeyEvent*>(event)->text();
    const bool character = !t.isEmpty() && t[0].isPrint();
    if (character && !(t.size() == 1 && (t[0].isDigit() && t[0].unicode() < 128)) &&
        t != QLatin1String("-")) {
        tbPhone->setCursorPosition(int(tbPhone->text().size()));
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
    p.lblOk->move(std::max(tw(window, 1860), p.caption->geometry().right() + tw(window, 60)),
                  tw(window, 840));
    p.lblOk->adjustSize();
    p.lblOk->hide();

    p.tbPath = box(window, QStringLiteral("tbPath"), 420, 1185, 5355, 360);
    p.caption->setBuddy(p.tbPath);

    p.dirModel = new QFileSystemModel(window);
    p.dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    p.dirModel->setRootPath(QDir::rootPath());
    p.dirPath = new QTreeView(window);
    p.dirPath->setObjectName(QStringLiteral("dirPath"));
    p.dirPath->setModel(p.dirModel);
    for (int c = 1; c < p.dirModel->columnCount(); ++c)
        p.dirPath->hideColumn(c);
    p.dirPath->header()->hide();
    p.dirPath->setGeometry(tw(window, 420), tw(window, 1620), tw(window, 5355), tw(window, 1440));
    QFileSystemModel* model = p.dirModel;
    QObject::connect(p.dirPath->selectionModel(), &QItemSelectionModel::currentChanged, window,
                     [model, onFolder = std::move(onFolder)](const QModelIndex& index) {
                         if (index.isValid()) onFolder(model->filePath(index));
                     });

    p.drvPath = new QComboBox(window);
    p.drvPath->setObjectName(QStringLiteral("drvPath"));
    p.drvPath->setGeometry(tw(window, 420), tw(window, 3120), tw(window, 5355), tw(window, 360));
    for (const QFileInfo& d : QDir::drives())
        p.drvPath->addItem(d.absoluteFilePath());
    QObject::connect(p.drvPath, &QComboBox::activated, window, std::move(onDrive));
    return p;
}

QString select(const Picker& picker, const QString& path) {
    const QString abs = QDir(path).absolutePath();
    const QModelIndex index = picker.dirModel->index(abs);
    if (index.isValid()) {
        picker.dirPath->setCurrentIndex(index);
        picker.dirPath->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    return abs;
}

QString usableDrive(QComboBox* drvPath, int index) {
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
    if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

} // namespace sourcePath
