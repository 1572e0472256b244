#include "printing/PageEngine.h"

#include "core/gMain.h"
#include "printing/PageSurface.h"
#include "reports/RowKinds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace printing {

namespace {

// The constants of each page layout, in twips.
struct Profile {
    int textX;       // column 0 and the left of the table
    int ruleX;       // left end of the rules
    int widthAdd;    // print width = screen × 9 / 10 + widthAdd
    int minPrinted;  // a column prints from this print width
    int tooWide;     // margin of the table-too-wide rule
    int captionGap;  // captions below y2
    int firstRowGap; // first row below the caption rules
    int topGap;      // upper end of the column rules below y2
    QString bf, cf;
};

Profile profileOf(Layout layout) {
    switch (layout) {
    case Layout::CashBook:
        return {850, 800, 40, 401, 1450, 50, 120, 0, QStringLiteral("B/F"), QStringLiteral("C/F")};
    case Layout::Chart:
    case Layout::Register:
        return {
            900, 850, 50, 501, 1500, 90, 90, 50, QStringLiteral("B/F "), QStringLiteral("C/F ")};
    case Layout::Report:
        break;
    }
    return {900, 850, 50, 301, 1500, 90, 90, 50, QStringLiteral("B/F "), QStringLiteral("C/F ")};
}

double evenRound(double v) {
    return std::nearbyint(v); // the default rounding mode takes halves to even
}

// screen × 9 / 10 + add, halves to even, in exact tenths.
double printWidth(int screen, int add) {
    const qint64 tenths = qint64(screen) * 9 + qint64(add) * 10;
    qint64 w = tenths / 10;
    const qint64 rem = tenths % 10;
    if (rem > 5 || (rem == 5 && (w & 1))) ++w;
    return double(w);
}

enum class Align { Left, Centre, Right };

Align alignOf(int code) {
    // Grid codes 0..8: left, centre, right in threes (1 left, 4 centre, 7 right).
    if (code < 0) return Align::Left;
    switch (code / 3) {
    case 1:
        return Align::Centre;
    case 2:
        return Align::Right;
    default:
        return Align::Left;
    }
}

Align cellAlign(const GridSnapshot& g, int r, int c) {
    const Align own = alignOf(g.cell(r, c).align);
    const Align col = alignOf(g.colAligns.value(c, 1));
    if (own == Align::Right || col == Align::Right) return Align::Right;
    if (own == Align::Centre || col == Align::Centre) return Align::Centre;
    return Align::Left;
}

qint64 amountPaise(const QString& text) {
    if (text.isEmpty()) return 0;
    return gMain::toPaise(gMain::readAmount(text));
}

QString sumText(qint64 paise) {
    return paise == 0 ? QString() : gMain::formatAmount(gMain::fromPaise(paise));
}

constexpr QRgb black = 0xff000000;

class Run {
public:
    Run(const GridSnapshot& g, const PageJob& job, PageSurface& s)
        : g(g), job(job), s(s), pr(profileOf(job.layout)), cb(job.layout == Layout::CashBook),
          list(job.layout == Layout::Chart || job.layout == Layout::Register) {}

    LayoutOutcome run(const PageStart* resume);

private:
    const GridSnapshot& g;
    const PageJob& job;
    PageSurface& s;
    const Profile pr;
    const bool cb;
    const bool list;
    ColumnPlan plan;
    LayoutOutcome out;
    PageStart st;
    bool inRange = false;
    double top = 0, R = 0, y = 0, bottom = 0;
    // Day headings of the page: the column rules stop short of them.
    struct Band {
        double left, right, top, bottom;
    };
    QVector<Band> bands;
    void dayHeading(double yy, const QString& day);
    void columnRule(double x, double from, double to);
    int lastRow = 0; // the last row that prints

