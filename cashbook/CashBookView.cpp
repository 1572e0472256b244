/*
 * Fills the day grid, status strip and balance labels of the cash-book view from the open year's
 * data file. attach takes the widgets, reArrangeGrid gives a new grid its columns, and
 * loadCashBookDay reads a day into it, walking on to a neighbouring day when the one asked for is
 * empty. Called after a load, reArrangeGrid colours the rows and picks the current one. A row
 * shown in the strip sends its account code through headFigures to the labels. The cash balance is
 * kept in YearBook, where showCash finds it, so it must be read before it is shown.
 */
#include "cashbook/CashBookView.h"

#include "cashbook/CashBookDay.h"
#include "cashbook/DayBookState.h"
#include "cashbook/HeadBalance.h"
#include "cashbook/Paise.h"
#include "core/AppSettings.h"
#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <cmath>

namespace {

const char* const kSection = "Settings";

SessionState& S() {
    return gMain::state();
}

// Shows the hourglass for a scope.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

using gMain::GridBusy;

// A panel label takes its text's width, so no figure is cut off.
void setPanelText(QLabel* label, const QString& text) {
    if (!label) return;
    label->setText(text);
    label->adjustSize();
}

QString plainDate(const QDate& d) {
    return gMain::displayDate(d);
}

// The colour of an amount in the day grid: a negative amount is drawn red.
QColor amountColor(const QString& text) {
    return text.startsWith(QLatin1Char('-')) ? QColor(Qt::red) : QColor(Qt::black);
}

// An amount cell of the day grid.
void writeAmountCell(FlexGrid* g, int row, int col, const QString& text) {
    g->setTextMatrix(row, col, text);
    g->setCellForeColor(row, col, amountColor(text));
}

// Whether text is already what formatting its amount again gives: a sign, Indian
// grouped digits with no leading zero, two decimals, not zero, at most 13 whole
// digits (so its double reads back to the same figure).
bool dayAmountIsFormatted(QStringView t) {
    // Traced on "1,23,456.50": the point is at 8 of 11 characters, leaving two decimals. From the
    // right, 654 fills its three places before the comma, 32 fills two, and 1 ends the number, so
    // it passes. "123,456.50" fails, because after the first comma a third digit exceeds the pair.
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && t[i] == QLatin1Char('-')) ++i;
    const qsizetype point = t.lastIndexOf(QLatin1Char('.'));
    if (point < i + 1 || n - point != 3) return false;
    auto digit = [&](qsizetype at) { return t[at] >= QLatin1Char('0') && t[at] <= QLatin1Char('9'); };
    if (!digit(point + 1) || !digit(point + 2)) return false;
    // Whole part, read from the right: three digits, then pairs, each run after a comma.
    int digits = 0;
    int run = 0;
    int runMax = 3;
    for (qsizetype k = point - 1; k >= i; --k) {
        if (t[k] == QLatin1Char(',')) {
            // A comma is accepted only after a full run and not as the first character, so
            // "12,34.00" and ",123.00" both fail.
            if (run != runMax || k == i) return false;
            run = 0;
            runMax = 2;
            continue;
        }
        if (!digit(k) || ++run > runMax) return false;
        ++digits;
    }
    if (digits > 13) return false;
    const bool zeroWhole = digits == 1 && t[i] == QLatin1Char('0');
    if (digits > 1 && t[i] == QLatin1Char('0')) return false;
    return !(zeroWhole && t[point + 1] == QLatin1Char('0') && t[point + 2] == QLatin1Char('0'));
}

// An amount cell as writeAmountCell leaves it.
FlexCell amountCell(const QString& text) {
    FlexCell c;
    c.text = text;
    c.hasFore = true;
    c.fore = amountColor(text).rgb();
    return c;
}

