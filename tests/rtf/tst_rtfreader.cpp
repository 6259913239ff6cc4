// The RTF reader: small RTF snippets against the document they must give.

#include "metafiles.h"
#include "rtf/picture.h"
#include "rtf/reader.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

using namespace tavix::rtf;

namespace {

// A document head as a Russian Windows word processor writes it, then the body.
QByteArray rtf(const QByteArray& body)
{
    // The lone semicolon at the start of the colour table makes entry 0 the automatic colour, so
    // \cf1 is red, \cf2 blue and \cf3 yellow in the rows below. \f0 is the default font and \f5
    // has no charset on purpose: it has to fall back on code page 1251. The head ends with a
    // closing brace, so a body may begin with plain text and needs no delimiter.
    return "{\\rtf1\\ansi\\ansicpg1251\\deff0"
           "{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}{\\f1\\fswiss\\fcharset204 Arial CYR;}"
           "{\\f2\\froman\\fcharset2 Symbol;}{\\f3\\fnil\\fcharset2 Wingdings;}{\\f4\\fswiss\\fcharset0 Arial;}"
           "{\\f5\\fswiss Tahoma;}{\\f6\\fcharset238 Times New Roman CE;}}"
           "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green255\\blue0;}" +
           body + "}";
}

// Reads without asking for page data. Tests that need the text width or the count of failed
// pictures call readDocument themselves with a PageInfo.
std::unique_ptr<QTextDocument> read(const QByteArray& data) { return readDocument(data); }

// The text of the top-level blocks only (tables left out), joined by "\n".
QString bodyText(const QTextDocument& doc)
{
    // The root frame's iterator yields blocks and child frames in turn. currentFrame() is non-null
    // for a table, so the text in its cells never gets into the list.
    QStringList parts;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
        if (!it.currentFrame())
            parts << it.currentBlock().text();
    // Only empty paragraphs at the end go. Those at the start or in the middle stay, which is how
    // the footnote rows can expect the blank paragraph between the body and the notes.
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts.join(QLatin1Char('\n'));
}

// Gives the tables at any depth, an outer one before those nested in it; nestedTable counts on
// that order for found[0] and found[1]. The pointers belong to the document and are good only
// while it lives.
QList<QTextTable*> tables(const QTextDocument& doc)
{
    QList<QTextTable*> out;
    QList<QTextFrame*> frames{doc.rootFrame()};
    while (!frames.isEmpty()) {
        // Taking from the front while children are added at the back walks the frames level by
        // level. Taking from the back would mix the levels and break the outer-first order.
        QTextFrame* f = frames.takeFirst();
        for (QTextFrame* child : f->childFrames()) {
            if (auto* t = qobject_cast<QTextTable*>(child))
                out << t;
            // A child is queued whether it is a table or not, because a table can sit inside
            // another table's cell or inside a plain frame.
            frames << child;
        }
    }
    return out;
}

// The character format of the first character of `marker` in the document.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& marker)
{
    // The case matters: in "x{\super X}" a search that ignores case would stop at the unformatted
    // x.
    const QTextCursor found = doc.find(marker, 0, QTextDocument::FindCaseSensitively);
    // The empty format is the sign for "not found", and characterFormat tests for it before it
    // looks at any property.
    if (found.isNull())
        return {};
    // QTextCursor takes only a non-const document. This cursor moves and reads and changes
    // nothing, so the caller's const promise holds.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    // charFormat() describes the character before the cursor, hence the step of one past the
    // start. For "a\b0 X" a cursor placed right before the X would report the format of the text
    // in front of it.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

// A table as text: rows split by " / ", cells by " "; a cell's spans as ":cN" and ":rN".
QString describe(QTextTable* t)
{
    QStringList rows;
    for (int r = 0; r < t->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < t->columns(); ++c) {
            const QTextTableCell cell = t->cellAt(r, c);
            // cellAt() returns the same merged cell for each grid place it covers, so a cell is
            // written only at its top left place. For A merged down over two rows this gives "A:r2
            // B / D": the second row starts with D because its first place belongs to A.
            if (cell.row() != r || cell.column() != c)
                continue;
            // The selection runs from the first to the last position of the cell. selectedText()
            // marks paragraph ends with U+2029, which becomes "|", so a cell of the paragraphs a
            // and b reads "a|b".
            QTextCursor cur = cell.firstCursorPosition();
            cur.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            QString s = cur.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('|'));
            // An empty cell gets a visible sign, or it would show only as a doubled space in the
            // joined row.
            if (s.isEmpty())
                s = QStringLiteral("_");
            if (cell.columnSpan() > 1)
                s += QStringLiteral(":c%1").arg(cell.columnSpan());
            if (cell.rowSpan() > 1)
                s += QStringLiteral(":r%1").arg(cell.rowSpan());
            cells << s;
        }
        rows << cells.join(QLatin1Char(' '));
    }
    return rows.join(QStringLiteral(" / "));
}

QList<QTextImageFormat> images(const QTextDocument& doc)
{
    // The list is in document order, which lets tests with several pictures tell them apart by
    // index.
    QList<QTextImageFormat> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                out << it.fragment().charFormat().toImageFormat();
    // blocks inside tables are in the same block list, so nothing is missed
    return out;
}

QImage imageOf(const QTextDocument& doc, const QTextImageFormat& f)
{
    // The name in the image format is the key under which the document keeps the picture. When
    // there is no such resource the result is a null QImage, so callers can test isNull() or
    // compare the size without a crash.
    return doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
}

// RTF writes the data of a \pict group as hexadecimal digits unless \bin announces raw bytes.
QByteArray hex(const QByteArray& data) { return data.toHex(); }

// Encodes a one-colour picture in memory. The single colour is enough, since the tests that use it
// check size, count and order and not the drawing.
QByteArray pngBytes(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// A packed 24-bit DIB of 2 × 1 pixels: blue, then red.
QByteArray dibBytes()
{
    // The header is 40 bytes: its own size, width and height as 32-bit values, planes and bits per
    // pixel as 16-bit values, then six 32-bit zeros. That is 12 + 4 + 24 = 40, the size stated in
    // the first field. With no colour table at 24 bits the pixels follow at once.
    QByteArray d;
    test::putU32(d, 40);
    test::putU32(d, 2);
    test::putU32(d, 1);
    test::putU16(d, 1);
    test::putU16(d, 24);
    for (int i = 0; i < 6; ++i)
        test::putU32(d, 0);
    // The length is passed because the literal holds NUL bytes; without it append() would stop
    // after the first byte. One row is 2 × 3 = 6 bytes, and rows of a DIB fill up to a multiple of
    // four, so 8.
    d.append("\xff\x00\x00\x00\x00\xff\x00\x00", 8); // BGR BGR and padding to 4 bytes
    return d;
}

// The directory lies outside the source tree and need not exist; corpusFiles skips itself in that
// case.
QString corpusDir() { return QStringLiteral(TAVIX_SOURCE_DIR "/../shared/corpus/rtf"); }

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot named like another with
// _data at the end fills the table for it, and the test then runs once for each row, fetching the
// columns by name. Column names and types in the two must therefore agree. Each test builds its
// own document, so no state passes from one to the next.
class TestRtfReader : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void characterFormat_data();
    void characterFormat();
    void paragraphFormat_data();
    void paragraphFormat();
    void tableShape_data();
    void tableShape();
    void nestedTable();
    void tablesKeepToThePage_data();
    void tablesKeepToThePage();
    void cellFormat();
    void pictures_data();
    void pictures();
    void pictureContent();
    void boxes_data();
    void boxes();
    void headersAndFooters_data();
    void headersAndFooters();
    void drawingObjects();
    void shapePictureShownOnce();
    void verticalCellText_data();
    void verticalCellText();
    void tabLeaders_data();
    void tabLeaders();
    void rowHeight_data();
    void rowHeight();
    void malformed_data();
    void malformed();
    void deepNestingIsQuick();
    void picturesShareABudget_data();
    void picturesShareABudget();
    void corpusFiles();
    void demoDocuments();
};