    void font(double size, bool bold = false, bool italic = false, bool underline = false) {
        s.setFont({size, bold, italic, underline});
    }
    void text(double x, double yy, const QString& t, QRgb colour = black) {
        if (inRange && !t.isEmpty()) s.drawText(x, yy, t, colour);
    }
    void line(double x1, double y1, double x2, double y2) {
        if (inRange) s.drawLine(x1, y1, x2, y2);
    }
    double w(int c) const { return plan.width.value(c); }
    bool rowPrints(int r) const;
    bool totalRow(int r) const;
    bool pageHead();
    void heading();
    void broughtForward();
    void row(int r);
    void cashRow(int r);
    void pageEnd(bool full, bool last);
    void footer();
    // The trimmed-cell rule; returns the text to draw and leaves the overflow.
    QString trimCell(const QString& t, double width, double margin, bool dropOneMore,
                     QString* overflow) const;
    bool labelColumn(int c) const;
    int receiptsColumn() const;
    int paymentsColumn() const;
};

bool Run::labelColumn(int c) const {
    switch (job.layout) {
    case Layout::Chart:
        return c == 2 || c == 3;
    case Layout::Register:
        return c == 2 || c == 5 || c == 6;
    default: {
        const PrintRoles& ro = job.roles;
        return c > 0 && (c == ro.chDate || c == ro.desc || c == ro.head);
    }
    }
}

int Run::receiptsColumn() const {
    switch (job.layout) {
    case Layout::Chart:
        return 17;
    case Layout::Register:
        return 7;
    default:
        return job.roles.receipts;
    }
}

int Run::paymentsColumn() const {
    switch (job.layout) {
    case Layout::Chart:
        return 18;
    case Layout::Register:
        return -1;
    default:
        return job.roles.payments;
    }
}

bool Run::rowPrints(int r) const {
    if (job.layout != Layout::Report) return true;
    if (g.hidden(r)) return false;
    if (!job.reconciliation) return true;
    const int kind = g.rowKinds.value(r);
    if (kind == reports::rowKind::opening || reports::isTotalRow(kind) ||
        kind == reports::rowKind::passBook)
        return true;
    const PrintRoles& ro = job.roles;
    auto marked = [&](int c) { return c > 0 && g.text(r, c).trimmed() == QLatin1String("X"); };
    return marked(ro.receiptMark) || marked(ro.paymentMark);
}

bool Run::totalRow(int r) const {
    const int kind = g.rowKinds.value(r);
    if (job.layout == Layout::Report)
        return reports::isTotalRow(kind) || kind == reports::rowKind::passBook;
    return false;
}

QString Run::trimCell(const QString& t, double width, double margin, bool dropOneMore,
                      QString* overflow) const {
    QString text = t;
    if (text.isEmpty() || s.textWidth(text) + margin <= width) return text;
    QString over;
    while (!text.isEmpty() && s.textWidth(text) + margin > width) {
        over.prepend(text.back());
        text.chop(1);
    }
    if (dropOneMore && !text.isEmpty()) {
        over.prepend(text.back());
        text.chop(1);
    }
    if (overflow) *overflow = over;
    return text + QLatin1Char('-');
}

void Run::dayHeading(double yy, const QString& day) {
    font(10, true, false, true);
    const double x = evenRound((s.pageWidth() + 200) / 2.0 - s.textWidth(day) / 2);
    text(x, yy, day);
    bands.append({x - 60, x + s.textWidth(day) + 60, yy - 10, yy + s.lineHeight() + 10});
}

void Run::columnRule(double x, double from, double to) {
    double at = from;
    for (const Band& b : bands) {
        if (x < b.left || x > b.right || b.bottom <= at || b.top >= to) continue;
        if (b.top > at) line(x, at, x, b.top);
        at = std::max(at, b.bottom);
    }
    if (at < to) line(x, at, x, to);
}

bool Run::pageHead() {
    bands.clear();
    if (inRange) {
        if (!s.beginPage() || !s.failure().isEmpty()) {
            out.failure = s.failure();
            return false;
        }
        ++out.drawnPages;
    }
    font(12, true);
    const double centre = (s.pageWidth() - 100) / 2.0;
    text(evenRound(centre - s.textWidth(g.title) / 2), 400, g.title);
    const double y1 = 400 + s.lineHeight();
    font(11, true);
    text(evenRound(centre - s.textWidth(g.subTitle) / 2), y1, g.subTitle);
    double y2 = y1 + s.lineHeight() + 50;
    if (job.layout == Layout::Report && job.oneCodeLedger) {
        font(10, true);
        text(900, y2, job.codeLine);
        const double y3 = y2 + s.lineHeight();
        text(900, y3, job.headLine);
        y2 = y3 + s.lineHeight() + 50;
    }
    top = y2 + pr.topGap;
    font(10, true);
    double x = pr.textX;
    const double capY = y2 + pr.captionGap;
    for (int c : plan.printed) {
        const QString cap = g.text(0, c);
        double off = 110;
        const Align a = alignOf(g.colAligns.value(c, 1));
        if (a == Align::Right)
            off = w(c) - s.textWidth(cap);
        else if (a == Align::Centre)
            off = w(c) / 2 - s.textWidth(cap) / 2;
        text(x + evenRound(off), capY, cap);
        x += w(c);
    }
    const double lh = s.lineHeight();
    // Bold goes off after the captions: a total row's bold does not cross the page.
    st.bold = false;
    font(10);
    R = x + 50;
    const double ruleTop = cb ? y2 : y2 + 40;
    line(pr.ruleX, ruleTop, R, ruleTop);
    const double yH = capY + lh + 50;
    line(pr.ruleX, yH, R, yH);
    line(pr.ruleX, yH + 10, R, yH + 10);
    y = yH + pr.firstRowGap;
    return true;
}

void Run::broughtForward() {
    const double lh = s.lineHeight();
    if (cb && !st.prevDate.isEmpty()) {
        dayHeading(y, st.prevDate);
        font(10);
        y += lh + 75;
    }
    if (st.receipts <= 0 && st.payments <= 0) return;
    font(10);
    text(st.labelEdge - s.textWidth(pr.bf), y, pr.bf);
    const QString rs = sumText(st.receipts), ps = sumText(st.payments);
    text(st.receiptsEdge - s.textWidth(rs), y, rs);
    text(st.paymentsEdge - s.textWidth(ps), y, ps);
    if (cb) {
        line(st.ruleStart, y - 20, R, y - 20);
        line(st.ruleStart, y + lh + 20, R, y + lh + 20);
    } else {
        line(pr.ruleX, y + lh + 20, R, y + lh + 20);
    }
    y += lh + 75;
}

void Run::row(int r) {
    const bool last = r == lastRow;
    const bool isTotal = totalRow(r);
    if (last) st.bold = true;
    font(10, st.bold);
    QString t0 = g.text(r, 0);
    if (last && t0 == QLatin1String("-")) t0.clear();
    if (inRange && !t0.isEmpty()) {
        bool cut = false;
        while (!t0.isEmpty() && s.textWidth(t0) > w(0) - 50) {
            t0.chop(1);
            cut = true;
        }
        if (cut) out.trimmed = true;
        text(pr.textX, y, t0);
    }
    double x = pr.textX + w(0);
    double lineY = y;
    bool rowTotal = false;
    const int rc = receiptsColumn(), pc = paymentsColumn();
    const bool ledgerRow = job.layout == Layout::Report && job.reportKind == 4 && !job.bankWise &&
                           job.roles.payments > 0 && job.roles.receipts > 0 &&
                           g.text(r, job.roles.payments).isEmpty() &&
                           g.text(r, job.roles.receipts).isEmpty();
    for (int i = 1; i < plan.printed.size(); ++i) {
        const int c = plan.printed[i];
        const QString t = g.text(r, c);
        if (!rowTotal) {
            // A total row turns bold from its first text on.
            bool totalCell = false;
            if (job.layout == Layout::Report)
                totalCell = isTotal && !t.trimmed().isEmpty();
            else
                totalCell = t.trimmed() == QLatin1String("Total") ||
                            t.trimmed() == QLatin1String("Grand Total");
            if (totalCell) {
                st.bold = true;
                rowTotal = true;
            }
        }
        const SnapshotCell& cell = g.cell(r, c);
        const QRgb colour = cell.hasFore ? cell.fore : black;
        if (!st.bold && ledgerRow) st.bold = true;
        if (labelColumn(c)) st.labelEdge = x + w(c);
        if (c == rc) {
            st.receipts += amountPaise(t);
            st.receiptsEdge = x + w(c);
        } else if (c == pc) {
            st.payments += amountPaise(t);
            st.paymentsEdge = x + w(c);
        }
        font(10, st.bold);
        const bool wraps = job.layout == Layout::Report && c == 2 && !st.bold;
        if (inRange || wraps) {
            QString shown = t, over;
            if (!st.bold) shown = trimCell(t, w(c), 49, list, &over);
            if (wraps && !over.isEmpty()) {
                shown.chop(1); // the "-"
                const qsizetype blank = shown.lastIndexOf(QLatin1Char(' '));
                if (blank >= 0) {
                    over.prepend(shown.mid(blank + 1));
                    shown.truncate(blank + 1);
                } else {
                    shown += QLatin1Char('-');
                }
            }
            if (inRange) {
                double off = 110;
                const Align a = cellAlign(g, r, c);
                if (a == Align::Right)
                    off = w(c) - s.textWidth(shown);
                else if (a == Align::Centre)
                    off = w(c) / 2 - s.textWidth(shown) / 2;
                text(x + evenRound(off), lineY, shown, colour);
            }
            if (wraps && !over.isEmpty()) {
                lineY += s.lineHeight();
                text(x + 110, lineY, over, colour);
            }
        }
        x += w(c);
        if (!rowTotal) st.bold = false;
    }
    if (rowTotal || (isTotal && job.layout == Layout::Report)) st.receipts = st.payments = 0;
    font(10, st.bold);
    bottom = lineY + s.lineHeight() + 35;
    line(pr.ruleX, bottom + 10, R, bottom + 10);
    if (last) line(pr.ruleX, bottom + 20, R, bottom + 20);
    y = bottom + 35;
}

void Run::cashRow(int r) {
    const PrintRoles& ro = job.roles;
    const bool last = r == lastRow;
    const double lh = s.lineHeight();
    bool col0Empty = false;
    if (last) {
        st.bold = true;
        col0Empty = true;
        line(pr.ruleX, y, R, y);
    }
    const QString date = ro.date > 0 ? g.text(r, ro.date) : QString();
    if (!date.isEmpty() && date != st.prevDate) {
        st.bold = true;
        y += 50;
        if (s.printableHeight() - y > 1800) dayHeading(y, date);
        st.bold = last;
        col0Empty = true;
    }
    st.prevDate = date;
    font(10, st.bold);
    QString t0 = col0Empty ? QString() : g.text(r, 0);
    if (inRange && !t0.isEmpty()) {
        bool cut = false;
        while (!t0.isEmpty() && s.textWidth(t0) > w(0) - 50) {
            t0.chop(1);
            cut = true;
        }
        if (cut) out.trimmed = true;
        text(pr.textX, y, t0);
    }
    double x = pr.textX + w(0);
    QString narration;
    double headX = -1;
    const bool isTotal = g.rowKinds.value(r) == reports::rowKind::total;
    bool totalDone = false;
    for (int c = 1; c < g.cols; ++c) {
        if (c == ro.desc) {
            narration = QStringLiteral("  ") + g.text(r, c);
            continue;
        }
        if (c == ro.date) {
            const QString d = g.text(r, c);
            if (d != st.sumDay) {
                st.receipts = st.payments = 0;
                st.sumDay = d;
            }
            continue;
        }
        if (!plan.printed.contains(c)) continue;
        QString t = g.text(r, c);
        if ((c == ro.receipts || c == ro.payments) && t == QLatin1String("0.00")) t.clear();
        if (labelColumn(c)) {
            st.labelEdge = x + w(c);
            st.ruleStart = x + 50;
        }
        if (c == ro.receipts) {
            st.receipts += amountPaise(t);
            st.receiptsEdge = x + w(c);
        } else if (c == ro.payments) {
            st.payments += amountPaise(t);
            st.paymentsEdge = x + w(c);
        }
        if (isTotal && !totalDone && c != ro.receipts && c != ro.payments &&
            !t.trimmed().isEmpty()) {
            totalDone = true;
            st.ruleStart = x + 160;
            line(x + 60, y - 20, R, y - 20);
            line(x + 60, y + lh + 20, R, y + lh + 20);
            line(x + 60, y + lh + 30, R, y + lh + 30);
        }
        font(10, st.bold);
        if (inRange) {
            const QString shown = st.bold ? t : trimCell(t, w(c), 49, true, nullptr);
            double off = 110;
            const Align a = cellAlign(g, r, c);
            if (a == Align::Right)
                off = w(c) - s.textWidth(shown);
            else if (a == Align::Centre)
                off = w(c) / 2 - s.textWidth(shown) / 2;
            text(x + evenRound(off), y, shown);
            if (c == ro.head) headX = x + evenRound(off);
        } else if (c == ro.head) {
            headX = x + 110;
        }
        x += w(c);
    }
    if (!narration.trimmed().isEmpty() && narration.trimmed() != date.trimmed() && ro.head > 0) {
        y += lh + 25;
        font(9, false, true);
        if (headX < 0) headX = x;
        QString first = narration;
        QString second;
        if (s.textWidth(first) + 49 > w(ro.head)) {
            while (!first.isEmpty() && s.textWidth(first) + 49 > w(ro.head))
                first.chop(1);
            const qsizetype blank = first.lastIndexOf(QLatin1Char(' '));
            first.truncate(blank < 0 ? 0 : blank + 1);
            second = narration.mid(first.size()).trimmed();
        }
        text(headX, y, first);
        if (!second.isEmpty()) {
            y += s.lineHeight() + 25;
            text(headX, y, second);
        }
        font(10, st.bold);
    }
    bottom = y + lh + 35;
    if (last) {
        line(pr.ruleX, bottom, R, bottom);
        line(pr.ruleX, bottom - 10, R, bottom - 10);
    }
    y = bottom + 35;
}

void Run::footer() {
    font(9);
    const double fy = s.printableHeight() - (s.lineHeight() + 300);
    text(pr.textX, fy, job.today);
    const QString page = QStringLiteral("Page: ") + QString::number(st.page);
    text(evenRound(s.printableWidth() / 2.0 - s.textWidth(page) / 2), fy, page);
    font(10);
}

void Run::pageEnd(bool full, bool last) {
    font(10);
    const double lh = s.lineHeight();
    double endLine = bottom + 35;
    if (full && !last && (st.receipts > 0 || st.payments > 0)) {
        if (cb) line(pr.ruleX, bottom + 15, R, bottom + 15);
        const double yc = bottom + 35;
        text(st.labelEdge - s.textWidth(pr.cf), yc, pr.cf);
        const QString rs = sumText(st.receipts), ps = sumText(st.payments);
        text(st.receiptsEdge - s.textWidth(rs), yc, rs);
        text(st.paymentsEdge - s.textWidth(ps), yc, ps);
        line(pr.ruleX, yc + lh + 20, R, yc + lh + 20);
        if (!cb) line(pr.ruleX, yc + lh + 30, R, yc + lh + 30);
        endLine = yc + lh + 50;
    }
    const double yEnd = endLine - 30;
    line(pr.ruleX, top, pr.ruleX, yEnd);
    columnRule(pr.textX + w(0) - 50, top, yEnd);
    double runX = pr.textX + w(0);
    for (int i = 1; i + 1 < plan.printed.size(); ++i) {
        runX += w(plan.printed[i]);
        if (cb && runX + 800 > s.printableWidth()) continue;
        columnRule(runX + 50, top, yEnd);
    }
    line(R, top, R, yEnd);
    if (cb) line(pr.ruleX, bottom + 15, R, bottom + 15);
    footer();
}

LayoutOutcome Run::run(const PageStart* resume) {
    plan = planColumns(g, job, s.pageWidth(), &s);
    lastRow = 0;
    for (int r = g.rows - 1; r >= 1; --r)
        if (rowPrints(r)) {
            lastRow = r;
            break;
        }
    if (resume) st = *resume;
    const int toPage = qMax(job.toPage, 0) == 0 ? INT_MAX : job.toPage;
    int r = st.row;
    while (true) {
        st.row = r;
        out.starts.append(st);
        out.lastPage = st.page;
        inRange = st.page >= job.fromPage && st.page <= toPage;
        if (!pageHead()) return out;
        if (st.page > 1) broughtForward();
        bool full = false;
        bool last = false;
        for (; r < g.rows; ++r) {
            if (!rowPrints(r)) continue;
            if (cb)
                cashRow(r);
            else
                row(r);
            last = r == lastRow;
            full = bottom + 1435 >= s.printableHeight();
            if (full || last) {
                ++r;
                break;
            }
        }
        if (!full && !last) {
            // Nothing printed on this page: the rows had already run out.
            bottom = y - 35;
        }
        pageEnd(full, last);
        if (last || !full || r >= g.rows) {
            out.rowsEnded = true;
            return out;
        }
        if (st.page >= toPage) return out;
        ++st.page;
    }
}

} // namespace

