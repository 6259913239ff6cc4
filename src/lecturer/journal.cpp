/*
 * Reads students, their test attempts and the answers of one run, and turns the rows into plain
 * lines. StudentCursor keeps two recordsets: one walks Student, the other is requeried on StaTst
 * for the current student, so next() yields one summary at a time and readJournal() collects them.
 * open() comes first, as it leaves the cursor on the first matching student. readAttempts() and
 * readAnswers() go down to one student and one run, and the short lists share choices(). Results
 * reach the caller's output only once the reading behind them has succeeded.
 */
#include "lecturer/journal.h"

#include "base/russian.h"
#include "store/statements.h"
#include "store/walk.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tavix::lecturer {

namespace {

// Rounds to the nearest whole number, so 2.6 becomes 3. NaN and infinity are refused first because
// llround has no defined result for them.
std::optional<qint64> integerOf(const Value& v)
{
    const auto n = v.toNumber();
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    return qint64(std::llround(*n));
}

// The rows from the one the cursor stands on (just opened or requeried) to the end.
template <class OnRow> bool walkFromHere(Recordset& rs, const QString& table, QString* error, OnRow onRow)
{
    while (!rs.eof()) {
        onRow();
        if (!rs.moveNext())
            return failWith(error, table + QStringLiteral(": ") + rs.lastError());
    }
    return true;
}

QString attemptsStatement(const JournalFilter& f)
{
    return f.section ? QStringLiteral("Select * from StaTst where NumZach = ? and NumDis = ? and NumRazd = ?")
                     : QStringLiteral("Select * from StaTst where NumZach = ? and NumDis = ?");
}

// The values follow the question marks of attemptsStatement() in order, and the section is added
// under the same condition. Change the two together, or the counts no longer match.
QVector<Value> attemptsKey(const JournalFilter& f, qint64 zach)
{
    QVector<Value> key{Value(zach), Value(f.discipline)};
    if (f.section)
        key << Value(*f.section);
    return key;
}

// Both end days count as inside. A row without a valid date passes only when neither bound is set.
bool inDates(const JournalFilter& f, const QDate& d)
{
    if (f.from && (!d.isValid() || d < *f.from))
        return false;
    return !(f.to && (!d.isValid() || d > *f.to));
}

// The attempt the cursor stands on; false for a row without its run key.
bool attemptOf(const Recordset& rs, AttemptLine* a)
{
    const auto section = integerOf(rs.field(QStringLiteral("NumRazd")));
    const auto number = integerOf(rs.field(QStringLiteral("NumPpRazd")));
    if (!section || !number)
        return false;
    a->section = int(*section);
    a->number = int(*number);
    a->date = rs.field(QStringLiteral("Datt")).toDate();
    // Stays empty when the field holds no number, so an attempt without a result is not taken for
    // one of 0 percent. The counts and minutes below do fall back to 0.
    a->result = rs.field(QStringLiteral("Res")).toNumber();
    a->mark = rs.field(QStringLiteral("Mark")).toText().trimmed();
    a->right = int(integerOf(rs.field(QStringLiteral("TR"))).value_or(0));
    a->wrong = int(integerOf(rs.field(QStringLiteral("WR"))).value_or(0));
    a->minutes = rs.field(QStringLiteral("TiminTst")).numberOr(0);
    return true;
}

// Runs of the same day are ordered by section and then by number: section 1 run 4 comes before
// section 2 run 1. An invalid date sorts before valid ones.
bool attemptBefore(const AttemptLine& a, const AttemptLine& b)
{
    return std::tie(a.date, a.section, a.number) < std::tie(b.date, b.section, b.number);
}

bool choices(ConnectionPtr c, const QString& sql, const QString& table, const QString& number, const QString& name,
             QList<Choice>* out, QString* error)
{
    QString why;
    auto rs = Recordset::open(c, sql, &why);
    if (!rs)
        return failWith(error, table + QStringLiteral(": ") + why);
    // The map orders the list by number, and emplace keeps the first row when a number repeats.
    // Rows without a number are dropped.
    std::map<qint64, QString> byNumber;
    if (!walkFromHere(*rs, table, error, [&] {
            if (const auto n = integerOf(rs->field(number)))
                byNumber.emplace(*n, rs->field(name).toText().trimmed());
        }))
        return false;
    out->clear();
    for (const auto& [n, text] : byNumber)
        out->append(Choice{n, text});
    return true;
}

} // namespace