void TestRtfReader::text_data()
{
    // The rows hold whole files and not bodies, because several need a head of their own: another
    // code page, another font table or no RTF head at all. The expected text is what bodyText
    // gives, without tables and trailing empty paragraphs.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");
    // The space after \ansicpg1251 ends the control word and is no text. The bytes cf f0 e8 are П,
    // р and и in code page 1251.
    QTest::newRow("\\'hh reads in the document's code page 1251")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}") << QStringLiteral("При");
    // In 1252, the code page of plain \ansi, the two bytes would read "àá", so the result shows
    // that the charset of the current font wins over the document.
    QTest::newRow("a font's \\fcharset204 overrides \\ansi 1252")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'e0\\'e1}") << QStringLiteral("аб");
    // The byte e9 serves in this row, the next one and the font switch row: it is é in 1252 and й
    // in 1251, so the result tells which code page was used.
    QTest::newRow("\\fcharset0 reads 1252 inside a 1251 document") << rtf("\\f4 \\'e9") << QStringLiteral("é");
    QTest::newRow("a font without \\fcharset takes the document's code page")
        << rtf("\\f5 \\'e9") << QStringLiteral("й");
    // In 1250 the bytes are š and č. Read with the document's own 1251 they would come out as
    // Cyrillic letters.
    QTest::newRow("\\fcharset238 is code page 1250") << rtf("\\f6 \\'9a\\'e8") << QStringLiteral("šč");
    // 82 a0 is a single character in code page 932. The bytes arrive in two separate \'hh escapes,
    // so they have to be collected before they are decoded.
    QTest::newRow("a double-byte code page joins the lead and the trail byte")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}") << QStringLiteral("あ");
    // Bytes gathered under one font must be decoded before the next font takes over, and the
    // closing brace must bring \f0 back. The same byte is therefore й, é and й again.
    QTest::newRow("a font switch between runs changes the code page")
        << rtf("\\f0 \\'e9{\\f4 \\'e9}\\'e9") << QStringLiteral("йéй");
    // A \'hh escape counts as one fallback character just as a plain "?" does. Counting it by its
    // four source characters would swallow the text behind it.
    QTest::newRow("\\uN skips its one fallback character") << rtf("\\u1071\\'3f\\u1103?") << QStringLiteral("Яя");
    QTest::newRow("\\uc0 leaves nothing to skip") << rtf("\\uc0\\u1071 A") << QStringLiteral("ЯA");
    QTest::newRow("\\uc2 skips two fallback characters") << rtf("\\uc2\\u1071 ??B") << QStringLiteral("ЯB");
    // Inside the group two characters are skipped. After it the count is 1 again, so only the "?"
    // goes and the B stays; a count left at 2 would eat the B as well.
    QTest::newRow("\\ucN is restored at the end of the group")
        << rtf("{\\uc2\\u1071 ??}\\u1071 ?B") << QStringLiteral("ЯЯB");
    // The skip still waits for a character when the group closes. If it lived on past the brace,
    // it would take the B.
    QTest::newRow("a group end stops the fallback skip") << rtf("{\\u1071}B") << QStringLiteral("ЯB");
    QTest::newRow("negative \\uN pairs make a character beyond the BMP")
        << rtf("\\u-10179?\\u-9047?") << QString::fromUcs4(U"\U0001F4A9");
    QTest::newRow("an unpaired surrogate becomes the replacement character")
        << rtf("\\u-10179?x") << QStringLiteral("\uFFFDx");
    QTest::newRow("control symbols for spaces and hyphens")
        << rtf("a\\~b\\-c\\_d") << QStringLiteral("a\u00A0b\u00ADc\u2011d");
    QTest::newRow("named special characters")
        << rtf("\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote") << QStringLiteral("—–•‘’“”");
    QTest::newRow("escaped braces and backslash") << rtf("\\{\\}\\\\") << QStringLiteral("{}\\");
    QTest::newRow("an unknown control word is skipped, its text kept")
        << rtf("\\foo12 x\\bar y") << QStringLiteral("xy");
    QTest::newRow("an unknown \\* destination is skipped whole")
        << rtf("A{\\*\\foo secret{\\b more}}B") << QStringLiteral("AB");
    QTest::newRow("info, stylesheet and annotations are not shown")
        << rtf("{\\info{\\title T}}{\\stylesheet{\\s1 S;}}A{\\*\\annotation N}B") << QStringLiteral("AB");
    // The space after \bin3 ends the word, and the next three bytes are the two braces and the
    // backslash. They have to be passed over as raw data: read as RTF they would open and close a
    // group and turn the B into a control word.
    QTest::newRow("\\bin data outside a picture is skipped") << rtf("A\\bin3 {}\\B") << QStringLiteral("AB");
    QTest::newRow("hidden text is not shown") << rtf("A{\\v hidden}B") << QStringLiteral("AB");
    QTest::newRow("a field shows its result, not its instruction")
        << rtf("{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}") << QStringLiteral("link");
    QTest::newRow("an object shows its result, not its data")
        << rtf("{\\object\\objemb{\\*\\objclass Equation.3}{\\*\\objdata 0102}{\\result shown}}")
        << QStringLiteral("shown");
    QTest::newRow("\\upr takes the Unicode branch only") << rtf("{\\upr{ansi}{\\*\\ud{uni}}}") << QStringLiteral("uni");
    QTest::newRow("list text before the item is shown")
        << rtf("{\\listtext 1.\\tab}Item\\par") << QStringLiteral("1.\tItem");
    QTest::newRow("old-style list text is shown, its level definition not")
        << rtf("{\\pntext\\f2 \\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb \\'b7}}Item\\par") << QStringLiteral("•\tItem");
    QTest::newRow("\\line breaks the line inside the paragraph") << rtf("a\\line b") << QStringLiteral("a\u2028b");
    // Page and section breaks also end the paragraph. A reader that took them only as breaks would
    // run b, c and d together.
    QTest::newRow("\\par, \\page and \\sect end paragraphs")
        << rtf("a\\par b\\page c\\sect d") << QStringLiteral("a\nb\nc\nd");
    QTest::newRow("a last paragraph without \\par is kept") << rtf("a\\par b") << QStringLiteral("a\nb");
    QTest::newRow("line ends in the file are no characters") << rtf("a\r\nb\nc") << QStringLiteral("abc");
    QTest::newRow("a backslash before a line end is a paragraph end") << rtf("a\\\nb") << QStringLiteral("a\nb");
    // The codes of the Symbol font are no code page characters. 61 would be a Latin a in the
    // document's code page, but is α in this font.
    QTest::newRow("Symbol font codes are Greek letters and signs")
        << rtf("{\\f2 \\'61\\'b3\\'a5\\'53}") << QStringLiteral("α≥∞Σ");
    // 61623 is F0B7, the Symbol code B7 moved up by F000 into the private-use area. The \'b7
    // behind it is the fallback and is skipped, so there is one bullet and not two.
    QTest::newRow("Symbol characters written as private-use \\uN")
        << rtf("{\\f2 \\u61623\\'b7}") << QStringLiteral("•");
    QTest::newRow("a Wingdings bullet") << rtf("{\\f3 \\'a7}") << QStringLiteral("▪");
    // \* marks a destination only when it comes first in its group. Here other words stand before
    // it, so the group must not be skipped as an unknown destination.
    QTest::newRow("\\* after other words of a group is ignored, the text kept")
        << rtf("{\\i0\\b0\\*\\cs7\\cf0 The quick brown fox}") << QStringLiteral("The quick brown fox");
    // The instruction's switches have doubled backslashes in the RTF, which are escaped
    // backslashes: the field code reads \f "Symbol". 97 is decimal, that is 61 in hexadecimal, the
    // α of the Symbol font. The space in the result group only ends \fldrslt, so the result counts
    // as empty.
    QTest::newRow("a SYMBOL field with an empty result shows its character")
        << rtf("{\\field{\\*\\fldinst SYMBOL 97 \\\\f \"Symbol\" \\\\s 12}{\\fldrslt }}") << QStringLiteral("α");
    QTest::newRow("a SYMBOL field in hexadecimal, of a font the document does not list")
        << QByteArray(
               "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\field{\\*\\fldinst SYMBOL 0xC5 \\\\f \"Symbol\"}{\\fldrslt}}}")
        << QStringLiteral("⊕");
    // 224 is e0. The font named in the field is \f0 of the document head with charset 204, so the
    // byte reads as the Cyrillic а.
    QTest::newRow("a SYMBOL field of a text font reads that font's code page")
        << rtf("{\\field{\\*\\fldinst SYMBOL 224 \\\\f \"Times New Roman\"}{\\fldrslt}}") << QStringLiteral("а");
    // Line ends of the source are no characters, so both results are still empty and the signs
    // come from the instructions. The two fields follow each other directly, which also shows that
    // nothing of the first is left over for the second.
    QTest::newRow("a SYMBOL field whose result is only line breaks of the source shows its character")
        << rtf("{\\field{\\*\\fldinst SYMBOL 177 \\\\f \"Symbol\" \\\\s 10}{\\fldrslt\r\n}}"
               "{\\field{\\*\\fldinst SYMBOL 167 \\\\f \"Symbol\"}{\\fldrslt\n}}")
        << QStringLiteral("±♣");
    QTest::newRow("Wingdings signs are their Unicode signs, not bullets")
        << rtf("{\\field{\\*\\fldinst SYMBOL 40 \\\\f \"Wingdings\"}{\\fldrslt }}{\\f3 \\'ab\\'31\\'fe}")
        << QStringLiteral("☎★\U0001F4C2☑");
    QTest::newRow("a SYMBOL field with a result shows the result")
        << rtf("{\\field{\\*\\fldinst SYMBOL 97 \\\\f \"Symbol\"}{\\fldrslt x}}") << QStringLiteral("x");
    // The three check box rows belong together. With \ffres25 the box follows \ffdefres, empty for
    // 0 and checked for 1; with \ffres1 it is checked although the default is 0.
    QTest::newRow("a check box form field draws an empty box")
        << rtf("{\\field{\\*\\fldinst FORMCHECKBOX {\\*\\formfield{\\fftype1\\ffres25\\ffdefres0}}}{\\fldrslt }} no")
        << QStringLiteral("☐ no");
    QTest::newRow("a check box checked by default")
        << rtf("{\\field{\\*\\fldinst FORMCHECKBOX {\\*\\formfield{\\fftype1\\ffres25\\ffdefres1}}}{\\fldrslt }}")
        << QStringLiteral("☒");
    QTest::newRow("a check box's value overrides its default")
        << rtf("{\\field{\\*\\fldinst FORMCHECKBOX {\\*\\formfield{\\fftype1\\ffres1\\ffdefres0}}}{\\fldrslt }}")
        << QStringLiteral("☒");
    // With 450 groups open the skipped destination must still end at its own closing brace. If the
    // skip ended too late, "after" would be missing; if the closing braces were miscounted, " end"
    // would be.
    QTest::newRow("past the group guard a skipped destination takes only its own group")
        << QByteArray("{\\rtf1 " + QByteArray(450, '{') + "{\\*\\foo x}after" + QByteArray(450, '}') + " end}")
        << QStringLiteral("after end");
    // 96 is an en dash in 1252 but a lead byte in code page 932, which charset 128 asks for.
    // Following the declared charset here would turn the bullet into a broken double-byte
    // character.
    QTest::newRow("LibreOffice's bullets in OpenSymbol declared with an East Asian charset")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}{\\f3\\fnil\\fcharset128 OpenSymbol;}}"
                      "{\\listtext\\f3 \\'96\\tab}Item\\par}")
        << QStringLiteral("–\tItem");
    // \chftn gives the same number in the text and in the note. The note's text leaves the
    // paragraph it was written in, so A1B closes up, and an empty paragraph parts the body from
    // the notes.
    QTest::newRow("a footnote's mark stays in the text, the note follows the body")
        << rtf("A{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Note.}B\\par C\\par")
        << QStringLiteral("A1B\nC\n\n1 Note.");
    // The numbers follow the marks in the text: the endnote is met first and gets 1, the footnote
    // gets 2. In the list at the end the footnote still comes first, so the numbers there run 2,
    // 1.
    QTest::newRow("footnotes and endnotes are numbered in turn, the endnotes last")
        << rtf("A{\\chftn}{\\footnote\\ftnalt{\\chftn} End.}B{\\chftn}{\\footnote{\\chftn} Foot.}\\par")
        << QStringLiteral("A1B2\n\n2 Foot.\n1 End.");
    QTest::newRow("bytes before {\\rtf are dropped") << QByteArray("/{\\rtf1 A}") << QStringLiteral("A");
    QTest::newRow("plain text that is no RTF is shown") << QByteArray("just text") << QStringLiteral("just text");
}

void TestRtfReader::text()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    const auto doc = read(data);
    QCOMPARE(bodyText(*doc), expected);
}

