// Question banks in and out: each question kind of Moodle XML and GIFT as the task row it becomes
// (Cyrillic, HTML entities, pictures), the kinds and sizes that are skipped, malformed files that
// import nothing, pictures in the working folder, and a round trip of the demo's tasks and
// exercises through both formats.

#include "adminrun.h"
#include "exchange.h"
#include "fixture.h"
#include "questions.h"

#include "store/recordset.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavix;
using namespace tavix::admin;
using namespace tavix::admin::questions;
using tavix::test::StoreFixture;

namespace {

// A 1×1 PNG.
const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
// Keeps the PNG header and image bytes of kPng and differs only by seven bytes at the end. That
// makes it another file with the same start, so the tests can tell "same name, same picture" from
// "same name, different picture".
const QByteArray kOtherPng = kPng + QByteArray("trailer");

QByteArray xmlOf(const QString& body)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n") + body +
            QStringLiteral("\n</quiz>\n"))
        .toUtf8();
}

// Builds the element in which Moodle XML carries an embedded picture. The name has to match the
// one after @@PLUGINFILE@@/ in the question's HTML, as that is how a picture is found.
QString fileElement(const QString& name, const QByteArray& data)
{
    // Both values go in through a single arg call, which fills the markers in one pass, so a
    // percent sign inside a file name cannot be taken for a marker.
    return QStringLiteral("<file name=\"%1\" path=\"/\" encoding=\"base64\">%2</file>")
        .arg(name, QString::fromLatin1(data.toBase64()));
}

// Flattens a converted row into one line that the data tables can spell out. Fields after R are
// printed only when they differ from their default, except Lev, so an expected text without Met=0,
// Qpic or Term also asserts that these were left unset.
QString describe(const TaskRow& row)
{
    // Answers and their marks are collected side by side and empty answers are left out with their
    // mark. Three answers with the first one right give "Eta=10|20|25 R=1,0,0", and a numerical
    // task, which has no answers, gives "Eta= R=".
    QStringList eta, r;
    for (int i = 0; i < kMaxAnswers; ++i)
        if (!row.eta[i].isEmpty()) {
            eta << row.eta[i];
            r << QString::number(row.r[i]);
        }
    // The first arg fills %1 with the type, and the three-argument call then fills %2 to %4 in one
    // pass. Chaining them one by one would let a percent sequence in the question's text swallow a
    // later value.
    QString d =
        QStringLiteral("TypZ=%1 Ques=«%2» Eta=%3 R=%4").arg(row.typZ).arg(row.question, eta.join(u'|'), r.join(u','));
    // A result of 0 is not printed, so only numerical rows with a non-zero answer show Res.
    if (row.result != 0)
        d += QStringLiteral(" Res=%1").arg(row.result);
    if (!row.picture.isEmpty())
        d += QStringLiteral(" Qpic=") + row.picture;
    d += QStringLiteral(" Lev=%1").arg(row.level);
    if (!row.inUse)
        d += QStringLiteral(" Met=0");
    if (!row.term.isEmpty())
        d += QStringLiteral(" Term=") + row.term;
    if (!row.hint.isEmpty())
        d += QStringLiteral(" Ukazaniya=") + row.hint;
    return d;
}

// The first question of a file as its row (or "пропущен: why"), and the notes.
QString convertFirst(Format format, const QByteArray& data, const ImportOptions& options, QStringList* notes,
                     const QString& baseDir = QString())
{
    // The base folder matters to GIFT alone, where pictures are files beside the bank; Moodle XML
    // carries its pictures inside.
    const ParseResult r = format == Format::MoodleXml ? parseMoodleXml(data) : parseGift(data, baseDir);
    // A parse error, an empty file and a refused question each come back as text with their own
    // prefix, so a test compares one string whatever happened. On the first two the caller's notes
    // are left untouched.
    if (!r.ok())
        return QStringLiteral("ошибка: ") + r.error;
    if (r.questions.isEmpty())
        return QStringLiteral("нет вопросов");
    // Takes the last parsed question. The rows of xmlKinds and giftKinds hold one question each,
    // so there it is the only one.
    const Conversion c = convertQuestion(r.questions.last(), options);
    *notes = c.notes;
    // The row is optional: when the conversion refuses a question it is empty and the reason
    // stands in skipped, so it must be tested before it is dereferenced.
    return c.row ? describe(*c.row) : QStringLiteral("пропущен: ") + c.skipped;
}

// Options for importing tasks. Without a level the one found in the file's tags or category is
// used; a given level overrides it, as levels() checks.
ImportOptions tests(std::optional<int> level = std::nullopt) { return ImportOptions{false, level}; }
ImportOptions exercises() { return ImportOptions{true, std::nullopt}; }

// True only if the file opened and took all the bytes. The QFile closes as it goes out of scope,
// so the data is on disk before the code under test opens the same path.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A missing file gives a marker with its path instead of empty bytes. It therefore cannot be
// mistaken for an empty file, and a failed comparison shows which path was absent.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing " + path.toUtf8() + ">");
}

// The fields the exchange formats carry, of the rows of a statement; pictures by their bytes.
QStringList exchanged(const ConnectionPtr& c, const QString& sql, bool exercises, bool withMet, const QString& folder)
{
    QStringList out;
    QString error;
    // If the query fails, its error text becomes the only entry of the list, so the message turns
    // up in the failed comparison.
    auto rs = Recordset::open(c, sql, &error);
    if (!rs)
        return {error};
    for (; !rs->eof(); tavix::test::nextRow(*rs)) {
        const int typZ = int(rs->field(QStringLiteral("TypZ")).numberOr(0));
        // In rows of these types the Eta columns hold picture file names instead of text, so they
        // are compared by file content below. The second three are the first three plus 10.
        const bool pictures = QList<int>{6, 7, 9, 16, 17, 19}.contains(typZ);
        // Stands a picture's content in for its name, because an import may store a picture under
        // another name. A blank name or a lone dash counts as no picture. Otherwise the result is
        // the first 60 base64 characters, which cover 45 bytes, followed by the file's size. kPng
        // and kOtherPng share that start and are told apart by the size.
        auto file = [&](const QString& name) {
            return name.trimmed().isEmpty() || name.trimmed() == u"-"
                       ? QString()
                       : QString::fromLatin1(readFile(QDir(folder).filePath(name.trimmed())).toBase64().left(60)) +
                             QString::number(readFile(QDir(folder).filePath(name.trimmed())).size());
        };
        // A type n + 10 differs from n only in how a text and a picture share the screen: without a
        // question picture the two are the same task, and Moodle has nothing to tell them apart.
        const bool hasPicture = !rs->field(QStringLiteral("Qpic")).toText().trimmed().isEmpty();
        QStringList f;
        // A row of type 11 without a question picture is listed as 1, while one with a picture
        // stays 11. The pictures flag was taken from the stored type, so a row of type 16 listed
        // as 6 still has its answers compared as files.
        f << QStringLiteral("TypZ=%1").arg(typZ >= 10 && !hasPicture ? typZ - 10 : typZ)
          << QStringLiteral("Ques=") + rs->field(QStringLiteral("Ques")).toText()
          << QStringLiteral("Qpic=") + file(rs->field(QStringLiteral("Qpic")).toText());
        // The columns are numbered from 1, unlike the zero-based arrays of TaskRow that describe()
        // reads.
        for (int i = 1; i <= 5; ++i) {
            const QString eta = rs->field(QStringLiteral("Eta%1").arg(i)).toText();
            f << QStringLiteral("Eta%1=").arg(i) + (pictures ? file(eta) : eta)
              << QStringLiteral("R%1=").arg(i) + rs->field(QStringLiteral("R%1").arg(i)).debugText();
        }
        f << QStringLiteral("Res=") + rs->field(QStringLiteral("Res")).debugText();
        // Left out when the format has no place for it. roundTrip asks for it only with Moodle
        // XML, which has the hidden mark.
        if (withMet)
            f << QStringLiteral("Met=") + rs->field(QStringLiteral("Met")).debugText();
        // Tasks and exercises live in tables with different columns: the hint belongs to
        // exercises, the level and the topic to tasks. Each branch names only the fields of its
        // own table.
        if (exercises)
            f << QStringLiteral("Ukazaniya=") + rs->field(QStringLiteral("Ukazaniya")).toText();
        else
            f << QStringLiteral("Lev=") + rs->field(QStringLiteral("Lev")).debugText()
              << QStringLiteral("Term=") + rs->field(QStringLiteral("Term")).toText();
        // One string per row keeps the whole row in view when a comparison fails.
        out << f.join(QStringLiteral(" | "));
    }
    return out;
}

