/*
 * Builds one SQL script from a seeded generator: the task bank, then each attempt followed by its
 * answers, and last an answer that belongs to no attempt. Nothing is executed here; the script
 * needs a store with the three tables and the index it drops first. All choices come from the same
 * Dice, so a draw added, removed or moved changes everything generated after it for a given seed.
 */
#include "randomstore.h"

#include <QStringList>
#include <random>

namespace tavix::test {

namespace {
// The standard fixes the numbers mt19937 gives for a seed, but not how the distributions turn them
// into results, so another standard library may build another store from the same seed.
class Dice {
public:
    explicit Dice(quint32 seed) : m_engine(seed) {}
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_engine); }
    // Each entry of the array is equally likely, so a value listed several times is drawn that
    // much more often. The size is deduced, so a list can grow without a change here.
    template <class T, size_t N> const T& pick(const T (&items)[N]) { return items[size_t(between(0, int(N) - 1))]; }

private:
    std::mt19937 m_engine;
};

QString counter(Dice& d) { return d.chance(0.15) ? QStringLiteral("NULL") : QString::number(d.between(0, 6)); }
} // namespace

QString randomResultsSql(quint32 seed, const RandomShape& shape)
{
    Dice d(seed);
    // Attempts share keys here, as in a store from before runs had a unique key.
    QStringList sql{QStringLiteral("DROP INDEX StaTst_RunKey;")};
    // Tasks 1..n in both disciplines (the same numbers), and the first task of discipline 1 twice.
    for (int dis = 1; dis <= 2; ++dis) {
        for (int tz = 1; tz <= shape.tasksPerDiscipline; ++tz) {
            // The second copy draws its own level and counters, so the two rows share their key
            // but usually not their contents. With 8 tasks per discipline the bank has 17 rows.
            const int copies = dis == 1 && tz == 1 ? 2 : 1;
            for (int c = 0; c < copies; ++c) {
                // Three values here and ten counters below make 13; the fixed 0.5 for Kre is the
                // 14th column of the statement.
                QStringList v{QString::number(tz), QString::number(dis), QString::number(d.between(1, 5))};
                for (int k = 0; k < 10; ++k) // KolV, N1..N4, S1..S5
                    v << counter(d);
                sql << QStringLiteral(
                           "INSERT INTO Tasks (NumTZ, NumDis, Lev, KolV, N1, N2, N3, N4, S1, S2, S3, S4, S5, Kre) "
                           "VALUES (%1, 0.5);")
                           .arg(v.join(QStringLiteral(", ")));
            }
        }
    }
    // The inner quotes are part of the SQL, so NULL stays a real null among text values. ' 2 ' and
    // '22' tell a trimmed whole comparison from a search for the digit.
    static const char* const marks[] = {"'5'", "'4'", "'3'", "'2'", "' 2 '", "'-'", "'='", "''", "NULL", "'22'"};
    // Four of the six entries are 0, so about two thirds of the attempts are still to be counted.
    static const char* const mets[] = {"0", "0", "0", "0", "1", "NULL"};
    static const char* const pravs[] = {"1", "1", "0", "0", "2", "NULL"};
    static const char* const kinds[] = {"1", "2", "2", "3", "4", "5", "NULL"};
    static const char* const qs[] = {"'1'", "'0'", "'0'", "'3'", "''", "NULL", "'x'", "' 1 '"};
    for (int a = 0; a < shape.attempts; ++a) {
        // Few students and attempt numbers, so that keys meet across sections and repeat.
        const int zach = 100 + d.between(1, 3), dis = d.between(1, 2), razd = d.between(0, 3), pp = d.between(1, 2);
        // The same key text goes into the attempt and its answers, which is what ties them
        // together.
        const QString key = QStringLiteral("%1, %2, %3, %4").arg(zach).arg(dis).arg(razd).arg(pp);
        sql << QStringLiteral(
                   "INSERT INTO StaTst (NumZach, NumDis, NumRazd, NumPpRazd, Mark, Met) VALUES (%1, %2, %3);")
                   .arg(key, QString::fromLatin1(d.pick(marks)), QString::fromLatin1(d.pick(mets)));
        const int answers = d.between(0, shape.maxAnswers);
        // i is the answer's place in the attempt, from 1. The second chance is rolled only when
        // the first fails, so a null task number comes up in 0.92 × 0.04, about 3.7 % of the
        // answers.
        for (int i = 1; i <= answers; ++i) {
            // Now and then a task that is not in the bank, or none.
            const QString tz = d.chance(0.08)   ? QStringLiteral("999")
                               : d.chance(0.04) ? QStringLiteral("NULL")
                                                : QString::number(d.between(1, shape.tasksPerDiscipline));
            QStringList q;
            for (int j = 0; j < 5; ++j)
                q << QString::fromLatin1(d.pick(qs));
            sql << QStringLiteral("INSERT INTO ResTst (NumZach, NumDis, NumRazd, NumPpRazd, NumPor, NumTZ, Prav, TypZ, "
                                  "Q1, Q2, Q3, Q4, Q5) VALUES (%1, %2, %3, %4, %5, %6);")
                       .arg(key, QString::number(i), tz, QString::fromLatin1(d.pick(pravs)),
                            QString::fromLatin1(d.pick(kinds)), q.join(QStringLiteral(", ")));
        }
    }
    // Answers of no stored attempt.
    sql << QStringLiteral("INSERT INTO ResTst (NumZach, NumDis, NumRazd, NumPpRazd, NumPor, NumTZ, Prav, TypZ) "
                          "VALUES (999, 1, 1, 1, 1, 1, 1, 1);");
    return sql.join(QLatin1Char('\n'));
}

} // namespace tavix::test