void TestRtfReader::characterFormat_data()
{
    // The property is an int because QTextFormat::property() takes its id as one. That lets rows
    // for weight, colour, size and font families share one check.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected"); // invalid: the property must be absent

    const int weight = QTextFormat::FontWeight;
    QTest::newRow("\\b is bold") << QByteArray("{\\b X}") << weight << QVariant(int(QFont::Bold));
    // The a before the X is needed: it puts bold text into the document first, so the row shows
    // that the format really ends and not merely that it was never set.
    QTest::newRow("\\b0 ends bold") << QByteArray("\\b a\\b0 X") << weight << QVariant();
    QTest::newRow("a group end restores the formatting") << QByteArray("{\\b a}X") << weight << QVariant();
    QTest::newRow("\\plain resets the formatting") << QByteArray("\\b a\\plain X") << weight << QVariant();
    QTest::newRow("\\i is italic") << QByteArray("{\\i X}") << int(QTextFormat::FontItalic) << QVariant(true);
    QTest::newRow("\\ul underlines") << QByteArray("{\\ul X}") << int(QTextFormat::TextUnderlineStyle)
                                     << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("\\ulnone ends the underline")
        << QByteArray("\\ul a\\ulnone X") << int(QTextFormat::TextUnderlineStyle) << QVariant();
    QTest::newRow("\\ulwave is a wave") << QByteArray("{\\ulwave X}") << int(QTextFormat::TextUnderlineStyle)
                                        << QVariant(int(QTextCharFormat::WaveUnderline));
    QTest::newRow("\\strike strikes out")
        << QByteArray("{\\strike X}") << int(QTextFormat::FontStrikeOut) << QVariant(true);
    QTest::newRow("\\super raises") << QByteArray("x{\\super X}") << int(QTextFormat::TextVerticalAlignment)
                                    << QVariant(int(QTextCharFormat::AlignSuperScript));
    QTest::newRow("\\sub lowers") << QByteArray("x{\\sub X}") << int(QTextFormat::TextVerticalAlignment)
                                  << QVariant(int(QTextCharFormat::AlignSubScript));
    QTest::newRow("\\nosupersub ends both")
        << QByteArray("\\super a\\nosupersub X") << int(QTextFormat::TextVerticalAlignment) << QVariant();
    QTest::newRow("\\up raises by half-points without shrinking")
        << QByteArray("\\fs24\\up6 X") << int(QTextFormat::TextBaselineOffset) << QVariant(25.0);
    QTest::newRow("\\fs counts half-points")
        << QByteArray("{\\fs28 X}") << int(QTextFormat::FontPointSize) << QVariant(14.0);
    QTest::newRow("the default size is 12 points")
        << QByteArray("X") << int(QTextFormat::FontPointSize) << QVariant(12.0);
    // FontFamilies holds a list of names, so even a single family is expected as a QStringList.
    QTest::newRow("\\f picks the font; the CYR suffix is dropped")
        << QByteArray("{\\f1 X}") << int(QTextFormat::FontFamilies) << QVariant(QStringList{"Arial"});
    // The letters were turned into Unicode while reading. Showing them in the Symbol font
    // afterwards would map them a second time, so they take the default font \f0.
    QTest::newRow("text in the Symbol font is shown in the document font")
        << QByteArray("{\\f2 X}") << int(QTextFormat::FontFamilies) << QVariant(QStringList{"Times New Roman"});
    // (the Symbol font's X is Ξ: characterFormat looks for that one in this row)
    QTest::newRow("\\cf takes the colour table")
        << QByteArray("{\\cf1 X}") << int(QTextFormat::ForegroundBrush) << QVariant(QBrush(QColor(255, 0, 0)));
    QTest::newRow("\\cf0 is the automatic colour")
        << QByteArray("{\\cf1\\cf0 X}") << int(QTextFormat::ForegroundBrush) << QVariant();
    QTest::newRow("\\highlight takes the colour table")
        << QByteArray("{\\highlight3 X}") << int(QTextFormat::BackgroundBrush) << QVariant(QBrush(QColor(255, 255, 0)));
    QTest::newRow("\\chcbpat is a background too")
        << QByteArray("{\\chcbpat2 X}") << int(QTextFormat::BackgroundBrush) << QVariant(QBrush(QColor(0, 0, 255)));
    QTest::newRow("\\caps shows capitals")
        << QByteArray("{\\caps X}") << int(QTextFormat::FontCapitalization) << QVariant(int(QFont::AllUppercase));
}

void TestRtfReader::characterFormat()
{
    QFETCH(QByteArray, body);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    const auto doc = read(rtf(body));
    // In the Symbol font the letter X reads as Ξ, so rows that switch to \f2 need that marker. The
    // test looks for the characters \f2 anywhere in the body, so a body with \f20 would change the
    // marker too.
    const QString marker = body.contains("\\f2") ? QStringLiteral("Ξ") : QStringLiteral("X");
    const QTextCharFormat f = formatOf(*doc, marker);
    QVERIFY2(!f.isEmpty(), "the marker X is not in the document");
    // An ended property may be gone from the format or, for the weight, be written as normal. Both
    // look the same on the page, so both pass.
    if (!expected.isValid()) {
        QVERIFY2(!f.hasProperty(property) || f.property(property) == QVariant(int(QFont::Normal)),
                 qPrintable(f.property(property).toString()));
        return;
    }
    QCOMPARE(f.property(property), expected);
}

void TestRtfReader::paragraphFormat_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");
    const int align = QTextFormat::BlockAlignment;
    QTest::newRow("\\qc centres") << QByteArray("\\qc X\\par") << align << QVariant(int(Qt::AlignHCenter));
    QTest::newRow("\\qr aligns right") << QByteArray("\\qr X\\par") << align << QVariant(int(Qt::AlignRight));
    QTest::newRow("\\qj justifies") << QByteArray("\\qj X\\par") << align << QVariant(int(Qt::AlignJustify));
    // The left alignment is expected as a stored value: an absent property gives an invalid
    // QVariant, which does not equal Qt::AlignLeft.
    QTest::newRow("\\pard resets the alignment")
        << QByteArray("\\qc a\\par\\pard X\\par") << align << QVariant(int(Qt::AlignLeft));
    // The \qr comes after the text. It still counts, since a paragraph takes the properties in
    // force when it ends; the block format therefore has to be settled at \par and not at the
    // first character.
    QTest::newRow("the properties at the paragraph's end apply to it")
        << QByteArray("X\\qr\\par") << align << QVariant(int(Qt::AlignRight));
    // An inch is 1440 twips and 96 layout pixels, so one pixel is 15 twips: 720 / 15 = 48. The
    // other distances in this table and in the picture and table tests are worked out the same
    // way.
    QTest::newRow("\\li is the left indent, 15 twips a pixel")
        << QByteArray("\\li720 X\\par") << int(QTextFormat::BlockLeftMargin) << QVariant(48.0);
    QTest::newRow("\\ri is the right indent")
        << QByteArray("\\ri1440 X\\par") << int(QTextFormat::BlockRightMargin) << QVariant(96.0);
    QTest::newRow("\\fi is the first-line indent")
        << QByteArray("\\fi567 X\\par") << int(QTextFormat::TextIndent) << QVariant(37.8);
    // \li300 is 20 pixels and \fi-900 is -60, so the first line would start 40 pixels left of the
    // margin. It is held at the margin, which leaves an indent of -20.
    QTest::newRow("a hanging first line stops at the page margin")
        << QByteArray("\\li300\\fi-900 X\\par") << int(QTextFormat::TextIndent) << QVariant(-20.0);
    QTest::newRow("\\sb is the space before")
        << QByteArray("\\sb240 X\\par") << int(QTextFormat::BlockTopMargin) << QVariant(16.0);
    QTest::newRow("\\sa is the space after")
        << QByteArray("\\sa120 X\\par") << int(QTextFormat::BlockBottomMargin) << QVariant(8.0);
    // With \slmult1 the number is in 240ths of a single line: 360 / 240 = 150 %. Without it the
    // same word means a distance in twips, as the later rows show.
    QTest::newRow("\\sl with \\slmult1 is a multiple of single spacing")
        << QByteArray("\\sl360\\slmult1 X\\par") << int(QTextFormat::LineHeight) << QVariant(150.0);
    QTest::newRow("\\sl with \\slmult1 is proportional")
        << QByteArray("\\sl360\\slmult1 X\\par") << int(QTextFormat::LineHeightType)
        << QVariant(int(QTextBlockFormat::ProportionalHeight));
    QTest::newRow("a positive \\sl alone is at least that much")
        << QByteArray("\\sl300 X\\par") << int(QTextFormat::LineHeightType)
        << QVariant(int(QTextBlockFormat::MinimumHeight));
    // The sign only chooses between "at least" and "exactly". The height itself is the absolute
    // value, 300 / 15 = 20 pixels.
    QTest::newRow("a negative \\sl is exactly that much")
        << QByteArray("\\sl-300 X\\par") << int(QTextFormat::LineHeight) << QVariant(20.0);
    QTest::newRow("\\page makes the next paragraph start a page")
        << QByteArray("a\\page X\\par") << int(QTextFormat::PageBreakPolicy)
        << QVariant(int(QTextFormat::PageBreak_AlwaysBefore));
    QTest::newRow("\\cbpat shades the paragraph")
        << QByteArray("\\cbpat3 X\\par") << int(QTextFormat::BackgroundBrush) << QVariant(QBrush(QColor(255, 255, 0)));
}

void TestRtfReader::paragraphFormat()
{
    QFETCH(QByteArray, body);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    const auto doc = read(rtf(body));
    const QTextCursor found = doc->find(QStringLiteral("X"));
    QVERIFY(!found.isNull());
    const QVariant actual = found.blockFormat().property(property);
    // Distances come from a division by 15, and a value such as 567 / 15 = 37.8 has no exact
    // binary form. Doubles are therefore compared within 0.01 and the other types exactly.
    if (expected.typeId() == QMetaType::Double)
        QVERIFY2(qAbs(actual.toDouble() - expected.toDouble()) < 0.01, qPrintable(actual.toString()));
    else
        QCOMPARE(actual, expected);
}