// A blank mark is not failing; callers that care about missing marks must test for them
// separately.
bool failingMark(const QString& mark)
{
    const QString m = mark.trimmed();
    return m == u"2" || m == u"-" || m == u"=";
}

bool StudentCursor::open(ConnectionPtr connection, const JournalFilter& filter, QString* error)
{
    m_connection = std::move(connection);
    m_filter = filter;
    m_attempts.reset();
    QString sql = QStringLiteral("Select * from Student");
    QVector<Value> key;
    // A direction narrows the students only together with its faculty; given alone it is not
    // applied here.
    if (filter.faculty) {
        sql += QStringLiteral(" where NumFacult = ?");
        key << Value(*filter.faculty);
        if (filter.direction) {
            sql += QStringLiteral(" and NumNaprav = ?");
            key << Value(*filter.direction);
        }
    }
    QString why;
    m_students = Recordset::open(m_connection, sql, key, &why);
    if (!m_students)
        return failWith(error, QStringLiteral("Student: ") + why);
    // No student is known yet, so the recordset opens on number -1. next() then requeries it with
    // real numbers, which works because the filter, and so the number of parameters, stays fixed
    // after open().
    m_attempts = Recordset::open(m_connection, attemptsStatement(filter), attemptsKey(filter, -1), &why);
    if (!m_attempts) {
        m_students.reset();
        return failWith(error, QStringLiteral("StaTst: ") + why);
    }
    return skipToMatch(error);
}

// Looks at the current row first, so a caller that has used that row must move on before calling.
// Groups are compared trimmed and without regard to case. Running out of rows is success, with the
// cursor at the end.
bool StudentCursor::skipToMatch(QString* error)
{
    const QString group = m_filter.group.trimmed();
    while (!m_students->eof()) {
        if (group.isEmpty() ||
            m_students->field(QStringLiteral("Grup")).toText().trimmed().compare(group, Qt::CaseInsensitive) == 0)
            return true;
        if (!m_students->moveNext())
            return failWith(error, QStringLiteral("Student: ") + m_students->lastError());
    }
    return true;
}

// False has two meanings: an empty error is the normal end, a filled one is a failure. A caller
// that needs to tell them apart must pass an error string.
bool StudentCursor::next(StudentLine* line, QString* error)
{
    if (atEnd()) {
        if (error)
            error->clear();
        return false;
    }
    Recordset& s = *m_students;
    StudentLine l;
    l.zach = integerOf(s.field(QStringLiteral("NumZach"))).value_or(-1);
    l.faculty = integerOf(s.field(QStringLiteral("NumFacult"))).value_or(-1);
    l.direction = integerOf(s.field(QStringLiteral("NumNaprav"))).value_or(-1);
    l.name = s.field(QStringLiteral("Famil")).toText().trimmed();
    l.group = s.field(QStringLiteral("Grup")).toText().trimmed();
    // Repositions the shared attempts recordset on this student; the walk below starts from its
    // first row.
    if (!m_attempts->requery(attemptsKey(m_filter, l.zach)))
        return failWith(error, QStringLiteral("StaTst: ") + m_attempts->lastError());
    std::optional<AttemptLine> best, last;
    if (!walkFromHere(*m_attempts, QStringLiteral("StaTst"), error, [&] {
            AttemptLine a;
            if (!attemptOf(*m_attempts, &a) || !inDates(m_filter, a.date))
                return;
            ++l.attempts;
            // Minutes add up over all attempts within the dates, including those without a result.
            l.minutes += a.minutes;
            if (!last || !attemptBefore(a, *last))
                last = a;
            // On equal results the later attempt wins, so its mark is the one reported: 70, 85, 85
            // in order of time picks the third. Attempts without a result can become the last one
            // but not the best.
            if (a.result && (!best || !best->result || *a.result > *best->result ||
                             (*a.result == *best->result && !attemptBefore(a, *best))))
                best = a;
        }))
        return false;
    if (best) {
        l.best = best->result;
        l.bestMark = best->mark;
    }
    if (last) {
        l.last = last->result;
        l.lastMark = last->mark;
        l.lastDate = last->date;
    }
    // The cursor moves to the next matching student before the line is handed over, so the end is
    // already known when this call returns. If the move fails, the caller's line stays unchanged.
    if (!s.moveNext())
        return failWith(error, QStringLiteral("Student: ") + s.lastError());
    if (!skipToMatch(error))
        return false;
    *line = l;
    return true;
}