// A saved row's number as val() reads it, without its copies for the plain digits
// the load writes.
double slNumber(const QString& text) {
    const qsizetype n = text.size();
    // Fifteen digits stay below 2^53, so the integer below converts to double exactly. A text that
    // is longer, empty, or holds a sign, space or letter goes through val().
    if (n == 0 || n > 15) return gMain::val(text);
    qint64 v = 0;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return gMain::val(text);
        v = v * 10 + (ch.unicode() - '0');
    }
    return double(v);
}

// Whether the saved row's number is inside the locked records.
bool slLocked(double sl) {
    // With lockRec at 120, rows 1 to 120 are locked and 121 is not. A number of 0 or less is never
    // locked.
    return sl > 0 && sl <= YearBook::instance().institution().lockRec;
}

// The day's rows as the grid's lines from row 1 on, each cell made when it is drawn or
// read, as the grid shows them once arranged (amounts coloured, locked rows marked).
class DayRowLines : public FlexRowSource {
public:
    DayRowLines(cashBookDay::DayLines rows, qint32 lockRec)
        : m_rows(std::move(rows)), m_lockRec(lockRec) {}

    int lineCount() const override { return int(m_rows.size()); }

    void cell(int line, int col, FlexCell& out) const override {
        const cashBookDay::DayLines& x = m_rows;
        switch (col) {
        case CashBookView::colSl: {
            const qint64 rec = x.rec(line);
            out.text = QString::number(rec);
            if (rec > 0 && rec <= m_lockRec) {
                out.hasFore = true;
                out.fore = CashBookView::lockedRowColor().rgb();
            }
            break;
        }
        case CashBookView::colRDate:
            out.text = plainDate(x.date(line));
            break;
        case CashBookView::colCode:
            out.text = x.code(line);
            break;
        case CashBookView::colHead:
            out.text = x.head(line);
            break;
        case CashBookView::colDesc:
            out.text = x.narration(line);
            break;
        case CashBookView::colChNo:
            out.text = x.cheque(line);
            break;
        case CashBookView::colChDate:
            if (x.chequeDate(line).isValid()) out.text = plainDate(x.chequeDate(line));
            break;
        case CashBookView::colRptNo:
            if (x.receiptNo(line) > 0) out.text = QString::number(x.receiptNo(line));
            break;
        case CashBookView::colVrNo:
            if (x.voucherNo(line) > 0) out.text = QString::number(x.voucherNo(line));
            break;
        case CashBookView::colReceipts:
            out = amountCell(gMain::formatAmount(x.receipts(line)));
            break;
        case CashBookView::colPayments:
            out = amountCell(gMain::formatAmount(x.payments(line)));
            break;
        case CashBookView::colDBookId:
            out.text = x.dBookId(line);
            break;
        default:
            break;
        }
    }

    QString longestText(int col) const override {
        QString best;
        for (int i = 0; i < lineCount(); ++i) {
            FlexCell c;
            cell(i, col, c);
            if (c.text.size() > best.size()) best = c.text;
        }
        return best;
    }

private:
    cashBookDay::DayLines m_rows;
    qint32 m_lockRec;
};

// The width (twips) a column needs to show its bold caption whole, with the
// grid's cell margins.
int captionTwips(FlexGrid* g, const QString& caption) {
    // The heading is measured in bold because reArrangeGrid sets the captions bold. Twips are 1440
    // to the inch: 100 pixels at 96 dpi become 1500, and rounding up keeps a fraction from cutting
    // the caption.
    QFont font = g->horizontalHeader() ? g->horizontalHeader()->font() : g->font();
    font.setBold(true);
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    const int px = QFontMetrics(font).horizontalAdvance(caption) + 2 * margin + 2;
    return static_cast<int>(std::ceil(px * 1440.0 / twips::dpiOf(g)));
}

