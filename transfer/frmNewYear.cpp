/*
 * Runs one modeless dialog in one of two modes, fixed at construction by m_modifyTitle. The
 * constructor builds the controls and then calls Form_Load, which fills them from the open
 * YearBook and decides what can be edited. Ok leads to okNewYear, which makes a file for the year
 * and posts into it, or to okModify, which writes the title row and then updates the YearBook in
 * memory. openDialog() holds the dialog on show. Cancel, and Ok once its work is through, end in
 * unload, which forgets the dialog before deleting it.
 */
#include "transfer/frmNewYear.h"

#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/YearBook.h"
#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "core/widgets/WidgetHelpers.h"
#include "transfer/YearEndPosting.h"
#include "transfer/YearEndRun.h"

#include "controls/ctrl_SkinableButton.h"
#include "controls/ctrl_SkinableForm.h"
#include "controls/ctrl_Twips.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {

const QString crlf = QStringLiteral("\r\n");
constexpr int phoneSize = 30; // Titles.Phone: STD code, "-" and number

// Handed out by reference so that callers can set it. A QPointer turns null when its dialog is
// destroyed, so current() can't return a dangling pointer.
QPointer<frmNewYear>& openDialog() {
    static QPointer<frmNewYear> dialog;
    return dialog;
}

int tw(const QWidget* w, int twipsValue) {
    return twips::toPx(twipsValue, w);
}

// Focus moves after the message, so the user lands on the field to correct. A null field leaves
// the focus alone, for errors that no field caused. The void result lets handlers write "return
// refuse(...)".
void refuse(const QString& text, QWidget* field) {
    gMain::beepMsg(text, msgCode::Exclamation, QStringLiteral("Error"));
    if (field) field->setFocus();
}

} // namespace

