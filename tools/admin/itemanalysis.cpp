// item-analysis: the item statistics of the stored results without the statistics window.

#include "admin.h"

#include "itemstats/infomeasures.h"
#include "itemstats/itemanalysis.h"

#include <unistd.h>

namespace tavix::admin {

namespace {

// A bar on standard error that redraws itself in place, when standard error is a terminal; a
// log of a scheduled run gets the closing lines only.
class TerminalBar {
public:
    explicit TerminalBar(const QString& title) : m_title(title), m_shown(isatty(STDERR_FILENO)) {}
    ~TerminalBar() { finish(); }

    itemstats::Progress progress()
    {
        return [this](qint64 value, qint64 maximum) { draw(value, maximum); };
    }
    void finish()
    {
        if (m_drawn)
            printErr(QStringLiteral("\n"));
        m_drawn = false;
    }

private:
    void draw(qint64 value, qint64 maximum)
    {
        if (!m_shown || maximum <= 0)
            return;
        const int percent = int(value * 100 / maximum);
        if (m_drawn && percent == m_percent)
            return;
        m_percent = percent;
        const int filled = percent * kWidth / 100;
        printErr(QStringLiteral("\r%1 [%2%3] %4 % (%5 из %6)")
                     .arg(m_title, QString(filled, u'#'), QString(kWidth - filled, u'-'))
                     .arg(percent, 3)
                     .arg(value)
                     .arg(maximum));
        m_drawn = true;
    }

    static constexpr int kWidth = 40;
    QString m_title;
    bool m_shown;
    bool m_drawn = false;
    int m_percent = -1;
};

} // namespace

int itemAnalysis(const QString& configFile)
{
    ConnectionPtr connection;
    QString store, error;
    if (!openConfiguredStore(configFile, &connection, &store, &error)) {
        printErr(error + QLatin1Char('\n'));
        return Failure;
    }

    itemstats::AnalysisResult result;
    {
        TerminalBar bar(QStringLiteral("Попытки"));
        if (!itemstats::RunItemAnalysis(connection, bar.progress(), &result, &error)) {
            bar.finish();
            printErr(QStringLiteral("Статистика тестовых заданий не учтена: %1\nБаза данных не изменена.\n").arg(error));
            return Failure;
        }
    }
    printOut(QStringLiteral("Статистика тестовых заданий учтена в базе данных %1: попыток %2, из них учтено впервые %3, "
                            "ответов %4, изменено заданий %5.\n")
                 .arg(store)
                 .arg(result.attempts)
                 .arg(result.counted)
                 .arg(result.answers)
                 .arg(result.tasksChanged));

    qint64 rows = 0;
    {
        TerminalBar bar(QStringLiteral("Задания"));
        if (!itemstats::RunInformationMeasures(connection, bar.progress(), &rows, &error)) {
            bar.finish();
            printErr(QStringLiteral("Информационные меры заданий не записаны: %1\nПрежние значения Cod1 и Cod2 сохранены.\n")
                         .arg(error));
            return Failure;
        }
    }
    printOut(QStringLiteral("Информационные меры записаны для заданий: %1.\n").arg(rows));
    return Success;
}

} // namespace tavix::admin
