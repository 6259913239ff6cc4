// The RTF parser: tokens (lexer.h) into the document model (model.h).
//
// Group state (character and paragraph properties, the destination, \uc) is saved at "{" and
// restored at "}". Text of the body is gathered into runs of one formatting; a paragraph is
// placed at \par (or \cell, \row ...) into the body or into the open cell of its table level
// (\intbl, \itap), with the paragraph properties in force at its end. Row definitions (\trowd,
// \cellx ...) belong to a table level, not to a group, and are taken when the row ends.

#include "rtf/codepage.h"
#include "rtf/drawing.h"
#include "rtf/lexer.h"
#include "rtf/parser.h"
#include "rtf/picture.h"
#include "rtf/reader.h"

#include <optional>
#include <string_view>
#include <unordered_map>

namespace tavix::rtf::detail {

namespace {

// Reads RTF tokens in one pass and builds a Document: run() hands each token to a handler, and
// word() chooses its handler by the group's destination before it looks at the word's own family.
// Body text moves through pendingBytes_, run_ and para_ in that order, and an earlier stage is
// emptied before a picture, a block or a paragraph end so that the pieces keep their order. Notes,
// boxes, headers and footers go through the same members: beginCapture() swaps the text around
// them out and groupClose() swaps it back. Limits on depth, counts and pixels bound the work.
constexpr int kMaxGroupDepth = 400;
constexpr int kMaxTableDepth = 6;    // Qt lays nested tables out in time exponential in the depth
constexpr int kMaxTwips = 31680 * 4; // lengths beyond ±88 inches are nonsense
constexpr int kMaxCellsPerRow = 63;  // the most a Word row holds
constexpr int kMaxTabs = 64;
constexpr qsizetype kMaxPictureBytes = 64 * 1024 * 1024;

// Where the text of a group goes. FieldInst gathers a field's instruction; ShapeInst is the
// property list of a shape, ShapeName the name of one property; Drawing a \do drawing object.
enum class Dest : std::uint8_t {
    Body,
    // Words and text are both dropped here. Nested groups inherit the value, because groupOpen()
    // copies the state, so one skipped destination silences everything inside it.
    Skip,
    FontTable,
    ColorTable,
    Pict,
    Upr,
    FieldInst,
    ShapeInst,
    ShapeName,
    Drawing
};

// Copied whole at "{" and dropped at "}", so a field added here is scoped to its group without
// more work. Past kMaxGroupDepth that no longer holds: Shallow saves a few fields by name, and a
// new one that must be restored there has to be added to it too.
struct State {
    CharProps chr;
    ParaProps para;
    Dest dest = Dest::Body;
    Dest beforeUpr = Dest::Body;
    int uc = 1;
    bool nestProps = false; // inside \*\nesttableprops: row definitions are for a nested table
};

// Spellings that act alike share one kind, such as \highlight's neighbours \cb and \chcbpat. The
// order of the eight kinds from Header to FooterF is relied on: destinationWord() subtracts
// K::Header to get the part number 0 to 7, so nothing may be put between them.
enum class K : std::uint16_t {
    Unknown,
    // destinations
    DestSkip,
    FontTbl,
    ColorTbl,
    Pict,
    Upr,
    Ud,
    Shppict,
    NestTableProps,
    BodyDest,
    Field,
    FldInst,
    FldRslt,
    FormField,
    Footnote,
    Shp,
    ShpInst,
    ShpTxt,
    ShpRslt,
    Sp,
    Sn,
    Sv,
    Do,
    DpTxbxText,
    Header, // \header \headerl \headerr \headerf \footer \footerl \footerr \footerf, in that order
    HeaderL,
    HeaderR,
    HeaderF,
    Footer,
    FooterL,
    FooterR,
    FooterF,
    // document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCpg,
    Deff,
    DefTab,
    PaperW,
    MargL,
    MargR,
    TitlePg,
    Sectd,
    // font table
    F,
    FCharset,
    Cpg,
    FNil,
    FRoman,
    FSwiss,
    FModern,
    FScript,
    FDecor,
    FTech,
    // colour table
    Red,
    Green,
    Blue,
    // characters
    Plain,
    B,
    I,
    Ul,
    UlNone,
    UlD,
    UlDb,
    UlDash,
    UlWave,
    UlW,
    Strike,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Dn,
    Caps,
    SCaps,
    V,
    Fs,
    Cf,
    Cb,
    Highlight,
    // paragraphs
    Pard,
    Ql,
    Qr,
    Qc,
    Qj,
    Li,
    Ri,
    Fi,
    Sb,
    Sa,
    Sl,
    SlMult,
    Tx,
    Tqr,
    Tqc,
    Tqdec,
    TlDot,
    TlHyph,
    TlUl,
    TlTh,
    TlEq,
    InTbl,
    Itap,
    Cbpat,
    PageBB,
    // tables
    Trowd,
    TrLeft,
    TrGaph,
    TrRh,
    TrQl,
    TrQc,
    TrQr,
    TrPaddL,
    TrPaddT,
    TrPaddR,
    TrPaddB,
    CellX,
    ClMgf,
    ClMrg,
    ClVmgf,
    ClVmrg,
    ClCbpat,
    ClCfpat,
    ClShdng,
    ClVertT,
    ClVertC,
    ClVertB,
    ClTxLrtb,
    ClTxBtlr,
    ClTxTbrl,
    // borders
    ClBrdrT,
    ClBrdrL,
    ClBrdrB,
    ClBrdrR,
    TrBrdrT,
    TrBrdrL,
    TrBrdrB,
    TrBrdrR,
    TrBrdrH,
    TrBrdrV,
    BrdrT,
    BrdrL,
    BrdrB,
    BrdrR,
    Box,
    ParaBrdr,
    BrdrS,
    BrdrTh,
    BrdrDb,
    BrdrDot,
    BrdrDash,
    BrdrNone,
    BrdrW,
    BrdrCf,
    // breaks and special characters
    Par,
    Sect,
    Page,
    Line,
    Tab,
    Cell,
    NestCell,
    Row,
    NestRow,
    U,
    Uc,
    Char,
    ChFtn,
    FtnAlt,
    // form fields
    FfRes,
    FfDefRes,
    // shapes and drawing objects
    ShpLeft,
    ShpRight,
    DpLine,
    DpRect,
    DpRoundR,
    DpEllipse,
    DpArc,
    DpPolyline,
    DpPolygon,
    DpTxbx,
    DpGroup,
    DpX,
    DpY,
    DpXSize,
    DpYSize,
    DpPtX,
    DpPtY,
    DpLineW,
    DpLineCoR,
    DpLineCoG,
    DpLineCoB,
    DpLineHollow,
    DpFillFgR,
    DpFillFgG,
    DpFillFgB,
    DpFillPat,
    // pictures
    PngBlip,
    JpegBlip,
    EmfBlip,
    WMetafile,
    MacPict,
    DiBitmap,
    WBitmap,
    PicW,
    PicH,
    PicWGoal,
    PicHGoal,
    PicScaleX,
    PicScaleY,
    PicBpp,
    PicWbpl,
    PicCropL,
    PicCropR,
    PicCropT,
    PicCropB,
    Bin,
};

// The handler a control word goes to.
enum class Group : std::uint8_t {
    None,
    Destination,
    Document,
    FontTable,
    ColourTable,
    Character,
    Paragraph,
    Table,
    Border,
    Break,
    Picture,
    FormField,
    Shape,
    Drawing
};

struct KeywordEntry {
    // These defaults also stand for a word missing from the table. With Group::None it reaches no
    // body handler and changes nothing, so the text of its group is still shown, unless \* came
    // before it.
    K kind = K::Unknown;
    Group group = Group::None;
    char16_t ch = 0; // K::Char: the character
};

struct Named {
    const char* word;
    K kind;
};

// Built once, at the first call, and only read afterwards. The keys are views of string literals,
// which live as long as the program; a key made from a temporary string would dangle. emplace()
// keeps the first entry if a word is entered twice.
const std::unordered_map<std::string_view, KeywordEntry>& keywords()
{
    static const std::unordered_map<std::string_view, KeywordEntry> table = [] {
        std::unordered_map<std::string_view, KeywordEntry> t;
        const auto add = [&t](Group group, std::initializer_list<Named> words) {
            for (const Named& n : words)
                t.emplace(n.word, KeywordEntry{n.kind, group});
        };
        // Destinations whose content is not shown.
        for (const char* w : {"stylesheet",
                              "info",
                              "annotation",
                              "objdata",
                              "nonshppict",
                              "pn",
                              "pntxta",
                              "pntxtb",
                              "nonesttables",
                              "xe",
                              "tc",
                              "txe",
                              "rxe",
                              "bkmkstart",
                              "bkmkend",
                              "listtable",
                              "listoverridetable",
                              "revtbl",
                              "rsidtbl",
                              "filetbl",
                              "generator",
                              "pgdsctbl",
                              "themedata",
                              "colorschememapping",
                              "latentstyles",
                              "datastore",
                              "xmlnstbl",
                              "mmathPr",
                              "docvar",
                              "userprops",
                              "template",
                              "ftnsep",
                              "ftnsepc",
                              "ftncn",
                              "aftnsep",
                              "aftnsepc",
                              "aftncn",
                              "private",
                              "comment",
                              "atnid",
                              "atnauthor",
                              "atrfstart",
                              "atrfend",
                              "atndate",
                              "atnref",
                              "objclass",
                              "objname",
                              "objalias",
                              "objsect",
                              "objtime",
                              "falt",
                              "panose",
                              "fname",
                              "blipuid",
                              "picprop",
                              "fontemb",
                              "fontfile",
                              "pnseclvl",
                              "background",
                              "title",
                              "author",
                              "operator",
                              "keywords",
                              "subject",
                              "doccomm",
                              "company",
                              "category",
                              "manager",
                              "buptim",
                              "creatim",
                              "printim",
                              "revtim",
                              "hlinkbase",
                              "datafield",
                              "fldtype",
                              "passwordhash",
                              "wgrffmtfilter",
                              "listpicture",
                              "mmath",
                              "oleclsid",
                              "fchars",
                              "lchars",
                              "ebcstart",
                              "ebcend",
                              "pxe",
                              "docinfo",
                              "protusertbl",
                              "trackchange",
                              "tcn",
                              "xmlopen",
                              "xmlclose",
                              "xmlattrname",
                              "xmlattrvalue",
                              "mhtmltag",
                              "htmltag",
                              "factoidname",
                              "gridtbl",
                              "bookmarks"})
            t.emplace(w, KeywordEntry{K::DestSkip, Group::Destination});
        // Groups whose content is shown as body text.
        for (const char* w : {"object", "result", "pntext", "listtext"})
            t.emplace(w, KeywordEntry{K::BodyDest, Group::Destination});
        // Being in this family is also what makes a word known after \*: word() skips the group of
        // any other word that follows \*. A destination that should be read in its \* form must
        // therefore be listed here.
        add(Group::Destination, {{"fonttbl", K::FontTbl},
                                 {"colortbl", K::ColorTbl},
                                 {"pict", K::Pict},
                                 {"upr", K::Upr},
                                 {"ud", K::Ud},
                                 {"shppict", K::Shppict},
                                 {"nesttableprops", K::NestTableProps},
                                 {"field", K::Field},
                                 {"fldinst", K::FldInst},
                                 {"fldrslt", K::FldRslt},
                                 {"formfield", K::FormField},
                                 {"footnote", K::Footnote},
                                 {"shp", K::Shp},
                                 {"shpinst", K::ShpInst},
                                 {"shptxt", K::ShpTxt},
                                 {"shprslt", K::ShpRslt},
                                 {"sp", K::Sp},
                                 {"sn", K::Sn},
                                 {"sv", K::Sv},
                                 {"do", K::Do},
                                 {"dptxbxtext", K::DpTxbxText},
                                 {"header", K::Header},
                                 {"headerl", K::HeaderL},
                                 {"headerr", K::HeaderR},
                                 {"headerf", K::HeaderF},
                                 {"footer", K::Footer},
                                 {"footerl", K::FooterL},
                                 {"footerr", K::FooterR},
                                 {"footerf", K::FooterF}});
        add(Group::Document, {{"ansi", K::Ansi},
                              {"mac", K::Mac},
                              {"pc", K::Pc},
                              {"pca", K::Pca},
                              {"ansicpg", K::AnsiCpg},
                              {"deff", K::Deff},
                              {"deftab", K::DefTab},
                              {"paperw", K::PaperW},
                              {"margl", K::MargL},
                              {"margr", K::MargR},
                              {"titlepg", K::TitlePg},
                              {"sectd", K::Sectd}});
        // \f is a font table entry there and a character property in the body.
        add(Group::Character, {{"f", K::F}});
        add(Group::FontTable, {{"fcharset", K::FCharset},
                               {"cpg", K::Cpg},
                               {"fnil", K::FNil},
                               {"froman", K::FRoman},
                               {"fswiss", K::FSwiss},
                               {"fmodern", K::FModern},
                               {"fscript", K::FScript},
                               {"fdecor", K::FDecor},
                               {"ftech", K::FTech},
                               {"fbidi", K::FNil}});
        add(Group::ColourTable, {{"red", K::Red}, {"green", K::Green}, {"blue", K::Blue}});
        add(Group::Character, {{"plain", K::Plain},
                               {"b", K::B},
                               {"i", K::I},
                               {"ul", K::Ul},
                               {"ulnone", K::UlNone},
                               {"uld", K::UlD},
                               {"uldb", K::UlDb},
                               {"uldash", K::UlDash},
                               {"uldashd", K::UlDash},
                               {"uldashdd", K::UlDash},
                               {"ulldash", K::UlDash},
                               {"ulth", K::Ul},
                               {"ulthd", K::UlD},
                               {"ulthdash", K::UlDash},
                               {"ulthldash", K::UlDash},
                               {"ulthdashd", K::UlDash},
                               {"ulthdashdd", K::UlDash},
                               {"ulwave", K::UlWave},
                               {"ulhwave", K::UlWave},
                               {"ululdbwave", K::UlWave},
                               {"ulw", K::UlW},
                               {"strike", K::Strike},
                               {"striked", K::Strike},
                               {"super", K::Super},
                               {"sub", K::Sub},
                               {"nosupersub", K::NoSuperSub},
                               {"up", K::Up},
                               {"dn", K::Dn},
                               {"caps", K::Caps},
                               {"scaps", K::SCaps},
                               {"v", K::V},
                               {"fs", K::Fs},
                               {"cf", K::Cf},
                               {"cb", K::Cb},
                               {"chcbpat", K::Cb},
                               {"highlight", K::Highlight}});
        add(Group::Paragraph, {{"pard", K::Pard},    {"ql", K::Ql},         {"qr", K::Qr},         {"qc", K::Qc},
                               {"qj", K::Qj},        {"qd", K::Qj},         {"li", K::Li},         {"lin", K::Li},
                               {"ri", K::Ri},        {"rin", K::Ri},        {"fi", K::Fi},         {"sb", K::Sb},
                               {"sa", K::Sa},        {"sl", K::Sl},         {"slmult", K::SlMult}, {"tx", K::Tx},
                               {"tqr", K::Tqr},      {"tqc", K::Tqc},       {"tqdec", K::Tqdec},   {"intbl", K::InTbl},
                               {"itap", K::Itap},    {"cbpat", K::Cbpat},   {"pagebb", K::PageBB}, {"tldot", K::TlDot},
                               {"tlmdot", K::TlDot}, {"tlhyph", K::TlHyph}, {"tlul", K::TlUl},     {"tlth", K::TlTh},
                               {"tleq", K::TlEq}});
        add(Group::Table, {{"trowd", K::Trowd},        {"trleft", K::TrLeft},      {"trrh", K::TrRh},
                           {"trgaph", K::TrGaph},      {"trql", K::TrQl},          {"trqc", K::TrQc},
                           {"trqr", K::TrQr},          {"trpaddl", K::TrPaddL},    {"trpaddt", K::TrPaddT},
                           {"trpaddr", K::TrPaddR},    {"trpaddb", K::TrPaddB},    {"cellx", K::CellX},
                           {"clmgf", K::ClMgf},        {"clmrg", K::ClMrg},        {"clvmgf", K::ClVmgf},
                           {"clvmrg", K::ClVmrg},      {"clcbpat", K::ClCbpat},    {"clcbpatraw", K::ClCbpat},
                           {"clcfpat", K::ClCfpat},    {"clcfpatraw", K::ClCfpat}, {"clshdng", K::ClShdng},
                           {"clshdngraw", K::ClShdng}, {"clvertalt", K::ClVertT},  {"clvertalc", K::ClVertC},
                           {"clvertalb", K::ClVertB},  {"cltxlrtb", K::ClTxLrtb},  {"cltxbtlr", K::ClTxBtlr},
                           {"cltxtbrl", K::ClTxTbrl},  {"cltxtbrlv", K::ClTxTbrl}});
        add(Group::Border, {{"clbrdrt", K::ClBrdrT},   {"clbrdrl", K::ClBrdrL},     {"clbrdrb", K::ClBrdrB},
                            {"clbrdrr", K::ClBrdrR},   {"trbrdrt", K::TrBrdrT},     {"trbrdrl", K::TrBrdrL},
                            {"trbrdrb", K::TrBrdrB},   {"trbrdrr", K::TrBrdrR},     {"trbrdrh", K::TrBrdrH},
                            {"trbrdrv", K::TrBrdrV},   {"brdrt", K::BrdrT},         {"brdrl", K::BrdrL},
                            {"brdrb", K::BrdrB},       {"brdrr", K::BrdrR},         {"box", K::Box},
                            {"brdrbtw", K::ParaBrdr},  {"brdrbar", K::ParaBrdr},    {"brdrs", K::BrdrS},
                            {"brdrth", K::BrdrTh},     {"brdrdb", K::BrdrDb},       {"brdrdot", K::BrdrDot},
                            {"brdrdash", K::BrdrDash}, {"brdrdashsm", K::BrdrDash}, {"brdrhair", K::BrdrS},
                            {"brdrsh", K::BrdrS},      {"brdrtriple", K::BrdrDb},   {"brdrnone", K::BrdrNone},
                            {"brdrnil", K::BrdrNone},  {"brdrtbl", K::BrdrNone},    {"brdrw", K::BrdrW},
                            {"brdrcf", K::BrdrCf}});
        // \column has no columns to act on in this model and simply ends the paragraph, as \par
        // does.
        add(Group::Break, {{"par", K::Par},
                           {"sect", K::Sect},
                           {"column", K::Par},
                           {"page", K::Page},
                           {"line", K::Line},
                           {"softline", K::Line},
                           {"lbr", K::Line},
                           {"tab", K::Tab},
                           {"cell", K::Cell},
                           {"nestcell", K::NestCell},
                           {"row", K::Row},
                           {"nestrow", K::NestRow},
                           {"u", K::U},
                           {"uc", K::Uc},
                           {"chftn", K::ChFtn},
                           {"ftnalt", K::FtnAlt}});
        add(Group::FormField, {{"ffres", K::FfRes}, {"ffdefres", K::FfDefRes}});
        add(Group::Shape, {{"shpleft", K::ShpLeft}, {"shpright", K::ShpRight}});
        add(Group::Drawing, {{"dpline", K::DpLine},
                             {"dprect", K::DpRect},
                             {"dproundr", K::DpRoundR},
                             {"dpellipse", K::DpEllipse},
                             {"dparc", K::DpArc},
                             {"dppolyline", K::DpPolyline},
                             {"dppolygon", K::DpPolygon},
                             {"dptxbx", K::DpTxbx},
                             {"dpgroup", K::DpGroup},
                             {"dpx", K::DpX},
                             {"dpy", K::DpY},
                             {"dpxsize", K::DpXSize},
                             {"dpysize", K::DpYSize},
                             {"dpptx", K::DpPtX},
                             {"dppty", K::DpPtY},
                             {"dplinew", K::DpLineW},
                             {"dplinecor", K::DpLineCoR},
                             {"dplinecog", K::DpLineCoG},
                             {"dplinecob", K::DpLineCoB},
                             {"dplinehollow", K::DpLineHollow},
                             {"dpfillfgcr", K::DpFillFgR},
                             {"dpfillfgcg", K::DpFillFgG},
                             {"dpfillfgcb", K::DpFillFgB},
                             {"dpfillpat", K::DpFillPat}});
        add(Group::Picture, {{"pngblip", K::PngBlip},     {"jpegblip", K::JpegBlip},
                             {"emfblip", K::EmfBlip},     {"wmetafile", K::WMetafile},
                             {"macpict", K::MacPict},     {"dibitmap", K::DiBitmap},
                             {"wbitmap", K::WBitmap},     {"picw", K::PicW},
                             {"pich", K::PicH},           {"picwgoal", K::PicWGoal},
                             {"pichgoal", K::PicHGoal},   {"picscalex", K::PicScaleX},
                             {"picscaley", K::PicScaleY}, {"picbpp", K::PicBpp},
                             {"picwbpl", K::PicWbpl},     {"piccropl", K::PicCropL},
                             {"piccropr", K::PicCropR},   {"piccropt", K::PicCropT},
                             {"piccropb", K::PicCropB},   {"bin", K::Bin}});
        // Words that stand for a single character. They share Group::Break and so take effect in
        // body text alone; elsewhere the destination's own handler ignores them.
        const std::pair<const char*, char16_t> chars[] = {
            {"emdash", 0x2014}, {"endash", 0x2013}, {"emspace", 0x2003}, {"enspace", 0x2002},   {"qmspace", 0x2005},
            {"bullet", 0x2022}, {"lquote", 0x2018}, {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
            {"zwj", 0x200D},    {"zwnj", 0x200C},   {"ltrmark", 0x200E}, {"rtlmark", 0x200F},   {"zwbo", 0x200B},
        };
        for (const auto& [w, c] : chars)
            t.emplace(w, KeywordEntry{K::Char, Group::Break, c});
        return t;
    }();
    return table;
}

// A control word's parameter as the handlers take it.
struct Param {
    int p = 0;
    bool has = false;
    // How toggles read their number: \b and \b1 switch on, \b0 switches off.
    bool on() const { return !has || p != 0; }
};

// Keeps lengths within ±126720 whichever sign they have: 200000 becomes 126720 and -200000 becomes
// -126720.
int clampTwips(int v) { return qBound(-kMaxTwips, v, kMaxTwips); }

// Good for one parse: run() moves doc_ out at its end and leaves the other members as the file
// left them, so each document needs a new Parser.
class Parser {
public:
    // The resolution follows scale without a cap, but the pixel budget follows its square held
    // between 1 and 4: scale 1.5 gives 2.25 times the budget, 0.5 keeps it whole, and 3 gives 4
    // times, not 9.
    Parser(QByteArrayView data, double scale)
        : lexer_(data),
          // drawn larger, pictures take more pixels: up to four times as many
          pixelBudget_(
              qint64(double(kPixelBudgetBase + kPixelBudgetPerByte * data.size()) * qBound(1.0, scale * scale, 4.0))),
          pixelsPerTwip_(kPixelsPerTwip * scale)
    {
    }
    Document run();

private:
    // The innermost group's state. The stack holds at least the base state while tokens are read,
    // since groupClose() refuses to pop the last one. A reference from here must not be kept
    // across groupOpen() or groupClose(), which may move or remove what it names.
    State& st() { return stack_.back(); }
    void groupOpen();
    void groupClose();
    void word(const Token& t);
    void destinationWord(K kind);
    void fontTableWord(K kind, Param a);
    void colourTableWord(K kind, Param a);
    // Collects into pict_ and decodes nothing yet. finishPicture() hands the whole description
    // over when the group ends, so these words may come in any order, before or after the data; of
    // two formats named, the later one counts.
    void pictureWord(K kind, Param a);
    void documentWord(K kind, Param a);
    void characterWord(K kind, Param a);
    void paragraphWord(K kind, Param a);
    void tableWord(K kind, Param a);
    void borderWord(K kind, Param a);
    void breakWord(const KeywordEntry& entry, Param a);
    void formFieldWord(K kind, Param a);
    void shapeWord(K kind, Param a);
    void drawingWord(K kind, Param a);
    void symbol(char c);
    // Gives bytes to whatever the current destination gathers. symbol() and hexByte() also call
    // it, so an escaped character and a \'hh byte in a font name or field instruction take the
    // same path as plain text.
    void text(QByteArrayView bytes);
    void hexByte(unsigned char b);
    void binary(QByteArrayView bytes);

    // Body text
    int codePageOf(int font) const;
    SymbolFont symbolFontOf(int font) const;
    // For a character already known as a code point. It joins run_ directly, without the code page
    // step that appendBytes() needs.
    void appendChar(char32_t c);
    void appendBytes(QByteArrayView bytes);
    // Decodes what has gathered in pendingBytes_ into run_, using runProps_ and pendingCodePage_.
    // It must run before either of these changes, or the old bytes would be read in the new font's
    // code page.
    void flushBytes();
    void flushRun();
    bool consumeSkip();

    // Paragraphs and tables
    int paraDepth() const;
    // The list that a block of this table depth belongs to: the body at 0, else the open cell of
    // that level. Asking has an effect, as setDepth() first opens or closes tables to reach the
    // depth. The reference holds until the levels change again.
    std::vector<Block>& blocksAt(int depth);
    void setDepth(int depth);
    void closeLevel();
    // Places para_ as a block and starts a fresh one. With `always` false, nothing is placed when
    // there is neither content nor an inline; this suits the end of a file or group, where a blank
    // paragraph would be an extra line.
    void endParagraph(int depth, bool always);
    void endCell(int level);
    void endRow(int level);
    RowDef& rowDef();
    // Points into rowDefs_ or at spareBorder_, which are members and stay put. It is cleared at
    // \trowd and \cellx, so a style word that comes after a finished cell cannot alter the next
    // one.
    Border* borderTarget_ = nullptr;

    // Tables of the header
    void fontTableText(QByteArrayView bytes);
    void colourTableText(QByteArrayView bytes);

    // Pictures
    void pictText(QByteArrayView bytes);
    void finishPicture();
    void appendPicture(Picture picture);

    // Fields: SYMBOL and check boxes show what their instruction says when their result is empty
    void fieldText(QByteArrayView bytes);
    void finishField();
    void symbolField(const QStringList& args);
    int fontNamed(const QString& name);

    // Drawing objects, gathered until the text goes on, then one picture
    void finishDrawingObject();
    void flushDrawing();

    // Footnotes, endnotes and the text of shapes and text boxes are read aside, as documents of
    // their own, and put in their place when their group ends.
    enum class CaptureKind : std::uint8_t { Note, Box, HeaderFooter };
    void beginCapture(CaptureKind kind);
    // A box is a table to Qt, which lays nested tables out in time exponential in their depth:
    // shape text is framed outside tables and other boxes only (elsewhere it is shown unframed),
    // and a box counts as a table level.
    bool mayBox() const { return levels_.empty() && openBoxes_ == 0; }
    // Boxes whose text is being read now. They take from the table depth: setDepth() allows
    // kMaxTableDepth less this number, so inside one box five levels remain of six.
    int openBoxes_ = 0;
    void placeBox(std::vector<Block> blocks, int width);
    void placeBlock(Block block);
    void placeBordered(Block block, int depth);

    Lexer lexer_;
    Document doc_;
    std::vector<State> stack_;
    int overDepth_ = 0;          // groups opened past kMaxGroupDepth
    bool ignorableNext_ = false; // a \* came: the next word names a destination to skip unless known
    bool groupStart_ = false;    // the token before was "{"
    // Groups past kMaxGroupDepth keep only where their text goes.
    struct Shallow {
        Dest dest, beforeUpr;
        std::uint8_t uc;
    };
    std::vector<Shallow> overStates_;
    int skip_ = 0; // characters still to skip after \uN
    int docCodePage_ = 1252;

    // the run and paragraph in the making
    QString run_;
    // The formatting of run_ and of the bytes waiting behind it, which can differ from st().chr: a
    // control word changes the group state at once, and the run is closed later, when the next
    // text arrives with other properties.
    CharProps runProps_;
    Paragraph para_;
    bool paraHasContent_ = false;
    QByteArray pendingBytes_;
    int pendingCodePage_ = 0;

    // font and colour tables
    int fontEntry_ = -1;
    QString fontName_;
    // -1 means not named, which differs from 0: an entry with all three unnamed is the automatic
    // colour, while \red0 alone gives black.
    int red_ = -1, green_ = -1, blue_ = -1;

    // table levels: levels_[0] is the table at \itap1
    struct Level {
        Table table;
        Row row;
        Cell cell;
    };
    std::vector<Level> levels_;
    // Indexed by table level from 1, hence one slot more than the depth. A definition stays after
    // its row ends, so a following row without its own \trowd takes the same one.
    RowDef rowDefs_[kMaxTableDepth + 1];
    // Takes the style words of paragraph borders the model has no place for, so that they do not
    // fall on the side named before them.
    Border spareBorder_;

    // the picture in the making, and the pixels the pictures may still take
    PictureData pict_;
    qint64 pixelBudget_;
    double pixelsPerTwip_; // pictures are drawn at this resolution
    // The first digit of a hex pair split between two text tokens, or -1.
    int pictNibble_ = -1;
    std::uint8_t pendingTabKind_ = 0;   // \tqr, \tqc, \tqdec before the \tx they qualify
    std::uint8_t pendingTabLeader_ = 0; // \tldot ... before the \tx they qualify
    int paraBorderSide_ = -1;           // the side of the paragraph border being described; 4 all (\box)

    qint64 shown_ = 0; // characters and pictures shown so far

    struct Field {
        size_t depth;        // the size of the group stack inside the \field group
        qint64 shownAtStart; // shown_ when the field began
        QString inst;
        int ffres = 25, ffdefres = 0; // a form field's value: 25 its default
    };
    std::vector<Field> fields_;

    struct Shape {
        size_t depth;
        bool shown = false; // its text or picture is shown: its \shprslt is not
        int left = 0, right = 0;
        std::vector<size_t> pictures; // the hashes of the pictures shown in it
        bool dropped = false;         // one of its pictures was another's copy
    };
    std::vector<Shape> shapes_;
    QString propName_;

    std::vector<DrawingObject> drawing_; // the objects met since the text last went on
    DrawingObject drawObj_;
    size_t doDepth_ = 0; // inside a \do group: its group depth
    size_t boxesAtDo_ = 0;
    std::vector<Block> pendingBoxes_; // text boxes of the drawing, shown after it

    // While the aside text is read, body, levels, para and paraHasContent hold the interrupted
    // text around it; after the swap in groupClose() they hold the aside's own. Fonts, colours and
    // pictures stay in doc_, so image indices are valid in both.
    struct Capture {
        CaptureKind kind;
        size_t depth;
        bool endnote = false;
        int width = 0; // a box's width in twips; 0 the text's
        int part = 0;  // a header or footer: which (0 \header ... 7 \footerf)
        std::vector<Block> body;
        std::vector<Level> levels;
        Paragraph para;
        bool paraHasContent = false;
    };
    std::vector<Capture> captures_;
    // One count for footnotes and endnotes together, raised by \chftn in the text and only read
    // inside the note.
    int noteCount_ = 0;

    // Headers of the first section and footers of the last: one long page shows the first
    // page's header before the body and the last page's footer after it.
    struct Part {
        bool defined = false;
        std::vector<Block> blocks;
    };
    void keepHeaderFooter(int part, std::vector<Block> blocks);
    void chooseHeaderFooter();
    bool inHeaderFooter() const;
    Part headers_[4], footers_[4];
    int section_ = 0, footerSection_ = -1;
    bool titlePage_ = false, firstTitlePage_ = false, footerTitlePage_ = false;
    bool nextPageBreak_ = false; // a \page came: the next paragraph starts a page
};

Document Parser::run()
{
    stack_.reserve(64);
    // The base state, for text outside any group and for files with more "}" than "{".
    stack_.push_back(State{});
    Token::Kind previous = Token::End;
    for (;;) {
        const Token t = lexer_.next();
        if (t.kind == Token::End)
            break;
        // Text and \'hh tokens may each carry half of a double-byte character, so pending bytes
        // survive between those two. Any other token can change the font or place something, and
        // the bytes are decoded before it acts.
        if (t.kind != Token::Text && t.kind != Token::Hex)
            flushBytes();
        // Tells symbol() whether a \* stands directly after "{". It has to be worked out before
        // `previous` takes the current token.
        groupStart_ = previous == Token::GroupOpen;
        previous = t.kind;
        switch (t.kind) {
        case Token::GroupOpen: groupOpen(); break;
        case Token::GroupClose: groupClose(); break;
        case Token::Word: word(t); break;
        case Token::Symbol: symbol(t.symbol); break;
        case Token::Hex: hexByte(t.byte); break;
        case Token::Text: text(t.word); break;
        case Token::Binary: binary(t.word); break;
        case Token::End: break;
        }
    }
    flushBytes();
    // A truncated file: close what is open, keeping the picture being read.
    overDepth_ = 0;
    // With the deep groups forgotten, each groupClose() below pops a full state, so the loop ends
    // after at most 399 rounds. Going through groupClose() also finishes fields, drawings, notes
    // and boxes that the file left open.
    overStates_.clear();
    while (stack_.size() > 1)
        groupClose();
    if (st().dest == Dest::Pict)
        finishPicture();
    // What still waits is placed from the inside out: the drawing, the last paragraph, then the
    // open tables, which setDepth(0) moves into the body. Headers and footers are chosen last,
    // when the last section is known.
    flushDrawing();
    endParagraph(paraDepth(), false);
    setDepth(0);
    chooseHeaderFooter();
    return std::move(doc_);
}

// ---- groups ---------------------------------------------------------------------------------

void Parser::groupOpen()
{
    skip_ = 0;
    ignorableNext_ = false;
    // Counting the base state, 399 nested groups get a state of their own. From the 400th on,
    // groups share the top state, and the formatting they set stays after they close.
    if (int(stack_.size()) >= kMaxGroupDepth) {
        ++overDepth_;
        const State& s = st();
        overStates_.push_back(Shallow{s.dest, s.beforeUpr, std::uint8_t(s.uc)});
        return;
    }
    stack_.push_back(stack_.back());
}

void Parser::groupClose()
{
    skip_ = 0;
    ignorableNext_ = false;
    if (overDepth_ > 0) {
        --overDepth_;
        if (!overStates_.empty()) {
            State& s = st();
            s.dest = overStates_.back().dest;
            s.beforeUpr = overStates_.back().beforeUpr;
            s.uc = overStates_.back().uc;
            overStates_.pop_back();
        }
        return;
    }
    if (stack_.size() <= 1)
        return; // an extra "}": go on with what follows
    const size_t depth = stack_.size();
    // Done while the group's state is still on the stack: a SYMBOL character or check box takes
    // its formatting from there.
    if (!fields_.empty() && fields_.back().depth == depth)
        finishField();
    if (doDepth_ == depth)
        finishDrawingObject();
    if (!shapes_.empty() && shapes_.back().depth == depth)
        shapes_.pop_back();
    std::optional<Capture> captured;
    if (!captures_.empty() && captures_.back().depth == depth) {
        // The aside document ends: its last paragraph and tables close, what was put aside returns.
        endParagraph(paraDepth(), false);
        // The aside's open tables are closed into doc_.body while that is still the aside's body.
        // After the swaps below they would land in the main text.
        setDepth(0);
        captured = std::move(captures_.back());
        captures_.pop_back();
        if (captured->kind == CaptureKind::Box)
            --openBoxes_;
        // From here captured->body holds the aside's blocks, and doc_.body, levels_ and para_ are
        // the interrupted text again. Text after the group goes on in the paragraph it had left.
        std::swap(captured->body, doc_.body);
        std::swap(captured->levels, levels_);
        std::swap(captured->para, para_);
        std::swap(captured->paraHasContent, paraHasContent_);
    }
    // A picture or font table ends where the destination differs from that of the group around it.
    // A group nested in \pict inherits Pict, and its "}" ends nothing. finishPicture() has to wait
    // for the pop, as it asks whether the surrounding group shows its content.
    const Dest closing = st().dest;
    stack_.pop_back();
    if (closing == Dest::Pict && st().dest != Dest::Pict)
        finishPicture();
    if (closing == Dest::FontTable && st().dest != Dest::FontTable)
        fontEntry_ = -1;
    if (captured && captured->kind == CaptureKind::HeaderFooter) {
        keepHeaderFooter(captured->part, std::move(captured->body));
    } else if (captured && !captured->body.empty()) {
        if (captured->kind == CaptureKind::Box) {
            // A text box left with nothing but the copy of its shape's picture is not framed.
            const bool empty = std::all_of(captured->body.begin(), captured->body.end(), [](const Block& b) {
                return !b.table &&
                       std::all_of(b.paragraph.inlines.begin(), b.paragraph.inlines.end(),
                                   [](const Inline& in) { return in.image < 0 && in.text.trimmed().isEmpty(); });
            });
            if (!(empty && !shapes_.empty() && shapes_.back().dropped))
                placeBox(std::move(captured->body), captured->width);
        } else {
            // Decided only now because \ftnalt stands inside the note and sets the flag after the
            // capture has begun.
            std::vector<Block>& notes = captured->endnote ? doc_.endnotes : doc_.footnotes;
            for (Block& b : captured->body)
                notes.push_back(std::move(b));
        }
    }
}

void Parser::beginCapture(CaptureKind kind)
{
    // The run so far belongs to the paragraph about to be put aside. Left in run_, it would become
    // the first words of the note or box.
    flushRun();
    Capture c;
    c.kind = kind;
    // The "}" that brings the stack back to this size ends the capture. Groups opened inside the
    // aside text are deeper and close without touching it.
    c.depth = stack_.size();
    std::swap(c.body, doc_.body);
    std::swap(c.levels, levels_);
    std::swap(c.para, para_);
    std::swap(c.paraHasContent, paraHasContent_);
    captures_.push_back(std::move(c));
    if (kind == CaptureKind::Box)
        ++openBoxes_;
    st().para = ParaProps{}; // the aside text is not in the table or the indents around it
}

// ---- control words --------------------------------------------------------------------------

void Parser::word(const Token& t)
{
    const std::string_view name(t.word.data(), size_t(t.word.size()));
    const auto& table = keywords();
    const auto found = table.find(name);
    const KeywordEntry entry = found == table.end() ? KeywordEntry{} : found->second;
    // Read and cleared before any return below, so \* bears on the very next word and no other.
    const bool ignorable = ignorableNext_;
    ignorableNext_ = false;
    State& s = st();
    const Param a{t.param, t.hasParam};

    // "\*": a destination the reader does not know is skipped whole; the ones it knows are read.
    if (ignorable && entry.group != Group::Destination) {
        s.dest = Dest::Skip;
        return;
    }
    if (s.dest == Dest::Skip)
        return;
    if (s.dest == Dest::Upr && entry.kind != K::Ud)
        return;
    if (skip_ > 0 && s.dest == Dest::Body && entry.kind != K::Bin) {
        --skip_;
        return;
    }
    if (entry.group == Group::Destination) {
        destinationWord(entry.kind);
        return;
    }
    switch (s.dest) {
    case Dest::FontTable: fontTableWord(entry.kind, a); return;
    case Dest::ColorTable: colourTableWord(entry.kind, a); return;
    case Dest::Pict: pictureWord(entry.kind, a); return;
    case Dest::FieldInst: formFieldWord(entry.kind, a); return;
    case Dest::ShapeInst: shapeWord(entry.kind, a); return;
    case Dest::Drawing: drawingWord(entry.kind, a); return;
    case Dest::Body: break;
    default: return;
    }
    switch (entry.group) {
    case Group::Document: documentWord(entry.kind, a); return;
    case Group::Character: characterWord(entry.kind, a); return;
    case Group::Paragraph: paragraphWord(entry.kind, a); return;
    case Group::Table: tableWord(entry.kind, a); return;
    case Group::Border: borderWord(entry.kind, a); return;
    case Group::Break: breakWord(entry, a); return;
    default: return;
    }
}

void Parser::destinationWord(K kind)
{
    State& s = st();
    switch (kind) {
    case K::DestSkip: s.dest = Dest::Skip; return;
    case K::BodyDest:
        if (s.dest == Dest::Body || s.dest == Dest::FontTable)
            s.dest = Dest::Body;
        return;
    case K::FontTbl: s.dest = Dest::FontTable; return;
    case K::ColorTbl:
        s.dest = Dest::ColorTable;
        red_ = green_ = blue_ = -1;
        return;
    case K::Pict:
        // A picture inside a picture is skipped, so that it cannot clear the bytes and sizes
        // already gathered for the outer one.
        if (s.dest == Dest::Pict) {
            s.dest = Dest::Skip;
            return;
        }
        flushRun();
        s.dest = Dest::Pict;
        pict_ = PictureData{};
        pictNibble_ = -1;
        return;
    case K::Upr:
        s.beforeUpr = s.dest;
        s.dest = Dest::Upr;
        return;
    case K::Ud:
        if (s.dest == Dest::Upr)
            s.dest = s.beforeUpr;
        return;
    // \shppict and \nonshppict hold two forms of one picture. The second is in the skipped list,
    // so the picture is shown once.
    case K::Shppict: s.dest = Dest::Body; return;
    case K::NestTableProps:
        s.dest = Dest::Body;
        // Sends the row words of this group to the nested level's definition through rowDef().
        // Without it a nested \trowd would wipe the definition the outer row is still using.
        s.nestProps = true;
        return;
    default: break;
    }
    // In this switch, `return` accepts the destination set by the case and `break` leads to the
    // last line, which skips the group. A new case must choose between them.
    const bool body = s.dest == Dest::Body;
    switch (kind) {
    case K::Field:
        if (!body)
            break;
        flushRun();
        // shown_ is noted here so that finishField() can tell whether the result put anything on
        // the page.
        fields_.push_back(Field{stack_.size(), shown_, {}});
        return;
    case K::FldInst:
        // The instruction must sit in a group inside the \field group, which the smaller depth
        // proves; otherwise it would be added to an unrelated field or to none.
        s.dest = !fields_.empty() && fields_.back().depth < stack_.size() ? Dest::FieldInst : Dest::Skip;
        return;
    case K::FldRslt: {
        if (!body)
            break;
        // A page number in a header or footer would be the first page's or the last's: left out.
        const QString inst =
            fields_.empty() ? QString() : fields_.back().inst.trimmed().section(QLatin1Char(' '), 0, 0);
        // The first word of the instruction decides, so "PAGE \* MERGEFORMAT" counts as PAGE. The
        // skipped result leaves shown_ as it was, and finishField() then draws nothing, since it
        // knows none of these three names.
        if (inHeaderFooter() && (inst.compare(QLatin1String("PAGE"), Qt::CaseInsensitive) == 0 ||
                                 inst.compare(QLatin1String("NUMPAGES"), Qt::CaseInsensitive) == 0 ||
                                 inst.compare(QLatin1String("SECTIONPAGES"), Qt::CaseInsensitive) == 0))
            break;
        return;
    }
    case K::FormField:
        // Accepted inside an instruction without changing the destination, so \ffres and \ffdefres
        // still reach formFieldWord().
        if (s.dest != Dest::FieldInst)
            break;
        return;
    case K::Footnote:
        if (!body)
            break;
        beginCapture(CaptureKind::Note);
        return;
    case K::Header:
    case K::HeaderL:
    case K::HeaderR:
    case K::HeaderF:
    case K::Footer:
    case K::FooterL:
    case K::FooterR:
    case K::FooterF:
        // A header or footer inside a note, box or other header is skipped, so keepHeaderFooter()
        // receives those of the main text only.
        if (!body || !captures_.empty())
            break;
        beginCapture(CaptureKind::HeaderFooter);
        // \footerr, for example, is the seventh kind and gives 6, which keepHeaderFooter() stores
        // in footers_[2].
        captures_.back().part = int(kind) - int(K::Header);
        return;
    case K::Shp:
        if (!body)
            break;
        shapes_.push_back(Shape{stack_.size(), false, 0, 0, {}, false});
        return;
    case K::ShpInst:
        if (!body || shapes_.empty())
            break;
        s.dest = Dest::ShapeInst;
        return;
    case K::Sp:
        if (s.dest != Dest::ShapeInst)
            break;
        return;
    case K::Sn:
        if (s.dest != Dest::ShapeInst)
            break;
        s.dest = Dest::ShapeName;
        propName_.clear();
        return;
    case K::Sv:
        // Of the properties a shape lists, the value of "pib" alone is read. The others break and
        // are skipped, which keeps their numbers and names out of the text.
        if (s.dest != Dest::ShapeInst || propName_ != QLatin1String("pib"))
            break;
        s.dest = Dest::Body; // the shape's picture
        // Makes \shprslt, the shape's substitute in the same group, be skipped later; otherwise
        // the content would appear twice.
        shapes_.back().shown = true;
        return;
    case K::ShpTxt:
        if (s.dest != Dest::ShapeInst)
            break;
        s.dest = Dest::Body;
        shapes_.back().shown = true;
        // When no box is allowed, the destination is already Body and the text simply goes on in
        // the current paragraph.
        if (mayBox()) {
            beginCapture(CaptureKind::Box);
            // The edges must have been read before the text. \shpleft1440 and \shpright5040 give
            // 3600 twips; edges that are missing or reversed give 0, which the model reads as the
            // width of the text.
            captures_.back().width = qMax(0, shapes_.back().right - shapes_.back().left);
        }
        return;
    case K::ShpRslt:
        if (!body || (!shapes_.empty() && shapes_.back().shown))
            break;
        return;
    case K::Do:
        // A drawing object within another is skipped, as drawObj_ and doDepth_ have room for one
        // at a time.
        if (!body || doDepth_ != 0)
            break;
        s.dest = Dest::Drawing;
        doDepth_ = stack_.size();
        // Boxes of earlier drawings may still be waiting in pendingBoxes_. This mark lets
        // finishDrawingObject() set the width of a box only if this \do group added one.
        boxesAtDo_ = pendingBoxes_.size();
        drawObj_ = DrawingObject{};
        return;
    case K::DpTxbxText:
        if (s.dest != Dest::Drawing)
            break;
        s.dest = Dest::Body;
        // A box ended inside \do is held back by placeBox() until the drawing is placed. Without a
        // box the text goes straight into the flow.
        if (mayBox())
            beginCapture(CaptureKind::Box);
        return;
    default: return;
    }
    s.dest = Dest::Skip;
}

void Parser::fontTableWord(K kind, Param a)
{
    const int p = a.p;
    if (kind == K::F) {
        // Past 4096 fonts a new number is refused, and -1 makes its name and properties be ignored
        // until the next \f. A number already in the table may still be described again, starting
        // from an empty entry.
        if (doc_.fonts.size() >= 4096 && !doc_.fonts.contains(p)) {
            fontEntry_ = -1;
            return;
        }
        fontEntry_ = p;
        fontName_.clear();
        doc_.fonts[p] = Font{};
        return;
    }
    if (fontEntry_ < 0)
        return;
    Font& f = doc_.fonts[fontEntry_];
    switch (kind) {
    case K::FCharset: f.charset = p; return;
    case K::Cpg: f.cpg = p; return;
    case K::FNil: f.family = 0; return;
    case K::FRoman: f.family = 1; return;
    case K::FSwiss: f.family = 2; return;
    case K::FModern: f.family = 3; return;
    case K::FScript: f.family = 4; return;
    case K::FDecor: f.family = 5; return;
    case K::FTech: f.family = 6; return;
    default: return;
    }
}

void Parser::colourTableWord(K kind, Param a)
{
    switch (kind) {
    case K::Red: red_ = qBound(0, a.p, 255); return;
    case K::Green: green_ = qBound(0, a.p, 255); return;
    case K::Blue: blue_ = qBound(0, a.p, 255); return;
    default: return;
    }
}

void Parser::pictureWord(K kind, Param a)
{
    const int p = a.p;
    switch (kind) {
    case K::PngBlip: pict_.format = PictureFormat::Png; return;
    case K::JpegBlip: pict_.format = PictureFormat::Jpeg; return;
    case K::EmfBlip: pict_.format = PictureFormat::Emf; return;
    case K::WMetafile: pict_.format = PictureFormat::Wmf; return;
    case K::MacPict: pict_.format = PictureFormat::Pict; return;
    case K::DiBitmap: pict_.format = PictureFormat::Dib; return;
    case K::WBitmap: pict_.format = PictureFormat::Ddb; return;
    case K::PicW: pict_.picw = p; return;
    case K::PicH: pict_.pich = p; return;
    case K::PicWGoal: pict_.goalw = p; return;
    case K::PicHGoal: pict_.goalh = p; return;
    case K::PicScaleX: pict_.scalex = p; return;
    case K::PicScaleY: pict_.scaley = p; return;
    case K::PicBpp: pict_.bitsPerPixel = p; return;
    case K::PicWbpl: pict_.bytesPerLine = p; return;
    case K::PicCropL: pict_.cropl = clampTwips(p); return;
    case K::PicCropR: pict_.cropr = clampTwips(p); return;
    case K::PicCropT: pict_.cropt = clampTwips(p); return;
    case K::PicCropB: pict_.cropb = clampTwips(p); return;
    default: return;
    }
}

void Parser::documentWord(K kind, Param a)
{
    const int p = a.p;
    switch (kind) {
    case K::Ansi: docCodePage_ = 1252; return;
    case K::Mac: docCodePage_ = 10000; return;
    case K::Pc: docCodePage_ = 437; return;
    case K::Pca: docCodePage_ = 850; return;
    case K::AnsiCpg:
        // Zero or a missing number leaves the code page set by \ansi, \mac, \pc or \pca in force.
        if (p > 0)
            docCodePage_ = p;
        return;
    case K::Deff:
        doc_.defaultFont = p;
        // Also set in the current state, so text before any \plain or \f uses the default font;
        // groups opened later inherit it.
        st().chr.font = p;
        return;
    case K::DefTab:
        if (p > 0)
            doc_.defaultTab = qMin(p, kMaxTwips);
        return;
    case K::PaperW:
        // A width of an inch or less is taken as nonsense, and the default paper width stays.
        if (p > 1440)
            doc_.paperWidth = qMin(p, kMaxTwips);
        return;
    case K::MargL: doc_.margLeft = qBound(0, p, kMaxTwips); return;
    case K::TitlePg:
        titlePage_ = a.on();
        // The first section's setting is kept apart, since titlePage_ follows each later section
        // while the header shown is that of the first page.
        if (section_ == 0)
            firstTitlePage_ = titlePage_;
        return;
    case K::Sectd:
        titlePage_ = false;
        if (section_ == 0)
            firstTitlePage_ = false;
        return;
    case K::MargR: doc_.margRight = qBound(0, p, kMaxTwips); return;
    default: return;
    }
}

void Parser::characterWord(K kind, Param a)
{
    CharProps& c = st().chr;
    const int p = a.p;
    const bool on = a.on();
    switch (kind) {
    case K::F: c.font = p; return;
    case K::Plain:
        // The default font must be put back by hand: CharProps alone would leave font at -1, which
        // is no table entry.
        c = CharProps{};
        c.font = doc_.defaultFont;
        return;
    case K::B: c.bold = on; return;
    case K::I: c.italic = on; return;
    case K::Ul: c.underline = on ? UlSingle : UlNone; return;
    case K::UlNone: c.underline = UlNone; return;
    case K::UlD: c.underline = on ? UlDotted : UlNone; return;
    case K::UlDb: c.underline = on ? UlDouble : UlNone; return;
    case K::UlDash: c.underline = on ? UlDash : UlNone; return;
    case K::UlWave: c.underline = on ? UlWave : UlNone; return;
    case K::UlW: c.underline = on ? UlWords : UlNone; return;
    case K::Strike: c.strike = on; return;
    case K::Super: c.vpos = on ? 1 : 0; return;
    case K::Sub: c.vpos = on ? -1 : 0; return;
    case K::NoSuperSub:
        c.vpos = 0;
        c.raise = 0;
        return;
    case K::Up: c.raise = qBound(0, a.has ? p : 6, 400); return;
    case K::Dn: c.raise = -qBound(0, a.has ? p : 6, 400); return;
    case K::Caps: c.caps = on; return;
    case K::SCaps: c.smallCaps = on; return;
    case K::V: c.hidden = on; return;
    // A bare \fs is 24 half-points, or 12 points. The lower bound of 2 keeps text at one point or
    // more.
    case K::Fs: c.halfPoints = a.has ? qBound(2, p, 3276) : 24; return;
    case K::Cf: c.fg = qMax(-1, p); return;
    case K::Cb:
    // Index 0, the automatic colour, means no background here and becomes -1, whereas \cf0 keeps 0
    // for the text colour.
    case K::Highlight: c.bg = p > 0 ? p : -1; return;
    default: return;
    }
}

void Parser::paragraphWord(K kind, Param a)
{
    ParaProps& para = st().para;
    const int p = a.p;
    const bool on = a.on();
    switch (kind) {
    case K::Pard: para = ParaProps{}; return;
    case K::Ql: para.align = AlignLeft; return;
    case K::Qr: para.align = AlignRight; return;
    case K::Qc: para.align = AlignCentre; return;
    case K::Qj: para.align = AlignJustify; return;
    case K::Li: para.li = clampTwips(p); return;
    case K::Ri: para.ri = clampTwips(p); return;
    case K::Fi: para.fi = clampTwips(p); return;
    case K::Sb: para.sb = qBound(0, p, kMaxTwips); return;
    case K::Sa: para.sa = qBound(0, p, kMaxTwips); return;
    case K::Sl: para.sl = clampTwips(p); return;
    case K::SlMult: para.slMult = on; return;
    case K::Tx:
        // The words before \tx describe it: \tqr\tldot\tx5040 gives a stop at 5040 of kind 2 with
        // LeaderDots. Kind and leader are cleared even when the limit of 64 stops is reached, so
        // they do not pass to a later \tx.
        if (para.tabs.size() < kMaxTabs)
            para.tabs.append(TabStop{qBound(0, p, kMaxTwips), pendingTabKind_, pendingTabLeader_});
        pendingTabKind_ = 0;
        pendingTabLeader_ = LeaderNone;
        return;
    case K::TlDot: pendingTabLeader_ = LeaderDots; return;
    case K::TlHyph: pendingTabLeader_ = LeaderHyphens; return;
    case K::TlUl: pendingTabLeader_ = LeaderUnderline; return;
    case K::TlTh: pendingTabLeader_ = LeaderThick; return;
    case K::TlEq: pendingTabLeader_ = LeaderEquals; return;
    case K::Tqc: pendingTabKind_ = 1; return;
    case K::Tqr: pendingTabKind_ = 2; return;
    case K::Tqdec: pendingTabKind_ = 3; return;
    case K::InTbl: para.intbl = on; return;
    case K::Itap: para.itap = qBound(0, p, kMaxTableDepth); return;
    case K::Cbpat: para.shading = p > 0 ? p : -1; return;
    case K::PageBB: para.pageBreakBefore = on; return;
    default: return;
    }
}

void Parser::tableWord(K kind, Param a)
{
    const int p = a.p;
    RowDef& r = rowDef();
    switch (kind) {
    case K::Trowd:
        // Drops the cells, the row borders and the half-described pending cell of this level. The
        // border pointer goes with them, because it may name a border of the old definition.
        r = RowDef{};
        borderTarget_ = nullptr;
        paraBorderSide_ = -1;
        return;
    case K::TrRh: r.height = clampTwips(p); return;
    case K::TrLeft: r.left = clampTwips(p); return;
    case K::TrGaph: r.gap = qBound(0, p, kMaxTwips); return;
    case K::TrQl: r.align = 0; return;
    case K::TrQc: r.align = 1; return;
    case K::TrQr: r.align = 2; return;
    case K::TrPaddL: r.pad[Left] = qBound(0, p, kMaxTwips); return;
    case K::TrPaddT: r.pad[Top] = qBound(0, p, kMaxTwips); return;
    case K::TrPaddR: r.pad[Right] = qBound(0, p, kMaxTwips); return;
    case K::TrPaddB: r.pad[Bottom] = qBound(0, p, kMaxTwips); return;
    case K::CellX:
        // \cellx closes the description of a cell: the \cl words before it gathered in `pending`,
        // which is now stored with its right edge. Past 63 cells the cell is dropped, but
        // `pending` is still cleared so that its borders and merges do not reach the next one.
        r.pending.right = clampTwips(p);
        if (int(r.cells.size()) < kMaxCellsPerRow)
            r.cells.push_back(r.pending);
        r.pending = CellDef{};
        borderTarget_ = nullptr;
        paraBorderSide_ = -1;
        return;
    case K::ClMgf: r.pending.hMergeFirst = true; return;
    case K::ClMrg: r.pending.hMerged = true; return;
    case K::ClVmgf: r.pending.vMergeFirst = true; return;
    case K::ClVmrg: r.pending.vMerged = true; return;
    case K::ClCbpat: r.pending.background = p; return;
    case K::ClCfpat: r.pending.pattern = p; return;
    case K::ClShdng: r.pending.shading = qBound(0, p, 10000); return;
    case K::ClVertT: r.pending.valign = 0; return;
    case K::ClVertC: r.pending.valign = 1; return;
    case K::ClVertB: r.pending.valign = 2; return;
    case K::ClTxLrtb: r.pending.flow = 0; return;
    case K::ClTxBtlr: r.pending.flow = 1; return;
    case K::ClTxTbrl: r.pending.flow = 2; return;
    default: return;
    }
}

void Parser::borderWord(K kind, Param a)
{
    // The side words pick the border that the style, width and colour words after them describe.
    const auto side = [this](Border& b) {
        // `set` marks a side that was named. Even \brdrnone leaves it true with style 0, which
        // differs from a side the file did not mention.
        b = Border{0, 0, -1, true};
        borderTarget_ = &b;
        paraBorderSide_ = -1;
    };
    // A paragraph's border lives in the group state, which moves: it is named by its side.
    const auto paraSide = [this](int which) {
        borderTarget_ = nullptr;
        paraBorderSide_ = which;
        for (int k = 0; k < 4; ++k)
            if (which == 4 || which == k)
                st().para.border[k] = Border{0, 0, -1, true};
    };
    switch (kind) {
    case K::ClBrdrT: side(rowDef().pending.border[Top]); return;
    case K::ClBrdrL: side(rowDef().pending.border[Left]); return;
    case K::ClBrdrB: side(rowDef().pending.border[Bottom]); return;
    case K::ClBrdrR: side(rowDef().pending.border[Right]); return;
    case K::TrBrdrT: side(rowDef().border[Top]); return;
    case K::TrBrdrL: side(rowDef().border[Left]); return;
    case K::TrBrdrB: side(rowDef().border[Bottom]); return;
    case K::TrBrdrR: side(rowDef().border[Right]); return;
    case K::TrBrdrH: side(rowDef().border[InsideH]); return;
    case K::TrBrdrV: side(rowDef().border[InsideV]); return;
    case K::BrdrT: paraSide(Top); return;
    case K::BrdrL: paraSide(Left); return;
    case K::BrdrB: paraSide(Bottom); return;
    case K::BrdrR: paraSide(Right); return;
    case K::Box: paraSide(4); return;
    case K::ParaBrdr:
        // The target is real but its contents are not read, so \brdrbtw\brdrs leaves the four
        // paragraph sides alone.
        borderTarget_ = &spareBorder_;
        paraBorderSide_ = -1;
        return;
    default: break;
    }
    const auto apply = [&](Border& b) {
        switch (kind) {
        case K::BrdrS: b.style = 1; return;
        case K::BrdrDb: b.style = 2; return;
        case K::BrdrDot: b.style = 3; return;
        case K::BrdrDash: b.style = 4; return;
        case K::BrdrTh: b.style = 5; return;
        case K::BrdrNone: b.style = 0; return;
        case K::BrdrW: b.width = qBound(0, a.p, 1440); return;
        case K::BrdrCf: b.colour = a.p; return;
        default: return;
        }
    };
    // One of the two at most is in force, since each side word clears the other. With neither, as
    // after \cellx, style words do nothing.
    if (borderTarget_) {
        apply(*borderTarget_);
    } else if (paraBorderSide_ >= 0) {
        // Looked up in the current state at each word, so a style word in a nested group alters
        // that group's copy and is undone at its "}". For \box, side 4, all four sides change
        // together.
        for (int k = 0; k < 4; ++k)
            if (paraBorderSide_ == 4 || paraBorderSide_ == k)
                apply(st().para.border[k]);
    }
}

void Parser::breakWord(const KeywordEntry& entry, Param a)
{
    switch (entry.kind) {
    case K::Par: endParagraph(paraDepth(), true); return;
    case K::Sect:
        endParagraph(paraDepth(), true);
        // Counted after the paragraph is placed, and not from within a header or footer.
        // keepHeaderFooter() relies on the number to tell the first section and to replace older
        // footers.
        if (!inHeaderFooter() && section_ < 1'000'000)
            ++section_;
        return;
    case K::Page:
        // The paragraph must end first: endParagraph() uses up the flag, so setting it earlier
        // would put the break before the text that precedes \page.
        endParagraph(paraDepth(), true);
        nextPageBreak_ = true;
        return;
    case K::Line: appendChar(0x2028); return;
    case K::Tab: appendChar('\t'); return;
    case K::Cell: endCell(1); return;
    // A nested cell is at level 2 or deeper even if the file gives no \itap. \cell, in contrast,
    // closes level 1 and with it any deeper table still open.
    case K::NestCell: endCell(qMax(2, paraDepth())); return;
    case K::Row: endRow(1); return;
    case K::NestRow: endRow(qMax(2, paraDepth())); return;
    case K::Char: appendChar(entry.ch); return;
    case K::U: {
        int code = a.p;
        // The number is a signed 16-bit value: -3913 becomes 61623, or 0xF0B7. Numbers that remain
        // out of range become the replacement character.
        if (code < 0)
            code += 65536;
        if (code < 0 || code > 0x10FFFF)
            code = 0xFFFD;
        const SymbolFont sym = symbolFontOf(st().chr.font);
        // Symbol fonts place their characters at 0xF020 to 0xF0FF, with the font's own byte in the
        // low half: 0xF0B7 is character 0xB7 of the font. symbolChar() gives the character to show
        // for it.
        if (code >= 0xF020 && code <= 0xF0FF && sym != SymbolFont::None)
            code = symbolChar(sym, static_cast<unsigned char>(code & 0xFF));
        appendChar(char32_t(code));
        skip_ = st().uc;
        return;
    }
    case K::Uc: st().uc = qBound(0, a.p, 10); return;
    case K::ChFtn: {
        // The automatic number of a note: the next one in the text, the note's own inside it.
        const bool inNote = !captures_.empty() && captures_.back().kind == CaptureKind::Note;
        // Text followed by its note shows the same number twice: the mark in the text raises the
        // count from 0 to 1, and \chftn inside the note prints that 1 again. A note with no mark
        // before it prints 1 rather than 0.
        if (!inNote && noteCount_ < 1'000'000)
            ++noteCount_;
        for (QChar c : QString::number(qMax(1, noteCount_)))
            appendChar(c.unicode());
        return;
    }
    case K::FtnAlt:
        if (!captures_.empty() && captures_.back().kind == CaptureKind::Note)
            captures_.back().endnote = true;
        return;
    default: return;
    }
}

void Parser::formFieldWord(K kind, Param a)
{
    if (fields_.empty())
        return;
    switch (kind) {
    case K::FfRes: fields_.back().ffres = a.p; return;
    case K::FfDefRes: fields_.back().ffdefres = a.p; return;
    default: return;
    }
}

void Parser::shapeWord(K kind, Param a)
{
    if (shapes_.empty())
        return;
    switch (kind) {
    case K::ShpLeft: shapes_.back().left = clampTwips(a.p); return;
    case K::ShpRight: shapes_.back().right = clampTwips(a.p); return;
    default: return;
    }
}

void Parser::drawingWord(K kind, Param a)
{
    DrawingObject& o = drawObj_;
    const auto start = [&](DrawingObject::Kind k) {
        // Each shape word stores the object before it and begins an empty one, so the last object
        // of a group is still in drawObj_ and is stored by finishDrawingObject().
        if (o.kind != DrawingObject::None && int(drawing_.size()) < kMaxDrawingObjects)
            drawing_.push_back(o);
        o = DrawingObject{};
        o.kind = k;
    };
    const auto point = [&](bool x) {
        // \dpptx adds a point and the \dppty after it fills in its height; a \dppty with no point
        // before it is ignored.
        if (x) {
            if (int(o.points.size()) < kMaxDrawingPoints)
                o.points.push_back(QPoint(clampTwips(a.p), 0));
        } else if (!o.points.empty()) {
            o.points.back().setY(clampTwips(a.p));
        }
    };
    const auto channel = [&](QColor& c, int which) {
        const int v = qBound(0, a.p, 255);
        if (which == 0)
            c.setRed(v);
        else if (which == 1)
            c.setGreen(v);
        else
            c.setBlue(v);
    };
    switch (kind) {
    case K::DpLine: start(DrawingObject::Line); return;
    case K::DpRect: start(DrawingObject::Rect); return;
    case K::DpRoundR:
        // \dproundr qualifies the \dprect before it and so changes that object's kind instead of
        // starting another.
        if (o.kind == DrawingObject::Rect)
            o.kind = DrawingObject::RoundRect;
        return;
    case K::DpEllipse: start(DrawingObject::Ellipse); return;
    case K::DpArc: start(DrawingObject::Arc); return;
    case K::DpPolyline: start(DrawingObject::Polyline); return;
    case K::DpPolygon: start(DrawingObject::Polygon); return;
    case K::DpTxbx: start(DrawingObject::TextBox); return;
    // Stores the object before it and begins none: an object of kind None is not stored itself.
    case K::DpGroup: start(DrawingObject::None); return;
    // Moving keeps the size, and setting the size keeps the corner, so the four words may come in
    // any order.
    case K::DpX: o.box.moveLeft(clampTwips(a.p)); return;
    case K::DpY: o.box.moveTop(clampTwips(a.p)); return;
    case K::DpXSize: o.box.setWidth(clampTwips(a.p)); return;
    case K::DpYSize: o.box.setHeight(clampTwips(a.p)); return;
    case K::DpPtX: point(true); return;
    case K::DpPtY: point(false); return;
    case K::DpLineW: o.lineWidth = qBound(0, a.p, 1440); return;
    case K::DpLineCoR: channel(o.line, 0); return;
    case K::DpLineCoG: channel(o.line, 1); return;
    case K::DpLineCoB: channel(o.line, 2); return;
    case K::DpLineHollow: o.hollow = a.on(); return;
    case K::DpFillFgR: channel(o.fill, 0); return;
    case K::DpFillFgG: channel(o.fill, 1); return;
    case K::DpFillFgB: channel(o.fill, 2); return;
    case K::DpFillPat: o.filled = a.p > 0; return;
    default: return;
    }
}

void Parser::symbol(char c)
{
    State& s = st();
    if (c == '*') {
        // Only at the start of a group does it mark a destination; elsewhere it means nothing.
        ignorableNext_ = groupStart_;
        return;
    }
    ignorableNext_ = false;
    if (s.dest == Dest::Skip || s.dest == Dest::Upr)
        return;
    if (s.dest != Dest::Body) {
        // Escapes are passed on as the plain character. An instruction written with \\f thus holds
        // \f, which is what symbolField() looks for.
        if (c == '\\' || c == '{' || c == '}') {
            const char b = c;
            text(QByteArrayView(&b, 1));
        }
        return;
    }
    if (skip_ > 0) {
        --skip_;
        return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}': {
        // Goes through the byte path, not appendChar(), so that in a symbol font an escaped brace
        // is mapped like any other byte.
        const char b = c;
        appendBytes(QByteArrayView(&b, 1));
        return;
    }
    case '~': appendChar(0x00A0); return;
    case '-': appendChar(0x00AD); return;
    case '_': appendChar(0x2011); return;
    case '\t': appendChar('\t'); return;
    case '\n':
    case '\r': endParagraph(paraDepth(), true); return;
    default: return; // \: \| and others carry nothing to show
    }
}

void Parser::hexByte(unsigned char b)
{
    State& s = st();
    ignorableNext_ = false;
    switch (s.dest) {
    case Dest::Body:
        if (skip_ > 0) {
            --skip_;
            return;
        }
        {
            const char c = char(b);
            appendBytes(QByteArrayView(&c, 1));
        }
        return;
    case Dest::FontTable:
    case Dest::FieldInst:
    case Dest::ShapeName: {
        const char c = char(b);
        text(QByteArrayView(&c, 1));
        return;
    }
    default: return;
    }
}

void Parser::text(QByteArrayView bytes)
{
    State& s = st();
    if (!bytes.isEmpty())
        ignorableNext_ = false;
    switch (s.dest) {
    case Dest::Body: {
        qsizetype i = 0;
        // Line ends in the source do not count as characters: with one to skip, "\r\n?abc" loses
        // the "?" and leaves "abc".
        while (skip_ > 0 && i < bytes.size()) {
            const char b = bytes[i++];
            if (b != '\r' && b != '\n')
                --skip_;
        }
        appendBytes(bytes.sliced(i));
        return;
    }
    case Dest::FontTable: fontTableText(bytes); return;
    case Dest::ColorTable: colourTableText(bytes); return;
    case Dest::Pict: pictText(bytes); return;
    case Dest::FieldInst: fieldText(bytes); return;
    case Dest::ShapeName:
        if (propName_.size() < 64)
            propName_ += QString::fromLatin1(bytes.first(qMin<qsizetype>(bytes.size(), 64))).trimmed();
        return;
    default: return;
    }
}

void Parser::binary(QByteArrayView bytes)
{
    if (st().dest == Dest::Pict) {
        // Data that would exceed 64 MiB is left out whole, not cut, and the bytes gathered before
        // it stay. A half hex pair before the block is forgotten, so the next digit starts a new
        // byte.
        if (pict_.bytes.size() + bytes.size() <= kMaxPictureBytes)
            pict_.bytes.append(bytes);
        pictNibble_ = -1;
    } else if (skip_ > 0) {
        --skip_;
    }
}

// ---- body text ------------------------------------------------------------------------------

int Parser::codePageOf(int font) const
{
    const auto it = doc_.fonts.constFind(font);
    if (it == doc_.fonts.constEnd())
        return docCodePage_;
    // From the surest source to the weakest: the font's own code page, its charset, then the
    // document's.
    if (it->cpg > 0)
        return it->cpg;
    // LibreOffice declares its OpenSymbol font with the charset of the document's East Asian
    // fonts, but writes its bullets in code page 1252.
    if (it->name.compare(QLatin1String("OpenSymbol"), Qt::CaseInsensitive) == 0)
        return 1252;
    if (it->charset >= 0) {
        const int cp = codePageForCharset(it->charset);
        // The symbol charset is believed only for fonts with a known symbol table. Another font
        // that claims it holds ordinary text and is read as 1252.
        if (cp == kSymbolCodePage && rtf::symbolFontOf(it->name) == SymbolFont::None)
            return 1252;
        // A charset with no code page of its own gives 0, and the document's is used.
        return cp != 0 ? cp : docCodePage_;
    }
    return docCodePage_;
}

SymbolFont Parser::symbolFontOf(int font) const
{
    const auto it = doc_.fonts.constFind(font);
    if (it == doc_.fonts.constEnd())
        return SymbolFont::None;
    return rtf::symbolFontOf(it->name);
}

void Parser::appendChar(char32_t c)
{
    // Bytes that came earlier must go in first, and while runProps_ still names their font.
    flushBytes();
    const CharProps& props = st().chr;
    if (props.hidden)
        return;
    // A drawing stands where its group stood, so it is placed before the first character after it.
    // Hidden text has returned above and does not force it out.
    if (!drawing_.empty() || !pendingBoxes_.empty())
        flushDrawing();
    ++shown_;
    // Closed only when text arrives with other properties, so \b\b0 with nothing between does not
    // split a run.
    if (!run_.isEmpty() && !(runProps_ == props))
        flushRun();
    runProps_ = props;
    if (c > 0xFFFF) {
        run_.append(QChar::highSurrogate(c));
        run_.append(QChar::lowSurrogate(c));
    } else {
        run_.append(QChar(char16_t(c)));
    }
    paraHasContent_ = true;
}

void Parser::appendBytes(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    const CharProps& props = st().chr;
    // Hidden text is not counted in shown_ either, so a field with a hidden result is treated as
    // one with none.
    if (props.hidden)
        return;
    // Line breaks in the source are not text: a field whose result is only those shows what its
    // instruction says.
    const qsizetype kept = bytes.size() - bytes.count('\r') - bytes.count('\n') - bytes.count('\0');
    if (kept == 0)
        return;
    if (!drawing_.empty() || !pendingBoxes_.empty())
        flushDrawing();
    shown_ += kept;
    const int cp = codePageOf(props.font);
    // Comes before the two assignments below, since flushBytes() reads runProps_ and
    // pendingCodePage_ to decode what came before.
    if (!pendingBytes_.isEmpty() && pendingCodePage_ != cp)
        flushBytes();
    if (!run_.isEmpty() && !(runProps_ == props)) {
        flushBytes();
        flushRun();
    }
    runProps_ = props;
    pendingCodePage_ = cp;
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u == '\r' || u == '\n' || u == 0)
            continue;
        // Control characters other than the tab become blanks, so no stray control reaches the
        // text.
        pendingBytes_.append(u < 0x20 && u != '\t' ? ' ' : b);
    }
    // In a double-byte code page the last byte may be the first half of a character whose second
    // half is in the next token, so the bytes wait. In the others each byte is complete.
    if (isSingleByte(cp) || cp == kSymbolCodePage)
        flushBytes();
}

