// tavix-bench-lecturer: the lecturer's desk on a store made by tavix-bench-gen. Beside the floor
// measured in the same run (the direction's students walked through their index, reading the
// name and the group, no attempts), it times: the journal's first screen for a group (the
// cursor opened and one batch of rows with their aggregates, as the view asks for it), the whole
// group, one student's attempts with the answers of one attempt, and the grade sheet's PDF.
// Usage: tavix-bench-lecturer [--repeat N] [STORE-DIR | tavix.ini | BDR5.db]

#include "benchcommon.h"

#include "lecturer/gradesheet.h"
#include "lecturer/journal.h"
#include "lecturer/rowsmodel.h"
#include "lecturer/sheetpdf.h"
#include "lecturer/tables.h"

#include <QGuiApplication>
#include <QTemporaryDir>

using namespace tavix;
using namespace tavix::bench;
using namespace tavix::lecturer;

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const BenchCall call =
        parseCall(app.arguments(), 5, "tavix-bench-lecturer [--repeat N] [STORE-DIR | tavix.ini | BDR5.db]");
    QString error;
    ConnectionPtr c = DataStore::open(call.settings, &error);
    if (!c)
        die(error);
    // The group and the discipline: those of the first student and the first discipline.
    JournalFilter filter;
    {
        auto s = openRecordset(c, QStringLiteral("Select * from Student"));
        filter.faculty = qint64(s->field(QStringLiteral("NumFacult")).numberOr(0));
        filter.direction = qint64(s->field(QStringLiteral("NumNaprav")).numberOr(0));
        filter.group = s->field(QStringLiteral("Grup")).toText().trimmed();
        auto d = openRecordset(c, QStringLiteral("Select * from Disc"));
        filter.discipline = qint64(d->field(QStringLiteral("NumDis")).numberOr(0));
    }
    Stats floor, screen, group, attempts, sheet;
    int groupSize = 0, screenRows = 0, attemptCount = 0, answerCount = 0;
    QTemporaryDir dir;
    for (int r = 0; r < call.repeat; ++r) {
        auto t0 = Clock::now();
        {
            auto rs = Recordset::open(c, QStringLiteral("Select * from Student where NumFacult = ? and NumNaprav = ?"),
                                      {Value(*filter.faculty), Value(*filter.direction)}, &error);
            if (!rs)
                die(error);
            int n = 0;
            while (!rs->eof()) {
                if (rs->field(QStringLiteral("Grup")).toText().trimmed() == filter.group &&
                    !rs->field(QStringLiteral("Famil")).toText().isEmpty())
                    ++n;
                if (!rs->moveNext())
                    die(rs->lastError());
            }
            groupSize = n;
        }
        floor.ms.push_back(msSince(t0));

        t0 = Clock::now();
        {
            auto cursor = std::make_shared<StudentCursor>();
            if (!cursor->open(c, filter, &error))
                die(error);
            RowsModel model({});
            model.setSource(journalRows(cursor), [cursor] { return cursor->atEnd(); });
            model.fetchMore();
            screenRows = model.rowCount();
        }
        screen.ms.push_back(msSince(t0));

        t0 = Clock::now();
        QList<StudentLine> lines;
        if (!readJournal(c, filter, &lines, &error))
            die(error);
        group.ms.push_back(msSince(t0));

        // The student of the group with the most attempts, then their last attempt's answers.
        const StudentLine* busiest = &lines.first();
        for (const StudentLine& l : std::as_const(lines))
            if (l.attempts > busiest->attempts)
                busiest = &l;
        t0 = Clock::now();
        QList<AttemptLine> theirs;
        QList<AnswerLine> answers;
        if (!readAttempts(c, filter, busiest->zach, &theirs, &error) || theirs.isEmpty() ||
            !readAnswers(c, filter.discipline, busiest->zach, theirs.last().section, theirs.last().number, &answers,
                         &error))
            die(error.isEmpty() ? QStringLiteral("no attempts") : error);
        attempts.ms.push_back(msSince(t0));
        attemptCount = int(theirs.size());
        answerCount = int(answers.size());

        t0 = Clock::now();
        GradeSheet s;
        if (!readGradeSheet(c, filter, QDate::currentDate(), &s, &error) ||
            !writeGradeSheetPdf(dir.filePath(QStringLiteral("sheet.pdf")), s, &error))
            die(error);
        sheet.ms.push_back(msSince(t0));
    }
    std::printf("group %s of direction %lld/%lld, discipline %lld: %d students, first screen %d rows\n",
                qPrintable(filter.group), *filter.faculty, *filter.direction, filter.discipline, groupSize, screenRows);
    std::printf("%-44s %10s %10s %8s\n", "", "median ms", "max ms", "× floor");
    auto line = [&](const char* name, const Stats& s) {
        std::printf("%-44s %10s %10s %8.1f\n", name, fmtMs(s.median()).c_str(), fmtMs(s.max()).c_str(),
                    s.median() / std::max(floor.median(), 1e-6));
    };
    line("floor: the direction's students walked", floor);
    line("journal: first screen of the group", screen);
    line("journal: the whole group", group);
    char what[96];
    std::snprintf(what, sizeof what, "a student's attempts (%d) and answers (%d)", attemptCount, answerCount);
    line(what, attempts);
    line("grade sheet: read and written as PDF", sheet);
    return 0;
}
