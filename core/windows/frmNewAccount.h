#pragma once
// The Create New dialog: the first year file of a new institution. It asks for
// the institution's header, the year, the file-name prefix and the cash
// account, creates the file in the data folder, writes the two Titles rows and
// the cash account, and restarts the program, which then opens the new file.

#include "core/Result.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class ctrl_SkinableButton;
class ctrl_SkinableForm;

// What the dialog writes into the new file.
struct NewInstitution {
    QString title;
    QString address;
    QString std;      // STD code
    QString phone;
    QString email;
    int year = 0;
    QString prefix;
    double openingBalance = 0.0;
    QString purpose;
    QString op;       // the cash account's operator
};

class frmNewAccount : public QDialog {
    Q_OBJECT
public:
    // dataFolder: where the new file goes. Empty: defaultFolder().
    explicit frmNewAccount(const QString& dataFolder = {}, QWidget* parent = nullptr);
    ~frmNewAccount() override;

    // The user's application-data folder (made when missing).
    static QString defaultFolder();

    // Creates the year file at path with its rows, all or nothing: on any
    // failure the half-made file is removed. No messages.
    static Status createInstitutionFile(const QString& path, const NewInstitution& inst);

    // Cancel (and closing the window) ends the program, unless the caller asks for
    // it to close this dialog only (the open dialog, which then stays).
    void setCancelReturns(bool back) { m_cancelReturns = back; }

    QString dataFolder() const { return m_folder; }
    QString createdFile() const { return m_created; }

    // Handlers.
    void cbOk_Click();
    void cbCancel_Click();

    // Controls.
    ctrl_SkinableForm* skinForm = nullptr;
    QLineEdit* tbCompany = nullptr;
    QPlainTextEdit* tbAddress = nullptr;
    QLineEdit* tbSTD = nullptr;
    QLineEdit* tbPhone = nullptr;
    QLineEdit* tbEmail = nullptr;
    QLineEdit* tbPrefix = nullptr;
    QLineEdit* tbYear = nullptr;
    QLineEdit* tbBal = nullptr;
    QLineEdit* tbPurpose = nullptr;
    QLineEdit* tbOperator = nullptr;
    ctrl_SkinableButton* cbOk = nullptr;
    ctrl_SkinableButton* cbCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void Form_Load();
    void limitText(QLineEdit* box, int max, const QString& label);

    QString m_folder;
    QString m_created;
    bool m_ending = false;
    bool m_cancelReturns = false;
};