void Parser::flushBytes()
{
    if (pendingBytes_.isEmpty())
        return;
    // A symbol font goes by its own table, byte by byte, and the code page is not used. The tab is
    // kept, as it is layout and not a glyph.
    const SymbolFont sym = symbolFontOf(runProps_.font);
    if (sym != SymbolFont::None) {
        for (char b : pendingBytes_)
            appendCodePoint(run_, b == '\t' ? char32_t('\t') : symbolChar(sym, static_cast<unsigned char>(b)));
    } else {
        appendDecoded(run_, pendingBytes_, pendingCodePage_);
    }
    pendingBytes_.clear();
    paraHasContent_ = true;
}

void Parser::flushRun()
{
    flushBytes();
    if (run_.isEmpty())
        return;
    // Unpaired surrogates (a broken \uN pair) become the replacement character.
    for (qsizetype i = 0; i < run_.size(); ++i) {
        const QChar ch = run_.at(i);
        if (ch.isHighSurrogate() && i + 1 < run_.size() && run_.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (ch.isSurrogate())
            run_[i] = QChar(0xFFFD);
    }
    Inline in;
    in.text = std::move(run_);
    in.chr = runProps_;
    para_.inlines.append(std::move(in));
    run_ = QString();
}

// ---- paragraphs and tables ------------------------------------------------------------------

int Parser::paraDepth() const
{
    // \intbl without \itap means the first level, while \itap2 means the second with or without
    // \intbl.
    const ParaProps& p = stack_.back().para;
    if (p.intbl)
        return qMax(1, p.itap);
    return p.itap;
}

RowDef& Parser::rowDef()
{
    // Outside \nesttableprops row words describe the outermost table even if the current paragraph
    // lies deeper. The bounds keep the index within rowDefs_.
    const int level = st().nestProps ? qBound(2, paraDepth(), kMaxTableDepth) : 1;
    return rowDefs_[level];
}

void Parser::setDepth(int depth)
{
    // This is also how a table ends: nothing in the file marks it, so the first paragraph with a
    // smaller depth closes the levels above it. Rows that follow each other find their level still
    // open and join one table.
    depth = qBound(0, depth, kMaxTableDepth - openBoxes_);
    while (int(levels_.size()) > depth)
        closeLevel();
    while (int(levels_.size()) < depth)
        levels_.emplace_back();
}

std::vector<Block>& Parser::blocksAt(int depth)
{
    setDepth(depth);
    return levels_.empty() ? doc_.body : levels_.back().cell.blocks;
}

void Parser::closeLevel()
{
    // Taken before the pop, as rowDefs_ counts levels from 1 and the last level's number is the
    // size of the list. After the pop, levels_.back() is the parent whose cell receives the table.
    const int level = int(levels_.size());
    Level l = std::move(levels_.back());
    levels_.pop_back();
    // A cell or row the file did not finish is kept, so a table cut short still shows its text. A
    // level that gathered nothing leaves no empty table behind.
    if (!l.cell.blocks.empty())
        l.row.cells.push_back(std::move(l.cell));
    if (!l.row.cells.empty()) {
        l.row.def = rowDefs_[level];
        l.table.rows.push_back(std::move(l.row));
    }
    if (l.table.rows.empty())
        return;
    Block b;
    b.table = std::make_unique<Table>(std::move(l.table));
    (levels_.empty() ? doc_.body : levels_.back().cell.blocks).push_back(std::move(b));
}

void Parser::endParagraph(int depth, bool always)
{
    // Also puts out a drawing that ends the paragraph with no text after it. It may add to para_,
    // so it has to come before the test for an empty one.
    flushDrawing();
    flushRun();
    if (!always && !paraHasContent_ && para_.inlines.isEmpty())
        return;
    // Properties are taken at the end, so a \qc given anywhere in the paragraph centres the whole
    // of it.
    para_.para = st().para;
    para_.mark = st().chr;
    // Reached only when a paragraph is really placed, so a page break is not spent on an empty one
    // that the test above drops.
    if (nextPageBreak_) {
        para_.para.pageBreakBefore = true;
        nextPageBreak_ = false;
    }
    Block b;
    b.paragraph = std::move(para_);
    para_ = Paragraph{};
    paraHasContent_ = false;
    if (b.paragraph.para.bordered())
        placeBordered(std::move(b), depth);
    else
        blocksAt(depth).push_back(std::move(b));
}

void Parser::endCell(int level)
{
    level = qBound(1, level, kMaxTableDepth);
    // Placed even when empty, so each cell ended this way holds at least one block. The greater
    // depth lets a last paragraph of a nested table go there first; setDepth() then closes that
    // table into this cell before the cell is moved to the row.
    endParagraph(qMax(level, paraDepth()), true);
    setDepth(level);
    Level& l = levels_.back();
    l.row.cells.push_back(std::move(l.cell));
    l.cell = Cell{};
}

void Parser::endRow(int level)
{
    level = qBound(1, level, kMaxTableDepth);
    // Text after the last \cell has no cell mark of its own and is made into one more cell instead
    // of drifting into the next row.
    if (paraHasContent_ || !para_.inlines.isEmpty())
        endCell(level);
    setDepth(level);
    Level& l = levels_.back();
    // Blocks can still be here without a cell mark, such as a nested table that setDepth() has
    // just closed.
    if (!l.cell.blocks.empty()) {
        l.row.cells.push_back(std::move(l.cell));
        l.cell = Cell{};
    }
    // A \row with no cells adds nothing; otherwise a repeated \row would make empty rows.
    if (l.row.cells.empty())
        return;
    // Taken only now because the definition may come before the cells or after them. It is copied,
    // so the next row can use it again.
    l.row.def = rowDefs_[level];
    l.table.rows.push_back(std::move(l.row));
    l.row = Row{};
}

// ---- font and colour tables -----------------------------------------------------------------

void Parser::fontTableText(QByteArrayView bytes)
{
    if (fontEntry_ < 0)
        return;
    Font& f = doc_.fonts[fontEntry_];
    int cp = f.cpg > 0 ? f.cpg : f.charset >= 0 ? codePageForCharset(f.charset) : 0;
    if (cp <= 0)
        cp = docCodePage_;
    for (char b : bytes) {
        if (b == ';') {
            // Uses the whole name gathered so far, replacing a provisional one set below when the
            // name came in several tokens.
            f.name = fontName_.trimmed();
            fontName_.clear();
            continue;
        }
        if (b == '\r' || b == '\n')
            continue;
        appendDecoded(fontName_, QByteArrayView(&b, 1), cp == kSymbolCodePage ? 1252 : cp);
    }
    // Set at the end of each token until the entry has a name: "Arial" without a ";" is kept, and
    // a ";" in a later token still puts the full name in its place.
    if (f.name.isEmpty() && !fontName_.trimmed().isEmpty())
        f.name = fontName_.trimmed(); // a name not closed by ";"
}

void Parser::colourTableText(QByteArrayView bytes)
{
    for (char b : bytes) {
        if (b != ';')
            continue;
        // The ";" makes the entry, whatever came before it. A table that begins ";\red255;" gives
        // an invalid colour, the automatic one, at index 0 and pure red at index 1.
        if (red_ < 0 && green_ < 0 && blue_ < 0)
            doc_.colours.append(QColor());
        else
            doc_.colours.append(QColor(qMax(0, red_), qMax(0, green_), qMax(0, blue_)));
        red_ = green_ = blue_ = -1;
        // Entries past 4096 are dropped from the end, so the indices of the earlier ones stay
        // right.
        if (doc_.colours.size() > 4096)
            doc_.colours.removeLast();
    }
}

// ---- pictures -------------------------------------------------------------------------------

void Parser::pictText(QByteArrayView bytes)
{
    QByteArray& out = pict_.bytes;
    if (out.size() >= kMaxPictureBytes)
        return;
    out.reserve(out.size() + bytes.size() / 2 + 1);
    int nibble = pictNibble_;
    for (char c : bytes) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        // Other characters are passed over without breaking a pair: "4", a line end and "D" still
        // give 4 * 16 + 13 = 77.
        if (nibble < 0) {
            nibble = v;
        } else {
            out.append(char(nibble * 16 + v));
            nibble = -1;
        }
    }
    pictNibble_ = nibble;
}

