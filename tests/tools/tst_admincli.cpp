// tavix-admin's command line as a newcomer meets it: the short list of commands, the help of one
// command, a wrong call with its usage line and the name that was meant, output a script reads,
// messages about a wrong settings file and a locked store, and what init-demo and copy-store make
// without being told.

#include "adminrun.h"

#include "app/config.h"
#include "store/recordset.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tavix;

namespace {

// Runs the built tool named by TAVIX_ADMIN with dir as its folder, so relative names in a test's
// arguments, such as demo or touch.sql, are found under that folder. The input is what the tool
// reads as the user's answer; left empty, it gives no answer.
test::AdminResult admin(const QStringList& args, const QString& dir, const QByteArray& input = {})
{
    return test::runAdminTool(QStringLiteral(TAVIX_ADMIN), args, dir, input);
}

// Opens the store from the test's own process through the library, not through the tool, so a test
// can look at what the tool wrote or hold a lock against it. Gives null, with the reason in error,
// when the settings can't be turned into connection settings.
ConnectionPtr openStore(const QString& ini, QString* error)
{
    const Config config = Config::load(ini);
    ConnectionSettings settings;
    if (!config.storeSettings(&settings, error))
        return nullptr;
    return DataStore::open(settings, error);
}

// The deadline of section `razd` of discipline 1, as the store holds it.
QDate deadline(const QString& ini, int razd)
{
    // The error text is dropped here: a store that doesn't open, a failed query and a missing row
    // all end as an invalid QDate. A caller comparing with a valid day then fails at its own line.
    QString error;
    ConnectionPtr c = openStore(ini, &error);
    if (!c)
        return {};
    auto rs =
        Recordset::open(c, QStringLiteral("Select * from Razd Where NumDis = 1 And NumRazd = %1").arg(razd), &error);
    if (!rs || rs->eof())
        return {};
    return rs->field(QStringLiteral("EndDate")).toDate();
}

// The commands the short help lists, one a line.
QStringList listedCommands(const QString& help)
{
    QStringList names;
    // A command's line is exactly two spaces, a name of two or more lower-case letters or hyphens,
    // at least two more spaces, then text. An option line is passed over because its name starts
    // with a dash, and so is a name followed by a single space, as in a usage line.
    static const QRegularExpression line(QStringLiteral("^  ([a-z][a-z-]+)  +\\S"));
    for (const QString& l : help.split(u'\n'))
        if (const auto m = line.match(l); m.hasMatch())
            names << m.captured(1);
    return names;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and fills a test's rows from the slot of
// the same name ending in _data just before it. The tests share one demo store, made once by
// initTestCase, so what one of them writes is there for the later ones. A test that needs a store
// of its own makes a separate temporary folder.
class TestAdminCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void shortHelpListsEveryCommandOnALine();
    void theReadmesListEveryCommand();
    void eachCommandHasItsOwnHelp_data();
    void eachCommandHasItsOwnHelp();
    void aWrongCallSaysWhatWasMeant_data();
    void aWrongCallSaysWhatWasMeant();
    // Must stay ahead of scriptsReadCheckAndTheTimeList: one of its rows expects the shared demo
    // to have no student with extra time, and the later test gives student 201102 a factor there.
    void everyCommandReadsItsOptionsAlike_data();
    void everyCommandReadsItsOptionsAlike();
    void scriptsReadCheckAndTheTimeList_data();
    void scriptsReadCheckAndTheTimeList();
    void configNamingAStoreOrAFolderIsSaid_data();
    void configNamingAStoreOrAFolderIsSaid();
    void aLockedStoreIsSaidWithTheCommandToRetry_data();
    void aLockedStoreIsSaidWithTheCommandToRetry();
    void copyStoreToNewSettingsMakesThem();
    void demoDeadlinesCountFromTheDay_data();
    void demoDeadlinesCountFromTheDay();
    void initDemoYesAnswersTheQuestion_data();
    void initDemoYesAnswersTheQuestion();

private:
    // Puts the demo's settings right after the command's name: student-time 201102 becomes
    // student-time --config followed by m_ini and 201102. The list must hold at least the command,
    // since its first element is taken unchecked.
    QStringList withConfig(const QStringList& args) const
    {
        return QStringList{args.first(), QStringLiteral("--config"), m_ini} + args.mid(1);
    }
    // Holds the demo and the scripts the tests write; the folder is removed together with the test
    // object.
    QTemporaryDir m_tmp;
    // Path of the shared demo's settings, empty until initTestCase has made the demo.
    QString m_ini;
};

// Makes the shared demo with the tool itself. If this fails, Qt Test runs none of the other tests,
// so they may rely on m_ini naming a working store.
void TestAdminCli::initTestCase()
{
    const auto r = admin({QStringLiteral("init-demo"), QStringLiteral("demo")}, m_tmp.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    m_ini = m_tmp.filePath(QStringLiteral("demo/tavix.ini"));
}

void TestAdminCli::shortHelpListsEveryCommandOnALine()
{
    for (const QString& form : {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("help")}) {
        const auto r = admin({form}, m_tmp.path());
        QCOMPARE(r.exitCode, 0);
        const QStringList names = listedCommands(r.out);
        // Only a sample of the names is asked for here, so a new command doesn't break this test;
        // the readme test goes through the full list.
        for (const char* name : {"init-demo", "check", "import-mdb", "student-time", "upgrade-store", "report",
                                 "copy-store", "export-results"})
            QVERIFY2(names.contains(QString::fromLatin1(name)), qPrintable(name + QStringLiteral(":\n") + r.out));
        // A list, not the manual: no command's description is in it.
        QVERIFY2(!r.out.contains(QStringLiteral("в одной транзакции; после копирования")), qPrintable(r.out));
        // A ceiling on the length, so that the short help can't grow back into a manual unnoticed.
        QVERIFY2(r.out.count(u'\n') < 50, qPrintable(r.out));
        // Where the settings are looked for, as words and not this machine's folders.
        QVERIFY(r.out.contains(QStringLiteral("~/.config/tavix/tavix.ini")));
        QVERIFY(!r.out.contains(QDir::homePath() + QStringLiteral("/.config")));
    }
    // The whole output is compared, with its final newline: a script may read the version from it.
    QCOMPARE(admin({QStringLiteral("-V")}, m_tmp.path()).out,
             QStringLiteral("tavix-admin %1\n").arg(QStringLiteral(TAVIX_VERSION)));
    // No command at all: the list, on standard error, and the exit status of a wrong call.
    const auto none = admin({}, m_tmp.path());
    QCOMPARE(none.exitCode, 2);
    QVERIFY(listedCommands(none.err).contains(QStringLiteral("check")));
}

void TestAdminCli::theReadmesListEveryCommand()
{
    const QStringList commands = listedCommands(admin({QStringLiteral("--help")}, m_tmp.path()).out);
    // Guards the loops below: if the layout of the help changed and listedCommands matched
    // nothing, they would have nothing to check and the test would pass.
    QVERIFY(commands.size() > 10);
    for (const char* readme : {"README.md", "README.ru.md"}) {
        QFile f(QStringLiteral(TAVIX_SOURCE_DIR "/") + QString::fromLatin1(readme));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (const QString& c : commands) {
            // Looks for a table row whose first cell opens with a backtick and the command's name.
            // The closing backtick is left out of the search, as arguments may follow the name in
            // the same cell.
            const qsizetype at = text.indexOf(QStringLiteral("\n| `%1").arg(c));
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(readme), c)));
            // The row names every option the command cannot do without, as its usage line does.
            const QString row = text.mid(at + 1, text.indexOf(u'\n', at + 1) - at - 1);
            // The first line of a command's help is its usage line, which eachCommandHasItsOwnHelp
            // checks.
            QString usage = admin({QStringLiteral("help"), c}, m_tmp.path()).out.section(u'\n', 0, 0);
            // Matches a bracketed part with no bracket inside it, so the innermost goes first.
            // From "x [--a [--b]] --c" the first pass takes [--b], the second takes what is left
            // of [--a ], and only --c remains as required. One pass would leave the outer part of
            // a nested option behind and demand it of the readme.
            static const QRegularExpression optional(QStringLiteral("\\[[^\\[\\]]*\\]"));
            while (usage.contains(optional))
                usage.remove(optional);
            static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
            for (auto m = option.globalMatch(usage); m.hasNext();) {
                const QString required = m.next().captured();
                QVERIFY2(row.contains(required),
                         qPrintable(QStringLiteral("%1: %2 needs %3").arg(QString::fromLatin1(readme), c, required)));
            }
        }
        // The newcomer's links.
        for (const char* link : {"docs/lecturers.ru.md", "docs/scenarios.md"})
            QVERIFY2(text.contains(QStringLiteral("](%1)").arg(QString::fromLatin1(link))), link);
    }
}

