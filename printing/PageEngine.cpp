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

// The least margin on the paper on either side of a report's table: the widest table the
// layout allows (the page width less its margin) stands centred on the paper, and never
// outside the printable area.
// With `least`, the margin a table takes only when what must print whole does not fit
// otherwise: the printer's own, and a quarter inch.
double tableMargin(const PageSurface& s, const Profile& pr, bool least = false) {
    const double printer = std::max(double(s.printableLeft()),
                                    double(s.pageWidth() - s.printableLeft() - s.printableWidth()));
    if (least) return std::max(printer + 50, 360.0);
    const double widest = s.pageWidth() - pr.tooWide + (pr.textX + 50 - pr.ruleX);
    return std::max(printer, (s.pageWidth() - widest) / 2);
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

// A text keeps clear of the column rules on both sides. A column's rule stands 50 past
// its right edge; a right-aligned text ends rightPad short of the edge (80 short of the
// rule), and a text fits when it is cellRoom narrower than its column: a left-aligned
// one starts 110 past the left edge (60 past the rule there) and ends 100 short of the
// next rule, a right-aligned one starts 80 past the rule before it.
constexpr double rightPad = 30;
constexpr double cellRoom = 160;
// A centred text stands centred on the column's edges, 50 left of its rules: it keeps
// 60 past the rule before it with this room.
constexpr double centreRoom = 220;
// Column 0 starts 50 past the table's left rule and ends 80 short of its own.
constexpr double firstRoom = 130;

// The columns whose running sums print as B/F and C/F: receipts and payments.
std::pair<int, int> sumColumnsOf(const PageJob& job) {
    switch (job.layout) {
    case Layout::Chart:
        return {17, 18};
    case Layout::Register:
        return {7, -1};
    default:
        return {job.roles.receipts, job.roles.payments};
    }
}

bool rowPrintsIn(const GridSnapshot& g, const PageJob& job, int r) {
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

int lastPrintedRow(const GridSnapshot& g, const PageJob& job);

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
    Profile pr; // its x origins move left with a table too wide for even margins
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
    double cashExtra(int r);
    void pageEnd(bool full, bool last);
    void footer();
    // The trimmed-cell rule; returns the text to draw and leaves the overflow.
    QString trimCell(const QString& t, double width, QString* overflow,
                     double room = cellRoom) const;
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
    return sumColumnsOf(job).first;
}

int Run::paymentsColumn() const {
    return sumColumnsOf(job).second;
}

bool Run::rowPrints(int r) const {
    return rowPrintsIn(g, job, r);
}

bool Run::totalRow(int r) const {
    const int kind = g.rowKinds.value(r);
    if (job.layout == Layout::Report)
        return reports::isTotalRow(kind) || kind == reports::rowKind::passBook;
    return false;
}

QString Run::trimCell(const QString& t, double width, QString* overflow, double room) const {
    QString text = t;
    if (text.isEmpty() || s.textWidth(text) + room <= width) return text;
    // The "-" stays inside the column with the text.
    const double dash = s.textWidth(QStringLiteral("-"));
    QString over;
    while (!text.isEmpty() && s.textWidth(text) + dash + room > width) {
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
        text(pr.textX, y2, job.codeLine);
        const double y3 = y2 + s.lineHeight();
        text(pr.textX, y3, job.headLine);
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
            off = w(c) - s.textWidth(cap) - rightPad;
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
        while (!t0.isEmpty() && s.textWidth(t0) > w(0) - firstRoom) {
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
        const SnapshotCell cell = g.cell(r, c);
        const QRgb colour = cell.hasFore ? cell.fore : black;
        if (!st.bold && ledgerRow) st.bold = true;
        if (labelColumn(c)) st.labelEdge = x + w(c) - rightPad;
        if (c == rc) {
            st.receipts += amountPaise(t);
            st.receiptsEdge = x + w(c) - rightPad;
        } else if (c == pc) {
            st.payments += amountPaise(t);
            st.paymentsEdge = x + w(c) - rightPad;
        }
        font(10, st.bold);
        const bool wraps = job.layout == Layout::Report && c == 2 && !st.bold;
        if (inRange || wraps) {
            QString shown = t, over;
            if (!st.bold)
                shown = trimCell(t, w(c), &over,
                                 cellAlign(g, r, c) == Align::Centre ? centreRoom : cellRoom);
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
                    off = w(c) - s.textWidth(shown) - rightPad;
                else if (a == Align::Centre)
                    off = w(c) / 2 - s.textWidth(shown) / 2;
                text(x + evenRound(off), lineY, shown, colour);
            }
            if (wraps && !over.isEmpty()) {
                lineY += s.lineHeight();
                // The second line keeps inside the column as well.
                text(x + 110, lineY, trimCell(over, w(c), nullptr), colour);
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
        while (!t0.isEmpty() && s.textWidth(t0) > w(0) - firstRoom) {
            t0.chop(1);
            cut = true;
        }
        if (cut) out.trimmed = true;
        text(pr.textX, y, t0);
    }
    double x = pr.textX + w(0);
    QString narration;
    double headX = -1, headLeft = 0;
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
            st.labelEdge = x + w(c) - rightPad;
            st.ruleStart = x + 50;
        }
        if (c == ro.receipts) {
            st.receipts += amountPaise(t);
            st.receiptsEdge = x + w(c) - rightPad;
        } else if (c == ro.payments) {
            st.payments += amountPaise(t);
            st.paymentsEdge = x + w(c) - rightPad;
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
            const QString shown =
                st.bold ? t
                        : trimCell(t, w(c), nullptr,
                                   cellAlign(g, r, c) == Align::Centre ? centreRoom : cellRoom);
            double off = 110;
            const Align a = cellAlign(g, r, c);
            if (a == Align::Right)
                off = w(c) - s.textWidth(shown) - rightPad;
            else if (a == Align::Centre)
                off = w(c) / 2 - s.textWidth(shown) / 2;
            text(x + evenRound(off), y, shown);
            if (c == ro.head) headX = x + evenRound(off);
        } else if (c == ro.head) {
            headX = x + 110;
        }
        if (c == ro.head) headLeft = x;
        x += w(c);
    }
    if (!narration.trimmed().isEmpty() && narration.trimmed() != date.trimmed() && ro.head > 0) {
        y += lh + 25;
        font(9, false, true);
        if (headX < 0) headX = headLeft = x;
        QString first = narration;
        QString second;
        const double room = w(ro.head) - (headX - headLeft) - 50;
        if (s.textWidth(first) > room) {
            while (!first.isEmpty() && s.textWidth(first) > room)
                first.chop(1);
            const qsizetype blank = first.lastIndexOf(QLatin1Char(' '));
            first.truncate(blank < 0 ? 0 : blank + 1);
            second = narration.mid(first.size()).trimmed();
        }
        text(headX, y, first);
        if (!second.isEmpty()) {
            y += s.lineHeight() + 25;
            text(headX, y, trimCell(second, w(ro.head), nullptr));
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

// How much lower than one line a Cash Book row ends: its day heading's gap and its
// narration's lines, as cashRow lays them out.
double Run::cashExtra(int r) {
    const PrintRoles& ro = job.roles;
    const QString date = ro.date > 0 ? g.text(r, ro.date) : QString();
    double extra = !date.isEmpty() && date != st.prevDate ? 50 : 0;
    const QString narration = ro.desc > 0 ? QStringLiteral("  ") + g.text(r, ro.desc) : QString();
    if (ro.head <= 0 || narration.trimmed().isEmpty() || narration.trimmed() == date.trimmed())
        return extra;
    font(10);
    extra += s.lineHeight() + 25;
    font(9, false, true);
    if (s.textWidth(narration) > w(ro.head) - 110 - 50) extra += s.lineHeight() + 25;
    font(10, st.bold);
    return extra;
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
    plan = planColumns(g, job, s);
    lastRow = lastPrintedRow(g, job);
    if (!list) {
        // A table that would come nearer the paper's right edge than its left rule stands
        // to the left edge moves left until both margins are even.
        double width = pr.textX - pr.ruleX + 50;
        for (int c : plan.printed)
            width += w(c);
        const double left = s.printableLeft() + pr.ruleX;
        if (2 * left + width > s.pageWidth()) {
            const double even =
                std::max((s.pageWidth() - width) / 2, tableMargin(s, profileOf(job.layout), true));
            const int dx = int(std::floor(std::min(0.0, even - left)));
            pr.textX += dx;
            pr.ruleX += dx;
        }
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
            // A Cash Book entry with a narration stands on more lines: the next one goes
            // to the next page when its lines would bring the C/F line into the footer.
            if (cb && !full && !last && r + 1 < g.rows)
                full = bottom + 1435 + cashExtra(r + 1) >= s.printableHeight();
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

// A record, voucher or cheque number, a code or a date: digits, maybe after a short
// word ("Chq 2994", "A101"), with no word after them. Cut, it reads as another number.
bool numberText(const QString& t) {
    const QString s = t.trimmed();
    qsizetype i = 0;
    while (i < s.size() && !(s[i] >= u'0' && s[i] <= u'9'))
        ++i;
    if (i == s.size() || i > 4) return false;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (!((c >= u'0' && c <= u'9') || c == u',' || c == u'.' || c == u'/' || c == u'-' ||
              c == u' '))
            return false;
    }
    return true;
}

// Keeps the few longest texts, longest first: measuring every text of a large year
// would take longer than laying its pages out.
void keepLongest(QStringList& list, const QString& t) {
    constexpr int keep = 16;
    if (t.isEmpty() || (list.size() == keep && list.back().size() >= t.size())) return;
    if (list.contains(t)) return;
    const auto at =
        std::upper_bound(list.begin(), list.end(), t,
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
    list.insert(at, t);
    if (list.size() > keep) list.removeLast();
}

bool listTotalRow(const GridSnapshot& g, int r) {
    for (int c = 1; c < g.cols; ++c) {
        const QString t = g.text(r, c).trimmed();
        if (t == QLatin1String("Total") || t == QLatin1String("Grand Total")) return true;
    }
    return false;
}

// The rows a job prints bold from end to end, as the layouts draw them: bold texts print
// whole. (The last row and the row after a total are bold in column 0 and their first
// printed cell only, but for the cash book's last row.)
bool boldRowIn(const GridSnapshot& g, const PageJob& job, int r, int lastRow) {
    switch (job.layout) {
    case Layout::CashBook:
        return r == lastRow;
    case Layout::Chart:
    case Layout::Register:
        return listTotalRow(g, r);
    case Layout::Report:
        break;
    }
    const int kind = g.rowKinds.value(r);
    if (reports::isTotalRow(kind) || kind == reports::rowKind::passBook) return true;
    const PrintRoles& ro = job.roles;
    return job.reportKind == 4 && !job.bankWise && ro.payments > 0 && ro.receipts > 0 &&
           g.text(r, ro.payments).isEmpty() && g.text(r, ro.receipts).isEmpty();
}

int lastPrintedRow(const GridSnapshot& g, const PageJob& job) {
    for (int r = g.rows - 1; r >= 1; --r)
        if (rowPrintsIn(g, job, r)) return r;
    return 0;
}

void findLongTexts(const GridSnapshot& g, const PageJob& job) {
    // What of the job decides the rows read and how: the layout, the row filters, the
    // bold ledger headings and the columns whose sums run.
    const qint64 key =
        qint64(job.layout) | qint64(job.reconciliation) << 3 | qint64(job.bankWise) << 4 |
        qint64(job.reportKind & 0xff) << 5 | qint64(job.roles.receipts & 0x3ff) << 13 |
        qint64(job.roles.payments & 0x3ff) << 23 | qint64(job.roles.date & 0x3ff) << 33;
    if (g.longTextsJob == key && g.longTexts.size() == g.cols) return;
    g.longTextsJob = key;
    g.longTexts = QVector<GridSnapshot::LongTexts>(g.cols);
    const int last = lastPrintedRow(g, job);
    // The first printed cell is bold on the last row and after a total row.
    int firstCell = -1;
    if (job.layout != Layout::CashBook) {
        const Profile pr = profileOf(job.layout);
        for (int c = 1; c < g.cols && firstCell < 0; ++c)
            if (printWidth(g.colWidths.value(c), pr.widthAdd) >= pr.minPrinted) firstCell = c;
    }
    QVector<QString> longest(g.cols);
    // The running sums as the layout runs them, and the largest each reaches: an upper
    // bound of any B/F or C/F figure under the column.
    const auto [rc, pc] = sumColumnsOf(job);
    qint64 run[2] = {0, 0}, most[2] = {0, 0};
    const int sumCol[2] = {rc, pc};
    QString day;
    bool afterTotal = false;
    const auto add = [](qint64 a, qint64 b) {
        return gMain::addPaise(a, b).value_or(std::numeric_limits<qint64>::max());
    };
    for (int r = 1; r < g.rows; ++r) {
        if (!rowPrintsIn(g, job, r)) continue;
        if (job.layout == Layout::CashBook && job.roles.date > 0 &&
            g.text(r, job.roles.date) != day) {
            day = g.text(r, job.roles.date);
            run[0] = run[1] = 0;
        }
        const bool bold = boldRowIn(g, job, r, last);
        const bool partBold = r == last || afterTotal;
        for (int c = 0; c < g.cols; ++c) {
            const QString t = g.cell(r, c).text;
            if (t.isEmpty()) continue;
            GridSnapshot::LongTexts& l = g.longTexts[c];
            const std::optional<qint64> paise = c > 0 ? figurePaise(t.trimmed()) : std::nullopt;
            if (paise) {
                if (t.trimmed().size() > longest[c].size()) longest[c] = t.trimmed();
                for (int i = 0; i < 2; ++i)
                    if (c == sumCol[i]) {
                        run[i] = add(run[i], *paise);
                        most[i] = std::max(most[i], run[i]);
                    }
            }
            // Column 0 is cut bold or not (and told); other bold texts print whole.
            if (c > 0 && (bold || (partBold && c == firstCell)))
                keepLongest(l.bold, t);
            else if (numberText(t))
                keepLongest(l.numbers, t);
            else
                keepLongest(l.plain, t);
        }
        const bool resets = job.layout == Layout::Report
                                ? reports::isTotalRow(g.rowKinds.value(r)) ||
                                      g.rowKinds.value(r) == reports::rowKind::passBook
                            : job.layout == Layout::CashBook ? false
                                                             : listTotalRow(g, r);
        if (resets) run[0] = run[1] = 0;
        afterTotal = resets;
    }
    for (int c = 1; c < g.cols; ++c) {
        QStringList& f = g.longTexts[c].figures;
        if (!longest[c].isEmpty()) f << longest[c];
        for (int i = 0; i < 2; ++i)
            if (c == sumCol[i] && most[i] > 0) f << gMain::formatAmount(gMain::fromPaise(most[i]));
    }
}

// What each column needs: `whole`, the width below which a text would print cut that
// must not be (its caption, amounts and the sums under them, numbers, bold texts); and
// `all`, the width that shows its every text whole.
struct ColumnNeeds {
    QVector<double> whole, all;
};

ColumnNeeds columnNeeds(const GridSnapshot& g, const PageJob& job, const QVector<int>& printed,
                        PageSurface& s) {
    findLongTexts(g, job);
    ColumnNeeds n{QVector<double>(g.cols, 0), QVector<double>(g.cols, 0)};
    const auto widest = [&](const QStringList& texts, bool bold) {
        s.setFont({10, bold});
        double w = 0;
        for (const QString& t : texts)
            w = std::max(w, s.textWidth(t));
        return w;
    };
    for (int c : printed) {
        const double room = c == 0                                              ? firstRoom
                            : alignOf(g.colAligns.value(c, 1)) == Align::Centre ? centreRoom
                                                                                : cellRoom;
        const GridSnapshot::LongTexts& l = g.longTexts.at(c);
        double whole = 0;
        s.setFont({10, true});
        const QString cap = g.text(0, c);
        // A caption keeps clear of the rules on both sides, as a figure does.
        if (!cap.isEmpty()) whole = s.textWidth(cap) + (c == 0 ? cellRoom : room);
        if (c > 0) {
            for (const QString& t : l.figures) {
                // Every digit as wide as the widest one could be.
                QString probe = t;
                for (QChar& ch : probe)
                    if (ch.isDigit()) ch = QLatin1Char('9');
                whole = std::max({whole, s.textWidth(t) + cellRoom, s.textWidth(probe) + cellRoom});
            }
        }
        whole = std::max({whole, widest(l.bold, true) + room, widest(l.numbers, false) + room});
        n.whole[c] = std::ceil(whole);
        n.all[c] = std::max(n.whole[c], std::ceil(widest(l.plain, false) + room));
    }
    s.setFont({10});
    return n;
}

double printedSum(const QVector<double>& w, const QVector<int>& printed) {
    double sum = 0;
    for (int c : printed)
        sum += w[c];
    return sum;
}

// Takes up to `excess` from the columns (one, or all but it), each down to its floor,
// in proportion to what each can give; returns what is still to take.
double giveWay(QVector<double>& w, const QVector<double>& floor, const QVector<int>& printed,
               double excess, int only, int skip) {
    if (excess <= 0) return 0;
    double can = 0;
    for (int c : printed)
        if ((only < 0 || c == only) && c != skip) can += std::max(0.0, w[c] - floor[c]);
    if (can <= 0) return excess;
    const double k = std::min(1.0, excess / can);
    for (int c : printed) {
        if ((only >= 0 && c != only) || c == skip) continue;
        const double d =
            std::min(std::max(0.0, w[c] - floor[c]), std::ceil(std::max(0.0, w[c] - floor[c]) * k));
        w[c] -= d;
        excess -= d;
    }
    return std::max(0.0, excess);
}

// Fits the printed columns to `room`: every column keeps its screen width and gets the
// width of its longest text where the page holds them. Else the room beyond the texts is
// given back, the head's (or a narrow head's description's) first; only then is that
// column cut. When what must print whole does not fit even so, the table takes the
// margins up to `most`, and only then does the cut column go below its caption, and
// the others last.
void fitToRoom(QVector<double>& w, const ColumnNeeds& need, const QVector<int>& printed,
               double room, double most, int cutFirst) {
    for (int c : printed)
        w[c] = std::max(w[c], need.all[c]);
    double excess = printedSum(w, printed) - room;
    excess = giveWay(w, need.all, printed, excess, cutFirst, -1);
    excess = giveWay(w, need.all, printed, excess, -1, cutFirst);
    if (cutFirst >= 0) excess = giveWay(w, need.whole, printed, excess, cutFirst, -1);
    excess -= most - room;
    if (excess > 0 && cutFirst >= 0) {
        const double d = std::min(excess, w[cutFirst]);
        w[cutFirst] -= d;
        excess -= d;
    }
    giveWay(w, need.whole, printed, excess, -1, cutFirst);
}

} // namespace

ColumnPlan planColumns(const GridSnapshot& g, const PageJob& job, PageSurface& s) {
    const Profile pr = profileOf(job.layout);
    const bool cb = job.layout == Layout::CashBook;
    const PrintRoles& ro = job.roles;
    ColumnPlan p;
    p.width.resize(g.cols);
    for (int c = 0; c < g.cols; ++c)
        p.width[c] = printWidth(g.colWidths.value(c), pr.widthAdd);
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
    const ColumnNeeds need = columnNeeds(g, job, p.printed, s);
    if (isList) {
        // The lists run past the paper rather than narrow a column; none prints cut
        // where it must print whole.
        for (int c : p.printed)
            p.width[c] = std::max(p.width[c], need.whole[c]);
        if (s.pageWidth() < printedSum(p.width, p.printed) + pr.tooWide && g.cols > 2 &&
            p.width[2] < 1000) {
            p.width[2] = 1000;
            p.printed = printedList();
        }
        return p;
    }
    // The table keeps even margins on the paper.
    const auto roomWithin = [&](double margin) {
        return s.pageWidth() - 2 * margin - (pr.textX - pr.ruleX) - 50;
    };
    const double room = roomWithin(tableMargin(s, pr));
    const double most = std::max(room, roomWithin(tableMargin(s, pr, true)));
    int cutFirst = -1;
    if (ro.head > 0 && p.printed.contains(ro.head) &&
        std::max(p.width[ro.head], need.all[ro.head]) > 999)
        cutFirst = ro.head;
    else if (!cb && ro.desc > 0 && p.printed.contains(ro.desc))
        cutFirst = ro.desc;
    fitToRoom(p.width, need, p.printed, room, most, cutFirst);
    return p;
}

LayoutOutcome layPages(const GridSnapshot& grid, const PageJob& job, PageSurface& surface,
                       const PageStart* resume) {
    Run run(grid, job, surface);
    return run.run(resume);
}

} // namespace printing
