// The document model (model.h) into a QTextDocument: runs into character formats, paragraph
// properties into block formats, tables onto one grid of columns with spans for merged cells,
// pictures into image resources. Twips become layout pixels at 96 per inch.

#include "rtf/codepage.h"
#include "rtf/parser.h"
#include "rtf/reader.h"

#include <QAbstractTextDocumentLayout>
#include <QtMath>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <unordered_map>

namespace tavix::rtf::detail {

namespace {

constexpr size_t kMaxGridColumns = 64;


struct CharPropsHash {
    size_t operator()(const CharProps& c) const noexcept
    {
        size_t h = size_t(c.font) * 1000003u;
        h ^= size_t(c.halfPoints) * 7919u + size_t(c.raise + 500) * 31u;
        h ^= size_t(c.fg + 1) * 131u + size_t(c.bg + 1) * 65599u;
        h ^= size_t(c.vpos + 1) | size_t(c.underline) << 2 | size_t(c.bold) << 6 | size_t(c.italic) << 7 |
             size_t(c.strike) << 8 | size_t(c.caps) << 9 | size_t(c.smallCaps) << 10;
        return h;
    }
};

// "Times New Roman Cyr", "Arial CYR": the Cyrillic variants of old Windows are the same faces.
QString cleanFamily(QString name)
{
    for (const char* suffix : {" CYR", " (W1)", " Cyr"}) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) {
            name.chop(qsizetype(qstrlen(suffix)));
            break;
        }
    }
    return name.trimmed();
}

class Builder {
public:
    Builder(const Document& model, QTextDocument& doc, double scale)
        : m_(model), d_(doc), scale_(scale), ppt_(kPixelsPerTwip * scale)
    {
    }
    void run();

private:
    QColor colour(int index) const { return index >= 0 && index < m_.colours.size() ? m_.colours.at(index) : QColor(); }
    const QTextCharFormat& charFormat(const CharProps& c);
    QTextBlockFormat blockFormat(const ParaProps& p) const;
    // `freeBlock`: the cursor stands in an empty block the first paragraph takes. In a cell's
    // first block the character format is the cell's own and is left alone.
    void emitBlocks(QTextCursor& cursor, const std::vector<Block>& blocks, bool freeBlock, bool cellStart = false);
    void emitParagraph(QTextCursor& cursor, const Paragraph& p, bool freeBlock, bool cellStart);
    void emitTable(QTextCursor& cursor, const Table& t, bool freeBlock);
    void emitBox(QTextCursor& cursor, const Table& t, bool freeBlock);
    void setBorders(QTextTableCellFormat& cf, const Border* const sides[4]) const;
    void fillCell(QTextTableCell cell, QTextTableCellFormat cf, const Cell* content);
    void fillVertical(QTextTableCell cell, QTextTableCellFormat cf, const Cell& content, int flow, double length);
    double contentHeight(const std::vector<Block>& blocks) const;
    void emitText(QTextCursor& cursor, const Paragraph& p, const Inline& in, int& tabs);
    QString imageName(int index);

    double px(int twips) const { return twips * ppt_; }

    const Document& m_;
    QTextDocument& d_;
    double scale_; // of the whole document: the window's factor and the reader's zoom
    double ppt_;   // layout pixels a twip
    QString defaultFamily_;
    std::unordered_map<CharProps, QTextCharFormat, CharPropsHash> formats_;
    std::vector<QString> imageNames_;
    // The width, in twips, that a table or box here may take: the page's between its margins, a
    // cell's inside it. Wider tables are narrowed to it, as Word keeps cells to the page.
    double available_ = 0;
    bool inSpanningCell_ = false;        // what is being built is in a cell spanning columns
    int verticals_ = 0;                  // pictures of vertical cell text
    qint64 verticalPixels_ = 16'000'000; // what they may take together
};