void TestRtfReader::tableShape_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    // Each \cellx gives the right edge of one cell in twips, so this defines two cells of equal
    // width. The trailing space ends the last number.
    const QByteArray row2 = "\\trowd\\cellx2000\\cellx4000 ";
    QTest::newRow("row definitions before the cells")
        << QByteArray(row2 + "\\pard\\intbl A\\cell B\\cell\\row " + row2 + "\\pard\\intbl C\\cell D\\cell\\row")
        << QStringLiteral("A B / C D");
    // Here the cell texts arrive before the reader knows any column. It has to hold them back
    // until \row, when the definition in the group has been read.
    QTest::newRow("row definitions after the cells, in a group before \\row")
        << QByteArray("\\pard\\intbl A\\cell B\\cell{" + row2 + "\\row}\\pard\\intbl C\\cell D\\cell{" + row2 +
                      "\\row}")
        << QStringLiteral("A B / C D");
    // A cell marked \clmrg still has its own \cell in the text. That empty cell must be used up
    // without becoming a cell of the table, or the ones after it would move one place to the
    // right.
    QTest::newRow("\\clmgf and \\clmrg merge across")
        << QByteArray("\\trowd\\clmgf\\cellx2000\\clmrg\\cellx4000\\pard\\intbl AB\\cell\\cell\\row " + row2 +
                      "\\pard\\intbl C\\cell D\\cell\\row")
        << QStringLiteral("AB:c2 / C D");
    QTest::newRow("\\clvmgf and \\clvmrg merge down")
        << QByteArray("\\trowd\\clvmgf\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row "
                      "\\trowd\\clvmrg\\cellx2000\\cellx4000\\pard\\intbl\\cell D\\cell\\row")
        << QStringLiteral("A:r2 B / D");
    // The grid takes the boundaries of both rows, 2000 and 4000. C ends at 4000 and has no
    // boundary at 2000, so it covers two columns.
    QTest::newRow("rows with different boundaries share one grid")
        << QByteArray(row2 + "\\pard\\intbl A\\cell B\\cell\\row\\trowd\\cellx4000\\pard\\intbl C\\cell\\row")
        << QStringLiteral("A B / C:c2");
    // 2010 against 2000 and 3995 against 4000 are the same edges. Kept apart they would give four
    // columns, and narrow slivers would appear as extra spans in the description.
    QTest::newRow("boundaries a few twips apart are one")
        << QByteArray(row2 + "\\pard\\intbl A\\cell B\\cell\\row\\trowd\\cellx2010\\cellx3995\\pard\\intbl C\\cell "
                             "D\\cell\\row")
        << QStringLiteral("A B / C D");
    // The row defines one cell and contains two. The text of the second is not dropped, and the
    // column it needs is added.
    QTest::newRow("cells beyond the definitions are kept")
        << QByteArray("\\trowd\\cellx2000\\pard\\intbl A\\cell B\\cell\\row") << QStringLiteral("A B");
    QTest::newRow("a cell of several paragraphs")
        << QByteArray("\\trowd\\cellx2000\\pard\\intbl a\\par b\\cell\\row") << QStringLiteral("a|b");
}

void TestRtfReader::tableShape()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    // The paragraph behind the table is added to every body to show that the table ends: "after"
    // has to land at the top level and not in the last cell.
    const auto doc = read(rtf(body + "\\pard after\\par"));
    const QList<QTextTable*> found = tables(*doc);
    // One table, not one for each row: consecutive rows must be gathered before the table is
    // built.
    QCOMPARE(found.size(), 1);
    QCOMPARE(describe(found.first()), expected);
    QCOMPARE(bodyText(*doc).split(QLatin1Char('\n')).last(), QStringLiteral("after"));
}

void TestRtfReader::nestedTable()
{
    // Word's nested table: the inner cells at \itap2 end with \nestcell, the inner row's
    // definition comes in \*\nesttableprops.
    const QByteArray body = "\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\itap1 outer\\cell"
                            "\\pard\\intbl\\itap2 i1\\nestcell i2\\nestcell"
                            "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables \\par}"
                            "\\pard\\intbl\\itap1 tail\\cell{\\trowd\\cellx3000\\cellx6000\\row}\\pard after\\par";
    const auto doc = read(rtf(body));
    const QList<QTextTable*> found = tables(*doc);
    QCOMPARE(found.size(), 2);
    QCOMPARE(found[0]->rows(), 1);
    QCOMPARE(found[0]->columns(), 2);
    QCOMPARE(describe(found[1]), QStringLiteral("i1 i2"));
    // the inner table sits in the outer table's second cell, before "tail"
    const QTextTableCell second = found[0]->cellAt(0, 1);
    QVERIFY(found[1]->firstPosition() > second.firstPosition());
    QVERIFY(found[1]->lastPosition() < second.lastPosition());
    QVERIFY(doc->toPlainText().indexOf(QStringLiteral("i2")) < doc->toPlainText().indexOf(QStringLiteral("tail")));
    // its columns come from its own \\cellx, laid out as wide as they say
    const QList<QTextLength> widths = found[1]->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    // A layout needs a width before any frame can be measured.
    doc->setTextWidth(600);
    const double inner = doc->documentLayout()->frameBoundingRect(found[1]).width();
    // 2000 / 15 is about 133 pixels. Stretched to the outer cell, which is 3000 twips wide, the
    // inner table would measure about 200, well outside the 3 pixels allowed here.
    QVERIFY2(qAbs(inner - 2000 / 15.0) < 3, qPrintable(QString::number(inner)));
}

void TestRtfReader::tablesKeepToThePage_data()
{
    // Tables keep to the width between the page margins (9355 twips, 623.7 pixels here), even
    // when their cells say more or a cell holds a wider table.
    QTest::addColumn<QByteArray>("body");
    // From -108 to 6000 twips the inner table is 6108 wide, about 407 pixels. The cells that hold
    // it in the first two rows are at most about 340 pixels, so its own widths cannot all be kept.
    const QByteArray nested =
        "\\pard\\intbl\\itap2 Inner A\\nestcell Inner B\\nestcell{\\*\\nesttableprops\\trowd\\trgaph108"
        "\\trleft-108\\cellx2500\\cellx6000\\nestrow}";
    // 32 characters six times over make 192, enough to need several lines in a cell that stays on
    // the page.
    const QByteArray words = QByteArray("A paragraph of five lines or so ").repeated(6);
    // The second \cellx repeats 4500, so the merged cell adds a column of no width. The text still
    // has three \cell, and the last of them holds the long paragraph.
    QTest::newRow("a merged cell of no width holding a nested table")
        << QByteArray("\\trowd\\trgaph108\\trleft-108\\clmgf\\cellx4500\\clmrg\\cellx4500\\cellx9400" + nested +
                      "\\pard\\intbl\\itap1 \\cell \\cell " + words + "\\cell\\row");
    QTest::newRow("a merged cell holding a nested table")
        << QByteArray("\\trowd\\trgaph108\\clmgf\\cellx4500\\clmrg\\cellx5000\\cellx9300" + nested +
                      "\\pard\\intbl\\itap1 \\cell \\cell " + words + "\\cell\\row");
    // 14000 twips are about 933 pixels on a text width of about 624. Without a limit the long
    // paragraph would be laid out past the right margin and wrap too late.
    QTest::newRow("cells past the right margin")
        << QByteArray("\\trowd\\cellx6000\\cellx14000\\pard\\intbl A\\cell " + words + "\\cell\\row");
}

void TestRtfReader::tablesKeepToThePage()
{
    QFETCH(QByteArray, body);
    PageInfo page;
    const auto doc = readDocument(rtf(body + "\\pard after\\par"), &page);
    doc->setDocumentMargin(0);
    // The document is laid out at the width the reader reported for this page. With the document
    // margin set to 0 just before, that width is wholly free for the table.
    doc->setTextWidth(page.textWidth);
    // value(0) gives a null pointer for an empty list where an index would be out of range, so a
    // missing table fails at the check below and does not crash.
    QTextTable* outer = tables(*doc).value(0);
    QVERIFY(outer);
    const QRectF box = doc->documentLayout()->frameBoundingRect(outer);
    QVERIFY2(box.width() <= page.textWidth + 8, qPrintable(QString::number(box.width())));
    // the last cell's paragraph wraps inside it: it is several lines, not one long clipped one
    const QTextTableCell last = outer->cellAt(0, outer->columns() - 1);
    const QTextBlock block = last.firstCursorPosition().block();
    QVERIFY2(block.layout()->lineCount() >= 3, qPrintable(QString::number(block.layout()->lineCount())));
}

