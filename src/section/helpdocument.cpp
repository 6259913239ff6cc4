/*
 * Builds an ordered list of distinct folders, keeps one such list for the whole process, and
 * searches a list for the help document. The stored list is empty until setHelpFolders() is
 * called, and a search of an empty list gives the bare file name.
 */
#include "section/helpdocument.h"

#include <QDir>
#include <QFileInfo>

namespace tavix::section {

namespace {
QStringList& folders()
{
    static QStringList list;
    return list;
}
} // namespace

QStringList helpFolders(const QString& currentFolder, const QString& configFile, const QString& storePath,
                        const QString& installedFolder)
{
    QStringList out;
    const auto add = [&out](const QString& folder) {
        if (folder.isEmpty())
            return;
        // Absolute, cleaned paths make spellings comparable: "/a/b/../c" and "/a/c" give one
        // entry, at the earlier place.
        const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        if (!out.contains(clean))
            out << clean;
    };
    add(currentFolder);
    if (!configFile.isEmpty())
        add(QFileInfo(configFile).absolutePath());
    if (!storePath.isEmpty())
        add(QFileInfo(storePath).absolutePath());
    add(installedFolder);
    return out;
}

QString findHelpDocument(const QStringList& places)
{
    for (const QString& folder : places) {
        const QString path = QDir(folder).filePath(kHelpDocument);
        if (QFileInfo(path).isFile())
            return path;
    }
    return kHelpDocument;
}

void setHelpFolders(const QStringList& list) { folders() = list; }

const QStringList& currentHelpFolders() { return folders(); }

} // namespace tavix::section
