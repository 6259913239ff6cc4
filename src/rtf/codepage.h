#pragma once
// Code pages of RTF text: the Windows code page a font's \fcharset stands for, the decoding of
// \'hh bytes in a code page, and the 8-bit symbol fonts (Symbol, Wingdings) mapped to Unicode.

#include <QByteArrayView>
#include <QString>

namespace tavix::rtf {

// A code page number that stands for "the symbol font's own 8-bit codes", not a Windows code page.
inline constexpr int kSymbolCodePage = -2;

// The code page a font charset (\fcharsetN) stands for; 0 when the charset names none, so that the
// document's code page (\ansicpg) applies. Charset 2 gives kSymbolCodePage.
int codePageForCharset(int charset);

// Appends `bytes` decoded in `codePage` to `out`. Unknown code pages read as 1252. Bytes of a
// double-byte code page must come whole (a lead byte with its trail byte).
void appendDecoded(QString& out, QByteArrayView bytes, int codePage);

// True when every byte of the code page is one character (no lead bytes).
bool isSingleByte(int codePage);

// The symbol fonts: what their 8-bit code `c` shows, as Unicode.
enum class SymbolFont { None, Symbol, Wingdings };
SymbolFont symbolFontOf(const QString& family);
// Symbol's signs are all in the Basic Multilingual Plane; a few Wingdings are past it.
char32_t symbolChar(SymbolFont font, unsigned char c);

// Appends one code point (two UTF-16 units past the Basic Multilingual Plane).
inline void appendCodePoint(QString& out, char32_t c)
{
    if (c > 0xFFFF) {
        out.append(QChar::highSurrogate(c));
        out.append(QChar::lowSurrogate(c));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

} // namespace tavix::rtf
