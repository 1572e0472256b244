/*
 * Fills an open Day Book from a file or from pasted text and shows the messages on the way. The
 * entry functions at the end reach the importer kept as a child of the Day Book's window. An
 * import has two steps: importClick picks a file and offers its dates, and the panel's Ok leads to
 * importChosen, which reads the file again and appends the rows. A paste is planned in full first,
 * then carried out day by day, with finished days accepted into the cash book before the next one
 * opens.
 */
#include "transfer/SheetImports.h"

#include "cashbook/BookPosting.h"
#include "cashbook/CashBookView.h"
#include "cashbook/DayAddRecord.h"
#include "cashbook/DayBookImportTarget.h"
#include "cashbook/DayBookState.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/data/YearLoader.h"
#include "core/gMain.h"
#include "core/shell/MainPane.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/gcDlg.h"
#include "transfer/AccessReader.h"
#include "transfer/DayBookDatePanel.h"
#include "transfer/DayBookImport.h"
#include "transfer/SheetReader.h"

#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>

namespace sheetImports {

namespace {

using dayBookImport::Source;

SessionState& S() {
    return gMain::state();
}

void tell(const QString& prompt, int icon, const QString& title = QString()) {
    gMain::beepMsg(prompt, icon, msgCode::OkOnly, title);
}

// The Day Book's imports: the file of the last Import and its date panel.
class DayBookImporter : public QObject {
public:
    // The window is the parent and deletes the importer with itself.
    explicit DayBookImporter(DayBookImportTarget* rp) : QObject(rp->importWindow()), m_rp(rp) {
        setObjectName(QStringLiteral("dayBookImporter"));
    }

    static DayBookImporter* of(DayBookImportTarget* rp) {
        // The name is what identifies the importer, so it must match the one set in the
        // constructor. Finding the same object again keeps the panel and the chosen file between
        // calls.
        auto* found = rp->importWindow()->findChild<DayBookImporter*>(
            QStringLiteral("dayBookImporter"), Qt::FindDirectChildrenOnly);
        return found ? found : new DayBookImporter(rp);
    }

    void importClick();
    void paste(const QString& text);

private:
    DayBookDatePanel* panel();
    // The source of the last Import read and checked in full; the reason shown when it
    // can't be read.
    std::optional<Source> readSource(bool atOk);
    // The day-book sheet of a workbook, read and checked; the reason shown when it can't be.
    std::optional<Source> importExcel(const QString& workbookPath);
    void importChosen(const QStringList& chosen);
    // Accepts the groups shown, as imported, without the count message; false (shown)
    // when refused.
    bool acceptShown();
    // Appends the groups and saves the Day Book; a refused save puts the grid back.
    bool appendAndSave(const QList<dayBook::Group>& groups);
    QString shownDay() const;

