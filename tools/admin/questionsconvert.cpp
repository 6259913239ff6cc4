// Questions of the exchange formats into task rows and back.

#include "questions.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tavix::admin::questions {

namespace {

// The two fixed choices of a converted truefalse question. Such a row is an ordinary single
// choice, so questionOf exports it as multichoice.
const QString kTrue = QStringLiteral("Верно");
const QString kFalse = QStringLiteral("Неверно");

// The name export gives a task without a topic; it is no topic when it comes back.
QString placeholderName(qint64 number, bool exercises)
{
    return (exercises ? QStringLiteral("Упр %1") : QStringLiteral("ТЗ %1")).arg(number);
}

// The pattern is anchored at both ends: "ТЗ 12" is a placeholder, while "ТЗ 12 повтор" is kept as
// a topic.
bool isPlaceholderName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral(R"(^(ТЗ|Упр) \d+$)"));
    return re.match(name).hasMatch();
}

QString kindName(const QString& type)
{
    static const QMap<QString, QString> names = {
        {QStringLiteral("essay"), QStringLiteral("эссе")},
        {QStringLiteral("description"), QStringLiteral("описание (без ответа)")},
        {QStringLiteral("cloze"), QStringLiteral("вложенные ответы (Cloze)")},
        {QStringLiteral("multianswer"), QStringLiteral("вложенные ответы (Cloze)")},
        {QStringLiteral("calculated"), QStringLiteral("вычисляемый")},
        {QStringLiteral("calculatedsimple"), QStringLiteral("простой вычисляемый")},
        {QStringLiteral("calculatedmulti"), QStringLiteral("вычисляемый с выбором ответа")},
        {QStringLiteral("randomsamatch"), QStringLiteral("случайный вопрос на соответствие")},
        {QStringLiteral("ddwtos"), QStringLiteral("перетаскивание в текст")},
        {QStringLiteral("gapselect"), QStringLiteral("выбор пропущенных слов")},
        {QStringLiteral("ddimageortext"), QStringLiteral("перетаскивание на изображение")},
        {QStringLiteral("ddmarker"), QStringLiteral("перетаскивание маркеров")},
    };
    // A kind without an entry is shown under its own name from the file.
    return names.value(type, type);
}

// The slack lets a share that lost its last digits in rounding, such as 0.9999999, still count as
// the whole mark; 0.999 does not.
bool isFull(double fraction) { return fraction >= 1 - 1e-6; }

// An answer that is nothing but one picture.
bool pictureOnly(const RichText& t) { return t.text.trimmed().isEmpty() && t.pictures.size() == 1; }

// One answer on its way into the row. The number r is 1 or 0 for a choice and the rank, counted
// from 1, for an ordering.
struct Item {
    RichText text;
    double r = 0;
};

// Fills the reference answers; pictures when every item is a picture alone.
bool fill(TaskRow* row, const QList<Item>& items, bool* pictures, Conversion* c)
{
    *pictures =
        !items.isEmpty() && std::all_of(items.begin(), items.end(), [](const Item& i) { return pictureOnly(i.text); });
    bool droppedPictures = false;
    // Items go into arrays of kMaxAnswers elements with no bound check here, so callers first pass
    // their count through tooMany.
    for (int i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (*pictures) {
            row->eta[i] = item.text.pictures.first();
            c->pictures << item.text.pictures.first();
        } else {
            // Once one item has text, all need it: a blank one, or a picture alone among texts,
            // skips the whole question, because a row holds either file names or texts in its
            // answers, not both.
            if (item.text.text.trimmed().isEmpty()) {
                c->skipped = item.text.pictures.isEmpty()
                                 ? QStringLiteral("вариант ответа %1 пуст").arg(i + 1)
                                 : QStringLiteral("вариант ответа %1 — рисунок среди текстовых вариантов").arg(i + 1);
                return false;
            }
            row->eta[i] = item.text.text;
            // The text is kept and its picture lost; the flag gathers this over all items so that
            // one note is enough.
            droppedPictures = droppedPictures || !item.text.pictures.isEmpty();
        }
        row->r[i] = item.r;
    }
    if (droppedPictures)
        c->notes << QStringLiteral("рисунки в вариантах ответа с текстом не переносятся");
    return true;
}