void TestAdminCli::eachCommandHasItsOwnHelp_data()
{
    // The rows come from the tool's own list, so a command added to the help is tested without a
    // change here. Help needs no store, so the system's temporary folder will do.
    QTest::addColumn<QString>("command");
    // Every command the list names, whichever file reads its options.
    const auto r = admin({QStringLiteral("--help")}, QDir::tempPath());
    for (const QString& name : listedCommands(r.out))
        QTest::newRow(qPrintable(name)) << name;
}

void TestAdminCli::eachCommandHasItsOwnHelp()
{
    QFETCH(QString, command);
    const QString usage = QStringLiteral("Использование: tavix-admin %1").arg(command);
    const auto viaHelp = admin({QStringLiteral("help"), command}, m_tmp.path());
    QCOMPARE(viaHelp.exitCode, 0);
    QVERIFY2(viaHelp.out.startsWith(usage), qPrintable(viaHelp.out));
    // Only this command: no other command's usage line.
    for (const QString& other : listedCommands(admin({QStringLiteral("--help")}, m_tmp.path()).out))
        if (other != command && !command.startsWith(other) && !other.startsWith(command))
            QVERIFY2(!viaHelp.out.contains(QStringLiteral("\n  %1 ").arg(other)), qPrintable(other));
    // Asking after the command's name must give the very text that help with the name gives, to
    // the last character.
    for (const QString& form : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const auto own = admin({command, form}, m_tmp.path());
        QCOMPARE(own.exitCode, 0);
        QCOMPARE(own.out, viaHelp.out);
    }
    // Every command reads --config, named so.
    QVERIFY2(viaHelp.out.section(u'\n', 0, 0).contains(QStringLiteral("--config")), qPrintable(viaHelp.out));
    // Every option its usage line names is one the command reads: the option is taken (with the
    // next argument as its value, if it has one), and the unknown one after it is what is refused.
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
    // A usage too long for one line goes on in lines that begin with a bracket once their indent
    // is trimmed. Without them the options named there would go untested.
    QString usageLines; // the usage line and the lines that go on with it
    for (const QString& line : viaHelp.out.split(u'\n'))
        if (line.startsWith(QStringLiteral("Использование")) || line.trimmed().startsWith(u'['))
            usageLines += line;
    for (auto it = option.globalMatch(usageLines); it.hasNext();) {
        const QString o = it.next().captured(0);
        const QString unknown = QStringLiteral("--zz-unknown");
        // The unknown name is passed twice to serve both kinds of option. A flag leaves the first
        // copy to be refused; an option with a value swallows the first as that value, and the
        // second is refused. Had the tool not known the option itself, the message would name that
        // option instead.
        const auto r = admin({command, o, unknown, unknown}, m_tmp.path());
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith(QStringLiteral("Неизвестный параметр: ") + unknown),
                 qPrintable(o + QStringLiteral(": ") + r.err));
    }
    // The whole help, for the manual page, holds this command's help.
    const auto all = admin({QStringLiteral("help"), QStringLiteral("--all")}, m_tmp.path());
    // Compares a single line, the third of the command's help, counted from zero as section 2. It
    // is enough to show that this command's part is in the full text.
    QVERIFY(all.out.contains(viaHelp.out.section(u'\n', 2, 2)));
}

