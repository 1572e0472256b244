#include "cashbook/CashBookDay.h"

#include "core/data/Db.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace cashBookDay {

namespace {

// The size of a block of a day's texts: a few rows' worth never moves a block.
constexpr qsizetype kDayTextBlock = 64 * 1024;

Result<Counters> failRead(const QString& error, bool oldFormat, ReadFailure* failure) {
    if (failure) {
        failure->oldFormat = oldFormat;
        failure->error = error;
    }
    return Result<Counters>::fail(error);
}

// The latest row (by Rec) whose number column holds a number above 0.
Result<qint64> latestNumber(db::Connection& conn, const QString& column) {
    // column is one of two constants below, never user text
    auto v = conn.scalar(QStringLiteral("SELECT %1 FROM Transactions WHERE %1 > 0"
                                        " ORDER BY Rec DESC, rowid DESC LIMIT 1")
                             .arg(db::quoteName(column)));
    if (!v.ok()) return Result<qint64>::fail(v.error());
    return v->isNull() ? qint64(0) : v->toLongLong();
}

// A code's UTF-8 bytes with the ASCII letters in upper case, as the text columns
// compare codes; into out, whose room is kept from one code to the next.
void asciiUpperInto(QUtf8StringView text, QByteArray& out) {
    out.resize(text.size());
    char* o = out.data();
    for (const char ch : text)
        *o++ = ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
}

} // namespace

Result<Counters> readCounters(db::Connection& conn, ReadFailure* failure) {
    if (!conn.hasTable(QStringLiteral("Transactions")))
        return failRead(QStringLiteral("The data file has no cash book table."), true, failure);

    Counters c;
    auto last = conn.query(QStringLiteral(
        "SELECT Rec, RDate FROM Transactions ORDER BY Rec DESC, rowid DESC LIMIT 1"));
    if (!last.ok()) return failRead(last.error(), false, failure);
    if (last->isEmpty()) return c;

    c.hasRows = true;
    c.lastRec = static_cast<qint64>(last->first().number(QStringLiteral("Rec")));
    c.lastRowDate = last->first().date(QStringLiteral("RDate"));

    auto latest = conn.scalar(QStringLiteral("SELECT MAX(RDate) FROM Transactions"));
    if (!latest.ok()) return failRead(latest.error(), false, failure);
    c.latestDate = QDate::fromString(latest->toString(), Qt::ISODate);
    if (!c.latestDate.isValid()) c.latestDate = c.lastRowDate;

    auto receipt = latestNumber(conn, QStringLiteral("Receipt_No"));
    if (!receipt.ok()) return failRead(receipt.error(), false, failure);
    auto voucher = latestNumber(conn, QStringLiteral("Voucher_No"));
    if (!voucher.ok()) return failRead(voucher.error(), false, failure);
    c.lastReceiptNo = *receipt;
    c.lastVoucherNo = *voucher;
    return c;
}

QString DayLines::text(const Line& x, quint32 skip, quint32 size) const {
    // As the cursor's text gives it: no bytes, no text.
    if (size == 0) return QString();
    return QString::fromUtf8(m_texts[size_t(x.block)].constData() + x.offset + skip,
                             qsizetype(size));
}

QString DayLines::code(qsizetype i) const {
    const qint32 c = at(i).code;
    return c < 0 ? QString() : m_codes[c];
}

QString DayLines::head(qsizetype i) const {
    const qint32 c = at(i).code;
    return c < 0 ? QString() : m_heads[c];
}

QString DayLines::narration(qsizetype i) const {
    const Line& x = at(i);
    return text(x, 0, x.narrationSize);
}

QString DayLines::cheque(qsizetype i) const {
    const Line& x = at(i);
    return text(x, x.narrationSize, x.chequeSize);
}

QString DayLines::dBookId(qsizetype i) const {
    const Line& x = at(i);
    if (x.dBookIdSize == 0) return QStringLiteral("0");
    return text(x, x.narrationSize + x.chequeSize, x.dBookIdSize);
}

DayRow DayLines::row(qsizetype i) const {
    const Line& x = at(i);
    DayRow d;
    d.rec = rec(i);
    d.date = x.date;
    d.code = code(i);
    d.head = head(i);
    d.narration = narration(i);
    d.cheque = cheque(i);
    d.chequeDate = x.chequeDate;
    d.receiptNo = x.receiptNo;
    d.voucherNo = x.voucherNo;
    d.receipts = x.receipts;
    d.payments = x.payments;
    d.dBookId = dBookId(i);
    return d;
}

