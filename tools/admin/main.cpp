// tavix-admin: the administrator's console tool for the Tavix data store. The commands live in
// the tavix_admin library (command.h); this is the process around them.

#include "admin.h"
#include "command.h"
#include "sheetcommand.h"

#include "app/secrecy.h"

#include <QCoreApplication>

#include <sys/stat.h>

using namespace tavix::admin;

int main(int argc, char* argv[])
{
    // Everything the tool makes (stores, settings, plain copies) is its owner's alone; a lab
    // that shares them with a group widens them on purpose (README).
    ::umask(077);
    QString refused;
    if (!tavix::disableCoreDumps(&refused))
        printErr(QStringLiteral("Предупреждение: не удалось запретить дамп памяти: %1\n").arg(refused));
    const auto app = toolApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavix-admin"));
    return runCommandLine(QCoreApplication::arguments().mid(1));
}
