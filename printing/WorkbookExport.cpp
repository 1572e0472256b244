#include "printing/WorkbookExport.h"

#include "core/gMain.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <xlsxwriter.h>

namespace printing {

namespace {

using namespace exportRule;

enum Align : quint8 { alignNone, alignCentre, alignRight };

enum NumberFormat : quint8 { formatGeneral, formatHundredths, formatDate };

struct SheetCell {
    QString text;
    double number = 0;
    bool isNumber = false;
    bool isDate = false; // `date`, shown dd-mm-yyyy
    QDate date;
    bool hundredths = false; // "#.00"
    bool bold = false;
    NumberFormat numberFormat() const {
        return isDate ? formatDate : hundredths ? formatHundredths : formatGeneral;
    }
};

// A whole number as the spreadsheet reads one typed in: digits only, no leading zero
// (a cheque number "000123" would lose its zeros) and no more than it holds exactly.
std::optional<double> wholeNumber(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype from = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype digits = t.size() - from;
    if (digits < 1 || digits > 15 || (digits > 1 && t.at(from) == QLatin1Char('0')))
        return std::nullopt;
    for (qsizetype i = from; i < t.size(); ++i)
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9')) return std::nullopt;
    return t.toDouble();
}

// The cell as the spreadsheet's own value assignment makes it: a yyyy-mm-dd date a
// date, a whole number a number, and under the amount rule an amount a number whose
// whole text, commas aside, is one; every other text stays text, commas and all.
SheetCell valueCell(const QString& text) {
    SheetCell cell;
    cell.text = text;
    const QDate day = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (day.isValid() && day.year() >= 1900 && text.trimmed().size() == 10) {
        cell.isDate = true;
        cell.date = day;
        return cell;
    }
    if (const auto n = wholeNumber(text)) {
        cell.isNumber = true;
        cell.number = *n;
        return cell;
    }
    const bool hundredth = text.contains(QLatin1String(".00"));
    if (!hundredth && !text.contains(QLatin1Char('.'))) return cell;
    const double lead = gMain::val(text);
    if (!hundredth && lead == 0) return cell;
    if (const auto n = plainNumber(text)) {
        cell.isNumber = true;
        cell.number = *n;
        cell.hundredths = hundredth || lead > 0;
    }
    return cell;
}

class Sheet {
public:
    Sheet(lxw_workbook* book, lxw_worksheet* sheet) : m_book(book), m_sheet(sheet) {}

    lxw_format* format(bool bold, NumberFormat number, Align align) {
        lxw_format*& f = m_formats[(bold ? 1 : 0) + 2 * int(number) + 6 * int(align)];
        if (!f) {
            f = workbook_add_format(m_book);
            if (bold) format_set_bold(f);
            if (number == formatHundredths) format_set_num_format(f, "#.00");
            if (number == formatDate) format_set_num_format(f, "dd-mm-yyyy");
            if (align == alignCentre) format_set_align(f, LXW_ALIGN_CENTER);
            if (align == alignRight) format_set_align(f, LXW_ALIGN_RIGHT);
        }
        return f;
    }

    lxw_error title(int row, const QString& text, int lastCol) {
        lxw_format* bold = format(true, formatGeneral, alignNone);
        const QByteArray utf8 = text.toUtf8();
        lxw_error e = lastCol >= 1
                          ? worksheet_merge_range(m_sheet, row, 0, row, lxw_col_t(lastCol),
                                                  utf8.constData(), bold)
                          : worksheet_write_string(m_sheet, row, 0, utf8.constData(), bold);
        if (e == LXW_NO_ERROR && lastCol >= 0)
            e = worksheet_write_blank(m_sheet, row, lxw_col_t(lastCol + 1), bold);
        return e;
    }

    lxw_error cell(int row, int col, const SheetCell& c, Align align) {
        lxw_format* f = c.bold || c.numberFormat() != formatGeneral || align != alignNone
                            ? format(c.bold, c.numberFormat(), align)
                            : nullptr;
        if (c.isNumber) return worksheet_write_number(m_sheet, row, lxw_col_t(col), c.number, f);
        if (c.isDate) {
            lxw_datetime when{c.date.year(), c.date.month(), c.date.day(), 0, 0, 0};
            return worksheet_write_datetime(m_sheet, row, lxw_col_t(col), &when, f);
        }
        return worksheet_write_string(m_sheet, row, lxw_col_t(col), c.text.toUtf8().constData(), f);
    }

