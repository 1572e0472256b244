#pragma once
// The Import DOS Kovrin Data window: the user picks the folder of the DOS
// program's data set, a prefix for the new year file, the address and phone;
// Import makes the year file (dosImport) and the window closes. It opens
// nothing: the new file is opened through the open dialog.

#include "transfer/DosImport.h"

#include "transfer/SourcePathPicker.h"

#include <QDialog>
#include <array>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeView;
class ctrl_SkinableButton;
class ctrl_SkinableForm;
class ctrl_TimerLabel;

class frmDBFImport : public QDialog {
    Q_OBJECT
public:
    explicit frmDBFImport(QWidget* parent = nullptr);
    ~frmDBFImport() override;

    // The open dialog's Import: modal over parent.
    static void showModal(QWidget* parent);
    // Tools "Import DOS Data": not modal; the window deletes itself when it closes.
    static frmDBFImport* showModeless(QWidget* parent);

    // Handlers.
    void cbImport_Click();
    void cbCancel_Click();
    void dirPath_Change(const QString& path);
    void drvPath_Change(int index);
    void setFolder(const QString& path);

    // What the last Import did (tests).
    bool importSucceeded() const { return m_succeeded; }
    QString target() const { return m_target; }

    // Controls.
    ctrl_SkinableForm* skinForm = nullptr;
    std::array<QLabel*, 5> lblImport{}; // elements 0, 1, 3 and 4
    QLabel* lblOk = nullptr;
    QLineEdit* tbPath = nullptr;
    QTreeView* dirPath = nullptr;
    QFileSystemModel* dirModel = nullptr;
    QComboBox* drvPath = nullptr;
    ctrl_TimerLabel* lblTimer = nullptr;
    QLineEdit* tbOutFile = nullptr;
    QListWidget* lstTables = nullptr;
    QListWidget* lstFields = nullptr;
    QPlainTextEdit* tbAddress = nullptr;
    ctrl_SkinableButton* cbImport = nullptr;
    ctrl_SkinableButton* cbCancel = nullptr;
    QLineEdit* tbPhone = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    sourcePath::Picker m_picker;
    bool readDBFHead();
    void importDBFData();
    void listDBFFields(const DbfTable& table);
    void unloadWindow();

    QString m_folder;
    dosImport::Header m_header;
    int m_year = 0;
    QString m_target;
    bool m_replace = false;
    bool m_succeeded = false;
    QString m_lastReason; // why the last step failed, shown under its message
};