void Parser::finishPicture()
{
    // The group is already closed, so this is the state around the picture. In a skipped or hidden
    // place the data is thrown away undecoded and costs no pixels.
    if (st().dest != Dest::Body || st().chr.hidden) {
        pict_ = PictureData{};
        return;
    }
    // A shape's own picture and the object in its text box are often one picture: shown once.
    if (!shapes_.empty()) {
        std::vector<size_t>& seen = shapes_.back().pictures;
        // Made from the raw data and the format, before decoding, so a copy costs no pixels
        // either. The same data shown at another size counts as a copy.
        const size_t hash = qHash(pict_.bytes) ^ size_t(pict_.format);
        if (std::find(seen.begin(), seen.end(), hash) != seen.end()) {
            // Lets groupClose() leave out the frame of a text box that held nothing but this copy.
            shapes_.back().dropped = true;
            pict_ = PictureData{};
            return;
        }
        if (seen.size() < 64)
            seen.push_back(hash);
    }
    Picture picture = decodePicture(pict_, pixelsPerTwip_, &pixelBudget_);
    pict_ = PictureData{};
    // A drawing met before the picture must stand before it in the paragraph.
    flushDrawing();
    appendPicture(std::move(picture));
}

void Parser::appendPicture(Picture picture)
{
    flushRun();
    doc_.pictures.push_back(std::move(picture));
    Inline in;
    in.chr = st().chr;
    // Runs refer to pictures by position, so doc_.pictures may only grow at its end.
    in.image = int(doc_.pictures.size()) - 1;
    para_.inlines.append(std::move(in));
    paraHasContent_ = true;
    ++shown_;
}

