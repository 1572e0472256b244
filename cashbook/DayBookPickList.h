#pragma once
// The Day Book's two head pick lists as data: one row per head, by code and by
// name, filled from the open year's heads (headItems), and the search over them.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace dayBookPick {

// A list row: the code and the head name cut at its commas (bank, branch, account number).
struct Row {
    QString code;
    QStringList parts; // four texts, trimmed
};

// From the code-ordered items (code padded to 9, then the name).
QList<Row> codeRows(const QStringList& coDataA);
// From the name-ordered items (name, "|", code).
QList<Row> nameRows(const QStringList& coDataB);

// The head text a chosen row gives: its parts joined with ", ", trailing commas gone.
QString headOf(const Row& row);
// The same from a head's name as stored.
QString headText(const QString& name);

enum class List { Codes = 0, Names = 1 };

struct Match {
    List list = List::Codes;
    int row = 0;    // index into that list's rows
    int column = 0; // the column that matched: 0 the code, 1 to 3 the name's parts
};

// The first row for the typed text: a code that starts with it; else, for one
// character, a name in the name list that starts with it; for more, the code list's
// name, then branch, then account-number column. Case-blind. None when nothing matches.
std::optional<Match> search(const QList<Row>& codes, const QList<Row>& names, const QString& typed);

} // namespace dayBookPick