// Form_Load has to stay last: it writes to the text boxes and lowers the skin beneath controls
// that must exist by then.
frmNewYear::frmNewYear(QWidget* parent, bool modifyTitle)
    : QDialog(parent), m_modifyTitle(modifyTitle) {
    setObjectName(QStringLiteral("frmNewYear"));
    setModal(false);
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("New Year Account"));
    setFixedSize(tw(this, 7260), tw(this, 4380));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(9.75);
    setFont(tahoma);

    auto box = [this](const char* name, const char* tip, int x, int y, int w, int h) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(tip));
        b->setGeometry(tw(this, x), tw(this, y), tw(this, w), tw(this, h));
        // The filter gives each line edit its select-all on focus, and tbYear its key check.
        // tbAddress is built separately and gets neither.
        b->installEventFilter(this);
        return b;
    };
    tbCompany = box("tbCompany", "Company/Organisation Name", 480, 1170, 6435, 315);
    tbAddress = new QPlainTextEdit(this);
    tbAddress->setObjectName(QStringLiteral("tbAddress"));
    tbAddress->setToolTip(QStringLiteral("Postal Address"));
    // Without this, Tab would type a tab character into the address instead of moving on to tbSTD.
    tbAddress->setTabChangesFocus(true);
    tbAddress->setGeometry(tw(this, 480), tw(this, 2025), tw(this, 3435), tw(this, 1200));
    tbSTD = box("tbSTD", "STD Code", 4440, 2025, 735, 315);
    tbPhone = box("tbPhone", "Phone Number", 5340, 2040, 1575, 315);
    tbEmail = box("tbEmail", "Email Address", 4440, 2925, 2475, 315);
    tbPrefix = box("tbPrefix", "", 480, 3780, 1815, 300);
    tbYear = box("tbYear", "", 3000, 3780, 735, 300);

    // The index is the slot in lblNewAc and the end of the object name. The buddy makes the &
    // letter work: Alt+T on "&Title" moves the focus to tbCompany.
    auto label = [this](int index, const QString& text, int x, int y, int w, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QStringLiteral("lblNewAc%1").arg(index));
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral(
            "QLabel { color: white; background: rgb(57,101,159); font-weight: bold; }"));
        l->setGeometry(tw(this, x), tw(this, y), tw(this, w), tw(this, 285));
        l->setBuddy(buddy);
        lblNewAc[index] = l;
    };
    label(0, QStringLiteral("&Title"), 240, 900, 645, tbCompany);
    label(2, QStringLiteral("A&ddress"), 240, 1740, 1110, tbAddress);
    label(3, QStringLiteral("Ph&one"), 4200, 1740, 840, tbSTD);
    label(4, QStringLiteral("&EMail"), 4200, 2640, 780, tbEmail);
    label(1, QStringLiteral("&Filename Prefix"), 240, 3495, 1755, tbPrefix);
    label(6, QStringLiteral("&Year"), 2820, 3495, 735, tbYear);
    // Slot 5 is the dash between STD code and number. It has no buddy and its own style, so it
    // doesn't go through label().
    lblNewAc[5] = new QLabel(QStringLiteral("-"), this);
    lblNewAc[5]->setObjectName(QStringLiteral("lblNewAc5"));
    lblNewAc[5]->setStyleSheet(QStringLiteral("QLabel { color: black; font-weight: bold; }"));
    lblNewAc[5]->move(tw(this, 5220), tw(this, 2055));
    lblNewAc[5]->adjustSize();

    auto button = [this](const char* name, const char* caption, int x) {
        auto* b =
            gMain::makeSkinnedButton(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        b->setGeometry(tw(this, x), tw(this, 3735), tw(this, 1095), tw(this, 315));
        return b;
    };
    cbOk = button("cbOk", "Ok", 4440);
    cbCancel = button("cbCancel", "Cancel", 5760);
    connect(cbOk, &ctrl_SkinableButton::Click, this, &frmNewYear::cbOk_Click);
    connect(cbCancel, &ctrl_SkinableButton::Click, this, &frmNewYear::cbCancel_Click);

    gMain::holdTextLimit(tbCompany, 150, QStringLiteral("Title (Company Name)"));
    gMain::holdTextLimit(tbEmail, 25, QStringLiteral("Email"));
    gMain::holdTextLimit(tbYear, 4, QStringLiteral("Year"));
    // QPlainTextEdit has no maximum length setting, so the address is measured after each change;
    // 150 characters pass and 151 bring the warning.
    connect(tbAddress, &QPlainTextEdit::textChanged, this, [this] {
        if (tbAddress->toPlainText().size() > 150)
            gMain::textLimitWarn(tbAddress, 150, QStringLiteral("Address"));
    });

    setTabOrder(tbCompany, tbAddress);
    setTabOrder(tbAddress, tbSTD);
    setTabOrder(tbSTD, tbPhone);
    setTabOrder(tbPhone, tbEmail);
    setTabOrder(tbEmail, tbPrefix);
    setTabOrder(tbPrefix, tbYear);

    Form_Load();
}

frmNewYear::~frmNewYear() = default;

void frmNewYear::Form_Load() {
    skinForm = ctrl_SkinableForm::applyDialogSkin(this, QStringLiteral("New Year Account"));
    // The skin is made after the controls, so it goes to the bottom of the stacking order to keep
    // them visible.
    skinForm->lower();
    // Screen centre minus the dialog's own centre gives the top left corner: with a centre of
    // (960, 520) and a dialog centre of (241, 145) it moves to (719, 375). Without a screen the
    // position is left as it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    YearBook& book = YearBook::instance();
    tbAddress->setPlainText(book.institution().address);
    tbCompany->setText(book.institution().title);
    tbEmail->setText(book.institution().email);
    // With 2023 open, the box shows 2024.
    tbYear->setText(QString::number(book.institution().year + 1));
    tbSTD->setText(book.institution().stdCode);
    tbPhone->setText(book.institution().phone);
    tbPrefix->setText(book.filePrefix());
    // The new year's file is named from the open one: title, year and prefix are shown only.
    tbCompany->setReadOnly(true);
    tbYear->setReadOnly(true);
    tbPrefix->setReadOnly(true);
    if (m_modifyTitle) loadModifyMode();
}

