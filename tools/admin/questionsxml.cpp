// Moodle XML: the <quiz> file of <question> elements that Moodle's question bank imports and exports.

#include "questions.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tavix::admin::questions {

namespace {

// HTML-like text without a format, or in Moodle's auto format, is read as HTML when it holds a tag.
bool looksLikeHtml(const QString& s)
{
    // The \b ends the tag name, so "<b>" matches but "<bar>" does not. A comparison such as "x <
    // 5" holds none of these names.
    static const QRegularExpression tag(
        QStringLiteral(
            R"(<\s*/?\s*(p|br|div|span|img|b|i|u|em|strong|sub|sup|ul|ol|li|table|tr|td|th|h[1-6]|font|a|pre)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    // A lone '&' is enough, as it may start a reference. Text like "R&D" still survives
    // htmlToText, which copies an '&' it can't resolve.
    return tag.match(s).hasMatch() || s.contains(u'&');
}

} // namespace

// Turns the raw content of a <text> into text and pictures by its format. Plain text and Markdown
// are only trimmed, "html" is converted, and any other format, an empty one included, is judged by
// its content. The choice matters for line ends: as plain text "a" and "b" on two lines stay
// apart, while as HTML they become "a b".
RichText richTextOf(const QString& raw, const QString& format)
{
    if (format == u"plain_text" || format == u"markdown")
        return RichText{raw.trimmed(), {}};
    if (format == u"html" || looksLikeHtml(raw))
        return htmlToText(raw);
    // Each line loses its outer blanks, then the whole loses empty lines at both ends. Those in
    // the middle stay.
    QStringList lines = raw.split(u'\n');
    for (QString& l : lines)
        l = l.trimmed();
    return RichText{lines.join(u'\n').trimmed(), {}};
}

namespace {

// What readBlock gathers from one element, whatever its kind. The strings are as found in the XML,
// mostly untrimmed and not yet converted from HTML; each branch of readQuestion takes the fields
// it needs.
struct Block {
    QString text;
    QString format;
    QString feedback;
    QString answer; // subquestion: the answer it is matched with
    QString tolerance;
    // Tells a missing <tolerance> from an empty one. The empty one is an error, as it is not a
    // number.
    bool hasTolerance = false;
    QList<EmbeddedFile> files;
};

// Pulls questions out of the XML stream in one forward pass. Each reading method is entered with
// m_xml on a start element and, when it succeeds, leaves it on the matching end element; the loops
// over readNextStartElement depend on this. A false result with an empty error string means the
// XML itself is broken, and run() then words the message.
class Reader {
public:
    explicit Reader(const QByteArray& data) : m_xml(data) {}

    // Stops at the first error. The result then holds the error together with the questions read
    // before it, so a caller has to look at the error before using the list.
    ParseResult run()
    {
        ParseResult r;
        if (!m_xml.readNextStartElement()) {
            r.error = m_xml.hasError() ? position() + QStringLiteral(": ") + m_xml.errorString()
                                       : QStringLiteral("файл пуст: в нём нет элемента <quiz>");
            return r;
        }
        if (m_xml.name() != u"quiz") {
            r.error = position() + QStringLiteral(": файл не в формате Moodle XML: первый элемент <%1>, а не <quiz>")
                                       .arg(m_xml.name().toString());
            return r;
        }
        // A question of type "category" sets the category for those that follow, up to the next
        // one. Questions before the first get an empty category.
        QString category;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"question") {
                // Without the skip, the next readNextStartElement would go down into this
                // element's children.
                m_xml.skipCurrentElement();
                continue;
            }
            Question q;
            // Taken before the children move the reader on, so messages name the line where the
            // question starts.
            q.line = int(m_xml.lineNumber());
            q.type = m_xml.attributes().value(QStringLiteral("type")).toString().trimmed().toLower();
            if (q.type.isEmpty()) {
                r.error = QStringLiteral("строка %1: у вопроса нет типа (атрибута type)").arg(q.line);
                return r;
            }
            if (!readQuestion(&q, &r.error)) {
                // readBlock leaves the message empty when the reader itself has failed, so it is
                // filled in here. A message already set by fail() is kept.
                if (r.error.isEmpty())
                    r.error = xmlError(q);
                return r;
            }
            // The category entry only carries a value and is not added to the list.
            if (q.type == u"category") {
                category = q.category;
                continue;
            }
            q.category = category;
            r.questions << q;
        }
        // readNextStartElement returns false both at the closing </quiz> and on broken XML, so the
        // end of the loop alone does not prove success.
        if (m_xml.hasError())
            r.error = position() + QStringLiteral(": ") + m_xml.errorString();
        return r;
    }

private:
    QString position() const { return QStringLiteral("строка %1").arg(m_xml.lineNumber()); }

    // The reader's own error, at its line, in the question it was reading.
    QString xmlError(const Question& q) const
    {
        Question at = q;
        at.line = int(m_xml.lineNumber());
        return at.where() + QStringLiteral(": ") + m_xml.errorString();
    }

    // Returning false lets a caller report and leave in one statement.
    bool fail(const Question& q, const QString& what, QString* error)
    {
        *error = q.where() + QStringLiteral(": ") + what;
        return false;
    }

    bool failWithReader(const Question& q, QString* error)
    {
        *error = xmlError(q);
        return false;
    }

    // The text of a <text> child, or of the element itself when it has none.
    QString readText() { return m_xml.readElementText(QXmlStreamReader::IncludeChildElements); }

    bool readFile(Block* b, const Question& q, QString* error)
    {
        EmbeddedFile f;
        f.name = m_xml.attributes().value(QStringLiteral("name")).toString();
        const QString encoding = m_xml.attributes().value(QStringLiteral("encoding")).toString();
        // This also moves the reader to the end of the element, which is why the name and encoding
        // are read above.
        QByteArray raw = readText().toLatin1();
        // Base64 in files is often wrapped into lines, and the strict decoding below stops at any
        // character outside its alphabet, blanks included.
        raw.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
        // A missing encoding attribute is taken to mean base64.
        if (!encoding.isEmpty() && encoding != u"base64")
            return fail(q, QStringLiteral("файл %1 в неизвестной кодировке %2").arg(f.name, encoding), error);
        auto decoded = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return fail(q, QStringLiteral("файл %1: испорчена кодировка base64").arg(f.name), error);
        f.data = *decoded;
        b->files << f;
        return true;
    }

    // An element holding <text>, perhaps <file>s, <feedback>, <answer> (of a subquestion), <tolerance>.
    bool readBlock(Block* b, const Question& q, QString* error)
    {
        b->format = m_xml.attributes().value(QStringLiteral("format")).toString();
        bool hadText = false;
        while (m_xml.readNextStartElement()) {
            const auto name = m_xml.name();
            if (name == u"text") {
                // The text is stored untrimmed, and if the element has several <text> children the
                // last one stays.
                b->text = readText();
                hadText = true;
            } else if (name == u"file") {
                if (!readFile(b, q, error))
                    return false;
            } else if (name == u"feedback") {
                // The nested element has the same shape, so the method calls itself. A separate
                // Block keeps its text and format from overwriting those of the outer element.
                Block fb;
                if (!readBlock(&fb, q, error))
                    return false;
                b->feedback = fb.text;
            } else if (name == u"answer") {
                Block a;
                if (!readBlock(&a, q, error))
                    return false;
                b->answer = a.text;
            } else if (name == u"tolerance") {
                b->tolerance = readText().trimmed();
                b->hasTolerance = true;
            } else {
                m_xml.skipCurrentElement();
            }
        }
        Q_UNUSED(hadText);
        // The loop also ends on broken XML, so only this check tells a complete block from a torn
        // one.
        return !m_xml.hasError();
    }

    // Anything but these three words, an empty element included, counts as false.
    static bool flag(const QString& s)
    {
        const QString t = s.trimmed().toLower();
        return t == u"1" || t == u"true" || t == u"yes";
    }

    // Accepts a decimal comma: "3,14" gives 3.14. Text with both signs, such as "1,234.5", turns
    // into "1.234.5" and is refused. The argument is a copy, so the caller's string keeps its
    // comma.
    static std::optional<double> number(QString s)
    {
        s = s.trimmed();
        s.replace(u',', u'.');
        bool ok = false;
        const double v = s.toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }

    // Fills q from the children in whatever order they come. Its type must be set before the call,
    // because answers are read differently by type. What depends on several children, such as the
    // old picture or the choice of hint, is settled after the loop. Content that has no place in
    // Question is named in dropped.
    bool readQuestion(Question* q, QString* error)
    {
        bool answerFeedback = false;
        // The name and the bytes come from two separate elements, so both are held until the loop
        // has ended.
        QString oldImage;
        QByteArray oldImageData;
        QString generalFeedback;
        while (m_xml.readNextStartElement()) {
            const QString name = m_xml.name().toString();
            if (name == u"name") {
                Block b;
                if (!readBlock(&b, *q, error))
                    return false;
                q->name = b.text.trimmed();
            } else if (name == u"category") {
                Block b;
                if (!readBlock(&b, *q, error))
                    return false;
                q->category = b.text.trimmed();
            } else if (name == u"questiontext") {
                Block b;
                if (!readBlock(&b, *q, error))
                    return false;
                q->text = richTextOf(b.text, b.format);
                // Files of the text, answers and subquestions share one list per question.
                // Pictures refer to them by name.
                q->files += b.files;
            } else if (name == u"generalfeedback") {
                Block b;
                if (!readBlock(&b, *q, error))
                    return false;
                generalFeedback = richTextOf(b.text, b.format).text;
            } else if (name == u"hint") {
                Block b;
                if (!readBlock(&b, *q, error))
                    return false;
                // The first hint with any text is kept.
                if (q->hint.isEmpty())
                    q->hint = richTextOf(b.text, b.format).text;
            } else if (name == u"answer") {
                const QString fraction = m_xml.attributes().value(QStringLiteral("fraction")).toString();
                Block b;
                if (!readBlock(&b, *q, error))
                    return false;
                Answer a;
                // An answer without the attribute is worth 0. The file gives percent and the
                // program keeps a share, so "50" is stored as 0.5; fractionText does the reverse.
                const auto f = number(fraction.isEmpty() ? QStringLiteral("0") : fraction);
                if (!f)
                    return fail(*q, QStringLiteral("доля оценки ответа «%1» — не число").arg(fraction), error);
                a.fraction = *f / 100;
                // Typed answers are compared as text, so they keep no pictures, and without a
                // format their content decides how they are read. Other answers count as HTML when
                // no format is given.
                if (q->type == u"numerical" || q->type == u"shortanswer")
                    a.text = RichText{decodeHtmlIfAny(b.text, b.format), {}};
                else
                    a.text = richTextOf(b.text, b.format.isEmpty() ? QStringLiteral("html") : b.format);
                if (b.hasTolerance) {
                    const auto t = number(b.tolerance);
                    if (!t)
                        return fail(*q, QStringLiteral("допуск «%1» — не число").arg(b.tolerance), error);
                    a.tolerance = *t;
                }
                // The feedback itself is not kept; the flag leads to a single note in dropped,
                // however many answers have one.
                if (!b.feedback.trimmed().isEmpty())
                    answerFeedback = true;
                q->files += b.files;
                q->answers << a;
            } else if (name == u"subquestion") {
                Block b;
                if (!readBlock(&b, *q, error))
                    return false;
                SubQuestion s;
                s.text = richTextOf(b.text, b.format.isEmpty() ? QStringLiteral("html") : b.format);
                // The matched answer is trimmed but not converted from HTML, unlike the text of
                // the subquestion.
                s.answer = b.answer.trimmed();
                q->files += b.files;
                q->subquestions << s;
            } else if (name == u"single") {
                q->single = flag(readText());
            } else if (name == u"usecase") {
                q->useCase = flag(readText());
            } else if (name == u"hidden") {
                q->hidden = flag(readText());
            } else if (name == u"tags") {
                // This inner loop ends at </tags>. Tags of blanks alone are left out.
                while (m_xml.readNextStartElement()) {
                    if (m_xml.name() == u"tag") {
                        Block b;
                        if (!readBlock(&b, *q, error))
                            return false;
                        if (!b.text.trimmed().isEmpty())
                            q->tags << b.text.trimmed();
                    } else {
                        m_xml.skipCurrentElement();
                    }
                }
            } else if (name == u"image") {
                // The picture of the question in files written before Moodle 2: its name here, its
                // bytes in <image_base64>.
                oldImage = readText().trimmed();
            } else if (name == u"image_base64") {
                QByteArray raw = readText().toLatin1();
                // Blanks go for the same reason as in readFile: the strict decoder would stop at
                // them.
                raw.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
                auto decoded = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded)
                    return fail(*q, QStringLiteral("рисунок <image_base64>: испорчена кодировка base64"), error);
                oldImageData = *decoded;
            } else if (name == u"units") {
                // readText joins the text of all nested elements, so an empty <units> leaves no
                // note while one with content does.
                if (!readText().trimmed().isEmpty())
                    q->dropped << QStringLiteral("единицы измерения");
            } else {
                m_xml.skipCurrentElement();
            }
            // readText and skipCurrentElement return no status, so an XML error inside them shows
            // up only here.
            if (m_xml.hasError())
                return failWithReader(*q, error);
        }
        if (m_xml.hasError())
            return failWithReader(*q, error);
        if (q->type == u"numerical") {
            // "*" is let through as the answer that matches anything. The rest must pass number(),
            // so "3,14" is valid, and its text stays as written.
            for (const Answer& a : std::as_const(q->answers))
                if (a.text.text != u"*" && !number(a.text.text))
                    return fail(*q, QStringLiteral("ответ «%1» числового вопроса — не число").arg(a.text.text), error);
        }
        if (!oldImageData.isEmpty()) {
            QString picture = oldImage;
            // Only the part after the last slash or backslash is kept: "folder/a.png" gives
            // "a.png". With no separator the index is -1 and the whole name remains.
            picture = picture.mid(std::max(picture.lastIndexOf(u'/'), picture.lastIndexOf(u'\\')) + 1);
            if (picture.isEmpty())
                picture = QStringLiteral("image");
            // The picture and the file must carry the same name, because writeFiles pairs them by
            // it.
            q->text.pictures << picture;
            q->files << EmbeddedFile{picture, oldImageData};
        } else if (!oldImage.isEmpty()) {
            q->dropped << QStringLiteral("рисунок %1 (в файле есть только его имя)").arg(oldImage);
        }
        // The general feedback takes the place of a missing hint. When both exist the hint stays
        // and the feedback is noted as dropped.
        if (q->hint.isEmpty())
            q->hint = generalFeedback;
        else if (!generalFeedback.isEmpty())
            q->dropped << QStringLiteral("общий отзыв");
        if (answerFeedback)
            q->dropped << QStringLiteral("отзывы к ответам");
        return true;
    }

