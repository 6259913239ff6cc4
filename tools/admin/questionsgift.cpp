// GIFT: Moodle's plain-text question format. Questions are separated by blank lines; "//" starts a
// comment line ("// [tag:...]" and "// [id:...]" carry tags and an id number of the next question);
// "$CATEGORY:" sets the category; "::name::" names a question; the answers stand in braces.

#include "questions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <iconv.h>

namespace tavix::admin::questions {

namespace {

// Escaped special characters stand as characters of the private use area while a question is
// taken apart, and come back afterwards.
constexpr char16_t kEscapeBase = 0xE000;
// A character's index here is its offset from kEscapeBase: '~' is 0, '=' is 1 and the backslash,
// the last, is 6. protect, restore and escape all read this string, so a character added here is
// handled by all three. Offsets must stay below 0x20, which stands for an escaped line break.
const QString kSpecial = QStringLiteral("~=#{}:\\");

// Replaces each escape pair by one private character, so that later searches for '{', '=', '#' or
// "::" find real marks and not escaped ones. For example "a\=b" becomes 'a', U+E001, 'b'. A
// backslash before some other character, or at the very end, stays in the text as it is.
QString protect(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar n = s[i + 1];
            const qsizetype k = kSpecial.indexOf(n);
            if (k >= 0) {
                out += QChar(char16_t(kEscapeBase + k));
                // Both characters are consumed. With two backslashes followed by '=', the second
                // backslash is therefore not taken as the start of an escape, and the '=' remains
                // a mark.
                ++i;
                continue;
            }
            if (n == u'n') {
                out += QChar(char16_t(kEscapeBase + 0x20)); // an escaped line break
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// Run this on a piece after it has been cut out. Called earlier, it would bring back characters
// that the splitting would then take for marks. Each private character is replaced by exactly one
// character, so the length does not change.
QString restore(QString s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= kEscapeBase && c < kEscapeBase + kSpecial.size())
            s[i] = kSpecial[c - kEscapeBase];
        else if (c == kEscapeBase + 0x20)
            s[i] = u'\n';
    }
    return s;
}

// The counterpart of protect for writing. A line break becomes a backslash and 'n' because run()
// works line by line: a raw blank line would end the question, and a raw line starting with "//"
// would be dropped as a comment.
QString escape(const QString& s)
{
    QString out;
    for (QChar c : s) {
        if (kSpecial.contains(c))
            out += u'\\';
        if (c == u'\n') {
            out += QStringLiteral("\\n");
            continue;
        }
        out += c;
    }
    return out;
}

std::optional<double> number(QString s)
{
    s = restore(s).trimmed();
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Takes a leading "[html]", "[moodle]", "[plain]" or "[markdown]" off `s` and gives the format it
// names, or `otherwise`.
QString takeFormat(QString* s, const QString& otherwise)
{
    // The pattern is anchored at the start, so a bracketed word farther on stays text, and so does
    // a name that is not in the list.
    static const QRegularExpression formatRe(QStringLiteral(R"(^\s*\[(html|moodle|plain|markdown)\])"));
    const auto m = formatRe.match(*s);
    if (!m.hasMatch())
        return otherwise;
    *s = s->mid(m.capturedLength());
    // The match holds its own reference to the string it was made from, so its captures remain
    // valid after *s has been shortened.
    const QString f = m.captured(1);
    return f == u"html"       ? QStringLiteral("html")
           : f == u"plain"    ? QStringLiteral("plain_text")
           : f == u"markdown" ? QStringLiteral("markdown")
                              : QStringLiteral("moodle_auto_format");
}

// A text of the question in its format; an answer or feedback may name its own as a prefix.
RichText textOf(QString raw, const QString& format)
{
    // An empty `format` means that the question named none. The fallback to Moodle's automatic
    // format is applied here and not in readQuestion, which passes the empty value along.
    const QString own = takeFormat(&raw, format);
    raw = restore(raw);
    return richTextOf(raw, own.isEmpty() ? QStringLiteral("moodle_auto_format") : own);
}

// The body is still in its protected form: the readers look in it for '#', a weight, "->" or ':'
// first, and call restore on the parts they cut out.
struct Piece {
    QChar mark;   // '=' or '~' (or none)
    QString body; // after the mark, with weight and feedback
};

// Splits answers at their '=' and '~' marks (escaped ones are protected already).
QList<Piece> splitAnswers(const QString& block)
{
    QList<Piece> out;
    for (QChar c : block) {
        if (c == u'=' || c == u'~') {
            out << Piece{c, QString()};
            continue;
        }
        // Only the first piece can lack a mark, since later text is added to a piece that is
        // already open. White space before the first mark makes no piece. "5 =6" gives an unmarked
        // "5 " and a '=' piece "6", and readQuestion refuses the unmarked one.
        if (out.isEmpty()) {
            if (c.isSpace())
                continue;
            out << Piece{QChar(), QString()};
        }
        out.last().body += c;
    }
    return out;
}

// Reads a file in one pass: run() groups lines into questions and gives each to readQuestion,
// which hands numerical and matching answers to their own readers. m_category carries over from
// question to question, so a second run on the same object would start in the last category of the
// first.
class Gift {
public:
    explicit Gift(const QString& baseDir) : m_baseDir(baseDir) {}

    // Reading stops at the first bad question. The result then holds the questions before it
    // together with the error, so a caller has to test ok() before using the list, as parseGift
    // does.
    ParseResult run(const QString& text)
    {
        ParseResult r;
        const QStringList lines = text.split(u'\n');
        QStringList current;
        int start = 0;
        QStringList pendingTags;
        // Ends the question gathered so far. With nothing gathered it succeeds without effect, so
        // several blank lines in a row count as one. False means that r.error is set and reading
        // must stop.
        auto flush = [&]() -> bool {
            if (current.isEmpty())
                return true;
            const QString joined = current.join(u'\n');
            current.clear();
            if (joined.trimmed().startsWith(QStringLiteral("$CATEGORY:"))) {
                m_category = joined.trimmed().mid(10).trimmed();
                return true;
            }
            Question q;
            q.line = start;
            q.category = m_category;
            // The tags gathered since the previous question go to this one and are then cleared,
            // so they do not pass on to the next. A tag line inside a question counts for it too,
            // because the tags are collected when the question is closed.
            q.tags = pendingTags;
            pendingTags.clear();
            if (!readQuestion(joined, &q, &r.error))
                return false;
            r.questions << q;
            return true;
        };
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            // Splitting at '\n' leaves the '\r' of Windows line ends on the line.
            if (line.endsWith(u'\r'))
                line.chop(1);
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith(QStringLiteral("//"))) {
                static const QRegularExpression tagRe(QStringLiteral(R"(\[tag:([^\]]*)\])"));
                for (auto it = tagRe.globalMatch(trimmed); it.hasNext();)
                    pendingTags << it.next().captured(1).trimmed();
                // A comment line is left out without closing the question around it, so it may
                // stand between two answers.
                continue;
            }
            if (trimmed.isEmpty()) {
                if (!flush())
                    return r;
                continue;
            }
            // A category stands on its own line; a question may follow on the next one.
            if (current.isEmpty() && trimmed.startsWith(QStringLiteral("$CATEGORY:"))) {
                m_category = trimmed.mid(10).trimmed();
                continue;
            }
            // The number counts from 1 and is that of the question's first own line, not of the
            // tags or category above it.
            if (current.isEmpty())
                start = i + 1;
            current << line;
        }
        // The last question need not be followed by a blank line. The return value is not needed
        // here, as an error is already in r.
        flush();
        return r;
    }

private:
    bool fail(const Question& q, const QString& what, QString* error)
    {
        *error = q.where() + QStringLiteral(": ") + what;
        return false;
    }

