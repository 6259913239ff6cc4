#pragma once
// import-mdb: an old Access store brought into a new store of ours. The mapping works on any
// TableSource (the Access reader, or rows a test makes), so it is tested without Access files.

#include "tablesource.h"

#include "store/engine.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace tavix::admin {

// The table names of a schema script, in the order it creates them.
QStringList schemaTableNames(const QString& schemaSql);

// Where the disciplines' working folders go, and where the old ones are found.
struct WorkFolders {
    QString workDir; // the new working folder (absolute)
    QString fromDir; // the old working folder copied from; empty: nothing is copied
};

// A file a row names, in a discipline's working folder.
struct FileUse {
    QString oldFolder; // the discipline's old WrkDir, as the file has it
    QString name;      // relative to the folder, with '/' separators
    QString where;     // "Tasks, строка 5, поле Qpic"
};

struct TableReport {
    QString table;       // ours
    QString sourceName;  // the file's spelling; empty when the file lacks the table
    qint64 declared = 0; // rows the file's table definition counts
    qint64 read = 0;
    qint64 written = 0;
};

struct ImportReport {
    QString sourcePath;
    QString storeName;
    QStringList notes; // the file's format, password, encoding, code page
    QVector<TableReport> tables;
    QStringList missingTables;  // ours, absent from the file: left empty
    QStringList extraTables;    // the file's, absent from ours: not brought in ("Имя (N строк)")
    QStringList missingColumns; // "Table.Column": left empty
    QStringList extraColumns;   // "Table.Column (тип)": not brought in
    QStringList skipped;        // one line a value that was not written, with where and why
    QMap<QString, qint64> skippedByReason;
    QStringList countsDiffer;       // "Table: ..." rows read other than the file's count (--salvage only)
    QStringList damage;             // pages and rows passed over (--salvage only)
    QStringList warnings;           // the rest worth knowing: times of day dropped
    QMap<QString, QString> folders; // old WrkDir -> new one
    QVector<FileUse> files;
    QStringList copied;         // files copied into the new working folders
    QStringList missingFiles;   // "name (where)"
    QStringList missingFolders; // old folders not found under --from-dir: nothing copied for them
    QStringList keptFiles;      // already there and not replaced
    QStringList libraryMessages;

    qint64 rowsRead() const;
    qint64 rowsWritten() const;
    // The whole report, as written to the file beside the new store.
    QString text() const;
    // The same with long lists cut to their first lines, for the terminal.
    QString summary(int maxLines) const;
    // For scripts: every list whole, under English keys; and the tables as tab-separated lines
    // (table, source, declared, read, written).
    QJsonObject json() const;
    QString tsv() const;
};

// (rows done, rows in all)
using ImportProgress = std::function<void(qint64, qint64)>;

// Writes every table of `tables` (our schema, in order) from `source` into `target`, which must
// be a new store with the schema and inside a transaction the caller commits. A value that does
// not fit its field is reported and the row written without it; Disc.WrkDir is mapped into
// `folders.workDir`. A Yes/No column gives 1 and 0. False when the file cannot be read, a
// table's rows are not as many as the file counts, or the store refuses a row; with
// `takeReadable` what can be read is taken and the tables whose counts differ are reported.
bool importTables(TableSource& source, Connection& target, const QStringList& tables, const WorkFolders& folders,
                  ImportReport* report, const ImportProgress& progress, QString* error, bool takeReadable = false);

// Copies the files the rows name (matched without regard to case) and the rest of the old
// folders into the new ones, or without an old folder checks the new ones; reports missing
// files. Files it made are added to `created`. False when a copy fails.
bool copyWorkFiles(const WorkFolders& folders, ImportReport* report, QStringList* created, QString* error);

struct ImportRequest {
    QString file;              // the old store (for the report and messages)
    QString settings;          // the new store's settings file; empty: tavix.ini in the current folder
    QString workDir;           // empty: work/ beside the new store
    QString fromDir;           // the old working folder; empty: nothing is copied
    int codePage = 0;          // Jet 3 text; 0: found out
    QString format;            // of the report on standard output: text (empty), tsv or json
    bool takeReadable = false; // --salvage: a damaged file gives what can be read
    // Limits of the reading child; 0: the defaults, far above what a real store needs.
    qint64 cpuSeconds = 0;
    qint64 memoryBytes = 0;
};
using SourceOpener = std::function<std::unique_ptr<TableSource>(const ImportRequest&, QString* error)>;

// The command once its arguments are read and the file's header checked: the new store is
// written by a child process (a library fault on a damaged file ends only the child) under a
// temporary name, then named, its settings and report written. Nothing is left on failure.
int runImport(const ImportRequest& request, const SourceOpener& open);


} // namespace tavix::admin
