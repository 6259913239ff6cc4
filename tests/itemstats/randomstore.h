#pragma once
// Random task banks and results for comparing the fast item analysis with the literal one. Each
// store mixes what the scans must get right: the same task number in two disciplines, a task in
// two rows, counters with no value, answers of a task not in the bank, attempts without answers,
// counted attempts, attempts that share a key, attempts of one student numbered alike in two
// sections, every mark, Prav and answer kind, and Q1..Q5 that are marks, ranks, blanks or none.

#include <QString>

namespace tavix::test {

struct RandomShape {
    int tasksPerDiscipline = 8;
    int attempts = 24;
    int maxAnswers = 6;
};

// INSERT statements for Tasks, StaTst and ResTst, the same for the same seed.
QString randomResultsSql(quint32 seed, const RandomShape& shape = {});

} // namespace tavix::test
