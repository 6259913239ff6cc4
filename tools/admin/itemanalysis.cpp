// item-analysis: the item statistics of the stored results without the statistics window.

#include "admin.h"
#include "command.h"
#include "progressbar.h"

#include "itemstats/infomeasures.h"
#include "itemstats/itemanalysis.h"

namespace tavix::admin {

// Runs two passes over the open store, one after the other: first the uncounted attempts are added
// to the task figures, then the information measures are computed. Each pass has its own progress
// bar and error message, and a failure in the first stops the second from starting. The command
// class at the end only binds this function to a name and help text, and takes the store already
// opened.
int itemAnalysis(const OpenStore& opened)
{
    const ConnectionPtr& connection = opened.connection;
    QString error;

    itemstats::AnalysisResult result;
    {
        ProgressBar bar(QStringLiteral("Попытки"));
        // The bar is finished before fail() prints, so the message does not land on the bar's
        // line.
        if (!itemstats::RunItemAnalysis(connection, bar.progress(), &result, &error)) {
            bar.finish();
            return fail(
                QStringLiteral("Статистика тестовых заданий не учтена: %1\nБаза данных не изменена.").arg(error));
        }
    }
    printOut(
        QStringLiteral("Статистика тестовых заданий учтена в базе данных %1: попыток %2, из них учтено впервые %3, "
                       "ответов %4, изменено заданий %5.\n")
            .arg(opened.path)
            .arg(result.attempts)
            .arg(result.counted)
            .arg(result.answers)
            .arg(result.tasksChanged));

    qint64 rows = 0;
    {
        ProgressBar bar(QStringLiteral("Задания"));
        // By now the first pass has succeeded and been reported. A failure here therefore speaks
        // only of Cod1 and Cod2 and does not claim that the database is unchanged.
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

// ---------------------------------------------------------------- the commands

namespace {

// Fills in the descriptive fields in its constructor and declares no options of its own.
class ItemAnalysisCommand final : public StoreCommand {
public:
    ItemAnalysisCommand()
    {
        name = QStringLiteral("item-analysis");
        summary = QStringLiteral("учитывает статистику тестовых заданий");
        help = QStringLiteral("item-analysis [--config ФАЙЛ]\n"
                              "    Учитывает статистику тестовых заданий: ещё не учтённые попытки (StaTst, Met = 0) и\n"
                              "    их ответы (ResTst) добавляются к показателям заданий (Tasks), после чего\n"
                              "    вычисляются информационные меры всех заданий (Cod1, Cod2) — то же, что кнопки\n"
                              "    «Учесть статистику тестовых заданий» и «ЦДО» окна статистики. Каждая часть\n"
                              "    выполняется в одной транзакции: прерванный учёт не учитывает попытку дважды.");
    }
    int runOn(const Call&, const OpenStore& store) const override { return itemAnalysis(store); }
};

} // namespace

CommandPtr itemAnalysisCommand() { return std::make_unique<ItemAnalysisCommand>(); }

} // namespace tavix::admin
