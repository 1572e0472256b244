#pragma once
// The Import DOS Kovrin Data window: the user picks the folder of the DOS
// program's data set, a prefix for the new year file, the address and phone;
// Import makes the year file (dosImport) and the window closes. It opens
// nothing: the new file is opened through the open dialog.

#include "transfer/DosImport.h"

#include "transfer/SourcePathPicker.h"


class QListWidget;

class frmDBFImport : public sourcePath::ImportDialog {
    Q_OBJECT
public:
    explicit frmDBFImport(QWidget* parent = nullptr);
    ~frmDBFImport() override;

    // The open dialog's Import: modal over parent.
    static void showModal(QWidget* parent);
    // Tools "Import DOS Data": not modal; the window deletes itself when it closes.
    static frmDBFImport* showModeless(QWidget* parent);

    // Handlers.
    void cbImport_Click() override;
    void dirPath_Change(const QString& path) override;

    // What the last Import did (tests).
    bool importSucceeded() const { return m_succeeded; }
    QString target() const { return m_target; }

    // Controls of its own.
    QListWidget* lstTables = nullptr;
    QListWidget* lstFields = nullptr;

private:
    bool readDBFHead();
    void importDBFData();
    void listDBFFields(const DbfTable& table);

    QString m_folder;
    dosImport::Header m_header;
    int m_year = 0;
    QString m_target;
    bool m_replace = false;
    bool m_succeeded = false;
    QString m_lastReason; // why the last step failed, shown under its message
};
