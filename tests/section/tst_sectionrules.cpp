// The section window's rules: the graded test's deadline, the document paths, the time and
// exercises a visit adds at "Выход", and where the help document is read from.

#include "fixture.h"
#include "section/helpdocument.h"
#include "section/sectionrules.h"
#include "store/statements.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavix;
using tavix::test::StoreFixture;

// Qt Test runs each slot once per row of its twin ending in _data, so a new case is a new row. The
// rules are called directly, with no window. Deadline and path cases need only values, the visit
// works on a small store, and the help search works on a temporary folder tree.
class TestSectionRules : public QObject {
    Q_OBJECT
private slots:
    void deadline_data();
    void deadline();
    void documentPathJoinsPrefixAndTrimmedName();
    void visitAddsMinutesAndExercises_data();
    void visitAddsMinutesAndExercises();
    void helpDocumentIsFoundFromAnyFolder_data();
    void helpDocumentIsFoundFromAnyFolder();
};

void TestSectionRules::deadline_data()
{
    QTest::addColumn<QDate>("today");
    // The deadline is a Value and not a QDate because the field may hold a date, a text in several
    // forms, a day number or nothing.
    QTest::addColumn<Value>("endDate");
    QTest::addColumn<bool>("passed");
    QTest::newRow("on the day of the deadline the test is allowed")
        << QDate(2027, 4, 1) << Value(QDate(2027, 4, 1)) << false;
    // 2 April minus one day is 1 April, the same deadline as in the row above, now one day past.
    QTest::newRow("the day after, it is not") << QDate(2027, 4, 2) << Value(QDate(2027, 4, 2).addDays(-1)) << true;
    QTest::newRow("before it, it is") << QDate(2026, 12, 31) << Value(QDate(2027, 4, 1)) << false;
    // With today in 2099, an empty field misread as some ordinary date would come out as passed
    // and fail the row.
    QTest::newRow("no deadline without a date") << QDate(2099, 1, 1) << Value() << false;
    QTest::newRow("nor with an empty text") << QDate(2099, 1, 1) << Value(QStringLiteral("  ")) << false;
    // The two days lie on either side of the new year, so a comparison that ignored the year would
    // put 1 January before 31 December and fail.
    const QDate after(2027, 1, 1), on(2026, 12, 31);
    QTest::newRow("ISO text, the day after: passed") << after << Value(QStringLiteral("2026-12-31")) << true;
    QTest::newRow("ISO text, on the day: allowed") << on << Value(QStringLiteral("2026-12-31")) << false;
    // The time of day must not count: the deadline covers its whole day, whatever hour the text
    // carries.
    QTest::newRow("ISO text with a time, on the day: allowed")
        << on << Value(QStringLiteral("2026-12-31 23:59:00")) << false;
    QTest::newRow("ISO text with a T and a time, the day after: passed")
        << after << Value(QStringLiteral("2026-12-31T00:00:00")) << true;
    QTest::newRow("dd.MM.yyyy, on the day: allowed") << on << Value(QStringLiteral("31.12.2026")) << false;
    QTest::newRow("dd.MM.yyyy, the day after: passed") << after << Value(QStringLiteral("31.12.2026")) << true;
    // 31 cannot be a month, so with slashes this text reads only as month first.
    QTest::newRow("US M/d/yyyy, on the day: allowed") << on << Value(QStringLiteral("12/31/2026")) << false;
    QTest::newRow("US M/d/yyyy, the day after: passed") << after << Value(QStringLiteral("12/31/2026")) << true;
    // Access counts days from 1899-12-30: 46023 is 2026-01-01, and 364 days more give 46387, which
    // is 2026-12-31.
    QTest::newRow("Access day number 46387 is 2026-12-31: allowed on the day") << on << Value(46387) << false;
    QTest::newRow("Access day number, the day after: passed") << after << Value(46387) << true;
    QTest::newRow("Access day number as text") << on << Value(QStringLiteral("46387")) << false;
    // Today is 2000-01-01, before any deadline used here, so "passed" can only come from the text
    // not being understood, not from comparing dates.
    QTest::newRow("an unreadable text counts as passed")
        << QDate(2000, 1, 1) << Value(QStringLiteral("к концу семестра")) << true;
    // The form is right but February has no 30th day; the date must be neither moved to March nor
    // taken as no deadline.
    QTest::newRow("an impossible date counts as passed")
        << QDate(2000, 1, 1) << Value(QStringLiteral("2026-02-30")) << true;
    // With slashes the month comes first, so 31 is out of range; the text must not be reread as
    // day first, which would give 31 December and "not passed".
    QTest::newRow("a month past 12 in US form counts as passed")
        << QDate(2000, 1, 1) << Value(QStringLiteral("31/12/2026")) << true;
}

