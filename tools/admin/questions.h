#pragma once
// Question banks in the formats other systems exchange: Moodle XML and GIFT. A file is read into
// `Question`s (what the file says, in its own terms), each question is turned into a task row of
// Tasks or Upr (`convertQuestion`), and task rows are turned back into questions for export.
// Plain functions; the commands in questionscommands.cpp reach the store.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tavix::admin::questions {

enum class Format { MoodleXml, Gift };

// A file carried by the question (a picture): its name and bytes.
struct EmbeddedFile {
    QString name;
    QByteArray data;
};

// A piece of text as the file gives it, already turned into plain text, with the pictures it
// shows in their order (names as referenced, @@PLUGINFILE@@/ and folders removed).
struct RichText {
    QString text;
    QStringList pictures;
    bool pictureBeside = false; // the first picture floats on the left of the text
};

struct Answer {
    RichText text;
    double fraction = 0;             // share of the mark, 0..1 (negative for a penalty)
    std::optional<double> tolerance; // numerical: the absolute tolerance of the file
};

struct SubQuestion {
    RichText text;  // the item on the left (empty: a distractor)
    QString answer; // what it is matched with
};

struct Question {
    int line = 0; // where the question begins in the file
    QString type; // the file's kind: multichoice, truefalse, shortanswer, numerical,
                  // matching, ordering, essay, description, cloze, calculated, ...
    QString name;
    RichText text;
    QList<Answer> answers;
    QList<SubQuestion> subquestions;
    bool single = true;   // multichoice: one answer to choose
    bool useCase = false; // shortanswer: letter case counts
    bool hidden = false;
    QStringList tags;
    QString category;
    QString hint;              // the first hint, or the general feedback when there is none
    QList<EmbeddedFile> files; // files of the question text and of its answers
    QStringList dropped;       // what the reader saw and left out (units, feedback of answers, ...)

    // "строка 12, вопрос «Сочетания»" for messages.
    QString where() const;
};

struct ParseResult {
    QList<Question> questions;
    QString error; // empty when the file read well
    bool ok() const { return error.isEmpty(); }
};

// `baseDir`: where GIFT pictures referenced by a plain file name are looked up. A GIFT file is
// UTF-8 unless `encoding` names another (cp1251, koi8-r, ...); a byte that is no character of it
// is an error at its line.
ParseResult parseMoodleXml(const QByteArray& data);
ParseResult parseGift(const QByteArray& data, const QString& baseDir, const QString& encoding = QString());
// By the file's name (.xml, .gift, .txt) or, failing that, its first character.
Format guessFormat(const QString& fileName, const QByteArray& data);

// ---------------------------------------------------------------- text

// HTML to plain text: tags removed, line breaks from <br>, paragraphs, list items and table
// rows, entities decoded, blanks collapsed as a browser does, pictures collected.
RichText htmlToText(const QString& html);
// Plain text to HTML for a Moodle text field; `picture` (a file name) shown above the text, or
// floating on its left when `beside`.
QString textToHtml(const QString& text, const QString& picture = QString(), bool beside = false);
QString decodeEntities(const QString& s);
// The text of a Moodle text field in its format (html, moodle_auto_format, plain_text, markdown).
RichText richTextOf(const QString& raw, const QString& format);

// ---------------------------------------------------------------- task rows

// The task types and what the testing window does with them.
enum class TaskType {
    SingleChoice = 1,
    MultipleChoice = 2,
    TextEntry = 3,
    Ordering = 4,
    Numeric = 5,
    PictureSingleChoice = 6,
    PictureMultipleChoice = 7,
    PictureOrdering = 9,
};
constexpr int kPictureAboveText = 10; // added to the type: picture across, one line of text below
constexpr int kMaxAnswers = 5;
constexpr double kOurTolerance = 0.02; // relative, absolute for a result of 0
constexpr int kDefaultSeconds = 60;

// A row of Tasks or Upr as far as the exchange formats know it; the other columns get the values
// of a new task.
struct TaskRow {
    qint64 number = 0; // NumTZ or NumZU
    int typZ = 1;
    int level = 1;
    bool inUse = true;                    // Met
    QString question;                     // Ques
    QString picture;                      // Qpic, a file name in the working folder
    std::array<QString, kMaxAnswers> eta; // reference answers (empty = absent)
    std::array<double, kMaxAnswers> r{};  // right/wrong or rank
    double result = 0;                    // Res
    QString term;                         // Term (tests)
    QString hint;                         // Ukazaniya (exercises)
    int seconds = kDefaultSeconds;        // Vrem (tests)
    int answerCount() const;
};

struct ImportOptions {
    bool exercises = false;   // into Upr
    std::optional<int> level; // --level: the level of every task
};

// A converted question: the row, the pictures it needs, what was left out; or why it is skipped.
struct Conversion {
    std::optional<TaskRow> row;
    QStringList notes;    // what was changed or dropped
    QString skipped;      // why there is no row
    QStringList pictures; // the files the row names (question picture, answer pictures)
};

Conversion convertQuestion(const Question& q, const ImportOptions& options);

// The level a tag or a category name states: "уровень 3", "level-2", "Уровень_4", "lev5".
std::optional<int> levelOf(const QString& label);

// A task row back into a question of the exchange formats. `pictures` gives the bytes of each
// file the row names; `exercises` says the row is an exercise.
Question questionOf(const TaskRow& row, bool exercises);

// A category element (a "$CATEGORY:" line) goes before each question whose category differs from
// the one before it.
QByteArray writeMoodleXml(const QList<Question>& questions);
// GIFT has no files: the pictures are referenced by name, to be written beside the file.
QByteArray writeGift(const QList<Question>& questions);

} // namespace tavix::admin::questions
