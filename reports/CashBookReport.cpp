#include "reports/CashBookReport.h"

#include "core/SessionState.h"
#include "core/data/Db.h"
#include "core/gMain.h"
#include "reports/ReportData.h"
#include "reports/RowKinds.h"

#include <QLocale>
#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <thread>

namespace reports::cashBook {

using namespace reports::data;

namespace {

// Entries of other heads only: the cash account's rows are their other side.
#define SHOWN_CODES "TRIM(Code) <> '' AND Code <> 'C'"

// clang-format off
const char* const kRows =
    "SELECT Rec, RDate, Code, Narration, Cheque, Ch_Date, Voucher_No, Receipt_No, Receipts, "
    "Payments FROM Transactions WHERE " SHOWN_CODES;
const char* const kPartRows = " AND rowid >= ? AND rowid < ?";
const char* const kPeriodRows = " AND RDate >= ? AND RDate <= ?";
const char* const kBefore =
    "SELECT COALESCE(SUM(" LEDVORA_PAISE("Receipts") " - " LEDVORA_PAISE("Payments") "), 0)"
    " FROM Transactions WHERE RDate < ? AND " SHOWN_CODES;
// clang-format on

QString recText(double rec) {
    const qint64 whole = qint64(rec);
    return double(whole) == rec ? QString::number(whole) : QString::number(rec, 'g', 15);
}

struct Period {
    bool whole = false; // every row of the file
    QDate from, to;
    QString dateCaption;
    int finYear = 0;
};

Period periodOf(const ReportOptions& o, const DrillContext& drill) {
    Period p;
    p.finYear = o.year;
    if (o.period == reports::Period::Yearly || o.period == reports::Period::Annual) {
        const auto day = drill.drillActive && drill.drillDate.size() > 6
                             ? gMain::parseDisplayDate(drill.drillDate)
                             : std::nullopt;
        if (day) {
            // A drill-down from a ledger row: that day alone.
            p.from = p.to = *day;
            p.dateCaption = dayText(*day);
            p.finYear = finYearOf(*day);
        } else {
            p.whole = true;
            p.from = QDate(o.year, 4, 1);
            p.to = QDate(o.year + 1, 3, 31);
        }
        return p;
    }
    p.from = o.periodFrom();
    p.to = o.periodTo();
    if (o.period == reports::Period::Monthly) {
        p.dateCaption = QLocale(QLocale::English).monthName(p.from.month()) + QLatin1Char(' ') +
                        QString::number(p.from.year());
    } else {
        p.dateCaption = dayText(p.from);
        if (p.from.isValid()) p.finYear = finYearOf(p.from);
    }
    return p;
}

// The opening stands on the receipts side, a negative one on the payments side;
// the closing the other way round. Either counts in its side's total.
void placeOpening(Line& l, qint64 cash) {
    if (cash >= 0)
        l.receipts = cash;
    else
        l.payments = -cash;
}
void placeClosing(Line& l, qint64 cash) {
    if (cash >= 0)
        l.payments = cash;
    else
        l.receipts = -cash;
}

bool byRecord(const Line& a, const Line& b) {
    return a.rec != b.rec ? a.rec < b.rec : a.date < b.date;
}

db::Connection::PartSplit& readSplit() {
    static db::Connection::PartSplit split;
    return split;
}

// What one reading thread makes of its rows.
struct Part {
    std::unique_ptr<TextStore> texts = std::make_unique<TextStore>();
    // One text per code and its head's name, looked up by the stored bytes, so a row
    // makes no text for its code.
    QHash<QByteArray, const CodeName*> codes;
    std::vector<Line> entries;
    bool inOrder = true;
    qsizetype days = 0;  // changes of date, for the lines' room
    std::string dayText; // the stored date of the row before, and its day
    QDate day;
};

void readRow(Part& part, const QHash<QString, Head>& heads, const db::Cursor& r) {
    Line& l = part.entries.emplace_back();
    l.rec = r.number(0);
    const QUtf8StringView stored = r.utf8(1);
    if (std::string_view(stored.data(), size_t(stored.size())) != part.dayText) {
        part.dayText.assign(stored.data(), size_t(stored.size()));
        part.day = r.date(1);
        ++part.days;
    }
    l.date = part.day;
    const QUtf8StringView code = r.utf8(2);
    auto known = part.codes.constFind(QByteArray::fromRawData(code.data(), code.size()));
    if (known == part.codes.constEnd()) {
        const QString c = code.toString();
        const auto h = heads.constFind(c.trimmed());
        known = part.codes.insert(
            QByteArray(code.data(), code.size()),
            part.texts->keep(CodeName{c, h != heads.constEnd() ? h->name : QString()}));
    }
    l.name = *known;
    l.narration = part.texts->keep(r.utf8(3));
    l.cheque = part.texts->keep(r.utf8(4));
    l.chDate = r.date(5);
    l.voucherNo = r.integer(6);
    l.receiptNo = r.integer(7);
    l.receipts = r.paise(8);
    l.payments = r.paise(9);
    if (part.entries.size() > 1 && byRecord(l, part.entries[part.entries.size() - 2]))
        part.inOrder = false;
}

} // namespace

void setReadSplit(const db::Connection::PartSplit& split) {
    readSplit() = split;
}

const QString& Line::code() const {
    static const QString none;
    return name ? name->code : none;
}

const QString& Line::head() const {
    static const QString none;
    return name ? name->head : none;
}

const CodeName* TextStore::keep(CodeName name) {
    return &m_names.emplace_back(std::move(name));
}

void TextStore::adopt(std::unique_ptr<TextStore> other) {
    if (other) m_adopted.push_back(std::move(other));
}

QStringView TextStore::keep(QStringView text) {
    if (text.isEmpty()) return {};
    if (m_used + text.size() > blockSize) {
        m_blocks.push_back(
            std::make_unique_for_overwrite<char16_t[]>(std::max(blockSize, text.size())));
        m_used = 0;
    }
    char16_t* at = m_blocks.back().get() + m_used;
    std::copy(text.utf16(), text.utf16() + text.size(), at);
    m_used += text.size();
    return QStringView(at, text.size());
}

QStringView TextStore::keep(QUtf8StringView text) {
    if (text.isEmpty()) return {};
    const char* p = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return keep(QString::fromUtf8(p, n));
    // ASCII: one UTF-16 unit per byte, widened straight into the block.
    if (m_used + n > blockSize) {
        m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(std::max(blockSize, n)));
        m_used = 0;
    }
    char16_t* at = m_blocks.back().get() + m_used;
    std::copy(p, p + n, at);
    m_used += n;
    return QStringView(at, n);
}