void TestAdminCli::aWrongCallSaysWhatWasMeant_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("usage"); // the one usage line, empty: the general one
    QTest::addColumn<QString>("meant"); // the suggestion, empty: none
    const auto row = [](const char* name, const QStringList& args, const QString& usage, const QString& meant) {
        QTest::newRow(name) << args << usage << meant;
    };
    row("a command mistyped", {QStringLiteral("chek")}, QString(), QStringLiteral("имелась в виду команда check"));
    row("a letter left out", {QStringLiteral("reky")}, QString(), QStringLiteral("команда rekey"));
    row("two letters swapped", {QStringLiteral("chcek")}, QString(), QStringLiteral("команда check"));
    // Two commands share this start, so neither can be chosen: the suggestion must name both, in
    // this order and with the plural word.
    row("the start of two commands", {QStringLiteral("init")}, QString(),
        QStringLiteral("команды init-demo, init-store"));
    row("nothing like any command", {QStringLiteral("frobnicate")}, QString(), QString());
    // The wrong command is reported first, since which options are right depends on the command.
    row("a mistyped command before a mistyped option", {QStringLiteral("chek"), QStringLiteral("--confg")}, QString(),
        QStringLiteral("команда check"));
    row("a mistyped command asked for help", {QStringLiteral("chek"), QStringLiteral("--help")}, QString(),
        QStringLiteral("команда check"));
    row("an option of a command read here", {QStringLiteral("check"), QStringLiteral("--confg"), QStringLiteral("x")},
        QStringLiteral("check [--config"), QStringLiteral("параметр --config"));
    // The value is joined to the misspelt name, so the name has to be split off at the equals sign
    // before it is compared with the known ones.
    row("an option with its value", {QStringLiteral("run-sql"), QStringLiteral("--conifg=x"), QStringLiteral("a.sql")},
        QStringLiteral("run-sql [--config"), QStringLiteral("параметр --config"));
    row("an option of an exchange command",
        {QStringLiteral("export-results"), QStringLiteral("--discpline"), QStringLiteral("1")},
        QStringLiteral("export-results [--config"), QStringLiteral("параметр --discipline"));
    row("an option of student-time",
        {QStringLiteral("student-time"), QStringLiteral("--fromat"), QStringLiteral("tsv")},
        QStringLiteral("student-time [--config"), QStringLiteral("параметр --format"));
    row("an option of import-mdb", {QStringLiteral("import-mdb"), QStringLiteral("a.mdb"), QStringLiteral("--codpage")},
        QStringLiteral("import-mdb ФАЙЛ.mdb [--config"), QStringLiteral("параметр --codepage"));
    // The usage is left empty because the mistake comes before any command has been read, yet
    // --config can still be suggested, as it is accepted in that place.
    row("an option before the command", {QStringLiteral("--confg"), QStringLiteral("x"), QStringLiteral("check")},
        QString(), QStringLiteral("параметр --config"));
    // Nothing is misspelt here, only left out, so the command's own usage is expected and no
    // suggestion.
    row("a missing argument", {QStringLiteral("export-plain")}, QStringLiteral("export-plain [--config"), QString());
    row("help about no command", {QStringLiteral("help"), QStringLiteral("chekc")}, QString(),
        QStringLiteral("команда check"));
}

