/*
 * Opens the store and fills the application state from it, then words the messages shown when that
 * goes wrong. runStartup() goes through the connection, the Options row in force, the Taxon
 * weights and finally a trial write; a failure in the first three stops it, while a failed trial
 * write still counts as a start, with a flag and the reason. The message functions only build text
 * from the settings and the paths they are given.
 */
#include "app/startup.h"

#include "app/config.h"
#include "store/recordset.h"
#include "store/seatcalls.h"
#include "store/statements.h"

#include <QFileInfo>

namespace tavix {

namespace {
StartupResult failed(const QString& detail) { return {false, detail}; }

// Null and non-numeric values match nothing, not even 0.
bool sameNumber(const Value& v, double n)
{
    const auto x = v.toNumber();
    return !v.isNull() && x && *x == n;
}
} // namespace

StartupResult runStartup(AppState& state)
{
    QString error;
    ConnectionPtr connection = DataStore::open(state.connection, &error);
    if (!connection)
        return failed(error);
    // The slot is filled before the tables are read, so it keeps this connection even when a later
    // step returns a failure.
    DataStore::setSlot(connection);

    auto options = Recordset::open(connection, sql::options(), &error);
    if (!options)
        return failed(error);
    // Columns are checked before any row is read, so a store with a different layout is reported
    // by the name of the missing field, even when the table is empty.
    for (const char* name : {"yn", "NumRezh", "Norm3", "Norm4", "Norm5", "RepAtt"})
        if (!options->hasField(QString::fromLatin1(name)))
            return failed(QStringLiteral("В таблице Options нет поля %1").arg(QString::fromLatin1(name)));
    while (!options->eof()) {
        // Only rows with yn equal to 1 count. If several have it, the last one read wins; if none
        // has, the mode and the thresholds keep the values they had.
        if (sameNumber(options->field(QStringLiteral("yn")), 1)) {
            state.session.NumRezh = options->field(QStringLiteral("NumRezh"));
            // Kept separately because openTest() overwrites the session's mode during the run.
            state.startMode = state.session.NumRezh;
            state.options.Norm3 = options->field(QStringLiteral("Norm3"));
            state.options.Norm4 = options->field(QStringLiteral("Norm4"));
            state.options.Norm5 = options->field(QStringLiteral("Norm5"));
            state.options.RepAtt = options->field(QStringLiteral("RepAtt"));
        }
        if (!options->moveNext())
            return failed(options->lastError());
    }
    options->close();

    auto taxon = Recordset::open(connection, sql::taxon(), &error);
    if (!taxon)
        return failed(error);
    for (const char* name : {"Num", "Kol"})
        if (!taxon->hasField(QString::fromLatin1(name)))
            return failed(QStringLiteral("В таблице Taxon нет поля %1").arg(QString::fromLatin1(name)));
    while (!taxon->eof()) {
        const Value num = taxon->field(QStringLiteral("Num"));
        // Num selects the slot: a row with Num 3 and Kol 4 sets weight[3] to 4, and a row with Num
        // 7 matches no level and is passed over. A level without a row keeps its earlier weight.
        for (int level = 1; level <= 5; ++level) {
            if (!sameNumber(num, level))
                continue;
            Value kol = taxon->field(QStringLiteral("Kol"));
            // Only level 5 is converted to a byte, and a Kol that cannot be converted stops the
            // start. A null is stored as it is, without conversion.
            if (level == 5 && !kol.isNull()) {
                Value asByte;
                if (!convertForField(FieldType::Byte, kol, &asByte, &error))
                    return failed(QStringLiteral("Вес уровня 5: %1").arg(error));
                kol = asByte;
            }
            state.levels.weight[level] = kol;
        }
        if (!taxon->moveNext())
            return failed(taxon->lastError());
    }
    taxon->close();

    // A guarded server store takes a seat's writes through its own functions: its tables are
    // never written by the seat's role.
    if (seat::guarded(connection))
        return {true, {}};
    // A store that cannot be written would fail only at the first result to be stored: tried
    // now with a write that changes nothing, rolled back.
    if (!connection->begin(&error))
        return {true, error, true};
    // The condition 1 = 0 matches no row, so no data changes, yet the store still has to accept an
    // UPDATE statement.
    const bool writable = connection->execute(QStringLiteral("UPDATE Options SET yn = yn WHERE 1 = 0"), &error);
    QString ignored;
    // Rolled back whether or not the update succeeded, so no transaction stays open. Its message
    // goes to a separate string because `error` is still examined below.
    connection->rollback(&ignored);
    // A store locked by another program is not read-only: its writes will wait their turn.
    const bool busy = error.contains(QLatin1String("locked"), Qt::CaseInsensitive) ||
                      error.contains(QLatin1String("busy"), Qt::CaseInsensitive);
    // The busy test works on the error text: "database is locked" leads to a normal start, while a
    // refusal with neither word in it sets the flag.
    if (!writable && !busy)
        return {true, error, true};
    return {true, {}};
}

QString readOnlyStoreMessage(const QString& storePath)
{
    return QStringLiteral("База данных %1 открыта только для чтения: результаты не будут сохранены!")
        .arg(QFileInfo(storePath).fileName());
}

// Adds a hint to the given detail: without a configuration file, the places searched; with one,
// any unfinished changes lying beside it. With neither case the detail is returned unchanged.
QString startupFailureDetail(const QString& detail, const QString& configFile)
{
    QString text = detail;
    if (configFile.isEmpty())
        return text + QStringLiteral("\nФайл настроек tavix.ini не найден; искали:\n  %1\n"
                                     "Демонстрационную базу и файл настроек пользователя создаёт команда "
                                     "«tavix-admin init-demo»; файл настроек своей базы положите в одно из этих мест.")
                          .arg(Config::searchPath().join(QStringLiteral("\n  ")));
    const QStringList pending = Config::pendingFiles(configFile);
    // Both values go into one arg() call, so a percent sequence inside a path is not taken for a
    // placeholder. The path fills both places marked %1.
    if (!pending.isEmpty())
        text += QStringLiteral("\nРядом с файлом настроек %1 лежит незавершённое изменение настроек: %2. "
                               "Возможно, смена пароля базы данных была прервана и новый пароль записан только "
                               "там. Запустите «tavix-admin check --config %1»: он завершит или отменит "
                               "изменение.")
                    .arg(configFile, pending.join(QStringLiteral(", ")));
    return text;
}

// For a server the name shown is the host, else the service, else localhost, and a port above 0 is
// appended: with host and service empty and port 5433 it reads "localhost:5433". An empty database
// name is replaced by the user name, as libpq does by default. For a file store only the file name
// is shown, without its folder.
QString startupFailureMessage(const ConnectionSettings& store)
{
    if (store.engine == StoreEngine::Postgres) {
        const QString server =
            store.host.isEmpty() ? (store.service.isEmpty() ? QStringLiteral("localhost") : store.service) : store.host;
        return QStringLiteral("Проверьте наличие базы данных %1 на сервере %2!")
            .arg(store.dbname.isEmpty() ? store.user : store.dbname,
                 store.port > 0 ? server + QLatin1Char(':') + QString::number(store.port) : server);
    }
    return QStringLiteral("Проверьте наличие базы данных %1!").arg(QFileInfo(store.path).fileName());
}

} // namespace tavix