int pageEstimate(const GridSnapshot& g, const PageJob& job) {
    const auto pages = [](int count, int perPage) {
        return count <= perPage ? 1 : (count + perPage - 1) / perPage;
    };
    if (job.estimatePerPage > 0) return pages(g.rows - 1, job.estimatePerPage);
    switch (job.layout) {
    case Layout::CashBook: {
        const int r0 = g.rows - 1;
        if (r0 <= 25) return 1;
        int narrated = 0;
        for (int r = 1; r < g.rows; ++r)
            if (job.roles.desc > 0 && !g.text(r, job.roles.desc).isEmpty()) ++narrated;
        return pages(r0 + narrated, 45);
    }
    case Layout::Chart:
    case Layout::Register:
        return pages(g.rows - 1, 42);
    case Layout::Report:
        break;
    }
    int visible = 0;
    for (int r = 1; r < g.rows; ++r)
        if (!g.hidden(r)) ++visible;
    const int perPage = job.reportKind == 4 ? 48 : job.reportKind == 2 ? 44 : 42;
    return pages(visible, perPage);
}

namespace {

// "1,23,456.50" or "-5.00", a figure as the grids write amounts: its paise (absolute),
// or nullopt for any other text.
std::optional<qint64> figurePaise(const QString& t) {
    const qsizetype n = t.size();
    if (n < 4 || n > 30 || t.at(n - 3) != QLatin1Char('.')) return std::nullopt;
    qint64 v = 0;
    int digits = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t.at(i).unicode();
        if (i == n - 3) continue;
        if (c >= u'0' && c <= u'9') {
            if (++digits > 18) return std::nullopt;
            v = v * 10 + (c - u'0');
        } else if (!(c == u',' && i > 0 && i < n - 3) && !(c == u'-' && i == 0)) {
            return std::nullopt;
        }
    }
    return v;
}