    lxw_error blankBold(int row, int col) {
        return worksheet_write_blank(m_sheet, row, lxw_col_t(col),
                                     format(true, formatGeneral, alignNone));
    }

    lxw_error width(int col, double chars) {
        return worksheet_set_column(m_sheet, lxw_col_t(col), lxw_col_t(col), chars, nullptr);
    }

private:
    lxw_workbook* m_book;
    lxw_worksheet* m_sheet;
    std::array<lxw_format*, 18> m_formats{};
};

// Lays the grid's shown rows out as sheet rows, one at a time.
class RowMaker {
public:
    explicit RowMaker(const GridSnapshot& g) : m_g(g), m_cols(writtenColumns(g)) {}

    // The anchor column's "Rec" as the rows below it read it.
    void seeAnchor(int r) {
        for (int c : m_cols)
            if (m_g.cell(r, c).text.trimmed() == QLatin1String("Rec")) {
                m_anchor = c;
                m_recSeen = true;
                return;
            }
    }
    // The CBook column carries the cash-book day of a record: a sheet without a "Rec"
    // anchor (the chart, the register, the schedules) has none, rather than a column
    // without a caption.
    void withCBook(bool on) { m_cbook = on; }
    bool recSeen() const { return m_recSeen; }
    bool anchorWritten() const { return m_cbook && m_cols.contains(m_anchor); }
    int cellsPerRow() const { return int(m_cols.size()) + (anchorWritten() ? 1 : 0); }

    // The row's cells and, for each, the grid column it came from (-1: the CBook cell).
    void make(int r, QVector<SheetCell>& cells, QVector<int>& from) {
        cells.clear();
        from.clear();
        seeAnchor(r);
        // A line carries its own day when it shows one; else the day of the lines before.
        const QString own = ownDate(m_g, r, m_cols);
        const QString before = m_carried;
        bool bold = false;
        auto add = [&](SheetCell cell, int col) {
            bold = bold || isBoldWord(cell.text);
            cell.bold = bold;
            cells.append(std::move(cell));
            from.append(col);
        };
        for (int c : m_cols) {
            const QString text = m_g.cell(r, c).text;
            const QString iso = isoDate(text);
            if (!iso.isEmpty() && c <= 6) m_carried = iso;
            add(valueCell(iso.isEmpty() ? text : iso), c);
            if (m_cbook && c == m_anchor) {
                const QString t = text.trimmed();
                const QString cbook = t == QLatin1String("Rec") ? QStringLiteral("CBook Dt.")
                                      : t.isEmpty()             ? QString()
                                      : own.isEmpty()           ? before
                                                                : own;
                SheetCell caption;
                caption.text = cbook;
                add(cbook.isEmpty() || t == QLatin1String("Rec") ? caption : valueCell(cbook), -1);
            }
        }
    }

private:
    const GridSnapshot& m_g;
    QVector<int> m_cols;
    int m_anchor = 0;
    bool m_recSeen = false;
    bool m_cbook = true;
    QString m_carried;
};

Align alignOf(int gridAlign) {
    return gridAlign == 7 ? alignRight : gridAlign == 4 ? alignCentre : alignNone;
}

// Excel's width units are about one digit; a little room for the margins.
double fittedWidth(qsizetype chars) {
    return qMin(255.0, double(chars) * 1.1 + 1.5);
}

WriteFailure lxwFailure(lxw_error e) {
    return {int(e), QString::fromUtf8(lxw_strerror(e))};
}

WriteFailure fileFailure(const QFileDevice& f) {
    return {int(f.error()), f.errorString()};
}

// Fills the workbook at path; nothing on success.
std::optional<WriteFailure> fill(const GridSnapshot& g, const QString& path,
                                 const std::array<QString, 3>& titles, const RowFault& fault) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go to disk as they are written
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    if (!book) return lxwFailure(LXW_ERROR_MEMORY_MALLOC_FAILED);
    lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
    if (!ws) {
        workbook_close(book);
        return lxwFailure(LXW_ERROR_CREATING_TMPFILE);
    }
    Sheet sheet(book, ws);
    std::optional<WriteFailure> failure;
    auto check = [&failure](lxw_error e) {
        if (e != LXW_NO_ERROR && !failure) failure = lxwFailure(e);
        return !failure;
    };