void TestSectionRules::deadline()
{
    QFETCH(QDate, today);
    QFETCH(Value, endDate);
    QFETCH(bool, passed);
    QCOMPARE(section::deadlinePassed(today, endDate), passed);
}

void TestSectionRules::documentPathJoinsPrefixAndTrimmedName()
{
    // The prefix brings its own closing slash and the two are simply joined; only the blanks
    // around the name go.
    QCOMPARE(section::documentPath(Value("/w/tv/"), Value(" tv1_mu.rtf ")), QStringLiteral("/w/tv/tv1_mu.rtf"));
    // A null name adds nothing, so the result is the prefix alone.
    QCOMPARE(section::documentPath(Value("/w/tv/"), Value()), QStringLiteral("/w/tv/"));
}

void TestSectionRules::visitAddsMinutesAndExercises_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("exercises");
    // The expected rows are written as "minutes exercises", the form the text lambda of the test
    // produces.
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("discipline");
    // 150 seconds are 2.5 minutes. The section goes from 10 and 3 to 12.5 and 5, the discipline
    // from 1 and 1 to 3.5 and 3.
    QTest::newRow("150 seconds and 2 exercises on 10 minutes and 3") << 150 << 2 << "12.5 5"
                                                                     << "3.5 3";
    // 45 seconds are 0.75 of a minute, so fractions must survive: 10.75 and 1.75, with the counts
    // still 3 and 1.
    QTest::newRow("a visit without exercises leaves the counts") << 45 << 0 << "10.75 3"
                                                                 << "1.75 1";
}

void TestSectionRules::visitAddsMinutesAndExercises()
{
    QFETCH(int, seconds);
    QFETCH(int, exercises);
    QFETCH(QString, section);
    QFETCH(QString, discipline);
    // Each table gets a neighbour row that differs in one key field: section 4 beside 3 in StaRaz,
    // student 513 beside 512 in StaDis. A match on too few fields would change the neighbour.
    StoreFixture f(
        false,
        QStringLiteral("INSERT INTO StaRaz (NumZach, NumDis, NumRazd, TiminRazd, KolUpRazd) VALUES (512, 7, 3, 10, 3);"
                       "INSERT INTO StaRaz (NumZach, NumDis, NumRazd, TiminRazd, KolUpRazd) VALUES (512, 7, 4, 10, 3);"
                       "INSERT INTO StaDis (NumZach, NumDis, TiminDis, KolUpDis) VALUES (512, 7, 1, 1);"
                       "INSERT INTO StaDis (NumZach, NumDis, TiminDis, KolUpDis) VALUES (513, 7, 1, 1);"));
    QVERIFY2(f.ok(), qPrintable(f.error()));
    SessionContext s;
    s.NumZach = Value(512);
    s.NumDis = Value(7);
    s.NumRazd = Value(3);
    s.SectionSeconds = seconds;
    s.ExerciseRightCount = exercises;
    ConnectionPtr c = f.connect();
    QString error;
    auto staRaz = Recordset::open(c, sql::sectionResultOnExit(s.NumDis, s.NumRazd, s.NumZach), &error);
    // This statement takes no keys, so the recordset is not narrowed to the student, and addVisit
    // has to pick the row of 512 itself.
    auto staDis = Recordset::open(c, sql::disciplineResults(), &error);
    QVERIFY2(staRaz && staDis, qPrintable(error));
    QVERIFY2(section::addVisit(*staRaz, *staDis, s, &error), qPrintable(error));

    // Reads the table through a new recordset, not through the two that addVisit worked on, so the
    // values compared are the stored ones. The statement has no ORDER BY, so the expected lists
    // rely on rows coming back in the order they were inserted.
    auto text = [&](const QString& sql, const char* a, const char* b) {
        auto rs = Recordset::open(f.connect(), sql, &error);
        QStringList out;
        for (; !rs->eof(); tavix::test::nextRow(*rs))
            out << rs->field(QString::fromLatin1(a)).debugText() + ' ' + rs->field(QString::fromLatin1(b)).debugText();
        return out;
    };
    // Only this section's row and this student's discipline row change.
    QCOMPARE(text(QStringLiteral("Select * from StaRaz"), "TiminRazd", "KolUpRazd"), (QStringList{section, "10 3"}));
    QCOMPARE(text(QStringLiteral("Select * from StaDis"), "TiminDis", "KolUpDis"), (QStringList{discipline, "1 1"}));
}