// ---- fields ---------------------------------------------------------------------------------

void Parser::fieldText(QByteArrayView bytes)
{
    // The length is tested before the text is added, so an instruction can pass 512 by one token
    // and then stops growing.
    if (fields_.empty() || fields_.back().inst.size() > 512)
        return;
    QString& inst = fields_.back().inst;
    for (char b : bytes)
        if (b != '\r' && b != '\n')
            appendDecoded(inst, QByteArrayView(&b, 1), isSingleByte(docCodePage_) ? docCodePage_ : 1252);
}

void Parser::finishField()
{
    const Field f = std::move(fields_.back());
    fields_.pop_back();
    // Most fields end here, with a result that has been shown. The rest matters to fields that
    // rely on the reader to draw them.
    if (shown_ > f.shownAtStart || st().dest != Dest::Body)
        return; // the result shows what the field is
    // The instruction's words; quoted ones keep their blanks.
    QStringList args;
    QString word;
    bool quoted = false, any = false;
    for (const QChar c : f.inst) {
        // A quote marks a word as begun even if nothing stands in it, so "" gives an empty
        // argument, and "Times New Roman" stays one.
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any)
                args << word;
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        args << word;
    if (args.isEmpty())
        return;
    const QString name = args.first().toUpper();
    if (name == QLatin1String("SYMBOL")) {
        symbolField(args);
    } else if (name == QLatin1String("FORMCHECKBOX")) {
        // The value 25 defers to the default: ffres 25 with ffdefres 1 is checked, while ffres 0
        // is unchecked whatever the default.
        const bool checked = f.ffres == 1 || (f.ffres == 25 && f.ffdefres == 1);
        appendChar(checked ? 0x2612 : 0x2610); // ☒ ☐
    }
}

