#pragma once
// What the import windows build alike: their captions and boxes, the timer label, the
// address and phone boxes, and the source-path part (the "Source Path" caption with its
// tick, the path box, the folder tree and the drive list), at the same places in each
// window. The windows keep their own handlers: what a chosen folder means differs.

#include <QFont>
#include <QString>
#include <functional>

class QComboBox;
class QEvent;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeView;
class QWidget;
class ctrl_TimerLabel;

namespace sourcePath {

// The white-on-blue caption lblImport<index> at x, y (twips).
QLabel* caption(QWidget* window, int index, const QString& text, int x, int y);
// The font of the windows' text boxes.
QFont boxFont();
// A text box named name at x, y, w, h (twips) in the boxes' font.
QLineEdit* box(QWidget* window, const QString& name, int x, int y, int w, int h);

// The "Importing..." label at top (twips), kept clear of the caption before it.
ctrl_TimerLabel* timerLabel(QWidget* window, const QLabel* before, int top);
// The address box at top (twips), warning past 150 characters.
QPlainTextEdit* addressBox(QWidget* window, int top);
// The phone box at top (twips), "0" to start, warning past 30 characters; the window
// filters its keys with refusedPhoneKey.
QLineEdit* phoneBox(QWidget* window, int top);
// Whether event is a key the phone box refuses (a character other than a digit or "-");
// the cursor then goes to the end.
bool refusedPhoneKey(QLineEdit* tbPhone, QEvent* event);

struct Picker {
    QLabel* caption = nullptr; // lblImport0
    QLabel* lblOk = nullptr;
    QLineEdit* tbPath = nullptr;
    QFileSystemModel* dirModel = nullptr;
    QTreeView* dirPath = nullptr;
    QComboBox* drvPath = nullptr;
};

// Builds the source-path part on window. onFolder gets the folder the tree's current
// item names; onDrive the index of the drive picked from the list.
Picker build(QWidget* window, std::function<void(const QString&)> onFolder,
             std::function<void(int)> onDrive);

// Makes path (absolute) the tree's current folder, scrolled into view, and returns it.
QString select(const Picker& picker, const QString& path);

// The drive at index of the list; empty, after the message, when it cannot be read.
QString usableDrive(QComboBox* drvPath, int index);

// Whether a and b name the same file (links and ".." resolved where they exist).
bool sameFile(const QString& a, const QString& b);

} // namespace sourcePath
