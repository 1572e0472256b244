/*
 * Takes the details of a new institution, creates its first year file and restarts the program. Ok
 * checks the boxes one after the other, stops at the first bad one and puts the focus there; when
 * all pass, createInstitutionFile makes the database and its first rows. The folder is then saved
 * in the settings for the restarted copy. Cancel, Esc and closing the window share one way out,
 * which ends the program unless m_cancelReturns is set, and m_ending keeps that from happening
 * twice.
 */
#include "core/windows/frmNewAccount.h"

#include "core/AppControl.h"
#include "core/AppSettings.h"
#include "core/InstanceLock.h"
#include "core/MsgService.h"
#include "core/PasswordHash.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/data/gNewMDB.h"
#include "core/gMain.h"
#include "core/widgets/WidgetHelpers.h"

#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_SkinableForm.h"

#include "controls/ctrl_Twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

namespace {

const QString crlf = QStringLiteral("\r\n");

int tw(const QWidget* w, int t) { return twips::toPx(t, w); }

// The open book's password comes first and the one in the settings is used only when the book has
// none.
QString databasePassword() {
    const QString p = YearBook::instance().dbPassword();
    return p.isEmpty() ? appSettings::dbPassword() : p;
}

// The prefix is joined to the folder to make the path, so a separator or ".." could place the file
// somewhere else: "../x" would land one folder up. A null character could cut the name short.
bool badPrefix(const QString& prefix) {
    return prefix.contains(QLatin1Char('/')) || prefix.contains(QLatin1Char('\\')) ||
           prefix.contains(QStringLiteral("..")) || prefix.contains(QChar(0));
}

} // namespace

frmNewAccount::frmNewAccount(const QString& dataFolder, QWidget* parent)
    : QDialog(parent), m_folder(dataFolder.isEmpty() ? defaultFolder() : dataFolder) {
    // The layout below is given in twips, 1440 to the inch. At 96 dots per inch that is 15 to a
    // pixel, so the width of 7215 comes to 481 pixels and the height of 6015 to 401.
    setObjectName(QStringLiteral("frmNewAccount"));
    setModal(true);
    // The skin set in Form_Load brings its own caption, so the system frame is left off.
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Create New"));
    setFixedSize(tw(this, 7215), tw(this, 6015));

    // The buddy is what makes the letter after "&" work: Alt with that letter moves the focus to
    // the box. The box must therefore exist before its label is made.
    auto label = [this](const QString& text, int x, int y, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgb(57,101,159); font-weight: bold; padding: 0 3px; }"));
        l->move(tw(this, x), tw(this, y));
        l->adjustSize();
        if (buddy)
            l->setBuddy(buddy);
        return l;
    };
    auto box = [this](const QString& name, const QString& tip, int x, int y, int w) {
        auto* b = new QLineEdit(this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setGeometry(tw(this, x), tw(this, y), tw(this, w), tw(this, 330));
        // The filter selects a box's text on focus and, for the year box, holds back characters
        // that are not digits.
        b->installEventFilter(this);
        return b;
    };

    tbCompany = box(QStringLiteral("tbCompany"), QStringLiteral("Company/Organisation Name"), 480, 1290, 6435);
    tbAddress = new QPlainTextEdit(this);
    tbAddress->setObjectName(QStringLiteral("tbAddress"));
    tbAddress->setToolTip(QStringLiteral("Postal Address"));
    // A QPlainTextEdit would otherwise take Tab as text, and the keyboard order set in Form_Load
    // would stop at this box.
    tbAddress->setTabChangesFocus(true);
    tbAddress->setGeometry(tw(this, 480), tw(this, 2145), tw(this, 3435), tw(this, 1200));
    tbSTD = box(QStringLiteral("tbSTD"), QStringLiteral("STD Code"), 4440, 2145, 735);
    tbPhone = box(QStringLiteral("tbPhone"), QStringLiteral("Phone Number"), 5340, 2160, 1575);
    tbEmail = box(QStringLiteral("tbEmail"), QStringLiteral("Email Address"), 4440, 3045, 2475);
    tbPrefix = box(QStringLiteral("tbPrefix"), QString(), 480, 3900, 1815);
    tbYear = box(QStringLiteral("tbYear"), QString(), 3180, 3900, 735);
    tbBal = box(QStringLiteral("tbBal"), QString(), 4440, 3885, 2475);
    // A starting zero lets an institution without an opening balance go through without typing
    // anything here.
    tbBal->setText(QStringLiteral("0"));
    tbPurpose = box(QStringLiteral("tbPurpose"), QString(), 360, 4725, 3555);
    tbOperator = box(QStringLiteral("tbOperator"), QString(), 4440, 4725, 2475);

    label(QStringLiteral("&Title"), 480, 1020, tbCompany);
    label(QStringLiteral("A&ddress"), 480, 1875, tbAddress);
    label(QStringLiteral("Ph&one"), 4440, 1875, tbSTD);
    auto* dash = new QLabel(QStringLiteral("-"), this);
    dash->move(tw(this, 5210), tw(this, 2190));
    label(QStringLiteral("&EMail"), 4440, 2775, tbEmail);
    label(QStringLiteral("&Filename Prefix"), 480, 3630, tbPrefix);
    label(QStringLiteral("&Year"), 3180, 3630, tbYear);
    label(QStringLiteral("Opening &Balance"), 4440, 3615, tbBal);
    label(QStringLiteral("P&urpose"), 360, 4455, tbPurpose);
    label(QStringLiteral("Oper&ator"), 4440, 4455, tbOperator);

    auto button = [this](const QString& name, const QString& caption, int x) {
        auto* b = gMain::makeSkinnedButton(this, name, caption);
        // The position goes in as twips, without the tw conversion used for the plain Qt widgets.
        b->setLeft(x);
        b->setTop(5340);
        return b;
    };
    cbOk = button(QStringLiteral("cbOk"), QStringLiteral("Ok"), 2400);
    cbCancel = button(QStringLiteral("cbCancel"), QStringLiteral("Cancel"), 3960);
    connect(cbOk, &ctrl_SkinableButton::Click, this, &frmNewAccount::cbOk_Click);
    connect(cbCancel, &ctrl_SkinableButton::Click, this, &frmNewAccount::cbCancel_Click);

    connect(tbCompany, &QLineEdit::textChanged, this,
            [this] { limitText(tbCompany, 150, QStringLiteral("Title (Company Name)")); });
    connect(tbEmail, &QLineEdit::textChanged, this,
            [this] { limitText(tbEmail, 25, QStringLiteral("Email")); });
    connect(tbYear, &QLineEdit::textChanged, this,
            [this] { limitText(tbYear, 4, QStringLiteral("Year")); });
    // The address has its own check because limitText takes only a QLineEdit. Line breaks count
    // towards the 150.
    connect(tbAddress, &QPlainTextEdit::textChanged, this, [this] {
        if (tbAddress->toPlainText().size() > 150)
            gMain::textLimitWarn(tbAddress, 150, QStringLiteral("Address"));
    });

    // Comes last because the tab order needs the boxes and both buttons to exist.
    Form_Load();
}

