#pragma once
// A table with typed cells, written as an XLSX workbook (libxlsxwriter), as CSV (RFC 4180, UTF-8
// with a byte-order mark) or as aligned plain text.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace tavix::admin {

// A number as the store means it: a single-precision value read as a double becomes the shortest
// decimal of that single (43.8); any other number is itself.
double storeMeant(double v);

struct Cell {
    enum class Kind { Empty, Number, Text, Date };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text;
    QDate date;

    static Cell empty() { return {}; }
    // NaN gives an empty cell; the number is kept as storeMeant gives it.
    static Cell of(double v);
    static Cell of(const QString& t);
    static Cell of(const QDate& d);
};

struct SheetColumn {
    QString title;
    int width = 10;   // in characters
    int decimals = 0; // for numbers: shown with this many decimals (XLSX keeps the full value)
};

struct Sheet {
    QString name;
    QList<SheetColumn> columns;
    QList<QList<Cell>> rows;
};

// One workbook, one worksheet per sheet, the header row frozen. False with the message.
bool writeXlsx(const QString& path, const QList<Sheet>& sheets, QString* error);
// A text cell that a spreadsheet would take for a formula (it begins with =, +, -, @, a tab or a
// carriage return, and is not a plain number) with an apostrophe before it, the usual guard of
// spreadsheet files: the text shows as it is and nothing runs.
QString formulaSafe(const QString& text);
// `russian`: ';' between fields, a decimal comma and dates as DD.MM.YYYY. Text cells and titles
// pass through formulaSafe; numbers stay numbers.
QByteArray csvOf(const Sheet& sheet, bool russian);
QString textOf(const Sheet& sheet);
// A number as the CSV and text forms write it.
QString numberText(double v, int decimals, bool russian);

} // namespace tavix::admin