// Widens each printed column to its caption and each amount column to its widest figure:
// the longest amount text it holds and the sum of all its amounts, which bounds any
// running sum printed under it.
void fitColumns(const GridSnapshot& g, QVector<double>& width, double minPrinted,
                      PageSurface& s) {
    if (g.figures.size() != g.cols) {
        g.figures = QVector<QStringList>(g.cols);
        for (int c = 1; c < g.cols; ++c) {
            QString longest;
            qint64 sum = 0;
            bool any = false;
            for (int r = 1; r < g.rows; ++r) {
                const QString t = g.text(r, c).trimmed();
                const std::optional<qint64> p = figurePaise(t);
                if (!p) continue;
                any = true;
                if (t.size() > longest.size()) longest = t;
                sum = gMain::addPaise(sum, *p).value_or(std::numeric_limits<qint64>::max());
            }
            if (any) g.figures[c] = {longest, gMain::formatAmount(gMain::fromPaise(sum))};
        }
    }
    s.setFont({10, true});
    // A caption keeps clear of the rules on both sides, as a figure does.
    const auto captionNeed = [&](int c) {
        const QString cap = g.text(0, c);
        return cap.isEmpty() ? 0.0 : std::ceil(s.textWidth(cap)) + 110;
    };
    for (int c = 1; c < g.cols; ++c) {
        if (width.value(c) < minPrinted) continue;
        double need = 0;
        for (const QString& t : g.figures.at(c)) {
            // Every digit as wide as the widest one could be.
            QString probe = t;
            for (QChar& ch : probe)
                if (ch.isDigit()) ch = QLatin1Char('9');
            need = std::max({need, s.textWidth(t), s.textWidth(probe)});
        }
        // The text ends at the column's edge; the rule before it stands 50 to the right
        // of the previous column's edge, and a gap keeps the figure off it.
        if (!g.figures.at(c).isEmpty()) width[c] = std::max(width[c], std::ceil(need) + 110);
        width[c] = std::max(width[c], captionNeed(c));
    }
    s.setFont({10});
}

} // namespace

