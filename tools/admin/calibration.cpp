// The Rasch calibration of each section as sheets: the model and the sample, the tasks, the
// attempts and the information of the section's draw.

#include "calibration.h"

#include "itemstats/rasch.h"

#include <algorithm>
#include <cmath>

namespace tavix::admin {

namespace rasch = itemstats::rasch;

namespace {

// The text of the mark column, empty for an estimated task that fits the model. When the whole
// calibration failed, the caller puts its own text in place of the one for Estimated.
QString statusText(const rasch::TaskEstimate& e)
{
    switch (e.status) {
    case rasch::TaskStatus::Estimated: return e.misfit ? QStringLiteral("не согласуется с моделью") : QString();
    case rasch::TaskStatus::AllRight: return QStringLiteral("все ответы верны — не оценено");
    case rasch::TaskStatus::AllWrong: return QStringLiteral("все ответы неверны — не оценено");
    case rasch::TaskStatus::NoInformation:
        return QStringLiteral("ответы только в попытках «всё верно» или «всё неверно» — не оценено");
    case rasch::TaskStatus::NotPresented: return QStringLiteral("не предъявлялось");
    }
    return {};
}

// The share of the observed spread that is not measurement error: (var − mean SE²) / var.
double separationReliability(const QVector<double>& values, const QVector<double>& errors)
{
    // The variance below divides by n − 1, so it needs at least two values. `errors` has to be as
    // long as `values`; the caller appends to both lists together.
    if (values.size() < 2)
        return rasch::kUndefined;
    double mean = 0;
    for (double v : values)
        mean += v;
    mean /= double(values.size());
    double var = 0, err = 0;
    for (double v : values)
        var += (v - mean) * (v - mean);
    // The spread is a sample variance (n − 1), while the squared errors are simply averaged (n).
    // For values 1, 2, 3 with errors of 0.5 the variance is 1, the mean squared error 0.25 and the
    // result 0.75.
    var /= double(values.size() - 1);
    for (double e : errors)
        err += e * e;
    err /= double(errors.size());
    // Errors larger than the spread would give a negative share, which is raised to 0: a variance
    // of 0.2 against 0.5 gives −1.5, then 0. Equal values have no variance, and the result is
    // undefined instead of a division by zero.
    return var > 0 ? std::max(0.0, (var - err) / var) : rasch::kUndefined;
}

// A negative number stands for "none", as the default −1 of Attempt::book does, and leaves the
// cell empty. Zero is shown as a number.
Cell integerCell(qint64 v) { return v < 0 ? Cell::empty() : Cell::of(double(v)); }

} // namespace

// Each section goes through the same steps: number its tasks, build the answer rows, calibrate,
// then write its summary, task, attempt and information rows. A section that fails still gets rows
// in the first three sheets, so the reader sees why it has no estimates. `skipped` is used without
// a test and must not be null; `progress` may be empty.
CalibrationSheets calibrationSheets(const CalibrationInput& input, const QString& prefix,
                                    const ExchangeProgress& progress, QStringList* skipped)
{
    CalibrationSheets out;
    Sheet& summary = out.summary;
    summary.name = prefix + QStringLiteral("Калибровка");
    // Titles and cells are matched by position. A column added or moved here, or in the three
    // sheets below, needs the same change in the QList<Cell> that fills its rows.
    summary.columns = {{QStringLiteral("№ раздела"), 8, 0},
                       {QStringLiteral("Раздел"), 24, 0},
                       {QStringLiteral("Модель"), 22, 0},
                       {QStringLiteral("Метод"), 30, 0},
                       {QStringLiteral("Попыток"), 8, 0},
                       {QStringLiteral("Попыток в оценке трудностей"), 11, 0},
                       {QStringLiteral("Попыток «всё верно» / «всё неверно»"), 12, 0},
                       {QStringLiteral("Наборов заданий"), 9, 0},
                       {QStringLiteral("Заданий"), 8, 0},
                       {QStringLiteral("Оценено заданий"), 9, 0},
                       {QStringLiteral("Заданий в попытке"), 9, 1},
                       {QStringLiteral("Итераций"), 8, 0},
                       {QStringLiteral("Сходимость"), 10, 0},
                       {QStringLiteral("Последнее изменение, логит"), 11, 0},
                       {QStringLiteral("log L (CML)"), 12, 3},
                       {QStringLiteral("Надёжность заданий"), 10, 3},
                       {QStringLiteral("Надёжность WLE"), 10, 3},
                       {QStringLiteral("Не согласуются с моделью"), 10, 0},
                       {QStringLiteral("Примечание"), 40, 0}};
    Sheet& tasks = out.tasks;
    tasks.name = prefix + QStringLiteral("Задания");
    tasks.columns = {{QStringLiteral("№ раздела"), 8, 0},
                     {QStringLiteral("Задание"), 9, 0},
                     {QStringLiteral("Тип"), 5, 0},
                     {QStringLiteral("Уровень"), 8, 0},
                     {QStringLiteral("Попыток"), 8, 0},
                     {QStringLiteral("Верно"), 7, 0},
                     {QStringLiteral("Решаемость, %"), 10, 1},
                     {QStringLiteral("Трудность, логит"), 10, 3},
                     {QStringLiteral("SE"), 7, 3},
                     {QStringLiteral("Infit MNSQ"), 8, 2},
                     {QStringLiteral("Infit ZSTD"), 8, 2},
                     {QStringLiteral("Outfit MNSQ"), 8, 2},
                     {QStringLiteral("Outfit ZSTD"), 8, 2},
                     {QStringLiteral("Попыток в согласии"), 9, 0},
                     {QStringLiteral("Отметка"), 30, 0},
                     {QStringLiteral("Вопрос"), 40, 0}};
    Sheet& attempts = out.attempts;
    attempts.name = prefix + QStringLiteral("Попытки");
    attempts.columns = {{QStringLiteral("№ попытки"), 9, 0},
                        {QStringLiteral("Зачётная книжка"), 11, 0},
                        {QStringLiteral("Студент"), 22, 0},
                        {QStringLiteral("Группа"), 9, 0},
                        {QStringLiteral("№ раздела"), 8, 0},
                        {QStringLiteral("Попытка в разделе"), 9, 0},
                        {QStringLiteral("Дата"), 11, 0},
                        {QStringLiteral("Оценка"), 8, 0},
                        {QStringLiteral("Оценённых заданий"), 9, 0},
                        {QStringLiteral("Верно"), 7, 0},
                        {QStringLiteral("Способность WLE, логит"), 11, 3},
                        {QStringLiteral("SE"), 7, 3},
                        {QStringLiteral("Примечание"), 30, 0}};
    Sheet& information = out.information;
    information.name = prefix + QStringLiteral("Информация");
    information.columns = {{QStringLiteral("№ раздела"), 8, 0},
                           {QStringLiteral("Заданий в тесте"), 9, 1},
                           {QStringLiteral("θ, логит"), 8, 2},
                           {QStringLiteral("Информация I(θ)"), 10, 3},
                           {QStringLiteral("SE(θ)"), 8, 3}};

    // Attempts are grouped by index, without copying them, and keep their input order within a
    // section. The map makes the sections come out in ascending number. A section named in
    // input.sections but without attempts gets no rows and is not counted.
    std::map<int, QList<int>> bySection;
    for (int i = 0; i < input.attempts.size(); ++i)
        bySection[input.attempts[i].section] << i;
    qint64 done = 0;
    for (const auto& [section, indexes] : bySection) {
        // Columns: the section's tasks that were answered, by number.
        QList<qint64> numbers;
        for (int a : indexes)
            for (const CalibrationInput::Answer& x : input.attempts[a].answers)
                numbers << x.task;
        // std::unique drops only equal neighbours, so the sort has to come first. Answers to tasks
        // 7, 3, 7 become 3, 7, and `column` then maps 3 to 0 and 7 to 1.
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        QHash<qint64, int> column;
        for (int i = 0; i < numbers.size(); ++i)
            column.insert(numbers[i], i);
        rasch::Answers answers;
        answers.tasks = int(numbers.size());
        // An attempt without answers is added as an empty row too. The attempts loop below reads
        // attemptEstimates[k] for indexes[k], so leaving a row out here would give later attempts
        // the estimates of their neighbours.
        for (int a : indexes) {
            QVector<std::pair<int, bool>> row;
            // The lookup finds each task, because `numbers` was collected from these same answers.
            // A task missing from `column` would silently get column 0.
            for (const CalibrationInput::Answer& x : input.attempts[a].answers)
                row << std::pair{column.value(x.task), x.right};
            answers.add(row);
        }
        // The result is indexed below by task and by attempt even when c.ok is false, so it must
        // hold an entry for each column and each row in that case as well.
        const rasch::Calibration c = rasch::calibrate(answers);
        // A section without a name is still calibrated; only its name cell stays empty.
        const auto name = input.sections.find(section);
        const QString sectionName = name != input.sections.end() ? name->second : QString();
        // Counted before the outcome is looked at, so failed sections are included, unlike in
        // `estimated` and `calibrated`.
        ++out.sections;

        int extremes = 0, misfits = 0;
        QVector<double> b, bSe, theta, thetaSe;
        double drawn = 0;
        int withAbility = 0;
        for (const rasch::AttemptEstimate& e : c.attemptEstimates) {
            // An attempt with nothing answered is not counted as extreme, whatever its flag says.
            if (e.answered > 0 && e.extreme)
                ++extremes;
            // NaN means no ability was found. Such attempts stay out of the reliability and out of
            // the mean draw size, which is `drawn` divided by `withAbility`.
            if (!std::isnan(e.ability)) {
                theta << e.ability;
                thetaSe << e.se;
                drawn += e.answered;
                ++withAbility;
            }
        }
        // `b` serves twice, for the reliability of the tasks and for the test information, so a
        // difficulty that is not a number must not get in.
        for (const rasch::TaskEstimate& e : c.tasks)
            if (e.status == rasch::TaskStatus::Estimated && !std::isnan(e.difficulty)) {
                b << e.difficulty;
                bSe << e.se;
                misfits += e.misfit ? 1 : 0;
            }
        // The two remarks exclude each other. A section that did not converge still has c.ok set,
        // so its figures are written along with the remark; a failed one has its estimates blanked
        // below.
        if (!c.ok)
            skipped->append(QStringLiteral("раздел %1: калибровка не выполнена: %2").arg(section).arg(c.failure));
        else if (!c.converged)
            skipped->append(
                QStringLiteral("раздел %1: итерации не сошлись за %2 шагов").arg(section).arg(c.iterations));
        // After a failure, figures such as the mean length, log L and the misfits are kUndefined
        // and not 0, since 0 would read as a result. The last change is written as text with two
        // significant digits, because it may be tiny: 0.0000123 becomes "1.2e-05".
        summary.rows << QList<Cell>{
            Cell::of(double(section)),
            Cell::of(sectionName),
            Cell::of(QStringLiteral("Раш (1PL), верно/неверно")),
            Cell::of(QStringLiteral("CML, Ньютон–Рафсон; Σ трудностей = 0")),
            Cell::of(double(c.attempts)),
            Cell::of(double(c.attemptsUsed)),
            Cell::of(double(extremes)),
            Cell::of(double(c.patterns)),
            Cell::of(double(numbers.size())),
            Cell::of(double(c.ok ? c.estimated : 0)),
            Cell::of(c.ok ? c.meanLength : rasch::kUndefined),
            Cell::of(double(c.iterations)),
            Cell::of(!c.ok         ? QString()
                     : c.converged ? QStringLiteral("да")
                                   : QStringLiteral("нет")),
            Cell::of(std::isnan(c.maxChange) ? QString() : QString::number(c.maxChange, 'g', 2)),
            Cell::of(c.ok ? c.logLikelihood : rasch::kUndefined),
            Cell::of(separationReliability(b, bSe)),
            Cell::of(separationReliability(theta, thetaSe)),
            Cell::of(c.ok ? double(misfits) : rasch::kUndefined),
            Cell::of(c.ok ? QString() : QStringLiteral("не выполнена: ") + c.failure)};

        for (int i = 0; i < numbers.size(); ++i) {
            // c.tasks follows the column numbers given above, so position i is the task
            // numbers[i].
            const rasch::TaskEstimate& e = c.tasks[i];
            const auto row = input.tasks.find(numbers[i]);
            if (row == input.tasks.end())
                skipped->append(QStringLiteral("раздел %1: задания %2 нет в Tasks; его тип и уровень не показаны")
                                    .arg(section)
                                    .arg(numbers[i]));
            // A task without a row in input.tasks keeps its statistics and gets a default Task:
            // type and level are NaN and the question is empty.
            const CalibrationInput::Task t = row != input.tasks.end() ? *row : CalibrationInput::Task{};
            // 100.0 comes first so that the division is done in double: 3 right of 4 gives 75,
            // where 3 / 4 in integers would give 0. A task without attempts has no percentage. The
            // question is cut to 80 characters.
            tasks.rows << QList<Cell>{
                Cell::of(double(section)),
                Cell::of(double(numbers[i])),
                Cell::of(t.type),
                Cell::of(t.level),
                Cell::of(double(e.attempts)),
                Cell::of(double(e.right)),
                Cell::of(e.attempts ? 100.0 * e.right / e.attempts : rasch::kUndefined),
                Cell::of(e.difficulty),
                Cell::of(e.se),
                Cell::of(e.infit),
                Cell::of(e.infitT),
                Cell::of(e.outfit),
                Cell::of(e.outfitT),
                Cell::of(e.status == rasch::TaskStatus::Estimated ? double(e.fitAttempts) : rasch::kUndefined),
                Cell::of(c.ok || e.status != rasch::TaskStatus::Estimated
                             ? statusText(e)
                             : QStringLiteral("не оценено: калибровка не выполнена")),
                Cell::of(t.question.left(80))};
        }
        out.estimated += c.ok ? c.estimated : 0;

        for (int k = 0; k < indexes.size(); ++k) {
            const CalibrationInput::Attempt& a = input.attempts[indexes[k]];
            const rasch::AttemptEstimate& e = c.attemptEstimates[k];
            QString remark;
            // The order of the tests matters, as the first that holds gives the remark. An attempt
            // may have answers and still e.answered == 0, for example when it met only tasks that
            // were left without an estimate; the two texts tell these cases apart.
            if (!c.ok)
                remark = QStringLiteral("калибровка не выполнена");
            else if (e.answered == 0)
                remark = a.answers.isEmpty() ? QStringLiteral("нет ответов") : QStringLiteral("нет оценённых заданий");
            else if (e.extreme)
                remark = e.right == 0 ? QStringLiteral("всё неверно") : QStringLiteral("всё верно");
            // The test is for an ability that is a number, so an attempt marked all right or all
            // wrong counts too if it has one.
            if (c.ok && !std::isnan(e.ability))
                ++out.calibrated;
            // The counts of answered and right are shown even after a failure; the ability and its
            // SE only when the calibration succeeded.
            attempts.rows << QList<Cell>{Cell::of(double(a.id)),
                                         integerCell(a.book),
                                         Cell::of(a.student),
                                         Cell::of(a.group),
                                         Cell::of(double(a.section)),
                                         Cell::of(double(a.attempt)),
                                         Cell::of(a.date),
                                         Cell::of(a.mark),
                                         Cell::of(double(e.answered)),
                                         Cell::of(double(e.right)),
                                         Cell::of(c.ok ? e.ability : rasch::kUndefined),
                                         Cell::of(c.ok ? e.se : rasch::kUndefined),
                                         Cell::of(remark)};
        }

        // withAbility > 0 guards the division. The draw size is a mean and stays fractional:
        // attempts with 10, 10 and 12 answers give 10.67. It is repeated in each of the section's
        // information rows.
        if (c.ok && withAbility > 0) {
            const double drawSize = drawn / withAbility;
            for (const rasch::InformationPoint& p : rasch::testInformation(b, drawSize))
                information.rows << QList<Cell>{Cell::of(double(section)), Cell::of(drawSize), Cell::of(p.ability),
                                                Cell::of(p.information), Cell::of(p.se)};
        }
        // Called once a section's rows are complete, so the last call reports done equal to the
        // total. Without attempts there is no call at all.
        if (progress)
            progress(++done, qint64(bySection.size()));
    }
    return out;
}

} // namespace tavix::admin
