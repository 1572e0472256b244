#include "reports/CashBookReport.h"

#include "core/data/Db.h"
#include "core/gMain.h"
#include "reports/ReportData.h"
#include "reports/RowKinds.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <thread>
#include <type_traits>

namespace reports::cashBook {

using namespace reports::data;

namespace {

// Entries of other heads only: the cash account's rows are their other side.
#define SHOWN_CODES "TRIM(Code) <> '' AND Code <> 'C'"

// clang-format off
// The rows of no code (blank, as TRIM sees it) are left out as they are read: a call of
// TRIM on every row of a year costs more than looking at the code that is read anyway.
// So are the cash account's in a whole year's read, which looks at every row of the table:
// the column's case-blind compare on every row costs more too. A period's read keeps the
// test, which its index answers before a row is looked up.
const char* const kRows =
    "SELECT each_row(Rec, RDate, Code, Narration, Cheque, Ch_Date, Voucher_No, Receipt_No, "
    "Receipts, Payments) FROM Transactions WHERE ";
const char* const kPartRows = "rowid >= ? AND rowid < ?";
const char* const kPeriodRows = "Code <> 'C' AND RDate >= ? AND RDate <= ?";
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

// Large blocks come straight from the system on huge pages where it allows them: a year's
// lines and texts would otherwise fault in tens of thousands of small pages, one by one.
constexpr size_t hugePage = size_t(2) << 20;

size_t blockBytes(size_t bytes) {
    return bytes < hugePage ? bytes : (bytes + hugePage - 1) & ~(hugePage - 1);
}

// Room aligned to a huge page, on huge pages or not.
void* takeAligned(size_t bytes, bool huge) {
    const size_t size = (bytes + hugePage - 1) & ~(hugePage - 1), span = size + hugePage;
    void* p = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + hugePage - 1) & ~std::uintptr_t(hugePage - 1);
    if (aligned > start) ::munmap(p, aligned - start);
    if (const size_t tail = span - (aligned - start) - size; tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    if (huge) ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void* takeBlock(size_t bytes) {
    return bytes < hugePage ? ::operator new(bytes) : takeAligned(bytes, true);
}

void giveBlock(void* p, size_t bytes) {
    if (!p) return;
    if (bytes < hugePage)
        ::operator delete(p);
    else
        ::munmap(p, blockBytes(bytes));
}

// An entry's packed record, as varints: its name's index in its store, the record number
// (a whole number shifted with a 1, else 0 and the double's bytes), the receipt and voucher
// numbers, the cheque's Julian day (0 for none), then the narration and the cheque, each
// its length and bytes.
constexpr qsizetype varMost = 10;

quint64 zigzag(qint64 v) {
    return (quint64(v) << 1) ^ quint64(v >> 63);
}
qint64 unzigzag(quint64 v) {
    return qint64(v >> 1) ^ -qint64(v & 1);
}
char* putVar(char* p, quint64 v) {
    while (v >= 0x80) {
        *p++ = char(quint8(v) | 0x80);
        v >>= 7;
    }
    *p++ = char(v);
    return p;
}
const char* getVar(const char* p, quint64& v) {
    v = 0;
    for (int shift = 0;; shift += 7) {
        const quint8 b = quint8(*p++);
        v |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80)) return p;
    }
}

// Whole record numbers (the rule) pack as varints; -0, fractions and the huge keep their bits.
bool packsWhole(double rec) {
    constexpr double most = 9007199254740992.0; // 2^53
    return rec >= -most && rec <= most && double(qint64(rec)) == rec && !std::signbit(rec);
}

char* packRec(char* p, double rec) {
    if (packsWhole(rec)) return putVar(p, zigzag(qint64(rec)) << 1 | 1);
    *p++ = 0;
    std::memcpy(p, &rec, sizeof rec);
    return p + sizeof rec;
}

// The record number of a record, and where the fields after it start.
const char* recOf(const char* d, double& rec, quint64* nameIndex = nullptr) {
    quint64 v;
    const char* p = getVar(d, v);
    if (nameIndex) *nameIndex = v;
    p = getVar(p, v);
    if (v & 1) {
        rec = double(unzigzag(v >> 1));
        return p;
    }
    std::memcpy(&rec, p, sizeof rec);
    return p + sizeof rec;
}

bool byRecord(const Line& a, const Line& b) {
    const double ra = a.rec(), rb = b.rec();
    return ra != rb ? ra < rb : a.day < b.day;
}

db::Connection::PartSplit& readSplit() {
    static db::Connection::PartSplit split;
    return split;
}

// The codes of short stored texts (up to seven bytes: the rule) by the bytes and their
// count as one number, in a table probed in place; a row's look-up hashes no text.
class ShortCodes {
public:
    static bool fits(QUtf8StringView code) { return code.size() <= 7; }
    // The bytes as they stand in memory, read in whole words that stay inside the text:
    // two that overlap hold the same bytes at the same places.
    static quint64 keyOf(QUtf8StringView code) {
        const auto* p = reinterpret_cast<const unsigned char*>(code.data());
        const size_t n = size_t(code.size());
        quint64 key = 0;
        if (n >= 4) {
            quint32 lo, hi;
            std::memcpy(&lo, p, 4);
            std::memcpy(&hi, p + n - 4, 4);
            key = quint64(lo) | quint64(hi) << (8 * (n - 4));
        } else if (n > 0) {
            key = quint64(p[0]) | quint64(p[n / 2]) << (8 * (n / 2)) |
                  quint64(p[n - 1]) << (8 * (n - 1));
        }
        return key | quint64(n) << 56 | quint64(1) << 63; // never 0
    }
    // The index kept for the key; -1 when there is none.
    qint64 find(quint64 key) const {
        if (m_keys.empty()) return -1;
        for (size_t i = slot(key);; i = (i + 1) & (m_keys.size() - 1)) {
            if (m_keys[i] == key) return m_values[i];
            if (m_keys[i] == 0) return -1;
        }
    }
    void insert(quint64 key, quint32 value) {
        if (2 * (m_count + 1) > m_keys.size()) grow();
        size_t i = slot(key);
        while (m_keys[i] != 0)
            i = (i + 1) & (m_keys.size() - 1);
        m_keys[i] = key;
        m_values[i] = value;
        ++m_count;
    }

private:
    size_t slot(quint64 key) const {
        return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & (m_keys.size() - 1);
    }
    void grow() {
        std::vector<quint64> keys = std::move(m_keys);
        std::vector<quint32> values = std::move(m_values);
        m_keys.assign(std::max<size_t>(64, keys.size() * 2), 0);
        m_values.assign(m_keys.size(), 0);
        m_count = 0;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i]) insert(keys[i], values[i]);
    }
    std::vector<quint64> m_keys;
    std::vector<quint32> m_values;
    size_t m_count = 0;
};

