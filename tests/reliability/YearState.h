#pragma once
// What a year file holds, for telling "as before" from "as after": its schema, every
// table's rows (count, paise sums and a digest of the rows whatever their order), the
// counters the cash book derives at the next open and the engine's integrity check.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

struct YearState {
    bool exists = false;
    QString openError; // the open failed: why
    QString integrity; // "ok" when the engine finds nothing wrong
    QStringList schema;
    QMap<QString, qint64> rows;
    QMap<QString, qint64> sums; // paise over the table's number columns
    QMap<QString, QByteArray> digests;
    QString counters; // lastRec|lastReceiptNo|lastVoucherNo|latestDate|lock point

    // Opens the file through the data layer (a journal left beside it is kept aside and
    // played back, as the program's own open does). No file at all is a state too.
    static YearState of(const QString& path, const QString& password);

    bool sameData(const YearState& other) const;
    bool sound() const { return !exists || (openError.isEmpty() && integrity == u"ok"); }
    QString describe() const;
};
