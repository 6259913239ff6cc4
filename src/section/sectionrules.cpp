#include "section/sectionrules.h"

namespace tavix::section {

bool deadlinePassed(const QDate& today, const Value& endDate)
{
    const QDate end = endDate.toDate();
    return end.isValid() && today > end;
}

QString documentPath(const Value& wrkDir, const Value& fileName)
{
    return wrkDir.toText() + fileName.toText().trimmed();
}

bool addVisit(Recordset& staRaz, Recordset& staDis, const SessionContext& s, QString* error)
{
    const Value minutes(double(s.SectionSeconds) / 60.0);
    const Value exercises(s.ExerciseRightCount);
    auto fail = [&](Recordset& rs) {
        if (error)
            *error = rs.lastError();
        rs.cancelUpdate();
        return false;
    };
    for (staRaz.moveFirst(); !staRaz.eof(); staRaz.moveNext()) {
        if (!sameValue(staRaz.field(QStringLiteral("NumZach")), s.NumZach) ||
            !sameValue(staRaz.field(QStringLiteral("NumDis")), s.NumDis) ||
            !sameValue(staRaz.field(QStringLiteral("NumRazd")), s.NumRazd))
            continue;
        if (!staRaz.setField(QStringLiteral("TiminRazd"), staRaz.field(QStringLiteral("TiminRazd")) + minutes) ||
            !staRaz.setField(QStringLiteral("KolUpRazd"), staRaz.field(QStringLiteral("KolUpRazd")) + exercises) ||
            !staRaz.update())
            return fail(staRaz);
    }
    for (staDis.moveFirst(); !staDis.eof(); staDis.moveNext()) {
        if (!sameValue(staDis.field(QStringLiteral("NumZach")), s.NumZach) ||
            !sameValue(staDis.field(QStringLiteral("NumDis")), s.NumDis))
            continue;
        if (!staDis.setField(QStringLiteral("TiminDis"), staDis.field(QStringLiteral("TiminDis")) + minutes) ||
            !staDis.setField(QStringLiteral("KolUpDis"), staDis.field(QStringLiteral("KolUpDis")) + exercises) ||
            !staDis.update())
            return fail(staDis);
    }
    return true;
}

} // namespace tavix::section
