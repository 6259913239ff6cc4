/*
 * Reads the program's settings from an ini file, turns them into connection settings for the
 * store, and writes them back so that a failed save leaves the old file in place. Loading reports
 * no error itself: doubtful values are recorded in the Config, and storeSettings refuses an
 * unknown engine or a bad port later. Saving goes through a temporary file beside the target,
 * which is flushed, read back and compared before a rename puts it in place. A fault that tests
 * can set makes a chosen step of this path fail. The administrator's code is kept only as a
 * libsodium password hash.
 */
#include "app/config.h"

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <iterator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix {

namespace {
// QSettings addresses a key as section/key. configText spells the same sections and keys out as
// text, so a renamed key must change in both places.
const QString kStorePath = QStringLiteral("store/path");
const QString kPassword = QStringLiteral("store/password");
const QString kAdminHash = QStringLiteral("admin/code_hash");
const QString kEngine = QStringLiteral("store/engine");
const QString kEngineFile = QStringLiteral("sqlcipher");
const QString kEngineServer = QStringLiteral("postgresql");
// The server keys of [store], each as libpq names it.
const char* const kServerKeys[] = {"host", "port", "dbname", "user", "service", "sslmode", "schema"};
const QString kDisplayScale = QStringLiteral("display/scale");
const QString kDisplayPalette = QStringLiteral("display/palette");
constexpr double kMinScale = 0.5, kMaxScale = 8;

// sodium_init may be called repeatedly: it returns 0 the first time, 1 when it is already done,
// and a negative number on failure.
bool sodiumReady() { return sodium_init() >= 0; }
} // namespace

// The order is the priority: load takes the first place where a file exists and does not merge the
// others into it.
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

// A relative path counts from the folder of the settings file, not from the current one: with
// /etc/tavix/tavix.ini, the path ../../srv/a.db means /srv/a.db. Without a settings file it is
// returned as it stands.
QString Config::resolvedStorePath() const
{
    if (file.isEmpty() || QFileInfo(storePath).isAbsolute())
        return storePath;
    return QDir::cleanPath(QFileInfo(file).absoluteDir().absoluteFilePath(storePath));
}

// An explicit file that does not exist gives the defaults; the search is tried only when no file
// is named. `file` stays empty in the result when nothing was read.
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
    if (ini.contains(kDisplayPalette)) {
        const QString written = ini.value(kDisplayPalette).toString().trimmed();
        if (written.compare(QStringLiteral("contrast"), Qt::CaseInsensitive) == 0)
            c.contrastPalette = true;
        else if (!written.isEmpty() && written.compare(QStringLiteral("standard"), Qt::CaseInsensitive) != 0)
            c.displayPaletteProblem =
                QStringLiteral("%1: [display] palette=%2 — нет такой палитры (contrast или standard); "
                               "окна в обычной палитре")
                    .arg(c.file, written);
    }
    // A missing or empty engine keeps the default. An unknown name is stored in `engineName`,
    // which makes storeSettings fail with a message.
    const QString engine = ini.value(kEngine).toString().trimmed();
    if (engine.compare(kEngineServer, Qt::CaseInsensitive) == 0)
        c.engine = StoreEngine::Postgres;
    else if (!engine.isEmpty() && engine.compare(kEngineFile, Qt::CaseInsensitive) != 0)
        c.engineName = engine;
    c.host = ini.value(QStringLiteral("store/host")).toString();
    c.dbname = ini.value(QStringLiteral("store/dbname")).toString();
    c.user = ini.value(QStringLiteral("store/user")).toString();
    c.service = ini.value(QStringLiteral("store/service")).toString();
    c.sslmode = ini.value(QStringLiteral("store/sslmode")).toString();
    c.schema = ini.value(QStringLiteral("store/schema")).toString();
    const QString port = ini.value(QStringLiteral("store/port")).toString().trimmed();
    bool portOk = true;
    // 0 stands for a port that is not given and -1 for a wrong one: an empty value gives 0, 5432
    // stays, and both 70000 and abc give -1.
    c.port = port.isEmpty() ? 0 : port.toInt(&portOk);
    if (!portOk || c.port < 0 || c.port > 65535)
        c.port = -1;
    return c;
}

// `settings` is written only on success, and `error` may be null. The port is checked for both
// engines, so a wrong one also stops a file store.
bool Config::storeSettings(ConnectionSettings* settings, QString* error) const
{
    const QString where = file.isEmpty() ? QStringLiteral("tavix.ini") : file;
    if (!engineName.isEmpty()) {
        if (error)
            *error = QStringLiteral("В %1 указан неизвестный вид базы данных engine=%2 (допустимы %3 и %4)")
                         .arg(where, engineName, kEngineFile, kEngineServer);
        return false;
    }
    if (port < 0) {
        if (error)
            *error = QStringLiteral("В %1 указан неверный номер порта сервера").arg(where);
        return false;
    }
    ConnectionSettings s;
    s.engine = engine;
    s.password = password;
    if (engine == StoreEngine::SqlCipher) {
        s.path = resolvedStorePath();
    } else {
        s.host = host;
        s.port = port;
        s.dbname = dbname;
        s.user = user;
        s.service = service;
        s.sslmode = sslmode;
        s.schema = schema;
    }
    *settings = s;
    return true;
}

