#include "app/config.h"

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace tavix {

namespace {
const QString kStorePath = QStringLiteral("store/path");
const QString kPassword = QStringLiteral("store/password");
const QString kAdminHash = QStringLiteral("admin/code_hash");
const QString kDisplayScale = QStringLiteral("display/scale");
constexpr double kMinScale = 0.5, kMaxScale = 8;

bool sodiumReady() { return sodium_init() >= 0; }
} // namespace

QStringList Config::searchPath()
{
    QStringList places;
    places << QDir::current().filePath(QStringLiteral("tavix.ini"));
    const QString userConfig = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!userConfig.isEmpty())
        places << QDir(userConfig).filePath(QStringLiteral("tavix/tavix.ini"));
    places << QStringLiteral("/etc/tavix/tavix.ini");
    return places;
}

QString Config::resolvedStorePath() const
{
    if (file.isEmpty() || QFileInfo(storePath).isAbsolute())
        return storePath;
    return QDir::cleanPath(QFileInfo(file).absoluteDir().absoluteFilePath(storePath));
}

Config Config::load(const QString& explicitFile)
{
    Config c;
    QString file = explicitFile;
    if (file.isEmpty()) {
        for (const QString& place : searchPath()) {
            if (QFileInfo(place).isFile()) {
                file = place;
                break;
            }
        }
    }
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return c;
    c.file = QFileInfo(file).absoluteFilePath();
    QSettings ini(file, QSettings::IniFormat);
    c.storePath = ini.value(kStorePath, c.storePath).toString();
    c.password = ini.value(kPassword).toString();
    c.adminCodeHash = ini.value(kAdminHash).toString();
    if (ini.contains(kDisplayScale)) {
        const QString written = ini.value(kDisplayScale).toString().trimmed();
        bool number = false;
        const double scale = written.toDouble(&number);
        if (number && scale >= kMinScale && scale <= kMaxScale)
            c.displayScale = scale;
        else
            c.displayScaleProblem = QStringLiteral("%1: [display] scale=%2 не число от %3 до %4; "
                                                   "масштаб подобран по экрану")
                                        .arg(c.file, written)
                                        .arg(kMinScale)
                                        .arg(kMaxScale);
    }
    return c;
}

bool Config::save(const QString& file, QString* error) const
{
    // Written whole into a temporary file and moved into place, so a failure leaves the old one.
    QString text;
    text += QStringLiteral("[store]\n");
    text += QStringLiteral("path=%1\n").arg(storePath);
    text += QStringLiteral("password=%1\n").arg(password);
    text += QStringLiteral("\n[admin]\n");
    text += QStringLiteral("code_hash=\"%1\"\n").arg(adminCodeHash);
    if (displayScale > 0)
        text += QStringLiteral("\n[display]\nscale=%1\n").arg(displayScale);
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Не удалось записать %1: %2").arg(file, out.errorString());
        return false;
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(text.toUtf8());
    if (!out.commit()) {
        if (error)
            *error = QStringLiteral("Не удалось записать %1: %2").arg(file, out.errorString());
        return false;
    }
    // Round trip check: QSettings must read back what was written.
    const Config back = load(file);
    if (back.storePath != storePath || back.password != password || back.adminCodeHash != adminCodeHash ||
        back.displayScale != displayScale) {
        if (error)
            *error = QStringLiteral("Значения не удалось сохранить без искажений в %1").arg(file);
        return false;
    }
    return true;
}

QString hashAdminCode(const QString& code)
{
    if (!sodiumReady())
        return {};
    const QByteArray c = code.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, c.constData(), quint64(c.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verifyAdminCode(const QString& hash, const QString& code)
{
    if (hash.isEmpty() || !sodiumReady())
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray c = code.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), c.constData(), quint64(c.size())) == 0;
}

} // namespace tavix
