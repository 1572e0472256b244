#include "transfer/YearEndRun.h"

#include "core/AppControl.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "transfer/YearEndPosting.h"

#include "controls/ctrl_TimerLabel.h"
#include "controls/ctrl_Twips.h"

#include <QFileInfo>

namespace yearEnd {

namespace {

const QString crlf = QStringLiteral("\r\n");

// The blinking status label at the right of the main window, left of the zoom slider,
// while the posting runs.
class WorkingLabel {
public:
    WorkingLabel() {
        frmMain* w = frmMain::instance();
        if (!w || !w->lblTmr) return;
        m_label = w->lblTmr;
        m_label->setCaption(QString::fromLatin1(workingText));
        m_label->Refresh();
        const int slide = w->pbSlide ? w->pbSlide->width() : 0;
        m_label->move(w->width() - m_label->width() - slide - twips::toPx(360, w), m_label->y());
        m_label->raise();
        m_label->setEnabled(true);
    }
    ~WorkingLabel() { hide(); }
    void hide() {
        if (m_label) m_label->setEnabled(false);
        m_label = nullptr;
    }

private:
    ctrl_TimerLabel* m_label = nullptr;
};

// A message box without the two tones.
void plainMsg(const QString& prompt, int icon, const QString& title) {
    MsgRequest r;
    r.prompt = prompt;
    r.icon = icon;
    r.buttons = msgCode::OkOnly;
    r.title = title;
    gMain::msgService()->show(r);
}

} // namespace

void toolsPostPreviousYear(int addCode) {
    // Nothing lets events run while it works, but a second call from inside a message
    // box's loop must not start another posting.
    static bool running = false;
    if (running) return;
    running = true;
    struct Done {
        ~Done() { running = false; }
    } done;

    SessionState& s = gMain::state();
    s.prevYearFile = sourcePathFor(s.dataFolder, s.filePrefix, s.institution.year);
    s.postingDone = false;
    if (!gMain::fileExists(s.prevYearFile)) {
        gMain::beepMsg(QStringLiteral("File Not Found for Posting.") + crlf + s.prevYearFile +
                           QStringLiteral(" is Missing."),
                       msgCode::Exclamation, QStringLiteral("Error"));
        return;
    }

    Result<PostingSummary> posted = Result<PostingSummary>::fail(QString());
    {
        gMain::BusyScope busy;
        WorkingLabel label;
        PostingRequest request;
        request.sourcePath = s.prevYearFile;
        request.password = gMain::yearKeyOf(s.prevYearFile).password();
        request.addCode = addCode;
        request.titleYear = s.institution.year;
        if (addCode == addCodeNewYear) {
            // The new year's file is built beside its name and takes it only when whole.
            const auto cs = db::parseConnectionString(s.postTargetConn);
            if (!cs)
                posted = Result<PostingSummary>::fail(cs.error());
            else
                posted = finishNewYearFile(cs->dataSource, request);
        } else {
            // The target gets a connection of its own; the shared ones stay on the open file.
            db::Connection target;
            if (const Status open = target.openConnectionString(s.postTargetConn); !open)
                posted = Result<PostingSummary>::fail(open.error());
            else
                posted = postClosingBalances(request, target);
            target.close();
        }
    }
    if (!posted) {
        gMain::beepMsg(QStringLiteral("Posting Failed. Nothing was changed.") + crlf +
                           posted.error(),
                       msgCode::Exclamation, QStringLiteral("Error"));
        return;
    }
    s.postingDone = true;
    // Openings posted into the open file: the pick lists and the day's balances follow.
    if (addCode != addCodeNewYear) {
        const auto target = db::parseConnectionString(s.postTargetConn);
        if (target && QFileInfo(target->dataSource) == QFileInfo(s.dataFile)) {
            YearBook& book = YearBook::instance();
            book.notifyHeadsChanged();
            if (const auto day = gMain::parseDisplayDate(s.curDate)) book.notifyEntriesChanged(*day);
        }
    } else {
        YearBook::instance().notifyYearFilesChanged();
    }
    if (s.silentPosting) return;

    plainMsg(QStringLiteral("Posting Done Successfully.") + crlf +
                 QStringLiteral("Restart to take effect."),
             msgCode::Information, QStringLiteral("Done"));
    // The main window's unload gives the grids their wheel back, closes the shared
    // connections and ends through the application-control seam.
    if (frmMain* w = frmMain::instance())
        w->Form_Unload();
    else
        appControl::quit(0);
}

} // namespace yearEnd
