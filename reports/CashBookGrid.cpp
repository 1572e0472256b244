/*
 * Builds the Cash Book and the Receipts and Payments and shows each in the view's top grid without
 * filling cells up front. A loader runs the builder, moves the finished lines into a row source,
 * sets that source on the grid and then writes the tag and titles. The grid asks the source for
 * one cell at a time, and the text, alignment and colour are worked out from the line's kind and
 * the columns held since construction. For column widths the source names its longest text, found
 * by comparing lengths instead of formatting every line.
 */
#include "reports/CashBookGrid.h"

#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/FlexGridLines.h"
#include "reports/CashBookReport.h"
#include "reports/ReceiptsPaymentsReport.h"
#include "reports/ReportBuilders.h"
#include "reports/ReportState.h"
#include "reports/ReportView.h"
#include "reports/ReportWork.h"
#include "reports/RowKinds.h"

#include "core/data/Db.h"

#include <QLabel>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

namespace reports {

namespace {

// Blue marks day headings and totals, cashRed the other lines that are not entries (opening and
// closing cash), and red a negative amount on a line of whatever kind.
const QColor blue(0, 0, 255);
const QColor cashRed(150, 0, 0);
const QColor red(255, 0, 0);

// A stored text's length as shown: its UTF-8 bytes are one a character only when ASCII.
qsizetype utf16Size(QUtf8StringView t) {
    // The first byte of 0x80 or above forces a real conversion: "é" is two bytes but one
    // character. Plain ASCII text is measured without making a QString.
    for (const char c : t)
        if (static_cast<unsigned char>(c) >= 0x80) return t.toString().size();
    return t.size();
}

// How long an amount (paise) is written: its digits, a sign counting one.
int amountSize(qint64 p) {
    // Used for ranking amounts, not as the width of the shown text. 12345 counts 1, then 1234,
    // 123, 12 and 1 add four, giving 5; -50 gives 3. Dividing before negating keeps the smallest
    // qint64 from overflowing.
    int size = p < 0 ? 2 : 1;
    for (qint64 rest = p < 0 ? -(p / 10) : p / 10; rest > 0; rest /= 10)
        ++size;
    return size;
}

// The index of the line whose amount (paise) is written longest; -1 for no lines.
template <typename Lines, typename Paise> int longestAmountLine(const Lines& lines, Paise paise) {
    // A size is at least 1, so starting at -1 lets the first line win at once; a tie keeps the
    // earlier line.
    int best = -1, bestSize = -1, i = 0;
    for (const auto& l : lines) {
        const int size = amountSize(paise(l));
        if (size > bestSize) {
            bestSize = size;
            best = i;
        }
        ++i;
    }
    return best;
}

// An amount: red when negative, else in the given colour.
template <typename Make>
void amountOf(FlexCellPick& c, int col, Make make, const QColor& colour = QColor()) {
    // Leaves before make() runs, so an amount is formatted only when its column is the one wanted.
    if (!c.wants(col)) return;
    const QString text = make();
    c.text(col, text);
    // The sign is read from the finished text, and red takes precedence over the line's own
    // colour.
    if (text.startsWith(QLatin1Char('-')))
        c.fore(col, red);
    else if (colour.isValid())
        c.fore(col, colour);
}

// Callers pass m_receipts - 1, which is negative when the receipts stand in column 0, hence the
// floor at 0. A run whose end lies before its start colours nothing.
void colourRun(FlexCellPick& c, int from, int to, const QColor& colour) {
    for (int col = std::max(0, from); col <= to; ++col)
        c.fore(col, colour);
}

// The Cash Book's lines as the grid's rows.
class CashBookRows : public FlexRowSource {
public:
    // The column numbers are copied from the roles here, so a change of roles or of the column
    // count needs a new source.
    CashBookRows(cashBook::Report report, const ColumnRoles& r, int cols)
        : m_report(std::move(report)), m_cols(cols), m_rec(r.rec), m_date(r.date), m_code(r.code),
          m_head(r.head), m_desc(r.desc), m_chNo(r.chNo), m_chDate(r.chDate),
          m_receiptNo(r.receiptNo), m_voucherNo(r.voucherNo), m_receipts(r.receipts),
          m_payments(r.payments), m_rawReceipts(r.rawReceipts), m_rawPayments(r.rawPayments) {}

    int lineCount() const override { return int(m_report.lines.size()); }
    qint64 lineData(int line) const override { return m_report.lines[line].kind; }

