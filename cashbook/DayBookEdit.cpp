/*
 * Turns posted Transactions rows back into Day Book groups. dayEditLoad makes its refusals first,
 * takes the batch key from the selected row, reads the batch and builds one group per row, with a
 * cash group beside a row that carries a cash figure. Head names and balance lines come through a
 * HeadCache that lives for one call. Roles and totals are worked out last, from the finished list.
 * fillBalanceLines adds the balance lines to a load made without them.
 */
#include "cashbook/DayBookEdit.h"

#include "cashbook/Paise.h"
#include "core/data/Db.h"
#include "core/gMain.h"

#include <QHash>

namespace dayBookEdit {

namespace {

// Both row reads in dayEditLoad share this list, and readRow fetches the columns by these names,
// so the two must change together.
const char* const kRowColumns = "SELECT Rec, RDate, Code, Narration, Cheque, Ch_Date, Receipts,"
                                " Payments, DBookID, CashID FROM Transactions";

MsgRequest errorBox(const QString& prompt, int icon) {
    MsgRequest m;
    m.prompt = prompt;
    m.icon = icon;
    m.buttons = msgCode::OkOnly;
    m.title = QStringLiteral("Error");
    return m;
}

// A batch stamp of "0" is what the grid shows for none.
bool hasBookId(const QString& id) {
    const QString t = id.trimmed();
    return !t.isEmpty() && t != QLatin1String("0");
}

bool markedPosted(const dayBook::Group& g) {
    const QString s = g.status.trimmed().toUpper();
    return s == QLatin1String("E") || s == QLatin1String("D");
}

struct PostedRow {
    qint64 rec = 0;
    QDate date;
    QString code;
    QString narration;
    QString cheque;
    QDate chequeDate;
    qint64 receipts = 0; // paise
    qint64 payments = 0;
    QString bookId;
    QString cashId;
};

PostedRow readRow(const db::Row& r) {
    PostedRow p;
    p.rec = static_cast<qint64>(r.number(QStringLiteral("Rec")));
    p.date = r.date(QStringLiteral("RDate"));
    p.code = r.text(QStringLiteral("Code"));
    p.narration = r.text(QStringLiteral("Narration"));
    p.cheque = r.text(QStringLiteral("Cheque"));
    p.chequeDate = r.date(QStringLiteral("Ch_Date"));
    p.receipts = gMain::toPaise(r.number(QStringLiteral("Receipts")));
    p.payments = gMain::toPaise(r.number(QStringLiteral("Payments")));
    p.bookId = r.text(QStringLiteral("DBookID"));
    p.cashId = r.text(QStringLiteral("CashID"));
    return p;
}

// Head names and balance lines, each code looked up once however often the batch
// uses it. Codes compare without regard to case, as the file does.
class HeadCache {
public:
    HeadCache(db::Connection& conn, bool withBalances) : m_conn(conn), m_balances(withBalances) {}

    // Reads in rowid order and keeps the first name for a code, so of two rows "C1" and "c1" the
    // earlier one wins. It must run before name(), which gives an empty string for a code it
    // doesn't hold.
    Status loadNames() {
        return m_conn.forEach(QStringLiteral("SELECT Code, Head_AC FROM Heads ORDER BY rowid"), {},
                              [this](const db::Row& r) {
                                  const QString key = r.text(QStringLiteral("Code")).toUpper();
                                  if (!m_names.contains(key))
                                      m_names.insert(key, r.text(QStringLiteral("Head_AC")));
                                  return true;
                              });
    }
    QString name(const QString& code) const { return m_names.value(code.toUpper()); }

