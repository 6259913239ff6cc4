#pragma once
// tavix.ini: where the data store is, its password, and the administrator access code (kept
// only as a salted slow hash). Looked up in the current directory, then in the user's
// configuration folder, then in /etc/tavix/.

#include "store/datastore.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavix {

struct Config {
    QString file; // the file the values came from; empty when none was found
    QString storePath = QStringLiteral("BDR5.db");
    QString password; // the file's password, or the server role's (may stay empty there)
    QString adminCodeHash;
    // [display] scale: the factor of every window's design size and fonts; 0 (absent): the
    // largest that fits the screen. A value that is no number from 0.5 to 8 is refused (0).
    double displayScale = 0;
    QString displayScaleProblem; // why a written value was refused; empty when none was
    // [display] palette=contrast: the high-contrast palette (ui/palette.h); "standard" or absent:
    // the style's own.
    bool contrastPalette = false;
    QString displayPaletteProblem; // a value that names no palette; empty when none was
    // [store] engine=postgresql: the store is on a server; the keys below are passed to libpq
    // (empty ones are left to it: PG* variables, pg_service.conf, ~/.pgpass).
    StoreEngine engine = StoreEngine::SqlCipher;
    QString engineName; // as written, when it names no engine this program has
    QString host, dbname, user, service, sslmode, schema;
    int port = 0;

    // The connection settings of the store, or false with a message when the configuration
    // names no engine this program has or a port that is no number.
    bool storeSettings(ConnectionSettings* settings, QString* error) const;

    // The store file: a relative path counts from the folder of the file that names it (the
    // current directory when the file was found there, or when there is no file).
    QString resolvedStorePath() const;

    // The places looked at, in order.
    static QStringList searchPath();
    // Reads `explicitFile`, or the first file of searchPath() that exists. Without a file the
    // defaults stand (and the store will not open without a password).
    static Config load(const QString& explicitFile = QString());
    // Writes the values into `target`: first into a new file beside it (writeBeside), which then
    // takes the old one's place. On any failure the old file stays as it was and nothing is
    // left beside it; false with a message.
    bool save(const QString& target, QString* error) const;
    // Writes the values into a new file `target`.XXXXXX in the same folder and reads it back:
    // every write and the flush to the disk are checked, and the file is kept only when it reads
    // back byte for byte and gives these values again. A new file is readable by its owner only;
    // beside an existing `target` it takes that file's permissions (and group, where allowed), so
    // a configuration shared on purpose stays shared. Its name in `written`.
    bool writeBeside(const QString& target, QString* written, QString* error) const;
    // Moves `written` over `file` in one step and makes the change durable. False with a
    // message when the move fails; `written` is then still there.
    static bool replace(const QString& written, const QString& file, QString* error);
    // Files written by writeBeside(`file`) that never took its place: settings of a change that
    // was stopped half-way (a password change killed between re-encrypting the store and
    // replacing the file leaves the only record of the new password there). Sorted by name.
    static QStringList pendingFiles(const QString& file);
};

// The steps of writing the configuration, for tests that make one of them fail.
enum class SaveStep { Create, Write, Sync, Close, ReadBack, Replace };
// Makes the given step of every later write fail as a full or failing disk would (none: no
// fault). For tests only.
void injectSaveFault(std::optional<SaveStep> step);

// The salted slow hash of an access code, for the configuration file.
QString hashAdminCode(const QString& code);
// True when `code` is the one `hash` was made from.
bool verifyAdminCode(const QString& hash, const QString& code);

} // namespace tavix
