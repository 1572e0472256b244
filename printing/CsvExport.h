#pragma once
// Comma-separated copies of a grid snapshot: the report view's (dates as
// yyyy-mm-dd, the "CBook Dt" field with each entry's day, shown rows only) and
// the chart's or register's (every row as it stands). UTF-8 with a byte-order
// mark, CR LF line ends, every field followed by ",". The file is replaced
// whole or not at all.

#include "printing/ExportRules.h"

namespace printing {

enum class CsvKind { Report, List };

// The CSV text of the snapshot, as it is written to the file.
QByteArray csvText(const GridSnapshot& g, CsvKind kind);

// Writes it to path; nothing on success. A failure leaves an old file as it was.
std::optional<WriteFailure> writeCsv(const GridSnapshot& g, CsvKind kind, const QString& path,
                                     const RowFault& fault = {});

} // namespace printing