    DayBookImportTarget* m_rp;
    DayBookDatePanel* m_panel = nullptr;
    // Set at the click and needed again at Ok; m_workbook says which reader the file takes, so the
    // two must change together.
    QString m_file;
    bool m_workbook = false;
};

DayBookDatePanel* DayBookImporter::panel() {
    // Made at the first import and kept, so the signal is connected once and an Ok runs one
    // import. Cancel needs no action here.
    if (!m_panel) {
        m_panel = new DayBookDatePanel(m_rp->datePanelParent(), m_rp->datePanelGrid());
        connect(m_panel, &DayBookDatePanel::chosen, this,
                [this](int index, const QStringList& dates) {
                    if (index == 0) importChosen(dates);
                });
    }
    return m_panel;
}

QString DayBookImporter::shownDay() const {
    // The day shown in the main window comes first; the day the Day Book was opened on serves only
    // when there is no day pane.
    frmMain* frame = frmMain::instance();
    if (frame && frame->dayPane()) return frame->dayPane()->shownDate();
    return m_rp->openedDay();
}

// Runs at the click and again at Ok, so the rows imported are those in the file at that moment.
// atOk only changes the wording shown when the Access table has no rows.
std::optional<Source> DayBookImporter::readSource(bool atOk) {
    const QString failed = QStringLiteral("Import Failed");
    if (m_workbook) return importExcel(m_file);
    auto file = AccessFile::open(m_file);
    if (!file) {
        tell(QStringLiteral("The file could not be read.\r\n") + file.error(), msgCode::Exclamation,
             failed);
        return std::nullopt;
    }
    auto source = dayBookImport::readIndents(**file);
    if (!source) {
        tell(QStringLiteral("The file could not be read.\r\n") + source.error(),
             msgCode::Exclamation, failed);
        return std::nullopt;
    }
    if (source->rows.isEmpty()) {
        if (atOk)
            tell(QStringLiteral("No records found on the selected date(s)."), 0);
        else
            tell(QStringLiteral("No records found to import in the data file."),
                 msgCode::Information);
        return std::nullopt;
    }
    return *source;
}

std::optional<Source> DayBookImporter::importExcel(const QString& workbookPath) {
    const QString failed = QStringLiteral("Import Failed");
    const auto book = sheet::readWorkbook(workbookPath);
    if (!book) {
        tell(QStringLiteral("The workbook could not be read.\r\n") + book.error(),
             msgCode::Exclamation, failed);
        return std::nullopt;
    }
    auto source = dayBookImport::readSheet(*book);
    if (!source) {
        tell(source.error(), msgCode::Exclamation, failed);
        return std::nullopt;
    }
    return *source;
}

void DayBookImporter::importClick() {
    m_rp->hidePopups();
    gcDlg::Settings& d = gcDlg::settings();
    d.dlgCancelError = true;
    d.dlgDefaultExt = QStringLiteral("mdb");
    d.dlgDialogTitle = QStringLiteral("Open");
    d.dlgFileName = QStringLiteral("*.mdb");
    d.dlgFilter = QStringLiteral("Microsoft Access Database Files(*.mdb)|*.mdb|"
                                 "Microsoft Excel Files(*.xls;*.xlsx)|*.xls;*.xlsx");
    // The settings are shared and outlive this call, so a cancel left by an earlier dialog has to
    // be cleared before this one opens.
    d.dlgCancelled = false;
    gcDlg::showCommonDialog(gcDlg::ActionOpen);
    if (d.dlgCancelled) return;
    m_file = d.dlgFileName;
    // Workbooks by their extension in any case; anything else is taken for an Access file.
    const QString ext = QFileInfo(m_file).suffix().toLower();
    m_workbook = ext == QLatin1String("xls") || ext == QLatin1String("xlsx");
    const auto source = readSource(false);
    // Only the dates are used from this first reading; its rows are let go and read anew at Ok.
    if (!source || source->dates.isEmpty()) return;
    panel()->showDates(source->dates);
}

bool DayBookImporter::acceptShown() {
    // The Day Book's groups go into the cash book through the book, which tells the
    // day pane; the Day Book then starts empty on the next day.
    db::Connection conn;
    Status st = gMain::openYear(conn);
    if (!st.ok()) {
        tell(st.error(), msgCode::Exclamation, QStringLiteral("Error"));
        return false;
    }
    // The groups are taken from the Day Book and not from the paste plan, so those that were
    // pending before the paste are accepted along with the pasted ones.
    const dayBookAccept::AcceptResult r =
        bookPosting::accept(conn, m_rp->groups(), {/*importedBatch*/ true, /*quiet*/ true});
    if (r.status != dayBookAccept::AcceptStatus::Accepted) {
        tell(r.message,
             r.status == dayBookAccept::AcceptStatus::Mismatch ? msgCode::Question
                                                               : msgCode::Exclamation,
             QStringLiteral("Error"));
        m_rp->showPendingTotals();
        return false;
    }
    m_rp->showAccepted();
    return true;
}

bool DayBookImporter::appendAndSave(const QList<dayBook::Group>& groups) {
    // No groups counts as success, so a paste with no rows for the shown day goes on to the next
    // day without a save.
    if (groups.isEmpty()) return true;
    return m_rp->showAppended(dayBookImport::withGroups(m_rp->shownRows(), groups));
}

void DayBookImporter::importChosen(const QStringList& chosen) {
    YearBook& book = YearBook::instance();
    int count = 0;
    {
        // The block ends the busy state before the count message is shown; count lives outside it
        // for that reason.
        gMain::BusyScope hourglass;
        // Has to come before buildGroups, which is handed this stamp for its groups.
        book.setBatchStamp(gMain::batchStamp(QDateTime::currentDateTime()));
        const auto source = readSource(true);
        if (!source) return;
        const dayBookImport::Built built = dayBookImport::buildGroups(
            *source, chosen, shownDay(), book.batchStamp(), gMain::headLookup());
        // These groups are still appended below; the message only tells the officer which codes
        // have no head.
        for (const QString& code : built.missingCodes)
            tell(QStringLiteral("No Account Head Found for Code ") + code, msgCode::Information);
        if (!appendAndSave(built.groups)) return;
        count = built.count;
    }
    // The count includes rows without a code, so it can be higher than the number of groups added.
    // Ok with no date ticked saves nothing and shows 0.
    tell(QString::number(count) + QStringLiteral(" Records Imported."), msgCode::Information);
    m_rp->setImportedBatch(true);
    m_rp->focusGroups();
}

void DayBookImporter::paste(const QString& given) {
    SessionState& s = S();
    YearBook& book = YearBook::instance();
    // Without an officer login the paste ends here with no message.
    if (!s.officerLogin) return;
    const QString text = given.isEmpty() ? QGuiApplication::clipboard()->text() : given;
    frmMain* frame = frmMain::instance();

    dayBookImport::PasteContext context;
    context.shownDay = gMain::parseDisplayDate(shownDay()).value_or(QDate());
    // A year bound that can't be parsed becomes an invalid date; for the start, that makes
    // planPaste skip its year check.
    context.yearStart = gMain::parseIsoDate(book.yearStart()).value_or(QDate());
    context.yearEnd = gMain::parseIsoDate(book.yearEnd()).value_or(QDate());
    context.pending = m_rp->shownRows().totals();
    context.heads = &gMain::headLookup();
    // Checked in full first: a stop changes nothing.
    const dayBookImport::PastePlan plan = dayBookImport::planPaste(text, context);
    if (plan.stop) {
        tell(plan.stop->prompt, plan.stop->icon, plan.stop->title);
        return;
    }

    m_rp->hidePopups();
    bool accepted = false; // a day was accepted on the way
    {
        gMain::BusyScope hourglass;
        // Set once ahead of the loop, so the days of one paste are stamped as one batch.
        book.setBatchStamp(gMain::batchStamp(QDateTime::currentDateTime()));
        for (int i = 0; i < plan.days.size(); ++i) {
            const dayBookImport::PasteDay& day = plan.days[i];
            // The first entry is the day already open; only later ones need the main window to
            // move.
            if (i > 0) {
                if (plan.days[i - 1].acceptBeforeNext) {
                    // A refusal ends the paste part-way: days accepted earlier in this loop stay
                    // accepted, and groups already saved are not taken back.
                    if (!acceptShown()) return; // refused: shown
                    accepted = true;
                }
                // The main window moves on to the day, as a New Day would, and the Day
                // Book opens on it.
                cashBook::dayBookState().setNewDayPending(true);
                if (CashBookView* view = CashBookView::installed()) view->setNewDayStart(true);
                DayViewPane* pane = frame ? frame->dayPane() : nullptr;
                if (!pane) return;
                frame->setPickDay(day.day);
                pane->showPickedDay(day.day, true);
                // Success alone is not enough: the Day Book must have opened on the planned day,
                // or the groups would be added under another one.
                if (!cashBook::dayAddRecord(*frame, 0) ||
                    m_rp->openedDay() != gMain::displayDate(day.day))
                    return; // refused: shown
                m_rp->hidePopups();
            }
            // The plan is const and its groups have no batch stamp yet, so a copy is stamped.
            QList<dayBook::Group> groups = day.groups;
            for (dayBook::Group& g : groups)
                g.bookId = book.batchStamp();
            if (!appendAndSave(groups)) return;
        }
    }
    m_rp->focusGroups();
    // The totals come from the grid after the last append, so groups from before the paste count
    // too. When earlier days were accepted, a balanced last day is accepted as well; otherwise the
    // rows are only saved and wait for the officer. An unbalanced rest gets no count message.
    if (m_rp->shownRows().totals().balanced()) {
        if (accepted) {
            if (!acceptShown()) return;
            tell(QString::number(plan.count) + QStringLiteral(" Records are accounted."),
                 msgCode::Information);
        } else {
            tell(QString::number(plan.count) + QStringLiteral(" Records Pasted."),
                 msgCode::Information);
        }
    }
    // What is left of the paste waits as imported groups.
    if (!m_rp->groups().isEmpty()) m_rp->setImportedBatch(true);
    if (accepted) {
        cashBook::dayBookState().setNewDayPending(false);
        if (CashBookView* view = CashBookView::installed()) view->setNewDayStart(false);
        // What is left is saved; the Day Book closes on the last day reached.
        m_rp->closeKept();
        if (frame && frame->fgData) frame->fgData->setFocus();
    }
}

} // namespace

// A null widget or one that is no import target gives false and nothing runs. True means the
// import was started, not that rows came in: the officer may cancel, and the date panel answers
// later.
bool importDayBook(QWidget* dayBook) {
    auto* rp = dynamic_cast<DayBookImportTarget*>(dayBook);
    if (!rp) return false;
    DayBookImporter::of(rp)->importClick();
    return true;
}

// An empty text makes paste read the clipboard. True is returned for a stopped or refused paste
// too, as its message has already been shown.
bool pasteDayBook(QWidget* dayBook, const QString& text) {
    auto* rp = dynamic_cast<DayBookImportTarget*>(dayBook);
    if (!rp) return false;
    DayBookImporter::of(rp)->paste(text);
    return true;
}

} // namespace sheetImports
