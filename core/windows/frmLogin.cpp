/*
 * Checks a typed password against the LogIn values of the first two Titles rows and sets the
 * session's login from the answer. The first show reads those values and the initial passwords
 * into m_inputs; Ok gives that snapshot and the typed text to decide, which touches no file, then
 * sets the login flags and notes the institution they hold for. A password still stored in clear
 * is rewritten as a hash once the login is granted. In new-password mode the same Ok button
 * instead stores a hash for the role that officerLogin names.
 */
#include "core/windows/frmLogin.h"

#include "controls/ctrl_Button.h"
#include "controls/ctrl_SkinableForm.h"
#include "core/AppControl.h"
#include "core/MsgService.h"
#include "core/PasswordHash.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/data/gNewMDB.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace loginRules {

namespace {
// Older files keep LogIn as wide as the typed password: a hash needs more room.
Status widenLogIn(db::Connection& conn) {
    return gNewMDB::widenColumn(conn, QStringLiteral("Titles"), QStringLiteral("LogIn"),
                                gNewMDB::logInSize);
}

// The column is widened before the write, and a failure there stops the update, so a hash is not
// sent to a column known to be too narrow.
Status setLogIn(db::Connection& conn, qint64 rowId, const QString& hash) {
    const Status w = widenLogIn(conn);
    if (!w.ok()) return w;
    return conn.exec(QStringLiteral("UPDATE Titles SET LogIn = ? WHERE rowid = ?"), {hash, rowId});
}

Status addLogIn(db::Connection& conn, const QString& hash) {
    const Status w = widenLogIn(conn);
    if (!w.ok()) return w;
    return conn.exec(QStringLiteral("INSERT INTO Titles (LogIn) VALUES (?)"), {hash});
}

bool matches(const QString& stored, const QString& entry, bool* rehash) {
    const passwordHash::Check c = passwordHash::verify(stored, entry);
    // The flag is set only together with a match, so a wrong entry can't lead to a rewrite of the
    // stored value.
    if (rehash) *rehash = c.match && c.needsRehash;
    return c.match;
}
} // namespace

// The order of the tests matters. An unreadable file has rows at 0 and would otherwise look like a
// new file that takes the initial officer password. A file with two rows and an empty second one
// keeps the session's earlier value.
QString officerPassFor(const Inputs& in) {
    if (!in.stored.readOk) return in.previousOfficerPass;
    if (in.stored.rows < 2) return in.initialOfficer;
    if (!in.stored.officer.isEmpty()) return in.stored.officer;
    return in.previousOfficerPass;
}

Decision decide(const Inputs& in, const QString& typed) {
    Decision d;
    // storePassword trims in the same way before hashing, so spaces around the text make no
    // difference at either end.
    const QString entry = typed.trimmed();
    if (entry.isEmpty() || !in.stored.readOk) return d;

    bool rehash = false;
    // An empty row 1 is compared directly with the initial operator password and leaves rehash
    // false, so nothing is written back for it. The test for an empty initial password keeps a
    // missing setting from counting as a password.
    const bool userOk = in.stored.user.isEmpty()
                            ? (!in.initialOperator.isEmpty() && entry == in.initialOperator)
                            : matches(in.stored.user, entry, &rehash);
    // When both roles have the same password, the operator wins, because the officer check is not
    // reached.
    if (userOk) {
        d.role = Role::Operator;
        d.rehashUser = rehash;
        return d;
    }

    const QString officer = officerPassFor(in);
    // Cleared so that the officer's flag rests on the officer's own check alone.
    rehash = false;
    if (matches(officer, entry, &rehash)) {
        d.role = Role::Officer;
        // Only the file's own second row is rewritten, not an initial or earlier value.
        d.rehashOfficer = rehash && in.stored.rows >= 2 && !in.stored.officer.isEmpty();
    }
    return d;
}

Stored readStored(db::Connection& conn) {
    Stored s;
    const Result<db::Rows> rows =
        conn.query(QStringLiteral("SELECT rowid, LogIn FROM Titles ORDER BY rowid"));
    if (!rows.ok()) return s;
    // Set only after the query worked. An empty Titles table thus gives readOk true with rows 0,
    // which is different from a file that could not be read: the first falls back to the initial
    // passwords, the second is refused by decide.
    s.readOk = true;
    s.rows = int(rows->size());
    if (s.rows >= 1) {
        s.user = rows->at(0).text(QStringLiteral("LogIn"));
        s.userRowId = rows->at(0).rowId();
    }
    if (s.rows >= 2) {
        s.officer = rows->at(1).text(QStringLiteral("LogIn"));
        s.officerRowId = rows->at(1).rowId();
    }
    return s;
}

