/*
 * Decides whether a section's deadline has passed, forms its caption and document path, and adds a
 * visit's time and exercises to the stored results. deadlinePassed() rests on endDateOf(), which
 * keeps a missing date apart from an unreadable one. storeVisit() opens the rows inside a
 * transaction, lets addVisit() change them and then commits.
 */
#include "section/sectionrules.h"

#include "base/dates.h"
#include "base/numbers.h"
#include "store/seatcalls.h"
#include "store/statements.h"
#include "store/walk.h"

namespace tavix::section {

std::optional<QDate> endDateOf(const Value& endDate, bool* blank)
{
    const bool none = endDate.isNull() || (endDate.isText() && endDate.toText().trimmed().isEmpty());
    if (blank)
        *blank = none;
    if (none)
        return std::nullopt;
    if (endDate.isDate())
        return endDate.toDate().isValid() ? std::optional<QDate>(endDate.toDate()) : std::nullopt;
    if (endDate.isText())
        return readDateText(endDate.toText());
    // What is left must convert to a number; if it does not, the result is none while `blank`
    // stays false.
    const auto n = endDate.toNumber();
    return n ? accessDay(*n) : std::nullopt;
}

bool deadlinePassed(const QDate& today, const Value& endDate)
{
    bool blank = false;
    const std::optional<QDate> end = endDateOf(endDate, &blank);
    if (blank)
        return false;
    // With an end of 10 May, 10 May gives false and 11 May gives true. An unreadable value leaves
    // `end` empty, and `!end` decides before `*end` is touched.
    return !end || today > *end;
}

QString sectionCaption(const SessionContext& s)
{
    const auto n = s.NumRazd.toNumber();
    // A Null or non-numeric section number leaves this part empty; the rest of the caption is
    // still built.
    const QString number = s.NumRazd.isNull() || !n ? QString() : SignedNumberText(*n);
    return QStringLiteral("Раздел ") + number + QStringLiteral(": ") + s.NamRazd.toText();
}

QString documentPath(const Value& wrkDir, const Value& fileName)
{
    // The parts are joined without a separator, so wrkDir has to end with its own.
    return wrkDir.toText() + fileName.toText().trimmed();
}

bool addVisit(Recordset& staRaz, Recordset& staDis, const SessionContext& s, QString* error)
{
    // The fraction is kept: 90 seconds add 1.5 minutes.
    const Value minutes(double(s.SectionSeconds) / 60.0);
    const Value exercises(s.ExerciseRightCount);
    // On a guarded server store the server adds them (and counts no more exercises than it judged right).
    if (seat::guarded(staRaz.connection()))
        return seat::addVisit(staRaz.connection(), s.NumZach, s.NumDis, s.NumRazd, double(s.SectionSeconds) / 60.0,
                              s.ExerciseRightCount, error);
    // The message is taken before cancelUpdate(), so that the cancel cannot replace it.
    auto fail = [&](Recordset& rs) {
        if (error)
            *error = rs.lastError();
        rs.cancelUpdate();
        return false;
    };
    // Tells two failures apart: a refused setField() or update() makes it false and the recordset
    // has the message; a walk that fails otherwise leaves it true and the message is in `why`.
    bool written = true;
    QString why;
    if (!walkRows(staRaz, QStringLiteral("StaRaz"), &why, [&] {
            if (!sameValue(staRaz.field(QStringLiteral("NumZach")), s.NumZach) ||
                !sameValue(staRaz.field(QStringLiteral("NumDis")), s.NumDis) ||
                !sameValue(staRaz.field(QStringLiteral("NumRazd")), s.NumRazd))
                return true;
            // The chain stops at the first failure, so update() runs only after both fields are
            // set.
            return written = staRaz.setField(QStringLiteral("TiminRazd"),
                                             staRaz.field(QStringLiteral("TiminRazd")) + minutes) &&
                             staRaz.setField(QStringLiteral("KolUpRazd"),
                                             staRaz.field(QStringLiteral("KolUpRazd")) + exercises) &&
                             staRaz.update();
        }))
        return written ? failWith(error, why) : fail(staRaz);
    // The student's discipline rows through the index, in the order a walk of all of StaDis
    // meets them.
    auto mine = Recordset::open(staDis.connection(), sql::studentDisciplineResults(),
                                {sql::keyParameter(s.NumZach), sql::keyParameter(s.NumDis)}, error);
    // The StaRaz rows are already updated here, so undoing them is left to the caller's
    // transaction.
    if (!mine)
        return false;
    if (!walkRows(*mine, QStringLiteral("StaDis"), &why, [&] {
            if (!sameValue(mine->field(QStringLiteral("NumZach")), s.NumZach) ||
                !sameValue(mine->field(QStringLiteral("NumDis")), s.NumDis))
                return true;
            return written =
                       mine->setField(QStringLiteral("TiminDis"), mine->field(QStringLiteral("TiminDis")) + minutes) &&
                       mine->setField(QStringLiteral("KolUpDis"),
                                      mine->field(QStringLiteral("KolUpDis")) + exercises) &&
                       mine->update();
        }))
        return written ? failWith(error, why) : fail(*mine);
    return true;
}

bool storeVisit(const ConnectionPtr& connection, const SessionContext& s, QString* error)
{
    Transaction t(connection);
    // Begun before either recordset is opened. If two visits of 5 minutes both read a total of 10
    // first, the later write would leave 15 instead of 20.
    if (!t.begin(WriteScope::student(s.NumZach), error))
        return false;
    auto staRaz = Recordset::open(connection, sql::sectionResultOnExit(s.NumDis, s.NumRazd, s.NumZach), error);
    if (!staRaz)
        return false;
    auto staDis = Recordset::open(connection, sql::studentDisciplineResults(),
                                  {sql::keyParameter(s.NumZach), sql::keyParameter(s.NumDis)}, error);
    if (!staDis || !addVisit(*staRaz, *staDis, s, error))
        return false;
    // Both recordsets are released before the commit, so neither outlives the transaction it was
    // read in.
    staRaz.reset();
    staDis.reset();
    return t.commit(error);
}

} // namespace tavix::section