// A demo store whose working folder holds the demo's pictures.
class DemoStore {
public:
    // The fixture is built first, as the folder path comes from it. The folder has to exist before
    // the copying, since QFile::copy does not create directories, and copy never overwrites a file
    // that is already there.
    DemoStore() : m_store(true)
    {
        QDir().mkpath(folder());
        // The iterator gets no subdirectory flag, so only files directly in this folder are
        // copied. The macro is a string literal that the compiler joins with the rest of the path.
        QDirIterator it(QStringLiteral(TAVIX_SOURCE_DIR "/content/demo/work/tv"), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile::copy(path, QDir(folder()).filePath(it.fileName()));
        }
    }
    bool ok() const { return m_store.ok(); }
    QString error() const { return m_store.error(); }
    ConnectionPtr connect() const { return m_store.connect(); }
    // This has to be the working folder the demo gives discipline 1: the tests put pictures here
    // beforehand and expect the import to find and add them in the same place.
    QString folder() const { return m_store.dir() + QStringLiteral("/work/tv"); }
    QString dir() const { return m_store.dir(); }

private:
    StoreFixture m_store;
};

// Used to take the number of rows before a call that must be refused and to compare it afterwards.
int rows(const ConnectionPtr& c, const QString& sql) { return tavix::test::countRows(c, sql); }

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot named like another with
// _data added is not a test itself: it fills the table, and its partner runs once for each row.
// The tests that touch a store or files build their own, so they do not depend on one another's
// order.
class TestQuestions : public QObject {
    Q_OBJECT
private slots:
    void htmlToText_data();
    void htmlToText();
    void xmlKinds_data();
    void xmlKinds();
    void giftKinds_data();
    void giftKinds();
    void levels_data();
    void levels();
    void malformed_data();
    void malformed();
    void malformedFileImportsNothing();
    void picturesGoToTheWorkingFolder();
    void giftPicturesBesideTheFile();
    void giftEncodings_data();
    void giftEncodings();
    void picturesCheckedFolderKept();
    void commandReportForScripts_data();
    void commandReportForScripts();
    void roundTrip_data();
    void roundTrip();
};

// The columns have to be declared before the first row, and each row streams its values in the
// order and with the types of those columns. The same types are then named in QFETCH; a mismatch
// stops the test when it runs. The other data slots here work the same way.
void TestQuestions::htmlToText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pictures");
    // A closing and an opening paragraph together make one line break, and none is left at the
    // end.
    QTest::newRow("paragraphs and breaks become line breaks") << "<p>Первая строка<br/>вторая</p><p>третья</p>"
                                                              << "Первая строка\nвторая\nтретья" << QStringList();
    // Blanks at both ends are dropped and the run of space, line feed, tab and space becomes one
    // blank, but the two &nbsp; remain two characters.
    QTest::newRow("blanks collapse as in a browser, non-breaking ones stay") << "  a \n\t b&nbsp;&nbsp;c  "
                                                                             << "a b  c" << QStringList();
    // Decimal 1040 and hexadecimal 411 are neighbouring Cyrillic letters, so both notations are
    // covered. An entity with an unknown name stays in the text as written, so nothing the author
    // typed is lost.
    QTest::newRow("named and numeric entities")
        << "&laquo;&#1040;&#x411;&raquo; &le; &sigma;&sup2; &amp; &lt;x&gt; &unknown;"
        << "«АБ» ≤ σ² & <x> &unknown;" << QStringList();
    QTest::newRow("a lone angle bracket is text") << "x < y и y > z"
                                                  << "x < y и y > z" << QStringList();
    // The names come out in document order, without the @@PLUGINFILE@@/ prefix and percent-decoded
    // as UTF-8: %20 turns into a blank. Double and single quotes around src are both accepted, and
    // the pictures leave no trace in the text.
    QTest::newRow("pictures are collected, names decoded")
        << "<p><img src=\"@@PLUGINFILE@@/%D0%B3%D1%80%D0%B0%D1%84%20a.png\" alt=\"\">Текст</p><img src='b.png'>"
        << "Текст" << QStringList{QStringLiteral("граф a.png"), QStringLiteral("b.png")};
    // What stands between the tags goes as well; removing the tags alone would leave p{} and
    // alert(1) in the question.
    QTest::newRow("scripts, styles and comments vanish")
        << "<style>p{}</style><!-- c --><p>ok</p><script>alert(1)</script>"
        << "ok" << QStringList();
    // Cells of one row are separated by a blank, rows and list items by a line break.
    QTest::newRow("list items and table rows on lines of their own")
        << "<ul><li>один</li><li>два</li></ul><table><tr><td>1</td><td>2</td></tr></table>"
        << "один\nдва\n1 2" << QStringList();
}

// Checks the reading of HTML, then sends the expected text through textToHtml and back. The second
// step holds only if the export escapes what would otherwise read as markup: the rows contain
// texts such as "<x>", "&unknown;" and line breaks.
void TestQuestions::htmlToText()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(QStringList, pictures);
    // The namespace is needed: inside this slot the plain name would find the slot itself, which
    // takes no arguments and hides the function under test.
    const RichText r = questions::htmlToText(html);
    QCOMPARE(r.text, text);
    QCOMPARE(r.pictures, pictures);
    // What export writes comes back as it was.
    QCOMPARE(questions::htmlToText(textToHtml(text)).text, text);
}

// Each row pairs one question with the line describe() should print for it, or with the reason for
// skipping it. The raw strings keep their line breaks, and xmlOf adds the surrounding quiz.
void TestQuestions::xmlKinds_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("asExercise");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("note"); // a note that must be among the notes ("" none expected)

    // The question passes two decodings. The XML reader turns &lt;5 into <5, and the HTML step
    // then keeps it as text because a lone bracket opens no tag. The break in the question becomes
    // a line feed, the name becomes the topic, and fractions 100, 0, 0 become R=1,0,0.
    QTest::newRow("multichoice, one right: type 1, entities and Cyrillic")
        << R"(<question type="multichoice"><name><text>Сочетания</text></name>
<questiontext format="html"><text><![CDATA[<p>Сколько &laquo;сочетаний&raquo; из 5 по 2?<br>Ответ &mdash; число.</p>]]></text></questiontext>
<single>true</single>
<answer fraction="100" format="html"><text>10</text><feedback><text>Верно!</text></feedback></answer>
<answer fraction="0" format="html"><text>20</text></answer>
<answer fraction="0" format="html"><text>&lt;5</text></answer></question>)"
        << false
        << "TypZ=1 Ques=«Сколько «сочетаний» из 5 по 2?\nОтвет — число.» Eta=10|20|<5 R=1,0,0 Lev=1 Term=Сочетания"
        << "не переносятся: отзывы к ответам";
    // Two answers of 50 % each count as right, which makes it type 2, and the negative fraction
    // becomes 0. Answer A arrives as escaped markup: the XML reader gives <p>A</p> and the HTML
    // step leaves A. The level 3 comes from the tag.
    QTest::newRow("multichoice, several right: type 2, penalties are wrong answers")
        << R"(<question type="multichoice"><name><text>События</text></name>