QString cellText(const Line& l, Field f) {
    const bool entry = l.kind == rowKind::entry;
    switch (f) {
    case Field::Rec:
        return entry ? recText(l.rec) : QString();
    case Field::Date:
        return dayText(l.date);
    case Field::Code:
        return l.code();
    case Field::Head:
        return l.head();
    case Field::Desc:
        return l.kind == rowKind::heading ? dayText(l.date) : l.narration.toString();
    case Field::ChNo:
        return l.cheque.toString();
    case Field::ChDate:
        switch (l.kind) {
        case rowKind::opening:
            return QStringLiteral("O/B");
        case rowKind::closing:
            return QStringLiteral("C/B");
        case rowKind::total:
            return QStringLiteral("Total ");
        default:
            return dayText(l.chDate);
        }
    case Field::ReceiptNo:
        return l.receiptNo > 0 ? QString::number(l.receiptNo) : QString();
    case Field::VoucherNo:
        return l.voucherNo > 0 ? QString::number(l.voucherNo) : QString();
    case Field::Receipts:
        return l.kind == rowKind::heading ? QString() : amountText(l.receipts, l.keepZero);
    case Field::Payments:
        return l.kind == rowKind::heading ? QString() : amountText(l.payments, l.keepZero);
    case Field::RawReceipts:
        return l.kind == rowKind::heading ? QString() : rawText(l.receipts);
    case Field::RawPayments:
        return l.kind == rowKind::heading ? QString() : rawText(l.payments);
    }
    return {};
}

QString accessPath(db::Connection& conn, const ReportOptions& o) {
    const Period p = periodOf(o, {});
    if (p.whole)
        return queryPlan(conn, QString::fromLatin1(kRows) + QLatin1String(kPartRows),
                         {qint64(0), qint64(0)});
    return queryPlan(conn, QString::fromLatin1(kRows) + QLatin1String(kPeriodRows), {p.from, p.to});
}

Result<Report> build(const ReportOptions& options, const DrillContext& drill) {
    db::Connection conn;
    if (const Status s = openReportYear(conn, options); !s)
        return Result<Report>::fail(QStringLiteral("The Cash Book could not be read: ") +
                                    s.error());
    return build(conn, options, drill);
}

