#pragma once
// The main window's previous-year posting (toolsPostPreviousYear): the source found
// from the session, the busy state, the messages, and the end of the program after a
// posting that is not silent. The posting itself is yearEnd::postClosingBalances.

namespace yearEnd {

// addCode 0: into the open file; -1: into the new year's file. The target is the
// session's postTargetConn; the outcome is the session's postingDone. For -1 the file
// named there is the one startNewYearFile began: it is posted under its build name and
// renamed into place before the message.
void toolsPostPreviousYear(int addCode);

// The status label's text while the posting runs.
inline constexpr const char* workingText = "Working... Please Wait...";

} // namespace yearEnd