// What a reading thread keeps for all the parts it reads: their entries' texts, and one
// text per code and its head's name, looked up by the stored bytes, so a row makes no
// text for its code.
struct Reader {
    std::unique_ptr<TextStore> texts = std::make_unique<TextStore>();
    QHash<QByteArray, quint32> codes;
    ShortCodes shortCodes;
};

// The build's readers, one for each thread that reads a part.
class Readers {
public:
    Reader& ofThisThread() {
        const std::lock_guard<std::mutex> hold(m_lock);
        const std::thread::id self = std::this_thread::get_id();
        for (auto& [id, reader] : m_readers)
            if (id == self) return *reader;
        m_readers.emplace_back(self, std::make_unique<Reader>());
        return *m_readers.back().second;
    }
    // Every reader's texts, for the report to keep.
    void giveTextsTo(TextStore& store) {
        for (auto& [id, reader] : m_readers)
            store.adopt(std::move(reader->texts));
    }

private:
    std::mutex m_lock;
    std::vector<std::pair<std::thread::id, std::unique_ptr<Reader>>> m_readers;
};

// What is read of one part of the rows: a whole year's part writes them straight into its
// stretch of the report's block, a period's one into a list of its own. Each on lines of its
// own: readers on two cores write their parts' counts at every row.
struct alignas(128) Part {
    Reader* reader = nullptr; // the thread's that reads it, from its first row
    std::vector<Line> grown;
    Line* region = nullptr;
    qsizetype room = 0;
    qsizetype count = 0;
    bool overflow = false; // more rows than its stretch of rowids can hold
    bool inOrder = true;
    std::string dayText; // the stored date of the row before, and its day
    qint32 day = std::numeric_limits<qint32>::min();
    double lastRec = 0;