frmNewAccount::~frmNewAccount() = default;

void frmNewAccount::Form_Load() {
    skinForm = ctrl_SkinableForm::applyDialogSkin(this, QStringLiteral("Create New"));
    skinForm->lower();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        move(r.center() - rect().center());
    }
    // Each call places the second widget right after the first, so the calls form a chain and have
    // to stay in this order. A new box needs a link on both sides.
    setTabOrder(tbCompany, tbAddress);
    setTabOrder(tbAddress, tbSTD);
    setTabOrder(tbSTD, tbPhone);
    setTabOrder(tbPhone, tbEmail);
    setTabOrder(tbEmail, tbPrefix);
    setTabOrder(tbPrefix, tbYear);
    setTabOrder(tbYear, tbBal);
    setTabOrder(tbBal, tbPurpose);
    setTabOrder(tbPurpose, tbOperator);
    // The buttons are stops of their own; Enter on one presses it.
    cbOk->setFocusPolicy(Qt::StrongFocus);
    cbCancel->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(tbOperator, cbOk);
    setTabOrder(cbOk, cbCancel);
    tbCompany->setFocus();
}

// Runs in the constructor's initialiser list, before any control exists, so it must not use them.
// The home folder stands in when there is no data folder.
QString frmNewAccount::defaultFolder() {
    const QString dir = gMain::userDataFolder();
    return dir.isEmpty() ? QDir::homePath() : dir;
}

void frmNewAccount::limitText(QLineEdit* box, int max, const QString& label) {
    // A text of exactly max characters passes: for the year, 4 characters are fine and the fifth
    // brings the warning.
    if (box->text().size() > max)
        gMain::textLimitWarn(box, max, label);
}

