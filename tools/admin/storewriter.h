#pragma once
// The new store as import-mdb fills it: an SQLCipher file keyed as the file engine keys a store
// it creates, written through SQLite's own API with one statement prepared a table (the engine's
// general insert builds its statement for every row). Only what the mapping needs: "Select * from
// T" for a table's columns, insert, transactions and scripts. The finished file is opened through
// the engine before it takes its name.

#include "store/datastore.h"

namespace tavix::admin {

// Creates `path` (which must not exist) as an empty database, encrypted with `password` (plain
// without one).
ConnectionPtr createStoreWriter(const QString& path, const QString& password, QString* error);

// Drops the indexes the table script made on `writer` and gives their statements, to be run again
// once the rows are in (an index built over all rows at once costs less than one kept up row by
// row). A connection that is no writer of this file keeps its indexes.
bool takeIndexesAway(Connection& writer, QStringList* statements, QString* error);

} // namespace tavix::admin