    Line* data() { return region ? region : grown.data(); }
    Line* next() {
        if (!region) {
            ++count;
            return &grown.emplace_back();
        }
        if (count == room) return nullptr;
        return new (region + count++) Line;
    }
};

// TRIM takes spaces alone off both ends.
bool blankCode(QUtf8StringView code) {
    return std::all_of(code.begin(), code.end(), [](char c) { return c == ' '; });
}

// The cash account's code as the column compares it (case-blind), stored as text: a
// number or a blob is never equal to it.
bool cashCode(QUtf8StringView code, const db::Cursor& r) {
    return code.size() == 1 && (code[0] == 'C' || code[0] == 'c') &&
           r.type(2) == db::Cursor::Type::Text;
}

bool readRow(Part& part, const QHash<QString, Head>& heads, const db::Cursor& r) {
    const QUtf8StringView code = r.utf8(2);
    if (blankCode(code) || cashCode(code, r)) return true;
    Reader& reader = *part.reader;
    Line* at = part.next();
    if (!at) {
        part.overflow = true;
        return false;
    }
    Line& l = *at;
    l.kind = rowKind::entry;
    const QUtf8StringView stored = r.utf8(1);
    if (std::string_view(stored.data(), size_t(stored.size())) != part.dayText) {
        part.dayText.assign(stored.data(), size_t(stored.size()));
        Line d;
        d.setDate(r.date(1));
        part.day = d.day;
    }
    l.day = part.day;
    const auto nameOf = [&] {
        const QString c = code.toString();
        const auto h = heads.constFind(c.trimmed());
        return reader.texts->keep(CodeName{c, h != heads.constEnd() ? h->name : QString()});
    };
    quint32 name;
    if (ShortCodes::fits(code)) {
        const quint64 key = ShortCodes::keyOf(code);
        const qint64 kept = reader.shortCodes.find(key);
        if (kept >= 0) {
            name = quint32(kept);
        } else {
            name = nameOf();
            reader.shortCodes.insert(key, name);
        }
    } else {
        auto known = reader.codes.constFind(QByteArray::fromRawData(code.data(), code.size()));
        if (known == reader.codes.constEnd())
            known = reader.codes.insert(QByteArray(code.data(), code.size()), nameOf());
        name = *known;
    }
    const double rec = r.number(0);
    const QUtf8StringView narration = r.utf8(3), cheque = r.utf8(4);
    const QDate chDate = r.date(5);
    char* const start = reader.texts->room(7 * varMost + 1 + narration.size() + cheque.size());
    char* p = putVar(start, name);
    p = packRec(p, rec);
    p = putVar(p, zigzag(r.integer(7))); // receipt number
    p = putVar(p, zigzag(r.integer(6))); // voucher number
    p = putVar(p, chDate.isValid() ? zigzag(chDate.toJulianDay()) + 1 : 0);
    p = putVar(p, quint64(narration.size()));
    if (!narration.isEmpty())
        p = std::copy(narration.data(), narration.data() + narration.size(), p);
    p = putVar(p, quint64(cheque.size()));
    if (!cheque.isEmpty()) p = std::copy(cheque.data(), cheque.data() + cheque.size(), p);
    reader.texts->commit(p - start);
    l.detail = start;
    l.receipts = r.paise(8);
    l.payments = r.paise(9);
    if (part.count > 1 &&
        (rec != part.lastRec ? rec < part.lastRec : l.day < part.data()[part.count - 2].day))
        part.inOrder = false;
    part.lastRec = rec;
    return true;
}

static_assert(std::is_trivially_copyable_v<Line> && std::is_trivially_destructible_v<Line>,
              "lines are moved as bytes within their block");

} // namespace