bool frmNewAccount::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            // The purpose and operator boxes keep their cursor and are not selected. For the
            // others the selection waits for the event loop, so that the click which gave the
            // focus can't undo it.
            if (edit != tbPurpose && edit != tbOperator)
                QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        }
    } else if (watched == tbYear && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const QString t = ke->text();
        // Digits only; keys without a character (arrows, Backspace, Tab) go through.
        if (!t.isEmpty() && t.at(0).isPrint() && !(t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9'))) {
            // The refused key is swallowed here and the cursor goes to the end of the year. Pasted
            // text does not come this way as typed characters, so cbOk_Click still has to check
            // the range.
            tbYear->setCursorPosition(tbYear->text().size());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Creates the file first and then fills it in one transaction: the operator's Titles row, the
// officer's row and the cash account. The caller has to make sure that path is free, because a
// failure after the creation removes the file at that path.
Status frmNewAccount::createInstitutionFile(const QString& path, const NewInstitution& inst) {
    const QString password = databasePassword();
    if (const Status s = gNewMDB::createDataFile(path, password); !s)
        return s;
    // Used for the failures after the file exists. A half-made file left behind would make the
    // next Ok report that the data file exists.
    auto fail = [&path](const QString& error) {
        QFile::remove(path);
        return Status::fail(error);
    };
    // Both hashes are made before the database is opened, so the rows hold no password in clear
    // and a failed hash costs no open connection.
    const QString opHash = passwordHash::make(passwordHash::initialOperatorPassword());
    const QString aoHash = passwordHash::make(passwordHash::initialOfficerPassword());
    if (opHash.isEmpty() || aoHash.isEmpty())
        return fail(QStringLiteral("The initial passwords could not be prepared."));

    // Declared outside the block so that the first error outlives the connection. The file is
    // removed for a failed write only after the connection has been closed.
    Status written;
    {
        db::Connection conn;
        if (const Status s = conn.open(path, password); !s)
            return fail(s.error());
        db::Transaction tx(conn);
        written = tx.status();
        // Each step runs only if the one before it worked, so the first error is the one reported
        // and the commit is reached only with all three rows in place. Phone is joined from two
        // boxes: "011" and "2345678" become "011-2345678".
        if (written)
            written = conn.exec(QStringLiteral("INSERT INTO Titles (Title, Year, Address, Phone, EMail, LockData, LogIn) "
                                               "VALUES (?, ?, ?, ?, ?, 0, ?)"),
                                {inst.title.trimmed(), inst.year, inst.address.trimmed(),
                                 QString(inst.std + QLatin1Char('-') + inst.phone).trimmed(),
                                 inst.email.trimmed(), opHash});
        // Must come after the operator's row. The login reads Titles by rowid and takes the first
        // row as the operator and the second as the officer.
        if (written)
            written = conn.exec(QStringLiteral("INSERT INTO Titles (LogIn) VALUES (?)"), {aoHash});
        // The opening balance is stored on the cash account and not in Titles. This row takes the
        // phone number without the STD code.
        if (written)
            written = conn.exec(
                QStringLiteral("INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Type_IE, Level, OBalance, "
                               "Address, Phone, Purpose, Operator) VALUES ('C', 'Cash Account', 'G', 'D', "
                               "'IE', 1, ?, ?, ?, ?, ?)"),
                {inst.openingBalance, inst.address.trimmed(), inst.phone.trimmed(),
                 inst.purpose.trimmed(), inst.op.trimmed()});
        if (written)
            written = tx.commit();
        conn.close();
    }
    if (!written)
        return fail(written.error());
    return Status::success();
}

void frmNewAccount::cbOk_Click() {
    // Returns nothing, so each check below can refuse and leave the method in one statement. The
    // window stays open with what was typed.
    auto refuse = [](const QString& text, QWidget* field,
                     const QString& title = QStringLiteral("Error")) {
        gMain::beepMsg(text, msgCode::Exclamation, title);
        field->setFocus();
    };
    const QString title = tbCompany->text().trimmed();
    if (title.isEmpty())
        return refuse(QStringLiteral("Invalid Company/Organisation Name Specified."), tbCompany);
    const double yearValue = gMain::val(tbYear->text());
    // The range is tested before the cast, since casting a double that does not fit an int is
    // undefined. A number outside it becomes 0 and then fails the next test; 2024.6 is cut to
    // 2024.
    const int year = (yearValue >= -32768 && yearValue <= 32767) ? static_cast<int>(yearValue) : 0;
    if (year < 1990 || year > 2100)
        return refuse(QStringLiteral("Invalid Year Specified."), tbYear);
    const QString prefix = tbPrefix->text().trimmed();
    if (prefix.isEmpty())
        return refuse(QStringLiteral("Missing Filename Prefix."), tbPrefix);
    // Tested before the path is built, because the existence check and the creation below both
    // rely on a plain name.
    if (badPrefix(prefix))
        return refuse(QStringLiteral("Invalid Filename Prefix.") + crlf +
                          QStringLiteral("The prefix is the start of a file name: it can't hold \"/\", \"\\\" or \"..\"."),
                      tbPrefix);
    // An opening balance may be negative (an overdrawn account).
    const Result<qint64> opening = gMain::parseAmount(tbBal->text(), true);
    // The error text from parseAmount is shown under the heading, so the user sees why the amount
    // was refused.
    if (!opening)
        return refuse(QStringLiteral("Invalid Opening Balance.") + crlf + opening.error(), tbBal);

    // Prefix "ABC" and year 2024 give ABC2024.MDB in the chosen folder.
    const QString path = QDir(m_folder).filePath(prefix + QString::number(year) + QStringLiteral(".MDB"));
    // Any file of the name, whatever the case of its ending, is the year's file.
    if (QFileInfo::exists(path) || QFileInfo::exists(gMain::yearFilePath(m_folder, prefix, year)))
        return refuse(QStringLiteral("Data File Exists. Can't Create a New File."), tbYear,
                      QStringLiteral("New Account"));

    // The texts go in as typed, and createInstitutionFile does the trimming; only title and prefix
    // are trimmed already, for the checks above.
    NewInstitution inst;
    inst.title = title;
    inst.address = tbAddress->toPlainText();
    inst.std = tbSTD->text();
    inst.phone = tbPhone->text();
    inst.email = tbEmail->text();
    inst.year = year;
    inst.prefix = prefix;
    inst.openingBalance = gMain::fromPaise(*opening);
    inst.purpose = tbPurpose->text();
    inst.op = tbOperator->text();

    // The folder may not exist yet, and the file can't be created without it.
    QDir().mkpath(m_folder);
    const Status made = createInstitutionFile(path, inst);
    if (!made) {
        gMain::beepMsg(QStringLiteral("Error Creating Data File.") + crlf + made.error(),
                       msgCode::Question, QStringLiteral("New Year Account"));
        // The window stays open after a failure, so the entries are kept for another try.
        return;
    }
    // Set only once the file is complete, so a failed attempt leaves no path here.
    m_created = path;
    // The restarted program opens its dialog in this folder.
    appSettings::set(QStringLiteral("Source"), QStringLiteral("Path"), m_folder);
    // Written out now because a new copy of the program is about to read these settings.
    appSettings::sync();
    gMain::beepMsg(QStringLiteral("New Data File Created Successfully.") + crlf +
                       QStringLiteral("Restarting the Application."),
                   msgCode::Information, QStringLiteral("New Account"));
    // Set before the dialog closes, so that reject and closeEvent don't take this for a cancel and
    // ask the program to quit.
    m_ending = true;
    // The new copy must not find this one still holding the single-instance lock.
    gMain::releaseInstanceLock();
    appControl::restart();
    done(QDialog::Accepted);
}

void frmNewAccount::cbCancel_Click() {
    m_ending = true;
    // With m_cancelReturns set, the caller just gets Rejected and the program goes on; otherwise
    // cancelling ends it.
    if (!m_cancelReturns)
        appControl::quit(0);
    done(QDialog::Rejected);
}

void frmNewAccount::closeEvent(QCloseEvent* event) {
    // Closing the window is Cancel.
    if (!m_ending) {
        m_ending = true;
        if (!m_cancelReturns)
            appControl::quit(0);
    }
    // The base class may call reject from here. As m_ending is set by now, that goes straight to
    // QDialog::reject and there is no second quit.
    QDialog::closeEvent(event);
}

void frmNewAccount::reject() {
    // Esc: Cancel, whatever it leads to.
    if (!m_ending)
        return cbCancel_Click();
    // Reached once the ending has begun. cbCancel_Click sets m_ending and closes through done, so
    // the two methods don't call each other in a loop.
    QDialog::reject();
}

void frmNewAccount::keyPressEvent(QKeyEvent* event) {
    // Enter is Ok: the line boxes pass it on (the address box keeps it for its lines,
    // a focused button takes it itself).
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter key of the number pad carries KeypadModifier, so that bit is masked out and both
    // keys work. Enter with Shift, Ctrl or Alt is left to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        cbOk_Click();
        // Returns without the base class, whose own handling of Enter could press a default button
        // as well.
        return;
    }
    QDialog::keyPressEvent(event);
}
