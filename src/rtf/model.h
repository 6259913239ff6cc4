#pragma once
// What the parser makes of an RTF file before it becomes a QTextDocument: paragraphs of runs,
// tables of rows of cells, the font and colour tables and the decoded pictures. Lengths are
// twips as in the file; the builder (builder.cpp) turns them into layout units.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace tavix::rtf::detail {

struct CharProps {
    int font = -1;
    int halfPoints = 24;
    int raise = 0; // \up / \dn, half-points, positive up
    int fg = -1;   // colour table index; -1 the automatic colour
    int bg = -1;
    std::int8_t vpos = 0; // 1 superscript, -1 subscript
    std::uint8_t underline = 0;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;
    bool caps = false;
    bool smallCaps = false;
    bool operator==(const CharProps&) const = default;
};

enum Underline : std::uint8_t { UlNone, UlSingle, UlDouble, UlDotted, UlDash, UlWave, UlWords };

enum Leader : std::uint8_t { LeaderNone, LeaderDots, LeaderHyphens, LeaderUnderline, LeaderThick, LeaderEquals };

struct TabStop {
    int pos = 0;
    std::uint8_t kind = 0;   // 0 left, 1 centre, 2 right, 3 decimal
    std::uint8_t leader = 0; // Leader
    bool operator==(const TabStop&) const = default;
};

struct Border {
    std::uint8_t style = 0; // 0 none, 1 single, 2 double, 3 dotted, 4 dashed, 5 thick
    int width = 0;          // twips
    int colour = -1;
    bool set = false;
    bool operator==(const Border&) const = default;
};

enum Side { Top, Left, Bottom, Right, InsideH, InsideV };

enum Align : std::uint8_t { AlignLeft, AlignCentre, AlignRight, AlignJustify };

struct ParaProps {
    int li = 0, ri = 0, fi = 0;
    int sb = 0, sa = 0;
    int sl = 0;       // \sl: 0 single; > 0 at least (or a multiple with slmult); < 0 exactly
    int shading = -1; // colour index of the paragraph's background
    int itap = 0;
    std::uint8_t align = AlignLeft;
    bool slMult = false;
    bool intbl = false;
    bool pageBreakBefore = false;
    QList<TabStop> tabs;
    Border border[4]; // \brdrt \brdrl \brdrb \brdrr (\box), by Side
    bool bordered() const
    {
        for (const Border& b : border)
            if (b.style != 0)
                return true;
        return false;
    }
};

struct Inline {
    QString text;
    CharProps chr;
    int image = -1; // index into Document::images; the run is a picture then
};

struct Paragraph {
    ParaProps para;
    CharProps mark; // the formatting of the paragraph mark: the height of an empty paragraph
    QList<Inline> inlines;
};

struct Table;

struct Block {
    Paragraph paragraph;
    std::unique_ptr<Table> table; // set: the block is a table and `paragraph` is unused
};

struct CellDef {
    int right = 0;
    Border border[4];
    int background = -1;     // \clcbpat
    int pattern = -1;        // \clcfpat
    int shading = -1;        // \clshdng, hundredths of a percent
    std::uint8_t valign = 0; // 0 top, 1 centre, 2 bottom
    std::uint8_t flow = 0;   // 0 across, 1 bottom to top (\cltxbtlr), 2 top to bottom (\cltxtbrl)
    bool hMergeFirst = false, hMerged = false;
    bool vMergeFirst = false, vMerged = false;
};

struct RowDef {
    int left = 0;
    int gap = 0;
    int height = 0;                // \trrh: > 0 at least, < 0 exactly
    int pad[4] = {-1, -1, -1, -1}; // \trpadd*, by Side
    std::uint8_t align = 0;        // 0 left, 1 centre, 2 right
    Border border[6];              // \trbrdr*, by Side
    std::vector<CellDef> cells;
    CellDef pending;
};

struct Cell {
    std::vector<Block> blocks;
};

struct Row {
    RowDef def;
    std::vector<Cell> cells;
};

struct Table {
    std::vector<Row> rows;
    // A box: one cell framing paragraphs with borders, or the text of a shape. It is as wide as
    // `width` twips, or (0) the text, less the left and right margins.
    bool box = false;
    int width = 0;
    int marginLeft = 0, marginRight = 0;
};

struct Font {
    QString name;
    int charset = -1;
    int cpg = 0;
    std::uint8_t family = 0; // 0 nil, 1 roman, 2 swiss, 3 modern, 4 script, 5 decor, 6 tech
};

struct Picture {
    QImage image;        // a light grey frame when the data could not be read
    QSizeF size;         // twips on the page
    bool failed = false; // the data could not be read or drawn
};

struct Document {
    QHash<int, Font> fonts;
    QList<QColor> colours; // invalid entries: the automatic colour
    std::vector<Picture> pictures;
    std::vector<Block> body;
    std::vector<Block> footnotes, endnotes; // shown after the body
    std::vector<Block> header, footer;      // the first page's header and the last page's footer
    int defaultFont = 0;
    int defaultTab = 720;
    int paperWidth = 11906, margLeft = 1701, margRight = 850;
};

} // namespace tavix::rtf::detail