// Makes and fills the block of a Lines.
struct LinesBuilder {
    static Line* allocate(Lines& lines, qsizetype capacity) {
        // Raw room: only the pages written are ever taken from the system.
        const size_t bytes = size_t(std::max<qsizetype>(1, capacity)) * sizeof(Line);
        lines.m_data.reset(static_cast<Line*>(takeBlock(bytes)),
                           [bytes](Line* p) { giveBlock(p, bytes); });
        lines.m_capacity = capacity;
        lines.m_size = 0;
        return lines.m_data.get();
    }
    static Line* data(Lines& lines) { return lines.m_data.get(); }
    static qsizetype capacity(const Lines& lines) { return lines.m_capacity; }
    static void setSize(Lines& lines, qsizetype size) { lines.m_size = size; }
};


void setReadSplit(const db::Connection::PartSplit& split) {
    readSplit() = split;
}

void Line::setDate(const QDate& d) {
    const qint64 jd = d.isValid() ? d.toJulianDay() : std::numeric_limits<qint64>::min();
    // A stored date has four digits of year, well inside the range.
    day = jd > std::numeric_limits<qint32>::min() && jd <= std::numeric_limits<qint32>::max()
              ? qint32(jd)
              : std::numeric_limits<qint32>::min();
}

double Line::rec() const {
    double rec = 0;
    if (detail) recOf(detail, rec);
    return rec;
}

EntryDetail Line::entry() const {
    EntryDetail e;
    if (!detail) return e;
    quint64 name;
    const char* p = recOf(detail, e.rec, &name);
    e.name = &TextStore::of(detail).name(quint32(name));
    quint64 v;
    p = getVar(p, v);
    e.receiptNo = unzigzag(v);
    p = getVar(p, v);
    e.voucherNo = unzigzag(v);
    p = getVar(p, v);
    if (v) e.chDate = QDate::fromJulianDay(unzigzag(v - 1));
    p = getVar(p, v);
    e.narration = QUtf8StringView(p, qsizetype(v));
    p += v;
    p = getVar(p, v);
    e.cheque = QUtf8StringView(p, qsizetype(v));
    return e;
}

const QString& Line::code() const {
    static const QString none;
    if (!detail) return none;
    quint64 name;
    getVar(detail, name);
    return TextStore::of(detail).name(quint32(name)).code;
}

const QString& Line::head() const {
    static const QString none;
    if (!detail) return none;
    quint64 name;
    getVar(detail, name);
    return TextStore::of(detail).name(quint32(name)).head;
}

quint32 TextStore::keep(CodeName name) {
    m_names.push_back(std::move(name));
    return quint32(m_names.size() - 1);
}

// Every block starts on a huge page's boundary with its store's address, and every record
// starts within a block's first huge page: a record finds its store from its own address.
const TextStore& TextStore::of(const char* record) {
    const auto at = reinterpret_cast<std::uintptr_t>(record) & ~std::uintptr_t(hugePage - 1);
    const TextStore* store;
    std::memcpy(&store, reinterpret_cast<const void*>(at), sizeof store);
    return *store;
}

TextStore::~TextStore() {
    for (const Block& b : m_blocks)
        ::munmap(b.data, size_t(b.size));
}

void TextStore::adopt(std::unique_ptr<TextStore> other) {
    if (other) m_adopted.push_back(std::move(other));
}

char* TextStore::room(qsizetype most) {
    constexpr qsizetype header = 16;
    if (m_used + most > m_room) {
        // A huge page a block; the first on small pages, as a day's report takes little.
        // A record longer than a block gets one of its own.
        const qsizetype size = std::max(qsizetype(hugePage), header + most);
        m_blocks.push_back(
            {static_cast<char*>(takeAligned(size_t(size), m_many || !m_blocks.empty())),
             qsizetype((size_t(size) + hugePage - 1) & ~(hugePage - 1))});
        const TextStore* self = this;
        std::memcpy(m_blocks.back().data, &self, sizeof self);
        m_used = header;
        m_room = size == qsizetype(hugePage) ? size : header + most;
    }
    return m_blocks.back().data + m_used;
}