void TestRtfReader::cellFormat()
{
    // The words before a \cellx describe that cell alone. The first cell has a single top border,
    // a double bottom border, a yellow ground and centred text; the second has only shading.
    const QByteArray body =
        "\\trowd\\trgaph108\\trleft-108\\clbrdrt\\brdrs\\brdrw30\\brdrcf1\\clbrdrb\\brdrdb\\clcbpat3"
        "\\clvertalc\\cellx1992\\clshdng2500\\cellx3492\\pard\\intbl A\\cell B\\cell\\row";
    const auto doc = read(rtf(body));
    QTextTable* t = tables(*doc).value(0);
    QVERIFY(t);
    const QTextTableCellFormat a = t->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(a.topBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
    // \brdrw30 is 30 twips, 2 pixels.
    QCOMPARE(a.topBorder(), 2.0);
    QCOMPARE(a.topBorderBrush().color(), QColor(255, 0, 0));
    QCOMPARE(a.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Double);
    // The left side is never mentioned in the row definition, so it must have no border and not
    // copy a neighbouring side.
    QCOMPARE(a.leftBorderStyle(), QTextFrameFormat::BorderStyle_None);
    QCOMPARE(a.background().color(), QColor(255, 255, 0));
    QCOMPARE(a.verticalAlignment(), QTextCharFormat::AlignMiddle);
    QCOMPARE(a.leftPadding(), 108 / 15.0);
    // 25 % shading without colours: a quarter black on white
    const QTextTableCellFormat b = t->cellAt(0, 1).format().toTableCellFormat();
    // \clshdng counts hundredths of a percent, so 2500 is 25 %. Three quarters of white are left:
    // 255 × 0.75 = 191.25, which gives 191.
    QCOMPARE(b.background().color().rgb(), QColor(191, 191, 191).rgb());
    // The borders of the first cell must not carry over: its \cellx closed its definition.
    QCOMPARE(b.topBorderStyle(), QTextFrameFormat::BorderStyle_None);
    // the column widths come from \cellx, the first from \trleft
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    QCOMPARE(widths[0].type(), QTextLength::FixedLength);
    // The first column runs from \trleft to the first edge: 1992 - (-108) = 2100 twips, 140
    // pixels. The second is the difference of the two edges, 3492 - 1992 = 1500 twips, 100 pixels.
    QCOMPARE(widths[0].rawValue(), 2100 / 15.0);
    QCOMPARE(widths[1].rawValue(), 1500 / 15.0);
}

void TestRtfReader::pictures_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count");
    QTest::addColumn<QSizeF>("size"); // of the first picture, layout pixels
    // 40 × 20 pixels. Where a row gives a goal of another size, the result shows that the goal
    // wins over the pixels.
    const QByteArray png = hex(pngBytes(40, 20, Qt::red));
    QTest::newRow("PNG at its goal size")
        << QByteArray("{\\pict\\pngblip\\picw40\\pich20\\picwgoal1500\\pichgoal750 " + png + "}") << 1
        << QSizeF(100, 50);
    QTest::newRow("PNG without a goal takes its pixels")
        << QByteArray("{\\pict\\pngblip " + png + "}") << 1 << QSizeF(40, 20);
    // The goal of 1500 × 750 twips is 100 × 50 pixels; 50 % of the width and 200 % of the height
    // give 50 × 100.
    QTest::newRow("\\picscalex and \\picscaley scale the goal")
        << QByteArray("{\\pict\\pngblip\\picwgoal1500\\pichgoal750\\picscalex50\\picscaley200 " + png + "}") << 1
        << QSizeF(50, 100);
    // The number after \bin is the exact byte count and one space ends it. PNG data can contain
    // braces and backslashes, so the reader has to go by the count.
    QTest::newRow("PNG as \\bin data") << QByteArray("{\\pict\\pngblip\\bin" +
                                                     QByteArray::number(pngBytes(40, 20, Qt::red).size()) + " " +
                                                     pngBytes(40, 20, Qt::red) + "}")
                                       << 1 << QSizeF(40, 20);
    QTest::newRow("JPEG") << QByteArray("{\\pict\\jpegblip\\picwgoal600\\pichgoal300 " + [] {
        QImage image(8, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return out.toHex();
    }() + "}") << 1 << QSizeF(40, 20);
    QTest::newRow("device-independent bitmap")
        << QByteArray("{\\pict\\dibitmap0\\picw2\\pich1\\picwgoal300\\pichgoal150 " + hex(dibBytes()) + "}") << 1
        << QSizeF(20, 10);
    // There is no goal here, so \picw and \pich decide: 2540 hundredths of a millimetre are one
    // inch, 96 pixels, and 1270 are half of that.
    QTest::newRow("WMF sized by \\picw and \\pich in hundredths of a millimetre")
        << QByteArray("{\\pict\\wmetafile8\\picw2540\\pich1270 " +
                      hex(test::Wmf().window(0, 0, 100, 50).rectangle(0, 0, 100, 50).bytes()) + "}")
        << 1 << QSizeF(96, 48);
    // The frame is 72 units wide and 36 high. At 72 units an inch this is 96 × 48 pixels, although
    // the group states no size at all.
    QTest::newRow("a QuickDraw picture sized by its frame (72 units an inch)")
        << QByteArray("{\\pict\\macpict " + hex(test::Pict(2, 0, 0, 36, 72).rect(0x31, 0, 0, 36, 72).bytes()) + "}")
        << 1 << QSizeF(96, 48);
    QTest::newRow("EMF sized by its own frame")
        << QByteArray("{\\pict\\emfblip " + hex(test::Emf(2540, 1270).bytes()) + "}") << 1 << QSizeF(96, 48);
    QTest::newRow("an equation object shows its WMF result")
        << QByteArray("{\\object\\objemb{\\*\\objclass Equation.3}{\\*\\objdata 01050000}{\\result{\\pict\\wmetafile8"
                      "\\picwgoal600\\pichgoal300 " +
                      hex(test::Wmf().window(0, 0, 10, 5).bytes()) + "}}}")
        << 1 << QSizeF(40, 20);
    QTest::newRow("\\shppict is shown, \\nonshppict not")
        << QByteArray("{\\*\\shppict{\\pict\\pngblip " + png + "}}{\\nonshppict{\\pict\\wmetafile8 0100}}") << 1
        << QSizeF(40, 20);
    // The same picture stands in the shape's properties and in its result. Showing both would give
    // a count of 2.
    QTest::newRow("a picture inside a shape's own data is not shown twice")
        << QByteArray("{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + png +
                      "}}}}{\\shprslt{\\pict\\pngblip " + png + "}}}")
        << 1 << QSizeF(40, 20);
    // The size comes from the goal, so the text around it does not move even though the data
    // cannot be decoded. The test also asks for a non-null image, so something has to be stored in
    // its place.
    QTest::newRow("a corrupt picture keeps its place")
        << QByteArray("{\\pict\\pngblip\\picwgoal1500\\pichgoal750 89504e470d0a1a0a0000}") << 1 << QSizeF(100, 50);
    QTest::newRow("a shape's own picture is shown when it has no result")
        << QByteArray("{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + png + "}}}}}") << 1
        << QSizeF(40, 20);
    // The goal is 600 × 300 twips. Cutting 300 at the left and 150 at the top leaves 300 × 150,
    // which is 20 × 10 pixels.
    QTest::newRow("\\piccrop cuts the picture and its size")
        << QByteArray("{\\pict\\pngblip\\picwgoal600\\pichgoal300\\piccropl300\\piccropt150 " + png + "}") << 1
        << QSizeF(20, 10);
    QTest::newRow("a picture in an annotation is not shown")
        << QByteArray("{\\*\\annotation{\\pict\\pngblip " + png + "}}") << 0 << QSizeF();
}

void TestRtfReader::pictures()
{
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    QFETCH(QSizeF, size);
    const auto doc = read(rtf("A" + body + "B"));
    // Qt stands U+FFFC in the text for an image. With those removed, exactly A and B must be left:
    // picture data must not leak into the text, and the text after the group must be kept.
    QCOMPARE(bodyText(*doc).remove(QChar::ObjectReplacementCharacter), QStringLiteral("AB"));
    const QList<QTextImageFormat> found = images(*doc);
    QCOMPARE(found.size(), count);
    // The list is empty in such a row, so found[0] below must not be reached.
    if (count == 0)
        return;
    QVERIFY2(qAbs(found[0].width() - size.width()) < 0.5, qPrintable(QString::number(found[0].width())));
    QVERIFY2(qAbs(found[0].height() - size.height()) < 0.5, qPrintable(QString::number(found[0].height())));
    QVERIFY(!imageOf(*doc, found[0]).isNull());
}

void TestRtfReader::pictureContent()
{
    // A bitmap's pixels arrive; a WMF is drawn at its size on the page.
    const auto dib = read(rtf("{\\pict\\dibitmap0 " + hex(dibBytes()) + "}"));
    // With no image in the document value(0) is a default format and the lookup gives a null
    // image. The size check then fails in an orderly way.
    const QImage bitmap = imageOf(*dib, images(*dib).value(0));
    QCOMPARE(bitmap.size(), QSize(2, 1));
    // The data stores blue, green, red. If the order were taken the other way round, the two
    // pixels would change colours.
    QCOMPARE(QColor(bitmap.pixel(0, 0)), QColor(0, 0, 255));
    QCOMPARE(QColor(bitmap.pixel(1, 0)), QColor(255, 0, 0));

    // The pen is created first and the brush second, so select(0) and select(1) name them in that
    // order. Without an outline, the rectangle covers just the right half of the 100 × 100 window.
    const QByteArray wmf = test::Wmf()
                               .window(0, 0, 100, 100)
                               .nullPen()
                               .select(0)
                               .solidBrush(0x000000FF) // red as a COLORREF
                               .select(1)
                               .rectangle(50, 0, 100, 100)
                               .bytes();
    const auto doc = read(rtf("{\\pict\\wmetafile8\\picwgoal1500\\pichgoal1500 " + hex(wmf) + "}"));
    const QImage drawn = imageOf(*doc, images(*doc).value(0));
    // 1500 twips are 100 pixels, so one window unit is one pixel and the two points below can be
    // read straight off the drawing calls.
    QCOMPARE(drawn.size(), QSize(100, 100));
    // The left half was never painted and must stay transparent, so that a shaded cell or
    // paragraph shows through the picture.
    QCOMPARE(qAlpha(drawn.pixel(20, 50)), 0);
    QCOMPARE(QColor(drawn.pixel(80, 50)), QColor(255, 0, 0));

    // An equation preview in \macpict is drawn, not left an empty frame.
    const QByteArray pict = test::Pict(2, 0, 0, 72, 72)
                                .rgbFore(0, 0, 255)
                                .rect(0x31, 0, 36, 72, 72)
                                .fontName(3, "Times New Roman")
                                .font(3)
                                .size(24)
                                .longText(30, 2, "x")
                                .bytes();
    PageInfo page;
    const auto mac = readDocument(rtf("{\\pict\\macpict\\picwgoal1440\\pichgoal1440 " + hex(pict) + "}"), &page);
    QCOMPARE(page.failedPictures, 0);
    const QImage preview = imageOf(*mac, images(*mac).value(0));
    // 1440 twips are 96 pixels for a frame of 72 units: one unit is 4/3 of a pixel.
    QCOMPARE(preview.size(), QSize(96, 96));
    QCOMPARE(QColor(preview.pixel(80, 50)), QColor(0, 0, 255));
    // The blue rectangle starts at 36 units, pixel 48. Ink left of pixel 40 can therefore only
    // come from the letter, which shows that text in the picture is drawn too.
    int ink = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 40; ++x)
            ink += qAlpha(preview.pixel(x, y)) > 128;
    QVERIFY2(ink > 20, qPrintable(QString::number(ink)));
}

// The boxes of a document (one-cell tables) as "text:border style of the top" for each.
QStringList boxesOf(const QTextDocument& doc)
{
    // Shapes, text boxes and bordered paragraphs become tables of one cell. Larger tables are real
    // ones and are passed over.
    QStringList out;
    for (QTextTable* t : tables(doc)) {
        if (t->rows() != 1 || t->columns() != 1)
            continue;
        const QTextTableCellFormat f = t->cellAt(0, 0).format().toTableCellFormat();
        out << describe(t) + QLatin1Char(':') + QString::number(int(f.topBorderStyle()));
    }
    return out;
}