void TestAdminCli::aWrongCallSaysWhatWasMeant()
{
    QFETCH(QStringList, args);
    QFETCH(QString, usage);
    QFETCH(QString, meant);
    const auto r = admin(args, m_tmp.path());
    QCOMPARE(r.exitCode, 2);
    // Standard output stays empty on a wrong call, so a script that captures it doesn't take an
    // error for data.
    QVERIFY(r.out.isEmpty());
    // The error, one usage line (and where to read more), the suggestion: never the whole help.
    const QStringList lines = r.err.trimmed().split(u'\n');
    QVERIFY2(lines.size() <= 4, qPrintable(r.err));
    // An empty usage matches any usage line, since only the common beginning is then compared.
    // value(1) gives an empty string when there is no second line, so a one-line error fails the
    // check instead of reading past the list.
    QVERIFY2(lines.value(1).startsWith(QStringLiteral("Использование: tavix-admin ") + usage), qPrintable(r.err));
    if (meant.isEmpty())
        QVERIFY2(!r.err.contains(QStringLiteral("Возможно")), qPrintable(r.err));
    else
        QVERIFY2(lines.last().startsWith(QStringLiteral("Возможно, ")) && lines.last().contains(meant),
                 qPrintable(r.err));
}

void TestAdminCli::everyCommandReadsItsOptionsAlike_data()
{
    // INI stands for the demo's settings, DIR for a new empty folder.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // on standard output or standard error
    const auto row = [](const char* name, const QStringList& args, int status, const QString& said) {
        QTest::newRow(name) << args << status << said;
    };
    const QString ini = QStringLiteral("INI");
    // Besides the place of --config, this relies on nobody in the shared demo having extra time
    // yet, which holds only while this test runs before the one that sets a factor.
    row("--config before the command", {QStringLiteral("--config"), ini, QStringLiteral("student-time")}, 0,
        QStringLiteral("Дополнительное время не назначено"));
    row("--config= before the command", {QStringLiteral("--config=INI"), QStringLiteral("check")}, 0,
        QStringLiteral("открывается"));
    // The option before the command and the one after it count together, and even the same file
    // named twice is refused, so neither quietly wins.
    row("--config before a command that names it too",
        {QStringLiteral("--config"), ini, QStringLiteral("check"), QStringLiteral("--config"), ini}, 2,
        QStringLiteral("Параметр --config указан дважды"));
    row("--config twice after student-time",
        {QStringLiteral("student-time"), QStringLiteral("--config"), ini, QStringLiteral("--config"), ini}, 2,
        QStringLiteral("Параметр --config указан дважды"));
    row("--config twice after import-mdb",
        {QStringLiteral("import-mdb"), QStringLiteral("a.mdb"), QStringLiteral("--config=a"),
         QStringLiteral("--config=b")},
        2, QStringLiteral("Параметр --config указан дважды"));
    row("--format= of check", {QStringLiteral("check"), QStringLiteral("--config=INI"), QStringLiteral("--format=tsv")},
        0, QStringLiteral("store\tsettings\tengine"));
    row("--to= of copy-store",
        {QStringLiteral("copy-store"), QStringLiteral("--config=INI"), QStringLiteral("--to=DIR/copy.ini")}, 0,
        QStringLiteral("DIR/copy.ini"));
    // Status 1 and not 2: the old name is recognised and answered with the new one, instead of
    // being refused as an unknown option.
    row("--store= of init-demo, the old name", {QStringLiteral("init-demo"), QStringLiteral("DIR/demo"),
                                                QStringLiteral("--store=DIR/none.ini")},
        1, QStringLiteral("теперь называется --config"));
    row("an empty --config=", {QStringLiteral("student-time"), QStringLiteral("--config=")}, 2,
        QStringLiteral("После --config нужно имя файла настроек"));
    row("a value missing at the end", {QStringLiteral("export-results"), QStringLiteral("--discipline")}, 2,
        QStringLiteral("После --discipline нужно значение"));
    // The refusal quotes the argument whole, with its value, because --ask takes none and the
    // joined form is therefore no known option.
    row("a flag given a value", {QStringLiteral("rekey"), QStringLiteral("--ask=yes")}, 2,
        QStringLiteral("Неизвестный параметр: --ask=yes"));
    row("an option of another command", {QStringLiteral("check"), QStringLiteral("--ask")}, 2,
        QStringLiteral("Неизвестный параметр: --ask"));
    // Without the double dash, -x would be read as an option. The row expects success and the
    // operand's name in what the tool prints.
    row("after -- an operand may begin with a dash",
        {QStringLiteral("export-plain"), QStringLiteral("--config=INI"), QStringLiteral("--"), QStringLiteral("-x")},
        0, QStringLiteral("-x"));
}