// True means the question is refused, with the reason already in c->skipped. Despite the name it
// also refuses fewer than two items, so accepted counts run from 2 to kMaxAnswers.
bool tooMany(int n, Conversion* c, const QString& what)
{
    if (n > kMaxAnswers) {
        c->skipped = QStringLiteral("%1 %2, а в задании их не больше пяти").arg(what).arg(n);
        return true;
    }
    if (n < 2) {
        c->skipped = QStringLiteral("%1 %2, а нужно не меньше двух").arg(what).arg(n);
        return true;
    }
    return false;
}

// Fifteen significant digits keep 0.1 as "0.1" without binary noise, and whole numbers such as
// ranks come out without a decimal point.
QString numberText(double v) { return QString::number(v, 'g', 15); }

} // namespace

// The branch for the question's type fills the answers and picks a base type; the common part
// below then adds the picture, layout and level. Any obstacle sets c.skipped and returns at once.
// Since c.row is assigned only at the very end, a skipped question never carries a half-filled
// row, though it may carry notes and picture names gathered before the obstacle.
Conversion convertQuestion(const Question& q, const ImportOptions& options)
{
    Conversion c;
    TaskRow row;
    row.inUse = !q.hidden;
    row.question = q.text.text;
    if (!options.exercises && !isPlaceholderName(q.name))
        row.term = q.name;
    // Only exercises take the hint; for a test its loss is noted.
    if (options.exercises)
        row.hint = q.hint;
    else if (!q.hint.isEmpty())
        c.notes << QStringLiteral("общий отзыв не переносится");

    // The type number before the layout is known, always below kPictureAboveText, which may be
    // added to it later.
    int base = 0;
    bool pictures = false;
    if (q.type == u"multichoice") {
        if (tooMany(int(q.answers.size()), &c, QStringLiteral("вариантов ответа")))
            return c;
        QList<Item> items;
        int right = 0;
        bool partial = false;
        for (const Answer& a : q.answers) {
            // With one answer to choose only a full mark is right. With several, the mark is
            // shared among the right ones, so any positive share counts: three answers at 0.3333
            // are all right, one at -0.5 is wrong.
            const bool isRight = q.single ? isFull(a.fraction) : a.fraction > 0;
            // Only single choice can lose a partial mark: an answer worth 0.5 becomes plainly
            // wrong, and the note says so.
            partial = partial || (q.single && a.fraction > 0 && !isRight);
            right += isRight;
            items << Item{a.text, isRight ? 1.0 : 0.0};
        }
        if (right == 0) {
            c.skipped = QStringLiteral("нет верного варианта ответа");
            return c;
        }
        if (partial)
            c.notes << QStringLiteral("частично верные варианты считаются неверными");
        if (!fill(&row, items, &pictures, &c))
            return c;
        // Picture answers have their own types, known only after fill has looked at all the items,
        // so the base is chosen after it.
        base = q.single ? (pictures ? 6 : 1) : (pictures ? 7 : 2);
        if (q.single && right > 1)
            c.notes << QStringLiteral("верных вариантов %1: засчитывается любой из них").arg(right);
    } else if (q.type == u"truefalse") {
        // Only the answer reading "true", in any letter case, is consulted. If it has a zero
        // share, truth becomes 0 and the marks are 0 for the first choice and 1 for the second.
        double truth = 1;
        for (const Answer& a : q.answers)
            if (a.text.text.trimmed().toLower() == u"true")
                truth = isFull(a.fraction) ? 1 : 0;
        row.eta[0] = kTrue;
        row.eta[1] = kFalse;
        row.r[0] = truth;
        row.r[1] = 1 - truth;
        base = 1;
    } else if (q.type == u"shortanswer") {
        QStringList dropped;
        int n = 0;
        for (const Answer& a : q.answers) {
            const QString text = a.text.text.trimmed();
            // A star is a wildcard in Moodle, and a row compares no patterns, so such answers are
            // dropped along with partial and empty ones. The test of n also keeps the array index
            // in range: a sixth acceptable spelling goes to the note.
            if (!isFull(a.fraction) || text.contains(u'*') || text.isEmpty() || n == kMaxAnswers) {
                dropped << QStringLiteral("«%1» (%2 %)").arg(text).arg(numberText(a.fraction * 100));
                continue;
            }
            // Kept answers are packed from index 0, without gaps where others were dropped.
            row.eta[n] = text;
            row.r[n] = options.exercises ? 0 : 1; // the marks of accepted spellings in each table

            ++n;
        }
        if (n == 0) {
            c.skipped = QStringLiteral("нет ответа с оценкой 100 % без знака *");
            return c;
        }
        if (!dropped.isEmpty())
            c.notes << QStringLiteral("отброшены ответы: %1").arg(dropped.join(QStringLiteral(", ")));
        if (q.useCase)
            c.notes << QStringLiteral("регистр букв при проверке не учитывается");
        base = 3;
    } else if (q.type == u"numerical") {
        std::optional<double> value;
        QStringList dropped;
        for (const Answer& a : q.answers) {
            bool ok = false;
            const double v = a.text.text.trimmed().toDouble(&ok);
            // The first answer that is a number and has the full mark gives the result; all
            // others, even further full ones, end up in the note.
            if (!value && ok && isFull(a.fraction)) {
                value = v;
                // For 50 the tolerance is 0.02 * 50 = 1; for 0 a relative one would be zero, so
                // 0.02 itself is used.
                const double ours = v == 0 ? kOurTolerance : kOurTolerance * std::abs(v);
                const double theirs = a.tolerance.value_or(0);
                // The comparison allows for rounding, so a file giving 50 with tolerance 1 gets no
                // note. A missing tolerance counts as 0 and is reported as replaced.
                if (std::abs(theirs - ours) > 1e-9 * std::max(1.0, ours))
                    c.notes << QStringLiteral("допуск Moodle %1 заменён нашим: %2")
                                   .arg(numberText(theirs), v == 0 ? QStringLiteral("±0.02")
                                                                   : QStringLiteral("2 % (±%1)").arg(numberText(ours)));
                continue;
            }
            dropped << QStringLiteral("«%1» (%2 %)").arg(a.text.text.trimmed()).arg(numberText(a.fraction * 100));
        }
        if (!value) {
            c.skipped = QStringLiteral("нет числового ответа с оценкой 100 %");
            return c;
        }
        if (!dropped.isEmpty())
            c.notes << QStringLiteral("отброшены ответы: %1").arg(dropped.join(QStringLiteral(", ")));
        row.result = *value;
        base = 5;
    } else if (q.type == u"matching") {
        QList<SubQuestion> pairs;
        QStringList distractors;
        // An item with neither text nor picture on the left is a surplus answer. These are taken
        // out before the count is checked, so five pairs and two surplus answers still fit.
        for (const SubQuestion& s : q.subquestions) {
            if (s.text.text.trimmed().isEmpty() && s.text.pictures.isEmpty())
                distractors << s.answer;
            else
                pairs << s;
        }
        if (tooMany(int(pairs.size()), &c, QStringLiteral("пар соответствия")))
            return c;
        // Two items with one answer (frog and newt both "amphibian") take either order in Moodle;
        // an ordering would mark the swapped one wrong.
        for (int i = 0; i < pairs.size(); ++i)
            for (int j = i + 1; j < pairs.size(); ++j)
                if (pairs[i].answer.trimmed() == pairs[j].answer.trimmed()) {
                    c.skipped = QStringLiteral("у пунктов %1 и %2 один и тот же ответ «%3»: в упорядочении верным "
                                               "был бы только один их порядок, а Moodle принимает оба")
                                    .arg(i + 1)
                                    .arg(j + 1)
                                    .arg(pairs[i].answer.trimmed());
                    return c;
                }
        if (!distractors.isEmpty())
            c.notes << QStringLiteral("отброшены лишние ответы: %1").arg(distractors.join(QStringLiteral(", ")));
        // Answers that are the numbers 1..n make an ordering as it stands: each item gets its number.
        const int n = int(pairs.size());
        // Answers 2, 3, 1 for three items pass; 10, 20, 30 are out of range and go the other way.
        // Orderings exported by questionOf are matchings of this form and return here as
        // orderings.
        const bool numbered = std::all_of(pairs.begin(), pairs.end(), [n](const SubQuestion& s) {
            bool ok = false;
            const int k = s.answer.toInt(&ok);
            return ok && k >= 1 && k <= n;
        });
        QList<Item> items;
        if (numbered) {
            for (const SubQuestion& s : pairs)
                items << Item{s.text, double(s.answer.toInt())};
        } else {
            // The items on the left are numbered in the question; the answers get those numbers.
            QStringList list;
            // With the pairs frog/amphibian and dog/mammal the question gains the lines "1) frog"
            // and "2) dog", and the row's answers become "amphibian" with rank 1 and "mammal" with
            // rank 2.
            for (int i = 0; i < n; ++i) {
                // The left side moves into the question's text, where a picture alone would leave
                // a numbered line with nothing on it.
                if (pairs[i].text.text.trimmed().isEmpty()) {
                    c.skipped = QStringLiteral("пара %1: рисунок слева в соответствии не переносится").arg(i + 1);
                    return c;
                }
                list << QStringLiteral("%1) %2").arg(i + 1).arg(pairs[i].text.text);
                items << Item{RichText{pairs[i].answer, {}}, double(i + 1)};
            }
            row.question = (row.question.isEmpty() ? QString() : row.question + u'\n') + list.join(u'\n');
            c.notes << QStringLiteral(
                "соответствие записано как упорядочение: ответам ставятся номера пунктов вопроса");
        }
        if (!fill(&row, items, &pictures, &c))
            return c;
        base = pictures ? 9 : 4;
    } else if (q.type == u"ordering") {
        if (tooMany(int(q.answers.size()), &c, QStringLiteral("элементов")))
            return c;
        // Holds answer indexes by rank, starting as the order of the file.
        QList<int> order(q.answers.size());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        QList<double> fractions;
        for (const Answer& a : q.answers)
            fractions << a.fraction;
        QList<double> sorted = fractions;
        std::sort(sorted.begin(), sorted.end());
        // Fractions state an order only when no two are equal. With any repeat, for example all of
        // them 1, the order of the file stands.
        if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return fractions[a] < fractions[b]; });
        QList<Item> items(q.answers.size());
        // Answers stay at their places in the file and only receive ranks. Fractions 0.5, 1, 0
        // sort the indexes to 2, 0, 1, so the three answers get ranks 2, 3, 1.
        for (int rank = 0; rank < order.size(); ++rank)
            items[order[rank]] = Item{q.answers[order[rank]].text, double(rank + 1)};
        if (!fill(&row, items, &pictures, &c))
            return c;
        base = pictures ? 9 : 4;
    } else {
        c.skipped = QStringLiteral("вида «%1» в системе нет").arg(kindName(q.type));
        return c;
    }

    if (!q.text.pictures.isEmpty()) {
        row.picture = q.text.pictures.first();
        // The question's picture goes ahead of the answer pictures that fill has already listed.
        c.pictures.prepend(row.picture);
        if (q.text.pictures.size() > 1)
            c.notes << QStringLiteral("в вопросе рисунков %1: переносится только первый").arg(q.text.pictures.size());
    }
    // Every picture the row would name must come with the question, matched by exact name; a
    // single absent one skips the question, so no row names a file that was not supplied.
    for (const QString& p : std::as_const(c.pictures)) {
        const bool carried =
            std::any_of(q.files.begin(), q.files.end(), [&](const EmbeddedFile& f) { return f.name == p; });
        if (!carried) {
            c.skipped = QStringLiteral("рисунка %1 нет в файле").arg(p);
            return c;
        }
    }
    if (row.question.trimmed().isEmpty() && row.picture.isEmpty()) {
        c.skipped = QStringLiteral("у вопроса нет ни текста, ни рисунка");
        return c;
    }
    // A picture floating beside the text is the layout of the types below 10.
    row.typZ = base + (!options.exercises && !row.picture.isEmpty() && !q.text.pictureBeside ? kPictureAboveText : 0);

    if (!options.exercises) {
        // Sources in falling priority: the option, the first tag that states a level, then the
        // category path.
        std::optional<int> level = options.level;
        for (const QString& tag : q.tags)
            if (!level)
                level = levelOf(tag);
        // The level is tested once, before the loop, so a later part of the path overrides an
        // earlier one: "уровень 2/уровень 3" gives 3, the innermost category.
        if (!level)
            for (const QString& part : q.category.split(u'/'))
                if (const auto l = levelOf(part))
                    level = l;
        if (!level)
            c.notes << QStringLiteral("уровень не указан: 1");
        row.level = level.value_or(1);
    }
    if (!q.dropped.isEmpty())
        c.notes << QStringLiteral("не переносятся: %1").arg(q.dropped.join(QStringLiteral(", ")));
    // One file may serve both the question and an answer, or several answers; it is listed once.
    c.pictures.removeDuplicates();
    c.row = row;
    return c;
}

