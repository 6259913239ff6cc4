#pragma once
// The server engine: a PostgreSQL database reached through libpq, for a computer lab where
// many seats store into the same results.
//
// Tables are made from the same table script as the file store: execute() turns each
// CREATE TABLE into the server's types (SMALLINT, INTEGER, BYTE as a SMALLINT domain checked
// to 0..255, SINGLE as REAL, DOUBLE PRECISION, TEXT, DATE) and adds the hidden row key
// `_rowkey bigint generated always as identity`, which the cursor pages by. Names are created
// unquoted, so they match without regard to case as on the file store.
//
// A transaction of the whole store takes the store's write lock first, so that it follows every
// other as on the file store; a transaction of one student's rows (or of the item statistics, or
// the survey) takes that scope's lock and the store's shared: seats of different students never
// wait for each other, and a counter read inside a transaction stays right until it commits.
// Inside a transaction inserts go without waiting for the server's answers (pipeline mode) under
// row keys reserved beforehand; a row the server refuses fails the next statement or the commit.

#include "store/datastore.h"

namespace tavix {

ConnectionPtr openPostgres(const ConnectionSettings& settings, QString* error);

// Whether `host` is on this machine's loopback interface (or a local socket): empty, localhost,
// 127.x.x.x, ::1, a socket folder. A list of hosts is loopback when every one of them is.
bool postgresLoopbackHost(const QString& host);
// The keywords and values libpq is given for `settings`, in order. A server named off the
// loopback interface is used with TLS: sslmode=require unless tavix.ini sets sslmode.
QVector<QPair<QByteArray, QByteArray>> postgresConnectionKeys(const ConnectionSettings& settings);
// What to say of a connection to `host` (as libpq reached it) with or without TLS: empty on the
// loopback interface or with TLS, else the warning for the log and the start-up message.
QString postgresPlainTextNote(const QString& host, bool encrypted);
// The same for an open connection (empty for the file store).
QString postgresPlainTextNote(Connection& connection);

// The server and database of `settings` as a person reads them: "host:port, база данных db".
QString postgresDisplayName(const ConnectionSettings& settings);

// The server's form of a table script written for the file store (CREATE TABLE statements
// rewritten; everything else as it stands).
QString postgresScript(const QString& fileScript);

// The tables of the store's schema on the server (lower-case names).
bool postgresTables(Connection& connection, QStringList* tables, QString* error);

// Drops every table of the store's schema on the server (and the byte domain): undoes a store
// made in vain.
bool postgresDropTables(Connection& connection, QString* error);

// Copies rows into `table` of a server store with COPY: `columns` in order, each row's values.
// For copy-store; inside the connection's transaction.
bool postgresCopyIn(Connection& connection, const QString& table, const QStringList& columns,
                    const QVector<QVector<Value>>& rows, QString* error);

// Runs a script of the server's own SQL as it stands (functions with $$ bodies among it), in one
// implicit transaction unless the connection is inside one.
bool postgresRunScript(Connection& connection, const QString& sql, QString* error);

// One call of a server function: `sql` with $1, $2 … and their values in the server's text form
// (a null array for SQL null); every row of the result. A failure is the server's message.
bool postgresCall(Connection& connection, const QString& sql, const QVector<QByteArray>& params,
                  QVector<QVector<Value>>* rows, QString* error);

// A setting every server connection of the process carries from now on (the ones open now and
// the ones opened later): the signed-in student's token, say. An empty value takes it away.
void postgresSetSessionValue(const QByteArray& name, const QString& value);

// Whether `connection` (or the engine's connection behind it) is a server store's.
bool postgresEngine(Connection& connection);

// Whether the store has the seat's schema of views and functions (tavix-admin init-store makes it
// on a server): then the server judges the answers and every write of a seat goes through it.
bool postgresGuarded(Connection& connection);
// That schema's name as it is found from the connection (empty when there is none).
QString postgresGuardSchema(Connection& connection);

// The name of the seat's schema for tables in `tablesSchema`: tavix_seat beside public, else the
// tables' schema with "_seat".
QString postgresSeatSchemaFor(const QString& tablesSchema);
// The schema of the lecture views beside it (tavix_lecture, or the tables' schema with "_lecture").
QString postgresLectureSchemaFor(const QString& tablesSchema);

} // namespace tavix
