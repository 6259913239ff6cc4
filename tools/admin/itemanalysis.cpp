// item-analysis: the item statistics of the stored results without the statistics window.

#include "admin.h"
#include "terminalbar.h"

#include "itemstats/infomeasures.h"
#include "itemstats/itemanalysis.h"

namespace tavix::admin {

int itemAnalysis(const QString& configFile)
{
    ConnectionPtr connection;
    QString store, error;
    if (!openConfiguredStore(configFile, &connection, &store, &error))
        return fail(error);

    itemstats::AnalysisResult result;
    {
        TerminalBar bar(QStringLiteral("Попытки"));
        if (!itemstats::RunItemAnalysis(connection, bar.progress(), &result, &error)) {
            bar.finish();
            return fail(
                QStringLiteral("Статистика тестовых заданий не учтена: %1\nБаза данных не изменена.").arg(error));
        }
    }
    printOut(
        QStringLiteral("Статистика тестовых заданий учтена в базе данных %1: попыток %2, из них учтено впервые %3, "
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
            return fail(
                QStringLiteral("Информационные меры заданий не записаны: %1\nПрежние значения Cod1 и Cod2 сохранены.")
                    .arg(error));
        }
    }
    printOut(QStringLiteral("Информационные меры записаны для заданий: %1.\n").arg(rows));
    return Success;
}

} // namespace tavix::admin
