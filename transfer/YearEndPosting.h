#pragma once
// The year-end posting without any window: each head's closing balance of the
// previous year's file becomes its opening balance in a target year file.
//
// addCode 0 (Tools "Previous year Posting"): the target's heads get their new
// openings, matched by trimmed code; heads the target lacks are added.
// addCode -1 (a new year's file): every head is added, and the deposit
// register and both Titles rows are copied.
// Both give a head the same opening, by its own rule: 0 for a numeric head, a group
// marked "No" (OBReqd) and that group's ledgers; a group with ledgers the sum of their
// new openings; any other head its closing by the reports' balance rule.
//
// The source is read on a connection of its own; the target is written only
// through the connection given, in one transaction (a savepoint inside the
// caller's when it holds one, as the Excel import does). On any failure
// nothing of the posting stays in the target.

#include "core/Result.h"

#include <QString>

namespace db {
class Connection;
}

namespace yearEnd {

inline constexpr int addCodeTools = 0;
inline constexpr int addCodeNewYear = -1;

struct PostingRequest {
    QString sourcePath; // the previous year's file
    QString password;   // its database password
    int addCode = addCodeTools;
    qint16 titleYear = 0; // Titles.Year of a new year's file
};

struct PostingSummary {
    int headsRead = 0;    // heads of the source that carry over
    int headsUpdated = 0; // target heads given a new opening (addCode 0)
    int headsAdded = 0;
    int deposits = 0;
};

// The previous year's file of titleYear: folder, prefix, titleYear - 1, ".MDB" (as the
// file is spelt on disk when one of that year exists).
QString sourcePathFor(const QString& folder, const QString& prefix, int titleYear);

Result<PostingSummary> postClosingBalances(const PostingRequest& request, db::Connection& target);

// New Year's file at target. It is made empty under a hidden name beside target (a
// build left by a stopped run is dropped first), posted into, checked, and only then
// renamed to target: a stopped or failed run leaves no file at target, and nothing it
// leaves stops the next run. An empty file at target (nothing in it) is replaced.
Status startNewYearFile(const QString& target, const QString& password);
// The posting (addCode -1) into the file startNewYearFile made; on failure that file is
// removed.
Result<PostingSummary> finishNewYearFile(const QString& target, const PostingRequest& request);
void dropNewYearFile(const QString& target);
// Both halves: the whole New Year.
Result<PostingSummary> makeNewYearFile(const QString& target, const PostingRequest& request);

} // namespace yearEnd
