#pragma once
// An engine that fails on demand, put over the real one: a statement whose text matches a
// pattern fails where the test says (prepared, read, written), after a number of calls let
// through and for a number of calls, with a reason of its own. Over every connection the
// program opens while a FailingStore lives, so each window can be shown a store that fails and a
// new path that drops a failure fails a test.

#include "store/datastore.h"
#include "store/engine.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <memory>

namespace tavix::test {

// Where a fault strikes.
enum class FaultAt {
    Prepare, // preparing the statement
    Read,    // moving to its first row or to the next one, reading a row back
    Write,   // a row added or changed through it
    Begin,   // beginning a transaction (the pattern is not looked at)
    Commit,  // committing one (the pattern is not looked at)
};

struct Fault {
    FaultAt at = FaultAt::Prepare;
    QRegularExpression statement; // matched against the statement's text; empty: every statement
    int letThrough = 0;           // matching calls that still succeed before the first failure
    int times = -1;               // failing calls then; -1: every later one
};

class FaultPlan {
public:
    // The reason each failure gives, as an engine would.
    QString reason = QStringLiteral("disk I/O error (сбой по заказу теста)");

    // Adds a fault; a call fails when any fault says so.
    FaultPlan& fail(FaultAt at, const QString& pattern = QString(), int letThrough = 0, int times = -1);
    // True when the call should fail now (and counts it).
    bool strikes(FaultAt at, const QString& sql);
    // How many calls have failed.
    int failures() const { return m_failures; }
    // The statements that failed, in order.
    const QStringList& failed() const { return m_failed; }

private:
    struct Entry {
        Fault fault;
        int seen = 0;
    };
    QList<Entry> m_entries;
    int m_failures = 0;
    QStringList m_failed;
};

// `inner` behind the plan.
ConnectionPtr failingConnection(ConnectionPtr inner, std::shared_ptr<FaultPlan> plan);

// While it lives, every connection DataStore::open gives (the windows' too) is behind its plan.
class FailingStore {
public:
    FailingStore();
    ~FailingStore();
    FailingStore(const FailingStore&) = delete;
    FailingStore& operator=(const FailingStore&) = delete;
    FaultPlan& plan() { return *m_plan; }

private:
    std::shared_ptr<FaultPlan> m_plan;
};

} // namespace tavix::test
