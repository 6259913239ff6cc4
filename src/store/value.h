#pragma once
// A field value as the store hands it out: a number, a text, a date, or no value (null).
// Arithmetic or comparison with a null gives no value, and a null never matches a lookup.

#include <QDate>
#include <QString>
#include <optional>

namespace tavix {

class Value {
public:
    enum class Kind { Null, Number, Text, Date };

    Value() = default;
    Value(double n) : m_kind(Kind::Number), m_number(n) {}
    Value(int n) : m_kind(Kind::Number), m_number(n) {}
    Value(qint64 n) : m_kind(Kind::Number), m_number(double(n)) {}
    Value(const QString& t) : m_kind(Kind::Text), m_text(t) {}
    Value(const char* t) : m_kind(Kind::Text), m_text(QString::fromUtf8(t)) {}
    Value(const QDate& d) : m_kind(d.isValid() ? Kind::Date : Kind::Null), m_date(d) {}

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isNumber() const { return m_kind == Kind::Number; }
    bool isText() const { return m_kind == Kind::Text; }
    bool isDate() const { return m_kind == Kind::Date; }

    // The value as a number: a number as it is, a text that holds exactly one number
    // (blanks around it allowed), a date as its day count from 1899-12-30; otherwise none.
    std::optional<double> toNumber() const;
    // The number, or `fallback` when there is none.
    double numberOr(double fallback) const { return toNumber().value_or(fallback); }
    // The value as text: numbers without the leading blank, dates as DD.MM.YYYY, null as "".
    QString toText() const;
    QDate toDate() const;

    // How a value is written in a scenario's output and in messages for developers.
    QString debugText() const;

    bool operator==(const Value&) const = default;

private:
    Kind m_kind = Kind::Null;
    double m_number = 0;
    QString m_text;
    QDate m_date;
};

// True when both have a value and the values are equal: numbers by value (a numeric text
// counts as its number), texts exactly, dates by day.
bool sameValue(const Value& a, const Value& b);
// As sameValue, but texts are compared without regard to letter case.
bool sameValueNoCase(const Value& a, const Value& b);

// Sum with null propagation: no value when either side has none or is not a number.
Value operator+(const Value& a, const Value& b);

} // namespace tavix
