// Stores the sample run of 25 tasks into a store again and again, as one testing window after
// another would, until it has stored COUNT runs or is killed. Prints "ready" once the store is
// open, "storing N" before each run's transaction and "stored N" after its commit.
//
//   tavix_store_child STORE PASSWORD [COUNT]

#include "storerun.h"

#include <QDate>
#include <cstdio>

using namespace tavix;

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavix_store_child STORE PASSWORD [COUNT]\n");
        return 2;
    }
    ConnectionSettings settings;
    settings.path = QString::fromLocal8Bit(argv[1]);
    settings.password = QString::fromLocal8Bit(argv[2]);
    const int count = argc > 3 ? std::atoi(argv[3]) : 1000000;
    QString error;
    ConnectionPtr c = DataStore::open(settings, &error);
    if (!c) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The counters as the store holds them, as the registration windows read them.
    SessionContext s = test::sampleStudent();
    if (!test::readCounters(c, s, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    AppOptions options;
    options.Norm3 = Value(50);
    options.Norm4 = Value(70);
    options.Norm5 = Value(85);
    const test::SampleRun run = test::sampleRun(25, true);
    std::printf("ready\n");
    std::fflush(stdout);
    for (int n = 1; n <= count; ++n) {
        testing::StorageCursors cursors;
        if (!test::openStorage(c, cursors, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const testing::Grade grade = testing::GradeTest(run.tally, run.assembly.kolTZ, s.NumRezh, options, s.Mark);
        s.Mark = grade.mark;
        s.Probl = run.probl;
        std::printf("storing %d\n", n);
        std::fflush(stdout);
        if (!testing::StoreResults(c, cursors, s, run.assembly, run.tally, grade, true, QDate(2025, 5, 14), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("stored %d\n", n);
        std::fflush(stdout);
    }
    return 0;
}