    // Works from the outside in: name, format prefix, brace block, general feedback, and then the
    // kind of question by what is left in the block. The order of the tests matters: an empty
    // block is an essay, a leading '#' means numerical, a lone T or F means true/false, and what
    // remains is split at its marks.
    bool readQuestion(const QString& raw, Question* q, QString* error)
    {
        QString s = protect(raw).trimmed();
        // ::name::
        if (s.startsWith(QStringLiteral("::"))) {
            // The search starts at 2 to pass over the opening pair. Colons written as "\:" are
            // protected by now, so "::a\:\:b::" ends at the last pair and gives the name "a::b".
            const qsizetype end = s.indexOf(QStringLiteral("::"), 2);
            if (end < 0)
                return fail(*q, QStringLiteral("название вопроса не закрыто знаками ::"), error);
            q->name = restore(s.mid(2, end - 2)).trimmed();
            s = s.mid(end + 2).trimmed();
        }
        const QString format = takeFormat(&s, QString());
        const qsizetype open = s.indexOf(u'{');
        if (open < 0) {
            if (s.contains(u'}'))
                return fail(*q, QStringLiteral("закрывающая скобка } без открывающей"), error);
            q->type = QStringLiteral("description");
            q->text = textOf(s, format);
            return true;
        }
        const qsizetype close = s.indexOf(u'}', open + 1);
        if (close < 0)
            return fail(*q, QStringLiteral("скобка { не закрыта"), error);
        if (s.indexOf(u'{', open + 1) >= 0 && s.indexOf(u'{', open + 1) < close)
            return fail(*q, QStringLiteral("скобка { внутри ответов; знак { в тексте пишется как \\{"), error);
        const QString after = s.mid(close + 1).trimmed();
        if (after.contains(u'{') || after.contains(u'}'))
            return fail(*q, QStringLiteral("у вопроса больше одного блока ответов"), error);
        QString textPart = s.left(open).trimmed();
        // Text after the braces means that the answers stood inside a sentence: "Cats {~hate
        // =like} fish" gives the text "Cats _____ fish".
        if (!after.isEmpty())
            textPart += QStringLiteral(" _____ ") + after; // the missing-word form
        q->text = textOf(textPart, format);
        QString block = s.mid(open + 1, close - open - 1);
        // "####" ends the answers with the general feedback.
        if (const qsizetype fb = block.indexOf(QStringLiteral("####")); fb >= 0) {
            // The feedback is cut off before the block is split, as a '=' or '~' in it would
            // otherwise start another answer. The hint keeps the text alone, without the format.
            q->hint = textOf(block.mid(fb + 4), format).text;
            block = block.left(fb);
        }
        const QString trimmed = block.trimmed();
        if (trimmed.isEmpty()) {
            q->type = QStringLiteral("essay");
            return true;
        }
        if (trimmed.startsWith(u'#'))
            return readNumerical(trimmed.mid(1), q, error);
        static const QRegularExpression trueFalse(QStringLiteral(R"(^(T|TRUE|F|FALSE)\s*(#.*)?$)"),
                                                  QRegularExpression::CaseInsensitiveOption |
                                                      QRegularExpression::DotMatchesEverythingOption);
        if (const auto m = trueFalse.match(trimmed); m.hasMatch()) {
            q->type = QStringLiteral("truefalse");
            // Both answers are stored, true first, and the letter decides which of them gets the
            // fraction 1: {F} gives true 0 and false 1.
            const bool truth = m.captured(1).toUpper().startsWith(u'T');
            q->answers << Answer{RichText{QStringLiteral("true"), {}}, truth ? 1.0 : 0.0, {}}
                       << Answer{RichText{QStringLiteral("false"), {}}, truth ? 0.0 : 1.0, {}};
            if (!m.captured(2).isEmpty())
                q->dropped << QStringLiteral("отзывы к ответам");
            return true;
        }
        const QList<Piece> pieces = splitAnswers(trimmed);
        for (const Piece& p : pieces)
            if (p.mark.isNull())
                return fail(*q,
                            QStringLiteral("ответ «%1» не начинается знаком = или ~").arg(restore(p.body).trimmed()),
                            error);
        if (trimmed.contains(QStringLiteral("->")))
            return readMatching(pieces, format, q, error);
        bool anyWrongMark = false;
        for (const Piece& p : pieces)
            anyWrongMark = anyWrongMark || p.mark == u'~';
        // A single '~' makes the block a choice. With '=' alone, as in {=four =4}, the answers are
        // alternative right texts of a short answer.
        q->type = anyWrongMark ? QStringLiteral("multichoice") : QStringLiteral("shortanswer");
        bool anyRight = false, feedback = false;
        for (const Piece& p : pieces) {
            QString body = p.body;
            // Feedback is cut off before the weight and the text are read. It is noted as dropped
            // when there is something after the '#', so a bare '#' leaves no note.
            if (const qsizetype h = body.indexOf(u'#'); h >= 0) {
                feedback = feedback || !body.mid(h + 1).trimmed().isEmpty();
                body = body.left(h);
            }
            Answer a;
            // The mark gives the default and a weight overrides it: "~%50%Paris" gets 0.5 and
            // "=%80%Rome" gets 0.8. The '=' still counts for anyRight, whatever the weight says.
            a.fraction = p.mark == u'=' ? 1.0 : 0.0;
            anyRight = anyRight || p.mark == u'=';
            static const QRegularExpression weight(QStringLiteral(R"(^\s*%(-?[0-9.]+)%)"));
            if (const auto m = weight.match(body); m.hasMatch()) {
                const auto w = number(m.captured(1));
                // The pattern takes digits and points in any arrangement, so "%1.2.3%" matches it
                // and is refused here.
                if (!w)
                    return fail(*q, QStringLiteral("вес ответа %1 — не число").arg(m.captured(0).trimmed()), error);
                a.fraction = *w / 100;
                body = body.mid(m.capturedLength());
            } else if (body.trimmed().startsWith(u'%')) {
                return fail(*q, QStringLiteral("вес ответа записан неверно: нужно %число%"), error);
            }
            // A short answer is kept as plain characters: a format prefix is taken off and its
            // meaning ignored, and the text does not go through textOf.
            if (q->type == u"shortanswer") {
                QString plain = body.trimmed();
                takeFormat(&plain, QString());
                a.text = RichText{restore(plain).trimmed(), {}};
            } else {
                a.text = textOf(body.trimmed(), format);
            }
            q->answers << a;
        }
        if (q->type == u"multichoice")
            q->single = anyRight; // without an answer marked '=' every right answer carries a weight
        if (feedback)
            q->dropped << QStringLiteral("отзывы к ответам");
        return true;
    }