// SYMBOL 61623 \f "Symbol" \s 12: a character of a font, at a size.
void Parser::symbolField(const QStringList& args)
{
    if (args.size() < 2)
        return;
    bool ok = false;
    const QString number = args.at(1);
    int code = number.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? number.mid(2).toInt(&ok, 16)
                                                                           : number.toInt(&ok, 10);
    if (!ok || code <= 0 || code > 0x10FFFF)
        return;
    CharProps props = st().chr;
    bool unicode = false;
    for (qsizetype i = 2; i < args.size(); ++i) {
        // The inner ++i takes the value along with its switch, so the value is not read as a
        // switch itself. A switch at the very end without a value is ignored. \s counts points and
        // is doubled: 12 becomes 24 half-points.
        const QString& sw = args.at(i);
        if (sw.compare(QLatin1String("\\f"), Qt::CaseInsensitive) == 0 && i + 1 < args.size())
            props.font = fontNamed(args.at(++i));
        else if (sw.compare(QLatin1String("\\s"), Qt::CaseInsensitive) == 0 && i + 1 < args.size())
            props.halfPoints = qBound(2, args.at(++i).toInt() * 2, 3276);
        else if (sw.compare(QLatin1String("\\u"), Qt::CaseInsensitive) == 0)
            unicode = true;
    }
    const SymbolFont sym = symbolFontOf(props.font);
    char32_t c = char32_t(code);
    // For a symbol font both 183 and 61623 name character 0xB7, since only the low byte is used.
    if (sym != SymbolFont::None && (code < 0x100 || (code >= 0xF020 && code <= 0xF0FF))) {
        c = symbolChar(sym, static_cast<unsigned char>(code & 0xFF));
    } else if (!unicode && code < 0x100) {
        QString decoded;
        const char b = char(code);
        const int cp = codePageOf(props.font);
        appendDecoded(decoded, QByteArrayView(&b, 1), isSingleByte(cp) ? cp : 1252);
        if (decoded.size() == 1)
            c = decoded.at(0).unicode();
    }
    // appendChar() takes its formatting from the group state, so the field's font and size are put
    // there for one character and then taken back.
    const CharProps saved = st().chr;
    st().chr = props;
    appendChar(c);
    st().chr = saved;
}

