#pragma once
// Running tavix-admin as a separate process, the way an administrator runs it.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tavix::test {

struct AdminResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// `crashAt`: the point where the tool kills itself (TAVIX_ADMIN_CRASH_AT, in builds with crash
// points); the result's exit code is then -1.
inline AdminResult runAdminTool(const QString& program, const QStringList& args, const QString& workingDir,
                                const QByteArray& input = {}, const QString& crashAt = {})
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setWorkingDirectory(workingDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No configuration of the user running the tests is found by accident.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), workingDir + QStringLiteral("/.no-user-config"));
    if (!crashAt.isEmpty())
        env.insert(QStringLiteral("TAVIX_ADMIN_CRASH_AT"), crashAt);
    p.setProcessEnvironment(env);
    p.start();
    AdminResult r;
    if (!p.waitForStarted())
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace tavix::test
