#pragma once
// The Import Excel Data window: the user picks a workbook (.xls or .xlsx) in a folder,
// types a prefix for the year file (and, for a new institution, address and phone);
// Import appends the sheet's rows to that year file or makes it (xlImport). It opens
// nothing: the file is opened through the open dialog.

#include "transfer/XLImport.h"

#include "transfer/SourcePathPicker.h"

#include <QDialog>
#include <array>
#include <functional>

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

class frmXLImport : public QDialog {
    Q_OBJECT
public:
    explicit frmXLImport(QWidget* parent = nullptr);
    ~frmXLImport() override;

    // The open dialog's XL Import: modal over parent.
    static void showModal(QWidget* parent);

    // The year box asked when the workbook's name gives no year: the typed text, or
    // nullopt for Cancel. Tests put their own answer here.
    using YearAsker = std::function<std::optional<QString>(QWidget* parent)>;
    static void setYearAsker(YearAsker asker);

    // Handlers.
    void cbImport_Click();
    void cbCancel_Click();
    void dirPath_Change(const QString& path);
    void drvPath_Change(int index);
    void filePath_Click(const QString& name);
    void setFolder(const QString& path);
    // The workbook's year into pathText (the year text); false when none was given.
    bool readXLYear(QString& pathText);

    // What the last Import did (tests).
    const xlImport::Outcome& outcome() const { return m_outcome; }
    QString target() const { return m_target; }

    // Controls.
    ctrl_SkinableForm* skinForm = nullptr;
    std::array<QLabel*, 5> lblImport{}; // elements 0, 1, 3 and 4
    QLabel* lblOk = nullptr;
    QLineEdit* tbPath = nullptr;
    QTreeView* dirPath = nullptr;
    QFileSystemModel* dirModel = nullptr;
    QComboBox* drvPath = nullptr;
    QListWidget* filePath = nullptr;
    ctrl_TimerLabel* lblTimer = nullptr;
    QLineEdit* tbOutFile = nullptr;
    QPlainTextEdit* tbAddress = nullptr;
    ctrl_SkinableButton* cbImport = nullptr;
    ctrl_SkinableButton* cbCancel = nullptr;
    QLineEdit* tbPhone = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    sourcePath::Picker m_picker;
    void unloadWindow();

    QString m_folder;
    QString m_target;
    QString m_yearText;
    int m_year = 0;
    QString m_title;
    xlImport::Outcome m_outcome;
};