// The reverse of convertQuestion, arranged so that its output can be read back into a similar row.
// Bytes of the pictures are not filled in: q.files stays empty and only names are set, which
// convertQuestion would refuse until the files are added.
Question questionOf(const TaskRow& row, bool exercises)
{
    Question q;
    q.name = row.term.trimmed().isEmpty() || exercises ? placeholderName(row.number, exercises) : row.term.trimmed();
    q.hidden = !row.inUse;
    q.text.text = row.question;
    if (!row.picture.trimmed().isEmpty()) {
        q.text.pictures << row.picture.trimmed();
        // Mirrors the import: types from 10 up put the picture above the text, while an exercise
        // has no such variant and is always exported with the picture beside.
        q.text.pictureBeside = exercises || row.typZ < kPictureAboveText;
    }
    if (exercises)
        q.hint = row.hint;
    else
        q.tags << QStringLiteral("уровень %1").arg(row.level);
    // Drops the layout part: 11 and 1 both give 1, 16 and 6 both give 6.
    const int base = row.typZ % kPictureAboveText;
    const bool pictures = base == 6 || base == 7 || base == 9;
    const int n = row.answerCount();
    auto item = [&](int i) {
        return pictures ? RichText{QString(), {row.eta[i].trimmed()}} : RichText{row.eta[i], {}};
    };
    switch (base) {
    case 1:
    case 6:
    case 2:
    case 7: {
        q.type = QStringLiteral("multichoice");
        q.single = base == 1 || base == 6;
        int right = 0;
        for (int i = 0; i < n; ++i)
            right += row.r[i] > 0;
        for (int i = 0; i < n; ++i) {
            const bool isRight = row.r[i] > 0;
            // In multiple choice the right answers share the mark: with two right out of four,
            // each gets 0.5 and each wrong one -1. On import the sign alone tells them apart.
            const double fraction = q.single ? (isRight ? 1.0 : 0.0) : (isRight ? 1.0 / std::max(1, right) : -1.0);
            q.answers << Answer{item(i), fraction, {}};
        }
        break;
    }
    case 3:
        q.type = QStringLiteral("shortanswer");
        // The row's marks are not looked at, because an exercise stores 0 for accepted spellings;
        // every answer present is worth the full mark.
        for (int i = 0; i < n; ++i)
            q.answers << Answer{RichText{row.eta[i].trimmed(), {}}, 1.0, {}};
        break;
    case 4:
    case 9:
        q.type = QStringLiteral("matching");
        // The rank becomes the matched answer, "1", "2" and so on, which convertQuestion
        // recognises as an ordering.
        for (int i = 0; i < n; ++i)
            q.subquestions << SubQuestion{item(i), numberText(row.r[i])};
        break;
    case 5: {
        q.type = QStringLiteral("numerical");
        // The same formula as in the import, so a result of 50 is written with tolerance 1 and
        // raises no note when it is converted back.
        const double tolerance = row.result == 0 ? kOurTolerance : kOurTolerance * std::abs(row.result);
        q.answers << Answer{RichText{numberText(row.result), {}}, 1.0, tolerance};
        break;
    }
    // Has no answers, and convertQuestion skips this kind.
    default: q.type = QStringLiteral("unknown"); break;
    }
    return q;
}

} // namespace tavix::admin::questions