    // Keeps just the text of richTextOf. With no format given, "&lt;5" becomes "<5", while "x < 5"
    // holds neither a tag nor an '&' and stays as it is.
    static QString decodeHtmlIfAny(const QString& raw, const QString& format)
    {
        return richTextOf(raw, format.isEmpty() ? QStringLiteral("moodle_auto_format") : format).text;
    }

    // Forward only: the attributes of an element can't be read once the reader has moved on to its
    // children, so each method takes them first.
    QXmlStreamReader m_xml;
};

// Gives a share as percent with at most five decimals: 0.3333333 gives "33.33333" and 0.5 gives
// "50".
QString fractionText(double fraction)
{
    QString s = QString::number(fraction * 100, 'f', 5);
    // The test for a point stops the loop in time: "100.00000" shrinks to "100." and then "100",
    // whose own zeros must stay.
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s;
}

// Closes <text> but leaves the outer element open, so the caller must end it and may add more
// children before that.
void writeText(QXmlStreamWriter& w, const QString& element, const QString& text, const QString& format = QString())
{
    w.writeStartElement(element);
    if (!format.isEmpty())
        w.writeAttribute(QStringLiteral("format"), format);
    w.writeStartElement(QStringLiteral("text"));
    // CDATA keeps the markup readable in the file. Other text is written as characters, which the
    // writer escapes.
    if (format == u"html" && !text.isEmpty())
        w.writeCDATA(text);
    else
        w.writeCharacters(text);
    w.writeEndElement();
}

