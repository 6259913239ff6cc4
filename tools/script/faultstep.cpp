// ---------------------------------------------------------------------------------------------
// fault WHERE[:N] [PATTERN]: from now on the store fails where the scenario says: WHERE is
// prepare, read, write, begin or commit, after N matching calls let through (none: at once),
// PATTERN a regular expression over the statement's text (none: every statement); "fault off"
// lets every call through again. A scenario with a fault step runs
// every connection of the program behind the failing engine of the tests
// (tests/support/failingengine.h) from its first step on.

#include "failingengine.h"
#include "scenario.h"

#include <QHash>

namespace tavix::script {

bool Runner::wantsFaults(const ParseResult& parsed)
{
    for (const Step& step : parsed.steps)
        if (step.word == QLatin1String("fault"))
            return true;
    return false;
}

void Runner::setUpFaults(bool wanted)
{
    if (wanted)
        m_faults = std::make_shared<test::FailingStore>();
    else
        m_faults.reset();
}

int Runner::stepFault(const Step& step)
{
    QString rest = step.args.value(0).trimmed();
    const int blank = rest.indexOf(QLatin1Char(' '));
    QString where = blank < 0 ? rest : rest.left(blank);
    int letThrough = 0; // WHERE:N lets N matching calls through first
    if (const int colon = where.indexOf(QLatin1Char(':')); colon > 0) {
        bool number = false;
        letThrough = where.mid(colon + 1).toInt(&number);
        if (!number || letThrough < 0)
            return unreadable(step, QStringLiteral("после двоеточия — число вызовов, которые пройдут: %1").arg(where));
        where = where.left(colon);
    }
    const QString pattern = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
    if (!m_faults)
        return fail(step, QStringLiteral("сбои базы данных не подготовлены"));
    if (where == QLatin1String("off")) {
        m_faults->plan() = test::FaultPlan();
        return Passed;
    }
    static const QHash<QString, test::FaultAt> places = {
        {QStringLiteral("prepare"), test::FaultAt::Prepare}, {QStringLiteral("read"), test::FaultAt::Read},
        {QStringLiteral("write"), test::FaultAt::Write},     {QStringLiteral("begin"), test::FaultAt::Begin},
        {QStringLiteral("commit"), test::FaultAt::Commit},
    };
    if (!places.contains(where))
        return unreadable(step,
                          QStringLiteral("место сбоя — prepare, read, write, begin, commit или off: %1").arg(where));
    m_faults->plan().fail(places.value(where), pattern, letThrough);
    return Passed;
}

} // namespace tavix::script