<questiontext format="html"><text>Отметьте верные</text></questiontext><single>false</single>
<answer fraction="50"><text>&lt;p&gt;A&lt;/p&gt;</text></answer><answer fraction="50"><text>B</text></answer>
<answer fraction="-100"><text>C</text></answer><tags><tag><text>уровень 3</text></tag></tags></question>)"
        << false << "TypZ=2 Ques=«Отметьте верные» Eta=A|B|C R=1,1,0 Lev=3 Term=События"
        << "";
    // The picture has a paragraph of its own above the text, so 10 is added to type 1.
    QTest::newRow("multichoice with a picture above: type 11")
        << QStringLiteral(R"(<question type="multichoice"><name><text>График</text></name>
<questiontext format="html"><text><![CDATA[<p><img src="@@PLUGINFILE@@/graph.png"></p><p>Какая функция?</p>]]></text>%1</questiontext>
<answer fraction="100"><text>x²</text></answer><answer fraction="0"><text>x³</text></answer></question>)")
               .arg(fileElement(QStringLiteral("graph.png"), kPng))
        << false << "TypZ=11 Ques=«Какая функция?» Eta=x²|x³ R=1,0 Qpic=graph.png Lev=1 Term=График"
        << "";
    // The same question as in the row before apart from the float style, and that alone keeps the
    // type at 1. The two rows together pin down what decides the layout.
    QTest::newRow("a picture floating left keeps the text beside it: type 1")
        << QStringLiteral(R"(<question type="multichoice"><name><text>График</text></name>
<questiontext format="html"><text><![CDATA[<img src="@@PLUGINFILE@@/graph.png" style="float: left">Какая?]]></text>%1</questiontext>
<answer fraction="100"><text>x²</text></answer><answer fraction="0"><text>x³</text></answer></question>)")
               .arg(fileElement(QStringLiteral("graph.png"), kPng))
        << false << "TypZ=1 Ques=«Какая?» Eta=x²|x³ R=1,0 Qpic=graph.png Lev=1 Term=График"
        << "";
    // No answer has text, only one picture, so the file names become the answers. The two pictures
    // differ in their bytes as well as in their names.
    QTest::newRow("answers that are pictures alone: type 6")
        << QStringLiteral(R"(<question type="multichoice"><name><text>Плотность</text></name>
<questiontext format="html"><text>Где плотность?</text></questiontext>
<answer fraction="100"><text><![CDATA[<img src="@@PLUGINFILE@@/a.png">]]></text>%1</answer>
<answer fraction="0"><text><![CDATA[<img src="@@PLUGINFILE@@/b.png">]]></text>%2</answer></question>)")
               .arg(fileElement(QStringLiteral("a.png"), kPng), fileElement(QStringLiteral("b.png"), kOtherPng))
        << false << "TypZ=6 Ques=«Где плотность?» Eta=a.png|b.png R=1,0 Lev=1 Term=Плотность"
        << "";
    // The words true and false are replaced by the Russian ones and keep their order. The right
    // one is the second here, hence R=0,1.
    QTest::newRow("truefalse: a choice of two")
        << R"(<question type="truefalse"><name><text>Свойство</text></name><questiontext format="html"><text>P(A) ≤ 1</text></questiontext>
<answer fraction="0"><text>true</text></answer><answer fraction="100"><text>false</text></answer></question>)"
        << false << "TypZ=1 Ques=«P(A) ≤ 1» Eta=Верно|Неверно R=0,1 Lev=1 Term=Свойство"
        << "";
    // Full marks are not enough to be kept: an answer with the wildcard * is a pattern, not a
    // reference text, and is dropped too. The note lists the dropped answers with their
    // percentages in the order of the file.
    QTest::newRow("shortanswer: the answers at 100 % are the references, the others are dropped")
        << R"(<question type="shortanswer"><name><text>Операции</text></name><questiontext format="html"><text>Как называется A ∪ B?</text></questiontext>
<usecase>1</usecase>
<answer fraction="100"><text>объединение</text></answer><answer fraction="100"><text>Сумма событий</text></answer>
<answer fraction="50"><text>сумма</text></answer><answer fraction="100"><text>объед*</text></answer></question>)"
        << false << "TypZ=3 Ques=«Как называется A ∪ B?» Eta=объединение|Сумма событий R=1,1 Lev=1 Term=Операции"
        << "отброшены ответы: «сумма» (50 %), «объед*» (100 %)";
    // 2 % of 0.25 is 0.005, just the tolerance given, so nothing changes for the student.
    QTest::newRow("numerical with our tolerance: no note")
        << R"(<question type="numerical"><name><text>Вероятность</text></name><questiontext format="html"><text>P = ?</text></questiontext>
<answer fraction="100"><text>0.25</text><tolerance>0.005</tolerance></answer></question>)"
        << false << "TypZ=5 Ques=«P = ?» Eta= R= Res=0.25 Lev=1 Term=Вероятность"
        << "";
    // The given 0.01 differs from 2 % of 0.25, which is 0.005, so the note names both. The second
    // answer at 50 % and the units do not reach the row.
    QTest::newRow("numerical with another tolerance: reported")
        << R"(<question type="numerical"><name><text>Вероятность</text></name><questiontext format="html"><text>P = ?</text></questiontext>
<answer fraction="100"><text>0.25</text><tolerance>0.01</tolerance></answer><answer fraction="50"><text>0.3</text><tolerance>0</tolerance></answer>
<units><unit><unit_name>шт</unit_name></unit></units></question>)"
        << false << "TypZ=5 Ques=«P = ?» Eta= R= Res=0.25 Lev=1 Term=Вероятность"
        << "допуск Moodle 0.01 заменён нашим: 2 % (±0.005)";
    // The right sides 2, 1, 3 are the numbers 1 to 3 without gaps or repeats, so they serve as
    // ranks directly and the question's text stays unchanged.
    QTest::newRow("matching whose answers are 1..n: ordering by those numbers")
        << R"(<question type="matching"><name><text>Порядок</text></name><questiontext format="html"><text>Расположите по возрастанию</text></questiontext>
<subquestion format="html"><text>C(5,2)</text><answer><text>2</text></answer></subquestion>
<subquestion format="html"><text>2³</text><answer><text>1</text></answer></subquestion>
<subquestion format="html"><text>4!</text><answer><text>3</text></answer></subquestion></question>)"
        << false << "TypZ=4 Ques=«Расположите по возрастанию» Eta=C(5,2)|2³|4! R=2,1,3 Lev=1 Term=Порядок"
        << "";
    // Words give no ranks, so the items move into the question as a numbered list and their
    // answers become the things to put in order, R=1,2. A subquestion with an empty text is only
    // an extra wrong answer in Moodle; it has no place in an order and is dropped with a note.
    QTest::newRow("matching of words: the items are numbered in the question")
        << R"(<question type="matching"><name><text>Термины</text></name><questiontext format="html"><text>Сопоставьте</text></questiontext>
<subquestion format="html"><text>M(X)</text><answer><text>среднее</text></answer></subquestion>
<subquestion format="html"><text>D(X)</text><answer><text>разброс</text></answer></subquestion>
<subquestion format="html"><text></text><answer><text>лишнее</text></answer></subquestion></question>)"
        << false << "TypZ=4 Ques=«Сопоставьте\n1) M(X)\n2) D(X)» Eta=среднее|разброс R=1,2 Lev=1 Term=Термины"
        << "отброшены лишние ответы: лишнее";
    // In this kind the fraction is a position and not a percentage: 2, 1, 3 go straight into R,
    // while the answers keep the order of the file.
    QTest::newRow("ordering: ranks by the order of the answers")
        << R"(<question type="ordering"><name><text>Шаги</text></name><questiontext format="html"><text>Упорядочьте</text></questiontext>
<answer fraction="2"><text>второй</text></answer><answer fraction="1"><text>первый</text></answer><answer fraction="3"><text>третий</text></answer></question>)"
        << false << "TypZ=4 Ques=«Упорядочьте» Eta=второй|первый|третий R=2,1,3 Lev=1 Term=Шаги"
        << "";
    QTest::newRow("hidden question: not in use")
        << R"(<question type="multichoice"><name><text>Старое</text></name><questiontext format="html"><text>?</text></questiontext><hidden>1</hidden>