QString cellText(const Line& l, Field f) {
    const bool entry = l.kind == rowKind::entry;
    switch (f) {
    case Field::Rec:
        return entry ? recText(l.rec()) : QString();
    case Field::Date:
        return dayText(l.date());
    case Field::Code:
        return l.code();
    case Field::Head:
        return l.head();
    case Field::Desc:
        return l.kind == rowKind::heading ? dayText(l.date()) : l.narration().toString();
    case Field::ChNo:
        return l.cheque().toString();
    case Field::ChDate:
        switch (l.kind) {
        case rowKind::opening:
            return QStringLiteral("O/B");
        case rowKind::closing:
            return QStringLiteral("C/B");
        case rowKind::total:
            return QStringLiteral("Total ");
        default:
            return dayText(l.chDate());
        }
    case Field::ReceiptNo:
        if (const qint64 n = l.receiptNo(); n > 0) return QString::number(n);
        return {};
    case Field::VoucherNo:
        if (const qint64 n = l.voucherNo(); n > 0) return QString::number(n);
        return {};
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
    if (out.title.isEmpty()) out.title = o.openTitle;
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

    // Table order: rows are stored in record order as a rule, so the days are made
    // straight around the rows as read; only when one comes out of order are they
    // sorted first. A whole year is read in parts on several threads at once, each into
    // its stretch of one block (as many lines as its rowids, plus room for the days).
    std::vector<Part> parts(1);
    Readers readers;
    const QHash<QString, Head>& headOf = *heads;
    const auto read = [&](int k, const db::Cursor& r) {
        Part& part = parts[size_t(k)];
        if (!part.reader) {
            part.reader = &readers.ofThisThread();
            // A stretch of a large year fills its first block of texts, and more.
            if (part.room > 20000) part.reader->texts->expectMany();
        }
        return readRow(part, headOf, r);
    };
    std::vector<qsizetype> offsets;
    constexpr qsizetype dayRoom = 4 * 400; // a year's days and some
    const auto plan = [&](const std::vector<qint64>& bounds) {
        const qsizetype rows = bounds.empty() ? 0 : qsizetype(bounds.back() - bounds.front());
        Line* block = LinesBuilder::allocate(out.lines, rows + dayRoom + 4);
        qsizetype at = 0;
        parts.resize(bounds.size() > 1 ? bounds.size() - 1 : 1);
        for (size_t k = 0; k + 1 < bounds.size(); ++k) {
            parts[k].region = block + at;
            parts[k].room = qsizetype(bounds[k + 1] - bounds[k]);
            offsets.push_back(at);
            at += parts[k].room;
        }
    };
    // The rows are read once, in order: a page cache as large as the connection keeps for
    // its other work would only hold pages never read again, in fresh memory.
    struct SmallCache {
        db::Connection& conn;
        QVariant kept;
        explicit SmallCache(db::Connection& c) : conn(c) {
            if (auto size = conn.scalar(QStringLiteral("PRAGMA cache_size"));
                size && size->isValid()) {
                kept = *size;
                conn.scalar(QStringLiteral("PRAGMA cache_size = -512"));
            }
        }
        ~SmallCache() {
            if (kept.isValid())
                conn.scalar(QStringLiteral("PRAGMA cache_size = %1").arg(kept.toLongLong()));
        }
    } smallCache(conn);
    const QString sql = QString::fromLatin1(kRows) +
                        (p.whole ? QLatin1String(kPartRows) : QLatin1String(kPeriodRows));
    const Status readStatus =
        p.whole ? conn.scanInParts(QStringLiteral("Transactions"), sql, {},
                                   {readSplit().rowsPerPart, readSplit().maxParts}, read, plan)
                : conn.scan(sql, {p.from, p.to}, [&](const db::Cursor& r) { return read(0, r); });
    for (const Part& part : parts)
        if (part.overflow)
            return fail(QStringLiteral("the rows changed while they were read; try again."));
    if (!readStatus) return fail(readStatus.error());

    // The rows side by side at the start of the block (or in the period's list).
    Line* rows = nullptr;
    qsizetype entries = 0;
    bool inOrder = true;
    if (p.whole && LinesBuilder::data(out.lines)) {
        rows = LinesBuilder::data(out.lines);
        for (size_t k = 0; k < parts.size() && k < offsets.size(); ++k) {
            if (parts[k].count == 0) continue;
            inOrder = inOrder && parts[k].inOrder;
            if (entries > 0 && byRecord(parts[k].region[0], rows[entries - 1])) inOrder = false;
            // A block that starts where the one before ends needs no move.
            if (rows + entries != parts[k].region)
                std::memmove(static_cast<void*>(rows + entries), parts[k].region,
                             size_t(parts[k].count) * sizeof(Line));
            entries += parts[k].count;
        }
    } else if (!p.whole) {
        rows = parts[0].grown.data();
        entries = parts[0].count;
        inOrder = parts[0].inOrder;
    }
    readers.giveTextsTo(*out.texts);
    if (!inOrder) std::stable_sort(rows, rows + entries, byRecord);

    // Each day's entries and sums, then the days made from the last backwards: every
    // line goes to a place at or after the one it is read from.
    struct Day {
        qint32 day;
        qsizetype first = 0, count = 0;
        qint64 in = 0, out = 0;
    };
    std::vector<Day> days;
    qint64 cash = opening;
    for (qsizetype i = 0; i < entries; ++i) {
        if (days.empty() || rows[i].day != days.back().day) days.push_back({rows[i].day, i});
        Day& d = days.back();
        ++d.count;
        d.in += rows[i].receipts;
        d.out += rows[i].payments;
        cash += rows[i].receipts - rows[i].payments;
    }
    out.closing = cash;
    // A period without entries still shows its opening and closing cash.
    if (days.empty()) {
        Line from;
        from.setDate(p.from);
        days.push_back({from.day, 0, 0});
    }
    const qsizetype total = entries + 4 * qsizetype(days.size());
    Line* block = LinesBuilder::data(out.lines);
    if (!block || rows != block || LinesBuilder::capacity(out.lines) < total) {
        Lines fresh;
        block = LinesBuilder::allocate(fresh, total);
        // A period's rows, or a year of more days than its block has room for: copied
        // once, to the new block's start.
        if (entries > 0) std::memcpy(static_cast<void*>(block), rows, size_t(entries) * sizeof(Line));
        rows = block;
        out.lines = fresh;
        parts[0].grown = {};
    }
    qsizetype end = total;
    for (size_t n = days.size(); n-- > 0;) {
        const Day& d = days[n];
        const qint64 closingCash = cash;
        cash -= d.in - d.out;
        const qsizetype start = end - d.count - 4;
        std::memmove(static_cast<void*>(block + start + 2), rows + d.first,
                     size_t(d.count) * sizeof(Line));
        Line* heading = new (block + start) Line;
        heading->kind = rowKind::heading;
        heading->day = d.day;
        Line* ob = new (block + start + 1) Line;
        ob->kind = rowKind::opening;
        ob->day = d.day;
        placeOpening(*ob, cash);
        Line* cb = new (block + end - 2) Line;
        cb->kind = rowKind::closing;
        cb->day = d.day;
        placeClosing(*cb, closingCash);
        Line* sum = new (block + end - 1) Line;
        sum->kind = rowKind::total;
        sum->day = d.day;
        sum->receipts = ob->receipts + d.in + cb->receipts;
        sum->payments = ob->payments + d.out + cb->payments;
        sum->keepZero = monthly && n + 1 != days.size();
        end = start;
    }
    LinesBuilder::setSize(out.lines, total);

    if (drill.drillActive) {
        const auto matches = [&](const Line& l) {
            if (l.kind != rowKind::entry) return false;
            if (!drill.drillRec.isEmpty()) return cellText(l, Field::Rec) == drill.drillRec;
            const QString& text = !drill.drillDesc.isEmpty() ? drill.drillDesc : drill.drillHead;
            if (text.isEmpty()) return false;
            const bool same = !drill.drillDesc.isEmpty() ? QAnyStringView::equal(l.narration(), text)
                                                         : l.head() == text;
            return same &&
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
