/*
 * Turns the 8-bit text of an RTF document into UTF-16: a font's charset number leads to a code
 * page number, and the bytes are then appended to a string through a 256-entry table, a Qt decoder
 * or the Symbol font's own table. Code page data is built on first use and kept in a map that all
 * callers share behind a mutex; symbol text does not touch that map. A code page for which Qt has
 * no decoder is read as windows-1252 instead of failing, and bytes without a usable character come
 * out as U+FFFD, or as a bullet in Wingdings.
 */
#include "rtf/codepage.h"

#include <QHash>
#include <QMutex>
#include <QStringDecoder>

#include <array>
#include <memory>

namespace tavix::rtf {

namespace {

// One code page: a table of 256 characters for a single-byte page, a decoder name for the others.
struct CodePage {
    // Chooses which of the other two fields appendDecoded reads. The decoder name is filled in
    // either way, because the table is built with it.
    bool singleByte = true;
    std::array<char16_t, 256> table{};
    QByteArray decoderName;
};

// Gives a name to try, not one known to work: a number outside the lists becomes "cp" plus the
// number, and makeCodePage tests whether Qt has a decoder for it.
QByteArray decoderNameFor(int cp)
{
    switch (cp) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 866: return "IBM866";
    case 874: return "windows-874";
    case 932: return "windows-31j";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1361: return "johab";
    case 10000: return "macintosh";
    case 10001: return "Shift_JIS";
    case 10007: return "x-mac-cyrillic";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 65001: return "UTF-8";
    default: break;
    }
    if (cp >= 1250 && cp <= 1258)
        return "windows-" + QByteArray::number(cp);
    // The number less 28590 is the part of the standard: 28605 gives ISO-8859-15.
    if (cp >= 28591 && cp <= 28605)
        return "ISO-8859-" + QByteArray::number(cp - 28590);
    return "cp" + QByteArray::number(cp);
}

// Builds the data for one code page. The caller gets it as const, so it can be read after codePage
// has released its lock.
std::shared_ptr<const CodePage> makeCodePage(int cp)
{
    auto page = std::make_shared<CodePage>();
    page->decoderName = decoderNameFor(cp);
    if (!QStringDecoder(page->decoderName.constData()).isValid())
        page->decoderName = "windows-1252";
    // Decided by the number, not by the decoder that was found: a multi-byte page that fell back
    // to windows-1252 still goes through the decoder and has an empty table.
    page->singleByte = isSingleByte(cp);
    if (page->singleByte) {
        for (int b = 0; b < 256; ++b) {
            // The lower half is taken as ASCII without asking the decoder, control characters
            // included.
            if (b < 0x80) {
                page->table[b] = char16_t(b);
                continue;
            }
            // Each byte gets a fresh decoder, so that state left behind by a byte that did not
            // make a character cannot affect the next one.
            QStringDecoder decoder(page->decoderName.constData());
            const char byte = char(b);
            const QString one = decoder(QByteArrayView(&byte, 1));
            // The table has room for one UTF-16 unit per byte, so a byte that decodes to nothing
            // or to several units becomes U+FFFD. The test below does the same to control
            // characters under 0x20 and to surrogates, which would be half a character on their
            // own.
            char16_t c = one.size() == 1 ? one.at(0).unicode() : char16_t(0xFFFD);
            if (c < 0x20 || (c >= 0xD800 && c < 0xE000))
                c = 0xFFFD;
            page->table[b] = c;
        }
    }
    return page;
}

// Looks up a page or builds it while holding the lock, so two threads asking for the same new page
// build it once. Entries are not removed, and the shared pointer stays valid after the lock is
// gone.
std::shared_ptr<const CodePage> codePage(int cp)
{
    static QMutex mutex;
    static QHash<int, std::shared_ptr<const CodePage>> pages;
    QMutexLocker lock(&mutex);
    auto it = pages.find(cp);
    if (it == pages.end())
        it = pages.insert(cp, makeCodePage(cp));
    return it.value();
}

// Adobe's Symbol encoding from 0x20 on; 0 where the font has no character.
constexpr char16_t kSymbol[224] = {
    // 0x20
    0x0020,
    0x0021,
    0x2200,
    0x0023,
    0x2203,
    0x0025,
    0x0026,
    0x220B,
    0x0028,
    0x0029,
    0x2217,
    0x002B,
    0x002C,
    0x2212,
    0x002E,
    0x002F,
    // 0x30
    0x0030,
    0x0031,
    0x0032,
    0x0033,
    0x0034,
    0x0035,
    0x0036,
    0x0037,
    0x0038,
    0x0039,
    0x003A,
    0x003B,
    0x003C,
    0x003D,
    0x003E,
    0x003F,
    // 0x40
    0x2245,
    0x0391,
    0x0392,
    0x03A7,
    0x0394,
    0x0395,
    0x03A6,
    0x0393,
    0x0397,
    0x0399,
    0x03D1,
    0x039A,
    0x039B,
    0x039C,
    0x039D,
    0x039F,
    // 0x50
    0x03A0,
    0x0398,
    0x03A1,
    0x03A3,
    0x03A4,
    0x03A5,
    0x03C2,
    0x03A9,
    0x039E,
    0x03A8,
    0x0396,
    0x005B,
    0x2234,
    0x005D,
    0x22A5,
    0x005F,
    // 0x60
    0x203E,
    0x03B1,
    0x03B2,
    0x03C7,
    0x03B4,
    0x03B5,
    0x03C6,
    0x03B3,
    0x03B7,
    0x03B9,
    0x03D5,
    0x03BA,
    0x03BB,
    0x03BC,
    0x03BD,
    0x03BF,
    // 0x70
    0x03C0,
    0x03B8,
    0x03C1,
    0x03C3,
    0x03C4,
    0x03C5,
    0x03D6,
    0x03C9,
    0x03BE,
    0x03C8,
    0x03B6,
    0x007B,
    0x007C,
    0x007D,
    0x223C,
    0,
    // 0x80 .. 0x9F: nothing
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    // 0xA0
    0x20AC,
    0x03D2,
    0x2032,
    0x2264,
    0x2044,
    0x221E,
    0x0192,
    0x2663,
    0x2666,
    0x2665,
    0x2660,
    0x2194,
    0x2190,
    0x2191,
    0x2192,
    0x2193,
    // 0xB0
    0x00B0,
    0x00B1,
    0x2033,
    0x2265,
    0x00D7,
    0x221D,
    0x2202,
    0x2022,
    0x00F7,
    0x2260,
    0x2261,
    0x2248,
    0x2026,
    0x23D0,
    0x23AF,
    0x21B5,
    // 0xC0
    0x2135,
    0x2111,
    0x211C,
    0x2118,
    0x2297,
    0x2295,
    0x2205,
    0x2229,
    0x222A,
    0x2283,
    0x2287,
    0x2284,
    0x2282,
    0x2286,
    0x2208,
    0x2209,
    // 0xD0
    0x2220,
    0x2207,
    0x00AE,
    0x00A9,
    0x2122,
    0x220F,
    0x221A,
    0x22C5,
    0x00AC,
    0x2227,
    0x2228,
    0x21D4,
    0x21D0,
    0x21D1,
    0x21D2,
    0x21D3,
    // 0xE0
    0x25CA,
    0x27E8,
    0x00AE,
    0x00A9,
    0x2122,
    0x2211,
    0x239B,
    0x239C,
    0x239D,
    0x23A1,
    0x23A2,
    0x23A3,
    0x23A7,
    0x23A8,
    0x23A9,
    0x23AA,
    // 0xF0
    0,
    0x27E9,
    0x222B,
    0x2320,
    0x23AE,
    0x2321,
    0x239E,
    0x239F,
    0x23A0,
    0x23A4,
    0x23A5,
    0x23A6,
    0x23AB,
    0x23AC,
    0x23AD,
    0,
};

// Wingdings from 0x20 on, as Unicode (0: not in Unicode). Where a sign has its own code point
// only outside the Basic Multilingual Plane (folders, mail boxes, clocks ...), that one is taken.
constexpr char32_t kWingdings[224] = {
    0x0020,  0x270F,  0x2702,  0x2701,  0x1F453, 0x1F514, 0x1F56E, 0x1F56F, // 0x20
    0x260E,  0x2706,  0x2709,  0x1F583, 0x1F4EA, 0x1F4EB, 0x1F4EC, 0x1F4ED, // 0x28
    0x1F4C1, 0x1F4C2, 0x1F4C4, 0x1F5CF, 0x1F5D0, 0x1F5C4, 0x231B,  0x2328,  // 0x30
    0x1F5B0, 0x1F5B2, 0x1F5B3, 0x1F5B4, 0x1F5AB, 0x1F5AC, 0x2707,  0x270D,  // 0x38
    0x1F58E, 0x270C,  0x1F44C, 0x1F44D, 0x1F44E, 0x261C,  0x261E,  0x261D,  // 0x40
    0x261F,  0x270B,  0x263A,  0x1F610, 0x2639,  0x1F4A3, 0x2620,  0x2690,  // 0x48
    0x1F3F1, 0x2708,  0x263C,  0x1F4A7, 0x2744,  0x271D,  0x271E,  0x1F548, // 0x50
    0x2720,  0x2721,  0x262A,  0x262F,  0x0950,  0x2638,  0x2648,  0x2649,  // 0x58
    0x264A,  0x264B,  0x264C,  0x264D,  0x264E,  0x264F,  0x2650,  0x2651,  // 0x60
    0x2652,  0x2653,  0x0026,  0x0026,  0x25CF,  0x274D,  0x25A0,  0x25A1,  // 0x68
    0x25FB,  0x2751,  0x2752,  0x2B27,  0x29EB,  0x25C6,  0x2756,  0x2B25,  // 0x70
    0x2327,  0x2BB9,  0x2318,  0x2740,  0x273F,  0x275D,  0x275E,  0x0000,  // 0x78
    0x24EA,  0x2460,  0x2461,  0x2462,  0x2463,  0x2464,  0x2465,  0x2466,  // 0x80
    0x2467,  0x2468,  0x2469,  0x24FF,  0x2776,  0x2777,  0x2778,  0x2779,  // 0x88
    0x277A,  0x277B,  0x277C,  0x277D,  0x277E,  0x277F,  0x2767,  0x2767,  // 0x90
    0x2619,  0x2619,  0x2767,  0x2619,  0x2767,  0x2619,  0x00B7,  0x2022,  // 0x98
    0x25AA,  0x25CB,  0x25EF,  0x2B58,  0x25C9,  0x25CE,  0x25EF,  0x25AA,  // 0xA0
    0x25FB,  0x25B4,  0x2726,  0x2605,  0x2736,  0x2734,  0x2739,  0x2735,  // 0xA8
    0x2BD0,  0x2316,  0x27E1,  0x2311,  0x2BD1,  0x272A,  0x2730,  0x1F550, // 0xB0
    0x1F551, 0x1F552, 0x1F553, 0x1F554, 0x1F555, 0x1F556, 0x1F557, 0x1F558, // 0xB8
    0x1F559, 0x1F55A, 0x1F55B, 0x2BB0,  0x2BB1,  0x2BB2,  0x2BB3,  0x2BB4,  // 0xC0
    0x2BB5,  0x2BB6,  0x2BB7,  0x2766,  0x2766,  0x2766,  0x2766,  0x2766,  // 0xC8
    0x2766,  0x2766,  0x2766,  0x2766,  0x2766,  0x232B,  0x2326,  0x2B98,  // 0xD0
    0x27A2,  0x2B99,  0x2B9B,  0x2B88,  0x2B8A,  0x2B89,  0x2B8B,  0x2190,  // 0xD8
    0x2192,  0x2191,  0x2193,  0x2196,  0x2197,  0x2199,  0x2198,  0x2B05,  // 0xE0
    0x2794,  0x2B06,  0x2B07,  0x2B09,  0x2B08,  0x2B0B,  0x2B0A,  0x21E6,  // 0xE8
    0x21E8,  0x21E7,  0x21E9,  0x2B04,  0x21F3,  0x2B01,  0x2B00,  0x2B03,  // 0xF0
    0x2B02,  0x25AD,  0x25AB,  0x2717,  0x2713,  0x2612,  0x2611,  0x229E,  // 0xF8
};

// Maps a Wingdings code through the table, which starts at 0x20: 0xFC reads entry 220 and gives
// U+2713, a check mark. Codes below 0x20 have no entry and end up as the bullet, like the zero
// entry at 0x7F.
char32_t wingdingsChar(unsigned char c)
{
    const char32_t u = c >= 0x20 ? kWingdings[c - 0x20] : 0;
    return u ? u : char32_t(0x2022); // a bullet for the few signs Unicode has not
}

} // namespace