    // The numerical forms Moodle's own reader takes: answers split at '=' (the first may stand
    // without it), each with an optional %weight% (100 % without one), value:tolerance, min..max
    // or a value alone, and feedback after '#'; a '~' ends the answers with the feedback for any
    // other answer ({#3:2~#Completely wrong}). An answer "*" stands for any other answer.
    bool readNumerical(const QString& block, Question* q, QString* error)
    {
        q->type = QStringLiteral("numerical");
        QString text = block;
        auto droppedOnce = [&](const QString& what) {
            if (!q->dropped.contains(what))
                q->dropped << what;
        };
        if (const qsizetype tilde = text.indexOf(u'~'); tilde >= 0) {
            QString other = text.mid(tilde + 1).trimmed();
            if (other.startsWith(u'#'))
                other = other.mid(1);
            if (!other.trimmed().isEmpty())
                droppedOnce(QStringLiteral("отзыв к неверному ответу"));
            text = text.left(tilde);
        }
        QStringList bodies = text.split(u'=');
        // A leading '=' makes an empty first part: "=3 =4" splits into "", "3 " and "4". Removing
        // it lets {#3} and {#=3} read alike. An empty part later in the list stays and is refused
        // as not being a number.
        if (!bodies.isEmpty() && bodies.first().trimmed().isEmpty())
            bodies.removeFirst();
        if (bodies.isEmpty())
            return fail(*q, QStringLiteral("у числового вопроса нет ответа"), error);
        for (QString body : std::as_const(bodies)) {
            body = body.trimmed();
            Answer a;
            a.fraction = 1;
            // Weight, feedback and value are peeled off in this order, each step shortening
            // `body`: "%50%3:2#close" is left as "3:2".
            static const QRegularExpression weight(QStringLiteral(R"(^%(-?[0-9.]+)%)"));
            if (const auto m = weight.match(body); m.hasMatch()) {
                const auto w = number(m.captured(1));
                if (!w)
                    return fail(*q, QStringLiteral("вес ответа %1 — не число").arg(m.captured(0)), error);
                a.fraction = *w / 100;
                body = body.mid(m.capturedLength()).trimmed();
            } else if (body.startsWith(u'%')) {
                return fail(*q, QStringLiteral("вес ответа записан неверно: нужно %число%"), error);
            }
            if (const qsizetype h = body.indexOf(u'#'); h >= 0) {
                if (!body.mid(h + 1).trimmed().isEmpty())
                    droppedOnce(QStringLiteral("отзывы к ответам"));
                body = body.left(h).trimmed();
            }
            if (restore(body) == u"*") {
                if (a.fraction > 0)
                    return fail(*q, QStringLiteral("ответ * (любое число) с оценкой выше нуля не переносится"), error);
                droppedOnce(QStringLiteral("ответ * (любое другое число)"));
                continue;
            }
            // A range is stored as its middle and half its width: "1..5" becomes 3 with tolerance
            // 2. A body that starts with ".." is not taken as a range; it goes on to the plain
            // value and is refused there.
            if (const qsizetype range = body.indexOf(QStringLiteral("..")); range > 0) {
                const auto lo = number(body.left(range)), hi = number(body.mid(range + 2));
                if (!lo || !hi)
                    return fail(*q, QStringLiteral("промежуток «%1» — не два числа").arg(restore(body)), error);
                // Fifteen significant digits hide the rounding of binary fractions: the middle of
                // 0.1..0.2 is written as 0.15 and not as 0.15000000000000002.
                a.text = RichText{QString::number((*lo + *hi) / 2, 'g', 15), {}};
                a.tolerance = *hi - (*lo + *hi) / 2;
            } else {
                const qsizetype colon = body.indexOf(u':');
                const auto value = number(colon > 0 ? body.left(colon) : body);
                if (!value)
                    return fail(*q, QStringLiteral("ответ «%1» числового вопроса — не число").arg(restore(body)),
                                error);
                a.text = RichText{QString::number(*value, 'g', 15), {}};
                // Without a colon the tolerance is a set value of zero, not an absent one, so
                // writeGift writes such an answer as "3:0".
                a.tolerance = 0.0;
                if (colon > 0) {
                    const auto t = number(body.mid(colon + 1));
                    if (!t)
                        return fail(*q, QStringLiteral("допуск «%1» — не число").arg(restore(body.mid(colon + 1))),
                                    error);
                    a.tolerance = *t;
                }
            }
            q->answers << a;
        }
        // The loop drops "*" answers of zero weight, so a block of nothing else arrives here with
        // an empty list.
        if (q->answers.isEmpty())
            return fail(*q, QStringLiteral("у числового вопроса нет ответа"), error);
        return true;
    }

