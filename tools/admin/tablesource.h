#pragma once
// Tables as an old store holds them, before they are mapped into ours: names, column kinds and
// rows of raw values. The Access reader feeds it from a file; tests feed it with rows of their
// own, so the mapping is tested without an Access file.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

#include <functional>

namespace tavix::admin {

// The kinds of column an Access table has.
enum class SourceType {
    Boolean,
    Byte,
    Integer,
    Long,
    Money,
    Single,
    Double,
    DateTime,
    Text,
    Memo,
    Binary,
    Ole,
    Numeric,
    Guid,
    Other
};

// "Целое", "Дата/время": the kind as Access shows it, for the report.
QString sourceTypeName(SourceType type);

// A day number of Access (days from 1899-12-30; the fraction is the time of day, counted
// forward from midnight even for days before the zero day) split into date and time, exactly
// to the millisecond. False for a number outside the years 100..9999 or not finite.
bool dayNumberToDateTime(double dayNumber, QDate* date, QTime* time);

struct SourceValue {
    enum class Kind { Null, Number, Text, DayNumber, Bytes };

    Kind kind = Kind::Null;
    double number = 0; // Number and DayNumber
    QString text;
    QByteArray bytes;

    static SourceValue null() { return {}; }
    static SourceValue num(double n) { return {Kind::Number, n, {}, {}}; }
    static SourceValue str(const QString& t) { return {Kind::Text, 0, t, {}}; }
    static SourceValue day(double d) { return {Kind::DayNumber, d, {}, {}}; }
    static SourceValue blob(const QByteArray& b) { return {Kind::Bytes, 0, {}, b}; }
    bool isNull() const { return kind == Kind::Null; }
};

struct SourceColumn {
    QString name;
    SourceType type = SourceType::Text;
};

struct SourceTable {
    QString name;
    QVector<SourceColumn> columns;
    qint64 rowCount = 0; // as the file's table definition says; rows read may differ
};

using SourceRow = QVector<SourceValue>;
// Receives one row; returning false stops the reading.
using RowSink = std::function<bool(const SourceRow&)>;

class TableSource {
public:
    virtual ~TableSource() = default;
    // The user tables (no system tables), in the order they are listed in the file.
    virtual const QVector<SourceTable>& tables() const = 0;
    // Reads the rows of tables()[index] in the file's order, one call of `sink` each. False with a
    // message when the table cannot be read to its end (rows handed over before stay handed over).
    virtual bool readRows(int index, const RowSink& sink, QString* error) = 0;
    // What the report says of the file itself: its format, password, encoding, code page.
    virtual QStringList notes() const = 0;
    // The damage passed over while reading in the mode that takes what can be read: one line a
    // page or row, with the table and the page. Empty for a source read whole.
    virtual QStringList damage() const { return {}; }
};

} // namespace tavix::admin
