// One seat of the lab load test, on the test server (TAVIX_TEST_PG) in the schema SCHEMA:
//
//   tavix_lab_seat SCHEMA store SEAT RUNS [SHARED]
//                                          stores RUNS sample runs, as testing windows one after
//                                          another would: every SHARED-th (none when 0 or left out)
//                                          of the student every seat shares (5000), the others of
//                                          the seat's own (5100 + SEAT)
//   tavix_lab_seat SCHEMA analyse           the lecturer's item analysis, once
//
// One student (6000) on many programs at once, on the server (SCHEMA) or on the file store
// ("file PATH PASSWORD" in place of SCHEMA). Each prints "ready" once its store is open, waits
// for a line on standard input and then, as fast as it can:
//   tavix_lab_seat STORE enter SEAT N       chooses discipline 3 and enters section 4 as each of
//                                          the new students 7001 … 7000 + N, then 6000 (the rows
//                                          of a new student are made)
//   tavix_lab_seat STORE runs SEAT N        stores N sample runs
//   tavix_lab_seat STORE visits SEAT N      leaves section 4 N times after one minute and one
//                                          exercise each
//   tavix_lab_seat STORE survey SEAT N      takes the survey N times: answer 1, and answer 2 on
//                                          odd seats
//
// Prints nothing else on success; the reason on standard error and exit status 1 on a failure.

#include "fixture.h"
#include "itemstats/itemanalysis.h"
#include "registration/registration.h"
#include "section/sectionrules.h"
#include "survey/survey.h"
#include "testing/storerun.h"

#include <QCoreApplication>
#include <QDate>
#include <cstdio>

using namespace tavix;