<answer fraction="100"><text>да</text></answer><answer fraction="0"><text>нет</text></answer></question>)"
        << false << "TypZ=1 Ques=«?» Eta=да|нет R=1,0 Lev=1 Met=0 Term=Старое"
        << "";
    // The same layout would give type 11 for a task. For an exercise the type stays 1, the
    // question's name is not kept as a topic, and the text for the student comes from the hint and
    // not from the general feedback.
    QTest::newRow("exercise: hint kept, a picture does not change the type")
        << QStringLiteral(R"(<question type="multichoice"><name><text>Упр 7</text></name>
<questiontext format="html"><text><![CDATA[<p><img src="@@PLUGINFILE@@/g.png"></p>Найдите]]></text>%1</questiontext>
<generalfeedback format="html"><text>общий</text></generalfeedback><hint format="html"><text>Вспомните формулу</text></hint>
<answer fraction="100"><text>1</text></answer><answer fraction="0"><text>2</text></answer></question>)")
               .arg(fileElement(QStringLiteral("g.png"), kPng))
        << true << "TypZ=1 Ques=«Найдите» Eta=1|2 R=1,0 Qpic=g.png Lev=1 Ukazaniya=Вспомните формулу"
        << "";
    QTest::newRow("essay is skipped")
        << R"(<question type="essay"><name><text>Эссе</text></name><questiontext><text>Опишите</text></questiontext></question>)"
        << false << "пропущен: вида «эссе» в системе нет"
        << "";
    QTest::newRow("cloze is skipped")
        << R"(<question type="cloze"><name><text>C</text></name><questiontext><text>{1:SA:=x}</text></questiontext></question>)"
        << false << "пропущен: вида «вложенные ответы (Cloze)» в системе нет"
        << "";
    QTest::newRow("calculated is skipped")
        << R"(<question type="calculated"><name><text>C</text></name><questiontext><text>{a}+{b}</text></questiontext></question>)"
        << false << "пропущен: вида «вычисляемый» в системе нет"
        << "";
    // The question is refused as a whole; cutting it to five answers could lose the right one.
    QTest::newRow("six options are skipped")
        << R"(<question type="multichoice"><name><text>Много</text></name><questiontext><text>?</text></questiontext>
<answer fraction="100"><text>1</text></answer><answer fraction="0"><text>2</text></answer><answer fraction="0"><text>3</text></answer>
<answer fraction="0"><text>4</text></answer><answer fraction="0"><text>5</text></answer><answer fraction="0"><text>6</text></answer></question>)"
        << false << "пропущен: вариантов ответа 6, а в задании их не больше пяти"
        << "";
    // The HTML names x.png but no file element carries it. The row checks that the question is
    // refused instead of arriving with a picture name that leads nowhere.
    QTest::newRow("a picture the file does not carry is skipped")
        << R"(<question type="multichoice"><name><text>Нет</text></name><questiontext format="html"><text><![CDATA[<img src="@@PLUGINFILE@@/x.png">?]]></text></questiontext>
<answer fraction="100"><text>1</text></answer><answer fraction="0"><text>2</text></answer></question>)"
        << false << "пропущен: рисунка x.png нет в файле"
        << "";
    // The element holds a path, of which the last part, old.png, is kept as the name. Such a
    // picture has no position in the text and is treated as standing above it, hence 11.
    QTest::newRow("a picture in the old <image> form")
        << QStringLiteral(R"(<question type="multichoice"><name><text>Старый</text></name>
<questiontext format="html"><text>Что на рисунке?</text></questiontext>
<image>images/old.png</image><image_base64>%1</image_base64>
<answer fraction="100"><text>круг</text></answer><answer fraction="0"><text>квадрат</text></answer></question>)")
               .arg(QString::fromLatin1(kPng.toBase64()))
        << false << "TypZ=11 Ques=«Что на рисунке?» Eta=круг|квадрат R=1,0 Qpic=old.png Lev=1 Term=Старый"
        << "";
    // The items 1 and 3 are frog and newt. Swapping their answers changes nothing in Moodle, but
    // an ordering has one right sequence only. The extra answer "insect" plays no part in the
    // refusal.
    QTest::newRow("matching whose right sides repeat, as Moodle's own sample")
        << R"(<question type="matching"><name><text>Animals</text></name>
<questiontext format="html"><text>Classify the animals.</text></questiontext>
<subquestion format="html"><text>frog</text><answer><text>amphibian</text></answer></subquestion>
<subquestion format="html"><text>cat</text><answer><text>mammal</text></answer></subquestion>
<subquestion format="html"><text>newt</text><answer><text>amphibian</text></answer></subquestion>
<subquestion format="html"><text></text><answer><text>insect</text></answer></subquestion></question>)"
        << false
        << "пропущен: у пунктов 1 и 3 один и тот же ответ «amphibian»: в упорядочении верным был бы только "
           "один их порядок, а Moodle принимает оба"
        << "";
    QTest::newRow("no right answer is skipped")
        << R"(<question type="multichoice"><questiontext><text>?</text></questiontext>
<answer fraction="0"><text>1</text></answer><answer fraction="0"><text>2</text></answer></question>)"
        << false << "пропущен: нет верного варианта ответа"
        << "";
}

void TestQuestions::xmlKinds()
{
    QFETCH(QString, body);
    QFETCH(bool, asExercise);
    QFETCH(QString, expected);
    QFETCH(QString, note);
    QStringList notes;
    // The column chooses between the two sets of options, and the call fills the notes that are
    // looked at next.
    QCOMPARE(convertFirst(Format::MoodleXml, xmlOf(body), asExercise ? exercises() : tests(), &notes), expected);
    // Notes are looked at only for rows that name one, and that one has to match a whole note.
    // Others may be present; the failure message prints them all.
    if (!note.isEmpty())
        QVERIFY2(notes.contains(note), qPrintable(notes.join(u'\n')));
}

