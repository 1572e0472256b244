/*
 * Completes what the user types in a line edit from the distinct values of one database column.
 * Init reads the values once into a sorted list, and later edits search that list without going
 * back to the database. Each key press passes through eventFilter before the box acts on it, so
 * CheckKey can mark a deletion in time for the AutoComplete call that the resulting textEdited
 * signal makes. Init must have succeeded before anything is completed.
 */
#include "core/widgets/cls_AutoComplete.h"

#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/data/DataAccess.h"
#include "core/data/Db.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Column and table names become part of the SQL text, where a bound parameter can't stand, so
// their form is checked here first.
bool isIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// The old engine's error numbers, so the message reads as users know it.
constexpr int errFileNotFound = 3024;
constexpr int errNoTable = 3078;
constexpr int errQuery = 3061;

// The key code CheckKey expects: the Windows codes 8 and 46 for the deleting keys. Qt's
// own code of "." is 46 as well, so Qt codes are never passed through unchanged.
int checkKeyCode(int qtKey) {
    if (qtKey == Qt::Key_Backspace) return 8;
    if (qtKey == Qt::Key_Delete) return 46;
    // Any other key gives 0, which makes CheckKey lift the hold left by an earlier deletion.
    return 0;
}

void skipBlanks(const QString& t, qsizetype& i) {
    while (i < t.size() && t.at(i).isSpace())
        ++i;
}

} // namespace

cls_AutoComplete::cls_AutoComplete(QObject* parent) : QObject(parent) {}

cls_AutoComplete::~cls_AutoComplete() {
    if (m_box) m_box->removeEventFilter(this);
}

void cls_AutoComplete::setTheTextbox(QLineEdit* box) {
    if (m_box == box) return;
    if (m_box) {
        // The old box must lose both the filter and the connection, or edits in it would go on
        // completing text in the new one.
        m_box->removeEventFilter(this);
        disconnect(m_box, nullptr, this, nullptr);
    }
    m_box = box;
    if (m_box) {
        m_box->installEventFilter(this);
        // textEdited comes from the user's edits only, so the setText in AutoComplete doesn't call
        // it again.
        connect(m_box, &QLineEdit::textEdited, this, [this] { AutoComplete(); });
    }
}

bool cls_AutoComplete::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_box && event->type() == QEvent::KeyPress)
        CheckKey(checkKeyCode(static_cast<QKeyEvent*>(event)->key()));
    // The key is only looked at, not consumed, so the box still handles it.
    return QObject::eventFilter(watched, event);
}

bool cls_AutoComplete::CheckKey(int TheKey) {
    // Without this hold, deleting the selected tail of a completion would bring the same tail
    // straight back.
    m_suppressNext =
        TheKey == 8 || TheKey == 46 || TheKey == Qt::Key_Backspace || TheKey == Qt::Key_Delete;
    return m_suppressNext;
}

void cls_AutoComplete::showError(int number, const QString& description) const {
    gMain::beepMsg(QStringLiteral("Unexpected Error #") + QString::number(number) +
                       QLatin1Char(' ') + description,
                   msgCode::Exclamation, QStringLiteral("Error!"));
}

// Sorting brings values that differ only in case side by side, so comparing with the last one kept
// is enough. The sort is stable: of "Cash" and "CASH" the one that came first in the input stays.
QStringList cls_AutoComplete::normalizeValues(const QStringList& values) {
    QStringList sorted = values;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    QStringList out;
    for (const QString& v : sorted) {
        if (out.isEmpty() || QString::compare(out.last(), v, Qt::CaseInsensitive) != 0)
            out.append(v);
    }
    return out;
}

// Needs the list in sorted order to give the alphabetically first match: "sa" finds "Salary"
// before "Sales".
std::optional<QString> cls_AutoComplete::findCompletion(const QStringList& sortedValues,
                                                        const QString& typed) {
    if (typed.isEmpty()) return std::nullopt;
    for (const QString& v : sortedValues) {
        if (v.startsWith(typed, Qt::CaseInsensitive)) return v;
    }
    return std::nullopt;
}