// Calls back on every resize of the watched widget.
class ResizeWatch : public QObject {
public:
    explicit ResizeWatch(std::function<void()> onResize) : m_onResize(std::move(onResize)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt gives the widget its new size before it sends this event, so the callback can already
        // measure the new width. The event is then passed on for the grid to handle itself.
        if (event->type() == QEvent::Resize) m_onResize();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onResize;
};

} // namespace

// Names the columns in grid order. The width, alignment and minimum-text lists follow the same
// order, and reArrangeGrid indexes all four up to columnCount, so a column added to one must be
// added to each.
QString CashBookView::captions() {
    return QStringLiteral("Sl,RDate,Code,Head of Account,Description,Ch.No.,Ch.Date,Rpt.No.,"
                          "Vr.No.,Receipts,Payments,dbookid,cashid");
}
QString CashBookView::builtInWidths() {
    return QStringLiteral("650,0,950,3100,2200,1100,1100,650,650,1450,1450,0,0");
}
QString CashBookView::alignments() {
    return QStringLiteral("4,1,1,1,1,1,1,1,1,7,7,1,1");
}

QStringList CashBookView::minTexts() {
    // The widest texts the columns hold: six-digit counters, an instrument with
    // its number, a date, any accepted amount. Every caption is kept whole too.
    const QString counter = QStringLiteral("999999");
    const QString amount = gMain::widestEntryText();
    return {counter,
            QString(),
            QString(),
            QString(),
            QString(),
            QStringLiteral("Cash 999999"),
            QStringLiteral("99-99-9999"),
            counter,
            counter,
            amount,
            amount,
            QString(),
            QString()};
}

// Gives null when the installed hooks are not a CashBookView, so callers must test the result.
CashBookView* CashBookView::installed() {
    return dynamic_cast<CashBookView*>(cashBook::hooks());
}

QString CashBookView::cashLabelText() {
    const YearBook& book = YearBook::instance();
    return QStringLiteral("Cash: ") + (book.cashBalanceKnown()
                                           ? paise::text(book.cashBalancePaise(), true)
                                           : QStringLiteral("Error"));
}

CashBookView::CashBookView() = default;
CashBookView::~CashBookView() = default;

// Can be called again to move to another grid. The filter comes off the old grid first, and the
// fresh TextFit keeps gridResized from touching column widths until reArrangeGrid has set the new
// grid up.
void CashBookView::attach(const CashBookWidgets& widgets) {
    if (m_watched && m_resizeWatch) m_watched->removeEventFilter(m_resizeWatch.get());
    m_w = widgets;
    m_fit = TextFit();
    m_watched = m_w.fgData;
    if (m_watched) {
        if (!m_resizeWatch)
            m_resizeWatch = std::make_unique<ResizeWatch>([this] { gridResized(); });
        m_watched->installEventFilter(m_resizeWatch.get());
    }
}

int CashBookView::gridRowsSetting() const {
    return gMain::blankGridRows;
}

// slot goes in and out: keepOnOpenYear may put another connection in it. The pointer returned
// belongs to slot, so the caller must keep slot alive while using it. On failure the result is
// null and the reason goes to error, which may itself be null.
db::Connection* CashBookView::connection(std::shared_ptr<db::Connection>& slot, QString* error) {
    // A connection left open on the file of another year (or institution) is moved to the
    // one open now.
    if (const Status st = gMain::keepOnOpenYear(slot); !st.ok()) {
        if (error) *error = st.error();
        return nullptr;
    }
    return slot.get();
}

db::Connection* CashBookView::mainConnection(QString* error) {
    std::shared_ptr<db::Connection> slot = YearBook::instance().connection();
    db::Connection* c = connection(slot, error);
    // The local copy is stored back in the book, which keeps the connection alive after this
    // method returns. Otherwise a newly opened one would close here and leave c dangling.
    YearBook::instance().setConnection(slot);
    return c;
}