    bool readMatching(const QList<Piece>& pieces, const QString& format, Question* q, QString* error)
    {
        q->type = QStringLiteral("matching");
        for (const Piece& p : pieces) {
            if (p.mark != u'=')
                return fail(*q, QStringLiteral("пара соответствия начинается знаком ~, а не ="), error);
            // The first arrow divides the pair, and later ones belong to the answer: "a->b->c"
            // pairs "a" with "b->c". The left side is rich text in the question's format, the
            // right side plain text.
            const qsizetype arrow = p.body.indexOf(QStringLiteral("->"));
            if (arrow < 0)
                return fail(*q, QStringLiteral("в паре «%1» нет знака ->").arg(restore(p.body).trimmed()), error);
            SubQuestion s;
            s.text = textOf(p.body.left(arrow).trimmed(), format);
            s.answer = restore(p.body.mid(arrow + 2)).trimmed();
            q->subquestions << s;
        }
        return true;
    }

    QString m_baseDir;
    QString m_category;
};

} // namespace

namespace {

// The text of a GIFT file: UTF-8 (a byte-order mark allowed), or the encoding given. False with the
// line of the first byte that is not a character of it.
bool decodeGift(const QByteArray& data, const QString& encoding, QString* text, QString* error)
{
    QByteArray bytes = data;
    const bool utf8 = encoding.isEmpty() || encoding.compare(QStringLiteral("utf-8"), Qt::CaseInsensitive) == 0 ||
                      encoding.compare(QStringLiteral("utf8"), Qt::CaseInsensitive) == 0;
    if (utf8 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.mid(3);
    iconv_t cd = iconv_t(-1);
    if (!utf8) {
        cd = iconv_open("UTF-8", encoding.toLatin1().constData());
        if (cd == iconv_t(-1)) {
            *error = QStringLiteral("кодировка %1 неизвестна (пример: --encoding cp1251)").arg(encoding);
            return false;
        }
    }
    // Lines are decoded one at a time so that a bad byte can be reported with its line number.
    const QList<QByteArray> lines = bytes.split('\n');
    QStringList out;
    out.reserve(lines.size());
    bool ok = true;
    // A failure ends the loop through `ok` instead of returning, so that the converter is closed
    // below on this way out as well.
    for (int i = 0; i < lines.size() && ok; ++i) {
        QString line;
        if (utf8) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            line = decoder.decode(lines[i]);
            ok = !decoder.hasError();
        } else {
            // This leaves room for four output bytes, the longest UTF-8 sequence, for each input
            // byte. The extra four keep the buffer from being empty for an empty line.
            QByteArray converted(lines[i].size() * 4 + 4, Qt::Uninitialized);
            char* in = const_cast<char*>(lines[i].constData());
            size_t inLeft = size_t(lines[i].size());
            char* dst = converted.data();
            size_t dstLeft = size_t(converted.size());
            // Called without buffers, iconv goes back to its initial state, so the shift state of
            // one line does not reach the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            ok = iconv(cd, &in, &inLeft, &dst, &dstLeft) != size_t(-1) && inLeft == 0;
            line = QString::fromUtf8(converted.constData(), qsizetype(dst - converted.data()));
        }
        if (!ok)
            *error = utf8 ? QStringLiteral("строка %1: текст не в кодировке UTF-8; если файл записан в другой "
                                           "кодировке, укажите её параметром --encoding (например, --encoding cp1251)")
                                .arg(i + 1)
                          : QStringLiteral("строка %1: байт, которого нет в кодировке %2").arg(i + 1).arg(encoding);
        out << line;
    }
    if (cd != iconv_t(-1))
        iconv_close(cd);
    if (ok)
        *text = out.join(u'\n');
    return ok;
}

} // namespace