// Charset 0 is a real answer, 1252, and must not be confused with the result 0 for an unlisted
// charset. Several charsets may share a page, as 178, 179 and 180 share 1256.
int codePageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return kSymbolCodePage;
    case 77: return 10000;
    case 78: return 10001;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177:
    case 181: return 1255;
    case 178:
    case 179:
    case 180: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

// Lists the multi-byte pages and takes every other number as single-byte, which fits the
// windows-1252 fallback. A multi-byte page left out here would be read byte by byte through the
// table, and its characters would be torn apart.
bool isSingleByte(int codePage)
{
    switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361:
    case 10001:
    case 10002:
    case 10003:
    case 10008:
    case 65001: return false;
    default: return true;
    }
}

void appendDecoded(QString& out, QByteArrayView bytes, int cp)
{
    if (bytes.isEmpty())
        return;
    // Must come before the test for cp <= 0 further down: kSymbolCodePage is negative and would
    // otherwise be read as 1252.
    if (cp == kSymbolCodePage) {
        for (char b : bytes)
            appendCodePoint(out, symbolChar(SymbolFont::Symbol, static_cast<unsigned char>(b)));
        return;
    }
    const auto page = codePage(cp <= 0 ? 1252 : cp);
    if (page->singleByte) {
        // One byte gives exactly one UTF-16 unit here, so the string is grown once and filled in
        // place. The pointer is taken after the resize, which may move the buffer.
        const qsizetype start = out.size();
        out.resize(start + bytes.size());
        QChar* p = out.data() + start;
        // The cast matters where char is signed: byte 0xE9 would otherwise index the table at -23
        // instead of 233.
        for (char b : bytes)
            *p++ = QChar(page->table[static_cast<unsigned char>(b)]);
        return;
    }
    // The decoder lives for this call only, so a lead byte at the end of the input is not joined
    // to a trail byte passed in the next call.
    QStringDecoder decoder(page->decoderName.constData());
    QString text = decoder(bytes);
    // U+001A is the substitute control character; it is shown as U+FFFD here. The table path above
    // leaves a 0x1A byte as it is.
    for (QChar& c : text)
        if (c.unicode() == 0x1A)
            c = QChar(0xFFFD);
    out += text;
}

// Symbol has to match the whole name, Wingdings only its beginning, both without regard to case:
// "wingdings 2" gives Wingdings, "Symbol MT" gives None.
SymbolFont symbolFontOf(const QString& family)
{
    if (family.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        return SymbolFont::Symbol;
    if (family.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive))
        return SymbolFont::Wingdings;
    return SymbolFont::None;
}

// Any font other than Wingdings is read through the Symbol table, None included, so callers should
// check the font first. Code 0x61 reads entry 65 and gives U+03B1, a small alpha.
char32_t symbolChar(SymbolFont font, unsigned char c)
{
    if (font == SymbolFont::Wingdings)
        return wingdingsChar(c);
    if (c < 0x20)
        return 0xFFFD;
    const char16_t u = kSymbol[c - 0x20];
    return u ? u : char16_t(0xFFFD);
}

} // namespace tavix::rtf