void TestSectionRules::helpDocumentIsFoundFromAnyFolder_data()
{
    // Folders of a temporary tree: start (where the program is started), settings, store, share.
    QTest::addColumn<QStringList>("holders"); // the folders that hold the document
    // False passes empty paths for both the settings and the store.
    QTest::addColumn<bool>("withSettings");
    QTest::addColumn<QString>("found"); // the folder it is read from, empty: none
    // Where two folders hold the document, the rows fix which wins: start over settings, and
    // settings or store over share. No row sets settings against store.
    QTest::newRow("the folder it is started in first") << QStringList{"start", "settings"} << true << "start";
    QTest::newRow("started elsewhere: beside the settings") << QStringList{"settings", "share"} << true << "settings";
    QTest::newRow("beside the store the settings name") << QStringList{"store", "share"} << true << "store";
    // The settings folder does hold a copy, but without a settings path it must not be searched.
    QTest::newRow("no settings: the installed copy") << QStringList{"settings", "share"} << false << "share";
    QTest::newRow("nowhere: the bare name") << QStringList{} << true << "";
}

void TestSectionRules::helpDocumentIsFoundFromAnyFolder()
{
    QFETCH(QStringList, holders);
    QFETCH(bool, withSettings);
    QFETCH(QString, found);
    QTemporaryDir tmp;
    // All four folders exist in every row, so the outcome depends on where the document lies and
    // not on which folders are there.
    for (const char* f : {"start", "settings", "store", "share"})
        QVERIFY(QDir(tmp.path()).mkdir(QString::fromLatin1(f)));
    for (const QString& h : holders) {
        // Opening for writing creates an empty file, which is enough because the search looks for
        // the file and not at its content.
        QFile doc(tmp.filePath(h + QLatin1Char('/') + section::kHelpDocument));
        QVERIFY(doc.open(QIODevice::WriteOnly));
    }
    // The settings and the store are given as file paths, start and share as folders. Neither
    // tavix.ini nor BDR5.db is created, so only the folders they lie in matter.
    const QStringList folders =
        section::helpFolders(tmp.filePath(QStringLiteral("start")),
                             withSettings ? tmp.filePath(QStringLiteral("settings/tavix.ini")) : QString(),
                             withSettings ? tmp.filePath(QStringLiteral("store/BDR5.db")) : QString(),
                             tmp.filePath(QStringLiteral("share")));
    const QString path = section::findHelpDocument(folders);
    // With no holder the bare file name is expected, not an empty string; otherwise the full path
    // in its cleaned form.
    QCOMPARE(path, found.isEmpty() ? section::kHelpDocument
                                   : QDir::cleanPath(tmp.filePath(found + QLatin1Char('/') + section::kHelpDocument)));
}

QTEST_GUILESS_MAIN(TestSectionRules)
#include "tst_sectionrules.moc"