bool readJournal(ConnectionPtr connection, const JournalFilter& filter, QList<StudentLine>* lines, QString* error)
{
    StudentCursor cursor;
    if (!cursor.open(std::move(connection), filter, error))
        return false;
    QList<StudentLine> out;
    StudentLine l;
    // A local string keeps the end and a failure apart even if the caller passed no error pointer,
    // and text left in the caller's string cannot be mistaken for a failure.
    QString why;
    while (cursor.next(&l, &why))
        out << l;
    if (!why.isEmpty())
        return failWith(error, why);
    *lines = out;
    return true;
}

void sortByName(QList<StudentLine>* lines)
{
    std::stable_sort(lines->begin(), lines->end(), [](const StudentLine& a, const StudentLine& b) {
        // Namesakes are ordered by record-book number, so their places do not depend on the order
        // in which the store returned them.
        const int c = compareRussian(a.name, b.name);
        return c != 0 ? c < 0 : a.zach < b.zach;
    });
}

bool readAttempts(ConnectionPtr connection, const JournalFilter& filter, qint64 zach, QList<AttemptLine>* attempts,
                  QString* error)
{
    QString why;
    auto rs = Recordset::open(std::move(connection), attemptsStatement(filter), attemptsKey(filter, zach), &why);
    if (!rs)
        return failWith(error, QStringLiteral("StaTst: ") + why);
    QList<AttemptLine> out;
    if (!walkFromHere(*rs, QStringLiteral("StaTst"), error, [&] {
            AttemptLine a;
            if (attemptOf(*rs, &a) && inDates(filter, a.date))
                out << a;
        }))
        return false;
    // Ordered by section and run number, unlike attemptBefore(), which puts the date first.
    std::stable_sort(out.begin(), out.end(), [](const AttemptLine& a, const AttemptLine& b) {
        return std::tie(a.section, a.number) < std::tie(b.section, b.number);
    });
    *attempts = out;
    return true;
}

namespace {

// The answer of a ResTst row as the student gave it: the options marked, the ranks given, the
// text typed or the number.
QString givenAnswer(const Recordset& rs)
{
    // The task's kind decides which columns hold the answer. A row without a kind counts as 0 and
    // falls to the default, the typed text.
    const int kind = int(integerOf(rs.field(QStringLiteral("TypZ"))).value_or(0));
    QStringList q;
    for (int j = 1; j <= 5; ++j)
        q << rs.field(QStringLiteral("Q%1").arg(j)).toText().trimmed();
    switch (kind) {
    case 1:
    case 2: {
        // Q1 to Q5 act as flags here: 1, 0, 1, 0, 0 gives «вариант 1, 3».
        QStringList marked;
        for (int j = 0; j < 5; ++j)
            if (q[j] == u"1")
                marked << QString::number(j + 1);
        return marked.isEmpty() ? QStringLiteral("нет ответа") : QStringLiteral("вариант ") + marked.join(u", ");
    }
    case 3: return rs.field(QStringLiteral("VvTxt")).toText().trimmed();
    case 4: {
        // Only trailing blanks and zeros are unused places: 2, 1, 3, 0, 0 gives «порядок 2 1 3». A
        // zero between ranks stays, since removing it would shift the later ones.
        while (!q.isEmpty() && (q.last().isEmpty() || q.last() == u"0"))
            q.removeLast();
        return QStringLiteral("порядок ") + q.join(u' ');
    }
    case 5: {
        const auto n = rs.field(QStringLiteral("VvOtv")).toNumber();
        return n ? QString::number(*n, 'g', 10).replace(u'.', u',') : QStringLiteral("нет ответа");
    }
    default: return rs.field(QStringLiteral("VvTxt")).toText().trimmed();
    }
}

} // namespace

