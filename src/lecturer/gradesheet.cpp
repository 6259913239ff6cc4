/*
 * Turns the journal's student lines into a numbered sheet with totals per mark. readGradeSheet()
 * first reads everything it needs through the journal's readers, resolves numbers to names, and
 * only then hands plain data to makeGradeSheet(), which touches no store. markWords() supplies
 * both the totals' keys and the mark cell of a printed line, so the two agree in wording.
 */
#include "lecturer/gradesheet.h"

#include "store/walk.h"

#include <set>

namespace tavix::lecturer {

QString markWords(const QString& mark, int attempts)
{
    // Attempts are tested before the mark, so a student without attempts is absent whatever mark
    // is passed. A blank mark with attempts is a different case and gets its own words at the end.
    if (attempts == 0)
        return QStringLiteral("не явился");
    const QString m = mark.trimmed();
    if (m == u"5")
        return QStringLiteral("отлично");
    if (m == u"4")
        return QStringLiteral("хорошо");
    if (m == u"3")
        return QStringLiteral("удовлетворительно");
    if (m == u"2")
        return QStringLiteral("неудовлетворительно");
    if (m == u"+")
        return QStringLiteral("зачтено");
    if (m == u"-")
        return QStringLiteral("не зачтено");
    // A mark outside the known set is shown as stored, trimmed, and so gets a total of its own.
    return m.isEmpty() ? QStringLiteral("без оценки") : m;
}

GradeSheet makeGradeSheet(QList<StudentLine> students, const QStringList& heading, const QString& group,
                          const QString& discipline, const QString& test, const QDate& date)
{
    // The list came by value, so the caller's order stays as it was. Sorting must precede the loop
    // below because line numbers follow it.
    sortByName(&students);
    GradeSheet s;
    s.heading = heading;
    s.group = group;
    s.discipline = discipline;
    s.test = test;
    s.date = date;
    // These four are listed even with a count of zero; other words join only when a student has
    // them. Marks 5, 5, + and one absentee give 2, 0, 0, 0, then «зачтено» 1 and «не явился» 1.
    QStringList order = {QStringLiteral("отлично"), QStringLiteral("хорошо"), QStringLiteral("удовлетворительно"),
                         QStringLiteral("неудовлетворительно")};
    QMap<QString, int> counts;
    for (const QString& o : order)
        counts[o] = 0;
    for (const StudentLine& st : std::as_const(students)) {
        SheetLine l;
        l.number = int(s.lines.size()) + 1;
        l.name = st.name;
        l.zach = st.zach;
        l.attempts = st.attempts;
        l.result = st.best;
        l.mark = st.attempts > 0 ? st.bestMark : QString();
        s.lines << l;
        const QString words = markWords(l.mark, l.attempts);
        if (!order.contains(words))
            order << words;
        ++counts[words];
    }
    // «не явился» last.
    if (order.removeOne(QStringLiteral("не явился")))
        order << QStringLiteral("не явился");
    for (const QString& o : std::as_const(order))
        s.totals << qMakePair(o, counts.value(o));
    return s;
}

QStringList sheetHeaders()
{
    return {QStringLiteral("№"), QStringLiteral("Фамилия, инициалы"), QStringLiteral("№ зачётки"),
            QStringLiteral("Попыток"), QStringLiteral("Результат, %"), QStringLiteral("Оценка")};
}

// The cells must keep the order of sheetHeaders(). A negative record-book number leaves its cell
// blank, a missing result becomes a dash, and 87.5 is written as 87,5.
QStringList sheetCells(const SheetLine& l)
{
    return {QString::number(l.number),
            l.name,
            l.zach >= 0 ? QString::number(l.zach) : QString(),
            QString::number(l.attempts),
            l.result ? QString::number(*l.result, 'f', 1).replace(u'.', u',') : QStringLiteral("—"),
            markWords(l.mark, l.attempts)};
}

namespace {
// An empty string also means that the number is not in the list; readGradeSheet() relies on this
// to reject an unknown discipline or section.
QString nameOf(const QList<Choice>& choices, qint64 number)
{
    for (const Choice& c : choices)
        if (c.number == number)
            return c.name;
    return QString();
}
} // namespace

// The sheet is assigned only after all reads have succeeded, so a false return leaves the caller's
// sheet as it was.
bool readGradeSheet(ConnectionPtr connection, const JournalFilter& filter, const QDate& date, GradeSheet* sheet,
                    QString* error)
{
    QList<StudentLine> lines;
    QList<Choice> disciplines, sections, faculties;
    if (!readJournal(connection, filter, &lines, error) || !readDisciplines(connection, &disciplines, error) ||
        !readSections(connection, filter.discipline, &sections, error) ||
        !readFaculties(connection, &faculties, error))
        return false;
    const QString discipline = nameOf(disciplines, filter.discipline);
    if (discipline.isEmpty())
        return failWith(error, QStringLiteral("Нет дисциплины с номером %1").arg(filter.discipline));
    QString test = QStringLiteral("все разделы");
    if (filter.section) {
        test = nameOf(sections, *filter.section);
        if (test.isEmpty())
            return failWith(error, QStringLiteral("В дисциплине нет раздела с номером %1").arg(*filter.section));
    }
    // The department's lines: the faculty and the direction the students share.
    std::set<qint64> facs, dirs;
    for (const StudentLine& l : std::as_const(lines)) {
        facs.insert(l.faculty);
        dirs.insert(l.direction);
    }
    // The filter's own choice wins; otherwise the value must be common to all lines. Faculties {3}
    // give 3, while {3, 5} or an empty group give -1, and the heading line is left out.
    const qint64 fac = filter.faculty ? *filter.faculty : facs.size() == 1 ? *facs.begin() : -1;
    const qint64 dir = filter.direction ? *filter.direction : dirs.size() == 1 ? *dirs.begin() : -1;
    QStringList heading;
    if (fac >= 0) {
        heading << QStringLiteral("Факультет: %1").arg(nameOf(faculties, fac));
        QList<Choice> directions;
        // Directions are looked up within a faculty, so without a faculty no direction is printed
        // either.
        if (dir >= 0) {
            if (!readDirections(connection, fac, &directions, error))
                return false;
            heading << QStringLiteral("Направление: %1").arg(nameOf(directions, dir));
        }
    }
    *sheet = makeGradeSheet(lines, heading, filter.group.trimmed(), discipline, test, date);
    return true;
}

} // namespace tavix::lecturer