void TestQuestions::giftKinds_data()
{
    QTest::addColumn<QString>("gift");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("note");
    // The line starting with // is a comment and leaves nothing in the row, and the name between
    // the double colons becomes the topic. The answer marked = is right, those marked ~ are wrong.
    QTest::newRow("single choice with a name")
        << "// комментарий\n::Сочетания::Сколько сочетаний из 5 по 2? {=10 ~20 ~25}"
        << "TypZ=1 Ques=«Сколько сочетаний из 5 по 2?» Eta=10|20|25 R=1,0,0 Lev=1 Term=Сочетания"
        << "";
    // With no = among the answers, the positive weights decide what is right. The text after # is
    // feedback, which is dropped and reported.
    QTest::newRow("several right by weights, answers on lines of their own")
        << "Отметьте чётные {\n~%50%2\n~%50%4 # да\n~%-100%3\n}"
        << "TypZ=2 Ques=«Отметьте чётные» Eta=2|4|3 R=1,1,0 Lev=1"
        << "не переносятся: отзывы к ответам";
    QTest::newRow("true") << "Вероятность не больше единицы {T}"
                          << "TypZ=1 Ques=«Вероятность не больше единицы» Eta=Верно|Неверно R=1,0 Lev=1"
                          << "";
    QTest::newRow("false with feedback") << "P(A) < 0 бывает {FALSE#нет#да}"
                                         << "TypZ=1 Ques=«P(A) < 0 бывает» Eta=Верно|Неверно R=0,1 Lev=1"
                                         << "";
    // Answers marked = without any ~ make it a typed answer. A reference needs full weight, so the
    // one with %50% goes to the note.
    QTest::newRow("short answer") << "Как называется A ∪ B? {=объединение =сумма =%50%плюс}"
                                  << "TypZ=3 Ques=«Как называется A ∪ B?» Eta=объединение|сумма R=1,1 Lev=1"
                                  << "отброшены ответы: «плюс» (50 %)";
    QTest::newRow("numerical with our tolerance") << "P = ? {#0.25:0.005}"
                                                  << "TypZ=5 Ques=«P = ?» Eta= R= Res=0.25 Lev=1"
                                                  << "";
    // A range is turned into its middle and half its width: (1 + 3) / 2 = 2 with a tolerance of 1.
    // Our own tolerance for 2 is 0.04, so the difference is reported.
    QTest::newRow("numerical range") << "Число от 1 до 3 {#1..3}"
                                     << "TypZ=5 Ques=«Число от 1 до 3» Eta= R= Res=2 Lev=1"
                                     << "допуск Moodle 1 заменён нашим: 2 % (±0.04)";
    QTest::newRow("numerical answers with weights") << "x = ? {#\n=2:0.04\n=%50%3:0.1}"
                                                    << "TypZ=5 Ques=«x = ?» Eta= R= Res=2 Lev=1"
                                                    << "отброшены ответы: «3» (50 %)";
    // The part after ~ has no number, only feedback for whatever else is typed, so it must not be
    // read as a broken number. The tolerance 2 gives way to 2 % of 3, which is 0.06.
    QTest::newRow("numerical with feedback for any other answer, as Moodle writes it")
        << "::Q::What is 3? {#3:2~#Completely wrong}"
        << "TypZ=5 Ques=«What is 3?» Eta= R= Res=3 Lev=1 Term=Q"
        << "допуск Moodle 2 заменён нашим: 2 % (±0.06)";
    // The first answer may come without =. The entry with weight 0 and * stands for any other
    // answer, so the list of dropped answers does not mention it, while 5 at 50 % is listed.
    QTest::newRow("numerical: the first answer without =, weights, feedback")
        << "x = ? {#4:1#близко =%50%5 =%0%*#любое другое}"
        << "TypZ=5 Ques=«x = ?» Eta= R= Res=4 Lev=1"
        << "отброшены ответы: «5» (50 %)";
    // The minus signs have to be told from the two dots of the range: (-5 + -1) / 2 = -3, half the
    // width is 2, and the tolerance is taken from the absolute value, 0.06.
    QTest::newRow("numerical: a range below zero") << "Число? {#-5..-1}"
                                                   << "TypZ=5 Ques=«Число?» Eta= R= Res=-3 Lev=1"
                                                   << "допуск Moodle 2 заменён нашим: 2 % (±0.06)";
    // A weight of 100 counts as a full answer, and 0.05 is 2 % of 2.5, so only the answer at 25 %
    // is left to report.
    QTest::newRow("numerical: a weighted list on lines of its own") << "x = ? {#\n=%100%2.5:0.05\n=%25%2\n}"
                                                                    << "TypZ=5 Ques=«x = ?» Eta= R= Res=2.5 Lev=1"
                                                                    << "отброшены ответы: «2» (25 %)";
    // The marker at the start sets the format of the question, and each answer can override it for
    // itself. As plain text <b> and <да> remain characters, as HTML the tags go, and the asterisks
    // of Markdown stay in the text.
    QTest::newRow("format markers on the question and its answers")
        << "::Ф::[plain]a <b> c? {=[plain]<да> ~[html]<b>нет</b> ~[markdown]*может*}"
        << "TypZ=1 Ques=«a <b> c?» Eta=<да>|нет|*может* R=1,0,0 Lev=1 Term=Ф"
        << "";
    QTest::newRow("a marker with the short answer") << "Как? {=[plain]так}"
                                                    << "TypZ=3 Ques=«Как?» Eta=так R=1 Lev=1"
                                                    << "";
    // The thin space and the zero-width joiner are written as escapes, since they could not be
    // seen or told apart in the source.
    QTest::newRow("entities beyond the common ones")
        << "[html]&frasl;&sube;&euro;&thinsp;&zwj;&Alpha;&CounterClockwiseContourIntegral; {=a ~b}"
        << QString::fromUtf16(u"TypZ=1 Ques=«⁄⊆€\u2009\u200dΑ∳» Eta=a|b R=1,0 Lev=1") << "";
    QTest::newRow("matching with one answer for two items is refused")
        << "::Животные::Сопоставьте {=frog -> amphibian =cat -> mammal =newt -> amphibian}"
        << "пропущен: у пунктов 1 и 3 один и тот же ответ «amphibian»: в упорядочении верным был бы только "
           "один их порядок, а Moodle принимает оба"
        << "";
    QTest::newRow("matching into ordering") << "Упорядочьте {=2³ -> 1 =4! -> 3 =C(5,2) -> 2}"
                                            << "TypZ=4 Ques=«Упорядочьте» Eta=2³|4!|C(5,2) R=1,3,2 Lev=1"
                                            << "";
    // A backslash takes away the special meaning of the next character and vanishes itself; the
    // doubled ones here are single in the file. In the last answer the first ~ starts a wrong
    // answer and the second is part of its text.
    QTest::newRow("escaped special characters")
        << "Что значит \\= в a\\{b\\}\\: и \\#1? {=равенство ~\\~ тильда}"
        << "TypZ=1 Ques=«Что значит = в a{b}: и #1?» Eta=равенство|~ тильда R=1,0 Lev=1"
        << "";
    QTest::newRow("html with entities and a line break")
        << "[html]<p>Строка&nbsp;1<br>&laquo;строка&raquo; 2</p> {=<b>да</b> ~нет}"
        << "TypZ=1 Ques=«Строка 1\n«строка» 2» Eta=да|нет R=1,0 Lev=1"
        << "";
    // Text after the answer block shows that the block fills a gap in the sentence. Both halves
    // are joined with a row of underscores where the block stood.
    QTest::newRow("missing word")
        << "Сумма вероятностей полной группы {=равна ~меньше} единице."
        << "TypZ=1 Ques=«Сумма вероятностей полной группы _____ единице.» Eta=равна|меньше R=1,0 Lev=1"
        << "";
    // The file pic.png is written by giftKinds() into the folder it passes along; the next row
    // names one that is not there.
    QTest::newRow("picture beside the file")
        << "[html]<img src=\"pic.png\"><p>Что на рисунке?</p> {=круг ~квадрат}"
        << "TypZ=11 Ques=«Что на рисунке?» Eta=круг|квадрат R=1,0 Qpic=pic.png Lev=1"
        << "";
    QTest::newRow("picture missing beside the file") << "[html]<img src=\"none.png\">? {=a ~b}"
                                                     << "пропущен: рисунка none.png нет в файле"
                                                     << "";
    // Empty braces ask for a free text, while no braces at all, in the row below, mean that
    // nothing is asked. Both are refused, each under its own name.
    QTest::newRow("essay") << "Опишите опыт {}"
                           << "пропущен: вида «эссе» в системе нет"
                           << "";
    QTest::newRow("description") << "Просто текст без ответа"
                                 << "пропущен: вида «описание (без ответа)» в системе нет"
                                 << "";
    QTest::newRow("six options") << "? {=1 ~2 ~3 ~4 ~5 ~6}"
                                 << "пропущен: вариантов ответа 6, а в задании их не больше пяти"
                                 << "";
}

void TestQuestions::giftKinds()
{
    QFETCH(QString, gift);
    QFETCH(QString, expected);
    QFETCH(QString, note);
    // A fresh folder for each row, removed with its content at the end of the call. It plays the
    // part of the folder the GIFT file lies in, so the picture has to be in it before the
    // conversion.
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("pic.png")), kPng));
    QStringList notes;
    QCOMPARE(convertFirst(Format::Gift, gift.toUtf8(), tests(), &notes, dir.path()), expected);
    if (!note.isEmpty())
        QVERIFY2(notes.contains(note), qPrintable(notes.join(u'\n')));
}

// An option of 0 means that no level was given on the command line. The rows cover the sources of
// a level and which one wins: the option over a tag, and 1 when nothing fits.
void TestQuestions::levels_data()
{
    QTest::addColumn<QString>("gift");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("level");
    QTest::newRow("from a tag comment") << "// [tag:level-2]\n? {=a ~b}" << 0 << 2;
    // The word is accepted in Russian too, with a capital letter and a blank before the number; a
    // second tag that is no level does no harm.
    QTest::newRow("from a Russian tag") << "// [tag:Уровень 4] [tag:другое]\n? {=a ~b}" << 0 << 4;
    QTest::newRow("from the category") << "$CATEGORY: $course$/top/ТВ/уровень_3\n\n? {=a ~b}" << 0 << 3;
    // The category ends with its own line, so the question directly below, with no blank line
    // between, must not become part of it.
    QTest::newRow("a question on the line after the category")
        << "$CATEGORY: $course$/top/уровень 2\n::Сразу::? {=a ~b}" << 0 << 2;
    QTest::newRow("--level for all, over a tag") << "// [tag:уровень 2]\n? {=a ~b}" << 5 << 5;
    QTest::newRow("none: 1") << "? {=a ~b}" << 0 << 1;
    QTest::newRow("a tag outside 1..5 is no level") << "// [tag:уровень 7]\n? {=a ~b}" << 0 << 1;
}

void TestQuestions::levels()
{
    QFETCH(QString, gift);
    QFETCH(int, option);
    QFETCH(int, level);
    const ParseResult r = parseGift(gift.toUtf8(), QString());
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.questions.size(), 1);
    // The 0 of the data table is turned into an empty option here; passed on as a number it would
    // count as a given level.
    const Conversion c =
        convertQuestion(r.questions.first(), tests(option ? std::optional<int>(option) : std::nullopt));
    // The row has to be checked before it is dereferenced on the next line; QVERIFY leaves the
    // test if it is empty.
    QVERIFY(c.row);
    QCOMPARE(c.row->level, level);
}