void writeFiles(QXmlStreamWriter& w, const QStringList& pictures, const QList<EmbeddedFile>& files)
{
    for (const QString& p : pictures)
        for (const EmbeddedFile& f : files)
            if (f.name == p) {
                w.writeStartElement(QStringLiteral("file"));
                w.writeAttribute(QStringLiteral("name"), f.name);
                w.writeAttribute(QStringLiteral("path"), QStringLiteral("/"));
                w.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
                w.writeCharacters(QString::fromLatin1(f.data.toBase64()));
                w.writeEndElement();
                // Only the first file of that name is written, even if the list holds several.
                break;
            }
}

// Like writeText, leaves the outer element open, here after the text and its file, so that
// feedback or a matched answer can follow inside it.
void writeRich(QXmlStreamWriter& w, const QString& element, const RichText& t, const QList<EmbeddedFile>& files,
               const QString& fraction = QString())
{
    w.writeStartElement(element);
    // A null fraction, the default, means the element has no such attribute. fractionText gives
    // "0" for a zero share, which is not null and is written.
    if (!fraction.isNull())
        w.writeAttribute(QStringLiteral("fraction"), fraction);
    w.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
    w.writeStartElement(QStringLiteral("text"));
    // One picture fits the markup, so the first is taken here and its file alone below. For an
    // empty list value(0) gives an empty name and no picture is written.
    const QString html = textToHtml(t.text, t.pictures.value(0), t.pictureBeside);
    if (!html.isEmpty())
        w.writeCDATA(html);
    w.writeEndElement();
    writeFiles(w, t.pictures.mid(0, 1), files);
}

} // namespace

