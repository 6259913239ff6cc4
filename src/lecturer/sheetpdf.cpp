/*
 * Paints two A4 documents, a grade sheet and a student's card, and saves either as a PDF. Each
 * painter works down the page with a running y in device units, and its small lambdas share that
 * y, so the order of their calls is the layout. Heights come from font metrics measured on the
 * target device, which lets the same code serve a printer and a 300 dpi PDF. The two file
 * functions wrap a painter between opening a QSaveFile and committing it.
 */
#include "lecturer/sheetpdf.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace tavix::lecturer {

namespace {

QFont sheetFont(double points, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Serif"));
    // The hint steers Qt to another serif face where the named family is not installed.
    f.setStyleHint(QFont::Serif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Column widths in parts of the table's width.
constexpr double kWidths[] = {0.06, 0.33, 0.13, 0.11, 0.13, 0.24};

} // namespace

int paintGradeSheet(QPagedPaintDevice* device, const GradeSheet& sheet)
{
    // The layout is set before the painter begins and before the width and height are read, since
    // both depend on it.
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 12, 15),
                                      QPageLayout::Millimeter));
    QPainter p(device);
    // The device's size here is the area inside the margins, so (0, 0) is the margins' corner, not
    // the paper's.
    const QRectF page(0, 0, device->width(), device->height());
    const QFont text = sheetFont(11), bold = sheetFont(11, true), title = sheetFont(14, true), small = sheetFont(9);
    const QFont cells = sheetFont(10), heads = sheetFont(9, true);
    p.setFont(text);
    // The height of a text line with its spacing; row heights, gaps and page limits below are
    // multiples of it.
    const double line = QFontMetricsF(text, device).height() * 1.35;
    double y = 0;
    int pages = 1;
    auto centred = [&](const QString& s, const QFont& f) {
        p.setFont(f);
        const double h = QFontMetricsF(f, device).height() * 1.3;
        p.drawText(QRectF(0, y, page.width(), h), Qt::AlignHCenter | Qt::AlignVCenter, s);
        y += h;
    };
    auto left = [&](const QString& s, const QFont& f) {
        p.setFont(f);
        p.drawText(QRectF(0, y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter, s);
        y += line;
    };
    // Takes the bottom line of the page without moving y. It is called on leaving a page and once
    // at the end, so each page gets its number.
    auto footer = [&] {
        p.setFont(small);
        p.drawText(QRectF(0, page.height() - line, page.width(), line), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Лист %1").arg(pages));
    };
    auto newPage = [&] {
        // The footer goes first, while the painter is still on the old page and the counter still
        // holds its number.
        footer();
        device->newPage();
        ++pages;
        y = 0;
    };
    const QStringList headers = sheetHeaders();
    // A line of the table; the header's (`header`) is two lines high and wraps its titles.
    auto row = [&](const QStringList& texts, const QFont& f, bool header = false) {
        p.setFont(f);
        const double h = header ? line * 1.8 : line;
        double x = 0;
        // Each text takes its width from kWidths by index, so a row may have at most six. The six
        // parts add up to 1.00, which makes the table exactly as wide as the page area.
        for (int i = 0; i < texts.size(); ++i) {
            const QRectF cell(x, y, kWidths[i] * page.width(), h);
            p.drawRect(cell);
            const QRectF inner = cell.adjusted(line * 0.15, 0, -line * 0.15, 0);
            // The second and sixth columns, the two widest, are aligned left in the body;
            // everything else and the whole header is centred.
            const Qt::Alignment a = (i == 1 || i == 5) && !header ? Qt::AlignLeft : Qt::AlignHCenter;
            // Only the header wraps. A body text too long for its cell is cut with an ellipsis, so
            // a row stays one line high and the page check can count on it.
            if (header)
                p.drawText(inner, int(a | Qt::AlignVCenter) | Qt::TextWordWrap, texts[i]);
            else
                p.drawText(inner, a | Qt::AlignVCenter,
                           QFontMetricsF(f, device).elidedText(texts[i], Qt::ElideRight, inner.width()));
            x += cell.width();
        }
        y += h;
    };

    for (const QString& h : sheet.heading)
        centred(h, text);
    y += line * 0.5;
    centred(QStringLiteral("ВЕДОМОСТЬ"), title);
    centred(QStringLiteral("результатов тестирования"), bold);
    y += line * 0.3;
    left(QStringLiteral("Группа: %1").arg(sheet.group.isEmpty() ? QStringLiteral("все группы") : sheet.group), text);
    left(QStringLiteral("Дисциплина: %1").arg(sheet.discipline), text);
    left(QStringLiteral("Тест: %1").arg(sheet.test), text);
    left(QStringLiteral("Дата: %1").arg(sheet.date.toString(QStringLiteral("dd.MM.yyyy"))), text);
    y += line * 0.3;
    row(headers, heads, true);
    for (const SheetLine& l : sheet.lines) {
        // The lowest 1.5 lines are kept for the footer. On a page 40 lines high a row starting at
        // 37.5 still fits, as it ends at 38.5, while one starting at 38 opens a new page under a
        // repeated header.
        if (y + line > page.height() - line * 1.5) {
            newPage();
            row(headers, heads, true);
        }
        row(sheetCells(l), cells);
    }
    // The totals and the signature stay together on one page.
    const double tail = line * (sheet.totals.size() + 5);
    if (y + line + tail > page.height() - line * 1.5)
        newPage();
    y += line * 0.6;
    left(QStringLiteral("Итого студентов: %1").arg(sheet.lines.size()), bold);
    for (const auto& [words, count] : sheet.totals)
        left(QStringLiteral("    %1: %2").arg(words).arg(count), text);
    y += line;
    left(QStringLiteral("Преподаватель ____________________ / ____________________ /"), text);
    left(QStringLiteral("Подпись                                    Фамилия, инициалы"), small);
    // The last page is never left through newPage, so it gets its footer here.
    footer();
    return pages;
}

// Laid out like the grade sheet but without page numbers; the count of pages is only returned.
int paintStudentCard(QPagedPaintDevice* device, const StudentCard& card)
{
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 12, 15),
                                      QPageLayout::Millimeter));
    QPainter p(device);
    const double width = device->width(), height = device->height();
    const QFont text = sheetFont(11), bold = sheetFont(11, true), title = sheetFont(14, true), cells = sheetFont(10);
    const double line = QFontMetricsF(text, device).height() * 1.35;
    double y = 0;
    int pages = 1;
    auto put = [&](const QString& s, const QFont& f, Qt::Alignment a = Qt::AlignLeft) {
        p.setFont(f);
        p.drawText(QRectF(0, y, width, line), a | Qt::AlignVCenter, s);
        y += line;
    };
    put(QStringLiteral("РЕЗУЛЬТАТЫ ТЕСТИРОВАНИЯ"), title, Qt::AlignHCenter);
    y += line * 0.3;
    put(QStringLiteral("Студент: %1").arg(card.name), bold);
    put(QStringLiteral("Номер зачётной книжки: %1").arg(card.zach), text);
    put(QStringLiteral("Группа: %1").arg(card.group), text);
    put(QStringLiteral("Дисциплина: %1").arg(card.discipline), text);
    put(QStringLiteral("Дата: %1").arg(card.date.toString(QStringLiteral("dd.MM.yyyy"))), text);
    y += line * 0.3;
    // Parts of the page width that add up to 1.00, in the order of StudentCard's attempt fields.
    constexpr double widths[] = {0.36, 0.11, 0.15, 0.14, 0.24};
    const QStringList headers = {QStringLiteral("Тест"), QStringLiteral("Попытка"), QStringLiteral("Дата"),
                                 QStringLiteral("Результат, %"), QStringLiteral("Оценка")};
    auto row = [&](const QStringList& values, const QFont& f) {
        p.setFont(f);
        double x = 0;
        // The bound of 5 matches the widths: further values are dropped, and a shorter list draws
        // fewer cells.
        for (int i = 0; i < values.size() && i < 5; ++i) {
            const QRectF cell(x, y, widths[i] * width, line);
            p.drawRect(cell);
            const QRectF inner = cell.adjusted(line * 0.15, 0, -line * 0.15, 0);
            p.drawText(inner, (i == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter,
                       QFontMetricsF(f, device).elidedText(values[i], Qt::ElideRight, inner.width()));
            x += cell.width();
        }
        y += line;
    };
    row(headers, bold);
    for (const QStringList& a : card.attempts) {
        // One spare line is enough at the bottom here, since no footer is drawn.
        if (y + line > height - line) {
            device->newPage();
            ++pages;
            y = 0;
            row(headers, bold);
        }
        row(a, cells);
    }
    // With no attempts the table is its header row alone, and this line stands beneath it.
    if (card.attempts.isEmpty())
        put(QStringLiteral("Попыток нет."), text);
    return pages;
}