    void cell(int line, int col, FlexCell& out) const override {
        using cashBook::Field;
        // There is no range check: line must be from 0 to lineCount() - 1.
        const cashBook::Line& l = m_report.lines[line];
        FlexCellPick c(col, m_cols, out);
        // Wraps a field as a callable, so its text can be made when a column asks for it and not
        // for the whole line.
        auto field = [&l](Field f) { return [&l, f] { return cellText(l, f); }; };
        c.textOf(m_date, field(Field::Date));
        // A heading shows its day as the description and returns early, leaving its amount and raw
        // columns untouched.
        if (l.kind == rowKind::heading) {
            c.textOf(m_desc, field(Field::Desc));
            c.align(m_desc, 4);
            c.bold(m_desc);
            c.fore(m_desc, blue);
            return;
        }
        if (l.kind == rowKind::entry) {
            c.textOf(m_rec, field(Field::Rec));
            c.textOf(m_code, [&l] { return l.code(); });
            c.textOf(m_head, [&l] { return l.head(); });
            c.textOf(m_desc, [&l] { return l.narration().toString(); });
            c.textOf(m_chNo, [&l] { return l.cheque().toString(); });
            c.textOf(m_chDate, field(Field::ChDate));
            c.textOf(m_receiptNo, field(Field::ReceiptNo));
            c.textOf(m_voucherNo, field(Field::VoucherNo));
            amountOf(c, m_receipts, field(Field::Receipts));
            amountOf(c, m_payments, field(Field::Payments));
        } else {
            // Opening, closing and total lines have no cheque, so the cheque date column carries
            // their label: O/B, C/B or Total.
            c.textOf(m_chDate, field(Field::ChDate));
            c.align(m_chDate, 7);
            if (l.kind == rowKind::total) {
                c.bold(m_chDate);
                c.fore(m_chDate, blue);
                // A total is blue from the column before the receipts through the payments; its
                // label is coloured separately above, as columns may lie between them.
                colourRun(c, m_receipts - 1, m_payments, blue);
            } else {
                colourRun(c, m_chDate, m_payments, cashRed);
            }
            // Comes after the colour run so that a negative amount ends up red and not in the
            // line's colour.
            amountOf(c, m_receipts, field(Field::Receipts));
            amountOf(c, m_payments, field(Field::Payments));
        }
        c.textOf(m_rawReceipts, field(Field::RawReceipts));
        c.textOf(m_rawPayments, field(Field::RawPayments));
    }

    // The texts of the codes, heads, descriptions, cheques and amounts vary in length; the
    // other columns have samples.
    QString longestText(int col) const override {
        // A negative column is turned away first, as it could equal a role that is itself
        // negative.
        if (col < 0) return {};
        const int line = col == m_receipts   ? longest().receipts
                         : col == m_payments ? longest().payments
                         : col == m_code     ? longest().code
                         : col == m_head     ? longest().head
                         : col == m_desc     ? longest().desc
                         : col == m_chNo     ? longest().cheque
                                             : -1;
        // Reached for a column that has samples, and also when no line offered a text, as with
        // codes in a period without entries.
        if (line < 0) return {};
        // The text is taken through cell(), so what is measured is what gets drawn.
        FlexCell out;
        cell(line, col, out);
        return out.text;
    }

private:
    // The line whose text is the longest in each column that varies (the first of the
    // longest; -1 when none has one).
    struct Longest {
        int receipts = -1, payments = -1, code = -1, head = -1, desc = -1, cheque = -1;
    };
    // Sizes start at -1, so even an empty text gives its column a line; -1 remains only where
    // nothing was offered.
    struct Sizes {
        qsizetype receipts = -1, payments = -1, code = -1, head = -1, desc = -1, cheque = -1;
    };

