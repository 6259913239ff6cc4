#include "psych/portrait.h"

#include "base/numbers.h"
#include "psych/portraittexts.h"

namespace tavix::psych {

namespace {
const QString kNotTaken = QStringLiteral("Тест не пройден");

double number(const Value& v) { return v.numberOr(0); }
float single(const Value& v) { return float(v.numberOr(0)); }

// The score of a Keirsey letter.
const Value& letterScore(const SessionContext& s, QChar letter)
{
    switch (letter.unicode()) {
    case u'E': return s.KeE;
    case u'I': return s.kei;
    case u'S': return s.KeS;
    case u'N': return s.KeN;
    case u'T': return s.KeT;
    case u'F': return s.KeF;
    case u'J': return s.KeJ;
    default: return s.KeP;
    }
}

QChar pairLetter(const Value& first, const Value& second, char firstLetter, char secondLetter)
{
    return QLatin1Char(number(second) == 0 && number(first) >= 0 ? firstLetter : secondLetter);
}
} // namespace

QString portraitCaption() { return QStringLiteral("Психологический портрет"); }
QString featuresCaption() { return QStringLiteral("Особенности поведения (нажми здесь)"); }

QString keiType(const SessionContext& s)
{
    const double sum = number(s.KeE) + number(s.kei) + number(s.KeS) + number(s.KeN) + number(s.KeT) + number(s.KeF) +
                       number(s.KeJ) + number(s.KeP);
    if (sum == 0)
        return QString();
    return QString(pairLetter(s.KeE, s.kei, 'E', 'I')) + pairLetter(s.KeS, s.KeN, 'S', 'N') +
           pairLetter(s.KeT, s.KeF, 'T', 'F') + pairLetter(s.KeJ, s.KeP, 'J', 'P');
}

Portrait composePortrait(const SessionContext& s)
{
    Portrait p;
    p.KeiType = keiType(s);
    p.KeiDone = !p.KeiType.isEmpty();
    p.MehDone = number(s.meh) != 0;
    p.AizDone = number(s.AzE) + number(s.AzN) != 0;
    p.SpiDone = number(s.sps) + double(single(s.SpL)) != 0;

    if (p.KeiDone) {
        p.FraOP = featuresCaption();
        if (const KeirseyTypeText* type = keirseyType(p.KeiType)) {
            p.fraPsy = portraitCaption() + QStringLiteral(" : ") + type->name;
            p.txtTt = joined(type->fragments);
        }
        for (const QChar letter : p.KeiType) {
            const int frame = scaleFrame(letter);
            const ScaleText* scale = scaleText(letter);
            p.fraCaption[frame] = scale->prefix + SignedNumberText(number(letterScore(s, letter)));
            p.fraText[frame] = joined(scale->fragments);
        }
    } else {
        p.txtTt = kNotTaken;
    }

    if (p.MehDone) {
        const double meh = number(s.meh);
        p.fraMeh = QStringLiteral("Мотивация = ") + SignedNumberText(meh);
        if (meh <= 0.33)
            p.txtMeh = QStringLiteral("Мотивация низкая, на избегание неудач");
        else if (meh < 0.66)
            p.txtMeh = QStringLiteral("Мотивация средняя");
        else
            p.txtMeh = QStringLiteral("Мотивация высокая, на достижение успеха");
    } else {
        p.txtMeh = kNotTaken;
    }

    if (p.AizDone) {
        const double e = number(s.AzE);
        const double n = number(s.AzN);
        p.fraAIZ = QStringLiteral("Психологический тип (Экстраверсия = ") + SignedNumberText(e) +
                   QStringLiteral(" Нейротизм = ") + SignedNumberText(n) + QStringLiteral(")");
        if (e < 0.5 && n < 0.5)
            p.txtAIZ =
                QStringLiteral("Флегматик: пассивный, осмотрительный, рассудительный, управляемый, ровный, спокойный");
        else if (e < 0.5)
            p.txtAIZ = QStringLiteral(
                "Меланхолик: легко расстраивающийся, пессимистический, сдержанный, необщительный, ровный");
        else if (n < 0.5)
            p.txtAIZ = QStringLiteral(
                "Сангвиник: общительный, контактный, разговорчивый, отзывчивый, жизнерадостный, оптимист");
        else
            p.txtAIZ =
                QStringLiteral("Холерик: чувствительный, беспокойный, возбудимый, изменчивый, оптимистичный, активный");
    } else {
        p.txtAIZ = kNotTaken;
    }

    if (p.SpiDone) {
        const double sps = number(s.sps);
        const float spl = single(s.SpL);
        p.fraSPI = QStringLiteral("Тревожность (Ситуативная = ") + SignedNumberText(sps) +
                   QStringLiteral(" Личностная = ") + SignedNumberText(spl) + QStringLiteral(")");
        p.txtSPI = (sps >= 0.5 ? QStringLiteral("Ситуативная тревожность высокая, ")
                               : QStringLiteral("Ситуативная тревожность низкая, ")) +
                   (spl >= 0.5f ? QStringLiteral("личностная тревожность высокая, ")
                                : QStringLiteral("личностная  тревожность низкая, "));
    } else {
        p.txtSPI = kNotTaken;
    }
    return p;
}

Feature behaviourFeature(const QString& type, int numOP)
{
    const KeirseyTypeText* t = keirseyType(type);
    if (!t)
        return {};
    return {featureHeading(t->group, numOP), joined(featureFragments(t->group, numOP))};
}

int nextFeature(int numOP) { return numOP >= 14 ? 1 : numOP + 1; }

bool refreshScores(Recordset& students, SessionContext& s, QString* error)
{
    bool found = false;
    for (bool read = students.moveFirst();; read = students.moveNext()) {
        if (!read) {
            if (error)
                *error = students.lastError();
            return false;
        }
        if (students.eof())
            break;
        if (!sameValue(students.field(QStringLiteral("NumZach")), s.NumZach))
            continue;
        found = true;
        auto f = [&](const char* name) { return students.field(QString::fromLatin1(name)); };
        s.mf = f("mf");
        s.KeE = f("KeE");
        s.kei = f("kei");
        s.KeS = f("KeS");
        s.KeN = f("KeN");
        s.KeT = f("KeT");
        s.KeF = f("KeF");
        s.KeJ = f("KeJ");
        s.KeP = f("KeP");
        s.meh = f("meh");
        s.AzE = f("AzE");
        s.AzN = f("AzN");
        s.sps = f("sps");
        const Value spl = f("SpL");
        s.SpL = spl.isNull() ? spl : Value(double(float(spl.numberOr(0))));
    }
    return found;
}

} // namespace tavix::psych