void TestAdminCli::everyCommandReadsItsOptionsAlike()
{
    QFETCH(QStringList, args);
    QFETCH(QString, said);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The words are replaced inside an argument too, so --config=INI becomes --config= with the
    // demo's path. The match minds case, which leaves the ending of copy.ini alone. DIR is new for
    // every row, so copy-store finds no earlier copy there.
    for (QString& a : args)
        a.replace(QStringLiteral("INI"), m_ini).replace(QStringLiteral("DIR"), dir.path());
    said.replace(QStringLiteral("DIR"), dir.path());
    const auto r = admin(args, dir.path());
    QTEST(r.exitCode, "status");
    QVERIFY2((r.out + r.err).contains(said), qPrintable(r.out + r.err));
}

void TestAdminCli::scriptsReadCheckAndTheTimeList_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("rows");
    const QStringList check = {QStringLiteral("store"), QStringLiteral("settings"), QStringLiteral("engine")};
    const QStringList times = {QStringLiteral("record_book"), QStringLiteral("student"), QStringLiteral("factor"),
                               QStringLiteral("extra_days")};
    // Plain literals may fill a QString column: Qt Test turns them into QString when the column
    // has that type.
    QTest::newRow("check, tsv") << QStringList{QStringLiteral("check")} << "tsv" << check << 1;
    QTest::newRow("check, json") << QStringList{QStringLiteral("check")} << "json" << check << 1;
    QTest::newRow("the time list, tsv") << QStringList{QStringLiteral("student-time")} << "tsv" << times << 1;
    // The upper-case name is deliberate: the tool must accept the format in either case, and the
    // test lowers it before choosing how to read the answer.
    QTest::newRow("the time list, json") << QStringList{QStringLiteral("student-time")} << "JSON" << times << 1;
}

