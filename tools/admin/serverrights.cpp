/*
 * Gives a server store its roles and rights. Role names come from the ini file or the defaults and
 * are checked; then three SQL resources are joined, their @...@ markers replaced by the schema and
 * role names, and the result is run as one script. An upgrade does these steps in that order. The
 * administrator code is set apart from them, through a function in the guard schema, so that
 * schema has to exist first.
 */
#include "serverrights.h"

#include "admin.h"

#include "store/pgengine.h"

#include <QRegularExpression>
#include <QSettings>

namespace tavix::admin {

namespace {

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// One lowercase letter or underscore, then up to 62 more characters: 63 in all, PostgreSQL's
// default limit, past which it cuts identifiers short.
bool plainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

} // namespace

bool serverRolesOf(const QString& configFile, ServerRoles* roles, QString* error)
{
    if (!configFile.isEmpty()) {
        QSettings ini(configFile, QSettings::IniFormat);
        // The present value is the fallback, so a missing key keeps the role's default. A key that
        // is there but blank gives an empty name, which plainName refuses.
        roles->seat = ini.value(QStringLiteral("store/seat_role"), roles->seat).toString().trimmed();
        roles->lecturer = ini.value(QStringLiteral("store/lecturer_role"), roles->lecturer).toString().trimmed();
    }
    for (const QString& name : {roles->seat, roles->lecturer})
        if (!plainName(name))
            return fail(error, QStringLiteral("Имя роли «%1» в %2 не подходит: латинские строчные буквы, цифры и _")
                                   .arg(name, configFile));
    if (roles->seat == roles->lecturer)
        return fail(error, QStringLiteral("Роли места студента и преподавателя должны различаться"));
    return true;
}

bool installServerRights(Connection& connection, const ServerRoles& roles, QString* error)
{
    QVector<QVector<Value>> rows;
    if (!postgresCall(connection,
                      QStringLiteral("SELECT current_schema()::text, current_user::text, current_database()::text"), {},
                      &rows, error))
        return false;
    // current_schema() is null when no schema on the search_path exists, and then the script would
    // have nowhere to find the tables.
    if (rows.size() != 1 || rows[0].value(0).isNull())
        return fail(error, QStringLiteral("У роли нет схемы для таблиц (search_path)"));
    const QString tables = rows[0][0].toText();
    const QString owner = rows[0][1].toText();
    // An owner holds full rights on its tables, so a login role that owned them could not be
    // limited by grants.
    if (owner == roles.seat || owner == roles.lecturer)
        return fail(error, QStringLiteral("Хранилище создают от имени роли-владельца, а не роли %1").arg(owner));
    QString script;
    for (const QString& part : {QStringLiteral(":/store/server/judge.sql"), QStringLiteral(":/store/server/seat.sql"),
                                QStringLiteral(":/store/server/lecture.sql")}) {
        // An empty text counts as a failure, so the script never runs with a part left out.
        const QString text = resourceText(part, error);
        if (text.isEmpty())
            return false;
        script += text + QLatin1Char('\n');
    }
    const auto quoted = [](const QString& name) {
        QString n = name;
        return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    // replace() edits in place, hence the copy: the later markers need the unescaped name. Here
    // single quotes are doubled, as inside a SQL literal, while the other markers become
    // double-quoted identifiers.
    QString tablesName = tables;
    script.replace(QStringLiteral("@tables_name@"), tablesName.replace(QLatin1Char('\''), QStringLiteral("''")));
    script.replace(QStringLiteral("@tables@"), quoted(tables));
    script.replace(QStringLiteral("@seat_schema@"), quoted(postgresSeatSchemaFor(tables)));
    script.replace(QStringLiteral("@lecture_schema@"), quoted(postgresLectureSchemaFor(tables)));
    script.replace(QStringLiteral("@seat@"), quoted(roles.seat));
    script.replace(QStringLiteral("@lecturer@"), quoted(roles.lecturer));
    // Inside a caller's transaction nothing is begun, committed or rolled back here; after a
    // failure the rollback is the caller's.
    const bool own = !connection.inTransaction();
    if (own)
        script = QStringLiteral("BEGIN;\n") + script + QStringLiteral("\nCOMMIT;");
    if (!postgresRunScript(connection, script, error)) {
        if (own) {
            // The rollback reports into a throwaway string, so the script's own message stays in
            // *error.
            QString ignored;
            postgresRunScript(connection, QStringLiteral("ROLLBACK"), &ignored);
        }
        return false;
    }
    return true;
}

bool setServerAdminCode(Connection& connection, const QString& code, QString* error)
{
    const QString schema = postgresGuardSchema(connection);
    if (schema.isEmpty())
        return fail(error, QStringLiteral("В хранилище на сервере нет схемы места студента: выполните tavix-admin "
                                          "upgrade-store"));
    // An identifier cannot be a bound parameter, so the schema name goes into the text and only
    // the code is bound, as $1.
    return postgresCall(connection, QStringLiteral("SELECT \"%1\".set_admin_code($1)").arg(schema), {code.toUtf8()},
                        nullptr, error);
}

bool upgradeServerRights(Connection& connection, const QString& configFile, QString* error)
{
    ServerRoles roles;
    if (!serverRolesOf(configFile, &roles, error))
        return false;
    // The new message is built from *error before fail() overwrites it, which keeps the inner
    // reason; error must not be null here.
    if (!installServerRights(connection, roles, error))
        return fail(error, QStringLiteral("Права ролей не установлены: %1").arg(*error));
    printOut(QStringLiteral("Схема %1 и права ролей %2 (место студента) и %3 (преподаватель) установлены заново.\n")
                 .arg(postgresGuardSchema(connection), roles.seat, roles.lecturer));
    return true;
}

} // namespace tavix::admin