void TestQuestions::malformed_data()
{
    QTest::addColumn<bool>("xml");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("error");
    const QString good = QStringLiteral(
        R"(<question type="truefalse"><name><text>Хороший</text></name><questiontext><text>?</text></questiontext>
<answer fraction="100"><text>true</text></answer><answer fraction="0"><text>false</text></answer></question>)");
    QTest::newRow("xml: an element not closed")
        << true
        << xmlOf(good + QStringLiteral("\n<question "
                                       "type=\"multichoice\"><name><text>Плохой</text></name>\n<questiontext><text>?</"
                                       "questiontext></question>"))
        << "строка 6, вопрос «Плохой»: Opening and ending tag mismatch.";
    QTest::newRow("xml: not a quiz") << true << QByteArray("<?xml version=\"1.0\"?>\n<html><body/></html>")
                                     << "строка 2: файл не в формате Moodle XML: первый элемент <html>, а не <quiz>";
    QTest::newRow("xml: a fraction that is no number")
        << true
        << xmlOf(good + QStringLiteral("\n<question type=\"multichoice\"><name><text>Доля</text></name>\n<answer "
                                       "fraction=\"много\"><text>1</text></answer></question>"))
        << "строка 5, вопрос «Доля»: доля оценки ответа «много» — не число";
    QTest::newRow("xml: a numerical answer that is no number")
        << true
        << xmlOf(QStringLiteral("<question type=\"numerical\"><name><text>Число</text></name><answer "
                                "fraction=\"100\"><text>пять</text></answer></question>"))
        << "строка 3, вопрос «Число»: ответ «пять» числового вопроса — не число";
    // The at signs are not in the base64 alphabet. The picture has to be reported as damaged and
    // not be decoded to something shorter.
    QTest::newRow("xml: a picture whose base64 is broken")
        << true
        << xmlOf(QStringLiteral(
               "<question type=\"multichoice\"><name><text>Рисунок</text></name><questiontext><text>?</text><file "
               "name=\"a.png\" encoding=\"base64\">@@@</file></questiontext></question>"))
        << "строка 3, вопрос «Рисунок»: файл a.png: испорчена кодировка base64";
    QTest::newRow("gift: an answer block not closed")
        << false << QByteArray("::Хороший::? {T}\n\n::Плохой::Сколько {=1 ~2\n~3\n\n::Третий:: ? {F}")
        << "строка 3, вопрос «Плохой»: скобка { не закрыта";
    QTest::newRow("gift: an answer without = or ~")
        << false << QByteArray("? {T}\n\n\nВыберите {1 =2}")
        << "строка 4, вопрос «Выберите»: ответ «1» не начинается знаком = или ~";
    QTest::newRow("gift: a weight that is no number")
        << false << QByteArray("Выберите {~%много%1 =2}")
        << "строка 1, вопрос «Выберите»: вес ответа записан неверно: нужно %число%";
    QTest::newRow("gift: a numerical answer that is no number")
        << false << QByteArray("::Число::Сколько? {#пять}")
        << "строка 1, вопрос «Число»: ответ «пять» числового вопроса — не число";
    QTest::newRow("gift: two answer blocks") << false << QByteArray("::Два::a {=1 ~2} b {=3 ~4}")
                                             << "строка 1, вопрос «Два»: у вопроса больше одного блока ответов";
    QTest::newRow("gift: a matching pair without an arrow")
        << false << QByteArray("::Пары::? {=a -> 1 =b}") << "строка 1, вопрос «Пары»: в паре «b» нет знака ->";
}

void TestQuestions::malformed()
{
    QFETCH(bool, xml);
    QFETCH(QByteArray, data);
    QFETCH(QString, error);
    // GIFT gets an empty folder here, as none of these rows names a picture. The whole message is
    // compared, with its line and the question's name, because the person running the import
    // searches the file by them.
    const ParseResult r = xml ? parseMoodleXml(data) : parseGift(data, QString());
    QCOMPARE(r.error, error);
}

void TestQuestions::malformedFileImportsNothing()
{
    // The store is declared before the connection, so the connection is released first when the
    // test ends. The other tests with a store keep this order.
    DemoStore store;
    QVERIFY2(store.ok(), qPrintable(store.error()));
    const ConnectionPtr c = store.connect();
    // The number of tasks and the list of pictures are taken before the import and compared after
    // its failure: that is how the test sees that nothing was written.
    const int before = rows(c, QStringLiteral("Select * from Tasks"));
    const QStringList picturesBefore = QDir(store.folder()).entryList(QDir::Files);
    // A good question with a picture first, then a broken one.
    const QString path = store.dir() + QStringLiteral("/bad.xml");
    QVERIFY(writeFile(path, xmlOf(QStringLiteral(R"(<question type="multichoice"><name><text>Хороший</text></name>
<questiontext format="html"><text><![CDATA[<img src="@@PLUGINFILE@@/new.png">?]]></text>%1</questiontext>
<answer fraction="100"><text>1</text></answer><answer fraction="0"><text>2</text></answer></question>
<question type="numerical"><name><text>Плохой</text></name><answer fraction="100"><text>x</text></answer></question>)")
                                      .arg(fileElement(QStringLiteral("new.png"), kPng)))));
    QuestionImportReport report;
    QString error;
    // The two numbers are the discipline and the section. The call must fail as a whole although
    // the first question could be imported.
    QVERIFY(!importQuestions(c, QuestionImport{path, 1, 1, tests(), {}}, {}, &report, &error));
    QCOMPARE(
        error,
        QStringLiteral(
            "Файл %1 (Moodle XML) содержит ошибку: строка 6, вопрос «Плохой»: ответ «x» числового вопроса — не число")
            .arg(path));
    QCOMPARE(rows(c, QStringLiteral("Select * from Tasks")), before);
    QCOMPARE(QDir(store.folder()).entryList(QDir::Files), picturesBefore);

    // A section the discipline does not have: nothing either.
    const QString good = store.dir() + QStringLiteral("/good.gift");
    // The file itself is sound, so a refusal can come only from the section, 99.
    QVERIFY(writeFile(good, "? {T}"));
    QVERIFY(!importQuestions(c, QuestionImport{good, 1, 99, tests(), {}}, {}, &report, &error));
    QCOMPARE(error, QStringLiteral("В дисциплине 1 нет раздела с номером 99"));
    QCOMPARE(rows(c, QStringLiteral("Select * from Tasks")), before);
}

