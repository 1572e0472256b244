#include "transfer/YearEndRun.h"

#include "core/AppControl.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/shell/MainFrame.h"
#include "transfer/YearEndPosting.h"

#include <QFileInfo>

namespace yearEnd {

namespace {

const QString crlf = QStringLiteral("\r\n");

// The blinking status label at the right of the main window, left of the zoom slider,
// while the posting runs.
class WorkingLabel {
public:
    WorkingLabel() : m_shown(mainFrame::showProgress(QString::fromLatin1(workingText))) {}
    ~WorkingLabel() { hide(); }
    void hide() {
        if (m_shown) mainFrame::hideProgress();
        m_shown = false;
    }

private:
    bool m_shown = false;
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

PostingTarget openFileTarget() {
    const YearBook& book = YearBook::instance();
    PostingTarget t;
    t.addCode = addCodeTools;
    t.path = book.dataFile();
    t.titleYear = book.institution().year;
    return t;
}

bool toolsPostPreviousYear(const PostingTarget& target) {
    // Nothing lets events run while it works, but a second call from inside a message
    // box's loop must not start another posting.
    static bool running = false;
    if (running) return false;
    running = true;
    struct Done {
        ~Done() { running = false; }
    } done;

    const SessionState& s = gMain::state();
    const int addCode = target.addCode;
    const QString source = sourcePathFor(YearBook::instance().dataFolder(),
                                         YearBook::instance().filePrefix(), target.titleYear);
    if (!gMain::fileExists(source)) {
        gMain::beepMsg(QStringLiteral("File Not Found for Posting.") + crlf + source +
                           QStringLiteral(" is Missing."),
                       msgCode::Exclamation, QStringLiteral("Error"));
        return false;
    }

    Result<PostingSummary> posted = Result<PostingSummary>::fail(QString());
    {
        gMain::BusyScope busy;
        WorkingLabel label;
        PostingRequest request;
        request.sourcePath = source;
        request.password = gMain::yearKeyOf(source).password();
        request.addCode = addCode;
        request.titleYear = target.titleYear;
        if (addCode == addCodeNewYear) {
            // The new year's file is built beside its name and takes it only when whole.
            posted = finishNewYearFile(target.path, request);
        } else {
            // The target gets a connection of its own; the shared ones stay on the open file.
            db::Connection conn;
            if (const Status open =
                    conn.open(target.path, gMain::yearKeyOf(target.path).password());
                !open)
                posted = Result<PostingSummary>::fail(open.error());
            else
                posted = postClosingBalances(request, conn);
            conn.close();
        }
    }
    if (!posted) {
        gMain::beepMsg(QStringLiteral("Posting Failed. Nothing was changed.") + crlf +
                           posted.error(),
                       msgCode::Exclamation, QStringLiteral("Error"));
        return false;
    }
    // Openings posted into the open file: the pick lists and the day's balances follow.
    YearBook& book = YearBook::instance();
    if (addCode != addCodeNewYear) {
        if (QFileInfo(target.path) == QFileInfo(book.dataFile())) {
            book.notifyHeadsChanged();
            if (const auto day = gMain::parseDisplayDate(s.curDate)) book.notifyEntriesChanged(*day);
        }
    } else {
        book.notifyYearFilesChanged();
    }

    plainMsg(QStringLiteral("Posting Done Successfully.") + crlf +
                 QStringLiteral("Restart to take effect."),
             msgCode::Information, QStringLiteral("Done"));
    // The main window's unload gives the grids their wheel back, closes the shared
    // connections and ends through the application-control seam.
    if (!mainFrame::unload()) appControl::quit(0);
    return true;
}

} // namespace yearEnd
