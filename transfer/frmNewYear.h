#pragma once
// The New Year dialog and, opened by Modify Title, the title dialog of the open file.
// New Year creates the next year's file beside the open one and fills it through the
// year-end posting; Modify writes the institution's title, address, phone and e-mail
// into the open file's first Titles row. The mode it is made in picks the job.

#include "core/InstitutionHeader.h"
#include "core/Result.h"

#include <QDialog>
#include <QString>

namespace db {
class Connection;
}

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class ctrl_SkinableButton;
class ctrl_SkinableForm;

class frmNewYear : public QDialog {
    Q_OBJECT
public:
    explicit frmNewYear(QWidget* parent = nullptr, bool modifyTitle = false);
    ~frmNewYear() override;

    // "Install New Year" and "Modify Title": the one
    // dialog, made afresh in the mode, shown modeless.
    static frmNewYear* showNewYear(QWidget* parent);
    static frmNewYear* showModifyTitle(QWidget* parent);
    // Made by Modify Title: writes the open file's title row instead of a new year.
    bool modifyTitleMode() const { return m_modifyTitle; }
    // The dialog on show; null when none.
    static frmNewYear* current();

    // Writes title, address, phone ("STD-number") and e-mail into the first Titles row
    // (adding the row to a file without one), in one transaction.
    static Status writeTitleRow(db::Connection& conn, const InstitutionHeader& header);

    void cbOk_Click();
    void cbCancel_Click();

    ctrl_SkinableForm* skinForm = nullptr;
    QLabel* lblNewAc[7] = {};
    QLineEdit* tbCompany = nullptr;
    QPlainTextEdit* tbAddress = nullptr;
    QLineEdit* tbSTD = nullptr;
    QLineEdit* tbPhone = nullptr;
    QLineEdit* tbEmail = nullptr;
    QLineEdit* tbPrefix = nullptr;
    QLineEdit* tbYear = nullptr;
    ctrl_SkinableButton* cbOk = nullptr;
    ctrl_SkinableButton* cbCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    static frmNewYear* showInMode(QWidget* parent, bool modifyTitle);
    void Form_Load();
    void loadModifyMode();
    void okNewYear();
    void okModify();
    void unload();

    bool m_modifyTitle = false;
};