void TestRtfReader::boxes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");      // all the text, empty paragraphs left out
    QTest::addColumn<QStringList>("boxes"); // text:top border style
    const QString solid = QString::number(int(QTextFrameFormat::BorderStyle_Solid));
    const QString none = QString::number(int(QTextFrameFormat::BorderStyle_None));
    // The text stands twice, in \shptxt and in the older \shprslt. Only the first may show, or
    // "Old" would appear as a further paragraph.
    QTest::newRow("a shape's text is shown framed in its place, its older result not")
        << QByteArray("A\\par{\\shp{\\*\\shpinst\\shpleft0\\shpright2880{\\sp{\\sn shapeType}{\\sv 202}}"
                      "{\\shptxt\\pard Boxed\\par}}{\\shprslt{\\*\\do\\dobxcolumn\\dptxbx{\\dptxbxtext\\pard "
                      "Old\\par}}}}B\\par")
        << QStringLiteral("A\nBoxed\nB") << QStringList{"Boxed:" + solid};
    // A box is a block of its own and cannot stand inside a line, so the paragraph is cut in two
    // around it. The spaces next to the shape stay with their halves.
    QTest::newRow("text in the middle of a paragraph ends where a shape comes")
        << QByteArray("A {\\shp{\\*\\shpinst{\\shptxt Boxed}}} B\\par") << QStringLiteral("A \nBoxed\n B")
        << QStringList{"Boxed:" + solid};
    QTest::newRow("a text box drawing object frames its text")
        << QByteArray("A\\par{\\*\\do\\dobxcolumn\\dobypara\\dptxbx{\\dptxbxtext\\pard In box\\par}\\dpx0\\dpy0"
                      "\\dpxsize1440\\dpysize720}B\\par")
        << QStringLiteral("A\nIn box\nB") << QStringList{"In box:" + solid};
    // Both paragraphs have the same border settings, since \par does not reset them, so they go
    // into one frame. \pard clears them, and "Three" is outside.
    QTest::newRow("paragraphs with the same borders share one box")
        << QByteArray("\\pard\\brdrt\\brdrs\\brdrw15\\brdrb\\brdrs One\\par Two\\par\\pard Three\\par")
        << QStringLiteral("One\nTwo\nThree") << QStringList{"One|Two:" + solid};
    // The line style after \box holds for the four sides together, so the top border is double as
    // well.
    QTest::newRow("\\box borders a paragraph on every side")
        << QByteArray("\\pard\\box\\brdrdb X\\par\\pard Y\\par") << QStringLiteral("X\nY")
        << QStringList{"X:" + QString::number(int(QTextFrameFormat::BorderStyle_Double))};
    // A box is still built for the single bottom line. Its top style of none shows that the sides
    // not named stay open.
    QTest::newRow("a bottom border alone leaves the top open")
        << QByteArray("\\pard\\brdrb\\brdrs Title\\par") << QStringLiteral("Title") << QStringList{"Title:" + none};
}

void TestRtfReader::boxes()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(QStringList, boxes);
    const auto doc = read(rtf(body));
    // A table brings empty paragraphs before or after it. They are left out so that the rows name
    // only real text.
    QCOMPARE(doc->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char('\n')), text);
    QCOMPARE(boxesOf(*doc), boxes);
}

void TestRtfReader::headersAndFooters_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown"); // the top-level paragraphs with text, "—" for a rule, joined by "|"
    QTest::newRow("the header before the body, the footer after it, each apart by a rule")
        << QByteArray("{\\header\\pard Top\\par}{\\footer\\pard Bottom\\par}\\pard Body\\par")
        << QStringLiteral("Top|—|Body|—|Bottom");
    // The document has one header at the top, not one for each page, so the choice has to be made
    // once: with \titlepg it is \headerf.
    QTest::newRow("\\titlepg: the first page's own header")
        << QByteArray("\\titlepg{\\header Every\\par}{\\headerf First\\par}Body\\par")
        << QStringLiteral("First|—|Body");
    QTest::newRow("without \\titlepg the header of odd pages, not the first page's")
        << QByteArray("{\\headerf First\\par}{\\headerl Even\\par}{\\headerr Odd\\par}Body\\par")
        << QStringLiteral("Odd|—|Body");
    // For a document shown as one long page, the top belongs to the first section and the bottom
    // to the last. H2 and F1 have no place and must not turn up in the text.
    QTest::newRow("the last section's footer, the first section's header")
        << QByteArray(
               "{\\header H1\\par}{\\footer F1\\par}One\\sect\\sectd{\\header H2\\par}{\\footer F2\\par}Two\\par")
        << QStringLiteral("H1|—|One|Two|—|F2");
    // Only the numbers disappear; the words and spaces around them stay, hence the doubled space
    // in the expected text. The second field has two leading spaces and a switch behind its name,
    // so the name has to be picked out of the instruction and not compared as a whole.
    QTest::newRow("page numbers are left out, other fields kept")
        << QByteArray(
               "{\\header Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} of {\\field{\\*\\fldinst  NUMPAGES "
               "\\\\* MERGEFORMAT}{\\fldrslt 9}}, {\\field{\\*\\fldinst DATE}{\\fldrslt 01.09.2026}}\\par}Body\\par")
        << QStringLiteral("Page  of , 01.09.2026|—|Body");
    QTest::newRow("an empty header shows nothing, not even its rule")
        << QByteArray("{\\header\\pard\\par}Body\\par") << QStringLiteral("Body");
    QTest::newRow("the notes come before the footer")
        << QByteArray("{\\footer Foot\\par}Body{\\footnote\\pard Note\\par}\\par")
        << QStringLiteral("Body|—|Note|—|Foot");
}

void TestRtfReader::headersAndFooters()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    const auto doc = read(rtf(body));
    QStringList parts;
    for (auto it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (it.currentFrame())
            continue;
        const QTextBlock b = it.currentBlock();
        // The rule is an empty block with a ruler property. It has to be tested before the text,
        // or it would be passed over like any empty paragraph.
        if (b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            parts << QStringLiteral("—");
        else if (!b.text().isEmpty())
            parts << b.text();
    }
    QCOMPARE(parts.join(QLatin1Char('|')), shown);
}

void TestRtfReader::shapePictureShownOnce()
{
    // A shape whose own picture is also the result of the object in its text box: one picture.
    const QByteArray png = hex(pngBytes(40, 20, Qt::red));
    // Another size and colour, so this picture cannot pass for a copy of the first one.
    const QByteArray other = hex(pngBytes(10, 10, Qt::blue));
    const auto doc = read(rtf("A{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + png +
                              "}}}{\\shptxt\\pard{\\object\\objemb{\\*\\objdata 0105}{\\result{\\pict\\pngblip " + png +
                              "}}} and {\\pict\\pngblip " + other + "}\\par}}}B\\par"));
    const QList<QTextImageFormat> found = images(*doc);
    // The red picture is in the file twice and the blue one once. The copy in the text box is
    // dropped, while the different picture beside it stays.
    QCOMPARE(found.size(), 2); // the shape's picture and the other one in its text
    QCOMPARE(imageOf(*doc, found[0]).size(), QSize(40, 20));
    QCOMPARE(imageOf(*doc, found[1]).size(), QSize(10, 10));
    QVERIFY(doc->toPlainText().contains(QStringLiteral("and")));
    // a text box with nothing but the copy is no empty frame
    const auto only =
        read(rtf("A{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + png +
                 "}}}{\\shptxt\\pard{\\object\\objemb{\\result{\\pict\\pngblip " + png + "}}}\\par}}}B\\par"));
    // With the copy gone, the text box has nothing left to show. No table may remain, since it
    // would appear as an empty frame.
    QCOMPARE(images(*only).size(), 1);
    QVERIFY(tables(*only).isEmpty());
}

void TestRtfReader::verticalCellText_data()
{
    // The words go in front of the first \cellx, so they turn the first cell only; "Across" stays
    // ordinary text.
    QTest::addColumn<QByteArray>("flow");
    QTest::addColumn<bool>("upwards"); // the text starts at the bottom
    QTest::newRow("\\cltxbtlr: bottom to top") << QByteArray("\\cltxbtlr") << true;
    QTest::newRow("\\cltxtbrl: top to bottom") << QByteArray("\\cltxtbrl") << false;
}

void TestRtfReader::verticalCellText()
{
    // The cell's text is laid out along the row's height (1500 twips, 100 pixels) and turned.
    QFETCH(QByteArray, flow);
    QFETCH(bool, upwards);
    const auto doc =
        read(rtf("\\trowd\\trrh1500" + flow + "\\cellx1000\\cellx4000\\pard\\intbl Turned\\cell Across\\cell\\row"));
    QTextTable* t = tables(*doc).value(0);
    QVERIFY(t);
    // Turned text is shown as a picture, so the cell holds the replacement character and no longer
    // the word.
    QCOMPARE(describe(t), QString(QChar::ObjectReplacementCharacter) + QStringLiteral(" Across"));
    const QList<QTextImageFormat> found = images(*doc);
    QCOMPARE(found.size(), 1);
    const QImage turned = imageOf(*doc, found[0]);
    // Upright, the word would be wider than it is high. The picture has to follow the row's 100
    // pixels in height and be about one line wide.
    QVERIFY2(turned.height() > 90 && turned.width() < 40,
             qPrintable(QStringLiteral("%1 x %2").arg(turned.width()).arg(turned.height())));
    // The word is far shorter than the row, so its ink gathers at the end where the text starts:
    // in the lower half when it runs upwards, in the upper half when it runs downwards. Counting
    // both halves tells the two directions apart.
    int top = 0, bottom = 0;
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x)
            if (qAlpha(turned.pixel(x, y)) > 128)
                (y < turned.height() / 2 ? top : bottom) += 1;
    QVERIFY2(upwards ? bottom > 3 * top : top > 3 * bottom, qPrintable(QStringLiteral("%1 / %2").arg(top).arg(bottom)));
    // the row keeps its height: the picture is not padded on top of it
    doc->setTextWidth(600);
    const double height = doc->documentLayout()->frameBoundingRect(t).height();
    QVERIFY2(height < 110, qPrintable(QString::number(height)));
}