// The role picks the row and the row count picks between update and insert. Nothing is written
// until the entry has passed the empty test and the hash has been made.
Status storePassword(db::Connection& conn, bool officer, const QString& newPassword,
                     QString* hashOut) {
    const QString entry = newPassword.trimmed();
    if (entry.isEmpty()) return Status::fail(QStringLiteral("An empty password can't be used."));
    const QString hash = passwordHash::make(entry);
    if (hash.isEmpty()) return Status::fail(QStringLiteral("The password could not be encoded."));
    // Filled before the write, so it holds a hash even when the write then fails. Callers must
    // look at the returned status before using it.
    if (hashOut) *hashOut = hash;
    const Result<db::Rows> rows =
        conn.query(QStringLiteral("SELECT rowid FROM Titles ORDER BY rowid"));
    if (!rows.ok()) return Status::fail(rows.error());
    const int n = int(rows->size());
    if (officer) {
        if (n >= 2) return setLogIn(conn, rows->last().rowId(), hash);
        // One row (or none) is the operator's: the officer gets a row of its own.
        if (n == 0) {
            // In an empty table an operator row with an empty LogIn goes in first, so that the
            // officer's row becomes the second. Without it the officer's hash would be read as the
            // operator's password. The table goes from 0 rows to 2, and the operator still enters
            // with the initial password.
            const Status s = addLogIn(conn, QString());
            if (!s.ok()) return s;
        }
        return addLogIn(conn, hash);
    }
    if (n == 0) return addLogIn(conn, hash);
    return setLogIn(conn, rows->first().rowId(), hash);
}

Status rewriteAsHash(db::Connection& conn, qint64 rowId, const QString& password,
                     QString* hashOut) {
    const QString hash = passwordHash::make(password);
    if (hash.isEmpty()) return Status::fail(QStringLiteral("The password could not be encoded."));
    const Status s = setLogIn(conn, rowId, hash);
    // Unlike in storePassword, the hash is handed out only after the row was written.
    if (s.ok() && hashOut) *hashOut = hash;
    return s;
}

// Folders are compared after cleanPath, so "/data/x/" and "/data/x" are the same folder. The
// prefix ignores case, so "ABC" and "abc" name one institution. The year takes no part in the
// test.
bool loginCovers(const QString& dataFolder, const QString& filePrefix) {
    const SessionState& st = gMain::state();
    const YearBook::LoginScope& scope = YearBook::instance().loginScope();
    return st.loggedIn && scope.noted &&
           QDir::cleanPath(scope.dataFolder) == QDir::cleanPath(dataFolder) &&
           scope.filePrefix.compare(filePrefix, Qt::CaseInsensitive) == 0;
}

void noteLogin(const QString& dataFolder, const QString& filePrefix) {
    YearBook::instance().setLoginScope(YearBook::LoginScope{true, dataFolder, filePrefix});
}

// The book must already describe the newly opened file when this is called, since its folder and
// prefix are compared with those noted at login.
bool dropLoginForOtherInstitution() {
    SessionState& st = gMain::state();
    YearBook& book = YearBook::instance();
    if (!st.loggedIn) return false;
    if (!book.loginScope().noted) {
        // A login granted without this window: it belongs to the file open now.
        noteLogin(book.dataFolder(), book.filePrefix());
        return false;
    }
    if (loginCovers(book.dataFolder(), book.filePrefix())) return false;
    // Rights granted for one institution do not carry to another one's files.
    st.loggedIn = false;
    st.officerLogin = false;
    // Form_Load carries officerPass into the next check as the earlier value. Left in place, one
    // institution's officer password could be accepted for another's file whose second row is
    // empty.
    st.officerPass.clear();
    return true;
}

} // namespace loginRules

