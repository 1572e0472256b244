#pragma once
// The Import Excel Data window: the user picks a workbook (.xls or .xlsx) in a folder,
// types a prefix for the year file (and, for a new institution, address and phone);
// Import appends the sheet's rows to that year file or makes it (xlImport). It opens
// nothing: the file is opened through the open dialog.

#include "transfer/XLImport.h"

#include "transfer/SourcePathPicker.h"

#include <functional>
#include <optional>

class QListWidget;

class frmXLImport : public sourcePath::ImportDialog {
    Q_OBJECT
public:
    explicit frmXLImport(QWidget* parent = nullptr);
    ~frmXLImport() override;

    // The open dialog's XL Import: modal over parent. The folder of the year file the
    // window made or appended to, empty when none.
    static QString showModal(QWidget* parent);

    // The year box asked when the workbook's name gives no year: the typed text, or
    // nullopt for Cancel. Tests put their own answer here.
    using YearAsker = std::function<std::optional<QString>(QWidget* parent)>;
    static void setYearAsker(YearAsker asker);

    // Handlers.
    void cbImport_Click() override;
    void dirPath_Change(const QString& path) override;
    void filePath_Click(const QString& name);
    // The workbook's year into pathText (the year text); false when none was given.
    bool readXLYear(QString& pathText);

    // What the last Import did (tests).
    const xlImport::Outcome& outcome() const { return m_outcome; }
    QString target() const { return m_target; }
    QString madeFolder() const { return m_madeFolder; }

    // Controls of its own: the workbooks of the folder.
    QListWidget* filePath = nullptr;

private:
    QString m_folder;
    QString m_target;
    QString m_madeFolder;
    QString m_yearText;
    int m_year = 0;
    QString m_title;
    xlImport::Outcome m_outcome;
};