// Called at the end of Form_Load because it reverses part of it: the title becomes editable again.
// Year and prefix are disabled, as okModify doesn't read them.
void frmNewYear::loadModifyMode() {
    YearBook& book = YearBook::instance();
    tbCompany->setText(book.institution().title);
    tbAddress->setPlainText(book.institution().address);
    tbEmail->setText(book.institution().email);
    tbSTD->setText(book.institution().stdCode);
    tbPhone->setText(book.institution().phone);
    tbYear->setEnabled(false);
    tbPrefix->setEnabled(false);
    tbCompany->setReadOnly(false);
    skinForm->setCaption(QStringLiteral("Modify"));
    setWindowTitle(QStringLiteral("Modify"));
}

frmNewYear* frmNewYear::showNewYear(QWidget* parent) {
    return showInMode(parent, false);
}

frmNewYear* frmNewYear::showModifyTitle(QWidget* parent) {
    return showInMode(parent, true);
}

// The mode can't change after construction, so an open dialog is replaced, not reused. deleteLater
// lets a handler still running in the old one finish. openDialog() already points to the new
// dialog by then, so the late deletion doesn't clear it.
frmNewYear* frmNewYear::showInMode(QWidget* parent, bool modifyTitle) {
    // One dialog at a time, made in the mode it is opened for.
    if (frmNewYear* old = openDialog()) {
        old->hide();
        old->deleteLater();
    }
    auto* dlg = new frmNewYear(parent, modifyTitle);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    openDialog() = dlg;
    dlg->show();
    dlg->activateWindow();
    // Focus starts on the first box that can be edited: the title is read-only in New Year mode.
    if (modifyTitle)
        dlg->tbCompany->setFocus();
    else
        dlg->tbAddress->setFocus();
    return dlg;
}

frmNewYear* frmNewYear::current() {
    return openDialog();
}

