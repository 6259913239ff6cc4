#pragma once
// Building a store from SQL scripts (the admin tool and test fixtures; the program itself never
// creates, alters or drops tables).

#include "store/datastore.h"

#include <QStringList>

namespace tavix {

// Runs every statement of `script` on `connection` inside one transaction: all or nothing.
[[nodiscard]] bool runScript(Connection& connection, const QString& script, QString* error);

// Creates a new store (an encrypted file at settings.path, or the tables in an empty database
// on a server) and runs the scripts in order, all in one transaction. On failure no file and no
// table is left behind.
[[nodiscard]] ConnectionPtr createStore(const ConnectionSettings& settings, const QStringList& scripts, QString* error);

// What addRunIndexes found and did.
struct RunIndexes {
    QStringList added;      // the indexes made now
    QStringList duplicates; // run keys that stand in more than one StaTst row, "NumZach NumDis NumRazd NumPpRazd (n)"
};

// Gives a store made before them the indexes of the stored runs: the unique key of a run
// (StaTst NumZach, NumDis, NumRazd, NumPpRazd; it replaces the plain index on those fields) and the
// index on Met that the item analysis finds the runs to count by. The unique key is made only when
// no two rows share a key; the keys that do are listed and the plain index is kept. In one
// transaction; false with a message when the store cannot be read or written.
[[nodiscard]] bool addRunIndexes(Connection& connection, RunIndexes* result, QString* error);

} // namespace tavix
