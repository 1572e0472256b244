#pragma once
// The main window's previous-year posting (toolsPostPreviousYear): the source found
// beside the open file, the busy state, the messages, and the end of the program after
// a posting. The posting itself is yearEnd::postClosingBalances.

#include "transfer/YearEndPosting.h"

#include <QString>

namespace yearEnd {

// Where a posting goes. addCode 0: into the open file; -1: into the new year's file,
// the one startNewYearFile began, posted under its build name and renamed into place
// before the message.
struct PostingTarget {
    int addCode = addCodeTools;
    QString path;         // the year file posted into
    qint16 titleYear = 0; // its year: the source is the open institution's file of the year before
};

// The Tools posting's target: the open file and its year.
PostingTarget openFileTarget();

// True when the openings were posted; the program has then been asked to end.
bool toolsPostPreviousYear(const PostingTarget& target);

// The status label's text while the posting runs.
inline constexpr const char* workingText = "Working... Please Wait...";

} // namespace yearEnd
