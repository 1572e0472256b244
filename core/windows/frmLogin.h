#pragma once
// The login window: admits the operator (Titles row 1) or the Accounts Officer
// (Titles row 2) to the open year file, and in its new-password mode changes the
// password of the role that is logged in.

#include "core/Result.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class ctrl_Button;
class ctrl_SkinableForm;

namespace db {
class Connection;
}

namespace loginRules {

// What the window reads from Titles (LogIn of the first two rows, by rowid).
struct Stored {
    bool readOk = false;
    int rows = 0;
    QString user;    // row 1 LogIn ("" when empty or null)
    QString officer; // row 2 LogIn ("" when empty or null, or no row 2)
    qint64 userRowId = -1;
    qint64 officerRowId = -1;
};

struct Inputs {
    Stored stored;
    QString previousOfficerPass; // the session's officerPass before this load
    QString initialOperator;     // settings store
    QString initialOfficer;      // settings store
};

enum class Role { None, Operator, Officer };

struct Decision {
    Role role = Role::None;
    bool rehashUser = false;    // row 1 held clear text: write it back as a hash
    bool rehashOfficer = false; // row 2 held clear text
};

// The officer password in force for the file: row 2 when it has one, the initial
// officer password for a file with fewer than two rows, else the earlier value.
QString officerPassFor(const Inputs& in);

// The login decision for the typed text (trimmed; exact, case counts). The operator is
// tried first. A read failure or an empty entry is refused; an empty operator
// password stands for the initial operator password.
Decision decide(const Inputs& in, const QString& typed);

// Reads the LogIn rows of Titles.
Stored readStored(db::Connection& conn);

// Writes the hash of newPassword for the role: row 1 for the operator; for the officer
// the last row when there are two or more rows, else a new officer row (a file with one
// row keeps its operator password). An empty password is refused. An older file's narrow
// LogIn column is widened to hold the hash.
Status storePassword(db::Connection& conn, bool officer, const QString& newPassword,
                     QString* hashOut = nullptr);

// Rewrites one Titles row's clear-text LogIn as the hash of password (widening an older
// file's narrow LogIn column first).
Status rewriteAsHash(db::Connection& conn, qint64 rowId, const QString& password,
                     QString* hashOut = nullptr);

// Whether the current login covers the open file: true once a login happened for the
// same institution (data folder and prefix); switching years keeps it.
bool loginCovers(const QString& dataFolder, const QString& filePrefix);
// Records the institution of a successful login.
void noteLogin(const QString& dataFolder, const QString& filePrefix);
// Clears the login when the open file belongs to another institution, so the next
// check shows the login window for it. Returns true when the login was cleared.
bool dropLoginForOtherInstitution();

} // namespace loginRules

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;

    // Shows the window modally in login mode; true when someone logged in.
    static bool showLogin(QWidget* parent = nullptr);
    // Tools, Change Password: a new window in new-password mode, shown modeless.
    static frmLogin* showChangePassword(QWidget* parent = nullptr);

    // Switches to the new-password mode and shows the window (modeless).
    void newPass();
    bool newPassMode() const { return m_newPassMode; }

    // OK and Cancel as the buttons do them.
    void cbOk_Click();
    void cbCancel_Click();

    ctrl_SkinableForm* skinForm = nullptr;
    QLabel* lblPass = nullptr;
    QLineEdit* tbPass = nullptr;
    ctrl_Button* cbOk = nullptr;
    ctrl_Button* cbCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void Form_Load();
    void tbPass_Change();
    void endProgram();
    Result<std::unique_ptr<db::Connection>> openFile() const;

    bool m_newPassMode = false;
    bool m_loaded = false;
    bool m_ending = false;
    loginRules::Inputs m_inputs;
};