void TestAdminCli::scriptsReadCheckAndTheTimeList()
{
    QFETCH(QStringList, args);
    QFETCH(QString, format);
    QFETCH(QStringList, keys);
    QFETCH(int, rows);
    // One student with more time, written through the tool itself.
    auto set = admin(withConfig({QStringLiteral("student-time"), QStringLiteral("201102"), QStringLiteral("--factor"),
                                 QStringLiteral("1.5")}),
                     m_tmp.path());
    QVERIFY2(set.exitCode == 0, qPrintable(set.err));
    const auto r = admin(withConfig(args + QStringList{QStringLiteral("--format"), format}), m_tmp.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // Both formats are read into the same form, one map of column name to value per record, so the
    // checks after the branches serve JSON and TSV alike.
    QList<QVariantMap> table;
    if (format.toLower() == u"json") {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError && doc.isArray(), qPrintable(r.out));
        for (const QJsonValue& v : doc.array())
            table << v.toObject().toVariantMap();
    } else {
        // Skipping empty parts drops the piece after the final newline, which would otherwise
        // count as a record with one cell.
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        // TSV is checked for the order of its columns as well, because a script may pick them by
        // position. For JSON only the number of keys and the values looked up by name are checked.
        QCOMPARE(lines.first().split(u'\t'), keys);
        for (const QString& l : lines.mid(1)) {
            const QStringList cells = l.split(u'\t');
            QCOMPARE(cells.size(), keys.size());
            QVariantMap row;
            for (int i = 0; i < keys.size(); ++i)
                row.insert(keys[i], cells[i]);
            table << row;
        }
    }
    // Has to come before the lines that take the first record, which may not be asked of an empty
    // list.
    QCOMPARE(table.size(), rows);
    QCOMPARE(QStringList(table.first().keys()).size(), keys.size());
    if (keys.contains(QStringLiteral("store"))) {
        QCOMPARE(table.first().value(QStringLiteral("settings")).toString(), QFileInfo(m_ini).absoluteFilePath());
        QCOMPARE(table.first().value(QStringLiteral("engine")).toString(), QStringLiteral("sqlcipher"));
    } else {
        QCOMPARE(table.first().value(QStringLiteral("record_book")).toString(), QStringLiteral("201102"));
        QCOMPARE(table.first().value(QStringLiteral("factor")).toDouble(), 1.5);
    }
}

void TestAdminCli::configNamingAStoreOrAFolderIsSaid_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("config"); // relative to the temporary folder
    QTest::addColumn<QString>("said");
    // Commands that read a store stand beside init-store, which makes one: the mistake must be
    // recognised whichever command is given it.
    for (const char* command : {"check", "student-time", "report", "init-store"}) {
        const QString c = QString::fromLatin1(command);
        QTest::newRow(qPrintable(c + QStringLiteral(", the store"))) << c << "demo/BDR5.db"
                                                                     << "сама база данных";
        QTest::newRow(qPrintable(c + QStringLiteral(", the folder")))
            << c << "demo"
            << "папка, а параметр --config называет файл настроек: укажите --config";
    }
}