ParseResult parseGift(const QByteArray& data, const QString& baseDir, const QString& encoding)
{
    QString text;
    ParseResult r;
    if (!decodeGift(data, encoding, &text, &r.error))
        return r;
    r = Gift(baseDir).run(text);
    if (!r.ok())
        return r;
    // Pictures named by a plain file name are read from the file's folder.
    for (Question& q : r.questions) {
        QStringList names = q.text.pictures;
        for (const Answer& a : std::as_const(q.answers))
            names += a.text.pictures;
        for (const SubQuestion& s : std::as_const(q.subquestions))
            names += s.text.pictures;
        for (const QString& name : std::as_const(names)) {
            // A picture that cannot be opened is passed over without an error. Its name stays in
            // the text's list with no entry in `files`, and the import then skips the question
            // through pictureProblem.
            QFile f(QDir(baseDir).filePath(name));
            if (!baseDir.isEmpty() && f.open(QIODevice::ReadOnly))
                q.files << EmbeddedFile{name, f.readAll()};
        }
    }
    return r;
}

// A known suffix decides alone. For other names the start of the data is examined, and '<' as its
// first visible character means XML.
Format guessFormat(const QString& fileName, const QByteArray& data)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"xml")
        return Format::MoodleXml;
    if (suffix == u"gift" || suffix == u"txt")
        return Format::Gift;
    QByteArray head = data.left(64);
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.mid(3);
    return head.trimmed().startsWith('<') ? Format::MoodleXml : Format::Gift;
}