// The font table entry of that name, added when the document has none.
int Parser::fontNamed(const QString& name)
{
    int unused = 0;
    for (auto it = doc_.fonts.constBegin(); it != doc_.fonts.constEnd(); ++it) {
        if (it->name.compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
        // One more than the highest number in use, so a new entry cannot take over a font that the
        // document's \f words refer to.
        unused = qMax(unused, it.key() + 1);
    }
    // With a full table, the character keeps the current font.
    if (doc_.fonts.size() >= 4096 || unused > 1'000'000'000)
        return st().chr.font;
    Font f;
    f.name = name;
    doc_.fonts.insert(unused, f);
    return unused;
}

// ---- headers and footers --------------------------------------------------------------------

bool Parser::inHeaderFooter() const
{
    return std::any_of(captures_.begin(), captures_.end(),
                       [](const Capture& c) { return c.kind == CaptureKind::HeaderFooter; });
}

void Parser::keepHeaderFooter(int part, std::vector<Block> blocks)
{
    if (part < 4) {
        // The first definition of each kind in the first section stays; later ones and those of
        // later sections are dropped, since only the first page's header is shown.
        if (section_ == 0 && !headers_[part].defined)
            headers_[part] = Part{true, std::move(blocks)};
        return;
    }
    // The first footer of a newer section clears all four, so the choice is not a mixture of two
    // sections. A section that defines none leaves the earlier ones in force. footerSection_
    // begins at -1, so the first section passes too.
    if (section_ > footerSection_) {
        for (Part& f : footers_)
            f = Part{};
        footerSection_ = section_;
    }
    // The setting of the section these footers belong to. A later section without footers may
    // change titlePage_ and must not affect the choice.
    footerTitlePage_ = titlePage_;
    footers_[part - 4] = Part{true, std::move(blocks)};
}

// The first page's header: \headerf when the first page has its own (\titlepg), else the one of
// every page or of odd pages. The last page's footer: of every page or odd pages, else of even
// ones, else the first page's.
void Parser::chooseHeaderFooter()
{
    const auto shown = [](const std::vector<Block>& blocks) {
        for (const Block& b : blocks) {
            // A table counts as shown even when its cells are empty, since it may have visible
            // borders.
            if (b.table)
                return true;
            for (const Inline& in : b.paragraph.inlines)
                if (in.image >= 0 || !in.text.trimmed().isEmpty())
                    return true;
        }
        return false;
    };
    // The first defined part in the given order wins, even a blank one. Its blocks are moved out,
    // so a part can be picked once.
    const auto pick = [](Part* parts, std::initializer_list<int> order) -> std::vector<Block> {
        for (int k : order)
            if (parts[k].defined)
                return std::move(parts[k].blocks);
        return {};
    };
    // With \titlepg and no \headerf the first page has no header: the others are not tried in its
    // place. Otherwise \header comes before \headerr.
    doc_.header = firstTitlePage_ ? pick(headers_, {3}) : pick(headers_, {0, 2});
    doc_.footer =
        pick(footers_, footerTitlePage_ ? std::initializer_list<int>{0, 2, 1, 3} : std::initializer_list<int>{0, 2, 1});
    if (!shown(doc_.header))
        doc_.header.clear();
    if (!shown(doc_.footer))
        doc_.footer.clear();
}

// ---- drawing objects and boxes --------------------------------------------------------------

void Parser::finishDrawingObject()
{
    // The next shape word would have stored this object; at the end of the group there is none.
    if (drawObj_.kind != DrawingObject::None && int(drawing_.size()) < kMaxDrawingObjects)
        drawing_.push_back(drawObj_);
    // A text box is as wide as its object.
    if (drawObj_.kind == DrawingObject::TextBox && pendingBoxes_.size() > boxesAtDo_ && pendingBoxes_.back().table)
        pendingBoxes_.back().table->width = qBound(0, std::abs(drawObj_.box.width()), kMaxTwips);
    drawObj_ = DrawingObject{};
    doDepth_ = 0;
}

void Parser::flushDrawing()
{
    // Waits while a \do group is open: its text box ends paragraphs, and each of those calls this
    // function before the drawing is complete.
    if (doDepth_ != 0 || (drawing_.empty() && pendingBoxes_.empty()))
        return;
    // Both lists are emptied before anything is placed. placeBlock() can end a paragraph, which
    // calls this function again; it then finds nothing to do instead of placing the same objects
    // twice.
    std::vector<DrawingObject> objects;
    std::swap(objects, drawing_);
    std::vector<Block> boxes;
    std::swap(boxes, pendingBoxes_);
    QRect box;
    // One drawing is offered at most 16 million pixels of what is left. A null image adds no
    // picture and costs nothing, but the boxes below are still placed.
    QImage image = renderDrawing(objects, pixelsPerTwip_, &box, qMin<qint64>(pixelBudget_, 16'000'000));
    if (!image.isNull()) {
        pixelBudget_ -= qint64(image.width()) * image.height();
        Picture picture;
        picture.image = std::move(image);
        // At least one twip each way, so a level line with no height still has a size, and at most
        // 22 inches.
        picture.size = QSizeF(qBound(1, box.width(), 31680), qBound(1, box.height(), 31680));
        appendPicture(std::move(picture));
    }
    for (Block& b : boxes)
        placeBlock(std::move(b));
}

void Parser::placeBox(std::vector<Block> blocks, int width)
{
    Block b;
    b.table = std::make_unique<Table>();
    Table& t = *b.table;
    t.box = true;
    t.width = width;
    Row row;
    CellDef def;
    // A shape's box gets a thin single line all round, 15 twips or three quarters of a point, and
    // 60 twips of padding below.
    for (Border& side : def.border)
        side = Border{1, 15, -1, true};
    row.def.cells.push_back(def);
    for (int& pad : row.def.pad)
        pad = 60;
    row.cells.emplace_back();
    row.cells.back().blocks = std::move(blocks);
    t.rows.push_back(std::move(row));
    if (doDepth_ != 0 || !drawing_.empty()) {
        pendingBoxes_.push_back(std::move(b)); // shown after the drawing it belongs to
        return;
    }
    placeBlock(std::move(b));
}

// A block in the flow where the text has come: the paragraph begun before it ends there.
void Parser::placeBlock(Block block)
{
    flushRun();
    // Ends the paragraph only if it has something in it, so a box at the start of a line does not
    // leave an empty paragraph above it.
    if (paraHasContent_ || !para_.inlines.isEmpty())
        endParagraph(paraDepth(), false);
    blocksAt(paraDepth()).push_back(std::move(block));
}

// Paragraphs with borders go into a box; following ones with the same borders and indents join it.
void Parser::placeBordered(Block block, int depth)
{
    std::vector<Block>& blocks = blocksAt(depth);
    // The frame would be one table more, so levels and open boxes together must stay under the
    // limit. At six the paragraph goes in as it is and keeps its indents.
    if (int(levels_.size()) + openBoxes_ >= kMaxTableDepth) {
        blocks.push_back(std::move(block)); // no deeper: shown without its borders
        return;
    }
    ParaProps& p = block.paragraph.para;
    const int left = qMax(0, p.li), right = qMax(0, p.ri);
    // The indents move to the margins of the box. Left in the paragraph as well, they would be
    // applied twice.
    p.li = p.ri = 0;
    if (!blocks.empty() && blocks.back().table && blocks.back().table->box) {
        Table& t = *blocks.back().table;
        const CellDef& def = t.rows.front().def.cells.front();
        // All four borders must agree in style, width, colour and `set`, and both margins too.
        // Three paragraphs with the same \box thus share one frame, while one with another indent
        // starts a new one. A box of fixed width is not joined.
        if (t.width == 0 && t.marginLeft == left && t.marginRight == right &&
            std::equal(def.border, def.border + 4, p.border)) {
            t.rows.front().cells.front().blocks.push_back(std::move(block));
            return;
        }
    }
    Block b;
    b.table = std::make_unique<Table>();
    Table& t = *b.table;
    t.box = true;
    t.marginLeft = left;
    t.marginRight = right;
    Row row;
    CellDef def;
    // The frame takes over the paragraph's borders. The paragraph keeps its copy, and the
    // comparison above reads those of the cell.
    std::copy(p.border, p.border + 4, def.border);
    row.def.cells.push_back(def);
    for (int& pad : row.def.pad)
        pad = 30;
    row.cells.emplace_back();
    row.cells.back().blocks.push_back(std::move(block));
    t.rows.push_back(std::move(row));
    blocks.push_back(std::move(b));
}

} // namespace

// Each call makes its own Parser, so calls share nothing but the keyword table, which is not
// changed once built.
Document parse(QByteArrayView rtf, double scale) { return Parser(rtf, scale).run(); }

} // namespace tavix::rtf::detail