bool writeStudentCardPdf(const QString& path, const StudentCard& card, QString* error)
{
    // Until commit the data goes to a temporary file, so a return before it leaves a file already
    // at the path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Не удалось создать файл %1: %2").arg(path, file.errorString());
        return false;
    }
    {
        // The inner scope ends the writer, which holds a pointer to the file, before the file is
        // committed.
        QPdfWriter pdf(&file);
        // Set before painting, because all positions are computed from the device's resolution.
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("Результаты: %1").arg(card.name));
        pdf.setCreator(QStringLiteral("Tavix"));
        paintStudentCard(&pdf, card);
    }
    // A write error during the painting also surfaces here: commit then fails and the temporary
    // file is discarded.
    if (!file.commit()) {
        *error = QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool writeGradeSheetPdf(const QString& path, const GradeSheet& sheet, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Не удалось создать файл %1: %2").arg(path, file.errorString());
        return false;
    }
    {
        // As with the card, the writer must be gone before the commit below.
        QPdfWriter pdf(&file);
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("Ведомость: %1").arg(sheet.discipline));
        pdf.setCreator(QStringLiteral("Tavix"));
        paintGradeSheet(&pdf, sheet);
    }
    if (!file.commit()) {
        *error = QStringLiteral("Не удалось записать файл %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace tavix::lecturer