void Builder::run()
{
    const auto deff = m_.fonts.constFind(m_.defaultFont);
    defaultFamily_ =
        deff != m_.fonts.constEnd() && symbolFontOf(deff->name) == SymbolFont::None && !deff->name.isEmpty()
            ? cleanFamily(deff->name)
            : QStringLiteral("Times New Roman");
    d_.setUndoRedoEnabled(false);
    QFont font(defaultFamily_);
    font.setPointSizeF(12 * scale_);
    d_.setDefaultFont(font);
    QTextOption option = d_.defaultTextOption();
    option.setTabStopDistance(px(m_.defaultTab));
    d_.setDefaultTextOption(option);
    imageNames_.resize(m_.pictures.size());
    available_ = std::max(1440, m_.paperWidth - m_.margLeft - m_.margRight);

    QTextCursor cursor(&d_);
    cursor.beginEditBlock();
    const auto rule = [&](double percent) {
        QTextBlockFormat f;
        f.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                      QTextLength(QTextLength::PercentageLength, percent));
        f.setTopMargin(12 * scale_);
        f.setBottomMargin(percent == 100 ? 12 * scale_ : 0);
        cursor.insertBlock(f, charFormat(CharProps{}));
    };
    bool freeBlock = true;
    if (!m_.header.empty()) {
        // The header stands before the body, the footer after it, each set apart by a rule.
        emitBlocks(cursor, m_.header, true);
        rule(100);
        freeBlock = false;
    }
    emitBlocks(cursor, m_.body, freeBlock);
    if (!m_.footnotes.empty() || !m_.endnotes.empty()) {
        // The notes follow the body under a short rule, as at the foot of a page.
        rule(30);
        emitBlocks(cursor, m_.footnotes, false);
        emitBlocks(cursor, m_.endnotes, false);
    }
    if (!m_.footer.empty()) {
        rule(100);
        emitBlocks(cursor, m_.footer, false);
    }
    cursor.endEditBlock();
}