void TestQuestions::picturesGoToTheWorkingFolder()
{
    DemoStore store;
    QVERIFY2(store.ok(), qPrintable(store.error()));
    const ConnectionPtr c = store.connect();
    // A different picture already holds the name; the same one is used as it is.
    QVERIFY(writeFile(QDir(store.folder()).filePath(QStringLiteral("graph.png")), kOtherPng));
    // This name is taken by the very bytes the file brings, so the import should neither write a
    // copy nor list the picture as new.
    QVERIFY(writeFile(QDir(store.folder()).filePath(QStringLiteral("same.png")), kPng));
    const QString path = store.dir() + QStringLiteral("/pics.xml");
    QVERIFY(writeFile(path, xmlOf(QStringLiteral(R"(<question type="multichoice"><name><text>Тема</text></name>
<questiontext format="html"><text><![CDATA[<p><img src="@@PLUGINFILE@@/graph.png"></p><p>Какая функция?</p>]]></text>%1</questiontext>
<answer fraction="100"><text>x²</text></answer><answer fraction="0"><text>x³</text></answer></question>
<question type="numerical"><name><text>Тема 2</text></name>
<questiontext format="html"><text><![CDATA[<p><img src="@@PLUGINFILE@@/same.png"></p>Сколько?]]></text>%2</questiontext>
<answer fraction="100"><text>4</text><tolerance>0.08</tolerance></answer></question>
<question type="essay"><name><text>Эссе</text></name><questiontext><text>Опишите</text></questiontext></question>)")
                                      .arg(fileElement(QStringLiteral("graph.png"), kPng),
                                           fileElement(QStringLiteral("same.png"), kPng)))));
    QuestionImportReport report;
    QString error;
    QVERIFY2(importQuestions(c, QuestionImport{path, 1, 2, tests(), {}}, {}, &report, &error), qPrintable(error));
    // The three questions read are accounted for: two imported and one skipped with its reason. A
    // question of an unknown kind does not stop the others.
    QCOMPARE(report.read, 3);
    QCOMPARE(report.imported, 2);
    QCOMPARE(report.skipped, QStringList{QStringLiteral("строка 9, вопрос «Эссе»: вида «эссе» в системе нет")});
    // The name graph.png was held by other bytes, so the new picture got a number before its
    // extension. Only pictures actually added are listed, so same.png is absent. The next two
    // checks show that the new file has the new bytes and the old one was not overwritten.
    QCOMPARE(report.pictures, QStringList{QStringLiteral("graph-2.png")});
    QCOMPARE(readFile(QDir(store.folder()).filePath(QStringLiteral("graph-2.png"))), kPng);
    QCOMPARE(readFile(QDir(store.folder()).filePath(QStringLiteral("graph.png"))), kOtherPng);
    // New tasks are numbered above the existing ones, so everything from the first new number on
    // is what this import added.
    const QString sql = QStringLiteral("Select * from Tasks Where NumTZ >= %1").arg(report.numbers.first());
    // Checks the columns the formats do not carry along with those they do. The first row refers
    // to the picture by its new name, graph-2.png. The second is type 15, a numerical task (5)
    // with a picture above it (plus 10): its answers are Null and the 4 is in Res.
    QCOMPARE(tavix::test::rowTexts(
                 c, sql,
                 {QStringLiteral("NumDis"), QStringLiteral("NumRazd"), QStringLiteral("Met"), QStringLiteral("TypZ"),
                  QStringLiteral("Qpic"), QStringLiteral("Eta1"), QStringLiteral("Eta3"), QStringLiteral("R1"),
                  QStringLiteral("Res"), QStringLiteral("Vrem"), QStringLiteral("Lev"), QStringLiteral("Term"),
                  QStringLiteral("Pr1"), QStringLiteral("KolV"), QStringLiteral("N1"), QStringLiteral("S5"),
                  QStringLiteral("Kre"), QStringLiteral("Cod2"), QStringLiteral("Snd")}),
             (QStringList{QStringLiteral("1,2,1,11,graph-2.png,x²,Null,1,0,60,1,Тема,0,0,0,0,0,0,Null"),
                          QStringLiteral("1,2,1,15,same.png,Null,Null,0,4,60,1,Тема 2,0,0,0,0,0,0,Null")}));
    QCOMPARE(report.numbers, (QList<qint64>{report.numbers.first(), report.numbers.first() + 1}));
    QVERIFY(report.numbers.first() > 1000);
}

// The exported names are relative, so the same name leads to the copy beside the GIFT file and to
// the original in the working folder. Both must have the same bytes.
void TestQuestions::giftPicturesBesideTheFile()
{
    DemoStore store;
    QVERIFY2(store.ok(), qPrintable(store.error()));
    const ConnectionPtr c = store.connect();
    QTemporaryDir out;
    QuestionExportReport exported;
    QString error;
    const QString gift = out.filePath(QStringLiteral("s1.gift"));
    QVERIFY2(exportQuestions(c, QuestionExport{1, 1, false, Format::Gift, gift}, {}, &exported, &error),
             qPrintable(error));
    // With an empty list the loop below would check nothing and the test would pass for no reason.
    QVERIFY(!exported.pictures.isEmpty());
    // The constant view keeps the loop from detaching the list, that is, from copying it just to
    // read it.
    for (const QString& p : std::as_const(exported.pictures))
        QCOMPARE(readFile(out.filePath(p)), readFile(QDir(store.folder()).filePath(p)));
}

// The format travels as an int and is cast back in roundTrip. The four rows are the two formats
// crossed with the two tables.
void TestQuestions::roundTrip_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("asExercises");
    QTest::newRow("tasks through Moodle XML") << int(Format::MoodleXml) << false;
    QTest::newRow("tasks through GIFT") << int(Format::Gift) << false;
    QTest::newRow("exercises through Moodle XML") << int(Format::MoodleXml) << true;
    QTest::newRow("exercises through GIFT") << int(Format::Gift) << true;
}

// Every field both sides have comes back: type, text, picture, references and what is right,
// result, level, topic (tasks), hint (exercises), and whether it is in use (Moodle XML only).
void TestQuestions::roundTrip()
{
    QFETCH(int, format);
    QFETCH(bool, asExercises);
    DemoStore store;
    QVERIFY2(store.ok(), qPrintable(store.error()));
    const ConnectionPtr c = store.connect();
    QTemporaryDir out;
    const QString file =
        out.filePath(format == int(Format::MoodleXml) ? QStringLiteral("bank.xml") : QStringLiteral("bank.gift"));
    // Tasks and exercises differ in the name of the table and of its key; the rest of the test is
    // the same for both.
    const QString table = asExercises ? QStringLiteral("Upr") : QStringLiteral("Tasks");
    const QString key = asExercises ? QStringLiteral("NumZU") : QStringLiteral("NumTZ");
    const bool xml = format == int(Format::MoodleXml);
    // Each section is written to the same file and imported into section 5, which keeps growing.
    // The original rows stay apart because they are selected by their own section number.
    for (int section = 1; section <= 4; ++section) {
        QuestionExportReport exported;
        QString error;
        QVERIFY2(
            exportQuestions(c, QuestionExport{1, section, asExercises, Format(format), file}, {}, &exported, &error),
            qPrintable(error));
        // The demo consists of kinds both formats can hold, so a skipped row on the way out is a
        // failure and not a matter for the report.
        QVERIFY2(exported.skipped.isEmpty(), qPrintable(exported.skipped.join(u'\n')));
        const QString original = QStringLiteral("Select * from %1 Where NumDis = 1 and NumRazd = %2 Order by %3")
                                     .arg(table)
                                     .arg(section)
                                     .arg(key);
        const int count = rows(c, original);
        QCOMPARE(exported.exported, count);
        // Into section 5 of the discipline, then compared with the original rows.
        QuestionImportReport imported;
        // The level is left open so that it has to come from the file; a given one would cover up
        // a level lost on export.
        QVERIFY2(importQuestions(c, QuestionImport{file, 1, 5, ImportOptions{asExercises, std::nullopt}, {}}, {},
                                 &imported, &error),
                 qPrintable(error));
        QVERIFY2(imported.skipped.isEmpty(), qPrintable(imported.skipped.join(u'\n')));
        QCOMPARE(imported.imported, count);
        // The pictures are already in the folder under the same names with the same bytes. A
        // listed one would mean that the bytes had changed on the way.
        QVERIFY2(imported.pictures.isEmpty(),
                 qPrintable(imported.pictures.join(u' '))); // the same pictures, by name and bytes
        // The copies are found by their numbers and not by their section, which also holds the
        // copies of earlier sections. The first arg call fills %1 and both places of %2, the
        // second fills %3. For an empty list value(0) gives 0 instead of reading past the end.
        const QString copies = QStringLiteral("Select * from %1 Where %2 >= %3 Order by %2")
                                   .arg(table, key)
                                   .arg(imported.numbers.value(0));
        const QStringList back = exchanged(c, copies, asExercises, xml, store.folder());
        const QStringList before = exchanged(c, original, asExercises, xml, store.folder());
        // The sizes are compared first, because the loop uses the index of one list for the other.
        QCOMPARE(back.size(), before.size());
        for (int i = 0; i < back.size(); ++i)
            QVERIFY2(back[i] == before[i],
                     qPrintable(QStringLiteral("\nback:   %1\nbefore: %2").arg(back[i], before[i])));
    }
}