// Only builds the controls. Skinning and reading the file wait for the first show, because newPass
// has to be able to set the mode before that.
frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    const QMargins m = ctrl_SkinableForm::contentMargins();
    // Room for the controls below the caption bar and above the bottom border.
    resize(330, m.top() + 116 + m.bottom());

    lblPass = new QLabel(QStringLiteral("Enter &Password:"), this);
    lblPass->setGeometry(m.left() + 14, m.top() + 14, 150, 22);
    tbPass = new QLineEdit(this);
    tbPass->setObjectName(QStringLiteral("tbPass"));
    tbPass->setEchoMode(QLineEdit::Password);
    tbPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    tbPass->setGeometry(m.left() + 14, m.top() + 38, 290, 24);
    lblPass->setBuddy(tbPass);

    cbOk = new ctrl_Button(this);
    cbOk->setObjectName(QStringLiteral("cbOk"));
    cbOk->setCaption(QStringLiteral("Login"));
    cbOk->setGeometry(m.left() + 120, m.top() + 74, 88, 28);
    cbCancel = new ctrl_Button(this);
    cbCancel->setObjectName(QStringLiteral("cbCancel"));
    cbCancel->setCaption(QStringLiteral("Cancel"));
    cbCancel->setGeometry(m.left() + 216, m.top() + 74, 88, 28);

    connect(cbOk, &ctrl_Button::Click, this, &frmLogin::cbOk_Click);
    connect(cbCancel, &ctrl_Button::Click, this, &frmLogin::cbCancel_Click);
    connect(tbPass, &QLineEdit::textChanged, this, &frmLogin::tbPass_Change);
    connect(tbPass, &QLineEdit::returnPressed, this, &frmLogin::cbOk_Click);
}

frmLogin::~frmLogin() = default;

// The answer comes from the session flag and not from the dialog's result code. Form_Load clears
// that flag on the first show, so true means that this window granted the login.
bool frmLogin::showLogin(QWidget* parent) {
    frmLogin dlg(parent);
    dlg.exec();
    return gMain::state().loggedIn;
}

frmLogin* frmLogin::showChangePassword(QWidget* parent) {
    auto* dlg = new frmLogin(parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->newPass();
    return dlg;
}

void frmLogin::newPass() {
    // Must be set before show(): the first show runs Form_Load, which in login mode clears
    // loggedIn. Changing a password would then log the user out.
    m_newPassMode = true;
    lblPass->setText(QStringLiteral("Enter New Password"));
    cbOk->setCaption(QStringLiteral("Ok"));
    tbPass_Change();
    show();
}

// Opens a connection of its own and hands it to the caller, who owns it through the unique_ptr. On
// failure the result carries the error text and no connection.
Result<std::unique_ptr<db::Connection>> frmLogin::openFile() const {
    auto conn = std::make_unique<db::Connection>();
    const Status s = gMain::openYear(*conn);
    if (!s.ok()) return Result<std::unique_ptr<db::Connection>>::fail(s.error());
    return conn;
}

void frmLogin::showEvent(QShowEvent* e) {
    // Only the first show loads. A later one would clear the login and move the window back to the
    // middle.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
        // In the middle of the window it belongs to, else of the screen.
        QRect over;
        if (QWidget* p = parentWidget(); p && p->isVisible())
            over = p->window()->geometry();
        else if (const QScreen* screen = QGuiApplication::primaryScreen())
            over = screen->availableGeometry();
        // The window's own half size is taken off the centre: 330 wide over a centre at x 960
        // starts at 960 - 164 = 796, as QRect puts the centre of 0 to 329 at 164.
        if (over.isValid()) move(over.center() - rect().center());
    }
    QDialog::showEvent(e);
    tbPass->setFocus();
}

void frmLogin::Form_Load() {
    skinForm = ctrl_SkinableForm::applyDialogSkin(this, QStringLiteral("Login Info."));
    skinForm->lower();
    if (m_newPassMode) return;
    SessionState& st = gMain::state();
    st.loggedIn = false;
    m_inputs = {};
    // Taken before officerPass is overwritten below; officerPassFor needs the value from before
    // this load.
    m_inputs.previousOfficerPass = st.officerPass;
    m_inputs.initialOperator = passwordHash::initialOperatorPassword();
    m_inputs.initialOfficer = passwordHash::initialOfficerPassword();
    // A file that can't be read admits nobody (readOk stays false).
    // The book's connection on the file is read when there is one: the load just opened it.
    if (const std::shared_ptr<db::Connection> shared = YearBook::instance().connection();
        shared && gMain::onOpenYear(*shared)) {
        m_inputs.stored = loginRules::readStored(*shared);
    } else if (auto conn = openFile(); conn.ok()) {
        m_inputs.stored = loginRules::readStored(*conn.value());
    }
    // From here the session holds the officer password in force for this file, even if the login
    // that follows is the operator's.
    st.officerPass = loginRules::officerPassFor(m_inputs);
    tbPass_Change();
}

