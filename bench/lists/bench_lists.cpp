// tavix-bench-lists: the student list of the registration chain filled with n students of one
// direction (as the window fills it: one entry at a time, each "group surname"), beside its floor,
// one sort of the same texts by the Russian comparison, measured in the same run.
// Usage: tavix-bench-lists [--rounds N] [N ...]   (default sizes 1500 4500, 7 rounds)

#include "base/russian.h"
#include "registration/regface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QStringList students(int n, quint32 seed)
{
    static const QStringList stems = {"Иван", "Петр", "Сидор", "Федот", "Фёдор", "Ежов", "Ёлкин", "Смирн",
                                      "Кузнец", "Попов", "Васильев", "Михайл", "Новик", "Морозов", "Волк"};
    static const QStringList ends = {"ов", "ова", "ин", "ина", "енко", "ский", "ская", ""};
    QRandomGenerator random(seed);
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("%1 %2%3%4")
                   .arg(100 + int(random.bounded(40)))
                   .arg(stems[int(random.bounded(stems.size()))])
                   .arg(ends[int(random.bounded(ends.size()))])
                   .arg(QChar(u'а' + int(random.bounded(32))));
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int rounds = 7;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::max(1, std::atoi(argv[i])));
    }
    if (sizes.empty())
        sizes = {1500, 4500};

    std::printf("%8s %12s %12s %8s\n", "students", "list ms", "floor ms", "ratio");
    double first = 0;
    for (int n : sizes) {
        const QStringList names = students(n, quint32(n));
        std::vector<double> list, floor;
        // Interleaved, so that a busy moment of the machine falls on both alike.
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            {
                tavix::reg::RegList widget;
                widget.setSortedAsText(true);
                for (const QString& s : names)
                    widget.addEntry(s);
            }
            list.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            QStringList sorted = names;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const QString& a, const QString& b) { return tavix::compareRussian(a, b) < 0; });
            floor.push_back(t.nsecsElapsed() / 1e6);
        }
        const double l = median(list), f = median(floor);
        if (first == 0)
            first = l / sizes.front();
        std::printf("%8d %12.2f %12.2f %8.2f   (per student: %.2f x the first size)\n", n, l, f, l / f,
                    (l / n) / first);
    }
    return 0;
}
