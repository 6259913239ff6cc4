/*
 * Turns sheets of typed cells into CSV, aligned plain text or an xlsx workbook. The Cell::of
 * overloads make the cells, turning NaN, an empty string or an invalid date into an empty cell.
 * CSV and plain text share one conversion of cells to strings, while the workbook gets native
 * numbers and dates and leaves their look to cell formats. In all three outputs the column list
 * sets the table's width: cells beyond it are dropped, and short rows leave the remaining columns
 * blank.
 */
#include "sheet.h"

#include <QFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <charconv>
#include <cmath>

namespace tavix::admin {

double storeMeant(double v)
{
    // A value that does not survive the trip through float, such as 43.8 held as a true double,
    // already has its own precision and is returned as it is, like NaN and the infinities.
    if (!std::isfinite(v) || double(float(v)) != v)
        return v;
    // A single-precision field's value: the shortest decimal that reads back as the same single
    // (43.8, not the 43.79999923706055 that the single is as a double). A double that is exactly a
    // single with a short decimal form, as 0.5 or 12, reads back as itself.
    char digits[64];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, float(v));
    if (ec != std::errc())
        return v;
    // from_chars leaves its target untouched when it fails, so v is the fallback.
    double meant = v;
    std::from_chars(digits, end, meant);
    return meant;
}

Cell Cell::of(double v)
{
    Cell c;
    if (!std::isnan(v)) {
        c.kind = Kind::Number;
        c.number = storeMeant(v);
    }
    return c;
}

Cell Cell::of(const QString& t)
{
    Cell c;
    if (!t.isEmpty()) {
        c.kind = Kind::Text;
        c.text = t;
    }
    return c;
}

Cell Cell::of(const QDate& d)
{
    Cell c;
    if (d.isValid()) {
        c.kind = Kind::Date;
        c.date = d;
    }
    return c;
}

QString numberText(double v, int decimals, bool russian)
{
    if (std::isnan(v))
        return {};
    QString s = decimals > 0 ? QString::number(v, 'f', decimals) : QString::number(v, 'f', 0);
    if (s == u"-0" || (s.startsWith(u"-0.") && s.mid(1).toDouble() == 0))
        s.remove(0, 1);
    if (russian)
        s.replace(u'.', u',');
    return s;
}

namespace {

QString cellText(const Cell& c, const SheetColumn& column, bool russian)
{
    switch (c.kind) {
    case Cell::Kind::Empty: return {};
    case Cell::Kind::Number: return numberText(c.number, column.decimals, russian);
    case Cell::Kind::Text: return c.text;
    case Cell::Kind::Date:
        return russian ? c.date.toString(QStringLiteral("dd.MM.yyyy")) : c.date.toString(Qt::ISODate);
    }
    return {};
}

// A number written as text ("-5", "+3,5"): a spreadsheet reads it as that number, never a formula.
bool numberLike(const QString& s)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?$"));
    return number.match(s).hasMatch();
}