void TestRtfReader::drawingObjects()
{
    // A red-filled rectangle of 1500 × 750 twips and a line under it: one picture of their box
    // (and half a line and a little more each side), the rectangle red inside.
    const auto doc = read(rtf("A{\\*\\do\\dobxcolumn\\dobypara\\dprect\\dpx0\\dpy0\\dpxsize1500\\dpysize750"
                              "\\dpfillfgcr255\\dpfillfgcg0\\dpfillfgcb0\\dpfillpat1\\dplinew15}"
                              "{\\*\\do\\dobxcolumn\\dobypara\\dpline\\dpptx0\\dppty0\\dpptx1500\\dppty0\\dpx0\\dpy1500"
                              "\\dpxsize1500\\dpysize0\\dplinew30}B\\par"));
    // One replacement character for two \do groups: drawing objects that follow each other without
    // text between them share one picture.
    QCOMPARE(bodyText(*doc), QStringLiteral("A\uFFFCB"));
    const QList<QTextImageFormat> found = images(*doc);
    QCOMPARE(found.size(), 1);
    // (1500 + 60) / 15 = 104 pixels. The 60 are 30 twips on either side, which keeps the thick
    // line from being cut at the edge.
    QVERIFY2(qAbs(found[0].width() - (1500 + 2 * 30) / 15.0) < 1, qPrintable(QString::number(found[0].width())));
    QVERIFY2(qAbs(found[0].height() - (1500 + 2 * 30) / 15.0) < 1, qPrintable(QString::number(found[0].height())));
    const QImage drawn = imageOf(*doc, found[0]);
    // The margin of 30 twips moves the drawing by 2 pixels, so the rectangle covers about 2 to 52
    // from the top and the line lies at 100 + 2 = 102. The three points at 25, 75 and 102 are
    // inside, between and on the line.
    QCOMPARE(QColor(drawn.pixel(drawn.width() / 2, 25)), QColor(255, 0, 0));
    QVERIFY(qAlpha(drawn.pixel(drawn.width() / 2, 75)) == 0); // between them
    QVERIFY(qGray(drawn.pixel(drawn.width() / 2, 102)) < 64); // the line
}

void TestRtfReader::tabLeaders_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<int>>("styles"); // the underline style of each tab in turn
    // A text document has no leaders of its own, so a tab's leader is kept as the underline style
    // of the tab character.
    QTest::newRow("a dotted leader to a right tab")
        << QByteArray("\\tqr\\tldot\\tx5000 Chapter\\tab 5\\par") << QList<int>{int(QTextCharFormat::DotLine)};
    // \tqr and \tlul belong to the next \tx and to no other. The first stop has no leader and its
    // tab must stay plain.
    QTest::newRow("each tab takes the leader of its own stop")
        << QByteArray("\\tx1000\\tqr\\tlul\\tx6000 A\\tab B\\tab C\\par")
        << QList<int>{int(QTextCharFormat::NoUnderline), int(QTextCharFormat::SingleUnderline)};
    QTest::newRow("hyphens") << QByteArray("\\tlhyph\\tx3000 A\\tab B\\par")
                             << QList<int>{int(QTextCharFormat::DashUnderline)};
}

void TestRtfReader::tabLeaders()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<int>, styles);
    const auto doc = read(rtf(body));
    // Tabs are collected character by character, because several of them can share a fragment with
    // other text.
    QList<int> found;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            for (QChar c : it.fragment().text())
                if (c == QLatin1Char('\t'))
                    found << int(it.fragment().charFormat().underlineStyle());
    QCOMPARE(found, styles);
    // The leader is drawn: ink between the words where the gap would be blank.
    if (styles.last() == int(QTextCharFormat::NoUnderline))
        return;
    // Without a margin and with an image as wide as the text, an x position in the line is also
    // the pixel column in the image.
    doc->setDocumentMargin(0);
    doc->setTextWidth(500);
    QImage image(500, 40, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the white has to be painted before anything dark can
    // be counted.
    image.fill(Qt::white);
    QPainter painter(&image);
    doc->drawContents(&painter);
    painter.end();
    const QTextBlock block = doc->begin();
    const QTextLine line = block.layout()->lineAt(0);
    const QString text = block.text();
    const qsizetype tab = text.lastIndexOf(QLatin1Char('\t'));
    // cursorToX() before and after the tab gives the two ends of the gap. The 2 pixels taken off
    // at both ends keep the edges of the neighbouring letters out of the count.
    const int from = int(line.cursorToX(int(tab))) + 2, to = int(line.cursorToX(int(tab) + 1)) - 2;
    QVERIFY(to - from > 20);
    int ink = 0;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < 40; ++y)
            ink += qGray(image.pixel(x, y)) < 160;
    // One dark pixel for every four columns is enough, as a dotted or dashed leader leaves most of
    // the gap white.
    QVERIFY2(ink > (to - from) / 4, qPrintable(QString::number(ink)));
}

void TestRtfReader::rowHeight_data()
{
    QTest::addColumn<QByteArray>("rowDef");
    QTest::addColumn<double>("least"); // pixels
    QTest::addColumn<double>("most");
    // 1500 / 15 = 100 pixels. The few pixels above that leave room for what the layout adds around
    // the cell.
    QTest::newRow("\\trrh makes a row at least that tall")
        << QByteArray("\\trowd\\trrh1500\\cellx2000") << 99.0 << 104.0;
    // A single line of text is much lower than 100 pixels, so the exact height and the minimum
    // give the same row here. The row shows that the minus sign is not taken as a negative height.
    QTest::newRow("a negative \\trrh is an exact height")
        << QByteArray("\\trowd\\trrh-1500\\cellx2000") << 99.0 << 104.0;
    QTest::newRow("without it the row is as tall as its text") << QByteArray("\\trowd\\cellx2000") << 10.0 << 30.0;
}

void TestRtfReader::rowHeight()
{
    QFETCH(QByteArray, rowDef);
    QFETCH(double, least);
    QFETCH(double, most);
    const auto doc = read(rtf(rowDef + "\\pard\\intbl A\\cell\\row"));
    doc->setTextWidth(600);
    QTextTable* t = tables(*doc).value(0);
    QVERIFY(t);
    const double height = doc->documentLayout()->frameBoundingRect(t).height();
    QVERIFY2(height >= least && height <= most, qPrintable(QString::number(height)));
}

void TestRtfReader::malformed_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected"); // what can be read
    // No input may crash or hang the reader. With no data there is still a document, and its text
    // is empty.
    QTest::newRow("empty data") << QByteArray() << QString();
    QTest::newRow("closing braces missing") << QByteArray("{\\rtf1 {\\b bold") << QStringLiteral("bold");
    // The first brace after A closes the document group and the next has no partner. It is passed
    // over, and the B behind it is still read.
    QTest::newRow("an extra closing brace keeps what follows") << QByteArray("{\\rtf1 A}}B}") << QStringLiteral("AB");
    QTest::newRow("a backslash at the very end") << QByteArray("{\\rtf1 A\\") << QStringLiteral("A");
    QTest::newRow("a control word cut off with its number") << QByteArray("{\\rtf1 A\\fs2") << QStringLiteral("A");
    QTest::newRow("\\'h with one hex digit at the end") << QByteArray("{\\rtf1 A\\'4") << QStringLiteral("A ");
    // The count is cut to what is there, so "xyz" is taken as binary data and not shown. The
    // reader must not run past the end.
    QTest::newRow("\\bin longer than the data") << QByteArray("{\\rtf1 A\\bin999999 xyz") << QStringLiteral("A");
    // A negative count skips nothing, so the B stays.
    QTest::newRow("negative \\bin") << QByteArray("{\\rtf1 A\\bin-5 B}") << QStringLiteral("AB");
    // Each of these numbers is too large for 32 bits. The character becomes U+FFFD, its "?" is
    // still skipped as the fallback, and the A follows as usual.
    QTest::newRow("huge numbers are clamped")
        << QByteArray("{\\rtf1 \\fs99999999999999999\\li-99999999999\\sl999999999999\\u99999999999 ?A}")
        << QStringLiteral("\uFFFDA");
    QTest::newRow("an overlong control word")
        << QByteArray("{\\rtf1 \\" + QByteArray(100000, 'a') + " A}") << QStringLiteral("A");
    QTest::newRow("a picture cut off in its data")
        << QByteArray("{\\rtf1 A{\\pict\\pngblip\\picwgoal100\\pichgoal100 89504e") << QStringLiteral("A\uFFFC");
    QTest::newRow("a WMF whose record runs past the data")
        << QByteArray("{\\rtf1 {\\pict\\wmetafile8 0100090000030f00000000000000ffff0000}}") << QStringLiteral("\uFFFC");
    // With no \trowd before them the cell and row ends act as paragraph ends, so the text is kept
    // even though there is no table to put it in.
    QTest::newRow("\\cell and \\row without a row definition")
        << QByteArray("{\\rtf1 A\\cell B\\row}") << QStringLiteral("A\nB");
    QTest::newRow("\\itap past the deepest table level")
        << QByteArray("{\\rtf1 \\intbl\\itap1000 A\\nestcell\\nestrow B\\par}") << QStringLiteral("A\nB");
    QTest::newRow("\\nestrow with nothing open")
        << QByteArray("{\\rtf1 \\nestrow\\row\\cell A}") << QStringLiteral("A");
    // The inner \rtf1 is an ordinary group: its closing brace must not end the document, or the C
    // would be lost.
    QTest::newRow("a second {\\rtf1 inside the document")
        << QByteArray("{\\rtf1 A{\\rtf1 B}}C}") << QStringLiteral("ABC");
    QTest::newRow("a font table entry without its closing semicolon")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial}}\\f0 \\'e0}") << QStringLiteral("а");
    QTest::newRow("a colour index past the table")
        << QByteArray("{\\rtf1{\\colortbl;}\\cf99\\highlight-3 A}") << QStringLiteral("A");
    {
        // The boundaries run 100, 107, 114 and so on up to 2193 twips. With hundreds of rows and
        // edges, a grid whose cost grows too fast would break the time limit of the test.
        QByteArray rows = "{\\rtf1 ";
        for (int i = 0; i < 300; ++i)
            rows += "\\trowd\\cellx" + QByteArray::number(100 + 7 * i) + "\\pard\\intbl A\\cell\\row";
        QTest::newRow("rows that disagree on every boundary")
            << rows + "}" << QStringList(300, QStringLiteral("A")).join('\n');
    }
    {
        // Sixty shapes are opened inside one another, with table levels from 0 to 6 in turn, and
        // only then closed. Frames and tables thus have to be built while many others are still
        // unfinished.
        QByteArray shapes = "{\\rtf1 ";
        for (int i = 0; i < 60; ++i)
            shapes += "{\\shp{\\*\\shpinst{\\shptxt \\pard\\box\\brdrs\\intbl\\itap" + QByteArray::number(i % 7) + " S";
        for (int i = 0; i < 60; ++i)
            shapes += "\\cell\\row}}}";
        QTest::newRow("shapes, boxes and tables nested in one another")
            << shapes + "}" << QStringList(60, QStringLiteral("S")).join(QString());
    }
    // The length is given because the constructor would otherwise stop at the NUL; the 11 bytes
    // include it and the closing brace.
    QTest::newRow("NUL bytes in the text") << QByteArray("{\\rtf1 A\0B}", 11) << QStringLiteral("AB");
    QTest::newRow("a table row cut off before \\row")
        << QByteArray("{\\rtf1 \\trowd\\cellx2000\\cellx4000\\pard\\intbl A\\cell B") << QStringLiteral("A\nB");
}