void frmLogin::tbPass_Change() {
    // The colour tells only whether something is typed, never whether it matches.
    QColor c;
    if (m_newPassMode)
        c = QColor(0, 0, 255);
    else
        c = tbPass->text().trimmed().isEmpty() ? QColor(255, 0, 0) : QColor(0, 128, 0);
    QPalette p = tbPass->palette();
    p.setColor(QPalette::Text, c);
    tbPass->setPalette(p);
}

void frmLogin::cbOk_Click() {
    SessionState& st = gMain::state();
    YearBook& book = YearBook::instance();
    const QString entry = tbPass->text().trimmed();

    // Nothing in this branch touches loggedIn, and a failed change returns with the window still
    // open, so the user can try again.
    if (m_newPassMode) {
        if (entry.isEmpty()) {
            gMain::beepMsg(QStringLiteral("Enter the New Password."), msgCode::Exclamation,
                           QStringLiteral("Error"));
            tbPass->setFocus();
            return;
        }
        gMain::beepMsg(QStringLiteral("Make a Note for the New Password."), msgCode::Exclamation,
                       QStringLiteral("Error"));
        Status s = Status::fail(QString());
        QString newHash;
        auto conn = openFile();
        if (conn.ok())
            s = loginRules::storePassword(*conn.value(), st.officerLogin, entry, &newHash);
        else
            s = Status::fail(conn.error());
        if (!s.ok()) {
            gMain::beepMsg(QStringLiteral("Password not changed.\r\n") + s.error(),
                           msgCode::Exclamation, QStringLiteral("Error"));
            return;
        }
        // The session's copy must follow the file, or later checks that fall back on officerPass
        // would go by the old password.
        if (st.officerLogin) st.officerPass = newHash;
        accept();
        return;
    }

    // Cleared before the decision, so a refused entry leaves nobody logged in.
    st.loggedIn = false;
    const loginRules::Decision d = loginRules::decide(m_inputs, entry);
    if (d.role == loginRules::Role::None) {
        gMain::beepMsg(QStringLiteral("Invalid Password."), msgCode::Exclamation,
                       QStringLiteral("Error"));
        tbPass->setFocus();
        tbPass->selectAll();
        return;
    }
    st.loggedIn = true;
    if (d.role == loginRules::Role::Officer) st.officerLogin = true;
    // loginCovers compares against this note. With it, a switch to another year of the same
    // institution needs no new login.
    loginRules::noteLogin(book.dataFolder(), book.filePrefix());
    // decide returns as soon as the operator matches, so at most one of the two flags is set and a
    // single row id is enough.
    if (d.rehashUser || d.rehashOfficer) {
        // An older file kept the password in clear: keep it only as a hash from now on.
        // A failed rewrite still admits: the password was right, and the next login
        // tries the rewrite again.
        auto conn = openFile();
        const qint64 rowId =
            d.rehashUser ? m_inputs.stored.userRowId : m_inputs.stored.officerRowId;
        QString hash;
        if (conn.ok() && loginRules::rewriteAsHash(*conn.value(), rowId, entry, &hash).ok() &&
            d.rehashOfficer)
            st.officerPass = hash;
    }
    // Drops a busy mark left from before the login, so the grid starts out as not busy.
    st.gridBusy = false;
    accept();
}

void frmLogin::cbCancel_Click() {
    if (m_newPassMode) {
        close();
        return;
    }
    endProgram();
}

void frmLogin::endProgram() {
    // reject and closeEvent can both lead here for one closing, and this lets only the first pass
    // ask the program to quit.
    if (m_ending) return;
    m_ending = true;
    appControl::quit(0);
    // The base version is called by name. The overridden reject would come back here, return at
    // the guard and leave the dialog open.
    QDialog::reject();
}

void frmLogin::reject() {
    // Esc and the frame's close box: without a login the program ends.
    if (!m_newPassMode && !gMain::state().loggedIn) {
        endProgram();
        return;
    }
    QDialog::reject();
}

// Closing counts as ending the program only in login mode with nobody logged in. The later
// QDialog::closeEvent may call reject, which then stops at the guard in endProgram.
void frmLogin::closeEvent(QCloseEvent* e) {
    if (!m_newPassMode && !gMain::state().loggedIn && result() != QDialog::Accepted) endProgram();
    e->accept();
    QDialog::closeEvent(e);
}