void TestAdminCli::configNamingAStoreOrAFolderIsSaid()
{
    QFETCH(QString, command);
    QFETCH(QString, config);
    QFETCH(QString, said);
    QStringList args = {command, QStringLiteral("--config"), m_tmp.filePath(config)};
    // report gets these options so that the call is otherwise complete; status 1, not the 2 of a
    // wrong call, is expected below.
    if (command == u"report")
        args << QStringLiteral("--discipline") << QStringLiteral("1") << QStringLiteral("--format")
             << QStringLiteral("txt");
    // The store's bytes before the call. An unreadable file gives an empty array here, and the
    // QVERIFY on opening it again after the call catches that case.
    const QByteArray before = [&] {
        QFile f(m_tmp.filePath(QStringLiteral("demo/BDR5.db")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const auto r = admin(args, m_tmp.path());
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(said), qPrintable(r.err));
    // A store or a folder read as settings would seem to have no password. Complaining of that
    // would send the user after the wrong thing.
    QVERIFY2(!r.err.contains(QStringLiteral("Не задан пароль")), qPrintable(r.err));
    QFile f(m_tmp.filePath(QStringLiteral("demo/BDR5.db")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Byte for byte the same, which matters most for init-store: it must not take the named store
    // for a settings file to write.
    QCOMPARE(f.readAll(), before);
}

void TestAdminCli::aLockedStoreIsSaidWithTheCommandToRetry_data()
{
    QTest::addColumn<QStringList>("args"); // after the command's name and --config
    // touch.sql is a relative name; the test writes it into m_tmp, the folder the tool is run in.
    QTest::newRow("run-sql") << QStringList{QStringLiteral("run-sql"), QStringLiteral("touch.sql")};
    QTest::newRow("item-analysis") << QStringList{QStringLiteral("item-analysis")};
}

void TestAdminCli::aLockedStoreIsSaidWithTheCommandToRetry()
{
    QFETCH(QStringList, args);
    QFile script(m_tmp.filePath(QStringLiteral("touch.sql")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Sets a column to its own value: a write as far as locking goes, but one that would leave the
    // demo's data as it was even if it went through.
    script.write("UPDATE Options SET yn = yn;");
    script.close();
    // Another program holds the store's write lock (a seat saving a test) for longer than the
    // tool waits.
    QString error;
    ConnectionPtr holder = openStore(m_ini, &error);
    QVERIFY2(holder, qPrintable(error));
    QVERIFY2(holder->begin(&error), qPrintable(error));
    // The write inside the open transaction is what makes sure the lock is held: SQLite lets a
    // transaction begin without the write lock and takes it at the first write at the latest.
    QVERIFY2(holder->execute(QStringLiteral("UPDATE Options SET yn = yn"), &error), qPrintable(error));
    const auto r = admin(withConfig(args), m_tmp.path());
    // Let go before the results are checked, because a failed check returns from the test at once
    // and the later tests need the store unlocked.
    QVERIFY(holder->rollback(&error));
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("База данных занята: в неё сейчас пишет другая программа")),
             qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("Повторите команду tavix-admin %1").arg(args.first())), qPrintable(r.err));
    // The engine's own words stay in the details.
    QVERIFY2(r.err.contains(QStringLiteral("locked")), qPrintable(r.err));
}

void TestAdminCli::copyStoreToNewSettingsMakesThem()
{
    QTemporaryDir target;
    const QString ini = target.filePath(QStringLiteral("copy.ini"));
    const auto r = admin(withConfig({QStringLiteral("copy-store"), QStringLiteral("--to"), ini}), m_tmp.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const Config made = Config::load(ini);
    QCOMPARE(made.file, QFileInfo(ini).absoluteFilePath());
    // The settings named no place for the copy, so the store is expected beside them, under the
    // name BDR5.db.
    QCOMPARE(made.resolvedStorePath(), target.filePath(QStringLiteral("BDR5.db")));
    // The password made for the copy is 64 lower-case hexadecimal digits, that is 32 bytes, and by
    // the next check not the one of the source store.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(made.password).hasMatch(),
             qPrintable(made.password));
    QVERIFY(made.password != Config::load(m_ini).password);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(ini).constData(), &st), 0);
    // The file holds the password, so only its owner may read or write it. The mask drops the file
    // type bits that st_mode carries along with the permissions.
    QCOMPARE(int(st.st_mode & 0777), 0600);
    // Opening the copy through its new settings proves that the password written there is the one
    // the copy was encrypted with.
    const auto check = admin({QStringLiteral("check"), QStringLiteral("--config"), ini}, m_tmp.path());
    QVERIFY2(check.exitCode == 0, qPrintable(check.err));

    // A second copy there would write into that store: refused, and the settings stay.
    const QString other = target.filePath(QStringLiteral("again.ini"));
    // The settings file has a new name but lies in the same folder, so it leads to the same
    // BDR5.db as the first copy. The refused call must not leave again.ini behind either.
    const auto again = admin(withConfig({QStringLiteral("copy-store"), QStringLiteral("--to"), other}), m_tmp.path());
    QCOMPARE(again.exitCode, 1);
    QVERIFY2(again.err.contains(QStringLiteral("уже существует")), qPrintable(again.err));
    QVERIFY(!QFileInfo::exists(other));
}

void TestAdminCli::demoDeadlinesCountFromTheDay_data()
{
    // demo.sql's deadlines are those of a demo made on 1 September 2026: section 1 on 15 October.
    QTest::addColumn<QStringList>("option");
    QTest::addColumn<QDate>("start");
    // With no option the tool counts from the current day, so the expected start is taken from the
    // clock too.
    QTest::newRow("today") << QStringList{} << QDate::currentDate();
    QTest::newRow("a day given") << QStringList{QStringLiteral("--dates-from"), QStringLiteral("2027-02-01")}
                                 << QDate(2027, 2, 1);
    QTest::newRow("a day given the Russian way")
        << QStringList{QStringLiteral("--dates-from"), QStringLiteral("01.02.2027")} << QDate(2027, 2, 1);
    // The start equals the day demo.sql was written for, so the shift is zero and the deadlines
    // come out as they stand in the rows.
    QTest::newRow("the day of the rows") << QStringList{QStringLiteral("--dates-from"), QStringLiteral("2026-09-01")}
                                         << QDate(2026, 9, 1);
}

void TestAdminCli::demoDeadlinesCountFromTheDay()
{
    QFETCH(QStringList, option);
    QFETCH(QDate, start);
    QTemporaryDir dir;
    const auto r = admin(QStringList{QStringLiteral("init-demo"), QStringLiteral("d")} + option, dir.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QString ini = dir.filePath(QStringLiteral("d/tavix.ini"));
    // Every section keeps its place in the term; the first graded test is six weeks ahead.
    QCOMPARE(deadline(ini, 1), start.addDays(44));
    // The distance comes from the rows' own dates, here 212 days from 1 September 2026 to 1 April
    // 2027. Counted from 1 February 2027 that gives 1 September 2027.
    QCOMPARE(deadline(ini, 3), start.addDays(QDate(2026, 9, 1).daysTo(QDate(2027, 4, 1))));
    QCOMPARE(deadline(ini, 5), start.addDays(QDate(2026, 9, 1).daysTo(QDate(2027, 6, 30))));
}

void TestAdminCli::initDemoYesAnswersTheQuestion_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("replaced");
    // With empty input the question gets no answer, and that must count as a refusal: status 1 and
    // the old settings kept.
    QTest::newRow("no answer: kept") << QStringList{} << QByteArray() << false;
    QTest::newRow("--yes: replaced") << QStringList{QStringLiteral("--yes")} << QByteArray() << true;
    QTest::newRow("-y: replaced") << QStringList{QStringLiteral("-y")} << QByteArray() << true;
}

void TestAdminCli::initDemoYesAnswersTheQuestion()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(bool, replaced);
    QTemporaryDir home;
    // The user's folders of this run (runAdminTool names the configuration folder).
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    const QString userIni = home.filePath(QStringLiteral(".no-user-config/tavix/tavix.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(userIni).path()));
    QFile f(userIni);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Settings already in use, pointing at a store that is not the demo. The path serves as a
    // mark: finding it afterwards shows that the file was not replaced.
    f.write("[store]\npath=/elsewhere/BDR5.db\n");
    f.close();
    const auto r = admin(QStringList{QStringLiteral("init-demo")} + args, home.path(), input);
    // Taken back before the checks, since a failed one returns at once and would leave the
    // variable set for what follows.
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(r.exitCode, replaced ? 0 : 1);
    // One comparison covers both outcomes: the old path must still be there when the settings were
    // kept, and must be gone when they were replaced.
    QCOMPARE(Config::load(userIni).resolvedStorePath() == QStringLiteral("/elsewhere/BDR5.db"), !replaced);
    // A refusal must also stop the tool from making the demo store, not only from writing the
    // settings.
    QCOMPARE(QFileInfo::exists(home.filePath(QStringLiteral("data/tavix/demo/BDR5.db"))), replaced);
}

// Starts the tests with a QCoreApplication, so no display is needed. The include after it brings
// in the moc output that a Q_OBJECT class defined in a .cpp file requires.
QTEST_GUILESS_MAIN(TestAdminCli)
#include "tst_admincli.moc"
