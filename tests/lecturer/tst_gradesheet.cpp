// The grade sheet from the store to the PDF: read back with pdftotext, every student's line holds
// the number in Russian order of the names, the record-book number, the attempts, the result and
// the mark's words; the totals per mark, the heading and the signature's line are there; the fonts
// are embedded.

#include "fixture.h"
#include "journalfixture.h"

#include "lecturer/gradesheet.h"
#include "lecturer/sheetpdf.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace tavix;
using namespace tavix::lecturer;
using tavix::test::StoreFixture;

namespace {

// Gives the program's standard output as UTF-8 text, or an empty string when it does not start,
// takes longer than 60 seconds or exits with a code other than 0. Callers therefore check for
// emptiness before they look into the text.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each bound belongs to the higher mark: 85 is a 5, 84 a 4, 50 a 3 and 49 a 2. The 300-student
// case uses it both for the mark it stores and for the words it expects, so the two cannot drift
// apart.
QString markOf(int percent)
{
    return percent >= 85 ? QStringLiteral("5") : percent >= 70 ? QStringLiteral("4")
                                               : percent >= 50 ? QStringLiteral("3")
                                                               : QStringLiteral("2");
}

// The expected words of the large case come from markWords itself; the spelling is pinned by the
// literals in the small cases.
QString wordsOf(const QString& mark)
{
    return markWords(mark, 1);
}

} // namespace

class TestGradeSheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sheetReadsBack_data();
    void sheetReadsBack();
    void unwritableFolderLeavesNothing();
};

