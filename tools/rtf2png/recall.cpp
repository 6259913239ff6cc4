/*
 * Scores the RTF reader by comparing the words of its plain text with those of a reference text,
 * file by file, and counts pictures that came out empty. recall lists the files, has convert make
 * the reference texts in a temporary folder when none are given, then turns both texts of a file
 * into word counts and adds the figures to the totals. Only counts are compared, so the order of
 * the words plays no part.
 */
#include "recall.h"

#include "rtf/reader.h"

#include <QDir>
#include <QImage>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QUrl>

namespace tavix::rtf2png {

namespace {

// Words as a reader of the page sees them: runs of letters and digits, case folded.
QHash<QString, int> words(const QString& text)
{
    // "Дом, дом 5" gives дом twice and 5 once. Combining marks stay in the word, so an accent
    // stored as its own character does not split it.
    QHash<QString, int> counts;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty())
            ++counts[word.toCaseFolded()];
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c.isMark())
            word.append(c);
        else
            flush();
    }
    // The text may end inside a word, with no separator after it to flush it.
    flush();
    return counts;
}

// LibreOffice's text of every file, into `into`; false when it cannot be run.
bool convert(const QDir& dir, const QStringList& files, const QString& into, QTextStream& err, qint64* ms)
{
    QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        soffice = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (soffice.isEmpty()) {
        err << "LibreOffice (soffice) is not installed; give a folder of its text files instead\n";
        return false;
    }
    QStringList args{QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                     QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), into};
    for (const QString& f : files)
        args << dir.filePath(f);
    QProcess process;
    // A profile of its own, so that a LibreOffice already running does not take the job.
    process.setProcessEnvironment([&] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), into);
        return env;
    }());
    QElapsedTimer timer;
    timer.start();
    process.start(soffice, args);
    // -1 waits without a time limit; the wait also returns false when the program could not be
    // started.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        err << "LibreOffice failed: " << process.readAllStandardError() << "\n";
        return false;
    }
    *ms = timer.elapsed();
    return true;
}

// Pictures drawn fully transparent: a metafile whose records drew nothing.
int blankPictures(const QTextDocument& doc)
{
    int blank = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QImage image =
                doc.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name())).value<QImage>();
            bool drawn = false;
            // The first pixel that is not fully transparent ends both loops. A null image has no
            // rows and leaves drawn false.
            for (int y = 0; y < image.height() && !drawn; ++y)
                for (int x = 0; x < image.width() && !drawn; ++x)
                    drawn = qAlpha(image.pixel(x, y)) != 0;
            blank += image.isNull() || !drawn ? 1 : 0;
        }
    }
    return blank;
}

} // namespace

int recall(const QString& dirName, const QString& textDir, QTextStream& out, QTextStream& err)
{
    const QDir dir(dirName);
    const QStringList files =
        dir.entryList({QStringLiteral("*.rtf"), QStringLiteral("*.RTF")}, QDir::Files, QDir::Name);
    if (!dir.exists() || files.isEmpty()) {
        err << "no RTF files in " << dirName << "\n";
        return 1;
    }
    // Deleted with its contents when recall returns, so it has to live as long as the loop that
    // reads the texts.
    QTemporaryDir temp;
    QString texts = textDir;
    // Stays -1 when the texts were given, which keeps LibreOffice's time out of the last line.
    qint64 libreOfficeMs = -1;
    if (texts.isEmpty()) {
        texts = temp.path();
        if (!convert(dir, files, texts, err, &libreOfficeMs))
            return 1;
    }
    qint64 allWords = 0, allFound = 0, readerMs = 0;
    int pictures = 0, failed = 0, below = 0;
    out << "recall  words  pictures-failed  file\n";
    for (const QString& name : files) {
        // Only the last suffix is replaced: a.b.rtf is compared with a.b.txt.
        QFile reference(QDir(texts).filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".txt")));
        QFile source(dir.filePath(name));
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const QByteArray data = source.readAll();
        QElapsedTimer timer;
        timer.start();
        tavix::rtf::PageInfo page;
        const auto document = tavix::rtf::readDocument(data, &page);
        const QString shown = document->toPlainText();
        readerMs += timer.elapsed();
        pictures += page.pictures;
        // Both counts may include the same picture, so the larger is taken instead of the sum: 2
        // failed and 3 blank give 3.
        const int notDrawn = qMax(page.failedPictures, blankPictures(*document));
        failed += notDrawn;
        if (!reference.open(QIODevice::ReadOnly)) {
            out << "     -      -  " << notDrawn << "/" << page.pictures << "  " << name << " (no reference text)\n";
            continue;
        }
        const QHash<QString, int> want = words(QString::fromUtf8(reference.readAll()));
        const QHash<QString, int> have = words(shown);
        qint64 total = 0, found = 0;
        QStringList missing;
        for (auto it = want.constBegin(); it != want.constEnd(); ++it) {
            total += it.value();
            // A word counts at most as often as the reference has it: wanted 3 times, it adds 2
            // when shown twice and still 3 when shown 5 times.
            found += qMin(it.value(), have.value(it.key()));
            if (have.value(it.key()) < it.value())
                missing << it.key();
        }
        missing.sort();
        allWords += total;
        allFound += found;
        const double r = total > 0 ? 100.0 * double(found) / double(total) : 100.0;
        // The limit matches the one decimal printed: 9996 of 10000 words is 99.96, shows as 100.0%
        // and is not below, while 999 of 1000 is.
        if (r < 99.95)
            ++below;
        out << QString::asprintf("%5.1f%% %6lld  ", r, static_cast<long long>(total)) << notDrawn << "/"
            << page.pictures << "  " << name << "\n";
        if (!missing.isEmpty())
            out << "        not shown: " << QStringList(missing.mid(0, 12)).join(QLatin1Char(' '))
                << (missing.size() > 12 ? QStringLiteral(" …") : QString()) << "\n";
    }
    // The total weighs files by their words: 10 of 10 in one file and 0 of 90 in another give 10%,
    // not 50%.
    out << QString::asprintf("total: %.2f%% of %lld words; ",
                             allWords ? 100.0 * double(allFound) / double(allWords) : 100.0,
                             static_cast<long long>(allWords))
        << below << " of " << files.size() << " files below 100 %; " << failed << " of " << pictures
        << " pictures not drawn; reader " << readerMs << " ms";
    if (libreOfficeMs >= 0)
        out << ", LibreOffice " << libreOfficeMs << " ms";
    out << "\n";
    return 0;
}

} // namespace tavix::rtf2png
