#pragma once
// What the import windows build alike: their captions and boxes, the timer label, the
// address and phone boxes, and the source-path part (the "Source Path" caption with its
// tick, the path box, the folder tree and the drive list), at the same places in each
// window. The windows keep their own handlers: what a chosen folder means differs.

#include <QDialog>
#include <QFont>
#include <QString>
#include <array>
#include <functional>

class QComboBox;
class QEvent;
class FolderTreeModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeView;
class QWidget;
class ctrl_SkinableButton;
class ctrl_SkinableForm;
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
    FolderTreeModel* dirModel = nullptr;
    QTreeView* dirPath = nullptr;
    QComboBox* drvPath = nullptr;
};

// Builds the source-path part on window. onFolder gets the folder the tree's current
// item names; onDrive the index of the drive picked from the list.
Picker build(QWidget* window, std::function<void(const QString&)> onFolder,
             std::function<void(int)> onDrive);

// Makes path (absolute) the tree's current folder, scrolled into view, and returns it;
// a folder under a hidden level is shown all the same.
QString select(const Picker& picker, const QString& path);

// The drive at index of the list; empty, after the message, when it cannot be read.
QString usableDrive(QComboBox* drvPath, int index);

// Whether a and b name the same file (links and ".." resolved where they exist).
bool sameFile(const QString& a, const QString& b);

// An import window as both are made: the source-path part, the prefix box under its
// caption with the timer label, the address and phone boxes, Import and Cancel, the
// skinned frame, and the handlers that are alike (a drive picked, Cancel, the phone
// box's keys). What a folder holds and what Import does are the window's own.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // Handlers.
    virtual void cbImport_Click() = 0;
    void cbCancel_Click();
    // The folder the tree's current item names.
    virtual void dirPath_Change(const QString& path) = 0;
    void drvPath_Change(int index);
    void setFolder(const QString& path);

    // Controls.
    ctrl_SkinableForm* skinForm = nullptr;
    std::array<QLabel*, 5> lblImport{}; // elements 0, 1, 3 and 4
    QLabel* lblOk = nullptr;
    QLineEdit* tbPath = nullptr;
    QTreeView* dirPath = nullptr;
    FolderTreeModel* dirModel = nullptr;
    QComboBox* drvPath = nullptr;
    ctrl_TimerLabel* lblTimer = nullptr;
    QLineEdit* tbOutFile = nullptr;
    QPlainTextEdit* tbAddress = nullptr;
    ctrl_SkinableButton* cbImport = nullptr;
    ctrl_SkinableButton* cbCancel = nullptr;
    QLineEdit* tbPhone = nullptr;

protected:
    // A frameless window of the windows' width and heightTw (twips), named and titled.
    ImportDialog(QWidget* parent, const QString& name, const QString& title, int heightTw);

    // The caption lblImport<index> at x, y (twips).
    QLabel* addCaption(int index, const QString& text, int x, int y);
    // The window's constructor builds its parts from the top: the source-path part,
    void buildSourcePath();
    // the prefix caption and the timer label at top, the prefix box under them,
    void buildPrefix(int top);
    // then the address caption at top, Import, Cancel and the phone under it, and the frame.
    void buildContact(int top);

    // Last: the tree on folder, the focus in the path box.
    void openOn(const QString& folder);
    // The window shown modal over parent until it closes.
    template <class Window>
    static void runModal(QWidget* parent) {
        Window w(parent);
        w.setModal(true);
        w.exec();
    }

    // The year file of prefix typed and year in folder, the full prefix shown in the box;
    // empty, after the message, when it is the file open now (never replaced under the
    // main window).
    QString targetFor(const QString& typed, int year, const QString& folder);

    // Closes the window (a modeless one deletes itself).
    void unloadWindow();
    // The key of the year files, and a message with the exclamation icon titled "Error".
    static QString databasePassword();
    static void error(const QString& text);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Picker m_picker;
};

} // namespace sourcePath