namespace {

int failed(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
}

AppOptions sampleOptions()
{
    AppOptions options;
    options.Norm3 = Value(50);
    options.Norm4 = Value(70);
    options.Norm5 = Value(85);
    return options;
}

SessionContext sharedStudent()
{
    SessionContext s = test::sampleStudent();
    s.NumZach = Value(6000);
    s.KolPpDis = Value(0);
    s.NumPpRazd = Value(0);
    return s;
}

// The one student's programs, once standard input says go.
int together(const ConnectionPtr& c, const QString& mode, int seat, int times)
{
    QString error;
    SessionContext s = sharedStudent();
    // The registration windows' recordsets, open before the student chooses.
    auto disc = Recordset::open(c, sql::disciplines(), &error);
    auto staDis = disc ? Recordset::open(c, sql::disciplineResults(), &error) : nullptr;
    auto staRaz = staDis ? Recordset::open(c, sql::sectionResults(), &error) : nullptr;
    if (!staRaz)
        return failed(error);
    std::printf("ready\n");
    std::fflush(stdout);
    char line[8];
    if (!std::fgets(line, sizeof line, stdin))
        return failed(QStringLiteral("no go"));
    if (mode == u"enter") {
        // New students 7001 … 7000 + N, then 6000: every program in the same order.
        for (int n = 1; n <= times + 1; ++n) {
            s.NumZach = Value(n <= times ? 7000 + n : 6000);
            if (n > 1) { // the next student's registration windows
                disc = Recordset::open(c, sql::disciplines(), &error);
                staDis = disc ? Recordset::open(c, sql::disciplineResults(), &error) : nullptr;
                staRaz = staDis ? Recordset::open(c, sql::sectionResults(), &error) : nullptr;
                if (!staRaz)
                    return failed(error);
            }
            if (reg::chooseDiscipline(*disc, *staDis, QStringLiteral("Лабораторная"), s, &error) != reg::Choice::Done)
                return failed(QStringLiteral("seat %1, discipline: %2").arg(seat).arg(error));
            if (!reg::ensureSectionResult(*staRaz, Value(4), true, s, &error))
                return failed(QStringLiteral("seat %1, section: %2").arg(seat).arg(error));
        }
        return 0;
    }
    const test::SampleRun run = test::sampleRun(10, false);
    for (int n = 1; n <= times; ++n) {
        if (mode == u"runs") {
            testing::StorageCursors cursors;
            if (!test::readCounters(c, s, &error) || !test::openStorage(c, cursors, &error))
                return failed(error);
            const testing::Grade grade =
                testing::GradeTest(run.tally, run.assembly.kolTZ, s.NumRezh, sampleOptions(), s.Mark);
            s.Mark = grade.mark;
            s.Probl = run.probl;
            if (!testing::StoreResults(c, cursors, s, run.assembly, run.tally, grade, false, QDate(2025, 5, 14),
                                       &error))
                return failed(QStringLiteral("seat %1, run %2: %3").arg(seat).arg(n).arg(error));
        } else if (mode == u"visits") {
            s.SectionSeconds = 60;
            s.ExerciseRightCount = 1;
            if (!section::storeVisit(c, s, &error))
                return failed(QStringLiteral("seat %1, visit %2: %3").arg(seat).arg(n).arg(error));
        } else if (mode == u"survey") {
            auto ank = Recordset::open(c, sql::survey(), &error);
            survey::SurveyRun taken;
            if (!ank || !survey::readSurvey(*ank, taken.copy, &error))
                return failed(error);
            survey::Marks marks;
            marks.checked[1] = true;
            marks.checked[2] = seat % 2 == 1;
            survey::answerQuestion(taken, marks);
            if (!survey::saveSurvey(*ank, taken.copy, &error))
                return failed(QStringLiteral("seat %1, survey %2: %3").arg(seat).arg(n).arg(error));
        } else {
            return failed(QStringLiteral("unknown mode ") + mode);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    ConnectionSettings settings;
    if (args.value(0) == u"file" && args.size() >= 4) {
        settings.path = args[1];
        settings.password = args[2];
        args = args.mid(3);
    } else if (args.size() >= 2 && test::serverSettings(&settings)) {
        settings.schema = args.takeFirst();
    } else {
        return failed(QStringLiteral("usage: TAVIX_TEST_PG=... tavix_lab_seat SCHEMA store SEAT RUNS | SCHEMA "
                                     "analyse | SCHEMA|file PATH PASSWORD enter|runs|visits|survey SEAT [N]"));
    }
    args.prepend(QString()); // the positions below as they were
    QString error;
    ConnectionPtr c = DataStore::open(settings, &error);
    if (!c)
        return failed(error);
    if (args[1] != u"store" && args[1] != u"analyse")
        return together(c, args[1], args.value(2).toInt(), args.value(3).toInt());

    if (args[1] == u"analyse") {
        itemstats::AnalysisResult result;
        if (!itemstats::RunItemAnalysis(c, {}, &result, &error))
            return failed(QStringLiteral("item analysis: ") + error);
        return 0;
    }

    const int seat = args.value(2).toInt();
    const int runs = args.value(3).toInt();
    const int sharedEvery = args.value(4).toInt();
    AppOptions options;
    options.Norm3 = Value(50);
    options.Norm4 = Value(70);
    options.Norm5 = Value(85);
    const test::SampleRun run = test::sampleRun(10, false);
    for (int n = 1; n <= runs; ++n) {
        SessionContext s = test::sampleStudent();
        s.NumZach = Value(sharedEvery > 0 && n % sharedEvery == 0 ? 5000 : 5100 + seat);
        if (!test::readCounters(c, s, &error))
            return failed(error);
        testing::StorageCursors cursors;
        if (!test::openStorage(c, cursors, &error))
            return failed(error);
        const testing::Grade grade = testing::GradeTest(run.tally, run.assembly.kolTZ, s.NumRezh, options, s.Mark);
        s.Mark = grade.mark;
        s.Probl = run.probl;
        if (!testing::StoreResults(c, cursors, s, run.assembly, run.tally, grade, false, QDate(2025, 5, 14), &error))
            return failed(QStringLiteral("seat %1, run %2: %3").arg(seat).arg(n).arg(error));
    }
    return 0;
}