    // Computes a head's line on first use and keeps it under the upper-case code. A failure is
    // returned and not kept; with balances switched off the line is empty and nothing is computed.
    Result<QString> balanceLine(const QString& code) {
        if (!m_balances) return QString();
        const QString key = code.toUpper();
        if (auto it = m_lines.constFind(key); it != m_lines.constEnd()) return *it;
        auto totals = headBalances::compute(m_conn, code);
        if (!totals.ok()) return Result<QString>::fail(totals.error());
        const QString line = dayBookEdit::balanceLine(headBalances::texts(*totals));
        m_lines.insert(key, line);
        return line;
    }

private:
    db::Connection& m_conn;
    bool m_balances;
    QHash<QString, QString> m_names;
    QHash<QString, QString> m_lines;
};

} // namespace

QString statusMark(Mode mode) {
    return mode == Mode::Delete ? QStringLiteral("D") : QStringLiteral("E");
}

// With a lock point of 500, a group marked "E" is Locked at Rec 500 and Editable at 501; without a
// positive Rec it is CashSide. An unmarked group is Editable whatever its Rec.
GroupRole roleOf(const dayBook::Group& g, qint64 lockRec) {
    if (!markedPosted(g)) return GroupRole::Editable;
    const qint64 rec = paise::leadingNumber(g.rec);
    if (rec <= 0) return GroupRole::CashSide;
    return rec <= lockRec ? GroupRole::Locked : GroupRole::Editable;
}

QString balanceLine(const headBalances::HeadTexts& t) {
    // The parts refer to the strings in t without copying them, so they must not outlive this
    // call. Receipts of 500.00, payments of 0 and a balance of 500.00 give "Cr. 500.00    Bal.
    // 500.00".
    const struct {
        const char* label;
        const QString& figure;
    } parts[] = {{"Cr. ", t.receiptsText}, {"Dr. ", t.paymentsText}, {"Bal. ", t.balanceText}};
    QString line;
    for (const auto& p : parts) {
        if (gMain::readPaise(p.figure) == 0) continue;
        if (!line.isEmpty()) line += QStringLiteral("    ");
        line += QString::fromLatin1(p.label) + p.figure;
    }
    return line;
}

MsgRequest pendingMessage(Mode mode) {
    return errorBox((mode == Mode::Delete ? QStringLiteral("Can't delete the record now.")
                                          : QStringLiteral("Can't edit the record now.")) +
                        QStringLiteral("\r\nDaybook must be Accepted/Cleared before editing."),
                    msgCode::Critical);
}

MsgRequest lockedMessage() {
    return errorBox(QStringLiteral("Can't be edited/deleted the locked records."),
                    msgCode::Exclamation);
}

Result<EditLoad> dayEditLoad(db::Connection& conn, const EditRequest& req) {
    using Fail = Result<EditLoad>;
    EditLoad out;
    if (req.groupsPending) {
        out.outcome = EditLoad::Outcome::Pending;
        out.message = pendingMessage(req.mode);
        return out;
    }

    auto stored = conn.scalar(QStringLiteral("SELECT LockData FROM Titles ORDER BY rowid LIMIT 1"));
    if (!stored.ok()) return Fail::fail(stored.error());
    // A null LockData counts as 0. With 120 in the session and 150 in the file the lock point is
    // 150, and the roles below are given by that same figure.
    out.lockRec = qMax(req.lockRec, stored->isNull() ? qint64(0) : qint64(stored->toDouble()));
    if (req.rec <= 0 || req.rec <= out.lockRec) {
        out.outcome = EditLoad::Outcome::Locked;
        out.message = lockedMessage();
        return out;
    }

    auto selected = conn.query(QString::fromLatin1(kRowColumns) +
                                   QStringLiteral(" WHERE Rec = ? ORDER BY rowid LIMIT 1"),
                               {double(req.rec)});
    if (!selected.ok()) return Fail::fail(selected.error());
    if (selected->isEmpty()) return out; // Missing
    const PostedRow first = readRow(selected->first());
    // The selected row alone decides how the batch is found. By date, the groups carry "0" as
    // their stamp even where a row of that date has a stamp of its own.
    out.byDate = !hasBookId(first.bookId);
    out.bookId = out.byDate ? QStringLiteral("0") : first.bookId;
    out.date = first.date;

    HeadCache heads(conn, req.withBalances);
    if (Status st = heads.loadNames(); !st.ok()) return Fail::fail(st.error());

    QList<PostedRow> rows;
    const auto collect = [&rows](const db::Row& r) {
        rows.append(readRow(r));
        return true;
    };
    // Rec order decides the order of the groups. The stamp is bound as it was read, blanks
    // included, so that it equals the stored text; hasBookId trims only for its own test.
    const Status read =
        out.byDate ? conn.forEach(QString::fromLatin1(kRowColumns) +
                                      QStringLiteral(" WHERE RDate = ? ORDER BY Rec, rowid"),
                                  {gMain::isoDate(first.date)}, collect)
                   : conn.forEach(QString::fromLatin1(kRowColumns) +
                                      QStringLiteral(" WHERE DBookID = ? ORDER BY Rec, rowid"),
                                  {first.bookId}, collect);
    if (!read.ok()) return Fail::fail(read.error());

    const QString mark = statusMark(req.mode);
    const auto plain = [](qint64 paise) { return dayBook::plainAmount(paise); };
    for (const PostedRow& p : rows) {
        dayBook::Group g;
        g.date = gMain::displayDate(p.date);
        g.code = p.code;
        g.head = heads.name(p.code);
        g.receipts = plain(p.receipts);
        g.payments = plain(p.payments);
        g.rec = QString::number(p.rec);
        g.bookId = out.bookId;
        g.status = mark;
        g.cashId = p.cashId;
        g.narration = p.narration;
        g.instrument = p.cheque;
        g.chequeDate = p.chequeDate.isValid() ? gMain::displayDate(p.chequeDate) : QString();
        auto line = heads.balanceLine(p.code);
        if (!line.ok()) return Fail::fail(line.error());
        g.balanceLine = *line;

        // An imported row carries its cash side in CashID: a receipt's cash side follows
        // it, a payment's comes first.
        std::optional<dayBook::Group> cash;
        // CashID is read as the amount of the cash side. A payment row with CashID "500" gets a
        // cash group of 500 before it, a receipt row with "500" gets one after it.
        const QString cashId = p.cashId.trimmed();
        const bool before = !cashId.isEmpty() && p.receipts == 0;
        const bool after = gMain::val(cashId) > 0 && p.receipts > 0;
        if (before || after) {
            // Rec stays empty on the cash group; together with the mark, that is what makes roleOf
            // answer CashSide.
            dayBook::Group c;
            c.date = g.date;
            c.code = QStringLiteral("C");
            c.head = QStringLiteral("Cash Account");
            const qint64 amount = gMain::toPaise(gMain::val(cashId));
            // The amount goes on the side opposite to the row's: a payment of 500 is met by a cash
            // receipt of 500, so the pair leaves the cash balance in the totals unchanged.
            c.receipts = plain(p.receipts == 0 ? amount : 0);
            c.payments = plain(p.receipts == 0 ? 0 : amount);
            c.bookId = out.bookId;
            c.status = mark;
            c.cashId = p.cashId;
            c.narration = p.narration;
            c.instrument = QStringLiteral("Cash");
            auto cashLine = heads.balanceLine(c.code);
            if (!cashLine.ok()) return Fail::fail(cashLine.error());
            c.balanceLine = *cashLine;
            cash = c;
        }
        if (cash && before) out.groups.append(*cash);
        out.groups.append(g);
        if (cash && !before) out.groups.append(*cash);
        // Later rows overwrite the month; a row without a valid date leaves it alone.
        if (p.date.isValid()) out.curMonth = p.date.month();
    }
    // Roles are given once the cash groups are in place, so that an index in roles belongs to the
    // same index in groups.
    for (const dayBook::Group& g : out.groups)
        out.roles.append(roleOf(g, out.lockRec));
    out.totals = dayBook::totals(out.groups);
    out.outcome = EditLoad::Outcome::Loaded;
    return out;
}

// Head names aren't loaded, as only balance lines are written. A failure stops the loop and leaves
// the earlier groups already filled.
Status fillBalanceLines(db::Connection& conn, QList<dayBook::Group>& groups) {
    HeadCache heads(conn, true);
    for (dayBook::Group& g : groups) {
        auto line = heads.balanceLine(g.code);
        if (!line.ok()) return Status::fail(line.error());
        g.balanceLine = *line;
    }
    return Status::success();
}

} // namespace dayBookEdit
