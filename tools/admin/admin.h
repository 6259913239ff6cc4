#pragma once
// The commands of tavix-admin. Each returns the process's exit status and writes its own
// messages: results to standard output, errors to standard error.

#include "commands.h"

#include "app/config.h"
#include "store/datastore.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tavix::admin {

enum ExitStatus { Success = 0, Failure = 1, BadUsage = 2 };

// A store as a command works on it: opened through the settings file that names it and checked
// (openConfiguredStore).
struct OpenStore {
    Config config;
    ConnectionPtr connection;
    QString path; // the file, or the server's database as the messages name it
};

void printOut(const QString& text);
void printErr(const QString& text);
// Prints `message` and a line end on standard error; returns Failure. A store that stayed locked
// by another program ("database is locked") is said so in Russian, with the command to retry.
int fail(const QString& message);
// The command named in that advice; set once the command is known.
void setRetryCommand(const QString& command);
// The message for a failure whose text is `error`: `error` itself, or the Russian explanation
// of a store locked by another program followed by it.
QString explainedFailure(const QString& error);
// What is wrong with a settings file named on the command line: a folder, or a file that is a
// store rather than its settings. Empty when neither.
QString settingsFileProblem(const QString& file);

// Where a built-in file (":/store/schema.sql", ":/demo/work/...") is read from: the installed copy
// under the program's prefix (share/tavix/schema.sql, share/tavix/demo/...) when the program is
// installed with it, else the copy built into the program.
QString dataPath(const QString& resourcePath);
// The text of a built-in file, read through dataPath(); empty with a message when it is missing.
QString resourceText(const QString& path, QString* error);

// Builds a demo in `dir`: store, working folder, configuration; prints the access codes.
// `serverSettings` names a configuration file whose [store] is a server: the demo's tables go
// there and the demo's configuration names that server.
// The sections' deadlines count from `startDay` (null: today).
int initDemo(const QString& dir, const QString& serverSettings = QString(), const QDate& startDay = QDate());
// Creates the empty store of the configuration: a new file, or the tables on a server.
int initStore(const QString& configFile);
// Copies every table of the configured store into a new store named by `targetSettings` (a
// configuration file), in one transaction on the target; checks the row counts.
int copyStore(const QString& configFile, const QString& targetSettings);
// Builds the demo in the user's data folder (~/.local/share/tavix/demo) and points the user's
// tavix.ini (~/.config/tavix/tavix.ini) at it, asking before an existing one is replaced (unless
// `yes`).
int initUserDemo(bool yes = false, const QDate& startDay = QDate());

// `configFile` empty: the configuration is found as the program finds it. Every command that
// reads the configuration first settles a change of it that a kill left unfinished
// (settlePendingChanges).
// `code` null: read from the terminal without echo, or from standard input when it is none. A
// code given as an argument is taken with a warning: other users see the command line.
int setAdminCode(const QString& configFile, const QString& code);
enum class NewPassword {
    Random, // made from the system's generator; the tool says where it was saved, never the password
    Asked,  // read from the terminal without echo (twice), or a line of standard input
    Given,  // an argument, taken with a warning: other users see the command line
};
int rekey(const QString& configFile, NewPassword source, const QString& given = QString());
// The store opened and checked, with every table of the schema there.
// `format` other than Text: the store, the settings file and the engine for a script.
int check(const OpenStore& store, OutputFormat format = OutputFormat::Text);
// Failure when `outPath` is there already (a file or a link): a command writes only new files.
int refuseExisting(const QString& outPath);
int exportPlain(const OpenStore& store, const QString& outPath);
// Failure when `inPath` is not a plain SQLite file with every table of the schema.
int checkPlainCopy(const QString& inPath);
int importPlain(const OpenStore& store, const QString& inPath);
// Runs an SQL script on the store, all in one transaction.
int runSql(const OpenStore& store, const QString& scriptPath);
// Warns on standard error about every section EndDate the program cannot read; returns their count.
int warnUnreadableEndDates(ConnectionPtr connection);
// The item analysis of the stored results, then the information measures of every task; a
// progress bar on standard error when it is a terminal.
int itemAnalysis(const OpenStore& store);
// The unique key of a run and the index on Met for a store made before them (part of
// upgrade-store); lists the run keys that stand in more than one row and then leaves the key out.
// The number of indexes added; -1 when one was refused.
int addRunIndexesTo(const ConnectionPtr& connection, const QString& storePath);

// The student's discipline and section rows that share their key (a store made before the key
// may hold them), each named on standard error with what upgrade-store does; their count, -1 when
// the rows cannot be read.
int reportDuplicateRows(const ConnectionPtr& connection);
// upgrade-store's part for those rows: each group of duplicates becomes one row (said on standard
// output with the counters it keeps), then the unique keys are made; and the journal gets the
// columns of a run's owner. The number of changes; -1 when one failed.
int upgradeResultRows(const ConnectionPtr& connection, const QString& storePath);

// The programs of this computer that have the file `storePath` open ("name (PID n)"), this one
// left out; programs of other users and other computers are not seen.
QStringList programsHolding(const QString& storePath);

// upgrade-store: the tables and indexes a store made by an older version lacks.
int upgradeStore(const OpenStore& store);

// A connection on the store that `config` names, opened with `password`, once it has shown that
// it is a store: every table of the schema is there and reads. Null with a message otherwise.
// `older`: a store made by an earlier version, which may lack tables added since, passes as long as
// some table of the schema reads (upgrade-store, which adds the rest).
enum class StoreCheck { Complete, Older };
ConnectionPtr openCheckedStore(const Config& config, const QString& password, QString* error,
                               StoreCheck check = StoreCheck::Complete);

// A connection on the store of the configuration (as the commands find it, checked as above)
// and that store's path.
// `config`, when given, gets the configuration the store was found by.
bool openConfiguredStore(const QString& configFile, ConnectionPtr* connection, QString* storePath, QString* error,
                         StoreCheck check = StoreCheck::Complete, Config* config = nullptr);

// backup: a consistent encrypted copy of the file store to a new file, while programs work.
int backupStore(const OpenStore& store, const QString& outPath);

} // namespace tavix::admin