// A QSKIP here skips the whole class, so a machine without the server or the PDF tools reports
// skipped tests, not failed ones.
void TestGradeSheet::initTestCase()
{
    if (tavix::test::onServer())
        if (const QString missing = tavix::test::serverMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
    // pdffonts, which sheetReadsBack runs last, comes in the same package.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed (poppler-utils, scripts/install-deps --tests)");
}

void TestGradeSheet::sheetReadsBack_data()
{
    // The names and types must match the QFETCH calls in sheetReadsBack.
    QTest::addColumn<QString>("extraSql");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("lines");  // number|name|record-book number|attempts|result|mark's words
    QTest::addColumn<QStringList>("totals"); // as the sheet writes them
    QTest::addColumn<int>("pages"); // at least, when more than one

    // With no students the sheet is still written: the four marks are listed with zeros and it
    // takes exactly one page.
    QTest::newRow("an empty group") << QString() << "ПМ-99" << QStringList{}
                                    << QStringList{"отлично: 0", "хорошо: 0", "удовлетворительно: 0",
                                                   "неудовлетворительно: 0"}
                                    << 1;
    // Ё sorts as Е: Ёлкин before Енотов; Фёдоров before Федотов. Two students without attempts.
    QTest::newRow("Russian order, students without attempts")
        << QString() << "ПМ-11"
        << QStringList{"1|Ёлкин Б. Б.|103|0|—|не явился", "2|Енотов В. В.|104|0|—|не явился",
                       "3|Фёдоров А. А.|102|1|90,0|отлично", "4|Федотов П. П.|101|3|80,0|хорошо"}
        << QStringList{"отлично: 1", "хорошо: 1", "удовлетворительно: 0", "неудовлетворительно: 0", "не явился: 2"}
        << 1;

    // Builds the SQL and the expected lines side by side, so that both come from the same numbers.
    QString many;
    QStringList lines;
    int counts[4] = {0, 0, 0, 0}, absent = 0;
    for (int i = 0; i < 300; ++i) {
        const int zach = 2000 + i;
        // The name's number is padded to three digits, so sorting by name gives the order of i and
        // the student's place is i + 1. Unpadded, 10 would come before 2.
        many += QStringLiteral("INSERT INTO Student (NumFacult, NumNaprav, NumZach, Famil, Grup) VALUES "
                               "(1, 1, %1, 'Студентов %2', 'Б-300');")
                    .arg(zach)
                    .arg(i, 3, 10, QLatin1Char('0'));
        // 37 and 101 have no common factor, so the percents run through 0 to 100 in a scattered
        // order: i = 0, 1, 2, 3 give 0, 37, 74, 10.
        const int percent = (i * 37) % 101;
        // One student in ten, 30 of the 300, gets a row in Student and none in StaTst.
        if (i % 10 == 9) {
            ++absent;
            lines << QStringLiteral("%1|Студентов %2|%3|0|—|не явился").arg(i + 1).arg(i, 3, 10, QLatin1Char('0')).arg(zach);
            continue;
        }
        many += QStringLiteral("INSERT INTO StaTst (NumFacult, NumNaprav, NumZach, NumDis, NumRazd, NumPpRazd, Res, "
                               "Mark, Datt, Met) VALUES (1, 1, %1, 1, 1, 1, %2, '%3', '2026-09-01', 0);")
                    .arg(zach)
                    .arg(percent)
                    .arg(markOf(percent));
        // Index 0 counts the fives and index 3 the twos, the order in which the totals are listed
        // below.
        ++counts[5 - markOf(percent).toInt()];
        // For i = 2 the line begins 3|Студентов 002|2002|1|74,0 and ends with the words for a 4.
        lines << QStringLiteral("%1|Студентов %2|%3|1|%4,0|%5")
                     .arg(i + 1)
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(zach)
                     .arg(percent)
                     .arg(wordsOf(markOf(percent)));
    }
    QTest::newRow("300 students over several pages")
        << many << "Б-300" << lines
        << QStringList{QStringLiteral("отлично: %1").arg(counts[0]), QStringLiteral("хорошо: %1").arg(counts[1]),
                       QStringLiteral("удовлетворительно: %1").arg(counts[2]),
                       QStringLiteral("неудовлетворительно: %1").arg(counts[3]),
                       QStringLiteral("не явился: %1").arg(absent)}
        << 5;
}

void TestGradeSheet::sheetReadsBack()
{
    QFETCH(QString, extraSql);
    QFETCH(QString, group);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, totals);
    QFETCH(int, pages);
    StoreFixture f(false, tavix::test::journalSql() + extraSql);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // The section matters to the expected numbers: in section 1 student 101 has three attempts and
    // a best of 80, while over the whole discipline he has four and a best of 100.
    JournalFilter filter;
    filter.faculty = 1;
    filter.direction = 1;
    filter.group = group;
    filter.discipline = 1;
    filter.section = 1;
    GradeSheet sheet;
    QString error;
    // A fixed date, so that the heading's date can be compared as text.
    QVERIFY2(readGradeSheet(f.connect(), filter, QDate(2026, 12, 30), &sheet, &error), qPrintable(error));
    const QString pdf = f.dir() + QStringLiteral("/ведомость.pdf");
    QVERIFY2(writeGradeSheetPdf(pdf, sheet, &error), qPrintable(error));

    // -layout keeps the cells of a table row on one text line, which the patterns below rely on;
    // the final dash sends the text to standard output.
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(!text.isEmpty());
    for (const QString& expected :
         {QStringLiteral("Факультет: Физико-математический факультет"), QStringLiteral("Направление: Прикладная математика"),
          QStringLiteral("ВЕДОМОСТЬ"), QStringLiteral("Группа: ") + group,
          QStringLiteral("Дисциплина: Теория вероятностей"), QStringLiteral("Тест: События"),
          QStringLiteral("Дата: 30.12.2026"), QStringLiteral("Итого студентов: %1").arg(lines.size()),
          QStringLiteral("Преподаватель ____")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // Each student's line, whole, in order.
    qsizetype from = 0;
    for (const QString& line : std::as_const(lines)) {
        const QStringList c = line.split(u'|');
        // Names and results are escaped since their dots would match any character. The six cells
        // go in through one arg call, so text already put in is not searched for markers again.
        const QRegularExpression re(QStringLiteral("(^|\\n)\\s*%1\\s+%2\\s+%3\\s+%4\\s+%5\\s+%6\\s*(\\n|$)")
                                        .arg(c[0], QRegularExpression::escape(c[1]), c[2], c[3],
                                             QRegularExpression::escape(c[4]), QRegularExpression::escape(c[5])));
        const QRegularExpressionMatch m = re.match(text, from);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        // The next search starts just after this match's first character, which enforces the
        // order. Starting at the match's end would fail: the match has taken the newline that the
        // following row needs in front of it.
        from = m.capturedStart() + 1;
    }
    // A total must fill its line. Otherwise «удовлетворительно: 0» would be found inside
    // «неудовлетворительно: 0», and «отлично: 1» inside «отлично: 10».
    for (const QString& t : std::as_const(totals))
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\n\\s*") + QRegularExpression::escape(t) +
                                                  QStringLiteral("\\s*\\n"))),
                 qPrintable(t));
    // Pages: a form feed ends each; the table's header and the page's number on every one. One
    // page when it fits, else at least as many as the case says (the fonts decide how many).
    const qsizetype found = text.count(u'\f');
    if (pages == 1)
        QCOMPARE(found, 1);
    else
        QVERIFY2(found >= pages, qPrintable(QString::number(found)));
    QCOMPARE(text.count(QStringLiteral("№ зачётки")), found);
    // The newline after the number keeps «Лист 1» from being satisfied by «Лист 10».
    for (qsizetype n = 1; n <= found; ++n)
        QVERIFY(text.contains(QStringLiteral("Лист %1\n").arg(n)));
    // Every font is embedded (pdffonts: the column «emb» says yes).
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    // The first two lines are the column titles and the dashes under them. The check for rows
    // matters because a failed run gives empty text, and the loop would then pass without testing
    // a font.
    const QStringList rows = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!rows.isEmpty());
    // Three yes/no columns stand side by side and the pattern needs a yes followed by two more, so
    // the yes can be that of the first column alone.
    for (const QString& r : rows)
        QVERIFY2(r.contains(QRegularExpression(QStringLiteral("\\syes\\s+(yes|no)\\s+(yes|no)\\s"))), qPrintable(r));
}

void TestGradeSheet::unwritableFolderLeavesNothing()
{
    // No store is needed: the sheet is made from empty lists, and the failure comes from the path,
    // whose folder «нет» does not exist.
    GradeSheet sheet = makeGradeSheet({}, {}, QStringLiteral("ПМ-11"), QStringLiteral("Д"), QStringLiteral("Т"),
                                      QDate(2026, 1, 1));
    QTemporaryDir dir;
    QString error;
    QVERIFY(!writeGradeSheetPdf(dir.filePath(QStringLiteral("нет/такой.pdf")), sheet, &error));
    QVERIFY2(error.contains(QStringLiteral("нет/такой.pdf")), qPrintable(error));
    // Neither the missing folder nor a partly written file may appear.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
}

QTEST_MAIN(TestGradeSheet)
#include "tst_gradesheet.moc"