db::Connection* CashBookView::balanceConnection(QString* error) {
    // The balances read the open file (connStr2 may still name an earlier one). The
    // book's connection serves when it is on that file: opening it again would
    // cost a key check and a schema read for nothing.
    YearBook& book = YearBook::instance();
    if (book.connection() && gMain::onOpenYear(*book.connection())) return book.connection().get();
    std::shared_ptr<db::Connection> slot = book.secondConnection();
    db::Connection* c = connection(slot, error);
    book.setSecondConnection(slot);
    return c;
}

void CashBookView::showStatus(const QString& text) {
    if (m_w.showStatus)
        m_w.showStatus(text);
    else
        gMain::showStatus(text);
}

bool CashBookView::pickAccepts(const QDate& day) {
    if (m_w.setPickDate) return m_w.setPickDate(day);
    const auto first = gMain::parseIsoDate(YearBook::instance().yearStart());
    const auto last = gMain::parseIsoDate(YearBook::instance().yearEnd());
    if (first && day < *first) return false;
    if (last && day > *last) return false;
    return day.isValid();
}

void CashBookView::selectWholeRow(int row) {
    FlexGrid* g = m_w.fgData;
    if (!g || row < 0 || row >= g->rows()) return;
    g->setCurrentCell(row, 0);
    if (auto* sel = g->selectionModel()) {
        auto* m = g->model();
        sel->select(QItemSelection(m->index(row, 0), m->index(row, g->cols() - 1)),
                    QItemSelectionModel::ClearAndSelect);
    }
}

void CashBookView::placeCashLabel() {
    if (!m_w.lblCashBal || !m_w.pbStat) return;
    QLabel* l = m_w.lblCashBal;
    // The label is sized to its text first, because that width decides where its left edge goes,
    // 160 twips being kept free on the right. Call this again whenever the text or the panel's
    // width changes.
    l->adjustSize();
    const int gap = twips::toPx(160, m_w.pbStat);
    l->move(m_w.pbStat->width() - (l->width() + gap), l->y());
}

// ---- layout ----

void CashBookView::fitTextColumns() {
    FlexGrid* g = m_w.fgData;
    if (!g) return;
    const QStringList caps = captions().split(QLatin1Char(','));
    const int usable = twips::fromPx(g->width(), g) - 300;
    // Columns held wider than their listed width for their texts take that
    // room from the text columns.
    int held = 0;
    for (int c = 0; c < columnCount && c < g->cols(); ++c)
        if (c != colHead && c != colDesc) held += g->shownColWidth(c) - g->colWidth(c);
    // The two text columns take up what the others leave. With the built-in widths (sum 13300),
    // nothing held wider and usable at 15000, d is 2900 + 1700 / 2 = 3750 and Description gets
    // 3240; with the other columns' 8000 that makes 14990.
    const int d = static_cast<int>(std::nearbyint(2900.0 + (usable - m_fit.sum - held) / 2.0));
    // However narrow the grid, each keeps room for its caption.
    m_fit.head = qMax(d, captionTwips(g, caps[colHead]));
    m_fit.desc = qMax(d - 510, captionTwips(g, caps[colDesc]));
    g->setColWidth(colHead, m_fit.head);
    g->setColWidth(colDesc, m_fit.desc);
    m_fit.done = true;
}

void CashBookView::gridResized() {
    FlexGrid* g = m_w.fgData;
    if (!g || !m_fit.done || g->cols() < columnCount) return;
    // Widths set by anyone else (the column chooser) are kept.
    if (g->colWidth(colHead) != m_fit.head || g->colWidth(colDesc) != m_fit.desc) return;
    fitTextColumns();
}