// Quotes a field only when it holds the separator, a quote or a line break, and doubles the inner
// quotes: a"b becomes "a""b".
QString csvField(const QString& s, QChar separator)
{
    if (!s.contains(separator) && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r'))
        return s;
    QString quoted = s;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString lxwMessage(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

} // namespace

// Puts an apostrophe before text whose first character could make a spreadsheet read it as a
// formula: "=A1" becomes "'=A1". Plain signed numbers such as "-5" pass unchanged, but "-5+A1"
// gets the apostrophe.
QString formulaSafe(const QString& text)
{
    if (text.isEmpty() || numberLike(text))
        return text;
    const QChar first = text[0];
    if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r')
        return u'\'' + text;
    return text;
}

QByteArray csvOf(const Sheet& sheet, bool russian)
{
    // Russian numbers carry a decimal comma, so a comma separator would force quotes around every
    // fraction; the semicolon avoids that.
    const QChar sep = russian ? u';' : u',';
    QString out;
    QStringList header;
    for (const SheetColumn& c : sheet.columns)
        header << csvField(formulaSafe(c.title), sep);
    out += header.join(sep) + QStringLiteral("\r\n");
    for (const QList<Cell>& row : sheet.rows) {
        QStringList fields;
        for (int i = 0; i < sheet.columns.size(); ++i) {
            // Only text cells get the formula guard; numbers and dates are written as formatted.
            // The guard runs before csvField, since after quoting the first character would be the
            // quote mark.
            const bool text = i < row.size() && row[i].kind == Cell::Kind::Text;
            const QString t = i < row.size() ? cellText(row[i], sheet.columns[i], russian) : QString();
            fields << csvField(text ? formulaSafe(t) : t, sep);
        }
        out += fields.join(sep) + QStringLiteral("\r\n");
    }
    // The UTF-8 byte order mark lets Excel recognise the encoding, which Cyrillic text depends on.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

QString textOf(const Sheet& sheet)
{
    QList<QStringList> table;
    QStringList header;
    for (const SheetColumn& c : sheet.columns)
        header << c.title;
    table << header;
    for (const QList<Cell>& row : sheet.rows) {
        QStringList line;
        for (int i = 0; i < sheet.columns.size(); ++i) {
            QString t = i < row.size() ? cellText(row[i], sheet.columns[i], false) : QString();
            // A line break inside a cell would split its row in the output.
            t.replace(u'\n', u' ');
            // A dash marks a cell that is present but empty; a cell the row does not have stays
            // blank.
            line << (t.isEmpty() && i < row.size() && row[i].kind == Cell::Kind::Empty ? QStringLiteral("—") : t);
        }
        table << line;
    }
    // Widths are measured over the header and the final cell texts, so the table must be complete
    // by now.
    QList<int> widths(sheet.columns.size(), 0);
    for (const QStringList& line : std::as_const(table))
        for (int i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], int(line[i].size()));
    QString out;
    for (int r = 0; r < table.size(); ++r) {
        QStringList cells;
        for (int i = 0; i < table[r].size(); ++i) {
            // Row 0 of the table is the header, so table row r shows sheet.rows[r - 1]. Numbers
            // are aligned right, everything else left.
            const bool numeric =
                r > 0 && i < sheet.rows[r - 1].size() && sheet.rows[r - 1][i].kind == Cell::Kind::Number;
            cells << (numeric ? table[r][i].rightJustified(widths[i]) : table[r][i].leftJustified(widths[i]));
        }
        QString line = cells.join(QStringLiteral("  "));
        // Left alignment pads the last column too; those trailing spaces are cut.
        while (line.endsWith(u' '))
            line.chop(1);
        out += line + u'\n';
        if (r == 0) {
            QStringList rule;
            for (int w : std::as_const(widths))
                rule << QString(w, u'-');
            out += rule.join(QStringLiteral("  ")) + u'\n';
        }
    }
    return out;
}

bool writeXlsx(const QString& path, const QList<Sheet>& sheets, QString* error)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) {
        *error = QStringLiteral("Файл %1 не создаётся").arg(path);
        return false;
    }
    lxw_format* header = workbook_add_format(wb);
    format_set_bold(header);
    format_set_text_wrap(header);
    format_set_align(header, LXW_ALIGN_VERTICAL_TOP);
    format_set_bottom(header, LXW_BORDER_THIN);
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    // One format for each count of decimals from 0 to 4: d = 2 gives the pattern "0.00". The
    // workbook owns the formats and frees them when it is closed.
    lxw_format* numberFormats[5];
    for (int d = 0; d < 5; ++d) {
        numberFormats[d] = workbook_add_format(wb);
        const QByteArray pattern = d == 0 ? QByteArray("0") : QByteArray("0.") + QByteArray(d, '0');
        format_set_num_format(numberFormats[d], pattern.constData());
    }
    lxw_error status = LXW_NO_ERROR;
    for (const Sheet& sheet : sheets) {
        // Excel allows at most 31 characters in a sheet name.
        const QByteArray name = sheet.name.left(31).toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
        if (!ws) {
            status = LXW_ERROR_MEMORY_MALLOC_FAILED;
            break;
        }
        worksheet_freeze_panes(ws, 1, 0);
        for (int c = 0; c < sheet.columns.size(); ++c) {
            const SheetColumn& col = sheet.columns[c];
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), col.width, nullptr);
            worksheet_write_string(ws, 0, lxw_col_t(c), col.title.toUtf8().constData(), header);
        }
        // The break after a failed cell leaves only the column loop; this condition then ends the
        // rows, and the check below them ends the sheets.
        for (int r = 0; r < sheet.rows.size() && status == LXW_NO_ERROR; ++r) {
            const QList<Cell>& row = sheet.rows[r];
            for (int c = 0; c < row.size() && c < sheet.columns.size(); ++c) {
                const Cell& cell = row[c];
                // Row 0 holds the frozen header, so data starts one row lower.
                const auto rr = lxw_row_t(r + 1);
                const auto cc = lxw_col_t(c);
                switch (cell.kind) {
                case Cell::Kind::Empty: break;
                case Cell::Kind::Number:
                    // A column asking for more than 4 decimals is shown with 4; the cell still
                    // stores the unrounded number.
                    status = worksheet_write_number(ws, rr, cc, cell.number,
                                                    numberFormats[std::clamp(sheet.columns[c].decimals, 0, 4)]);
                    break;
                case Cell::Kind::Text:
                    // Written as a string cell, so text beginning with "=" stays text and needs no
                    // formulaSafe.
                    status = worksheet_write_string(ws, rr, cc, cell.text.toUtf8().constData(), nullptr);
                    break;
                case Cell::Kind::Date: {
                    lxw_datetime dt{cell.date.year(), cell.date.month(), cell.date.day(), 0, 0, 0};
                    status = worksheet_write_datetime(ws, rr, cc, &dt, dateFormat);
                    break;
                }
                }
                if (status != LXW_NO_ERROR)
                    break;
            }
        }
        if (status != LXW_NO_ERROR)
            break;
    }
    // Closing writes the file and also frees the workbook, so it runs even after an earlier
    // failure; that earlier status is the one reported.
    const lxw_error closed = workbook_close(wb);
    if (status == LXW_NO_ERROR)
        status = closed;
    if (status != LXW_NO_ERROR) {
        *error = QStringLiteral("Файл %1 не записан: %2").arg(path, lxwMessage(status));
        // Removes what a failed write may have left at the path, so a partial workbook is not
        // taken for a finished one.
        QFile::remove(path);
        return false;
    }
    return true;
}

} // namespace tavix::admin