bool readAnswers(ConnectionPtr connection, qint64 discipline, qint64 zach, int section, int number,
                 QList<AnswerLine>* answers, QString* error)
{
    QString why;
    auto rs = Recordset::open(connection, sql::runAnswers(),
                              {Value(zach), Value(discipline), Value(section), Value(number)}, &why);
    if (!rs)
        return failWith(error, QStringLiteral("ResTst: ") + why);
    QList<AnswerLine> out;
    if (!walkFromHere(*rs, QStringLiteral("ResTst"), error, [&] {
            AnswerLine a;
            a.position = int(integerOf(rs->field(QStringLiteral("NumPor"))).value_or(0));
            a.task = integerOf(rs->field(QStringLiteral("NumTZ"))).value_or(-1);
            a.right = integerOf(rs->field(QStringLiteral("Prav"))).value_or(0) == 1;
            a.given = givenAnswer(*rs);
            out << a;
        }))
        return false;
    // The answers are already copied into the list, so their recordset is released before the
    // tasks are opened on the same connection.
    rs.reset();
    std::stable_sort(out.begin(), out.end(),
                     [](const AnswerLine& a, const AnswerLine& b) { return a.position < b.position; });
    // The texts of the discipline's tasks, through the index on the discipline and section.
    auto tasks = Recordset::open(connection, QStringLiteral("Select * from Tasks where NumDis = ?"),
                                 {Value(discipline)}, &why);
    if (!tasks)
        return failWith(error, QStringLiteral("Tasks: ") + why);
    // Entering the run's task numbers first lets the walk over the whole discipline keep only
    // those tasks. A number that is not found keeps an empty text and no time limit, and its
    // answer is still returned.
    std::map<qint64, std::pair<QString, std::optional<int>>> texts;
    for (const AnswerLine& a : std::as_const(out))
        texts[a.task];
    if (!walkFromHere(*tasks, QStringLiteral("Tasks"), error, [&] {
            const auto n = integerOf(tasks->field(QStringLiteral("NumTZ")));
            auto it = n ? texts.find(*n) : texts.end();
            if (it == texts.end())
                return;
            it->second.first = tasks->field(QStringLiteral("Ques")).toText().trimmed();
            if (const auto secs = integerOf(tasks->field(QStringLiteral("Vrem"))))
                it->second.second = int(*secs);
        }))
        return false;
    for (AnswerLine& a : out) {
        a.text = texts[a.task].first;
        a.allowedSeconds = texts[a.task].second;
    }
    *answers = out;
    return true;
}

bool readFaculties(ConnectionPtr c, QList<Choice>* out, QString* error)
{
    return choices(std::move(c), sql::faculties(), QStringLiteral("Fac"), QStringLiteral("NumFacult"),
                   QStringLiteral("NamFacult"), out, error);
}

bool readDirections(ConnectionPtr c, qint64 faculty, QList<Choice>* out, QString* error)
{
    return choices(std::move(c), sql::directions(Value(faculty)), QStringLiteral("Naprav"),
                   QStringLiteral("NumNaprav"), QStringLiteral("NamNaprav"), out, error);
}

bool readGroups(ConnectionPtr c, std::optional<qint64> faculty, std::optional<qint64> direction, QStringList* out,
                QString* error)
{
    QString why;
    // The statement narrows the rows only when both numbers are given. With a faculty alone all
    // students are read and filtered in the walk; a direction alone has no effect.
    auto rs = faculty && direction ? Recordset::open(c, sql::students(Value(*faculty), Value(*direction)), &why)
                                   : Recordset::open(c, sql::allStudents(), &why);
    if (!rs)
        return failWith(error, QStringLiteral("Student: ") + why);
    QStringList groups;
    if (!walkFromHere(*rs, QStringLiteral("Student"), error, [&] {
            // Compares two optionals, so a student without a faculty number differs from the
            // wanted one and is skipped.
            if (faculty && !direction && integerOf(rs->field(QStringLiteral("NumFacult"))) != faculty)
                return;
            const QString g = rs->field(QStringLiteral("Grup")).toText().trimmed();
            // Spellings that differ only in case count as one group, and the first one met is the
            // one listed.
            if (!g.isEmpty() && !groups.contains(g, Qt::CaseInsensitive))
                groups << g;
        }))
        return false;
    std::stable_sort(groups.begin(), groups.end(),
                     [](const QString& a, const QString& b) { return compareRussian(a, b) < 0; });
    *out = groups;
    return true;
}

bool readDisciplines(ConnectionPtr c, QList<Choice>* out, QString* error)
{
    return choices(std::move(c), sql::disciplines(), QStringLiteral("Disc"), QStringLiteral("NumDis"),
                   QStringLiteral("NamDis"), out, error);
}

bool readSections(ConnectionPtr c, qint64 discipline, QList<Choice>* out, QString* error)
{
    // choices() sorts by number, not by name, so section 10 follows section 9.
    return choices(std::move(c), sql::sections(Value(discipline)), QStringLiteral("Razd"), QStringLiteral("NumRazd"),
                   QStringLiteral("NamRazd"), out, error);
}

} // namespace tavix::lecturer
