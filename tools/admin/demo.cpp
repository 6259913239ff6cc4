// init-demo: a ready-to-run demo in one folder — the encrypted store with the demo rows, the
// disciplines' working folders with their documents and media, and tavix.ini.

#include "admin.h"
#include "command.h"
#include "secrets.h"
#include "serverrights.h"

#include "app/config.h"
#include "section/sectionrules.h"
#include "store/pgengine.h"
#include "store/recordset.h"
#include "store/schema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QVector>

#include <functional>

namespace tavix::admin {

namespace {

const QString kStoreName = QStringLiteral("BDR5.db");
const QString kConfigName = QStringLiteral("tavix.ini");
const QString kWorkName = QStringLiteral("work");
const QString kWorkResources = QStringLiteral(":/demo/work");
// Stands in the demo rows wherever the path of the working folder belongs; demoRows() fills it in.
const QString kWorkPlaceholder = QStringLiteral("@WRKDIR@");

// Everything made so far, taken away again unless the demo is finished.
class Undo {
public:
    // Has to be spelled out, since the deleted copy constructor takes the implicit default one
    // away. Copying is off because a second object would take away what the first one was told to
    // keep.
    Undo() = default;
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;
    ~Undo()
    {
        if (m_kept)
            return;
        // Set only for a demo on a server; for a local store the function is empty and the store
        // goes as a file below.
        if (m_dropStore)
            m_dropStore();
        // Files go before folders, since rmdir() removes only an empty folder. Removing a file
        // that was noted but never made simply fails, and the result is not looked at.
        for (auto it = m_files.crbegin(); it != m_files.crend(); ++it)
            QFile::remove(*it);
        // Backwards, so the deepest folder goes first: a, a/b, a/b/c are removed as a/b/c, a/b, a.
        // A folder that holds anything else stays.
        for (auto it = m_dirs.crbegin(); it != m_dirs.crend(); ++it)
            QDir().rmdir(*it);
    }
    // A file that did not exist before and is about to be made.
    void file(const QString& path) { m_files << path; }
    // Makes `path` and every missing folder above it.
    bool mkpath(const QString& path)
    {
        // Walks up from `path` to the first folder that exists. With only /srv there, /srv/a/b
        // gives the list /srv/a, /srv/a/b, parents first.
        QStringList missing;
        for (QString p = QDir::cleanPath(path); !QFileInfo::exists(p); p = QFileInfo(p).path()) {
            missing.prepend(p);
            // The root is its own parent; without this stop the walk would never end if even the
            // root were reported missing.
            if (QFileInfo(p).path() == p)
                break;
        }
        // One level at a time, so that m_dirs holds exactly the folders made here. If a level
        // fails, those above it are already noted and will be removed.
        for (const QString& p : std::as_const(missing)) {
            if (!QDir().mkdir(p))
                return false;
            m_dirs << p;
        }
        // When `path` exists already nothing is made, and this tells a folder from a file that has
        // taken the name.
        return QFileInfo(path).isDir();
    }
    void keep() { m_kept = true; }
    // Tables made on a server.
    void store(std::function<void()> drop) { m_dropStore = std::move(drop); }

private:
    std::function<void()> m_dropStore;
    QStringList m_files;
    QStringList m_dirs;
    bool m_kept = false;
};

// One line of the printed list of codes, copied out of the store so that the connection can be
// closed before the report is made.
struct StudentCode {
    QString surname, group, number;
};

// Rows kept in files of their own, run after demo.sql in this order when present.
const QStringList kMoreRows = {QStringLiteral(":/demo/tasks.sql"), QStringLiteral(":/demo/exercises.sql"),
                               QStringLiteral(":/demo/psych.sql"), QStringLiteral(":/demo/survey.sql"),
                               QStringLiteral(":/demo/results.sql")};
const QString kHelpResource = QStringLiteral(":/demo/help/Помощь.rtf");
const QString kHelpName = QStringLiteral("Помощь.rtf");
// The deadlines in demo.sql are those of a demo made on this day (the start of a term).
const QDate kDemoRowsDay(2026, 9, 1);

// The demo's working files, relative to the working folder.
QStringList demoWorkFiles()
{
    QStringList files;
    const QString root = dataPath(kWorkResources);
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    // The path is cut down to the part below the root: with the root ":/demo/work",
    // ":/demo/work/a/b.rtf" becomes "a/b.rtf". The same relative path then serves for the source
    // and for the target.
    while (it.hasNext())
        files << it.next().mid(root.size() + 1);
    // The iterator promises no order; sorting makes every run check and copy the files in the same
    // one.
    files.sort();
    return files;
}

// The demo rows with the placeholder replaced by the working folder; the path lands inside an
// SQL string, so its quotes are doubled.
QString demoRows(const QString& sql, const QString& workPrefix)
{
    QString path = workPrefix;
    // Doubled in the path alone, before it goes in: /srv/a'b becomes /srv/a''b. Doing it on the
    // finished text would break the quotes of the SQL itself.
    path.replace(QLatin1Char('\''), QStringLiteral("''"));
    QString rows = sql;
    rows.replace(kWorkPlaceholder, path);
    return rows;
}

// Moves every section's deadline by the days from the day the demo's rows are written for to
// `startDay`, so that a demo made today has its deadlines ahead of it as the rows' author meant.
bool shiftDeadlines(const ConnectionPtr& connection, const QDate& startDay, QString* error)
{
    // Signed, so an earlier day moves the deadlines back. For a start on 8 September 2026 the
    // shift is 7, and a deadline of 13 October becomes 20 October.
    const qint64 shift = kDemoRowsDay.daysTo(startDay);
    if (shift == 0)
        return true;
    // All deadlines change in one transaction, committed only after the whole table has been
    // walked.
    Transaction t(connection);
    if (!t.begin(error))
        return false;
    auto razd = Recordset::open(connection, QStringLiteral("Select * from Razd"), error);
    if (!razd)
        return false;
    bool moved = true;
    for (; moved && !razd->eof(); moved = razd->moveNext()) {
        const auto end = section::endDateOf(razd->field(QStringLiteral("EndDate")));
        // A section whose EndDate gives no date is left as it is.
        if (!end)
            continue;
        if (!razd->setField(QStringLiteral("EndDate"), Value(end->addDays(shift))) || !razd->update()) {
            *error = razd->lastError();
            return false;
        }
    }
    // The loop ends both at the end of the table and on a failed move. Only `moved` tells them
    // apart, and a half-walked table must not be committed.
    if (!moved) {
        *error = razd->lastError();
        return false;
    }
    razd.reset();
    return t.commit(error);
}

// Shared by the heading and the rows so that they line up. Padding never cuts: a surname longer
// than 18 letters pushes the rest of its line to the right.
QString columns(const QString& a, const QString& b, const QString& c)
{
    return QStringLiteral("  %1 %2 %3\n").arg(a.leftJustified(18), b.leftJustified(8), c);
}

} // namespace

// Makes the demo in three stages: checks and reading that change nothing, then the store, files
// and settings under the watch of an Undo, then keep() and the report. An empty `serverSettings`
// means a local store file; an invalid `startDay` means today. Any return between the creation of
// Undo and keep() takes away what was noted so far.
int initDemo(const QString& dirArgument, const QString& serverSettings, const QDate& startDay)
{
    // The server the demo's tables go to, when one is named.
    Config server;
    ConnectionSettings serverStore;
    if (!serverSettings.isEmpty()) {
        if (!QFileInfo(serverSettings).isFile())
            return fail(QStringLiteral("Файл настроек не найден: %1").arg(serverSettings));
        server = Config::load(serverSettings);
        QString why;
        if (!server.storeSettings(&serverStore, &why))
            return fail(why);
        if (serverStore.engine != StoreEngine::Postgres)
            return fail(QStringLiteral("В файле %1 не указан сервер (engine=postgresql в разделе [store])")
                            .arg(serverSettings));
    }
    // With no server named, serverStore still has its default engine, so the demo goes to a local
    // file.
    const bool onServer = serverStore.engine == StoreEngine::Postgres;
    // Made absolute because the working folder's path is written into the rows of the store, where
    // a relative one would depend on the folder a program is started in.
    const QString dir = QDir::cleanPath(QFileInfo(dirArgument).absoluteFilePath());
    const QString storePath = dir + QLatin1Char('/') + kStoreName;
    const QString configPath = dir + QLatin1Char('/') + kConfigName;
    const QString workDir = dir + QLatin1Char('/') + kWorkName;

    // Nothing is touched until every check has passed.
    const QFileInfo dirInfo(dir);
    if (dirInfo.exists() && !dirInfo.isDir())
        return fail(QStringLiteral("%1 не является папкой").arg(dir));
    const QString helpPath = dir + QLatin1Char('/') + kHelpName;
    // The help document is optional: without its resource nothing is copied, and a file of that
    // name in the folder is no obstacle.
    const bool withHelp = QFile::exists(dataPath(kHelpResource));
    for (const QString& taken : {storePath, configPath, helpPath}) {
        // Paths that this run will not write are not checked.
        if ((taken == helpPath && !withHelp) || (taken == storePath && onServer))
            continue;
        // exists() follows links, so a link to a missing file counts as absent; isSymLink()
        // catches it before something is written through it.
        if (QFileInfo::exists(taken) || QFileInfo(taken).isSymLink())
            return fail(QStringLiteral("Файл %1 уже существует; демонстрационная база не создана, ничего не изменено.")
                            .arg(taken));
    }
    const QStringList workFiles = demoWorkFiles();
    // The working folder itself may exist and hold other files; only a name that would be written
    // has to be free.
    for (const QString& rel : workFiles) {
        const QString target = workDir + QLatin1Char('/') + rel;
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            return fail(QStringLiteral("Файл %1 уже существует; демонстрационная база не создана, ничего не изменено.")
                            .arg(target));
    }
    QString error;
    const QString schema = resourceText(QStringLiteral(":/store/schema.sql"), &error);
    // demo.sql is not read after a failed schema, so `error` still holds the reason of the first
    // failure.
    QString demo = schema.isEmpty() ? QString() : resourceText(QStringLiteral(":/demo/demo.sql"), &error);
    if (demo.isEmpty())
        return fail(error);
    // The task bank and the exercises come in files of their own.
    for (const QString& part : kMoreRows) {
        // A part that is not there is skipped, but one that is there and reads as empty stops the
        // demo.
        if (!QFile::exists(dataPath(part)))
            continue;
        const QString rows = resourceText(part, &error);
        if (rows.isEmpty())
            return fail(error);
        // The line break keeps a part's first statement off the last line of the text before it,
        // which may end in an SQL comment.
        demo += QStringLiteral("\n") + rows;
    }
    // Drawn before anything is made; an empty result means failure, and there is nothing to clean
    // up yet.
    const QString password = randomPassword();
    const QString adminCode = randomAdminCode();
    if (password.isEmpty() || adminCode.isEmpty())
        return fail(QStringLiteral("Нет доступа к генератору случайных чисел"));

    // Declared before the connection. Locals are destroyed in reverse order, so on an early return
    // this function lets go of its connection first, and the store is removed after that.
    Undo undo;
    if (!undo.mkpath(dir))
        return fail(QStringLiteral("Не удалось создать папку %1").arg(dir));

    ConnectionSettings settings;
    settings.path = storePath;
    settings.password = password;
    if (onServer) {
        settings = serverStore;
    } else {
        // Noted before createStore(), so that a file left half made by a failure is removed too.
        undo.file(storePath);
    }
    const QString storeName = storeDisplayName(settings);
    // The placeholder stands for the folder with its closing slash: "@WRKDIR@x" in a row becomes
    // DIR/work/x.
    ConnectionPtr connection = createStore(settings, {schema, demoRows(demo, workDir + QLatin1Char('/'))}, &error);
    if (!connection)
        return fail(QStringLiteral("Не удалось создать базу данных %1: %2").arg(storeName, error));
    ServerRoles roles;
    // On a server the code's hash stays there: a seat's settings never hold it.
    if (onServer &&
        (!serverRolesOf(serverSettings, &roles, &error) || !installServerRights(*connection, roles, &error) ||
         !setServerAdminCode(*connection, adminCode, &error))) {
        // Dropped directly, because `undo` does not know of the tables yet. The second error goes
        // to `ignored` so that the message keeps the reason the rights failed.
        QString ignored;
        postgresDropTables(*connection, &ignored);
        return fail(
            QStringLiteral("Не удалось создать базу данных %1: права ролей не установлены: %2").arg(storeName, error));
    }
    // Asked while the connection is open; it is needed for the settings, which are written after
    // the connection is closed.
    const QString seatSchema = onServer ? postgresGuardSchema(*connection) : QString();
    if (onServer) {
        // Settings are captured by value and a new connection is opened, since this runs when the
        // function's own is gone. It is registered only after this run has made the tables, so a
        // failed createStore() leaves nothing to drop. A failure here can only be reported.
        undo.store([settings] {
            QString why;
            if (ConnectionPtr c = DataStore::open(settings, &why); !c || !postgresDropTables(*c, &why))
                printErr(QStringLiteral("Таблицы демонстрационной базы на сервере не удалены: %1\n").arg(why));
        });
    }
    const QDate firstDay = startDay.isValid() ? startDay : QDate::currentDate();
    if (!shiftDeadlines(connection, firstDay, &error))
        return fail(QStringLiteral("Не удалось записать сроки разделов демонстрационной базы: %1").arg(error));

    if (!undo.mkpath(workDir))
        return fail(QStringLiteral("Не удалось создать папку %1").arg(workDir));
    for (const QString& rel : workFiles) {
        const QString target = workDir + QLatin1Char('/') + rel;
        if (!undo.mkpath(QFileInfo(target).path()))
            return fail(QStringLiteral("Не удалось создать папку %1").arg(QFileInfo(target).path()));
        // Noted before the copy, so a partly written file is removed as well. This is right only
        // because the checks above found the name free.
        undo.file(target);
        QFile source(dataPath(kWorkResources) + QLatin1Char('/') + rel);
        if (!source.copy(target))
            return fail(QStringLiteral("Не удалось записать %1: %2").arg(target, source.errorString()));
        // Embedded files come out read-only; the working copies are the author's to edit.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ReadOther);
    }

    // The help document stands in the folder the program runs in.
    if (withHelp) {
        undo.file(helpPath);
        QFile help(dataPath(kHelpResource));
        if (!help.copy(helpPath))
            return fail(QStringLiteral("Не удалось записать %1: %2").arg(helpPath, help.errorString()));
        QFile::setPermissions(helpPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther);
    }

    // Every discipline's working folder exists, even one that has no files yet.
    auto disciplines = Recordset::open(connection, QStringLiteral("Select * from Disc"), &error);
    if (!disciplines)
        return fail(error);
    bool moved = true;
    for (; moved && !disciplines->eof(); moved = disciplines->moveNext()) {
        const QString wrkDir = disciplines->field(QStringLiteral("WrkDir")).toText().trimmed();
        // The folder comes from the rows and may exist already, which mkpath() accepts; only
        // folders it makes itself are undone.
        if (!wrkDir.isEmpty() && !undo.mkpath(wrkDir))
            return fail(QStringLiteral("Не удалось создать рабочую папку %1").arg(wrkDir));
    }
    if (!moved)
        return fail(disciplines->lastError());
    disciplines.reset();

    QVector<StudentCode> students;
    auto rs = Recordset::open(connection, QStringLiteral("Select * from Student"), &error);
    if (!rs)
        return fail(error);
    // `moved` is true again at this point, since a failed walk over the disciplines has already
    // returned.
    for (; moved && !rs->eof(); moved = rs->moveNext())
        students.push_back({rs->field(QStringLiteral("Famil")).toText().trimmed(),
                            rs->field(QStringLiteral("Grup")).toText().trimmed(),
                            rs->field(QStringLiteral("NumZach")).toText()});
    if (!moved)
        return fail(rs->lastError());
    rs.reset();
    connection.reset();

    Config config;
    // Only the file name: a relative path counts from the folder of the settings file, and both
    // lie in `dir`.
    config.storePath = kStoreName;
    config.password = password;
    if (onServer) {
        config.engine = server.engine;
        config.password = server.password;
        config.host = server.host;
        config.port = server.port;
        config.dbname = server.dbname;
        // The demo's settings are a seat's: its role, its schema of views, no password (set one for
        // the role on the server, and give it to the seats in ~/.pgpass).
        config.user = roles.seat;
        config.password.clear();
        config.service = server.service;
        config.sslmode = server.sslmode;
        config.schema = seatSchema;
    }
    config.adminCodeHash = onServer ? QString() : hashAdminCode(adminCode);
    // Empty means that hashing failed, except on a server, where the settings hold no hash on
    // purpose.
    if (config.adminCodeHash.isEmpty() && !onServer)
        return fail(QStringLiteral("Не удалось вычислить хеш кода доступа"));
    // The settings come last, so a run that fails earlier leaves no tavix.ini pointing to a store
    // that was taken away.
    undo.file(configPath);
    if (!config.save(configPath, &error))
        return fail(error);
    // No step after this one can fail, so from here on everything stays.
    undo.keep();

    // The administrator's code is shown in plain form here; a local demo saves only its hash, so
    // it cannot be read back from tavix.ini.
    QString report = QStringLiteral("Демонстрационная база создана в папке %1\n"
                                    "  база данных:   %2\n"
                                    "  рабочая папка: %3/\n"
                                    "  настройки:     %4\n\n"
                                    "Код доступа администратора: %5\n\n"
                                    "Коды доступа студентов (номера зачётных книжек):\n")
                         .arg(dir, storeName, workDir, configPath, adminCode);
    report += columns(QStringLiteral("Студент"), QStringLiteral("Группа"), QStringLiteral("Код"));
    for (const StudentCode& s : std::as_const(students))
        report += columns(s.surname, s.group, s.number);
    printOut(report);
    return Success;
}

// ---------------------------------------------------------------- the commands

namespace {

// The day --dates-from names (ГГГГ-ММ-ДД or ДД.ММ.ГГГГ); null when not given or not read.
QDate startDay(const Call& call)
{
    const QString text = call.value(QStringLiteral("--dates-from")).trimmed();
    if (text.isEmpty())
        return {};
    // "2026-09-01" and "01.09.2026" give the same day. Text that fits neither form gives an
    // invalid date, the same result as no option at all.
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    return iso.isValid() ? iso : QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
}

// Derived from Command and not from StoreCommand, because there is no store to open before this
// command has made one.
class InitDemoCommand final : public Command {
public:
    InitDemoCommand()
    {
        name = QStringLiteral("init-demo");
        summary = QStringLiteral("создаёт демонстрационную базу и печатает коды доступа");
        help =
            QStringLiteral("init-demo [ПАПКА] [--config НАСТРОЙКИ] [--yes] [--dates-from ДАТА]\n"
                           "    Создаёт в ПАПКЕ (при необходимости и саму папку) демонстрационную базу BDR5.db\n"
                           "    со случайным паролем, рабочую папку work/ с материалами дисциплин, документ\n"
                           "    «Помощь.rtf» и файл настроек tavix.ini со случайным кодом доступа администратора;\n"
                           "    печатает коды доступа администратора и студентов. Если BDR5.db или tavix.ini в ПАПКЕ\n"
                           "    уже есть, ничего не делает. Без ПАПКИ база создаётся в ~/.local/share/tavix/demo, а\n"
                           "    файл настроек пользователя ~/.config/tavix/tavix.ini указывает на неё (прежний файл\n"
                           "    заменяется только после подтверждения; --yes отвечает «да» без вопроса), так что\n"
                           "    программа, запущенная из меню, сразу её находит. Сроки сдачи зачётных тестов разделов\n"
                           "    отсчитываются от дня создания (первый — через шесть недель); --dates-from ДАТА\n"
                           "    (ГГГГ-ММ-ДД или ДД.ММ.ГГГГ) отсчитывает их от другого дня, например от начала\n"
                           "    семестра. С --config таблицы демонстрационной базы создаются на сервере PostgreSQL,\n"
                           "    указанном в разделе [store] файла НАСТРОЙКИ (база данных на сервере должна быть\n"
                           "    пустой), и tavix.ini в ПАПКЕ указывает на этот сервер (прежнее имя параметра --store\n"
                           "    работает с предупреждением).");
        // --store is an option of its own, so its value lands in call.values while that of
        // --config lands in call.config. wrongCall() and run() therefore have to look in both
        // places.
        options = {{{QStringLiteral("y"), QStringLiteral("yes")}, QString()},
                   {{QStringLiteral("dates-from")}, QStringLiteral("ДАТА")},
                   {{QStringLiteral("store")}, QStringLiteral("НАСТРОЙКИ")}};
        // The smallest number stays 0: without a folder the user's own demo is made.
        maxOperands = 1;
    }
    QString wrongCall(const Call& call) const override
    {
        if (call.has(QStringLiteral("--store")) && !call.config.isEmpty())
            return QStringLiteral(
                "Параметры --config и --store команды init-demo — одно и то же; укажите один --config");
        // startDay() cannot tell a missing date from an unreadable one, so has() is asked first.
        // After this check an invalid date in run() can only mean that none was given.
        if (call.has(QStringLiteral("--dates-from")) && !startDay(call).isValid())
            return QStringLiteral("Дата --dates-from не читается: %1 (нужно ГГГГ-ММ-ДД или ДД.ММ.ГГГГ)")
                .arg(call.value(QStringLiteral("--dates-from")));
        // The demo without a folder is made by initUserDemo(), which is not passed a server, so
        // the option would be lost without a word.
        if (call.operands.isEmpty() && (!call.config.isEmpty() || call.has(QStringLiteral("--store"))))
            return QStringLiteral("С параметром --config команде init-demo нужна ПАПКА");
        return {};
    }
    int run(const Call& call) const override
    {
        if (call.has(QStringLiteral("--store")))
            printErr(QStringLiteral("Предупреждение: параметр --store команды init-demo теперь называется --config; "
                                    "прежнее имя пока работает.\n"));
        // --yes matters only on this path; with a folder given it is accepted but not passed on.
        if (call.operands.isEmpty())
            return initUserDemo(call.has(QStringLiteral("--yes")), startDay(call));
        // wrongCall() has refused a call with both names, so one value at most is set. With
        // neither, the string is empty and initDemo() makes a local store.
        const QString server =
            call.has(QStringLiteral("--store")) ? call.value(QStringLiteral("--store")) : call.config;
        return initDemo(call.operands.first(), server, startDay(call));
    }
};

} // namespace

// Outside the unnamed namespace, since the table of commands is linked to this function by name;
// the class itself stays private to its file.
CommandPtr initDemoCommand() { return std::make_unique<InitDemoCommand>(); }

} // namespace tavix::admin
