#pragma once
// The file engine: an SQLCipher database, encrypted with the database password.

#include "store/datastore.h"

#include <functional>

struct sqlite3_stmt;

namespace tavix {

ConnectionPtr openSqlCipher(const ConnectionSettings& settings, bool create, QString* error);
// Binds `v` to parameter `index` the way the file engine stores a value (whole numbers as integers,
// dates as ISO text), for code that writes the file with the engine's C interface itself.
void bindSqliteValue(sqlite3_stmt* st, int index, const Value& v);

// Encrypted-store upkeep for the admin tool.
// Takes the store for `connection` alone until the connection closes: no other connection, of this
// or any other program, can read or write it meanwhile. False (within about `waitMs`) while
// another connection has it open.
bool takeSqlCipherAlone(Connection& connection, int waitMs, QString* error);
// Writes a consistent copy of the store open on `connection` to the new file `outPath`, encrypted
// with `password` (the store's), through the engine's online backup: other programs go on reading
// and writing meanwhile, and the copy is the store as it stood when the backup began. `progress`
// gets the pages copied and the pages in all. A failure leaves no file behind.
bool backupSqlCipher(Connection& connection, const QString& password, const QString& outPath,
                     const std::function<void(qint64, qint64)>& progress, QString* error);
// Re-encrypts the store open on `connection` with `newPassword`.
bool rekeySqlCipher(Connection& connection, const QString& newPassword, QString* error);
// Writes a decrypted copy of the store to `plainPath` (which must not exist).
bool exportPlainSqlCipher(Connection& connection, const QString& plainPath, QString* error);
// Replaces the content of the store open on `connection` with that of the plain file.
bool importPlainSqlCipher(Connection& connection, const QString& plainPath, QString* error);

} // namespace tavix