namespace {

// One static shared by injectSaveFault and faultAt. It is not used up by a failure: the step goes
// on failing until another value is set.
std::optional<SaveStep>& injectedFault()
{
    static std::optional<SaveStep> step;
    return step;
}

// True (with errno set as a failing disk sets it) when a test asked this step to fail.
bool faultAt(SaveStep step)
{
    // An empty optional differs from every step, so without a request from a test nothing fails
    // here.
    if (injectedFault() != step)
        return false;
    errno = step == SaveStep::Write ? ENOSPC : EIO;
    return true;
}

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Writes the text without escaping the values; writeBeside catches what does not survive that by
// loading the result again. A password a,b, for example, is read as a list of two and comes back
// empty.
QByteArray configText(const Config& c)
{
    QString text;
    text += QStringLiteral("[store]\n");
    if (c.engine == StoreEngine::Postgres) {
        text += QStringLiteral("engine=%1\n").arg(kEngineServer);
        // Paired with kServerKeys by index: a new key needs its value at the same position here. A
        // port of 0 or -1 becomes an empty string and is left out.
        const QString values[] = {
            c.host, c.port > 0 ? QString::number(c.port) : QString(), c.dbname, c.user, c.service, c.sslmode, c.schema};
        for (size_t i = 0; i < std::size(kServerKeys); ++i)
            if (!values[i].isEmpty())
                text += QStringLiteral("%1=%2\n").arg(QString::fromLatin1(kServerKeys[i]), values[i]);
    }
    // A server store has no file of its own, and checks the administrator's code itself.
    const bool server = c.engine == StoreEngine::Postgres;
    if (!server)
        text += QStringLiteral("path=%1\n").arg(c.storePath);
    if (!server || !c.password.isEmpty())
        text += QStringLiteral("password=%1\n").arg(c.password);
    if (!server) {
        text += QStringLiteral("\n[admin]\n");
        // The quotes matter: a libsodium hash contains commas, at which QSettings would split an
        // unquoted value into a list.
        text += QStringLiteral("code_hash=\"%1\"\n").arg(c.adminCodeHash);
    }
    if (c.displayScale > 0 || c.contrastPalette)
        text += QStringLiteral("\n[display]\n");
    if (c.displayScale > 0)
        text += QStringLiteral("scale=%1\n").arg(c.displayScale);
    if (c.contrastPalette)
        text += QStringLiteral("palette=contrast\n");
    return text.toUtf8();
}

// Every byte of `bytes` into `fd`; a short write goes on from where it stopped.
bool writeAll(int fd, const QByteArray& bytes)
{
    // If 512 of 700 bytes go out first, the next call starts at offset 512 with 188 left. An
    // interrupted call is repeated.
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (faultAt(SaveStep::Write))
            return false;
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, yet the caller builds its message from it.
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

bool readAll(const QString& path, QByteArray* bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *bytes = f.readAll();
    // QFile::readAll returns whatever it got before an error, so only the error state tells a full
    // read from a partial one.
    return f.error() == QFileDevice::NoError;
}

// Flushes the folder's entry list, so that a renamed file stays renamed after a power cut.
bool syncFolder(const QString& file)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

void injectSaveFault(std::optional<SaveStep> step) { injectedFault() = step; }

// On success the target is still untouched and `written` names the new file, which the caller must
// pass to replace or delete. It lies in the target's folder because a rename cannot cross file
// systems.
bool Config::writeBeside(const QString& target, QString* written, QString* error) const
{
    // Common exit for failures: removes the temporary file if there is one. An `err` of 0 means
    // that the system has no reason to add to the message.
    auto failed = [&](const QString& what, int err, const QString& temp) {
        if (!temp.isEmpty())
            ::unlink(QFile::encodeName(temp).constData());
        if (error)
            *error = err ? QStringLiteral("%1: %2").arg(what, systemError(err)) : what;
        return false;
    };
    const QByteArray bytes = configText(*this);
    // mkstemp replaces the six X in this buffer with the name it chose, so `temp` can be taken
    // from it only afterwards.
    QByteArray name = QFile::encodeName(target) + QByteArrayLiteral(".XXXXXX");
    const int fd = faultAt(SaveStep::Create) ? -1 : ::mkstemp(name.data()); // mode 0600
    if (fd < 0)
        return failed(QStringLiteral("Не удалось создать временный файл рядом с %1").arg(target), errno, {});
    const QString temp = QFile::decodeName(name);

    // Beside an existing target the new one takes its permissions: a lab may share the settings
    // with a group on purpose.
    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) {
        // Group before mode, because changing the owner or group can clear the set-id bits.
        // Without an existing target the file keeps the private mode it was created with.
        if (old.st_gid != ::getegid() && ::fchown(fd, uid_t(-1), old.st_gid) != 0)
            qWarning("tavix: %s: the group of the settings could not be kept", name.constData());
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            qWarning("tavix: %s: the permissions of the settings could not be kept", name.constData());
    }
    const bool wrote = writeAll(fd, bytes);
    // Saved at once, since the close below may overwrite errno.
    int err = errno;
    if (!wrote) {
        ::close(fd);
        return failed(QStringLiteral("Не удалось записать %1").arg(temp), err, temp);
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on an incomplete file.
    if (faultAt(SaveStep::Sync) || ::fsync(fd) != 0) {
        err = errno;
        ::close(fd);
        return failed(QStringLiteral("Не удалось записать %1 на диск").arg(temp), err, temp);
    }
    if (faultAt(SaveStep::Close) || ::close(fd) != 0)
        return failed(QStringLiteral("Не удалось закрыть %1").arg(temp), errno, temp);

    // What is on the disk now is what will stand in the target's place: it must read back byte for
    // byte, and QSettings must find the same values in it.
    QByteArray back;
    if (!readAll(temp, &back) || faultAt(SaveStep::ReadBack) || back != bytes)
        return failed(QStringLiteral("Записанный файл %1 читается не так, как был записан").arg(temp), 0, temp);
    // The buffer holds the password in plain text.
    sodium_memzero(back.data(), size_t(back.size()));
    const Config values = load(temp);
    // A server store's settings keep no file path and no code hash: those are not compared.
    const bool server = engine == StoreEngine::Postgres;
    // Values that cannot be represented end here too: a port of -1 is not written, reads back as 0
    // and so refuses the save.
    if ((!server && (values.storePath != storePath || values.adminCodeHash != adminCodeHash)) ||
        values.password != password ||
        values.displayScale != displayScale || values.contrastPalette != contrastPalette || values.engine != engine ||
        values.host != host || values.port != port || values.dbname != dbname || values.user != user ||
        values.service != service || values.sslmode != sslmode || values.schema != schema)
        return failed(QStringLiteral("Значения не удалось сохранить без искажений в %1").arg(target), 0, temp);
    *written = temp;
    return true;
}

bool Config::replace(const QString& written, const QString& file, QString* error)
{
    // rename swaps the name in one step, so a reader finds either the old file or the new one,
    // whole. On failure both files remain, and the caller removes the new one.
    if (faultAt(SaveStep::Replace) ||
        ::rename(QFile::encodeName(written).constData(), QFile::encodeName(file).constData()) != 0) {
        if (error)
            *error = QStringLiteral("Не удалось заменить %1 файлом %2: %3").arg(file, written, systemError(errno));
        return false;
    }
    // Only a warning, because the target has already been replaced by now.
    if (!syncFolder(file))
        qWarning("tavix: the folder of %s could not be flushed to the disk", qPrintable(file));
    return true;
}

// Finds temporary files that were written but never put in place, such as tavix.ini.a1B2c3 beside
// tavix.ini; tavix.ini.bak does not match. The file's own name is escaped so that its dot stands
// for a dot only.
QStringList Config::pendingFiles(const QString& file)
{
    if (file.isEmpty())
        return {};
    const QFileInfo info(file);
    // mkstemp's six letters and digits after the file's own name.
    const QRegularExpression pattern(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(info.fileName())));
    QStringList found;
    const QFileInfoList entries = info.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries)
        if (pattern.match(entry.fileName()).hasMatch() && !entry.isSymLink())
            found << entry.absoluteFilePath();
    return found;
}

// Until the rename succeeds the target keeps its old contents, so a false result means that the
// earlier settings still stand.
bool Config::save(const QString& target, QString* error) const
{
    QString written;
    if (!writeBeside(target, &written, error))
        return false;
    if (!replace(written, target, error)) {
        ::unlink(QFile::encodeName(written).constData());
        return false;
    }
    return true;
}

// Returns an empty string on failure. The salt is random, so the same code gives a different text
// each time, and a check has to go through verifyAdminCode instead of comparing hashes. Salt and
// cost are part of the text, so hashes made with other limits can still be verified.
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
    // Without a stored hash no code is accepted, not even an empty one.
    if (hash.isEmpty() || !sodiumReady())
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray c = code.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), c.constData(), quint64(c.size())) == 0;
}

} // namespace tavix
