#pragma once
// The small interface between the store and the database engine behind it. Recordset and
// DataStore speak only to these classes, so a server engine can stand beside the file engine
// without any window noticing.

#include "store/value.h"

#include <QString>
#include <QVector>
#include <limits>
#include <memory>

namespace tavix {

// The types a field can be declared with; values are converted to them before they are stored.
enum class FieldType { Unknown, Integer, Long, Byte, Single, Double, Text, Date };

FieldType fieldTypeFromDeclared(const QString& declared);
// Converts `v` to what a field of `type` holds (integers rounded, singles narrowed, range
// checked). Returns false with a message when the value does not fit.
bool convertForField(FieldType type, const Value& v, Value* out, QString* error);

struct Column {
    QString name;
    FieldType type = FieldType::Unknown;
};

// One row as read: its hidden row key and its values in column order.
struct Row {
    qint64 key = 0;
    QVector<Value> values;
};

// The key to fetch after for the first piece of a query.
constexpr qint64 kBeforeFirstKey = std::numeric_limits<qint64>::min();

// A SELECT prepared on a connection: a cursor that reads rows in key order, or in the order
// the statement names. Standing on a row holds no lock that could block a writer, and a seek
// reads the table afresh, so rows written through any connection are seen by later reads.
// The statement may hold `?` placeholders; their values are given with setParameters, so that
// one prepared statement serves many look-ups. An engine may read only the columns value()
// is asked for (the columns list always names all of them).
class Query {
public:
    virtual ~Query() = default;
    virtual const QVector<Column>& columns() const = 0;
    // The values of the statement's `?` placeholders, in the order they stand in its text
    // (numbers, texts, dates, nulls); the next seek reads with them. False with a message when
    // the count differs from the statement's.
    [[nodiscard]] virtual bool setParameters(const QVector<Value>& values, QString* error) = 0;
    // Empty when rows cannot be written back (a statement over more than one table).
    virtual QString table() const = 0;
    // Moves to the first row after the row with `afterKey` (kBeforeFirstKey: the first row).
    [[nodiscard]] virtual bool seek(qint64 afterKey, QString* error) = 0;
    [[nodiscard]] virtual bool next(QString* error) = 0;
    virtual bool atEnd() const = 0;
    virtual qint64 key() const = 0;
    virtual Value value(int column) const = 0;
    // Reads the stored state of the row with `key` (all null when it is gone).
    [[nodiscard]] virtual bool readRow(qint64 key, QVector<Value>* values, QString* error) = 0;
    [[nodiscard]] virtual bool update(qint64 key, const QVector<int>& columns, const QVector<Value>& values,
                                      QString* error) = 0;
    [[nodiscard]] virtual bool insert(const QVector<int>& columns, const QVector<Value>& values, qint64* key,
                                      QString* error) = 0;
};

// What a write transaction changes, for an engine that locks finer than the whole store: the
// rows of one student (their counters, runs and journal), the item statistics, or the survey's
// counts. Transactions of different scopes never wait for each other; a transaction of the whole
// store waits for all of them and they for it.
struct WriteScope {
    enum class Kind { Store, Student, ItemStatistics, Survey };
    Kind kind = Kind::Store;
    qint64 key = 0; // the student's record-book number

    static WriteScope student(const Value& numZach);
    static WriteScope itemStatistics() { return {Kind::ItemStatistics, 0}; }
    static WriteScope survey() { return {Kind::Survey, 0}; }
};

class Connection {
public:
    virtual ~Connection() = default;
    [[nodiscard]] virtual std::unique_ptr<Query> prepare(const QString& sql, QString* error) = 0;
    // A write transaction of the whole store.
    [[nodiscard]] virtual bool begin(QString* error) = 0;
    // A write transaction that changes only what `scope` names (the file store locks the whole
    // store for it all the same).
    [[nodiscard]] virtual bool beginFor(const WriteScope& scope, QString* error)
    {
        (void)scope;
        return begin(error);
    }
    [[nodiscard]] virtual bool commit(QString* error) = 0;
    virtual bool rollback(QString* error) = 0;
    virtual bool inTransaction() const = 0;
    // Runs statements that return no rows; for the admin tool and test fixtures only.
    [[nodiscard]] virtual bool execute(const QString& sql, QString* error) = 0;
    virtual QString path() const = 0;
    // The engine's own connection behind any wrapper put over it (a wrapper gives its inner one),
    // for the calls only one engine has.
    virtual Connection& engineConnection() { return *this; }
    // Asked before a call of a server function goes to the engine (a wrapper may refuse it, with
    // the reason in `error`); the calls are the seat's writes on a guarded server store.
    [[nodiscard]] virtual bool allowsCall(const QString& sql, QString* error)
    {
        (void)sql;
        (void)error;
        return true;
    }
};

} // namespace tavix