namespace {

// The "[html]" prefix is read back as the format of the whole question, which textOf then applies
// to answers and hint too. That is why giftAnswer and the hint are written without a prefix.
QString giftText(const RichText& t)
{
    const QString html = textToHtml(t.text, t.pictures.value(0), t.pictureBeside);
    // Pictures beside the GIFT file: referenced by their plain names.
    QString local = html;
    local.replace(QStringLiteral("@@PLUGINFILE@@/"), QString());
    return QStringLiteral("[html]") + escape(local);
}

QString giftAnswer(const RichText& t)
{
    return escape(
        textToHtml(t.text, t.pictures.value(0), t.pictureBeside).replace(QStringLiteral("@@PLUGINFILE@@/"), QString()));
}

// 0.5 gives "%50%" and a third gives "%33.33333%". The test for a point ends the trimming at the
// whole number; without it "100" would be cut down to "1".
QString weightText(double fraction)
{
    QString s = QString::number(fraction * 100, 'f', 5);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return QStringLiteral("%") + s + QStringLiteral("%");
}

} // namespace

QByteArray writeGift(const QList<Question>& questions)
{
    QString out;
    QString category;
    for (const Question& q : questions) {
        if (q.category != category && !q.category.isEmpty()) {
            category = q.category;
            out += QStringLiteral("$CATEGORY: %1\n\n").arg(category);
        }
        for (const QString& tag : q.tags)
            out += QStringLiteral("// [tag:%1]\n").arg(tag);
        if (!q.name.isEmpty())
            out += QStringLiteral("::%1::").arg(escape(q.name));
        out += giftText(q.text);
        out += QStringLiteral(" {");
        if (q.type == u"multichoice") {
            for (const Answer& a : q.answers) {
                out += QStringLiteral("\n\t");
                // When several answers may be right, none is written with '=', because
                // readQuestion takes a single '=' as the sign of a one-answer question. The
                // weights alone tell right from wrong.
                if (q.single)
                    out += a.fraction >= 1 ? QStringLiteral("=") : QStringLiteral("~");
                else
                    out += QStringLiteral("~") + weightText(a.fraction);
                out += giftAnswer(a.text);
            }
        } else if (q.type == u"shortanswer") {
            for (const Answer& a : q.answers)
                out += QStringLiteral("\n\t=") + (a.fraction >= 1 ? QString() : weightText(a.fraction)) +
                       escape(a.text.text);
        } else if (q.type == u"numerical") {
            // This '#' is the first visible character in the braces, which is what makes
            // readQuestion treat the block as numerical.
            out += u'#';
            for (const Answer& a : q.answers)
                out += QStringLiteral("\n\t=") + (a.fraction >= 1 ? QString() : weightText(a.fraction)) +
                       escape(a.text.text) +
                       (a.tolerance ? u':' + escape(QString::number(*a.tolerance, 'g', 15)) : QString());
        } else if (q.type == u"matching") {
            for (const SubQuestion& s : q.subquestions)
                out += QStringLiteral("\n\t=") + giftAnswer(s.text) + QStringLiteral(" -> ") + escape(s.answer);
        }
        // The hint has to come last, since what follows "####" up to the closing brace is read as
        // feedback. A '#' inside an answer is written as "\#", so it cannot be mistaken for this
        // mark.
        if (!q.hint.isEmpty())
            out += QStringLiteral("\n\t####") + escape(textToHtml(q.hint));
        out += QStringLiteral("\n}\n\n");
    }
    return out.toUtf8();
}

} // namespace tavix::admin::questions