    // Every column's longest in one pass over the lines, a stretch of them on each core: a
    // year's lines are millions, and the grid asks as it shows them.
    const Longest& longest() const {
        // Worked out once and kept, which holds because the lines do not change after
        // construction. No lock guards the cache, so calls must not overlap.
        if (m_longest) return *m_longest;
        const cashBook::Lines& lines = m_report.lines;
        const int count = int(lines.size());
        // One part for each full 20000 lines, within the cores: 100000 lines make 5 parts on 8
        // cores, 19999 make one. The clamp needs usableCores() to be at least 1.
        const int parts = std::clamp(count / 20000, 1, db::usableCores());
        // Both vectors get their full size before a thread starts, so the references each thread
        // takes to its own slot stay valid and no lock is needed.
        std::vector<Longest> found(static_cast<size_t>(parts));
        std::vector<Sizes> sizes(static_cast<size_t>(parts));
        const auto stretch = [&](int k) {
            Longest& at = found[size_t(k)];
            Sizes& n = sizes[size_t(k)];
            const auto take = [](qsizetype size, int i, qsizetype& best, int& line) {
                // Strictly greater, so the first of equally long texts is kept.
                if (size > best) best = size, line = i;
            };
            // Neighbouring stretches share the same bound, so no line is missed or read twice:
            // 50001 lines in 2 parts give 0 to 25000 and 25000 to 50001. The product is taken in
            // 64 bits because count times k can outgrow an int.
            for (int i = int(qint64(count) * k / parts), end = int(qint64(count) * (k + 1) / parts);
                 i < end; ++i) {
                const cashBook::Line& l = lines[i];
                take(amountSize(l.receipts), i, n.receipts, at.receipts);
                take(amountSize(l.payments), i, n.payments, at.payments);
                // A day's heading writes its date in the description column.
                if (l.kind == rowKind::heading) take(10, i, n.desc, at.desc);
                if (l.kind != rowKind::entry) continue;
                // Unpacks the packed record once for all four texts; code(), head() and the others
                // would each decode it again. The narration and cheque are views into the report's
                // text store, not copies.
                const cashBook::EntryDetail e = l.entry();
                if (e.name) {
                    take(e.name->code.size(), i, n.code, at.code);
                    take(e.name->head.size(), i, n.head, at.head);
                }
                take(utf16Size(e.narration), i, n.desc, at.desc);
                take(utf16Size(e.cheque), i, n.cheque, at.cheque);
            }
        };
        std::vector<std::thread> threads;
        for (int k = 1; k < parts; ++k)
            threads.emplace_back(stretch, k);
        // The calling thread takes the first stretch itself, so a short report starts no thread.
        stretch(0);
        // All threads must be finished before their results are read, and before the vectors they
        // write to go out of scope.
        for (std::thread& t : threads)
            t.join();
        // The first stretch's longest stands unless a later one's is longer.
        Longest out = found[0];
        Sizes best = sizes[0];
        // Merging in line order with a strict comparison gives the same lines as a single pass
        // would.
        for (size_t k = 1; k < found.size(); ++k) {
            const auto keep = [](qsizetype size, int line, qsizetype& bestSize, int& bestLine) {
                if (size > bestSize) bestSize = size, bestLine = line;
            };
            keep(sizes[k].receipts, found[k].receipts, best.receipts, out.receipts);
            keep(sizes[k].payments, found[k].payments, best.payments, out.payments);
            keep(sizes[k].code, found[k].code, best.code, out.code);
            keep(sizes[k].head, found[k].head, best.head, out.head);
            keep(sizes[k].desc, found[k].desc, best.desc, out.desc);
            keep(sizes[k].cheque, found[k].cheque, best.cheque, out.cheque);
        }
        m_longest = out;
        return *m_longest;
    }

    // The whole report is kept, not just its lines: the lines point into text blocks that the
    // report's store owns.
    cashBook::Report m_report;
    mutable std::optional<Longest> m_longest;
    int m_cols;
    int m_rec, m_date, m_code, m_head, m_desc, m_chNo, m_chDate, m_receiptNo, m_voucherNo,
        m_receipts, m_payments, m_rawReceipts, m_rawPayments;
};

// The Receipts and Payments lines as the grid's rows.
class ReceiptsPaymentsRows : public FlexRowSource {
public:
    // Only the lines are taken; their code, sort key and head are ordinary strings, so nothing
    // else of the report has to live on.
    ReceiptsPaymentsRows(QList<receiptsPayments::Line> lines, const ColumnRoles& r, int cols)
        : m_lines(std::move(lines)), m_cols(cols), m_code(r.code), m_sortKey(r.sortKey),
          m_head(r.head), m_receipts(r.receipts), m_payments(r.payments), m_balance(r.balance),
          m_rawReceipts(r.rawReceipts), m_rawPayments(r.rawPayments), m_rawBalance(r.rawBalance) {}

    int lineCount() const override { return int(m_lines.size()); }
    qint64 lineData(int line) const override { return m_lines[line].kind; }

