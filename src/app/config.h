#pragma once
// tavix.ini: where the data store is, its password, and the administrator access code (kept
// only as a salted slow hash). Looked up in the current directory, then in the user's
// configuration folder, then in /etc/tavix/.

#include <QString>
#include <QStringList>

namespace tavix {

struct Config {
    QString file;          // the file the values came from; empty when none was found
    QString storePath = QStringLiteral("BDR5.db");
    QString password;
    QString adminCodeHash;
    // [display] scale: the factor of every window's design size and fonts; 0 (absent): the
    // largest that fits the screen. A value that is no number from 0.5 to 8 is refused (0).
    double displayScale = 0;
    QString displayScaleProblem; // why a written value was refused; empty when none was

    // The store file: a relative path counts from the folder of the file that names it (the
    // current directory when the file was found there, or when there is no file).
    QString resolvedStorePath() const;

    // The places looked at, in order.
    static QStringList searchPath();
    // Reads `explicitFile`, or the first file of searchPath() that exists. Without a file the
    // defaults stand (and the store will not open without a password).
    static Config load(const QString& explicitFile = QString());
    // Writes the values into `file` (readable by its owner only). False with a message on failure.
    bool save(const QString& file, QString* error) const;
};

// The salted slow hash of an access code, for the configuration file.
QString hashAdminCode(const QString& code);
// True when `code` is the one `hash` was made from.
bool verifyAdminCode(const QString& hash, const QString& code);

} // namespace tavix
