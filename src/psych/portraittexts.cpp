#include "psych/portraittexts.h"

#include <QHash>
#include <array>

namespace tavix::psych {

namespace {
using L = QStringList;

QList<KeirseyTypeText> makeTypes()
{
    return {
        // ---- SP
        {QStringLiteral("ESFP"), QStringLiteral("Тамада (ESFP)"), QStringLiteral("SP"),
         L{QStringLiteral("Душа компании, щедрость, тепло и радушие; живёт сегодняшним днём, "),
           QStringLiteral("любит внимание публики, праздники, застолья, шумные встречи; "),
           QStringLiteral("легко заводит знакомства, умеет развеселить и утешить; "),
           QStringLiteral("не выносит одиночества и скуки, избегает тревожных мыслей; "),
           QStringLiteral("актёр, ведущий, продавец, воспитатель, медицинская сестра; "),
           QStringLiteral("непостоянство в планах, безотказность, доверчивость.")}},
        {QStringLiteral("ISFP"), QStringLiteral("Художник (ISFP)"), QStringLiteral("SP"),
         L{QStringLiteral("Тонкое чувство цвета, формы, звука и вкуса; выражает себя "),
           QStringLiteral("не словами, а действием и произведением; мягкость, скромность, "),
           QStringLiteral("доброта, сострадание ко всему живому, любовь к природе и животным; "),
           QStringLiteral("живёт настоящим, не строит далёких планов, не любит "),
           QStringLiteral("принуждения и жёстких сроков; "),
           QStringLiteral("живописец, музыкант, танцор, ювелир, повар, садовник; "),
           QStringLiteral("часто недооценивает себя, уходит от споров и соперничества.")}},
        {QStringLiteral("ESTP"), QStringLiteral("Антрепренёр (ESTP)"), QStringLiteral("SP"),
         L{QStringLiteral("Человек действия, находчивость, расчёт и риск; ловкий переговорщик, "),
           QStringLiteral("умеет убедить и добиться своего, ценит успех, деньги и комфорт; "),
           QStringLiteral("быстро откликается на перемены, в трудную минуту собран и хладнокровен; "),
           QStringLiteral("скучает от рутины и отвлечённой теории, не любит ждать и отчитываться.")}},
        {QStringLiteral("ISTP"), QStringLiteral("Мастер (ISTP)"), QStringLiteral("SP"),
         L{QStringLiteral("Не признают субординации; бесстрашие, жажда деятельности, "),
           QStringLiteral("пилотирование, серфинг, умение обращаться с инструментом: "),
           QStringLiteral("скальпель, долото или штурвал авиалайнера; боевики; ниндзя; "),
           QStringLiteral("братские взаимоотношения; часто бросают институт и не "),
           QStringLiteral("стремяться к высшему образованию.")}},
        // ---- SJ
        {QStringLiteral("ESFJ"), QStringLiteral("Торговец (ESFJ)"), QStringLiteral("SJ"),
         L{QStringLiteral("Гармония в отношениях, забота о людях, общительность, гостеприимство; "),
           QStringLiteral("чтит обычаи и правила приличия, помнит дни рождения и обещания; "),
           QStringLiteral("чуток к похвале и упрёку; продавец, учитель, врач, священнослужитель.")}},
        {QStringLiteral("ISFJ"), QStringLiteral("Хранитель традиций (ISFJ)"), QStringLiteral("SJ"),
         L{QStringLiteral("Служение, преданность, трудолюбие, тихая забота о ближних; "),
           QStringLiteral("бережёт семейные реликвии, обычаи, порядок в доме и в делах; "),
           QStringLiteral("скромен, не любит быть на виду, тяжело переживает перемены.")}},
        {QStringLiteral("ESTJ"), QStringLiteral("Администратор (ESTJ)"), QStringLiteral("SJ"),
         L{QStringLiteral("Организатор; порядок, иерархия, правила и сроки; прямота, "),
           QStringLiteral("деловитость, надёжность, опора на проверенный опыт; "),
           QStringLiteral("судит по фактам и результатам, нетерпим к небрежности и лени.")}},
        {QStringLiteral("ISTJ"), QStringLiteral("Опекун (ISTJ)"), QStringLiteral("SJ"),
         L{QStringLiteral("Долг, человек слова, ответственный; спокойный, твёрдый, надёжный, логичный, "),
           QStringLiteral("малоэмоциональный; семьянин, основательность и детальность.")}},
        // ---- NF
        {QStringLiteral("ENFJ"), QStringLiteral("Педагог (ENFJ)"), QStringLiteral("NF"),
         L{QStringLiteral("Обаяние, дар убеждения, умение вдохновить и сплотить людей; "),
           QStringLiteral("видит в каждом лучшие стороны и помогает им раскрыться; "),
           QStringLiteral("наставник, учитель, психолог, проповедник; ранимость, идеализм.")}},
        {QStringLiteral("INFJ"), QStringLiteral("Предсказатель (INFJ)"), QStringLiteral("NF"),
         L{QStringLiteral("Глубокая интуиция, проницательность, предчувствие событий; "),
           QStringLiteral("богатый внутренний мир, склонность к символам и тайнам; "),
           QStringLiteral("тихая настойчивость, верность идее, забота о чужой душе; "),
           QStringLiteral("писатель, психотерапевт, духовный наставник; закрытость.")}},
        {QStringLiteral("ENFP"), QStringLiteral("Журналист (ENFP)"), QStringLiteral("NF"),
         L{QStringLiteral("Умеет влиять на окружающих, видит людей насквозь; отрыв от реальности в "),
           QStringLiteral("поиске гармонии; подмечает необычное, чувствительность, отрицание "),
           QStringLiteral("сухой логики, творчество, энтузиазм, оптимизм, богатая фантазия;"),
           QStringLiteral("торговец, политик, драматург; практический психолог;"),
           QStringLiteral("экстравагантность; щедрость, иногда до безрассудства.")}},
        {QStringLiteral("INFP"), QStringLiteral("Романтик (INFP)"), QStringLiteral("NF"),
         L{QStringLiteral("Идеалист; поиск смысла и гармонии, верность своим ценностям; "),
           QStringLiteral("тонкая чувствительность, мечтательность, стремление к совершенству; "),
           QStringLiteral("внешне спокоен и сдержан, внутри горячо переживает; "),
           QStringLiteral("поэт, философ, музыкант, консультант, библиотекарь; "),
           QStringLiteral("не выносит фальши, насилия и бездушного порядка.")}},
        // ---- NT
        {QStringLiteral("ENTJ"), QStringLiteral("Фельдмаршал (ENTJ)"), QStringLiteral("NT"),
         L{QStringLiteral("Прирождённый руководитель, стратег, воля и напор; ставит дальние цели "),
           QStringLiteral("и ведёт к ним людей, строит системы и планы; "),
           QStringLiteral("ценит компетентность, не терпит бестолковости и путаницы; "),
           QStringLiteral("требователен к себе и к другим, иногда резок и нетерпелив.")}},
        {QStringLiteral("INTJ"), QStringLiteral("Исследователь (INTJ)"), QStringLiteral("NT"),
         L{QStringLiteral("Независимость мышления, уверенность в своих построениях; "),
           QStringLiteral("теории, модели, системы, поиск закономерностей; "),
           QStringLiteral("высокая требовательность к себе, упорство в достижении цели; "),
           QStringLiteral("учёный, конструктор, аналитик, стратег; скептицизм, "),
           QStringLiteral("сдержанность в чувствах, неприятие авторитетов без оснований.")}},
        {QStringLiteral("ENTP"), QStringLiteral("Изобретатель (ENTP)"), QStringLiteral("NT"),
         L{QStringLiteral("Изобретательность, любопытство, остроумие; генератор идей, "),
           QStringLiteral("легко видит новые возможности и нестандартные решения; "),
           QStringLiteral("любит спор ради спора, загорается и бросает начатое; "),
           QStringLiteral("изобретатель, предприниматель, журналист, политик.")}},
        {QStringLiteral("INTP"), QStringLiteral("Архитектор (INTP)"), QStringLiteral("NT"),
         L{QStringLiteral("Логика, точность формулировок, страсть к теории и стройным системам; "),
           QStringLiteral("зодчий идей, математик, философ, программист; "),
           QStringLiteral("отрешённость, рассеянность в быту, равнодушие к условностям; "),
           QStringLiteral("ценит ум и знания, критичен к туманным рассуждениям.")}},
    };
}

struct Scale {
    QChar letter;
    int frame;
    ScaleText text;
};

QList<Scale> makeScales()
{
    return {
        {u'E',
         1,
         {QStringLiteral("Экстраверсия = "),
          L{QStringLiteral("Общительность, социализированность, общение, взаимодействие, "),
            QStringLiteral("широта взглядов, интерес к событиям")}}},
        {u'I',
         1,
         {QStringLiteral("Интроверсия = "),
          L{QStringLiteral("Замкнутость, концентрация, собранность, глубина, основательность, "),
            QStringLiteral("сохранение энергии, интерес к внутр. реакциям")}}},
        {u'S',
         2,
         {QStringLiteral("Здравомыслие = "), L{QStringLiteral("Опыт, прошлое, реалист, практичность, здравый смысл")}}},
        {u'N',
         2,
         {QStringLiteral("Интуиция = "),
          L{QStringLiteral("Предчувствия, будущее, умозрительность, изобретательность, "),
            QStringLiteral("просчёт вариантов событий")}}},
        {u'F',
         3,
         {QStringLiteral("Чувствование = "),
          L{QStringLiteral("Социальные ценности, оправдывающие обстоятельства, умение "),
            QStringLiteral("убедить, гуманность, симпатия")}}},
        {u'T',
         3,
         {QStringLiteral("Думание = "),
          L{QStringLiteral("Целесообразность, благоразумие, законы, твёрдость, справедливость, "),
            QStringLiteral("анализ")}}},
        {u'J',
         4,
         {QStringLiteral("Рассудительность = "),
          L{QStringLiteral("Принять и фиксировать решение, планировать вперёд, всё в срок, "),
            QStringLiteral("намечать промежуточные цели")}}},
        {u'P',
         4,
         {QStringLiteral("Импульсивность = "),
          L{QStringLiteral("Собрать данные, мобильность, подвижность, изменчивость, поживём - "),
            QStringLiteral("увидим, приспособление к событиям")}}},
    };
}

const QList<Scale>& scales()
{
    static const QList<Scale> s = makeScales();
    return s;
}

const std::array<QString, 15> kHeadings = {
    QString(),
    QStringLiteral("Выгдядит для окружающих:"),
    QStringLiteral("Любимые занятия:"),
    QStringLiteral("Относится к заданиям:"),
    QStringLiteral("Наиболее вероятные проблемы:"),
    QStringLiteral("Реакция на наказание:"),
    QStringLiteral("Необходимо для нормальной работы:"),
    QStringLiteral("Выглядит для преподавателя:"),
    QStringLiteral("Отношение к товарищам:"),
    QStringLiteral("Отношение к преподавателю:"),
    QStringLiteral("Отношение к оценкам:"),
    QStringLiteral("Способы получения знаний:"),
    QStringLiteral("Предпочитает изучать:"),
    QStringLiteral("Подходящий тип обратной связи:"),
    QStringLiteral("Наилучший стиль обучения:"),
};

using Features = std::array<QStringList, 15>; // items 1 to 14

QHash<QString, Features> makeFeatures()
{
    QHash<QString, Features> f;
    f.insert(QStringLiteral("SP"),
             Features{
                 L{},
                 L{QStringLiteral("Живым, энергичным, с лёгким характером")},
                 L{QStringLiteral("Движение, манипулирование предметами")},
                 L{QStringLiteral("Неаккуратен, часто бросает ради новых")},
                 L{QStringLiteral("Склонность к перевозбуждению, хаотичность увлечений, "),
                   QStringLiteral("непослушность, неусидчивость")},
                 L{QStringLiteral("Не обращает внимание, относится легко")},
                 L{QStringLiteral("Активные занятия, предметные действия, возможность "),
                   QStringLiteral("отдыха и расслабления")},
                 L{QStringLiteral("Активным, изменчивым, непослушным, несобранным, "), QStringLiteral("неусидчивым")},
                 L{QStringLiteral("Лояльное, братское, может быть лидером в коллективе ")},
                 L{QStringLiteral("Часто не видит необходимости в наставнике ")},
                 L{QStringLiteral("Не обращает особого внимания ")},
                 L{QStringLiteral("Действие и впечатление, практическая отработка навыка ")},
                 L{QStringLiteral("Искусства и ремёсла, практические области знаний ")},
                 L{QStringLiteral("Наглядный, игровой стиль ")},
                 L{QStringLiteral("Изменение темпа, соревнование, движение, без жёсткого "),
                   QStringLiteral("контроля, возможность придумать "),
                   QStringLiteral("оригинальный способ выполнения задания ")},
             });
    f.insert(QStringLiteral("SJ"),
             Features{
                 L{},
                 L{QStringLiteral("Серьёзным, надёжным, исполнительным")},
                 L{QStringLiteral("Наведение порядка, коллекционирование, работа по плану")},
                 L{QStringLiteral("Выполняет аккуратно, в срок и по образцу")},
                 L{QStringLiteral("Тревожность, излишняя строгость к себе, "),
                   QStringLiteral("боязнь ошибок, трудности с новым и неожиданным")},
                 L{QStringLiteral("Переживает глубоко, старается исправиться")},
                 L{QStringLiteral("Ясные правила и сроки, подробные указания, "),
                   QStringLiteral("неизменный распорядок занятий")},
                 L{QStringLiteral("Прилежным, ответственным, дисциплинированным")},
                 L{QStringLiteral("Верное, заботливое, дорожит своим местом в группе ")},
                 L{QStringLiteral("Уважает и признаёт старшинство преподавателя ")},
                 L{QStringLiteral("Очень важны, стремится к высоким баллам ")},
                 L{QStringLiteral("Последовательное изучение, повторение, упражнения по образцу ")},
                 L{QStringLiteral("Историю, экономику, право, учёт и делопроизводство ")},
                 L{QStringLiteral("Регулярный, письменный, с разбором ошибок ")},
                 L{QStringLiteral("Чёткий план занятия, понятные требования, "),
                   QStringLiteral("поэтапные задания, проверка "), QStringLiteral("и поощрение за аккуратность ")},
             });
    f.insert(
        QStringLiteral("NF"),
        Features{
            L{},
            L{QStringLiteral("Тёплым, отзывчивым, вдохновенным")},
            L{QStringLiteral("Общение, чтение, сочинительство, мечты")},
            L{QStringLiteral("Выполняет с увлечением, если видит в задании смысл")},
            L{QStringLiteral("Ранимость, зависимость от чужого мнения, "),
              QStringLiteral("перепады настроения, уход в мечты")},
            L{QStringLiteral("Тяжело переживает, воспринимает как отвержение")},
            L{QStringLiteral("Доброжелательная обстановка, личное внимание, "),
              QStringLiteral("возможность выразить себя")},
            L{QStringLiteral("Творческим, увлечённым, чутким к настроению группы")},
            L{QStringLiteral("Дружеское, доверительное, стремится к "), QStringLiteral("согласию и помогает другим ")},
            L{QStringLiteral("Ищет личного контакта и одобрения ")},
            L{QStringLiteral("Важны как знак признания, а не сами по себе ")},
            L{QStringLiteral("Обсуждение, беседа, работа в группе, личный пример ")},
            L{QStringLiteral("Литературу, языки, психологию, искусство ")},
            L{QStringLiteral("Личный, доброжелательный, с похвалой за старание ")},
            L{QStringLiteral("Свобода творчества, обсуждение и диалог, "), QStringLiteral("задания с личным смыслом, "),
              QStringLiteral("поддержка и похвала преподавателя ")},
        });
    f.insert(QStringLiteral("NT"),
             Features{
                 L{},
                 L{QStringLiteral("Независимым, сложным, любознательным")},
                 L{QStringLiteral("Исследование, конструирование, решение головоломок")},
                 L{QStringLiteral("Увлекается трудными, скучные выполняет небрежно")},
                 L{QStringLiteral("Высокомерие, отрыв от практики, "),
                   QStringLiteral("нетерпимость к чужим ошибкам, погоня за совершенством")},
                 L{QStringLiteral("Требует логичного объяснения, спорит")},
                 L{QStringLiteral("Самостоятельность в мыслях, доступ к "),
                   QStringLiteral("источникам знаний, время на размышление")},
                 L{QStringLiteral("Умным, критичным, "), QStringLiteral("иногда дерзким и упрямым")},
                 L{QStringLiteral("Ценит умных, к остальным равнодушен ")},
                 L{QStringLiteral("Признаёт авторитет знаний, а не должности ")},
                 L{QStringLiteral("Ценит суждение знатока, к формальным баллам равнодушен ")},
                 L{QStringLiteral("Самостоятельное чтение, опыт, анализ и доказательство ")},
                 L{QStringLiteral("Математику, естественные науки, технику, философию ")},
                 L{QStringLiteral("Обоснованный, по существу, с разбором рассуждения ")},
                 L{QStringLiteral("Проблемные задачи, самостоятельный поиск, "),
                   QStringLiteral("возможность спорить и доказывать, "), QStringLiteral("высокий темп и сложность ")},
             });
    return f;
}

const QHash<QString, Features>& features()
{
    static const QHash<QString, Features> f = makeFeatures();
    return f;
}
} // namespace

const QList<KeirseyTypeText>& keirseyTypes()
{
    static const QList<KeirseyTypeText> types = makeTypes();
    return types;
}

const KeirseyTypeText* keirseyType(const QString& code)
{
    for (const KeirseyTypeText& t : keirseyTypes())
        if (t.code == code)
            return &t;
    return nullptr;
}

const ScaleText* scaleText(QChar letter)
{
    for (const Scale& s : scales())
        if (s.letter == letter)
            return &s.text;
    return nullptr;
}

int scaleFrame(QChar letter)
{
    for (const Scale& s : scales())
        if (s.letter == letter)
            return s.frame;
    return 0;
}

QString featureHeading(const QString& group, int numOP)
{
    if (!features().contains(group) || numOP < 1 || numOP > 14)
        return QString();
    if (numOP == 1 && group == QStringLiteral("NT"))
        return QStringLiteral("Выгдядит для окружающих :");
    if (numOP == 9 && group == QStringLiteral("SP"))
        return QStringLiteral("Отношение к преподавателю :");
    return kHeadings[numOP];
}

QStringList featureFragments(const QString& group, int numOP)
{
    const auto it = features().constFind(group);
    if (it == features().constEnd() || numOP < 1 || numOP > 14)
        return {};
    return (*it)[numOP];
}

QString joined(const QStringList& fragments) { return fragments.join(QString()); }

} // namespace tavix::psych
