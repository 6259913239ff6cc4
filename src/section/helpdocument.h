#pragma once
// Where the help document "Помощь.rtf" is read from. The program may be started from any folder
// (the desktop menu starts it in the home folder), so the document is looked for in the current
// folder, then beside the settings file, then beside the store, then in the installed copy of the
// demo (share/tavix/demo/help).

#include <QString>
#include <QStringList>

namespace tavix::section {

inline const QString kHelpDocument = QStringLiteral("Помощь.rtf");

// The folders to look in, in order, without empty or repeated ones. `configFile` and `storePath`
// may be empty (no settings file; a store on a server).
QStringList helpFolders(const QString& currentFolder, const QString& configFile, const QString& storePath,
                        const QString& installedFolder);
// The document in the first of `folders` that holds it; the bare name when none does (the viewer
// then says that it is not found).
QString findHelpDocument(const QStringList& folders);

// The folders the help window looks in: set once at start-up, from the configuration.
void setHelpFolders(const QStringList& folders);
const QStringList& currentHelpFolders();

} // namespace tavix::section
