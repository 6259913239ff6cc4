#pragma once
// Changes of the configuration that a kill stopped half-way, and the lock that keeps two runs
// of the tool from changing it at once.

#include <QString>

namespace tavix::admin {

// An exclusive lock on the folder of a configuration file, held while a command changes that
// file or settles a change left unfinished. Released when the object goes.
class SettingsLock {
public:
    SettingsLock() = default;
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;
    // `wait`: block until the lock is free; otherwise give up at once when another run holds it.
    bool acquire(const QString& configFile, bool wait, QString* error);

private:
    int m_fd = -1;
};

enum class Settled { Nothing, Finished, Undone, Left };

// Settles every pending file beside `configFile` (Config::pendingFiles): one whose store still
// answers to the configuration's password was never used and is removed (the change is
// undone); when the store answers only to the pending file's password, that file takes the
// configuration's place (the change is finished); one that neither explains is left and
// reported. Says on standard error what it did. Takes the lock unless `locked`; when another
// run holds it, nothing is done. The strongest outcome is returned (Left over Finished over
// Undone).
Settled settlePendingChanges(const QString& configFile, bool locked);

// Test builds: the process kills itself here when TAVIX_ADMIN_CRASH_AT names the point, so
// that tests can stop a command at the most awkward instant. Nothing otherwise.
void crashPoint(const char* name);

} // namespace tavix::admin