// Selecting waits for a zero timer, so it runs after the event that brought the focus; a mouse
// press would otherwise place the cursor and drop the selection. The timer is tied to edit and is
// cancelled if the box is destroyed first.
bool frmNewYear::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    } else if (watched == tbYear && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const QString t = ke->text();
        // Digits and Backspace; keys without a character (arrows, Tab) go on as well.
        if (!t.isEmpty() && t.at(0).isPrint() &&
            !(t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9'))) {
            // Returning true swallows the key: "a" is stopped here, while Backspace has a
            // character that isn't printable and passes.
            tbYear->setCursorPosition(int(tbYear->text().size()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog calls this for Escape and for closing the window, so both leave by the same path as
// Cancel.
void frmNewYear::reject() {
    cbCancel_Click();
}

void frmNewYear::cbCancel_Click() {
    unload();
}

// The pointer is cleared at once because deleteLater runs only later, and current() must not
// return a dialog that is on its way out. The comparison keeps a replaced dialog from clearing the
// pointer to its successor.
void frmNewYear::unload() {
    hide();
    if (openDialog() == this) openDialog() = nullptr;
    deleteLater();
}

void frmNewYear::cbOk_Click() {
    if (m_modifyTitle)
        okModify();
    else
        okNewYear();
}

// The checks run in order and the first failure returns with the dialog still open. No file is
// touched until all of them have passed.
void frmNewYear::okNewYear() {
    YearBook& book = YearBook::instance();
    if (tbCompany->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Invalid Title Name Specified."), tbCompany);
    // The value stays a double until its range is known, because converting NaN or a huge number
    // to int is undefined. A value of 2024.7 counts as 2024; 1990 and 2100 are both accepted.
    const double typed = std::floor(gMain::val(tbYear->text()));
    if (!std::isfinite(typed) || typed < 1990 || typed > 2100)
        return refuse(QStringLiteral("Invalid Year Specified."), tbYear);
    const int year = int(typed);
    const QString prefix = tbPrefix->text().trimmed();
    if (prefix.isEmpty()) return refuse(QStringLiteral("Missing Filename Prefix."), tbPrefix);
    // Prefix "ABC" and year 2024 give ABC2024.MDB in the data folder.
    const QString path =
        QDir(book.dataFolder()).filePath(prefix + QString::number(year) + QStringLiteral(".MDB"));
    // A file of the year under any spelling of its ending is the year's file.
    if (gMain::fileExists(path) ||
        gMain::fileExists(gMain::yearFilePath(book.dataFolder(), prefix, year)))
        return refuse(QStringLiteral("Data File Exists. Can't Create a New File."), tbYear);
    // Made under a hidden name beside the year's: the year's name is taken only by the whole
    // posted file, so a stopped run leaves nothing that passes for a year.
    if (const Status made = yearEnd::startNewYearFile(path, gMain::yearKeyOf(path).password());
        !made)
        return refuse(QStringLiteral("Error Creating Data File.") + crlf + made.error(), nullptr);

    yearEnd::PostingTarget target;
    target.addCode = yearEnd::addCodeNewYear;
    target.path = path;
    target.titleYear = qint16(year);
    // Once posted, the posting has ended the program after its own message.
    if (!yearEnd::toolsPostPreviousYear(target)) {
        // Nothing is kept of the new file; the session goes on with the open file's year.
        yearEnd::dropNewYearFile(path);
        gMain::beepMsg(QStringLiteral("Posting Failed. No New Year Data File was Kept."),
                       msgCode::Exclamation, QStringLiteral("Error"));
    }
    // A failed posting closes the dialog too, unlike the refusals above.
    unload();
}

// Returning before tx.commit() leaves the change uncommitted, so the four values are stored
// together or not at all.
Status frmNewYear::writeTitleRow(db::Connection& conn, const InstitutionHeader& header) {
    db::Transaction tx(conn);
    if (!tx.ok()) return tx.status();
    // Two results must be told apart: a failed query makes first false, while a table without rows
    // gives a null value and leads to the INSERT.
    auto first = conn.scalar(QStringLiteral("SELECT rowid FROM Titles ORDER BY rowid LIMIT 1"));
    if (!first) return Status::fail(first.error());
    // The order must match the column lists of both statements; the UPDATE adds the rowid as a
    // fifth value. STD "044" and number "123456" are stored as "044-123456"; an empty STD code
    // still leaves the dash.
    const QVariantList values{header.title, header.address,
                              header.stdCode + QLatin1Char('-') + header.phone, header.email};
    Status s;
    if (first->isNull())
        s = conn.exec(QStringLiteral("INSERT INTO Titles (Title, Address, Phone, EMail) "
                                     "VALUES (?, ?, ?, ?)"),
                      values);
    else
        s = conn.exec(QStringLiteral("UPDATE Titles SET Title = ?, Address = ?, Phone = ?, "
                                     "EMail = ? WHERE rowid = ?"),
                      values + QVariantList{first->toLongLong()});
    if (!s) return s;
    // The commit can fail as well, so its status is the result.
    return tx.commit();
}

void frmNewYear::okModify() {
    YearBook& book = YearBook::instance();
    // Starting from a copy keeps the values this dialog doesn't edit, such as the year, when
    // setHeader stores the whole header.
    InstitutionHeader header = book.institution();
    header.title = tbCompany->text().trimmed();
    if (header.title.isEmpty())
        return refuse(QStringLiteral("Invalid Title Name Specified."), tbCompany);
    header.address = tbAddress->toPlainText().trimmed();
    header.stdCode = tbSTD->text().trimmed();
    header.phone = tbPhone->text().trimmed();
    header.email = tbEmail->text().trimmed();
    // The 1 is the dash that writeTitleRow puts in. A 5-letter code with a 24-letter number makes
    // 30 and passes; one more letter is refused.
    if (header.stdCode.size() + 1 + header.phone.size() > phoneSize)
        return refuse(
            QStringLiteral("Phone Number too Long.") + crlf +
                QStringLiteral("STD Code, \"-\" and Number Valid upto %1 Letters.").arg(phoneSize),
            tbPhone);

    db::Connection conn;
    Status written = gMain::openYear(conn);
    // The row is written only if the file opened; otherwise written keeps the opening error for
    // the message below.
    if (written) written = writeTitleRow(conn, header);
    // Closed on success and failure alike, before any message waits for the user.
    conn.close();
    if (!written)
        return refuse(QStringLiteral("Title Not Modified.") + crlf + written.error(), nullptr);

    // All five values, so a second Modify starts from what was written.
    book.setHeader(header);
    // Reached only after a successful write; a refusal keeps the dialog and the typed text.
    unload();
}