Result<Report> build(db::Connection& conn, const ReportOptions& o, const DrillContext& drill) {
    const auto fail = [](const QString& e) {
        return Result<Report>::fail(QStringLiteral("The Cash Book could not be read: ") + e);
    };
    const Period p = periodOf(o, drill);
    if (!p.whole && (!p.from.isValid() || !p.to.isValid() || p.to < p.from))
        return Result<Report>::fail(QStringLiteral("The period of the Cash Book is not valid."));

    Report out;
    out.title = institutionTitle(conn);
    if (out.title.isEmpty()) out.title = gMain::state().institution.title;
    out.subTitle = o.reportName.isEmpty() ? QStringLiteral("Cash Book") : o.reportName;
    out.subTitle += QLatin1Char(' ') + finYearText(p.finYear);
    out.dateCaption = p.dateCaption;

    auto heads = readHeads(conn);
    if (!heads) return fail(heads.error());
    qint64 opening = heads->value(QStringLiteral("C")).opening;
    if (!p.whole && p.from != QDate(finYearOf(p.from), 4, 1)) {
        auto before = conn.scalar(QString::fromLatin1(kBefore), {p.from});
        if (!before) return fail(before.error());
        opening += before->toLongLong();
    }
    out.opening = opening;

    const bool monthly = o.period == reports::Period::Monthly && !p.whole;
    qint64 cash = opening, dayIn = 0, dayOut = 0;
    QDate day;
    const auto openDay = [&](const QDate& d) {
        day = d;
        Line heading;
        heading.kind = rowKind::heading;
        heading.date = d;
        out.lines.append(heading);
        Line ob;
        ob.kind = rowKind::opening;
        ob.date = d;
        placeOpening(ob, cash);
        dayIn = ob.receipts;
        dayOut = ob.payments;
        out.lines.append(ob);
    };
    const auto closeDay = [&](bool last) {
        Line cb;
        cb.kind = rowKind::closing;
        cb.date = day;
        placeClosing(cb, cash);
        out.lines.append(cb);
        Line total;
        total.kind = rowKind::total;
        total.date = day;
        total.receipts = dayIn + cb.receipts;
        total.payments = dayOut + cb.payments;
        total.keepZero = monthly && !last;
        out.lines.append(total);
    };
    const auto addEntry = [&](Line&& l) {
        if (!day.isValid() || l.date != day) {
            if (day.isValid()) closeDay(false);
            openDay(l.date);
        }
        cash += l.receipts - l.payments;
        dayIn += l.receipts;
        dayOut += l.payments;
        out.lines.append(std::move(l));
    };

    // Table order: rows are stored in record order as a rule, so the days are made as
    // the rows come; only when one comes out of order are they sorted and made again.
    // A whole year is read in parts on several threads at once.
    std::vector<Part> parts(p.whole ? std::max(1, readSplit().maxParts > 0
                                                      ? readSplit().maxParts
                                                      : int(std::thread::hardware_concurrency()))
                                    : 1);
    const QHash<QString, Head>& headOf = *heads;
    const auto read = [&](int k, const db::Cursor& r) {
        readRow(parts[k], headOf, r);
        return true;
    };
    const QString sql = QString::fromLatin1(kRows) +
                        (p.whole ? QLatin1String(kPartRows) : QLatin1String(kPeriodRows));
    const Status readStatus =
        p.whole ? conn.scanInParts(QStringLiteral("Transactions"), sql, {},
                                   {readSplit().rowsPerPart, int(parts.size())}, read)
                : conn.scan(sql, {p.from, p.to}, [&](const db::Cursor& r) { return read(0, r); });
    if (!readStatus) return fail(readStatus.error());

    bool inOrder = true;
    qsizetype entries = 0, days = 0;
    const Line* before = nullptr;
    for (const Part& part : parts) {
        inOrder = inOrder && part.inOrder;
        entries += qsizetype(part.entries.size());
        days += part.days;
        if (part.entries.empty()) continue;
        if (before && byRecord(part.entries.front(), *before)) inOrder = false;
        before = &part.entries.back();
    }
    out.lines.reserve(entries + 4 * (days + 1));
    if (inOrder) {
        for (Part& part : parts)
            for (Line& l : part.entries)
                addEntry(std::move(l));
    } else {
        std::vector<Line> all;
        all.reserve(entries);
        for (Part& part : parts)
            all.insert(all.end(), part.entries.begin(), part.entries.end());
        std::stable_sort(all.begin(), all.end(), byRecord);
        for (Line& l : all)
            addEntry(std::move(l));
    }
    for (Part& part : parts)
        out.texts->adopt(std::move(part.texts));
    // A period without entries still shows its opening and closing cash.
    if (!day.isValid()) openDay(p.from);
    closeDay(true);
    out.closing = cash;

    if (drill.drillActive) {
        const auto matches = [&](const Line& l) {
            if (l.kind != rowKind::entry) return false;
            if (!drill.drillRec.isEmpty()) return cellText(l, Field::Rec) == drill.drillRec;
            const QString& text = !drill.drillDesc.isEmpty() ? drill.drillDesc : drill.drillHead;
            if (text.isEmpty()) return false;
            return (!drill.drillDesc.isEmpty() ? l.narration : QStringView(l.head())) == text &&
                   cellText(l, Field::Receipts) == drill.drillReceipts &&
                   cellText(l, Field::Payments) == drill.drillPayments;
        };
        for (int i = 0; i < out.lines.size(); ++i)
            if (matches(out.lines[i])) {
                out.selectLine = i;
                break;
            }
    }
    return out;
}

} // namespace reports::cashBook