// Reads comparisons of the form column, operator, value, joined by AND. For example, Type = 'A''B'
// AND Code >= 10 gives two conditions, with the text A'B and the integer 10 as values. Blank text
// gives an empty list, which means no filter; anything that doesn't fit the form fails as a whole.
Result<QList<cls_AutoComplete::Condition>> cls_AutoComplete::parseCondition(const QString& text) {
    using R = Result<QList<Condition>>;
    QList<Condition> out;
    const QString t = text;
    qsizetype i = 0;
    skipBlanks(t, i);
    if (i == t.size()) return out;
    const auto bad = [&text] {
        return R::fail(QStringLiteral("The condition \"%1\" can't be used.").arg(text));
    };
    for (;;) {
        Condition c;
        const qsizetype nameStart = i;
        while (i < t.size() && (t.at(i) == QLatin1Char('_') ||
                                (t.at(i).unicode() < 128 && t.at(i).isLetterOrNumber())))
            ++i;
        c.column = t.mid(nameStart, i - nameStart);
        if (!isIdentifier(c.column)) return bad();
        skipBlanks(t, i);
        // The two-character operators come first; otherwise "<=5" would be read as "<" and then
        // fail on "=5".
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
            if (t.mid(i).startsWith(QLatin1String(op))) {
                c.op = QLatin1String(op);
                i += c.op.size();
                break;
            }
        }
        if (c.op.isEmpty()) return bad();
        skipBlanks(t, i);
        if (i < t.size() && t.at(i) == QLatin1Char('\'')) {
            QString value;
            bool closed = false;
            for (++i; i < t.size(); ++i) {
                if (t.at(i) != QLatin1Char('\'')) {
                    value += t.at(i);
                } else if (i + 1 < t.size() && t.at(i + 1) == QLatin1Char('\'')) {
                    // A doubled quote stands for one: this step adds the first and moves to the
                    // second, which the loop's own increment then passes.
                    value += t.at(i++);
                } else {
                    // The break skips the loop's increment, so the closing quote has to be stepped
                    // over here.
                    ++i;
                    closed = true;
                    break;
                }
            }
            if (!closed) return bad();
            c.value = value;
        } else {
            const qsizetype numStart = i;
            if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) ++i;
            while (i < t.size() && (t.at(i).isDigit() || t.at(i) == QLatin1Char('.')))
                ++i;
            bool ok = false;
            const double v = t.mid(numStart, i - numStart).toDouble(&ok);
            if (!ok) return bad();
            // Whole numbers are bound as integers, so 10.0 becomes 10, while 2.5 stays a double.
            c.value = v == double(qint64(v)) ? QVariant(qint64(v)) : QVariant(v);
        }
        out.append(c);
        skipBlanks(t, i);
        if (i == t.size()) return out;
        // AND needs white space after it, so a condition that ends in AND is refused here, and a
        // name such as ANDROID isn't taken for the joining word.
        if (t.mid(i, 3).compare(QLatin1String("AND"), Qt::CaseInsensitive) != 0 ||
            i + 3 >= t.size() || !t.at(i + 3).isSpace())
            return bad();
        i += 3;
        skipBlanks(t, i);
    }
}

bool cls_AutoComplete::Init() {
    // The old result goes first, so a failed Init leaves no values of an earlier source behind,
    // and m_ready turns true only at the very end.
    m_values.clear();
    m_ready = false;
    m_initError.clear();
    if (!isIdentifier(m_field) || !isIdentifier(m_table)) {
        m_initErrorNumber = errQuery;
        m_initError = QStringLiteral("Invalid column or table name.");
        showError(m_initErrorNumber, m_initError);
        return false;
    }
    const Result<QList<Condition>> where = parseCondition(m_where);
    if (!where.ok()) {
        m_initErrorNumber = errQuery;
        m_initError = where.error();
        showError(m_initErrorNumber, m_initError);
        return false;
    }
    db::Connection conn;
    // A null password means none was set, and the key is then looked up by path; an empty but
    // non-null one is used as given.
    const db::YearKey key =
        m_password.isNull() ? gMain::yearKeyOf(m_path) : db::YearKey(m_path, m_password);
    const Status opened = key.open(conn);
    if (!opened.ok()) {
        m_initErrorNumber = errFileNotFound;
        m_initError = opened.error();
        showError(m_initErrorNumber, m_initError);
        return false;
    }
    // Names are checked identifiers and the operators come from a fixed set; every
    // value of the condition is bound.
    QString sql = QStringLiteral("SELECT DISTINCT ") + db::quoteName(m_field) +
                  QStringLiteral(" FROM ") + db::quoteName(m_table);
    QVariantList params;
    for (const Condition& c : where.value()) {
        // An empty params marks the first condition. Values are appended in the same order as
        // their question marks, which is how the two are matched.
        sql += params.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        sql += db::quoteName(c.column) + QLatin1Char(' ') + c.op + QStringLiteral(" ?");
        params.append(c.value);
    }
    const Result<db::Rows> rows = conn.query(sql, params);
    if (!rows.ok()) {
        // A missing table is told apart only by the wording of the error text.
        m_initErrorNumber =
            rows.error().contains(QLatin1String("no such table"), Qt::CaseInsensitive) ? errNoTable
                                                                                       : errQuery;
        m_initError = rows.error();
        showError(m_initErrorNumber, m_initError);
        return false;
    }
    QStringList values;
    for (const db::Row& r : rows.value()) {
        if (!r.isNull(0)) values.append(r.value(0).toString());
    }
    m_values = normalizeValues(values);
    m_ready = true;
    return true;
}

bool cls_AutoComplete::AutoComplete() {
    if (!m_box) return false;
    const QString typed = m_box->text();
    if (typed.isEmpty() || m_suppressNext) return false;
    if (!m_ready) {
        // A source that could not be opened says so again at each attempt.
        if (!m_initError.isEmpty()) showError(m_initErrorNumber, m_initError);
        return false;
    }
    const std::optional<QString> found = findCompletion(m_values, typed);
    if (!found) return false;
    const int len = int(typed.size());
    const QString full = typed + found->mid(len); // the typed part keeps the user's case
    // Typing "sal" with "Salary" found shows "salary" with "ary" selected (start 3, length 3), so
    // the next key typed replaces the proposed tail.
    m_box->setText(full);
    m_box->setSelection(len, int(full.size()) - len);
    return true;
}
