// One seat of the lab load test, on the test server (TAVIX_TEST_PG) in the schema SCHEMA:
//
//   tavix_lab_seat SCHEMA store SEAT RUNS [SHARED]
//                                          stores RUNS sample runs, as testing windows one after
//                                          another would: every SHARED-th (none when 0 or left out)
//                                          of the student every seat shares (5000), the others of
//                                          the seat's own (5100 + SEAT)
//   tavix_lab_seat SCHEMA analyse           the lecturer's item analysis, once
//
// Prints nothing on success; the reason on standard error and exit status 1 on a failure.

#include "fixture.h"
#include "itemstats/itemanalysis.h"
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    ConnectionSettings settings;
    if (args.size() < 2 || !test::serverSettings(&settings))
        return failed(
            QStringLiteral("usage: TAVIX_TEST_PG=... tavix_lab_seat SCHEMA store SEAT RUNS | SCHEMA analyse"));
    settings.schema = args[0];
    QString error;
    ConnectionPtr c = DataStore::open(settings, &error);
    if (!c)
        return failed(error);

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
