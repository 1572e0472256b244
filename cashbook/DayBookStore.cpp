/*
 * Reads and rewrites the Daybook table through the caller's connection. dayOpen() makes the table
 * when it is missing and hands over to dayLoad(), which turns each record into a group and gathers
 * the totals, the recall texts and the batch to continue; one unreadable record fails the whole
 * load. daySave() goes the other way: it checks and converts all the groups first, and only then
 * opens a transaction, deletes the old records and inserts the new ones. Amounts are added up in
 * whole paise but stored as doubles.
 */
#include "cashbook/DayBookStore.h"

#include "cashbook/Paise.h"
#include "core/data/Db.h"
#include "core/data/gNewMDB.h"
#include "core/gMain.h"

#include <QHash>
#include <QRegularExpression>

namespace dayBookStore {

namespace {

const QString kTable = QStringLiteral("Daybook");

template <typename T> Result<T> refuse(const QString& text) {
    return Result<T>::fail(text);
}

// A stored number, or nullopt when the field holds something that is no number.
std::optional<double> storedNumber(const QVariant& v) {
    // NULL, like blank text below, counts as 0, so a record with an empty amount still loads.
    if (v.isNull() || !v.isValid()) return 0.0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty()) return 0.0;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok) return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The column name looks up the size of the column; the label is what a refusal calls it.
struct Field {
    const char* column;
    const char* label;
};

} // namespace

QString createFailedText() {
    return QStringLiteral("Unable to Create Table for Temporary Storage.\r\nTry to update the Cash "
                          "Book frequently to avoid the failure when the power goes OFF/system "
                          "error.");
}

// The "/" is written even when a side is empty: "12/A" without a date becomes "12/A/" and splits
// back into "12/A" and no date. With 05/03/2024 it becomes "12/A/05-03-2024", so the date comes
// back with dashes.
QString joinCheque(const QString& instrument, const QString& chequeDate) {
    QString date = chequeDate.trimmed();
    date.replace(QLatin1Char('/'), QLatin1Char('-'));
    return instrument.trimmed() + QLatin1Char('/') + date;
}

