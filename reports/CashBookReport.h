#pragma once
// The Cash Book of a period, day by day: a day's heading, its opening cash, its
// entries in record order, its closing cash and a Total row whose two sides
// balance. The cash account's own rows ("C") are the other side of every entry
// and are not shown. Widget-free: rows with their kinds, raw amounts in paise
// and the texts they are shown with.

#include "core/Result.h"
#include "core/data/Db.h"
#include "reports/DrillContext.h"
#include "reports/ReportOptions.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>
#include <deque>
#include <limits>
#include <memory>
#include <vector>

namespace reports::cashBook {

// A code as stored and its head's name: one per code in a build, shared by its lines.
struct CodeName {
    QString code, head;
};

// The entries' details of a build (code, record number, narration, cheque ...), each packed
// into a few bytes in a few large blocks instead of fields and allocations of their own; the
// texts in the file's own UTF-8 (half the room of UTF-16 for the usual text).
class TextStore {
public:
    quint32 keep(CodeName name);
    const CodeName& name(quint32 index) const { return m_names[index]; }
    // Room for a record of at most `most` bytes; `used` of them are kept.
    char* room(qsizetype most);
    void commit(qsizetype used) { m_used += used; }
    // The store a record was kept in.
    static const TextStore& of(const char* record);
    // Takes over another store: what its records point to stays where it is.
    void adopt(std::unique_ptr<TextStore> other);
    // Many records to come: every block on huge pages, the first too.
    void expectMany() { m_many = true; }
    TextStore() = default;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;
    ~TextStore();

private:
    struct Block {
        char* data;
        qsizetype size;
    };
    std::vector<Block> m_blocks;
    qsizetype m_used = 0;
    qsizetype m_room = 0; // where the records of the last block may end
    bool m_many = false;
    std::deque<CodeName> m_names;
    std::vector<std::unique_ptr<TextStore>> m_adopted;
};

// What an entry holds besides its day and amounts, as read back from its packed record.
struct EntryDetail {
    const CodeName* name = nullptr;
    double rec = 0;
    qint64 receiptNo = 0, voucherNo = 0;
    QDate chDate;
    QUtf8StringView narration, cheque;
};

// A year holds a line per row, so a line is small: an entry's other fields are packed in
// the report's text store.
struct Line {
    // Paise on each side as shown (an opening or closing on the side it stands on,
    // without its sign).
    qint64 receipts = 0, payments = 0;
    const char* detail = nullptr;                    // entries only; into the report's text store
    qint32 day = std::numeric_limits<qint32>::min(); // the Julian day; the least for none
    qint8 kind = 0;        // rowKind
    bool keepZero = false; // a zero total reads "0.00"

    QDate date() const {
        return day == std::numeric_limits<qint32>::min() ? QDate() : QDate::fromJulianDay(day);
    }
    void setDate(const QDate& d);
    EntryDetail entry() const;
    double rec() const;
    QDate chDate() const { return entry().chDate; }
    qint64 receiptNo() const { return entry().receiptNo; }
    qint64 voucherNo() const { return entry().voucherNo; }
    QUtf8StringView narration() const { return entry().narration; }
    QUtf8StringView cheque() const { return entry().cheque; }
    const QString& code() const;
    const QString& head() const;
};
static_assert(sizeof(Line) <= 32, "a line per row of the year: keep it small");

} // namespace reports::cashBook
Q_DECLARE_TYPEINFO(reports::cashBook::Line, Q_RELOCATABLE_TYPE);
namespace reports::cashBook {

// What a cell of a line shows.
enum class Field {
    Rec,
    Date,
    Code,
    Head,
    Desc,
    ChNo,
    ChDate,
    ReceiptNo,
    VoucherNo,
    Receipts,
    Payments,
    RawReceipts,
    RawPayments
};
QString cellText(const Line& line, Field field);

// The lines of a build in one block: the days are made in place around the rows as they
// were read, so no second copy of a year's rows is ever alive. Shared, read-only.
class Lines {
public:
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const Line& operator[](qsizetype i) const { return m_data.get()[i]; }
    const Line& at(qsizetype i) const { return m_data.get()[i]; }
    const Line& first() const { return m_data.get()[0]; }
    const Line& last() const { return m_data.get()[m_size - 1]; }
    const Line* begin() const { return m_data.get(); }
    const Line* end() const { return m_data.get() + m_size; }

private:
    friend struct LinesBuilder;
    std::shared_ptr<Line> m_data;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

struct Report {
    std::shared_ptr<TextStore> texts = std::make_shared<TextStore>();
    QString title;       // the institution
    QString subTitle;    // "Cash Book 2023-24"
    QString dateCaption; // the month or first day of the period; empty for a year
    Lines lines;
    int selectLine = -1; // the line a drill-down came from
    qint64 opening = 0;  // the period's opening and closing cash
    qint64 closing = 0;
};

// How a whole year's rows are split to be read on several threads at once.
void setReadSplit(const db::Connection::PartSplit& split);

// Builds from the report year's file the options name (a connection of its own).
Result<Report> build(const ReportOptions& options, const DrillContext& drill);
// The same on an open connection.
Result<Report> build(db::Connection& conn, const ReportOptions& options, const DrillContext& drill);

// How the rows of the period are read (the engine's plan), for the benchmarks.
QString accessPath(db::Connection& conn, const ReportOptions& options);

} // namespace reports::cashBook
