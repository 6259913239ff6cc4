/*
 * Wraps an engine connection and the queries it prepares so that chosen calls fail before they
 * reach the engine. The connection, its queries and the test share one FaultPlan: a guarded call
 * asks strikes(), which counts it and decides, and a struck call reports the plan's reason and
 * leaves the inner object untouched. Because the plan is shared, a test can add faults after a
 * connection is open and read the failures back from the same object.
 */
#include "failingengine.h"

namespace tavix::test {

// Counting starts at zero when the fault is added, so calls made earlier do not use up letThrough.
// Returning the plan lets a test chain several faults.
FaultPlan& FaultPlan::fail(FaultAt at, const QString& pattern, int letThrough, int times)
{
    Fault f;
    f.at = at;
    // With no pattern the expression stays default-built, and strikes() takes its empty pattern()
    // as a match for every statement. A given pattern is not anchored: it may match anywhere in
    // the text, in any letter case.
    if (!pattern.isEmpty())
        f.statement = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
    f.letThrough = letThrough;
    f.times = times;
    m_entries.push_back({f, 0});
    return *this;
}

// Counts the call against each fault it matches and goes on after the first strike, so the counts
// of later faults stay right. A call struck by several faults at once is still recorded as one
// failure.
bool FaultPlan::strikes(FaultAt at, const QString& sql)
{
    bool strike = false;
    for (Entry& e : m_entries) {
        if (e.fault.at != at)
            continue;
        const bool transaction = at == FaultAt::Begin || at == FaultAt::Commit;
        if (!transaction && !e.fault.statement.pattern().isEmpty() && !e.fault.statement.match(sql).hasMatch())
            continue;
        // n is the number of matching calls before this one. With letThrough 2 and times 1, n = 0
        // and 1 pass, n = 2 fails and n = 3 passes again.
        const int n = e.seen++;
        if (n >= e.fault.letThrough && (e.fault.times < 0 || n < e.fault.letThrough + e.fault.times))
            strike = true;
    }
    if (strike) {
        ++m_failures;
        m_failed << sql;
    }
    return strike;
}

namespace {
// Returns false so that a struck bool method can report the reason and fail in one statement.
bool failed(const FaultPlan& plan, QString* error)
{
    if (error)
        *error = plan.reason;
    return false;
}

class FailingQuery final : public Query {
public:
    FailingQuery(std::unique_ptr<Query> inner, QString sql, std::shared_ptr<FaultPlan> plan)
        : m_inner(std::move(inner)), m_sql(std::move(sql)), m_plan(std::move(plan))
    {
    }
    const QVector<Column>& columns() const override { return m_inner->columns(); }
    bool setParameters(const QVector<Value>& values, QString* error) override
    {
        return m_inner->setParameters(values, error);
    }
    QString table() const override { return m_inner->table(); }
    // A failed move leaves the cursor past its last row, as the engines do.
    bool seek(qint64 afterKey, QString* error) override
    {
        // A seek sets m_broken anew, so a query whose earlier move failed works again once the
        // fault has run out.
        m_broken = m_plan->strikes(FaultAt::Read, m_sql);
        if (m_broken)
            return failed(*m_plan, error);
        return m_inner->seek(afterKey, error);
    }
    bool next(QString* error) override
    {
        // The cursor already counts as past its end, so this move succeeds without asking the plan
        // and uses up no fault's count.
        if (m_broken)
            return true;
        m_broken = m_plan->strikes(FaultAt::Read, m_sql);
        if (m_broken)
            return failed(*m_plan, error);
        return m_inner->next(error);
    }
    bool atEnd() const override { return m_broken || m_inner->atEnd(); }
    qint64 key() const override { return m_inner->key(); }
    // The struck move never reached the inner cursor, which may still stand on the previous row;
    // an empty value keeps that row from being read as the new one.
    Value value(int column) const override { return m_broken ? Value() : m_inner->value(column); }
    bool readRow(qint64 key, QVector<Value>* values, QString* error) override
    {
        // Shares the Read count with seek() and next(), but a failure here leaves m_broken alone,
        // so the cursor's walk can go on.
        if (m_plan->strikes(FaultAt::Read, m_sql))
            return failed(*m_plan, error);
        return m_inner->readRow(key, values, error);
    }
    bool update(qint64 key, const QVector<int>& columns, const QVector<Value>& values, QString* error) override
    {
        if (m_plan->strikes(FaultAt::Write, m_sql))
            return failed(*m_plan, error);
        return m_inner->update(key, columns, values, error);
    }
    bool insert(const QVector<int>& columns, const QVector<Value>& values, qint64* key, QString* error) override
    {
        if (m_plan->strikes(FaultAt::Write, m_sql))
            return failed(*m_plan, error);
        return m_inner->insert(columns, values, key, error);
    }

private:
    std::unique_ptr<Query> m_inner;
    QString m_sql;
    std::shared_ptr<FaultPlan> m_plan;
    bool m_broken = false;
};

class FailingConnection final : public Connection {
public:
    FailingConnection(ConnectionPtr inner, std::shared_ptr<FaultPlan> plan)
        : m_inner(std::move(inner)), m_plan(std::move(plan))
    {
    }
    Connection& engineConnection() override { return m_inner->engineConnection(); }
    std::unique_ptr<Query> prepare(const QString& sql, QString* error) override
    {
        // Null is the failure result here, so the false from failed() is dropped and only its
        // error text is used.
        if (m_plan->strikes(FaultAt::Prepare, sql)) {
            failed(*m_plan, error);
            return nullptr;
        }
        auto q = m_inner->prepare(sql, error);
        if (!q)
            return nullptr;
        return std::make_unique<FailingQuery>(std::move(q), sql, m_plan);
    }
    bool begin(QString* error) override
    {
        // The text only feeds the plan's list of failed statements, since patterns are not tried
        // on transactions.
        if (m_plan->strikes(FaultAt::Begin, QStringLiteral("BEGIN")))
            return failed(*m_plan, error);
        return m_inner->begin(error);
    }
    bool beginFor(const WriteScope& scope, QString* error) override
    {
        if (m_plan->strikes(FaultAt::Begin, QStringLiteral("BEGIN")))
            return failed(*m_plan, error);
        return m_inner->beginFor(scope, error);
    }
    bool commit(QString* error) override
    {
        // A struck commit is not passed on, so the engine's transaction stays open until the
        // caller rolls it back.
        if (m_plan->strikes(FaultAt::Commit, QStringLiteral("COMMIT")))
            return failed(*m_plan, error);
        return m_inner->commit(error);
    }
    bool rollback(QString* error) override { return m_inner->rollback(error); }
    bool inTransaction() const override { return m_inner->inTransaction(); }
    bool execute(const QString& sql, QString* error) override
    {
        // Any statement run this way counts as a write, whatever it does.
        if (m_plan->strikes(FaultAt::Write, sql))
            return failed(*m_plan, error);
        return m_inner->execute(sql, error);
    }
    QString path() const override { return m_inner->path(); }
    // A server function's call is a write of the seat's.
    bool allowsCall(const QString& sql, QString* error) override
    {
        if (m_plan->strikes(FaultAt::Write, sql))
            return failed(*m_plan, error);
        return m_inner->allowsCall(sql, error);
    }

private:
    ConnectionPtr m_inner;
    std::shared_ptr<FaultPlan> m_plan;
};
} // namespace

ConnectionPtr failingConnection(ConnectionPtr inner, std::shared_ptr<FaultPlan> plan)
{
    return std::make_shared<FailingConnection>(std::move(inner), std::move(plan));
}

FailingStore::FailingStore() : m_plan(std::make_shared<FaultPlan>())
{
    // The lambda holds its own share of the plan, so wrapped connections and their queries can
    // outlive the FailingStore.
    DataStore::setConnectionWrapper(
        [plan = m_plan](ConnectionPtr inner) { return failingConnection(std::move(inner), plan); });
}

FailingStore::~FailingStore() { DataStore::setConnectionWrapper({}); }

} // namespace tavix::test
