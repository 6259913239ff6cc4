#pragma once
// Building a store from SQL scripts (the admin tool and test fixtures; the program itself never
// creates, alters or drops tables).

#include "store/datastore.h"

namespace tavix {

// Runs every statement of `script` on `connection` inside one transaction: all or nothing.
bool runScript(Connection& connection, const QString& script, QString* error);

// Creates a new encrypted store at settings.path and runs the scripts in order, all in one
// transaction. On failure no file is left behind.
ConnectionPtr createStore(const ConnectionSettings& settings, const QStringList& scripts, QString* error);

} // namespace tavix