void TestQuestions::giftEncodings_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("result"); // the question's text, or the error
    const QByteArray cp1251 = "// \xea\xee\xec\xec\xe5\xed\xf2\xe0\xf0\xe8\xe9\n\xd1\xea\xee\xeb\xfc\xea\xee? {=1 ~2}";
    // The mark must be removed: otherwise it would be the first character of the question's text.
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + QStringLiteral("Сколько? {=1 ~2}").toUtf8() << QString() << "Сколько?";
    QTest::newRow("cp1251 without --encoding is refused at its line")
        << cp1251 << QString()
        << "ошибка: строка 1: текст не в кодировке UTF-8; если файл записан в другой кодировке, укажите её "
           "параметром --encoding (например, --encoding cp1251)";
    QTest::newRow("cp1251 with --encoding cp1251") << cp1251 << "cp1251"
                                                   << "Сколько?";
    // The first question is sound and the bad byte comes after two line feeds, so the count has to
    // reach 3. The file is refused as a whole.
    QTest::newRow("an invalid byte on the third line")
        << QByteArray("? {T}\n\n\xff? {F}") << QString()
        << "ошибка: строка 3: текст не в кодировке UTF-8; если файл записан в другой кодировке, укажите её "
           "параметром --encoding (например, --encoding cp1251)";
    // The data is plain ASCII and would read in any case, yet an unknown name is refused instead
    // of being ignored.
    QTest::newRow("an encoding nobody knows") << QByteArray("? {T}") << "cp99999"
                                              << "ошибка: кодировка cp99999 неизвестна (пример: --encoding cp1251)";
}

void TestQuestions::giftEncodings()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, encoding);
    QFETCH(QString, result);
    const ParseResult r = parseGift(data, QString(), encoding);
    // Success and failure are brought to one string. For a list without questions value(0) gives
    // an empty one, which fails the comparison but does not crash.
    QCOMPARE(r.ok() ? r.questions.value(0).text.text : QStringLiteral("ошибка: ") + r.error, result);
}

// Pictures are checked before anything is written: what the windows cannot show and what is over
// the limit is skipped with the reason. They go only into the discipline's working folder, which
// is never made: without it nothing is added and the message names it.
void TestQuestions::picturesCheckedFolderKept()
{
    DemoStore store;
    QVERIFY2(store.ok(), qPrintable(store.error()));
    const ConnectionPtr c = store.connect();
    // The start is a real PNG and the zeros alone reach the limit, so the file exceeds it by the
    // size of kPng. It can thus be refused for its size only, not for its format.
    const QByteArray big = kPng + QByteArray(kMaxPictureBytes, '\0');
    auto question = [](const QString& name, const QString& picture, const QByteArray& bytes) {
        return QStringLiteral(R"(<question type="multichoice"><name><text>%1</text></name>
<questiontext format="html"><text><![CDATA[<img src="@@PLUGINFILE@@/%2">?]]></text>%3</questiontext>
<answer fraction="100"><text>1</text></answer><answer fraction="0"><text>2</text></answer></question>)")
            .arg(name, picture, fileElement(picture, bytes));
    };
    const QString path = store.dir() + QStringLiteral("/pictures.xml");
    // The first file has the extension of a PNG and 4096 letters in it: the content decides, not
    // the name. The good question comes last to show that the two refusals do not end the import.
    QVERIFY(writeFile(path, xmlOf(question(QStringLiteral("Шум"), QStringLiteral("big.png"), QByteArray(4096, 'x')) +
                                  question(QStringLiteral("Большой"), QStringLiteral("huge.png"), big) +
                                  question(QStringLiteral("Хороший"), QStringLiteral("fine.png"), kPng))));
    QuestionImportReport report;
    QString error;
    QVERIFY2(importQuestions(c, QuestionImport{path, 1, 1, tests(), {}}, {}, &report, &error), qPrintable(error));
    QCOMPARE(report.imported, 1);
    QCOMPARE(
        report.skipped,
        (QStringList{
            QStringLiteral("строка 3, вопрос «Шум»: файл big.png — не рисунок PNG, JPEG, GIF или BMP"),
            QStringLiteral("строка 5, вопрос «Большой»: рисунок huge.png больше 10 МБ (%1 байт)").arg(big.size())}));
    QCOMPARE(report.pictures, QStringList{QStringLiteral("fine.png")});
    // A refused picture must leave nothing behind in the folder.
    QVERIFY(!QFileInfo::exists(QDir(store.folder()).filePath(QStringLiteral("big.png"))));

    // The discipline's folder named where nothing is: reported, not made, nothing added.
    QTemporaryDir elsewhere;
    // Two levels are missing here, the folder and its parent. The last check looks for the parent,
    // so even a half-made path would be noticed.
    const QString missing = elsewhere.filePath(QStringLiteral("нет/tv"));
    QString why;
    QVERIFY(c->execute(QStringLiteral("UPDATE Disc SET WrkDir = '%1' WHERE NumDis = 1").arg(missing), &why));
    // Counted again, because the first import of this test has added a task.
    const int before = rows(c, QStringLiteral("Select * from Tasks"));
    const QString again = store.dir() + QStringLiteral("/again.xml");
    QVERIFY(writeFile(again, xmlOf(question(QStringLiteral("Ещё"), QStringLiteral("more.png"), kOtherPng))));
    QVERIFY(!importQuestions(c, QuestionImport{again, 1, 1, tests(), {}}, {}, &report, &error));
    // Only the beginning is compared, up to the path; the wording after it is left free.
    QVERIFY2(error.startsWith(QStringLiteral("Рабочей папки дисциплины 1 нет: %1").arg(missing)), qPrintable(error));
    QCOMPARE(rows(c, QStringLiteral("Select * from Tasks")), before);
    QVERIFY(!QFileInfo::exists(elsewhere.filePath(QStringLiteral("нет"))));
}

void TestQuestions::commandReportForScripts_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("tsv") << "tsv";
    QTest::newRow("json") << "json";
}

// import-questions as the administrator runs it, its report for a script: the new tasks' numbers,
// what was skipped and changed, one record each.
void TestQuestions::commandReportForScripts()
{
    QFETCH(QString, format);
    QTemporaryDir dir;
    // Runs the tool as a process of its own with the temporary folder as its working folder. The
    // relative names demo and q.gift below are resolved there, and the demo has to exist before
    // the import can be given its configuration.
    const tavix::test::AdminResult demo = tavix::test::runAdminTool(
        QStringLiteral(TAVIX_ADMIN), {QStringLiteral("init-demo"), QStringLiteral("demo")}, dir.path());
    QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("q.gift")),
                      "::Один::Сколько? {#3:2~#нет}\n\n::Эссе::Опишите {}\n\n::Два::Верно? {T}\n"));
    const tavix::test::AdminResult r = tavix::test::runAdminTool(
        QStringLiteral(TAVIX_ADMIN),
        {QStringLiteral("import-questions"), QStringLiteral("--config"), dir.filePath(QStringLiteral("demo/tavix.ini")),
         QStringLiteral("q.gift"), QStringLiteral("--discipline"), QStringLiteral("1"), QStringLiteral("--section"),
         QStringLiteral("1"), QStringLiteral("--format"), format},
        dir.path());
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    if (format == u"tsv") {
        // Empty parts are dropped so that the line break at the end does not count as a record.
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QStringLiteral("kind\twhere\twhat"));
        // A record of a new task leaves the middle column empty and has the number in the last
        // one. The pattern is anchored at both ends, so it matches whole lines only.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^task\t\t[0-9]+$"))).size(), 2);
        QVERIFY2(lines.contains(QStringLiteral("skipped\tстрока 3, вопрос «Эссе»\tвида «эссе» в системе нет")),
                 qPrintable(r.out));
        // What follows reads the output as JSON and is meant for the other row.
        return;
    }
    // Output that is not valid JSON gives an empty object, in which the counts read as 0 and the
    // comparisons fail.
    const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(json.value(QStringLiteral("read")).toInt(), 3);
    QCOMPARE(json.value(QStringLiteral("imported")).toInt(), 2);
    QCOMPARE(json.value(QStringLiteral("numbers")).toArray().size(), 2);
    // Here the place and the reason form one text joined by a colon, while the tab-separated
    // report above gives them a column each.
    QCOMPARE(json.value(QStringLiteral("skipped")).toArray().first().toString(),
             QStringLiteral("строка 3, вопрос «Эссе»: вида «эссе» в системе нет"));
}

// Makes a main function with a core application and no window system, so the test also runs where
// there is no display. The moc include has to follow because the class with Q_OBJECT is defined in
// this source and not in a header.
QTEST_GUILESS_MAIN(TestQuestions)
#include "tst_questions.moc"