// A Reader goes through its data once, so each call makes a new one.
ParseResult parseMoodleXml(const QByteArray& data) { return Reader(data).run(); }

// Writes the questions in list order, in the form that Reader takes in. The helpers leave elements
// open, so the number of writeEndElement calls after each must match what it left; one too few
// would nest the next element inside the last.
QByteArray writeMoodleXml(const QList<Question>& questions)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("quiz"));
    QString category;
    for (const Question& q : questions) {
        // Neighbours with the same category share one entry: A, A, B gives two. It goes before the
        // question, as the reader applies it to what follows.
        if (q.category != category && !q.category.isEmpty()) {
            category = q.category;
            w.writeStartElement(QStringLiteral("question"));
            w.writeAttribute(QStringLiteral("type"), QStringLiteral("category"));
            writeText(w, QStringLiteral("category"), category);
            // The first call ends <category>, the second the <question> around it.
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeStartElement(QStringLiteral("question"));
        w.writeAttribute(QStringLiteral("type"), q.type);
        writeText(w, QStringLiteral("name"), q.name);
        w.writeEndElement();
        writeRich(w, QStringLiteral("questiontext"), q.text, q.files);
        w.writeEndElement();
        // Left empty because the hint has its own element below; the reader then finds no feedback
        // to weigh against it.
        writeText(w, QStringLiteral("generalfeedback"), QString(), QStringLiteral("html"));
        w.writeEndElement();
        w.writeTextElement(QStringLiteral("defaultgrade"), QStringLiteral("1"));
        w.writeTextElement(QStringLiteral("penalty"), QStringLiteral("0"));
        w.writeTextElement(QStringLiteral("hidden"), q.hidden ? QStringLiteral("1") : QStringLiteral("0"));
        if (q.type == u"multichoice") {
            w.writeTextElement(QStringLiteral("single"), q.single ? QStringLiteral("true") : QStringLiteral("false"));
            w.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("true"));
            w.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("abc"));
        } else if (q.type == u"shortanswer") {
            w.writeTextElement(QStringLiteral("usecase"), q.useCase ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (q.type == u"matching") {
            w.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("true"));
        }
        for (const Answer& a : q.answers) {
            // The same split as in readQuestion: typed answers go out as bare text in the
            // automatic format, the others as HTML with their picture.
            if (q.type == u"numerical" || q.type == u"shortanswer") {
                w.writeStartElement(QStringLiteral("answer"));
                w.writeAttribute(QStringLiteral("fraction"), fractionText(a.fraction));
                w.writeAttribute(QStringLiteral("format"), QStringLiteral("moodle_auto_format"));
                w.writeTextElement(QStringLiteral("text"), a.text.text);
                // No element is written without a tolerance, so its absence survives a round trip.
                // Fifteen digits print 0.1 as "0.1", where seventeen would show the rounding of
                // the binary value.
                if (a.tolerance)
                    w.writeTextElement(QStringLiteral("tolerance"), QString::number(*a.tolerance, 'g', 15));
            } else {
                writeRich(w, QStringLiteral("answer"), a.text, q.files, fractionText(a.fraction));
            }
            writeText(w, QStringLiteral("feedback"), QString(), QStringLiteral("html"));
            // Ends <feedback>, then the <answer> that both branches above left open.
            w.writeEndElement();
            w.writeEndElement();
        }
        // The matched answer goes inside <subquestion>, where readBlock looks for it, so that
        // element is ended only after it.
        for (const SubQuestion& s : q.subquestions) {
            writeRich(w, QStringLiteral("subquestion"), s.text, q.files);
            w.writeStartElement(QStringLiteral("answer"));
            w.writeTextElement(QStringLiteral("text"), s.answer);
            w.writeEndElement();
            w.writeEndElement();
        }
        if (!q.hint.isEmpty()) {
            // The hint is held as plain text, so it is turned into HTML to match the declared
            // format. The reader turns it back with richTextOf.
            writeText(w, QStringLiteral("hint"), textToHtml(q.hint), QStringLiteral("html"));
            w.writeEndElement();
        }
        // A question without tags gets no <tags> element at all.
        if (!q.tags.isEmpty()) {
            w.writeStartElement(QStringLiteral("tags"));
            for (const QString& t : q.tags) {
                w.writeStartElement(QStringLiteral("tag"));
                w.writeTextElement(QStringLiteral("text"), t);
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace tavix::admin::questions
