// tavix-rtf-bench [FILE]: times reading an RTF file into a document and laying it out at the
// viewer's width, as the section window does when it shows a document. Without FILE it first
// writes textbook.rtf: about 5 MB of Russian text in code page 1251, tables, formulas typed
// with super- and subscripts, equation objects with WMF previews and PNG photographs. When
// LibreOffice is installed, its conversion of the same file to PDF is timed as the reference.

#include "rtf/reader.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTextStream>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

// Bytes from 0x80 up become \'hh escapes, so the result is plain ASCII: Г is byte 0xC3 and comes
// out as \'c3. ASCII characters pass through unescaped, so a caller must not hand in a backslash
// or a brace, which would be read as RTF markup.
QByteArray cp1251(const QString& s)
{
    QStringEncoder enc("windows-1251");
    const QByteArray raw = enc(s);
    QByteArray out;
    for (char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80)
            out += "\\'" + QByteArray::number(u, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

// A gradient with noise on top: a smooth gradient alone would shrink to very little as PNG, and
// the picture would no longer weigh like a photograph.
QByteArray photoPng(QRandomGenerator& rng, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The mask wraps the sum into a byte instead of clamping it: at x = 319 of 320 the
            // gradient gives 254, and noise of 59 makes 313, which becomes 57.
            const int v = (x * 255 / w + int(rng.bounded(60))) & 0xFF;
            image.setPixel(x, y, qRgb(v, (y * 255 / h + int(rng.bounded(40))) & 0xFF, 128));
        }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Negative values go out in two's complement: -240 is 0xFF10 and is written as the bytes 10 FF.
void put16(QByteArray& b, int v)
{
    char c[2];
    qToLittleEndian<qint16>(qint16(v), c);
    b.append(c, 2);
}

// A fraction m/n with its bar, as an equation editor's WMF.
QByteArray fractionWmf()
{
    QByteArray records;
    // Appends one record: a 32-bit size, a 16-bit function number, the parameter words, then
    // `extra`. The size counts 16-bit words and includes the three that hold size and function, so
    // a record with two parameters is 3 + 4 / 2 = 5 words long.
    auto record = [&](int fn, std::initializer_list<int> words, const QByteArray& extra = {}) {
        QByteArray body;
        for (int w : words)
            put16(body, w);
        body += extra;
        // Sizes are in whole words, so an odd body needs a filler byte, or the next record would
        // start in the wrong place.
        if (body.size() % 2)
            body.append('\0');
        char c[4];
        qToLittleEndian<quint32>(quint32(3 + body.size() / 2), c);
        records.append(c, 4);
        put16(records, fn);
        records += body;
    };
    record(0x020B, {0, 0});
    record(0x020C, {600, 900});
    QByteArray font;
    for (int v : {-240, 0, 0, 0, 400})
        put16(font, v);
    // The length is passed because the data contains zero bytes, and a plain C string would end at
    // the first of them.
    font.append("\x01\x00\x00\xcc\x00\x00\x02\x12", 8);
    font.append(QByteArray("Times New Roman").leftJustified(32, '\0'));
    record(0x02FB, {}, font);
    record(0x012D, {0});
    record(0x012E, {24});
    // A text record holds the character count, the characters padded to an even length, then the
    // position, vertical before horizontal. Both letters of the fraction stand at horizontal 640,
    // at heights 220 and 540; the bar at height 300 runs from 560 to 820.
    record(
        0x0521, {4}, QByteArray("P(A)") + [] {
            QByteArray b;
            put16(b, 360);
            put16(b, 20);
            return b;
        }());
    record(
        0x0521, {1}, QByteArray("m\0", 2) + [] {
            QByteArray b;
            put16(b, 220);
            put16(b, 640);
            return b;
        }());
    record(
        0x0521, {1}, QByteArray("n\0", 2) + [] {
            QByteArray b;
            put16(b, 540);
            put16(b, 640);
            return b;
        }());
    record(0x0214, {300, 560});
    record(0x0213, {300, 820});
    QByteArray out;
    put16(out, 1);
    put16(out, 9);
    put16(out, 0x0300);
    char c[4];
    // The file size in words: 9 for this header, the records, and 3 for the closing record
    // appended last. `records` must therefore be complete by now.
    qToLittleEndian<quint32>(quint32(9 + records.size() / 2 + 3), c);
    out.append(c, 4);
    put16(out, 1);
    qToLittleEndian<quint32>(64, c);
    out.append(c, 4);
    put16(out, 0);
    out += records;
    out.append("\x03\x00\x00\x00\x00\x00", 6);
    return out;
}

// Breaks the hex into lines of 128 digits, 64 bytes each; the last line may be shorter. Line ends
// inside RTF picture data carry no meaning.
QByteArray hexLines(const QByteArray& data)
{
    const QByteArray hex = data.toHex();
    QByteArray out;
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + "\r\n";
    return out;
}

// Adds whole sections until the text reaches 5 MiB, so the result runs over by less than one
// section. The fixed seed repeats the same words and pictures from run to run, which keeps the
// timings comparable.
QByteArray textbook()
{
    QRandomGenerator rng(20240601);
    const QStringList words =
        QStringLiteral(
            "вероятность событие испытание случайная величина распределение дисперсия математическое ожидание "
            "выборка оценка гипотеза критерий уровень значимости независимые несовместные формула полной "
            "вероятности теорема Бернулли закон больших чисел нормальный интервал доверительный частота")
            .split(QLatin1Char(' '));
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\uc1\\deff0\\deflang1049{\\fonttbl{\\f0\\froman\\fcharset204\\fprq2 "
                     "Times New Roman;}{\\f1\\fswiss\\fcharset204 Arial;}{\\f2\\froman\\fcharset2 Symbol;}}"
                     "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue128;\\red221\\green235\\blue247;}"
                     "\\paperw11906\\paperh16838\\margl1701\\margr850\r\n";
    // The formula and the photographs are encoded once and pasted into the sections as ready hex.
    const QByteArray wmf = hexLines(fractionWmf());
    std::vector<QByteArray> photos;
    for (int i = 0; i < 6; ++i)
        photos.push_back(hexLines(photoPng(rng, 320, 220)));
    int section = 0;
    while (rtf.size() < 5 * 1024 * 1024) {
        ++section;
        rtf += "\\pard\\plain\\qc\\sb240\\sa120\\b\\f1\\fs32\\cf2 " + cp1251(QStringLiteral("Глава %1").arg(section)) +
               "\\par\r\n";
        for (int p = 0; p < 12; ++p) {
            QString text;
            for (int w = 0; w < 80; ++w)
                text += words.at(int(rng.bounded(qint64(words.size())))) + QLatin1Char(' ');
            rtf += "\\pard\\plain\\qj\\fi567\\sa60\\sl360\\slmult1\\f0\\fs24 " + cp1251(text) +
                   "{\\i x}{\\sub i}{\\super 2} + {\\f2 \\'73}{\\super 2}\\par\r\n";
        }
        rtf += "\\pard\\plain\\qc\\f0\\fs24 {\\object\\objemb{\\*\\objclass Equation.3}{\\result{\\pict\\wmetafile8"
               "\\picwgoal900\\pichgoal600\r\n" +
               wmf + "}}}\\par\r\n";
        for (int r = 0; r < 5; ++r) {
            // A row defines its cells before their contents. \cellx gives a cell's right edge in
            // twips, here 2192, 4492, 6792 and 9092; with the left edge at -108 that makes four
            // columns of 2300.
            rtf += "\\trowd\\trgaph108\\trleft-108";
            for (int c = 1; c <= 4; ++c)
                rtf += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs"
                       "\\brdrw10" +
                       QByteArray(r == 0 ? "\\clcbpat3" : "") + "\\cellx" + QByteArray::number(c * 2300 - 108);
            for (int c = 0; c < 4; ++c)
                rtf += "\\pard\\plain\\intbl\\qc\\f0\\fs22 " + QByteArray::number(r * 10 + c) + ",5\\cell ";
            rtf += "\\pard\\plain\\intbl\\row\r\n";
        }
        // The goal of 4800 by 3300 twips is 320 by 220 pixels at 15 twips a pixel, so the
        // photograph is shown unscaled at 96 dpi. The index wraps: section 1 takes photo 1,
        // section 6 takes photo 0.
        rtf += "\\pard\\plain\\qc\\f0\\fs24 "
               "{\\*\\shppict{\\pict\\pngblip\\picw320\\pich220\\picwgoal4800\\pichgoal3300\r\n" +
               photos[size_t(section) % photos.size()] + "}}\\par\r\n";
    }
    rtf += "}";
    return rtf;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when it is
    // constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QString path = app.arguments().value(1);
    if (path.isEmpty()) {
        path = QStringLiteral("textbook.rtf");
        // Leaving this block closes the file and flushes it before the timed runs open it again.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(textbook()) < 0)
            return 1;
        out << "wrote " << path << " (" << f.size() << " bytes)\n";
    }
    std::vector<qint64> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Opening and reading the file belong to the timed part. The document is new in each run,
        // so no run profits from an earlier layout.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        QTextDocument doc;
        tavix::rtf::read(f.readAll(), doc);
        doc.setTextWidth(1000); // the section window's viewer, 15105 twips
        // Asking for the size makes Qt finish the layout of the whole document; drawing the first
        // screen alone could stop at the lines it shows.
        doc.documentLayout()->documentSize();
        QImage screen(1000, 600, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled.
        screen.fill(Qt::white);
        QPainter painter(&screen);
        doc.drawContents(&painter, QRectF(0, 0, 1000, 600));
        painter.end();
        times.push_back(timer.elapsed());
        if (run == 0)
            out << "blocks " << doc.blockCount() << ", height " << qRound(doc.size().height()) << " px\n";
    }
    std::sort(times.begin(), times.end());
    out << "read, lay out and draw the first screen: median " << times[2] << " ms (min " << times.front() << ", max "
        << times.back() << ")\n";
    // The reference: LibreOffice converting the same file, when it is installed.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        out << "LibreOffice (soffice) is not installed: no reference measured\n";
        return 0;
    }
    std::vector<qint64> reference;
    for (int run = 0; run < 3; ++run) {
        QTemporaryDir dir;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The folder is new in each pass, so each conversion also sets up a first-start profile,
        // and that time counts towards the reference.
        env.insert(QStringLiteral("HOME"), dir.path()); // a profile of its own
        process.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        process.start(soffice, {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                QStringLiteral("--outdir"), dir.path(), path});
        // -1 waits without a time limit; a false result also covers a program that could not be
        // started.
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            out << "LibreOffice failed: " << process.readAllStandardError() << "\n";
            return 1;
        }
        reference.push_back(timer.elapsed());
    }
    std::sort(reference.begin(), reference.end());
    // The lower bound of 1 keeps the division defined. With medians of 300 ms and 6000 ms the line
    // ends in 5.0 %.
    out << "LibreOffice --convert-to pdf of the same file: median " << reference[1] << " ms; the reader takes "
        << QString::number(100.0 * double(times[2]) / double(qMax<qint64>(1, reference[1])), 'f', 1) << " % of that\n";
    return 0;
}