const QTextCharFormat& Builder::charFormat(const CharProps& c)
{
    const auto found = formats_.find(c);
    if (found != formats_.end())
        return found->second;
    QTextCharFormat f;
    const auto font = m_.fonts.constFind(c.font);
    QString family = defaultFamily_;
    if (font != m_.fonts.constEnd() && !font->name.isEmpty() && symbolFontOf(font->name) == SymbolFont::None)
        family = cleanFamily(font->name);
    f.setFontFamilies(QStringList{family});
    if (font != m_.fonts.constEnd()) {
        switch (font->family) {
        case 1: f.setFontStyleHint(QFont::Serif); break;
        case 2: f.setFontStyleHint(QFont::SansSerif); break;
        case 3: f.setFontStyleHint(QFont::TypeWriter); break;
        case 4: f.setFontStyleHint(QFont::Cursive); break;
        case 5: f.setFontStyleHint(QFont::Decorative); break;
        default: break;
        }
    }
    f.setFontPointSize(c.halfPoints / 2.0 * scale_);
    if (c.bold)
        f.setFontWeight(QFont::Bold);
    if (c.italic)
        f.setFontItalic(true);
    switch (c.underline) {
    case UlNone: break;
    case UlDotted: f.setUnderlineStyle(QTextCharFormat::DotLine); break;
    case UlDash: f.setUnderlineStyle(QTextCharFormat::DashUnderline); break;
    case UlWave: f.setUnderlineStyle(QTextCharFormat::WaveUnderline); break;
    default: f.setUnderlineStyle(QTextCharFormat::SingleUnderline); break;
    }
    if (c.strike)
        f.setFontStrikeOut(true);
    if (c.caps)
        f.setFontCapitalization(QFont::AllUppercase);
    else if (c.smallCaps)
        f.setFontCapitalization(QFont::SmallCaps);
    if (c.vpos > 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.vpos < 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    else if (c.raise != 0)
        f.setBaselineOffset(100.0 * c.raise / c.halfPoints);
    if (const QColor fg = colour(c.fg); fg.isValid())
        f.setForeground(fg);
    if (const QColor bg = colour(c.bg); bg.isValid())
        f.setBackground(bg);
    return formats_.emplace(c, f).first->second;
}

QTextBlockFormat Builder::blockFormat(const ParaProps& p) const
{
    QTextBlockFormat f;
    switch (p.align) {
    case AlignCentre: f.setAlignment(Qt::AlignHCenter); break;
    case AlignRight: f.setAlignment(Qt::AlignRight); break;
    case AlignJustify: f.setAlignment(Qt::AlignJustify); break;
    default: f.setAlignment(Qt::AlignLeft); break;
    }
    const int left = qMax(0, p.li);
    const int first = qMax(-left, p.fi);
    if (left)
        f.setLeftMargin(px(left));
    if (p.ri > 0)
        f.setRightMargin(px(p.ri));
    if (first)
        f.setTextIndent(px(first));
    if (p.sb)
        f.setTopMargin(px(p.sb));
    if (p.sa)
        f.setBottomMargin(px(p.sa));
    if (p.sl > 0 && p.slMult)
        f.setLineHeight(100.0 * p.sl / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (p.sl > 0)
        f.setLineHeight(px(p.sl), QTextBlockFormat::MinimumHeight);
    else if (p.sl < 0)
        f.setLineHeight(px(-p.sl), QTextBlockFormat::FixedHeight);
    // Qt counts tab positions from where the line starts, Word from the page margin: take the
    // first line's start, where tabs are met most. A hanging first line also stops at the left
    // indent, as in Word, so that list text after "1.\t" lines up with the lines below.
    QList<QTextOption::Tab> tabs;
    const int lineStart = left + first;
    if (first < 0)
        tabs.append(QTextOption::Tab(px(-first), QTextOption::LeftTab));
    for (const TabStop& t : p.tabs) {
        const double pos = px(t.pos - lineStart);
        if (pos <= 0)
            continue;
        QTextOption::TabType type = QTextOption::LeftTab;
        QChar delimiter;
        if (t.kind == 1)
            type = QTextOption::CenterTab;
        else if (t.kind == 2)
            type = QTextOption::RightTab;
        else if (t.kind == 3) {
            type = QTextOption::DelimiterTab;
            delimiter = QLatin1Char(',');
        }
        tabs.append(QTextOption::Tab(pos, type, delimiter));
    }
    if (!tabs.isEmpty()) {
        std::sort(tabs.begin(), tabs.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
        f.setTabPositions(tabs);
    }
    if (const QColor bg = colour(p.shading); bg.isValid())
        f.setBackground(bg);
    if (p.pageBreakBefore)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return f;
}

QString Builder::imageName(int index)
{
    QString& name = imageNames_[size_t(index)];
    if (!name.isEmpty())
        return name;
    name = QStringLiteral("rtf-picture:%1").arg(index);
    const Picture& pic = m_.pictures[size_t(index)];
    d_.addResource(QTextDocument::ImageResource, QUrl(name), pic.image);
    return name;
}

void Builder::emitParagraph(QTextCursor& cursor, const Paragraph& p, bool freeBlock, bool cellStart)
{
    const QTextBlockFormat bf = blockFormat(p.para);
    const QTextCharFormat& mark = charFormat(p.mark);
    if (freeBlock) {
        cursor.setBlockFormat(bf);
        if (!cellStart)
            cursor.setBlockCharFormat(mark);
    } else {
        cursor.insertBlock(bf, mark);
    }
    int tabs = 0;
    for (const Inline& in : p.inlines) {
        if (in.image >= 0) {
            const Picture& pic = m_.pictures[size_t(in.image)];
            QTextImageFormat f;
            f.setName(imageName(in.image));
            f.setWidth(pic.size.width() * ppt_);
            f.setHeight(pic.size.height() * ppt_);
            cursor.insertImage(f);
        } else {
            emitText(cursor, p, in, tabs);
        }
    }
}

// Qt draws no tab leaders: a tab that reaches a stop with a leader is underlined in its style
// (dots, dashes, a line), which draws the leader across the gap the tab leaves.
void Builder::emitText(QTextCursor& cursor, const Paragraph& p, const Inline& in, int& tabs)
{
    const bool leaders =
        std::any_of(p.para.tabs.begin(), p.para.tabs.end(), [](const TabStop& t) { return t.leader != LeaderNone; });
    if (!leaders) {
        cursor.insertText(in.text, charFormat(in.chr));
        return;
    }
    QList<TabStop> stops = p.para.tabs;
    std::sort(stops.begin(), stops.end(), [](const TabStop& a, const TabStop& b) { return a.pos < b.pos; });
    qsizetype from = 0;
    for (qsizetype i = 0; i <= in.text.size(); ++i) {
        if (i < in.text.size() && in.text.at(i) != QLatin1Char('\t'))
            continue;
        if (i > from)
            cursor.insertText(in.text.mid(from, i - from), charFormat(in.chr));
        if (i == in.text.size())
            break;
        QTextCharFormat f = charFormat(in.chr);
        const std::uint8_t leader = tabs < stops.size() ? stops.at(tabs).leader : std::uint8_t(LeaderNone);
        switch (leader) {
        case LeaderDots: f.setUnderlineStyle(QTextCharFormat::DotLine); break;
        case LeaderHyphens: f.setUnderlineStyle(QTextCharFormat::DashUnderline); break;
        case LeaderUnderline:
        case LeaderThick:
        case LeaderEquals: f.setUnderlineStyle(QTextCharFormat::SingleUnderline); break;
        default: break;
        }
        cursor.insertText(QStringLiteral("\t"), f);
        ++tabs;
        from = i + 1;
    }
}

void Builder::emitBlocks(QTextCursor& cursor, const std::vector<Block>& blocks, bool freeBlock, bool cellStart)
{
    for (const Block& b : blocks) {
        if (b.table && b.table->box) {
            emitBox(cursor, *b.table, freeBlock);
            freeBlock = true;
        } else if (b.table) {
            emitTable(cursor, *b.table, freeBlock);
            freeBlock = true;
        } else {
            emitParagraph(cursor, b.paragraph, freeBlock, cellStart);
            freeBlock = false;
        }
        cellStart = false;
    }
}

// ---- tables ---------------------------------------------------------------------------------

struct PlacedCell {
    const Cell* cell;
    const CellDef* def;
    const RowDef* row;
    int rowIndex, col, colSpan, rowSpan;
};

void Builder::emitTable(QTextCursor& cursor, const Table& t, bool freeBlock)
{
    // Every row's cell boundaries, in twips.
    std::vector<std::vector<int>> bounds(t.rows.size());
    std::vector<int> all;
    for (size_t r = 0; r < t.rows.size(); ++r) {
        const Row& row = t.rows[r];
        const size_t n = std::max(row.cells.size(), row.def.cells.size());
        std::vector<int>& b = bounds[r];
        b.push_back(row.def.left);
        for (size_t c = 0; c < n; ++c) {
            const int prev = b.back();
            int right = c < row.def.cells.size() ? row.def.cells[c].right : prev + 1440;
            // A merged cell of no width (\clmrg on the cell's own \cellx) takes no column.
            if (right <= prev && c < row.def.cells.size() && row.def.cells[c].hMerged)
                right = prev;
            else if (right <= prev)
                right = prev + 30;
            b.push_back(right);
        }
        all.insert(all.end(), b.begin(), b.end());
    }
    // One grid for the table; boundaries within a pixel or so of each other are one. Rows that
    // disagree everywhere would make a grid of thousands of columns: it is coarsened instead.
    std::sort(all.begin(), all.end());
    std::vector<int> grid;
    int tolerance = 20;
    for (;;) {
        grid.clear();
        for (int x : all)
            if (grid.empty() || x - grid.back() > tolerance)
                grid.push_back(x);
        if (grid.size() <= kMaxGridColumns + 1)
            break;
        tolerance *= 2;
    }
    if (grid.size() < 2)
        grid.push_back(grid.empty() ? 1440 : grid.back() + 1440);
    const auto column = [&grid, tolerance](int x) {
        const auto it = std::lower_bound(grid.begin(), grid.end(), x - tolerance);
        return int(std::min<ptrdiff_t>(it - grid.begin(), ptrdiff_t(grid.size()) - 1));
    };
    const int cols = int(grid.size()) - 1;
    const int rows = int(t.rows.size());
    // A table that would stand out past the page (or its cell) is narrowed to fit.
    const double extent = std::max(0, grid.front()) + double(grid.back() - grid.front());
    const double scale = extent > available_ + 30 ? available_ / extent : 1.0;
    const auto at = [&](int c) { return (grid[size_t(c)] - grid.front()) * scale; };

    // Place the cells, following horizontal and vertical merges.
    std::vector<PlacedCell> placed;
    std::vector<int> openVertical(size_t(cols), -1); // per column: the placed cell a \clvmrg joins
    for (int r = 0; r < rows; ++r) {
        const Row& row = t.rows[size_t(r)];
        const std::vector<int>& b = bounds[size_t(r)];
        static const CellDef kNoDef;
        int lastFirst = -1;
        std::vector<bool> touched(size_t(cols), false);
        for (size_t c = 0; c + 1 < b.size(); ++c) {
            const CellDef* def = c < row.def.cells.size() ? &row.def.cells[c] : &kNoDef;
            const Cell* cell = c < row.cells.size() ? &row.cells[c] : nullptr;
            if (b[c + 1] == b[c])
                continue; // a merged cell of no width
            const int col = column(b[c]);
            const int end = std::max(col + 1, column(b[c + 1]));
            if (col >= cols)
                break;
            if (def->hMerged && lastFirst >= 0) {
                PlacedCell& first = placed[size_t(lastFirst)];
                first.colSpan = std::min(end, cols) - first.col;
                continue;
            }
            if (def->vMerged && openVertical[size_t(col)] >= 0) {
                PlacedCell& top = placed[size_t(openVertical[size_t(col)])];
                if (top.colSpan == std::min(end, cols) - col && top.rowIndex + top.rowSpan == r) {
                    ++top.rowSpan;
                    for (int k = col; k < std::min(end, cols); ++k)
                        touched[size_t(k)] = true;
                    continue;
                }
            }
            placed.push_back(PlacedCell{cell, def, &row.def, r, col, std::min(end, cols) - col, 1});
            const int index = int(placed.size()) - 1;
            lastFirst = def->hMergeFirst ? index : -1;
            for (int k = col; k < std::min(end, cols); ++k) {
                openVertical[size_t(k)] = def->vMergeFirst ? index : -1;
                touched[size_t(k)] = true;
            }
        }
        for (int k = 0; k < cols; ++k)
            if (!touched[size_t(k)])
                openVertical[size_t(k)] = -1;
    }

    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setBorderCollapse(true);
    tf.setCellSpacing(0);
    tf.setCellPadding(0);
    tf.setMargin(0);
    tf.setLeftMargin(std::max(0.0, grid.front() * scale * ppt_));
    QList<QTextLength> widths;
    // In a cell that spans columns the columns of a table are shares of the cell: Qt spreads the
    // least width of what such a cell holds evenly over its columns, and the least width of a
    // table of fixed columns is all of it, which would widen a narrow column past the page.
    const bool shares = inSpanningCell_;
    for (int c = 0; c < cols; ++c)
        widths.append(shares ? QTextLength(QTextLength::PercentageLength, 100.0 * (at(c + 1) - at(c)) / at(cols))
                             : QTextLength(QTextLength::FixedLength, (at(c + 1) - at(c)) * ppt_));
    tf.setColumnWidthConstraints(widths);
    const std::uint8_t align = t.rows.front().def.align;
    tf.setAlignment(align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft);

    // Qt keeps a block before every table; one that holds nothing (the table is first in the
    // document or the cell, or follows another table) takes no room.
    if (freeBlock) {
        QTextBlockFormat none;
        none.setLineHeight(0, QTextBlockFormat::FixedHeight);
        cursor.setBlockFormat(none);
    }
    QTextTable* table = cursor.insertTable(rows, cols, tf);
    for (const PlacedCell& pc : placed) {
        if (pc.rowSpan > 1 || pc.colSpan > 1)
            table->mergeCells(pc.rowIndex, pc.col, pc.rowSpan, pc.colSpan);
    }
    for (const PlacedCell& pc : placed) {
        QTextTableCell cell = table->cellAt(pc.rowIndex, pc.col);
        QTextTableCellFormat cf;
        const RowDef& rd = *pc.row;
        const double gap = px(rd.gap);
        cf.setLeftPadding(rd.pad[Left] >= 0 ? px(rd.pad[Left]) : gap);
        cf.setRightPadding(rd.pad[Right] >= 0 ? px(rd.pad[Right]) : gap);
        cf.setTopPadding(rd.pad[Top] >= 0 ? px(rd.pad[Top]) : 0);
        cf.setBottomPadding(rd.pad[Bottom] >= 0 ? px(rd.pad[Bottom]) : 0);
        // Qt has no row heights: a row that must be taller than its text gets the rest as padding.
        if (rd.height != 0 && pc.rowSpan == 1 && pc.cell && pc.def->flow == 0) {
            const double content = contentHeight(pc.cell->blocks);
            const double rest = px(std::abs(rd.height)) - content - cf.topPadding() - cf.bottomPadding();
            if (content >= 0 && rest > 0)
                cf.setBottomPadding(cf.bottomPadding() + rest);
        }
        const bool firstRow = pc.rowIndex == 0;
        const bool lastRow = pc.rowIndex + pc.rowSpan == rows;
        const bool firstCol = pc.col == 0;
        const bool lastCol = pc.col + pc.colSpan == cols;
        const Border* rowSides[4] = {&rd.border[firstRow ? Top : InsideH], &rd.border[firstCol ? Left : InsideV],
                                     &rd.border[lastRow ? Bottom : InsideH], &rd.border[lastCol ? Right : InsideV]};
        const Border* sides[4];
        for (int k = 0; k < 4; ++k)
            sides[k] = pc.def->border[k].set ? &pc.def->border[k] : rowSides[k];
        setBorders(cf, sides);
        const CellDef& def = *pc.def;
        if (def.background >= 0 || def.shading > 0) {
            QColor back = colour(def.background);
            if (!back.isValid())
                back = Qt::white;
            if (def.shading > 0) {
                QColor fore = colour(def.pattern);
                if (!fore.isValid())
                    fore = Qt::black;
                const double sh = def.shading / 10000.0;
                const auto mix = [sh](int b, int f) { return qRound(b * (1 - sh) + f * sh); };
                back =
                    QColor(mix(back.red(), fore.red()), mix(back.green(), fore.green()), mix(back.blue(), fore.blue()));
            }
            cf.setBackground(back);
        }
        if (def.valign == 1)
            cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        else if (def.valign == 2)
            cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
        // A cell narrower than its padding (a cell of no width) would be widened by it.
        const double spanPx = (at(pc.col + pc.colSpan) - at(pc.col)) * ppt_;
        if (cf.leftPadding() + cf.rightPadding() > spanPx) {
            cf.setLeftPadding(0);
            cf.setRightPadding(0);
        }
        const double outer = available_;
        available_ =
            std::max(300.0, at(pc.col + pc.colSpan) - at(pc.col) - (cf.leftPadding() + cf.rightPadding()) / ppt_);
        const bool spanning = inSpanningCell_;
        inSpanningCell_ = pc.colSpan > 1;
        if (def.flow != 0 && pc.cell && !pc.cell->blocks.empty())
            fillVertical(cell, cf, *pc.cell, def.flow,
                         rd.height != 0 && pc.rowSpan == 1 ? px(std::abs(rd.height)) - cf.topPadding() : -1);
        else
            fillCell(cell, cf, pc.cell);
        inSpanningCell_ = spanning;
        available_ = outer;
    }
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

void Builder::setBorders(QTextTableCellFormat& cf, const Border* const sides[4]) const
{
    for (int s = 0; s < 4; ++s) {
        const Border& b = *sides[s];
        double width = 0;
        QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_None;
        if (b.set && b.style != 0) {
            width = std::max(1.0, px(b.width) * (b.style == 5 ? 2 : 1));
            style = b.style == 2   ? QTextFrameFormat::BorderStyle_Double
                    : b.style == 3 ? QTextFrameFormat::BorderStyle_Dotted
                    : b.style == 4 ? QTextFrameFormat::BorderStyle_Dashed
                                   : QTextFrameFormat::BorderStyle_Solid;
            if (style == QTextFrameFormat::BorderStyle_Double)
                width = std::max(width * 3, 3.0);
        }
        QColor c = colour(b.colour);
        if (!c.isValid())
            c = Qt::black;
        switch (s) {
        case Top:
            cf.setTopBorder(width);
            cf.setTopBorderStyle(style);
            cf.setTopBorderBrush(c);
            break;
        case Left:
            cf.setLeftBorder(width);
            cf.setLeftBorderStyle(style);
            cf.setLeftBorderBrush(c);
            break;
        case Bottom:
            cf.setBottomBorder(width);
            cf.setBottomBorderStyle(style);
            cf.setBottomBorderBrush(c);
            break;
        default:
            cf.setRightBorder(width);
            cf.setRightBorderStyle(style);
            cf.setRightBorderBrush(c);
            break;
        }
    }
}

// The cell's format lives in its first block's character format: the cell is filled first, then
// given the format, carrying the first paragraph mark's font.
void Builder::fillCell(QTextTableCell cell, QTextTableCellFormat cf, const Cell* content)
{
    if (content) {
        QTextCursor inCell = cell.firstCursorPosition();
        emitBlocks(inCell, content->blocks, true, true);
        const std::vector<Block>& blocks = content->blocks;
        if (!blocks.empty() && !blocks.front().table) {
            QTextTableCellFormat merged;
            merged.merge(charFormat(blocks.front().paragraph.mark));
            merged.merge(cf);
            cf = merged;
        }
    }
    cell.setFormat(cf);
}

// Vertical text (\\cltxbtlr, \\cltxtbrl): Qt lays text out across only, so the cell's text is laid
// out on its own, as long as the row is tall (or in lines as long as they are when the row has no
// height), and shown turned a quarter round as a picture.
void Builder::fillVertical(QTextTableCell cell, QTextTableCellFormat cf, const Cell& content, int flow, double length)
{
    QTextDocument text;
    text.setUndoRedoEnabled(false);
    text.setDocumentMargin(0);
    text.setDefaultFont(d_.defaultFont());
    text.setDefaultTextOption(d_.defaultTextOption());
    Builder inner(m_, text, scale_);
    inner.defaultFamily_ = defaultFamily_;
    inner.available_ = available_;
    inner.imageNames_.resize(m_.pictures.size());
    QTextCursor at(&text);
    inner.emitBlocks(at, content.blocks, true);
    text.setTextWidth(length > 0 ? length : std::min(4000.0, text.idealWidth() + 1));
    const QSizeF size = text.size();
    const qint64 pixels = qint64(qMin(size.width(), 4000.0) + 1) * qint64(qMin(size.height(), 4000.0) + 1);
    if (pixels > verticalPixels_) {
        fillCell(cell, cf, &content); // past what such pictures may take: shown across
        return;
    }
    verticalPixels_ -= pixels;
    QImage across(qBound(1, qCeil(size.width()), 4000), qBound(1, qCeil(size.height()), 4000),
                  QImage::Format_ARGB32_Premultiplied);
    across.fill(Qt::transparent);
    {
        QPainter painter(&across);
        text.drawContents(&painter);
    }
    const QImage turned = across.transformed(QTransform().rotate(flow == 1 ? -90 : 90));
    const QString name = QStringLiteral("rtf-vertical:%1").arg(++verticals_);
    d_.addResource(QTextDocument::ImageResource, QUrl(name), turned);
    QTextCursor inCell = cell.firstCursorPosition();
    QTextBlockFormat bf;
    bf.setAlignment(Qt::AlignHCenter);
    inCell.setBlockFormat(bf);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(turned.width());
    f.setHeight(turned.height());
    inCell.insertImage(f);
    cell.setFormat(cf);
}

// About how tall the blocks are laid out, in pixels: a line a paragraph; -1 when unknown.
double Builder::contentHeight(const std::vector<Block>& blocks) const
{
    double height = 0;
    for (const Block& b : blocks) {
        if (b.table)
            return -1;
        const Paragraph& p = b.paragraph;
        double line = p.mark.halfPoints / 2.0 * 96 / 72 * 1.17 * scale_;
        for (const Inline& in : p.inlines) {
            if (in.image >= 0)
                line = std::max(line, m_.pictures[size_t(in.image)].size.height() * ppt_);
            else
                line = std::max(line, in.chr.halfPoints / 2.0 * 96 / 72 * 1.17 * scale_);
        }
        height += line + px(p.para.sb) + px(p.para.sa);
    }
    return height;
}

// A box: one cell with borders around paragraphs or a shape's text.
void Builder::emitBox(QTextCursor& cursor, const Table& t, bool freeBlock)
{
    if (t.rows.empty() || t.rows.front().cells.empty() || t.rows.front().def.cells.empty())
        return;
    QTextTableFormat tf;
    tf.setBorder(0);
    tf.setBorderCollapse(true);
    tf.setCellSpacing(0);
    tf.setCellPadding(0);
    tf.setMargin(0);
    tf.setTopMargin(2 * scale_);
    tf.setBottomMargin(2 * scale_);
    tf.setLeftMargin(px(t.marginLeft));
    tf.setRightMargin(px(t.marginRight));
    if (t.width > 0) {
        const double width = std::min<double>(t.width, available_) * ppt_;
        tf.setWidth(QTextLength(QTextLength::FixedLength, width));
        tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, width)});
    } else {
        tf.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    }
    if (freeBlock) {
        QTextBlockFormat none;
        none.setLineHeight(0, QTextBlockFormat::FixedHeight);
        cursor.setBlockFormat(none);
    }
    QTextTable* table = cursor.insertTable(1, 1, tf);
    const Row& row = t.rows.front();
    const CellDef& def = row.def.cells.front();
    QTextTableCellFormat cf;
    cf.setLeftPadding(px(row.def.pad[Left]));
    cf.setRightPadding(px(row.def.pad[Right]));
    cf.setTopPadding(px(row.def.pad[Top]));
    cf.setBottomPadding(px(row.def.pad[Bottom]));
    const Border* sides[4] = {&def.border[Top], &def.border[Left], &def.border[Bottom], &def.border[Right]};
    setBorders(cf, sides);
    const double outer = available_;
    available_ = std::max(
        300.0, (t.width > 0 ? std::min<double>(t.width, available_) : available_ - t.marginLeft - t.marginRight) -
                   row.def.pad[Left] - row.def.pad[Right]);
    fillCell(table->cellAt(0, 0), cf, &row.cells.front());
    available_ = outer;
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

} // namespace

void build(const Document& model, QTextDocument& document, double scale) { Builder(model, document, scale).run(); }

} // namespace tavix::rtf::detail
