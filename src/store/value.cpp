/*
 * Converts and compares field values of differing kinds. toNumber is the common ground: the mixed
 * comparisons and the sum go through it, and it passes texts to strictNumber. A failed conversion
 * gives an empty result or an invalid date, never an error, so callers test the result.
 */
#include "store/value.h"

#include "base/numbers.h"

namespace tavix {

namespace {
// Day 0 of the count: 1 January 1900 is day 2, and earlier dates than day 0 are negative.
const QDate kDayZero(1899, 12, 30);

std::optional<double> strictNumber(const QString& text)
{
    // Marks and ranks ("0", "1", "12") are most of the texts read as numbers: plain digits are
    // read here, anything else as QString reads a number.
    if (const qsizetype n = text.size(); n > 0 && n <= 9) {
        const QChar* c = text.constData();
        qint64 v = 0;
        qsizetype i = 0;
        for (; i < n && c[i] >= u'0' && c[i] <= u'9'; ++i)
            v = v * 10 + (c[i].unicode() - u'0');
        if (i == n)
            return double(v);
    }
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}
} // namespace

std::optional<double> Value::toNumber() const
{
    switch (m_kind) {
    case Kind::Number: return m_number;
    case Kind::Text: return strictNumber(m_text);
    case Kind::Date: return double(kDayZero.daysTo(m_date));
    case Kind::Null: break;
    }
    return std::nullopt;
}

QString Value::toText() const
{
    switch (m_kind) {
    case Kind::Number: return SignedNumberText(m_number).trimmed();
    case Kind::Text: return m_text;
    case Kind::Date: return m_date.toString(QStringLiteral("dd.MM.yyyy"));
    case Kind::Null: break;
    }
    return {};
}

QDate Value::toDate() const
{
    if (m_kind == Kind::Date)
        return m_date;
    if (m_kind == Kind::Text) {
        const QString t = m_text.trimmed();
        // Ten characters are the length of yyyy-MM-dd, so a time written after the date is
        // dropped.
        QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        return d;
    }
    // A number is not turned back into a date, although toNumber goes the other way.
    return {};
}

QString Value::debugText() const
{
    switch (m_kind) {
    case Kind::Number: return SignedNumberText(m_number).trimmed();
    case Kind::Text: return m_text;
    case Kind::Date: return m_date.toString(Qt::ISODate);
    case Kind::Null: break;
    }
    return QStringLiteral("Null");
}

namespace {
bool compare(const Value& a, const Value& b, Qt::CaseSensitivity cs)
{
    if (a.isNull() || b.isNull())
        return false;
    // Two texts must be met before the numeric comparison: "1" and "01" differ as texts, yet each
    // equals the number 1.
    if (a.isText() && b.isText())
        return a.toText().compare(b.toText(), cs) == 0;
    if (a.isDate() && b.isDate())
        return a.toDate() == b.toDate();
    const auto x = a.toNumber();
    const auto y = b.toNumber();
    return x && y && *x == *y;
}
} // namespace

bool sameValue(const Value& a, const Value& b) { return compare(a, b, Qt::CaseSensitive); }
bool sameValueNoCase(const Value& a, const Value& b) { return compare(a, b, Qt::CaseInsensitive); }

Value operator+(const Value& a, const Value& b)
{
    const auto x = a.toNumber();
    const auto y = b.toNumber();
    if (!x || !y || a.isNull() || b.isNull())
        return {};
    // Numeric texts are added, not joined: 2 and "3" give 5.
    return Value(*x + *y);
}

} // namespace tavix
