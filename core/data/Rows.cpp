// A statement's rows: the collected Row and the Cursor read in place.
#include "core/data/Db.h"
#include "core/data/DbInternal.h"

#include <sqlcipher/sqlite3.h>

#include <exception>
#include <functional>
#include <limits>

namespace db {

// ---------------------------------------------------------------- Row

Row::Row(std::shared_ptr<const QStringList> names, QVariantList values)
    : m_names(std::move(names)), m_values(std::move(values)) {}

// A row made without names gives a reference to one shared empty list, so the caller never holds a
// reference to a temporary.
const QStringList& Row::names() const {
    static const QStringList empty;
    return m_names ? *m_names : empty;
}

// The first match wins when a select returns the same name twice; the later column is then
// reachable by index only.
int Row::indexOf(const QString& name) const {
    if (!m_names) return -1;
    for (int i = 0; i < m_names->size(); ++i)
        if (m_names->at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// An index out of range gives an invalid QVariant, and that is why the lookup by name can pass on
// the -1 of indexOf unchecked.
QVariant Row::value(int index) const {
    if (index < 0 || index >= m_values.size()) return {};
    return m_values.at(index);
}

QVariant Row::value(const QString& name) const {
    return value(indexOf(name));
}

// A column that does not exist counts as null, so a misspelt name cannot be told from a NULL value
// here.
bool Row::isNull(int index) const {
    if (index < 0 || index >= m_values.size()) return true;
    return m_values.at(index).isNull();
}

bool Row::isNull(const QString& name) const {
    return isNull(indexOf(name));
}

QString Row::text(const QString& name) const {
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

// NULL and a missing column both come back as 0.0; a caller who must tell them from a stored zero
// has to ask isNull first.
double Row::number(const QString& name) const {
    const QVariant v = value(name);
    return v.isNull() ? 0.0 : v.toDouble();
}

qint64 Row::integer(const QString& name) const {
    const QVariant v = value(name);
    return v.isNull() ? 0 : v.toLongLong();
}

// Only the first ten characters are parsed, so "2024-03-15 00:00:00" gives 15 March 2024. Empty or
// unparsable text gives an invalid date.
QDate Row::date(const QString& name) const {
    const QString t = text(name);
    if (t.isEmpty()) return {};
    return QDate::fromString(t.left(10), Qt::ISODate);
}

// Works only if the select named rowid. The value is read without a range check of its own, so
// names and values must have the same length.
qint64 Row::rowId() const {
    const int i = indexOf(QStringLiteral("rowid"));
    if (i < 0 || m_values.at(i).isNull()) return -1;
    return m_values.at(i).toLongLong();
}

Cursor::Cursor(sqlite3_stmt* stmt) : m_stmt(stmt) {}

// The count is known from the start here, so next() leaves it alone.
Cursor::Cursor(void* const* values, int count) : m_values(values), m_count(count) {}

void Cursor::next() {
    // Taken after the first step, as forEach takes its names.
    if (m_count < 0) m_count = sqlite3_column_count(m_stmt);
}

// Names come from the statement, so a cursor that has none answers with an empty string.
QString Cursor::name(int column) const {
    if (column < 0 || column >= m_count || !m_stmt) return {};
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

// The scan holds the connection's mutex, so the values of the row are protected while
// the callback reads them, and each read takes no lock of its own.
static sqlite3_value* valueAt(sqlite3_stmt* stmt, void* const* values, int count, int column) {
    if (column < 0 || column >= count) return nullptr;
    return values ? static_cast<sqlite3_value*>(values[column])
                  : sqlite3_column_value(stmt, column);
}

// A column out of range is reported as Null, the same as a stored NULL.
Cursor::Type Cursor::type(int column) const {
    sqlite3_value* v = valueAt(m_stmt, m_values, m_count, column);
    switch (v ? sqlite3_value_type(v) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Real;
    case SQLITE_TEXT:
        return Type::Text;
    case SQLITE_BLOB:
        return Type::Blob;
    default:
        return Type::Null;
    }
}

qint64 Cursor::integer(int column) const {
    sqlite3_value* v = valueAt(m_stmt, m_values, m_count, column);
    return v ? sqlite3_value_int64(v) : 0;
}

double Cursor::number(int column) const {
    sqlite3_value* v = valueAt(m_stmt, m_values, m_count, column);
    return v ? sqlite3_value_double(v) : 0;
}

// The view points into memory the engine owns and must not be kept after the callback returns;
// text() makes a copy that may be.
QUtf8StringView Cursor::utf8(int column) const {
    sqlite3_value* v = valueAt(m_stmt, m_values, m_count, column);
    if (!v) return {};
    // The text is fetched before its length because fetching may convert the value to UTF-8, and
    // the byte count has to be that of the converted form.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QUtf8StringView(p, sqlite3_value_bytes(v)) : QUtf8StringView();
}

QString Cursor::text(int column) const {
    const QUtf8StringView v = utf8(column);
    return v.isEmpty() ? QString() : QString::fromUtf8(v.data(), v.size());
}

// Reads the digits in place to spare a QString for each date: "2024-03-15" gives 2*1000 + 0*100 +
// 2*10 + 4, month 0*10 + 3 and day 1*10 + 5. Text under ten bytes gives an invalid date.
QDate Cursor::date(int column) const {
    const QUtf8StringView v = utf8(column);
    if (v.size() < 10) return {};
    const char* p = v.data();
    int digits[10] = {};
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        digits[i] = p[i] - '0';
        // A character that is no digit hands the ten bytes to Qt's slower parser, which decides
        // whether they are a date.
        if (digits[i] < 0 || digits[i] > 9)
            return QDate::fromString(QString::fromUtf8(p, 10), Qt::ISODate);
    }
    return QDate(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3],
                 digits[5] * 10 + digits[6], digits[8] * 10 + digits[9]);
}

// Gives the column times 100 as a whole number: 0.125 becomes 12.5, then 13.0, and is cut to 13,
// while -0.125 becomes -13. NULL gives 0.
qint64 Cursor::paise(int column) const {
    const double r = number(column) * 100;
    // The engine's ROUND: half away from zero, and beyond 2^52 nothing left to round.
    constexpr double whole = 4503599627370496.0;
    if (r < -whole || r > whole) {
        // The limits are tested before the cast because converting a double outside the range of
        // qint64 is undefined in C++.
        if (r >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
        if (r <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
        return qint64(r);
    }
    return qint64(r + (r < 0 ? -0.5 : 0.5));
}

// ---------------------------------------------------------------- each_row

// The scan whose each_row() select this thread is stepping: the engine calls each_row on
// the thread that steps it. A scan inside the callback of another keeps the outer one.
struct RowCalls {
    const std::function<bool(const Cursor&)>* fn;
    RowCalls* outer;
    bool stopped = false;
    std::exception_ptr thrown;

    static thread_local RowCalls* current;

    // Called once for each row with the arguments of each_row() as its values. The callback
    // returns true to go on and false to stop.
    static void step(sqlite3_context* ctx, int count, sqlite3_value** values) {
        RowCalls* calls = current;
        if (!calls) {
            sqlite3_result_error(ctx, "each_row() is read by a scan only", -1);
            return;
        }
        // An error ends the statement's step at this row: the engine reads no further.
        try {
            if ((*calls->fn)(Cursor(reinterpret_cast<void* const*>(values), count))) return;
            calls->stopped = true;
        } catch (...) {
            calls->thrown = std::current_exception();
        }
        sqlite3_result_error(ctx, "the scan stopped", -1);
    }
    static void final(sqlite3_context* ctx) { sqlite3_result_null(ctx); }
};

thread_local RowCalls* RowCalls::current = nullptr;

namespace detail {

// Giving step and final but no plain function makes each_row an aggregate, so one sqlite3_step
// runs through all its rows. The -1 accepts any number of arguments.
void registerEachRow(sqlite3* handle) {
    sqlite3_create_function_v2(handle, "each_row", -1, SQLITE_UTF8, nullptr, nullptr,
                               RowCalls::step, RowCalls::final, nullptr);
}

// The match is exact in case and spacing: "select each_row(" is not recognised.
bool readsInOneStep(const QString& sql) {
    return sql.startsWith(QLatin1String("SELECT each_row("));
}

// Hides the running scan while another statement is stepped, so an each_row() in that statement
// gets an error instead of feeding its rows to the wrong callback.
int stepAlone(sqlite3_stmt* stmt) {
    RowCalls* const kept = RowCalls::current;
    RowCalls::current = nullptr;
    const int rc = sqlite3_step(stmt);
    RowCalls::current = kept;
    return rc;
}

// Runs the whole scan inside the first step. The calls record lives on this stack frame, so
// current has to be put back before the function leaves, whether by return or by throw.
int stepEachRow(sqlite3_stmt* stmt, const std::function<bool(const Cursor&)>& fn) {
    RowCalls calls{&fn, RowCalls::current, false, {}};
    RowCalls::current = &calls;
    int rc = sqlite3_step(stmt);
    RowCalls::current = calls.outer;
    if (calls.thrown) {
        // The statement is reset before the exception leaves, so it is not left halfway through
        // its step.
        sqlite3_reset(stmt);
        std::rethrow_exception(calls.thrown);
    }
    // A stop asked for by the callback made the step return an error; the caller sees it as a
    // normal end.
    if (calls.stopped) return SQLITE_DONE;
    // The one row of the call's end.
    if (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
    return rc;
}

} // namespace detail

} // namespace db