void TestRtfReader::malformed()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    // The clock covers the reading and the layout, as a document that reads quickly can still hold
    // tables that take very long to lay out.
    QElapsedTimer timer;
    timer.start();
    const auto doc = read(data);
    doc->documentLayout()->documentSize(); // lays it out: pictures and tables must hold too
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    // Empty paragraphs aside (a table at the start of a frame brings one): what can be read.
    const QString all = doc->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char('\n'));
    QCOMPARE(all, expected);
}

void TestRtfReader::deepNestingIsQuick()
{
    QElapsedTimer timer;
    timer.start();
    // A reader that called itself for each brace would run out of stack at this depth, and one
    // that copied its whole state each time would be too slow. " after" shows that the way back
    // out is counted correctly as well.
    const QByteArray open(1'000'000, '{');
    const auto doc = read("{\\rtf1 " + open + "deep" + QByteArray(1'000'000, '}') + " after}");
    QCOMPARE(doc->toPlainText(), QStringLiteral("deep after"));
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
}

void TestRtfReader::picturesShareABudget_data()
{
    // Small pictures that claim to be large, over and over: what they are drawn on grows with the
    // size of the file, not with what they claim.
    QTest::addColumn<QByteArray>("picture");
    // 31680 twips are 22 inches or 2112 pixels, so a single picture takes about 4.5 million pixels
    // for a short line of RTF.
    QTest::newRow("metafiles of 22 × 22 inches")
        << QByteArray("{\\pict\\wmetafile8\\picwgoal31680\\pichgoal31680 " +
                      hex(test::Wmf().window(0, 0, 10, 10).rectangle(0, 0, 10, 10).bytes()) + "}");
    QTest::newRow("QuickDraw pictures of 22 × 22 inches")
        << QByteArray("{\\pict\\macpict\\picwgoal31680\\pichgoal31680 " +
                      hex(test::Pict(2, 0, 0, 10, 10).rect(0x31, 0, 0, 10, 10).bytes()) + "}");
    QTest::newRow("broken pictures of 22 × 22 inches")
        << QByteArray("{\\pict\\pngblip\\picwgoal31680\\pichgoal31680 00}");
    // The x behind the group is needed: drawing objects that touch are joined into one picture,
    // and the text keeps them apart so that each claims its own.
    QTest::newRow("drawing objects of 88 × 88 inches")
        << QByteArray("{\\*\\do\\dprect\\dpx0\\dpy0\\dpxsize126720\\dpysize126720}x");
}

void TestRtfReader::picturesShareABudget()
{
    QFETCH(QByteArray, picture);
    QByteArray data = "{\\rtf1 ";
    // The file grows to 32 KiB, so the picture is repeated many times and the claimed area goes
    // far beyond the budget.
    while (data.size() < 32 * 1024)
        data += picture;
    data += "}";
    PageInfo page;
    const auto doc = readDocument(data, &page);
    // The sum is held in 64 bits, since large pictures by the dozen can exceed an int. The limit
    // is a fixed base plus a share for each byte of the file, and one more pixel for each picture,
    // because those that come after the budget is spent still have one.
    qint64 pixels = 0;
    const QList<QTextImageFormat> found = images(*doc);
    QVERIFY(!found.isEmpty());
    for (const QTextImageFormat& f : found) {
        const QImage image = imageOf(*doc, f);
        QVERIFY(!image.isNull());
        pixels += qint64(image.width()) * image.height();
    }
    // (once it is spent, a picture keeps its place with a pixel)
    QVERIFY2(pixels <= kPixelBudgetBase + kPixelBudgetPerByte * data.size() + found.size(),
             qPrintable(QString::number(pixels)));
    // the first ones are drawn at their size on the page
    QVERIFY2(imageOf(*doc, found.first()).width() >= 2000,
             qPrintable(QString::number(imageOf(*doc, found.first()).width())));
}

void TestRtfReader::corpusFiles()
{
    const QDir dir(corpusDir());
    if (!dir.exists())
        QSKIP("the corpus of RTF files written by other programs is not here");
    // Every file reads and lays out in reasonable time; some say what they must show.
    const QHash<QString, QString> expected{
        {"ru_rtfpipe_phprtflite_utf8.rtf", "русский техт"},
        {"cp_tika_testRTFWindowsCodepage1250.rtf", "zażółć gęślą jaźń"},
        {"cp_tika_testRTFWordPadCzechCharacters.rtf", "Část svitku s textem Knihy Izajáš"},
        {"uni_tika_testRTFUnicodeUCNControlWordCharacterDoubling.rtf", "0 年 abc 念"},
        {"cp1251_tika_testRTFWithCurlyBraces.rtf", "{"},
    };
    const QStringList files = dir.entryList({"*.rtf"}, QDir::Files, QDir::Name);
    // A directory that exists but holds no RTF files is an error. Otherwise the loop would check
    // nothing and the test would pass.
    QVERIFY(!files.isEmpty());
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QElapsedTimer timer;
        timer.start();
        const auto doc = read(file.readAll());
        // Asking for the document's size after setting a width forces the full layout, so the 5
        // seconds cover reading and layout together.
        doc->setTextWidth(600);
        doc->documentLayout()->documentSize();
        QVERIFY2(timer.elapsed() < 5000, qPrintable(name));
        if (expected.contains(name))
            QVERIFY2(doc->toPlainText().contains(expected.value(name)), qPrintable(name));
    }
    // This file and the next one are optional even when the corpus is there: if one cannot be
    // opened, its block is left out and the test goes on.
    QFile headers(dir.filePath("hdr_rtfpipe_rtf2xml_headers_footers.rtf"));
    if (headers.open(QIODevice::ReadOnly)) {
        const auto doc = read(headers.readAll());
        // \\titlepg: the first page's header; three pages: the last one's footer is the odd pages'.
        const QString text = doc->toPlainText();
        QVERIFY(text.contains(QStringLiteral("Body Text")));
        QVERIFY(text.indexOf(QStringLiteral("First Page Header")) < text.indexOf(QStringLiteral("Body Text")));
        QVERIFY(text.indexOf(QStringLiteral("Odd Page Footer")) > text.indexOf(QStringLiteral("page 3")));
        // The document is shown as one page with one header and one footer, so nothing written for
        // even pages may appear, whatever its case.
        QVERIFY(!text.contains(QStringLiteral("Even"), Qt::CaseInsensitive));
    }
    QFile pictures(dir.filePath("pict_rtfjs_wmf-and-emf.rtf"));
    if (pictures.open(QIODevice::ReadOnly)) {
        const auto doc = read(pictures.readAll());
        const QList<QTextImageFormat> found = images(*doc);
        QVERIFY(found.size() >= 2);
        const QImage drawn = imageOf(*doc, found.first());
        // Every fourth pixel in both directions is enough to find strokes and keeps the loop
        // short. Transparent pixels are left out first, since their colour could otherwise count
        // as black.
        int painted = 0;
        for (int y = 0; y < drawn.height(); y += 4)
            for (int x = 0; x < drawn.width(); x += 4)
                painted += qAlpha(drawn.pixel(x, y)) && qGray(drawn.pixel(x, y)) < 128;
        QVERIFY2(painted > 50, "the EMF diagram has no dark strokes");
    }
}

void TestRtfReader::demoDocuments()
{
    // Every document the demo sections name is there, in code page 1251 with Cyrillic fonts, and
    // reads into Russian text; together they hold a table, a bitmap and a WMF formula.
    QFile sql(QStringLiteral(TAVIX_SOURCE_DIR "/content/demo/demo.sql"));
    QVERIFY(sql.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(sql.readAll());
    QStringList names;
    // Takes the file names from the quoted strings of the script, so the test follows the demo
    // data and keeps no list of its own.
    const QRegularExpression name(QStringLiteral("'(tv\\d_(?:uch|pri|mu|lit)\\.rtf)'"));
    for (auto it = name.globalMatch(script); it.hasNext();)
        names << it.next().captured(1);
    // The number catches a pattern that no longer fits the script, which would leave little or
    // nothing to check. It counts mentions, so a document added to the script, or one named twice,
    // changes it.
    QCOMPARE(names.size(), 16);
    names << QStringLiteral("../../help/Помощь.rtf");
    // These are gathered over all the documents: no single one has to hold a table, a bitmap and a
    // metafile.
    bool table = false, bitmap = false, metafile = false;
    for (const QString& n : names) {
        QFile file(QStringLiteral(TAVIX_SOURCE_DIR "/content/demo/work/tv/") + n);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(n));
        const QByteArray data = file.readAll();
        QVERIFY2(data.startsWith("{\\rtf1\\ansi\\ansicpg1251"), qPrintable(n));
        QVERIFY2(data.contains("\\fcharset204"), qPrintable(n));
        // The kind of picture is looked up in the file's bytes, because in the finished document
        // both kinds are plain images.
        metafile = metafile || data.contains("\\wmetafile");
        bitmap = bitmap || data.contains("\\pngblip");
        const auto doc = read(data);
        // Five Cyrillic letters in a row show that the bytes were decoded in the right code page.
        // Read as 1252 they would be accented Latin letters.
        QVERIFY2(doc->toPlainText().contains(QRegularExpression(QStringLiteral("[А-Яа-яЁё]{5}"))), qPrintable(n));
        table = table || !tables(*doc).isEmpty();
        for (const QTextImageFormat& f : images(*doc))
            QVERIFY2(!imageOf(*doc, f).isNull(), qPrintable(n));
    }
    QVERIFY(table);
    QVERIFY(bitmap);
    QVERIFY(metafile);
}

// Provides main() with an application object, which fonts and text layout need. The moc output is
// included below it because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
