// tavix-rtf2png IN.rtf OUT.png [WIDTH]: lays the document out at the width between its page
// margins (or WIDTH pixels) at 96 dpi and saves it as one tall PNG on white, with the page's
// left and right margins around the text.
//
// tavix-rtf2png --recall DIR [TEXTDIR]: for every RTF file of DIR, how many of the words of
// another program's plain-text rendering of it (TEXTDIR/NAME.txt; without TEXTDIR LibreOffice
// makes them, `soffice --headless --convert-to txt:Text`) the reader shows, and how many of its
// pictures could not be drawn.

#include "recall.h"
#include "rtf/reader.h"
#include "ui/environment.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] = "usage: tavix-rtf2png IN.rtf OUT.png [WIDTH]\n"
                      "       tavix-rtf2png --recall DIR [TEXTDIR]\n"
                      "       tavix-rtf2png --help | --version\n";

int draw(const QStringList& args, QTextStream& err)
{
    QFile in(args.at(1));
    if (!in.open(QIODevice::ReadOnly)) {
        err << "cannot read " << args.at(1) << "\n";
        return 1;
    }
    tavix::rtf::PageInfo page;
    const auto document = tavix::rtf::readDocument(in.readAll(), &page);
    const double width = args.size() > 3 ? args.at(3).toDouble() : page.textWidth;
    const int margin = 48;
    document->setDocumentMargin(0);
    document->setTextWidth(width);
    const QSizeF size = document->documentLayout()->documentSize();
    QImage image(QSize(int(width) + 2 * margin, qMin(60000, int(size.height()) + 2 * margin)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(margin, margin);
    document->drawContents(&painter);
    painter.end();
    if (!image.save(args.at(2), "PNG")) {
        err << "cannot write " << args.at(2) << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before any window system is needed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            std::printf("tavix-rtf2png %s\n", TAVIX_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tavix::ui::prepareRuntimeFolder();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() >= 3 && args.at(1) == QLatin1String("--recall")) {
        QTextStream out(stdout);
        return tavix::rtf2png::recall(args.at(2), args.value(3), out, err);
    }
    if (args.size() < 3) {
        err << kUsage;
        return 2;
    }
    return draw(args, err);
}
