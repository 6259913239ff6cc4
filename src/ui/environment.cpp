/*
 * Sets up a Qt program's surroundings in two steps: an environment variable written before the
 * application object exists, then a translator installed into that object. Neither step aborts the
 * program: the first gives up silently, the second returns false.
 */
#include "ui/environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix::ui {

void prepareRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const passwd* pw = ::getpwuid(::geteuid());
    const QByteArray user = pw && pw->pw_name ? QByteArray(pw->pw_name) : QByteArray::number(::geteuid());
    const QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/runtime-" + user;
    // A folder that already exists is no failure; the checks below decide whether it is used.
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return;
    struct stat st {};
    // lstat examines the entry itself, so a symbolic link fails the directory test. Mode 0750
    // fails as well: 0750 & 077 leaves 050.
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0)
        return;
    ::setenv("XDG_RUNTIME_DIR", folder.constData(), 1);
}

bool loadQtTranslations(QString* missing)
{
    static QPointer<QTranslator> translator; // gone with the application that owned it
    if (translator)
        return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The translator is installed only after a successful load, so a failed one can simply be
    // deleted.
    if (!t->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete t;
        if (missing)
            *missing = QDir(folder).filePath(QStringLiteral("qtbase_ru.qm"));
        return false;
    }
    QCoreApplication::installTranslator(t);
    translator = t;
    return true;
}

} // namespace tavix::ui