std::pair<QString, QString> splitCheque(const QString& stored) {
    // The older form: instrument, a run of blanks, "Date:" and the date.
    static const QRegularExpression older(QStringLiteral("^(.*?) {5,}Date:?\\s*(.*)$"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    // The older form has to be tried first, because its date may hold slashes: in "123456
    // Date: 05/03/2024" a cut at the last "/" would split off just the year.
    const auto m = older.match(stored);
    if (m.hasMatch()) return {m.captured(1).trimmed(), m.captured(2).trimmed()};
    const auto slash = stored.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0) return {stored.left(slash).trimmed(), stored.mid(slash + 1).trimmed()};
    // Without a "/" or a label, a run of five blanks still parts the instrument from the date; a
    // text with neither is all instrument.
    const auto run = stored.indexOf(QStringLiteral("     "));
    if (run >= 0) return {stored.left(run).trimmed(), stored.mid(run).trimmed()};
    return {stored.trimmed(), QString()};
}

Status createTmpDBTables(db::Connection& conn) {
    for (const gNewMDB::TableDef& t : gNewMDB::yearTables())
        if (t.name == kTable) return gNewMDB::createTable(conn, t);
    return Status::fail(QStringLiteral("The Day Book table has no definition."));
}

Result<Opened> dayOpen(db::Connection& conn, const QString& dayBookId) {
    Opened out;
    out.loaded.dayBookId = dayBookId;
    if (!conn.hasTable(kTable)) {
        // A table that can't be made is not refused: the result carries the message, no groups and
        // the caller's dayBookId. The caller therefore has to look at message too, while a failed
        // load below comes back as an error.
        if (!createTmpDBTables(conn).ok()) {
            out.message = createFailedText();
            return out;
        }
        out.tableMade = true;
    }
    auto loaded = dayLoad(conn, dayBookId);
    if (!loaded.ok()) return refuse<Opened>(loaded.error());
    out.loaded = *loaded;
    return out;
}

Result<Loaded> dayLoad(db::Connection& conn, const QString& dayBookId) {
    Loaded out;
    out.dayBookId = dayBookId;
    // daySave() inserts in grid order, so rowid order gives the groups back as they stood.
    auto rows = conn.query(QStringLiteral("SELECT * FROM Daybook ORDER BY rowid"));
    if (!rows.ok()) return refuse<Loaded>(rows.error());
    int n = 0;
    for (const db::Row& r : *rows) {
        ++n;
        const auto unreadable = [n](const char* column, const QVariant& v) {
            return refuse<Loaded>(
                QStringLiteral("Record %1 of the Day Book can't be read: its %2 is \"%3\".\r\n"
                               "Nothing was loaded; clear the Day Book before typing on.")
                    .arg(n)
                    .arg(QString::fromLatin1(column), v.toString()));
        };
        dayBook::Group g;
        const QVariant rdate = r.value(QStringLiteral("RDate"));
        const QString dateText = rdate.isNull() ? QString() : rdate.toString().trimmed();
        if (!dateText.isEmpty()) {
            const auto d = gMain::parseIsoDate(dateText.left(10));
            // Just the first ten characters are parsed, so a time after the date is ignored, but
            // the value must be stored as text: a date held as a number refuses the record.
            if (rdate.typeId() != QMetaType::QString || !d) return unreadable("date", rdate);
            g.date = gMain::displayDate(*d);
        }
        const auto receipts = storedNumber(r.value(QStringLiteral("Receipts")));
        if (!receipts) return unreadable("receipt", r.value(QStringLiteral("Receipts")));
        const auto payments = storedNumber(r.value(QStringLiteral("Payments")));
        if (!payments) return unreadable("payment", r.value(QStringLiteral("Payments")));
        // An amount that gives no paise value is refused like one that is no number, since the
        // totals below add paise.
        const auto rp = gMain::storedPaise(*receipts);
        const auto pp = gMain::storedPaise(*payments);
        if (!rp) return unreadable("receipt", r.value(QStringLiteral("Receipts")));
        if (!pp) return unreadable("payment", r.value(QStringLiteral("Payments")));
        const QVariant recValue = r.value(QStringLiteral("Rec"));
        const auto rec = storedNumber(recValue);
        if (!rec) return unreadable("record number", recValue);

        g.code = r.text(QStringLiteral("Code"));
        g.head = r.text(QStringLiteral("Head_Ac"));
        g.receipts = dayBook::amountText(*rp);
        g.payments = dayBook::amountText(*pp);
        g.narration = r.text(QStringLiteral("Narration"));
        const auto [instrument, chequeDate] = splitCheque(r.text(QStringLiteral("Cheque")));
        g.instrument = instrument;
        g.chequeDate = chequeDate;
        g.balanceLine = r.text(QStringLiteral("RP_Data"));
        // storedNumber() gives 0 for NULL and for blank text, so the raw value is looked at again;
        // otherwise a group without a record number would come out with "0".
        if (!recValue.isNull() &&
            !(recValue.typeId() == QMetaType::QString && recValue.toString().trimmed().isEmpty()))
            g.rec = QString::number(qint64(*rec));
        g.status = r.text(QStringLiteral("RStat"));
        if (r.has(QStringLiteral("CashID"))) g.cashId = r.text(QStringLiteral("CashID"));
        // A group keeps the batch it was typed in; only an unstamped one joins the current.
        const QString stamp = r.text(QStringLiteral("DBookID")).trimmed();
        g.bookId = stamp.isEmpty() ? dayBookId : stamp;
        // The last stamp found is the batch to continue. Called with "A" on records stamped "B",
        // blank and "C", the groups get "B", "A" and "C", and out.dayBookId ends as "C".
        if (!stamp.isEmpty()) out.dayBookId = stamp;

        out.totals.receipts += *rp;
        out.totals.payments += *pp;
        out.recall.narration = g.narration;
        out.recall.cheque = g.instrument;
        out.recall.chequeDate = g.chequeDate;
        if (*rp != 0) out.recall.receipt = dayBook::plainAmount(*rp);
        if (*pp != 0) out.recall.payment = dayBook::plainAmount(*pp);
        out.groups.append(g);
    }
    return out;
}

Result<Recall> daySave(db::Connection& conn, const QList<dayBook::Group>& groups) {
    auto columns = conn.columns(kTable);
    if (!columns.ok()) return refuse<Recall>(columns.error());
    // Keyed in lower case, so the size is found whatever the case of the column's name in the
    // table.
    QHash<QString, int> sizes;
    for (const db::ColumnInfo& c : *columns)
        sizes.insert(c.name.toLower(), c.size);

    struct Record {
        QVariantList values;
    };
    QList<Record> records;
    Recall recall;
    int number = 0;
    for (const dayBook::Group& g : groups) {
        // Counted before the skip below, so a message gives the group's place in the list: after a
        // second group without a code, the third is still "group 3".
        ++number;
        const QString code = g.code.trimmed();
        if (code.isEmpty()) continue; // a header without a head is not kept
        const QString named = QStringLiteral("group %1 (%2)").arg(number).arg(code);

        // A blank date stays NULL, as does a blank record number below; only a filled one has to
        // convert.
        QVariant date;
        if (!g.date.trimmed().isEmpty()) {
            const auto d = gMain::parseDisplayDate(g.date.trimmed());
            if (!d)
                return refuse<Recall>(
                    QStringLiteral("The date \"%1\" of %2 is not a date.").arg(g.date, named));
            date = gMain::isoDate(*d);
        }
        QVariant rec;
        if (!g.rec.trimmed().isEmpty()) {
            bool ok = false;
            const qint64 n = g.rec.trimmed().toLongLong(&ok);
            if (!ok)
                return refuse<Recall>(
                    QStringLiteral("The record number \"%1\" of %2 is not a number.")
                        .arg(g.rec, named));
            rec = n;
        }
        const qint64 receipt = g.receiptPaise();
        // One record carries one side: a receipt wins over a payment.
        const qint64 payment = receipt != 0 ? 0 : g.paymentPaise();

        const QString instrument = g.instrument.trimmed();
        const QString cheque = joinCheque(instrument, g.chequeDate);
        const std::pair<Field, QString> texts[] = {
            {{"Code", "code"}, code},
            {{"Head_Ac", "head name"}, g.head},
            {{"Narration", "narration"}, g.narration},
            {{"Cheque", "instrument and cheque date"}, cheque},
            {{"RP_Data", "balance line"}, g.balanceLine},
            {{"DBookID", "batch stamp"}, g.bookId.trimmed()},
            {{"RStat", "status"}, g.status.trimmed()},
        };
        for (const auto& [field, text] : texts) {
            const int size = sizes.value(QString::fromLatin1(field.column).toLower());
            // A size of 0, which the lookup also gives for a column it doesn't find, means no
            // limit. A text of exactly the size passes: at size 50, 50 characters are kept and 51
            // refuse the save.
            if (size > 0 && text.size() > size)
                return refuse<Recall>(
                    QStringLiteral("The %1 of %2 is longer than the %3 characters the Day Book "
                                   "keeps; shorten it and save again.")
                        .arg(QString::fromLatin1(field.label), named)
                        .arg(size));
        }
        const auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        // The values stand in the order of the INSERT's column list below, so the two have to
        // change together. A blank stamp or status goes in as NULL.
        records.append({{date, code, g.head, g.narration, cheque, paise::toDouble(receipt),
                         paise::toDouble(payment), g.balanceLine, rec, orNull(g.bookId.trimmed()),
                         orNull(g.status.trimmed())}});

        // Skipped groups don't get here, so the texts are those of the last group kept. An amount
        // stays from an earlier group when this one has none on that side: a receipt of 500
        // followed by a payment of 200 recalls both.
        recall.narration = g.narration;
        recall.cheque = instrument;
        recall.chequeDate = g.chequeDate;
        if (receipt != 0) recall.receipt = dayBook::plainAmount(receipt);
        if (payment != 0) recall.payment = dayBook::plainAmount(payment);
    }

    db::Transaction tx(conn);
    if (!tx.ok()) return refuse<Recall>(tx.status().error());
    // The old records go in the same transaction that brings the new ones, so a return before
    // commit() leaves the deletion uncommitted.
    Status st = conn.exec(QStringLiteral("DELETE FROM Daybook"));
    if (!st.ok()) return refuse<Recall>(st.error());
    const QString insert =
        QStringLiteral("INSERT INTO Daybook (RDate, Code, Head_Ac, Narration, Cheque, Receipts,"
                       " Payments, RP_Data, Rec, DBookID, RStat) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    for (const Record& r : records) {
        st = conn.exec(insert, r.values);
        if (!st.ok()) return refuse<Recall>(st.error());
    }
    st = tx.commit();
    if (!st.ok()) return refuse<Recall>(st.error());
    return recall;
}

Status dayClear(db::Connection& conn) {
    // A missing table counts as empty, so clearing a year file that has none succeeds.
    if (!conn.hasTable(kTable)) return Status::success();
    return conn.exec(QStringLiteral("DELETE FROM Daybook"));
}

// Opens no transaction of its own, so the deletion stands or falls with the caller's.
Status dayEmptyTable(db::Connection& conn) {
    return dayClear(conn);
}

// The whole table is rewritten, so remaining must hold every group that is left: one missing from
// it is gone from the table too. Any of them can refuse the save, as in daySave(), and the deleted
// group's record then stays stored.
Result<Recall> dayDeleteStored(db::Connection& conn, const QList<dayBook::Group>& remaining) {
    return daySave(conn, remaining);
}

} // namespace dayBookStore
