#pragma once
// Reads one dBase table of the DOS program through shapelib, read-only, from
// the exact file given (KOVRIN1.DAT is read in place under its own name).
// Text is decoded from the file's DOS code page.

#include "core/Result.h"

#include <QList>
#include <QString>
#include <QVariant>

struct DbfColumn {
    QString name;
    char type = 'C'; // C, N, F, D, L, M
    int width = 0;
    int decimals = 0;
};

struct DbfTable {
    QString name; // the file's name without its extension
    QList<DbfColumn> columns;
    // C and M: QString (blank is ""); N and F: qint64 without decimals, else double,
    // blank is NULL; D: QDate, blank is NULL; L: bool, "?" or blank is NULL.
    // NULL is an invalid QVariant. Deleted records are left out.
    QList<QVariantList> rows;
    // The text a numeric value had in the file (for the copy "as text"), where it is not
    // the value's own text (importTarget::textOf); a row's list is empty when none is.
    QList<QStringList> numberTexts;

    int indexOf(const QString& column) const; // case-blind; -1 when none
};

namespace dbfReader {

// The whole table; the reason names the file and the record when it fails.
Result<DbfTable> read(const QString& path);

// The DOS code page's text of raw bytes (the language driver byte picks 437 or 850).
QString decode(QByteArrayView bytes, int languageDriver);

} // namespace dbfReader
