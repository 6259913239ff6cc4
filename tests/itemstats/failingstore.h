/*
 * Wraps a connection and the queries it prepares in forwarding classes that share one WriteBudget,
 * so that a test can make the store fail at a chosen write. failingAfter wraps the connection,
 * prepare wraps each query, and update and insert ask the budget before they reach the inner
 * query. Because the budget is shared, the count runs over all queries of the connection together.
 * Reads, begin, rollback and execute pass straight through, so SQL given to execute is not
 * counted.
 */
#pragma once
// A connection that lets a given number of row writes through and then fails every write (and
// the commit, when asked), as a store does that breaks down in the middle of a run. It counts
// the writes it let through.

#include "store/datastore.h"
#include "store/engine.h"

#include <memory>

namespace tavix::test {

struct WriteBudget {
    qint64 left = -1; // writes still allowed; -1: any number
    bool failCommit = false;
    int commitsBefore = 0; // with failCommit: commits that still succeed before the one that fails
    qint64 written = 0;

    // With left = 2, two calls return true and bring left to 0; the third and later ones return
    // false and written stays at 2. A negative left is not counted down, so it stays unlimited.
    bool spend()
    {
        if (left == 0)
            return false;
        if (left > 0)
            --left;
        // Counted before the inner query is called, so a write that the inner store itself refuses
        // is included.
        ++written;
        return true;
    }
};

class FailingQuery final : public Query {
public:
    FailingQuery(std::unique_ptr<Query> inner, std::shared_ptr<WriteBudget> budget)
        : m_inner(std::move(inner)), m_budget(std::move(budget))
    {
    }
    const QVector<Column>& columns() const override { return m_inner->columns(); }
    QString table() const override { return m_inner->table(); }
    bool setParameters(const QVector<Value>& values, QString* error) override
    {
        return m_inner->setParameters(values, error);
    }
    bool seek(qint64 afterKey, QString* error) override { return m_inner->seek(afterKey, error); }
    bool next(QString* error) override { return m_inner->next(error); }
    bool atEnd() const override { return m_inner->atEnd(); }
    qint64 key() const override { return m_inner->key(); }
    Value value(int column) const override { return m_inner->value(column); }
    bool readRow(qint64 key, QVector<Value>* values, QString* error) override
    {
        return m_inner->readRow(key, values, error);
    }
    bool update(qint64 key, const QVector<int>& columns, const QVector<Value>& values, QString* error) override
    {
        // A refused write does not reach the inner query, so the stored row stays as it was.
        if (!m_budget->spend())
            return broken(error);
        return m_inner->update(key, columns, values, error);
    }
    bool insert(const QVector<int>& columns, const QVector<Value>& values, qint64* key, QString* error) override
    {
        if (!m_budget->spend())
            return broken(error);
        return m_inner->insert(columns, values, key, error);
    }

private:
    // Writes through error without a check, so callers of update and insert must pass a valid
    // pointer.
    static bool broken(QString* error)
    {
        *error = QStringLiteral("disk I/O error");
        return false;
    }
    std::unique_ptr<Query> m_inner;
    // Shared ownership keeps the budget alive for a query that outlives the connection that
    // prepared it.
    std::shared_ptr<WriteBudget> m_budget;
};

class FailingConnection final : public Connection {
public:
    FailingConnection(ConnectionPtr inner, std::shared_ptr<WriteBudget> budget)
        : m_inner(std::move(inner)), m_budget(std::move(budget))
    {
    }
    std::unique_ptr<Query> prepare(const QString& sql, QString* error) override
    {
        auto q = m_inner->prepare(sql, error);
        // A statement that could not be prepared must come back as null; wrapped, it would look
        // usable and crash at the first forwarded call.
        if (!q)
            return nullptr;
        return std::make_unique<FailingQuery>(std::move(q), m_budget);
    }
    bool begin(QString* error) override { return m_inner->begin(error); }
    bool commit(QString* error) override
    {
        // commitsBefore is counted down only while failCommit is set. With commitsBefore = 1 the
        // first commit goes through and leaves 0; the second finds 0 and fails, as do those after
        // it. A failed commit is not passed on, so the inner transaction stays open until the
        // caller rolls it back.
        if (m_budget->failCommit && m_budget->commitsBefore-- <= 0) {
            *error = QStringLiteral("disk I/O error");
            return false;
        }
        return m_inner->commit(error);
    }
    bool rollback(QString* error) override { return m_inner->rollback(error); }
    bool inTransaction() const override { return m_inner->inTransaction(); }
    bool execute(const QString& sql, QString* error) override { return m_inner->execute(sql, error); }
    QString path() const override { return m_inner->path(); }

private:
    ConnectionPtr m_inner;
    std::shared_ptr<WriteBudget> m_budget;
};

inline ConnectionPtr failingAfter(ConnectionPtr inner, std::shared_ptr<WriteBudget> budget)
{
    return std::make_shared<FailingConnection>(std::move(inner), std::move(budget));
}

} // namespace tavix::test