    // Rows are written in order, so the width of the last sheet row is known first.
    RowMaker probe(g);
    int lastShown = -1;
    for (int r = 0; r < g.rows; ++r)
        if (rowShown(g, r)) {
            probe.seeAnchor(r);
            lastShown = r;
        }
    probe.withCBook(probe.recSeen());
    const int lastCol = lastShown < 0 ? -1 : probe.cellsPerRow() - 1;
    for (int i = 0; i < 3 && check(sheet.title(i, titles[i], lastCol)); ++i) {
    }

    RowMaker maker(g);
    maker.withCBook(probe.recSeen());
    QVector<SheetCell> cells;
    QVector<int> from;
    QVector<Align> aligns;
    QVector<qsizetype> widest;
    bool first = true;
    int row = 3;
    for (int r = 0; r < g.rows && !failure; ++r) {
        if (!rowShown(g, r)) continue;
        if (fault) {
            const QString reason = fault(r);
            if (!reason.isEmpty())
                failure = WriteFailure{int(LXW_ERROR_CREATING_XLSX_FILE), reason};
            if (failure) break;
        }
        maker.make(r, cells, from);
        if (first) {
            // The first sheet row sets each column's alignment; the CBook column has none.
            for (int i = 0; i < from.size(); ++i)
                aligns.append(from[i] < 0 ? alignNone : alignOf(g.colAligns.value(from[i])));
            for (SheetCell& c : cells)
                c.bold = true;
        }
        if (widest.size() < cells.size() + 2) widest.resize(cells.size() + 2);
        for (int i = 0; i < cells.size(); ++i) {
            const SheetCell& c = cells[i];
            if (!check(sheet.cell(row, i, c, aligns.value(i, alignNone)))) break;
            const qsizetype shown =
                c.isDate     ? 10
                : c.isNumber ? QString::number(c.number, 'f', c.hundredths ? 2 : -1).size()
                             : c.text.size();
            widest[i] = qMax(widest[i], shown);
        }
        if (first && !failure && lastCol + 1 >= cells.size())
            check(sheet.blankBold(row, lastCol + 1));
        first = false;
        ++row;
    }
    // Column A keeps its width; B to two past the last column fit their texts.
    for (int i = 1; !failure && i <= lastCol + 2 && i < widest.size(); ++i)
        if (widest[i] > 0) check(sheet.width(i, fittedWidth(widest[i])));
    const lxw_error closed = workbook_close(book);
    if (!failure && closed != LXW_NO_ERROR) failure = lxwFailure(closed);
    return failure;
}

} // namespace

std::optional<WriteFailure> grid2oExcel(const GridSnapshot& fg, const QString& cDoc,
                                        const QString& cTitle, const QString& codeLine,
                                        const RowFault& fault) {
    const QFileInfo target(cDoc);
    QTemporaryFile temp(target.absoluteDir().filePath(QLatin1Char('.') + target.fileName() +
                                                      QStringLiteral(".XXXXXX")));
    if (!temp.open()) return fileFailure(temp);
    temp.close();
    const QString tempPath = temp.fileName();
    const std::array<QString, 3> titles = {fg.title, cTitle.isEmpty() ? fg.subTitle : cTitle,
                                           codeLine};
    if (auto failure = fill(fg, tempPath, titles, fault)) return failure;
    // The new file takes the old one's permissions, else the usual ones.
    const QFileDevice::Permissions perms =
        target.exists() ? QFile::permissions(cDoc)
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(tempPath, perms);
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(cDoc).constData()) !=
        0) {
        const int err = errno;
        return WriteFailure{err, QString::fromLocal8Bit(std::strerror(err))};
    }
    temp.setAutoRemove(false);
    return std::nullopt;
}

} // namespace printing