// Works in two ways by row count. A grid of at most two rows is given its columns and 50 rows, and
// the method ends there; a longer one has its amounts and locked rows coloured and then a row
// chosen. The column settings are put in order first, even with no grid attached.
void CashBookView::reArrangeGrid() {
    FlexGrid* g = m_w.fgData;
    const QString builtIn = builtInWidths();
    const QString section = QString::fromLatin1(kSection);

    // ColWidOrg keeps the built-in list that the saved widths go with. When it differs from the
    // present list both settings are overwritten, so changing a figure in builtInWidths() discards
    // the widths a user has saved.
    if (appSettings::getText(section, QStringLiteral("ColWidOrg")) != builtIn) {
        appSettings::set(section, QStringLiteral("ColWidOrg"), builtIn);
        appSettings::set(section, QStringLiteral("ColWid"), builtIn);
    }
    const QStringList caps = captions().split(QLatin1Char(','));
    QStringList widths =
        appSettings::getText(section, QStringLiteral("ColWid"), builtIn).split(QLatin1Char(','));
    // The list must have one width per caption, because the set-up loop indexes it without a
    // check. A wrong count is replaced from ColWidOrg, and the built-in list serves if the count
    // is still wrong.
    if (widths.size() != caps.size()) {
        appSettings::set(section, QStringLiteral("ColWid"),
                         appSettings::getText(section, QStringLiteral("ColWidOrg"), builtIn));
        widths = appSettings::getText(section, QStringLiteral("ColWid"), builtIn)
                     .split(QLatin1Char(','));
        if (widths.size() != caps.size()) widths = builtIn.split(QLatin1Char(','));
    }
    if (!g) return;

    if (g->rows() <= 2) {
        GridBusy busy;
        const QStringList aligns = alignments().split(QLatin1Char(','));
        g->setRows(50);
        if (g->cols() < columnCount) g->setCols(columnCount);
        g->setFixedRows(1);
        g->setFixedCols(1);
        g->setVisible(true);
        // The sum starts afresh and the loop adds up the listed widths. fitTextColumns needs the
        // full sum to share out the room, so that call must stay after the loop.
        m_fit = TextFit();
        const QStringList samples = minTexts();
        for (int i = 0; i < columnCount; ++i) {
            const int w = qMax(0, widths[i].trimmed().toInt());
            g->setTextMatrix(0, i, caps[i]);
            g->setColWidth(i, w);
            g->setCellFontBold(0, i, true);
            g->setColAlignment(i, aligns[i].toInt());
            g->setColMinText(i, samples[i]);
            m_fit.sum += w;
        }
        fitTextColumns();
        return;
    }

    {
        GridBusy busy;
        for (int r = g->rows() - 1; r >= 1; --r) {
            for (int c : {int(colReceipts), int(colPayments)}) {
                const QString shown = g->textMatrix(r, c);
                // The load's rows are formatted already: only their colour is checked.
                if (dayAmountIsFormatted(shown) && g->cellForeColor(r, c) == amountColor(shown))
                    continue;
                const QString t = shown.trimmed();
                if (t.isEmpty() || t == QLatin1String("0")) continue;
                writeAmountCell(g, r, c, gMain::formatAmount(gMain::readAmount(t)));
            }
            // A row the load marked already is left as it is.
            if (slLocked(slNumber(g->textMatrix(r, colSl))) &&
                g->cellForeColor(r, colSl) != lockedRowColor())
                g->setCellForeColor(r, colSl, lockedRowColor());
        }
    }
    // Pending events run after GridBusy has ended and before the row count is read, so a change
    // they make to the grid is counted in R.
    QCoreApplication::processEvents();

    const int R = g->rows();
    const int G = gridRowsSetting();
    if (S().loggedIn) {
        // After a load R is the spare rows G plus the day's lines, and row 0 is the heading, so R
        // - G is the last saved row. With 40 lines the view starts at row 25, and the current row
        // is 40 on the book's last date, otherwise 25. With 15 lines or fewer both are row 1.
        if (R > G + 15) {
            g->setTopRow(R - G - 15);
            g->setRow(YearBook::instance().lastDate() == S().curDate ? R - G : R - G - 15);
        } else {
            g->setTopRow(1);
            g->setRow(1);
        }
    } else {
        g->setTopRow(R > G + 15 ? R - G - 15 : qMax(1, R - G + 1));
    }
    selectWholeRow(g->row());
}

