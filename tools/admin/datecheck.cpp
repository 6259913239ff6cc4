// After a change to the store: a warning for every section whose EndDate the program cannot read
// as a date. The program refuses the graded test of such a section (its deadline counts as
// passed), so the person who wrote the value should hear of it now.

#include "admin.h"

#include "section/sectionrules.h"
#include "store/recordset.h"

namespace tavix::admin {

int warnUnreadableEndDates(ConnectionPtr connection)
{
    QString error;
    auto razd = Recordset::open(std::move(connection), QStringLiteral("Select * from Razd"), &error);
    if (!razd) {
        printErr(QStringLiteral("Предупреждение: сроки разделов не проверены: %1\n").arg(error));
        return 0;
    }
    int unreadable = 0;
    bool moved = true;
    for (; moved && !razd->eof(); moved = razd->moveNext()) {
        const Value end = razd->field(QStringLiteral("EndDate"));
        bool blank = false;
        if (section::endDateOf(end, &blank) || blank)
            continue;
        ++unreadable;
        printErr(QStringLiteral("Предупреждение: раздел %1 дисциплины %2 («%3»): срок EndDate «%4» не читается как "
                                "дата; зачётный тест этого раздела будет закрыт.\n")
                     .arg(razd->field(QStringLiteral("NumRazd")).debugText(),
                          razd->field(QStringLiteral("NumDis")).debugText(),
                          razd->field(QStringLiteral("NamRazd")).toText().trimmed(), end.debugText()));
    }
    if (!moved)
        printErr(QStringLiteral("Предупреждение: сроки разделов проверены не все: %1\n").arg(razd->lastError()));
    return unreadable;
}

} // namespace tavix::admin
