// init-demo without a folder: the demo in the user's data folder, and the user's tavix.ini
// pointing at it, so that the program started from the desktop finds it.

#include "admin.h"

#include "app/config.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace tavix::admin {

namespace {

// Asks on the terminal (or reads the answer from standard input when it is not one); only a
// "yes" answer counts, and the end of input is a "no".
bool confirm(const QString& question)
{
    printErr(question);
    std::string line;
    if (!std::getline(std::cin, line))
        return false;
    const QString answer = QString::fromLocal8Bit(line.c_str()).trimmed().toLower();
    return answer == u"д" || answer == u"да" || answer == u"y" || answer == u"yes";
}

} // namespace

int initUserDemo(bool yes, const QDate& startDay)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dataHome.isEmpty() || configHome.isEmpty())
        return fail(QStringLiteral("Не удалось определить папки пользователя (HOME не задан?); укажите папку: "
                                   "tavix-admin init-demo ПАПКА"));
    const QString demoDir = QDir::cleanPath(dataHome + QStringLiteral("/tavix/demo"));
    const QString demoIni = demoDir + QStringLiteral("/tavix.ini");
    const QString userIni = QDir::cleanPath(configHome + QStringLiteral("/tavix/tavix.ini"));
    const QString demoStore = QDir::cleanPath(demoDir + QStringLiteral("/BDR5.db"));

    // Asked first, so that a "no" changes nothing at all.
    const bool haveDemo = QFileInfo(demoIni).isFile();
    bool pointsAtDemo = false;
    if (QFileInfo::exists(userIni)) {
        const Config current = Config::load(userIni);
        pointsAtDemo = QDir::cleanPath(current.resolvedStorePath()) == demoStore;
        if (!pointsAtDemo && !yes &&
            !confirm(QStringLiteral("Файл настроек %1 уже есть и указывает на другую базу данных.\n"
                                    "Заменить его настройками демонстрационной базы? "
                                    "(--yes отвечает «да» без вопроса) [д/Н] ")
                         .arg(userIni)))
            return fail(QStringLiteral("Файл настроек %1 оставлен как был; ничего не изменено.").arg(userIni));
    }

    if (haveDemo) {
        printOut(QStringLiteral("Демонстрационная база уже есть в папке %1\n").arg(demoDir));
    } else {
        const int status = initDemo(demoDir, QString(), startDay);
        if (status != Success)
            return status;
    }
    if (pointsAtDemo) {
        printOut(QStringLiteral("Настройки пользователя %1 уже указывают на неё.\n").arg(userIni));
        return Success;
    }

    Config config = Config::load(demoIni);
    if (config.file.isEmpty())
        return fail(QStringLiteral("Не удалось прочитать %1").arg(demoIni));
    // The user's file lies elsewhere, so the store is named by its full path.
    config.storePath = demoStore;
    if (!QDir().mkpath(QFileInfo(userIni).path()))
        return fail(QStringLiteral("Не удалось создать папку %1").arg(QFileInfo(userIni).path()));
    QString error;
    if (!config.save(userIni, &error))
        return fail(error);
    printOut(QStringLiteral("Настройки пользователя записаны в %1: программу можно запускать из меню.\n").arg(userIni));
    return Success;
}

} // namespace tavix::admin