ColumnPlan planColumns(const GridSnapshot& g, const PageJob& job, int pageWidth,
                       PageSurface* measure) {
    const Profile pr = profileOf(job.layout);
    const bool cb = job.layout == Layout::CashBook;
    const PrintRoles& ro = job.roles;
    ColumnPlan p;
    p.width.resize(g.cols);
    for (int c = 0; c < g.cols; ++c)
        p.width[c] = printWidth(g.colWidths.value(c), pr.widthAdd);
    if (measure) fitColumns(g, p.width, pr.minPrinted, *measure);
    if (cb) {
        if (ro.date > 0) p.width[ro.date] = 0;
        if (ro.desc > 0) p.width[ro.desc] = 0;
        if (ro.head > 0) p.width[ro.head] = 3950;
    }
    const bool isList = job.layout == Layout::Chart || job.layout == Layout::Register;
    auto printedList = [&] {
        QVector<int> out;
        for (int c = 0; c < g.cols; ++c) {
            if (c == 0) {
                out << 0;
                continue;
            }
            if (cb && (c == ro.date || c == ro.desc)) continue;
            if (p.width[c] >= pr.minPrinted) out << c;
        }
        return out;
    };
    p.printed = printedList();
    double total = 0;
    for (int c : p.printed)
        total += p.width[c];
    if (pageWidth < total + pr.tooWide) {
        if (isList) {
            if (g.cols > 2 && p.width[2] < 1000) {
                p.width[2] = 1000;
                p.printed = printedList();
            }
        } else {
            const double diff = pageWidth - total - pr.tooWide;
            int c = -1;
            if (ro.head > 0 && p.width[ro.head] > 999)
                c = ro.head;
            else if (!cb && ro.desc > 0)
                c = ro.desc;
            if (c > 0 && p.printed.contains(c)) p.width[c] = qMax(0.0, p.width[c] + diff);
        }
    }
    return p;
}

LayoutOutcome layPages(const GridSnapshot& grid, const PageJob& job, PageSurface& surface,
                       const PageStart* resume) {
    Run run(grid, job, surface);
    return run.run(resume);
}

} // namespace printing
