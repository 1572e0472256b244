#pragma once
// What the import windows build alike: their captions and boxes, and the source-path
// part (the "Source Path" caption with its tick, the path box, the folder tree and the
// drive list), at the same places in each window. The windows keep their own handlers:
// what a chosen folder means differs between them.

#include <QFont>
#include <QString>
#include <functional>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QTreeView;
class QWidget;

namespace sourcePath {

// The white-on-blue caption lblImport<index> at x, y (twips).
QLabel* caption(QWidget* window, int index, const QString& text, int x, int y);
// The font of the windows' text boxes.
QFont boxFont();
// A text box named name at x, y, w, h (twips) in the boxes' font.
QLineEdit* box(QWidget* window, const QString& name, int x, int y, int w, int h);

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
