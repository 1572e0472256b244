#pragma once
// The writing actions the reliability tests run: each makes its starting files in a
// folder of its own (prepare) and then runs one user action on them (run). A new
// writing path is one more entry in actions().

#include "core/Result.h"
#include "tests/reliability/YearState.h"

#include <QList>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace reliability {

inline constexpr const char* password = "reliability-key";

struct Scene {
    QString dir;
    QString file; // the year file the action writes, or the new one it makes
};

struct Action {
    QString name;
    QString fileName;         // of Scene::file inside the folder
    bool onConnection = true; // run gets a connection open on the file (else it is closed)
    bool makesFile = false;   // an import: no file is there before
    // Fills the folder; gtest assertions report what went wrong.
    std::function<void(const Scene&)> prepare;
    std::function<Status(const Scene&, db::Connection&)> run;
};

const QList<Action>& actions();
const Action& action(const QString& name);
QStringList actionNames();
// The actions that write into an existing file (the others only make new files).
QStringList actionNamesOnFiles();

Scene sceneIn(const Action& a, const QString& dir);
// What the run left: the year file's state, or the folder's for an action that renames.
YearState stateOf(const Action& a, const Scene& s);
// Copies every file of one folder into another (made when missing).
bool copyFolder(const QString& from, const QString& to);

} // namespace reliability