    void cell(int line, int col, FlexCell& out) const override {
        using receiptsPayments::Field;
        const receiptsPayments::Line& l = m_lines[line];
        FlexCellPick c(col, m_cols, out);
        auto field = [&l](Field f) { return [&l, f] { return cellText(l, f); }; };
        c.textOf(m_code, [&l] { return l.code; });
        c.textOf(m_sortKey, [&l] { return l.sortKey; });
        c.textOf(m_head, [&l] { return l.head; });
        // Stays invalid for an entry, which tells amountOf to leave a positive amount in the
        // grid's own colour.
        QColor fore;
        if (l.kind != rowKind::entry) {
            c.bold(m_head);
            c.align(m_head, 7);
            fore = l.kind == rowKind::total ? blue : cashRed;
            c.fore(m_head, fore);
        }
        amountOf(c, m_receipts, field(Field::Receipts), fore);
        amountOf(c, m_payments, field(Field::Payments), fore);
        amountOf(c, m_balance, field(Field::Balance), fore);
        c.textOf(m_rawReceipts, field(Field::RawReceipts));
        c.textOf(m_rawPayments, field(Field::RawPayments));
        c.textOf(m_rawBalance, field(Field::RawBalance));
    }

    QString longestText(int col) const override {
        if (col >= 0 && (col == m_receipts || col == m_payments || col == m_balance)) {
            auto paise = [this, col](const receiptsPayments::Line& l) {
                return col == m_receipts ? l.receipts : col == m_payments ? l.payments : l.balance;
            };
            // Scans the lines afresh at each call, unlike the Cash Book's source, which keeps its
            // answer.
            const int line = longestAmountLine(m_lines, paise);
            if (line < 0) return {};
            FlexCell out;
            cell(line, col, out);
            return out.text;
        }
        // Of the remaining columns only the code is measured; the others return an empty text.
        if (col != m_code) return {};
        QString best;
        for (const receiptsPayments::Line& l : m_lines)
            if (l.code.size() > best.size()) best = l.code;
        return best;
    }

private:
    QList<receiptsPayments::Line> m_lines;
    int m_cols;
    int m_code, m_sortKey, m_head, m_receipts, m_payments, m_balance, m_rawReceipts, m_rawPayments,
        m_rawBalance;
};

void selectLine(FlexGrid& g, int row) {
    // Fixed rows and rows past the end are ignored, so the grid must already have its rows when
    // this is called.
    if (row < g.fixedRows() || row >= g.rows()) return;
    g.setCurrentCell(row, std::max(1, g.fixedCols()));
    g.setTopRow(row);
}

} // namespace

bool loadGridCB(const ReportOptions& o, ReportView& view) {
    // The drill context is copied into the lambda, so the build works on the values held at the
    // start even if the shared one changes meanwhile. The options are only referenced.
    auto report = whileWorking([&o, d = drill()] { return cashBook::build(o, d); });
    // On failure the message is shown and the grid, titles and drill context stay as they were.
    if (!report) {
        gMain::beepMsg(report.error(), msgCode::Critical, msgCode::OkOnly);
        return false;
    }
    FlexGrid* grid = view.topGrid();
    if (!grid) return false;
    FlexGrid& g = *grid;
    // These and the selected line are copied out first, because the report is moved into the row
    // source below.
    const QString title = report->title, subTitle = report->subTitle;
    const QString dateCaption = report->dateCaption;
    const int selected = report->selectLine;
    g.setRowSource(g.fixedRows(),
                   std::make_shared<CashBookRows>(std::move(*report), view.roles(), g.cols()));
    setGridTag(g, subTitle);
    view.setTitles(title, subTitle, dateCaption);
    if (selected >= 0) selectLine(g, g.fixedRows() + selected);
    // An active drill-down keeps its context; otherwise whatever is left in it is cleared after
    // the report has been shown.
    if (!drill().drillActive) clearDrillContext();
    return true;
}

bool loadGridRP(const ReportOptions& o, ReportView& view) {
    auto report = whileWorking([&o] { return receiptsPayments::build(o); });
    if (!report) {
        gMain::beepMsg(report.error(), msgCode::Critical, msgCode::OkOnly);
        return false;
    }
    FlexGrid* grid = view.topGrid();
    if (!grid) return false;
    FlexGrid& g = *grid;
    // Only the lines are moved out, so the titles can still be read from the report afterwards.
    g.setRowSource(g.fixedRows(), std::make_shared<ReceiptsPaymentsRows>(std::move(report->lines),
                                                                         view.roles(), g.cols()));
    setGridTag(g, report->subTitle);
    view.setTitles(report->title, report->subTitle);
    if (!drill().drillActive) clearDrillContext();
    return true;
}

} // namespace reports

void registerCashBookBuilders() {
    // Ties each report kind to its loader, so this has to run before a report of either kind is
    // asked for through the builders.
    reports::setBuilder(reports::kindCashBook, reports::loadGridCB);
    reports::setBuilder(reports::kindReceiptsPayments, reports::loadGridRP);
}
