// Text of the exchange formats: HTML to plain text and back, levels named in tags and categories.

#include "questions.h"
#include "questionsentities.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QUrl>

namespace tavix::admin::questions {

namespace {

// Turns HTML into plain text plus a list of picture names, and plain text back into HTML.
// htmlToText walks the markup once; it and decodeEntities resolve character references through
// entity(), which looks names up in the table here. textToHtml writes its line breaks, blank runs
// and picture tag in forms that htmlToText reads back. The remaining functions read a level number
// from a label, describe a question for messages and count filled answers. Nothing changes between
// calls: the static tables and patterns are built on first use and then only read.
const QHash<QString, QString>& namedEntities()
{
    // The lambda runs on the first call only, and C++ makes that initialisation thread-safe. Later
    // calls get a reference to the same table.
    static const QHash<QString, QString> entities = [] {
        // Every name of HTML; the few below as this reader has always read them.
        QHash<QString, QString> e = htmlEntities();
        // These entries go in after the full list, and insert() replaces an existing key, so they
        // win over htmlEntities(). The value of "nbsp" matters most: htmlToText recognises a
        // non-breaking blank by comparing the result with a single blank.
        const std::pair<const char*, char32_t> table[] = {
            {"amp", U'&'},    {"lt", U'<'},     {"gt", U'>'},       {"quot", U'"'},   {"apos", U'\''},
            {"nbsp", U' '},   {"laquo", U'«'},  {"raquo", U'»'},    {"ndash", U'–'},  {"mdash", U'—'},
            {"hellip", U'…'}, {"lsquo", U'‘'},  {"rsquo", U'’'},    {"ldquo", U'“'},  {"rdquo", U'”'},
            {"bdquo", U'„'},  {"times", U'×'},  {"divide", U'÷'},   {"minus", U'−'},  {"plusmn", U'±'},
            {"middot", U'·'}, {"le", U'≤'},     {"ge", U'≥'},       {"ne", U'≠'},     {"asymp", U'≈'},
            {"infin", U'∞'},  {"sum", U'∑'},    {"prod", U'∏'},     {"radic", U'√'},  {"int", U'∫'},
            {"isin", U'∈'},   {"notin", U'∉'},  {"cap", U'∩'},      {"cup", U'∪'},    {"sub", U'⊂'},
            {"sup", U'⊃'},    {"empty", U'∅'},  {"forall", U'∀'},   {"exist", U'∃'},  {"rarr", U'→'},
            {"larr", U'←'},   {"harr", U'↔'},   {"rArr", U'⇒'},     {"hArr", U'⇔'},   {"deg", U'°'},
            {"sup2", U'²'},   {"sup3", U'³'},   {"frac12", U'½'},   {"frac14", U'¼'}, {"frac34", U'¾'},
            {"permil", U'‰'}, {"sect", U'§'},   {"copy", U'©'},     {"reg", U'®'},    {"prime", U'′'},
            {"Prime", U'″'},  {"bull", U'•'},   {"shy", U'\u00AD'}, {"alpha", U'α'},  {"beta", U'β'},
            {"gamma", U'γ'},  {"delta", U'δ'},  {"epsilon", U'ε'},  {"zeta", U'ζ'},   {"eta", U'η'},
            {"theta", U'θ'},  {"lambda", U'λ'}, {"mu", U'μ'},       {"nu", U'ν'},     {"xi", U'ξ'},
            {"pi", U'π'},     {"rho", U'ρ'},    {"sigma", U'σ'},    {"tau", U'τ'},    {"phi", U'φ'},
            {"chi", U'χ'},    {"psi", U'ψ'},    {"omega", U'ω'},    {"Gamma", U'Γ'},  {"Delta", U'Δ'},
            {"Theta", U'Θ'},  {"Lambda", U'Λ'}, {"Pi", U'Π'},       {"Sigma", U'Σ'},  {"Phi", U'Φ'},
            {"Psi", U'Ψ'},    {"Omega", U'Ω'},
        };
        for (const auto& [name, ch] : table)
            e.insert(QString::fromLatin1(name), QString::fromUcs4(&ch, 1));
        return e;
    }();
    return entities;
}

// The character of "&name;" or "&#N;" / "&#xH;", or a null string when it is none.
QString entity(QStringView body)
{
    // A numeric reference: "#x2014" is read as hexadecimal from its third character, "#8212" as
    // decimal from its second, and both give the same dash. The size check comes first because a
    // body of just "#" has no second character.
    if (body.startsWith(u'#')) {
        bool ok = false;
        const uint code = body.size() > 1 && (body[1] == u'x' || body[1] == u'X') ? body.mid(2).toUInt(&ok, 16)
                                                                                  : body.mid(1).toUInt(&ok, 10);
        // Zero, a number too big for uint, stray characters and anything past the last Unicode
        // code point give a null string, which tells the callers to leave the source text as it
        // stands.
        if (!ok || code == 0 || code > 0x10FFFF)
            return {};
        const char32_t c = code;
        return code == 0xA0 ? QStringLiteral(" ") : QString::fromUcs4(&c, 1);
    }
    // Names are case-sensitive, as "prime" and "Prime" differ. An unknown name gives a null
    // string, since value() returns a default-made QString.
    return namedEntities().value(body.toString());
}

// The picture name of an <img> tag's src: "@@PLUGINFILE@@/folder/a%20b.png" gives "a b.png".
QString pictureName(const QString& src)
{
    QString path = src;
    path.remove(QStringLiteral("@@PLUGINFILE@@"));
    // Decoding comes before the search for a slash, so an encoded separator counts too:
    // "a%2Fb.png" gives "b.png".
    path = QUrl::fromPercentEncoding(path.toUtf8());
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // With no separator slash is -1 and the whole path is kept. A path ending in a separator gives
    // an empty name, which htmlToText skips.
    return path.mid(slash + 1);
}

// Finds the value of an attribute in the source of one tag, ignoring the case of its name. The
// first match wins, and a null string means the attribute is absent. Entities in the value are
// left for the caller to decode.
QString attribute(const QString& tag, const QString& name)
{
    // Groups 3, 4 and 5 hold the value in double quotes, in single quotes or bare. Each match
    // consumes its whole value, so an "x=y" inside a quoted value is not taken for an attribute.
    static const QRegularExpression re(QStringLiteral(R"re((\w+)\s*=\s*("([^"]*)"|'([^']*)'|([^\s>]+)))re"));
    for (auto it = re.globalMatch(tag); it.hasNext();) {
        const auto m = it.next();
        // The test is isNull and not isEmpty: alt="" captures an empty but non-null group 3, and
        // that is the answer.
        if (m.captured(1).compare(name, Qt::CaseInsensitive) == 0)
            return !m.captured(3).isNull() ? m.captured(3) : !m.captured(4).isNull() ? m.captured(4) : m.captured(5);
    }
    return {};
}

} // namespace

// Resolves references in a single pass and never rereads its own output: "&amp;lt;" becomes
// "&lt;", not "<".
QString decodeEntities(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            const qsizetype end = s.indexOf(u';', i + 1);
            // The body between '&' and ';' must hold from 1 to kLongestEntityName characters. For
            // "&amp;" at i = 0, end is 4 and the body has 3. The limit keeps a distant ';' from
            // pairing with a plain '&'.
            if (end > i + 1 && end - i <= kLongestEntityName + 1) {
                const QString c = entity(QStringView(s).mid(i + 1, end - i - 1));
                if (!c.isNull()) {
                    out += c;
                    i = end;
                    continue;
                }
            }
        }
        // An '&' that starts no known reference arrives here too and is copied as it is.
        out += s[i];
    }
    return out;
}

// Builds the text in one pass, with inline tags dropped and block tags turned into line breaks.
// Blanks are not written when met but noted in pendingBlank, so "a <b> b</b>" gives "a b" although
// the blanks lie on both sides of a tag.
RichText htmlToText(const QString& html)
{
    RichText out;
    QString text;
    text.reserve(html.size());
    bool pendingBlank = false; // collapsed whitespace waiting for the next visible character
    // Dropping the pending blank keeps it from opening the new line.
    auto lineBreak = [&] {
        text += u'\n';
        pendingBlank = false;
    };
    // A collapsed blank still waiting is written first, so "a &nbsp;b" keeps two blanks. This is
    // what lets runs written by textToHtml come back at full length.
    auto nonBreaking = [&] {
        if (pendingBlank && !text.isEmpty() && !text.endsWith(u'\n'))
            text += u' ';
        text += u' ';
        pendingBlank = false;
    };
    auto visible = [&](QStringView piece) {
        for (QChar c : piece) {
            if (c == QChar(0xA0)) { // a non-breaking blank stays a blank
                nonBreaking();
                continue;
            }
            // A browser collapses only the blanks of ASCII; a thin space and the like stay.
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
                pendingBlank = true;
                continue;
            }
            // A blank is written only between two visible pieces on one line, never at the start
            // of the text or of a line.
            if (pendingBlank && !text.isEmpty() && !text.endsWith(u'\n'))
                text += u' ';
            pendingBlank = false;
            text += c;
        }
    };
    // The name is compared without its slash, so these break the line at the opening tag and at
    // the closing one alike.
    static const QSet<QString> breakBefore = {
        QStringLiteral("p"),     QStringLiteral("div"),        QStringLiteral("li"), QStringLiteral("tr"),
        QStringLiteral("h1"),    QStringLiteral("h2"),         QStringLiteral("h3"), QStringLiteral("h4"),
        QStringLiteral("h5"),    QStringLiteral("h6"),         QStringLiteral("ul"), QStringLiteral("ol"),
        QStringLiteral("table"), QStringLiteral("blockquote"), QStringLiteral("pre")};
    qsizetype i = 0;
    while (i < html.size()) {
        const QChar c = html[i];
        if (c == u'<') {
            if (html.mid(i, 4) == u"<!--") {
                const qsizetype end = html.indexOf(QStringLiteral("-->"), i + 4);
                // A comment that is never closed swallows the rest of the input.
                i = end < 0 ? html.size() : end + 3;
                continue;
            }
            const qsizetype end = html.indexOf(u'>', i + 1);
            static const QRegularExpression nameRe(QStringLiteral(R"(^</?([A-Za-z][A-Za-z0-9]*))"));
            const QString tag = end < 0 ? QString() : html.mid(i, end - i + 1);
            const auto m = nameRe.match(tag);
            if (end < 0 || !m.hasMatch()) { // a lone '<' is text
                visible(QStringView(html).mid(i, 1));
                ++i;
                continue;
            }
            const QString name = m.captured(1).toLower();
            const bool closing = tag.startsWith(QStringLiteral("</"));
            // The content of these elements is code, so everything up to the matching closing tag
            // is skipped, or up to the end of the input if there is none.
            if (!closing && (name == u"script" || name == u"style")) {
                const qsizetype close = html.indexOf(QStringLiteral("</") + name, end, Qt::CaseInsensitive);
                const qsizetype closeEnd = close < 0 ? -1 : html.indexOf(u'>', close);
                i = closeEnd < 0 ? html.size() : closeEnd + 1;
                continue;
            }
            if (name == u"br") {
                lineBreak();
            } else if (name == u"img") {
                const QString picture = pictureName(decodeEntities(attribute(tag, QStringLiteral("src"))));
                if (!picture.isEmpty()) {
                    // Only the first picture decides whether the text runs beside it, either by a
                    // left float in its style or by align="left".
                    if (out.pictures.isEmpty()) {
                        static const QRegularExpression floatLeft(QStringLiteral(R"(float\s*:\s*left)"),
                                                                  QRegularExpression::CaseInsensitiveOption);
                        out.pictureBeside = floatLeft.match(attribute(tag, QStringLiteral("style"))).hasMatch() ||
                                            attribute(tag, QStringLiteral("align"))
                                                    .compare(QStringLiteral("left"), Qt::CaseInsensitive) == 0;
                    }
                    out.pictures << picture;
                }
            } else if (breakBefore.contains(name)) {
                // Adjacent blocks share one break: "<p>a</p><p>b</p>" gives "a", a line end and
                // "b". A <br> has no such check, so two in a row leave an empty line.
                if (!text.isEmpty() && !text.endsWith(u'\n'))
                    lineBreak();
                pendingBlank = false;
            } else if (name == u"td" || name == u"th") {
                // Cells of a row are parted by a blank: "<td>a</td><td>b</td>" gives "a b".
                if (!closing)
                    pendingBlank = true;
            }
            i = end + 1;
            continue;
        }
        if (c == u'&') {
            const qsizetype end = html.indexOf(u';', i + 1);
            if (end > i + 1 && end - i <= kLongestEntityName + 1) {
                const QString e = entity(QStringView(html).mid(i + 1, end - i - 1));
                if (!e.isNull()) {
                    // visible() would collapse this blank with its neighbours, so it takes the
                    // other path. Other decoded characters are added as text, so "&lt;" cannot
                    // open a tag.
                    if (e == u" ") {
                        nonBreaking();
                    } else {
                        visible(e);
                    }
                    i = end + 1;
                    continue;
                }
            }
        }
        visible(QStringView(html).mid(i, 1));
        ++i;
    }
    // Blanks at the ends of lines go, and so do empty lines at either end.
    QStringList lines = text.split(u'\n');
    // Blanks from "&nbsp;" are ordinary ones by now, so they go from the line ends as well. Empty
    // lines between others stay.
    for (QString& line : lines)
        line = line.trimmed();
    while (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    out.text = lines.join(u'\n');
    return out;
}

// Picture first, then the text as one paragraph. A picture beside the text floats left outside the
// paragraph; otherwise it gets a paragraph of its own. Empty text and no picture give an empty
// string.
QString textToHtml(const QString& text, const QString& picture, bool beside)
{
    QString html;
    if (!picture.isEmpty()) {
        const QString src = QString::fromUtf8(QUrl::toPercentEncoding(picture)).toHtmlEscaped();
        html +=
            beside
                ? QStringLiteral("<img src=\"@@PLUGINFILE@@/%1\" alt=\"\" style=\"float: left; margin-right: 1em;\">")
                      .arg(src)
                : QStringLiteral("<p><img src=\"@@PLUGINFILE@@/%1\" alt=\"\"></p>").arg(src);
    }
    if (text.isEmpty())
        return html;
    // Escaping must come before the "&nbsp;" and "<br>" are put in, or their own '&' and '<' would
    // be escaped too.
    QString body = text.toHtmlEscaped();
    // Runs of blanks survive a browser as one blank followed by non-breaking ones.
    static const QRegularExpression run(QStringLiteral("  +"));
    QString spaced;
    qsizetype from = 0;
    for (auto it = run.globalMatch(body); it.hasNext();) {
        const auto m = it.next();
        // A run of three blanks becomes one blank and two "&nbsp;". The offsets refer to body,
        // which stays unchanged while spaced grows.
        spaced +=
            body.mid(from, m.capturedStart() - from) + u' ' + QStringLiteral("&nbsp;").repeated(m.capturedLength() - 1);
        from = m.capturedEnd();
    }
    spaced += body.mid(from);
    // Windows line ends are reduced first, so that no '\r' is left in front of a <br>.
    spaced.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    spaced.replace(u'\n', QStringLiteral("<br>"));
    return html + QStringLiteral("<p>") + spaced + QStringLiteral("</p>");
}

// The whole label must be a level word, at most one separator and one digit from 1 to 5, in either
// case: "Уровень: 3" gives 3 and "lvl2" gives 2, while "level 12" and "level 6" give nothing.
std::optional<int> levelOf(const QString& label)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*(уровень|ур\.?|level|lev|lvl)\s*[-_:=#№]?\s*([1-5])\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(label);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(2).toInt();
}

// Names the question by its line and title for messages. Without a title the first 40 characters
// of its text serve, on one line, and without text the line number alone.
QString Question::where() const
{
    QString label = name.trimmed();
    if (label.isEmpty())
        label = text.text.left(40).replace(u'\n', u' ').trimmed();
    if (label.isEmpty())
        return QStringLiteral("строка %1").arg(line);
    // The label goes in last, so a "%1" inside a title is not taken for a place to fill.
    return QStringLiteral("строка %1, вопрос «%2»").arg(line).arg(label);
}

// Blank entries may stand anywhere in the list and are not counted: "12", " ", "7" gives 2.
int TaskRow::answerCount() const
{
    int n = 0;
    for (const QString& e : eta)
        if (!e.trimmed().isEmpty())
            ++n;
    return n;
}

} // namespace tavix::admin::questions