Result<DayLines> readDayLines(db::Connection& conn, const QDate& day) {
    using Line = DayLines::Line;
    DayLines out;
    // The day's codes as stored (NULL none); most rows share a few, so each code's
    // text is made once and shared.
    QHash<QByteArray, qint32> codes;
    // A row's texts go whole into the last block, or into a new one where they don't fit.
    const auto keep = [&out](Line& d, QUtf8StringView a, QUtf8StringView b, QUtf8StringView c) {
        const qsizetype need = a.size() + b.size() + c.size();
        if (out.m_texts.empty() ||
            out.m_texts.back().capacity() - out.m_texts.back().size() < need) {
            out.m_texts.emplace_back();
            out.m_texts.back().reserve(std::max(kDayTextBlock, need));
        }
        QByteArray& block = out.m_texts.back();
        d.block = qint32(out.m_texts.size() - 1);
        d.offset = quint32(block.size());
        d.narrationSize = quint32(a.size());
        d.chequeSize = quint32(b.size());
        d.dBookIdSize = quint32(c.size());
        block.append(a.data(), a.size()).append(b.data(), b.size()).append(c.data(), c.size());
    };
    // Read in index order and put in Rec order here: the engine's sort of a large
    // day's whole rows costs more than the read itself.
    const QString sql = QStringLiteral(
        "SELECT Rec, RDate, Code, Narration, Cheque, Ch_Date, Receipt_No, Voucher_No, Receipts,"
        " Payments, DBookID, rowid FROM Transactions WHERE RDate = ?");
    // Read by column number in place: nothing per row is looked up by name.
    Status st = conn.scan(sql, {day.toString(Qt::ISODate)}, [&](const db::Cursor& c) {
        // The kind first: reading a value may convert it.
        const db::Cursor::Type type = c.type(0);
        Line d;
        d.kind = type == db::Cursor::Type::Null                                        ? 0
                 : type == db::Cursor::Type::Integer || type == db::Cursor::Type::Real ? 1
                 : type == db::Cursor::Type::Text                                      ? 2
                                                                                       : 3;
        d.rec = c.number(0);
        d.date = c.date(1);
        if (!c.isNull(2)) {
            const QUtf8StringView code = c.utf8(2);
            const QByteArray key = QByteArray::fromRawData(code.data(), code.size());
            auto it = codes.constFind(key);
            if (it == codes.cend()) {
                it = codes.insert(QByteArray(code.data(), code.size()), qint32(out.m_codes.size()));
                out.m_codes.append(code.toString());
            }
            d.code = *it;
        }
        keep(d, c.utf8(3), c.utf8(4), c.utf8(10));
        d.chequeDate = c.date(5);
        d.receiptNo = c.integer(6);
        d.voucherNo = c.integer(7);
        d.receipts = c.number(8);
        d.payments = c.number(9);
        d.rowid = c.integer(11);
        out.m_lines.push_back(d);
        return true;
    });
    if (!st.ok()) return Result<DayLines>::fail(st.error());
    out.m_order.resize(out.m_lines.size());
    for (size_t i = 0; i < out.m_order.size(); ++i)
        out.m_order[i] = qint32(i);
    const std::deque<Line>& lines = out.m_lines;
    std::sort(out.m_order.begin(), out.m_order.end(), [&lines](qint32 i, qint32 j) {
        const Line& a = lines[size_t(i)];
        const Line& b = lines[size_t(j)];
        if (a.kind != b.kind) return a.kind < b.kind;
        // Only numbers order by value; other kinds by their stored order.
        const double ar = a.kind == 1 ? a.rec : 0.0;
        const double br = b.kind == 1 ? b.rec : 0.0;
        if (ar != br) return ar < br;
        return a.rowid < b.rowid;
    });

    // The head names of the day's codes in one pass over Heads; the first head of a
    // code in stored order wins (nothing stops two rows sharing a code). A head is
    // taken when its code matches one of the day's as the column compares (ASCII
    // letters case-blind); the rows then find it by their code in upper case.
    QHash<QString, QString> heads;
    if (!codes.isEmpty()) {
        QSet<QByteArray> wanted;
        for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
            QByteArray folded;
            asciiUpperInto(QUtf8StringView(it.key()), folded);
            wanted.insert(folded);
        }
        QByteArray probe;
        st = conn.scan(QStringLiteral("SELECT Code, Head_AC FROM Heads ORDER BY rowid"), {},
                       [&](const db::Cursor& c) {
                           if (c.isNull(0)) return true;
                           asciiUpperInto(c.utf8(0), probe);
                           if (!wanted.contains(probe)) return true;
                           const QString key = c.text(0).toUpper();
                           if (!heads.contains(key)) heads.insert(key, c.text(1));
                           return true;
                       });
        if (!st.ok()) return Result<DayLines>::fail(st.error());
    }
    // Each code's head once, not once per row.
    out.m_heads.reserve(out.m_codes.size());
    for (const QString& code : std::as_const(out.m_codes))
        out.m_heads.append(heads.value(code.toUpper()));
    return out;
}

Result<QList<DayRow>> readDay(db::Connection& conn, const QDate& day) {
    auto lines = readDayLines(conn, day);
    if (!lines.ok()) return Result<QList<DayRow>>::fail(lines.error());
    QList<DayRow> out;
    out.reserve(lines->size());
    for (qsizetype i = 0; i < lines->size(); ++i)
        out.append(lines->row(i));
    return out;
}

QDate parseDayText(const QString& text) {
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd-MM-yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return d;
}

} // namespace cashBookDay