// ---- loading ----

void CashBookView::emptyGrid(int rows) {
    FlexGrid* g = m_w.fgData;
    if (!g) return;
    // Cutting down to the heading row drops the old cells; setting the new count directly would
    // leave rows of the day before in place.
    g->setRows(1);
    g->setRows(rows);
}

// day goes in and comes out. Blank means the file's counters are read and lastRowDate is opened;
// otherwise the text must be a valid date. On success it names the day the walk ended on. Success
// covers an empty day too, so it does not mean that rows were loaded.
Status CashBookView::loadCashBookDay(QString& day) {
    SessionState& s = S();
    FlexGrid* g = m_w.fgData;
    BusyCursor cursor;
    GridBusy busy;
    // Hidden while it is filled; this method does not show it again itself, on success or on
    // failure.
    if (g) g->setVisible(false);

    QString error;
    db::Connection* conn = mainConnection(&error);
    if (!conn) {
        gMain::beepMsg(QStringLiteral("The data file could not be opened.\r\n") + error,
                       msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
        return Status::fail(error);
    }

    QDate d;
    if (day.trimmed().isEmpty()) {
        cashBookDay::ReadFailure failure;
        auto counters = cashBookDay::readCounters(*conn, &failure);
        if (!counters.ok()) {
            m_oldFormatFile = failure.oldFormat;
            if (failure.oldFormat) {
                gMain::beepMsg(QStringLiteral("Previous version data file. Import and open."),
                               msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
            } else {
                gMain::beepMsg(
                    QStringLiteral("The cash book of the data file could not be read.\r\n") +
                        counters.error(),
                    msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
            }
            return Status::fail(counters.error());
        }
        m_oldFormatFile = false;
        // The opening figures of the file before are none of this one's.
        m_cashOpening = 0;
        m_cashOpeningAll = 0;
        // The file's counters go to the book, which tells its listeners.
        YearBook& book = YearBook::instance();
        YearBook::Counters read = book.counters();
        if (!counters->hasRows) {
            const QDate first = gMain::parseIsoDate(book.yearStart()).value_or(QDate());
            s.curDate = plainDate(first);
            s.curMonth = 4;
            read.lastRec = 0;
            read.lastReceiptNo = 0;
            read.lastVoucherNo = 0;
            read.lastDate = first;
            book.setCounters(read);
            emptyGrid(gridRowsSetting());
            QString cash;
            loadCashOpening(cash);
            readCash();
            day = s.curDate;
            return Status::success();
        }
        s.curDate = plainDate(counters->lastRowDate);
        read.lastRec = counters->lastRec;
        read.lastReceiptNo = counters->lastReceiptNo;
        read.lastVoucherNo = counters->lastVoucherNo;
        read.lastDate = counters->latestDate;
        book.setCounters(read);
        d = counters->lastRowDate;
        day = s.curDate;
    } else {
        d = cashBookDay::parseDayText(day);
        if (!d.isValid()) {
            const QString msg = QStringLiteral("Invalid Date: ") + day.trimmed();
            gMain::beepMsg(msg, msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
            return Status::fail(msg);
        }
    }

    const QDate lastDate =
        gMain::parseDisplayDate(YearBook::instance().lastDate()).value_or(QDate());
    // Each step moves one day inside the financial year, so this bounds the walk.
    for (int steps = 0; steps < 400; ++steps) {
        // Suppose 5 June is asked for without being a chosen date, is empty, and 6 June has rows:
        // the first pass clears the grid and moves day and the date label to 6 June, the second
        // fills the grid and leaves the loop. With m_dayStepBack the search goes to 4 June
        // instead.
        s.curDate = plainDate(d);
        emptyGrid(gridRowsSetting());
        auto rows = cashBookDay::readDayLines(*conn, d);
        if (!rows.ok()) {
            gMain::beepMsg(QStringLiteral("The cash book of the data file could not be read.\r\n") +
                               rows.error(),
                           msgCode::Exclamation, msgCode::OkOnly, QStringLiteral("Error"));
            return Status::fail(rows.error());
        }
        if (!rows->isEmpty()) {
            if (g) {
                // A day of many rows makes only the cells it shows; the spare rows follow.
                g->setRedraw(false);
                // The size is taken before std::move gives the lines away. With 12 lines the grid
                // gets the heading, records in rows 1 to 12 and then the spare rows.
                const int total = gridRowsSetting() + int(rows->size());
                g->setRows(1);
                g->setRowSource(
                    1, std::make_shared<DayRowLines>(std::move(*rows),
                                                     YearBook::instance().institution().lockRec));
                g->setRows(total);
                g->setRedraw(true);
            }
            break;
        }
        // Past the book's last date there is nothing further to look for. This way out returns
        // success with the grid blank, curDate on the empty day, and curMonth and the cash figures
        // as they were. m_newDayStart silences the notice once.
        if (!lastDate.isValid() || d > lastDate) {
            if (!m_newDayStart) {
                gMain::beepMsg(QString(), msgCode::Exclamation, msgCode::OkOnly,
                               QStringLiteral("Error"));
                showStatus(QStringLiteral("No More Records Found in the Cash Book."));
            }
            m_newDayStart = false;
            return Status::success();
        }
        showStatus(QStringLiteral("No Records Found on ") + plainDate(d));
        // A chosen date is shown even when it is empty, so the walk stops here; the month and the
        // cash figures are still set below.
        if (m_dateChosen) break;
        const QDate next = m_dayStepBack ? d.addDays(-1) : d.addDays(1);
        // A refused day, as at the edge of the year, ends the walk before the label and day
        // change, so the view stays on the empty day it reached.
        if (next == d || !pickAccepts(next)) break;
        if (m_w.lblDate1) m_w.lblDate1->setText(plainDate(next));
        day = plainDate(next);
        m_dateChosen = false;
        d = next;
    }

    s.curMonth = static_cast<qint16>(d.month());
    QString cash;
    loadCashOpening(cash);
    readCash();
    return Status::success();
}

// ---- balances ----

HeadFigures CashBookView::headFigures(QString& code) {
    HeadFigures f;
    // A blank code stands for cash and is written back to the caller as C. With no connection the
    // figures come back empty; a failed calculation gives only the word Error as balance. A good
    // reading of the cash code, in capital or small letter, also renews the balance in YearBook.
    if (code.trimmed().isEmpty()) code = QStringLiteral("C");
    QString error;
    db::Connection* conn = balanceConnection(&error);
    if (!conn) return f;
    auto totals = headBalances::compute(*conn, code);
    if (!totals.ok()) {
        // Said plainly rather than shown as a wrong figure.
        showStatus(totals.error());
        f.balance = QStringLiteral("Error");
        return f;
    }
    const headBalances::HeadTexts t = headBalances::texts(*totals);
    f.receipts = t.receiptsText;
    f.payments = t.paymentsText;
    f.balance = t.balanceText;
    if (code.trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
        YearBook::instance().setCashBalancePaise(totals->balance);
    return f;
}

void CashBookView::readCash() {
    YearBook& book = YearBook::instance();
    QString error;
    db::Connection* conn = balanceConnection(&error);
    // On failure the old balance is forgotten, not kept, so the cash label says Error until a
    // later reading succeeds.
    if (!conn) return book.forgetCashBalance();
    auto totals = headBalances::compute(*conn, QStringLiteral("C"));
    if (!totals.ok()) {
        showStatus(totals.error());
        return book.forgetCashBalance();
    }
    book.setCashBalancePaise(totals->balance);
}

void CashBookView::loadCashOpening(QString& code) {
    if (code.trimmed().isEmpty()) code = QStringLiteral("C");
    // Other accounts have nothing to load here. A failure below leaves the two opening fields as
    // they are, which is why loadCashBookDay sets them to zero when it has read a file's counters.
    if (code.trimmed().compare(QLatin1String("C"), Qt::CaseInsensitive) != 0) return;
    db::Connection* conn = balanceConnection(nullptr);
    if (!conn) return;
    auto o = headBalances::cashOpening(*conn);
    if (!o.ok()) return;
    if (o->hasOpening) m_cashOpening = o->opening;
    if (o->hasAll) m_cashOpeningAll = o->openingAll;
}

void CashBookView::setBalanceLabels(const HeadFigures& f) {
    setPanelText(m_w.lblCredit, QStringLiteral("Cr.  ") + f.receipts);
    setPanelText(m_w.lblDebit, QStringLiteral("Dr.  ") + f.payments);
    setPanelText(m_w.lblBal, QStringLiteral("Bal.  ") + f.balance);
}

void CashBookView::showCash() {
    if (m_w.lblCashBal) m_w.lblCashBal->setText(cashLabelText());
    placeCashLabel();
}

void CashBookView::showRowDetails(int row) {
    FlexGrid* g = m_w.fgData;
    if (!g || row < 1 || row >= g->rows()) return;
    const QString sl = g->textMatrix(row, colSl);
    // While an entry loads into the Day Book the strip keeps it; the row being entered
    // keeps the strip as it is.
    if (gMain::val(sl) > 0 ? cashBook::dayBookState().editLoading() : sl == entryMark()) return;
    showRowStrip(row);
}

// Ends the hold that showRowDetails observes for saved rows, so the next one chosen fills the
// strip again.
void CashBookView::subItemChosen() {
    cashBook::dayBookState().setEditLoading(false);
}

void CashBookView::showRowStrip(int row) {
    FlexGrid* g = m_w.fgData;
    if (!g) return;
    // Shows the row without the checks of showRowDetails. Only a number above 0 counts as a saved
    // row; a spare row, or one out of range, clears the strip instead.
    const bool saved = row >= 1 && row < g->rows() && gMain::val(g->textMatrix(row, colSl)) > 0;
    if (saved) {
        const QString code = g->textMatrix(row, colCode);
        const QString narration = g->textMatrix(row, colDesc);
        if (m_w.lblHead1) {
            m_w.lblHead1->setText(g->textMatrix(row, colHead));
            m_w.lblHead1->setToolTip(g->textMatrix(row, colHead)); // whole where the label cuts it
        }
        if (m_w.lblCode1) m_w.lblCode1->setText(code);
        if (m_w.lblDesc1) {
            m_w.lblDesc1->setText(
                QString(narration).replace(QLatin1Char('&'), QStringLiteral("&&")));
            m_w.lblDesc1->setToolTip(narration);
        }
        if (m_w.lblDate1) m_w.lblDate1->setText(g->textMatrix(row, colRDate));
        // A row with no code is read as cash, the same rule as in headFigures, so the cash label
        // is renewed for it too.
        QString c = code.trimmed().isEmpty() ? QStringLiteral("C") : code.trimmed();
        const QString shownCode = c;
        setBalanceLabels(headFigures(c));
        // The cash account's row has just read the cash figure too.
        if (shownCode.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) showCash();
        return;
    }
    // The row's details are cleared but lblDate1 is left, since it also carries the day on show.
    for (QLabel* l : {m_w.lblHead1, m_w.lblCode1, m_w.lblDesc1})
        if (l) {
            l->clear();
            l->setToolTip(QString());
        }
    setPanelText(m_w.lblCredit, QStringLiteral("Cr. "));
    setPanelText(m_w.lblDebit, QStringLiteral("Dr. "));
    setPanelText(m_w.lblBal, QStringLiteral("Bal. "));
}
