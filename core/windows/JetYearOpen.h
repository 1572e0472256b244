#pragma once
// Opening a year file made by the Windows version: the open dialog and the
// year switch ask whether to convert it, and the imports do the work. Shared
// by both, so the question, the busy pointer and the messages are the same.

#include <QString>

namespace jetYearOpen {

enum class Outcome {
    NotJet,    // not such a file: the open goes on as before
    Converted, // the new year file has the name; the open goes on with it
    Declined,  // No: nothing changed, the file is not opened
    Failed,    // the reason was shown, nothing changed
};

// The question shown before a conversion.
QString questionText();

Outcome offer(const QString& path);

} // namespace jetYearOpen
