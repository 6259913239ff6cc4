#pragma once
// The forms a command's report prints in: the Russian prose for people, or for scripts tab-separated
// values (a header line, then one line a record; a tab, line break or backslash inside a value
// written as \t, \n, \\) or one JSON object. Chosen with --format text|tsv|json.

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tavix::admin {

enum class ReportFormat { Text, Tsv, Json };

// False for a name that is none of them.
inline bool reportFormatOf(const QString& name, ReportFormat* format)
{
    if (name.isEmpty() || name == u"text")
        *format = ReportFormat::Text;
    else if (name == u"tsv")
        *format = ReportFormat::Tsv;
    else if (name == u"json")
        *format = ReportFormat::Json;
    else
        return false;
    return true;
}

inline QString tsvLine(const QStringList& values)
{
    QStringList cells;
    cells.reserve(values.size());
    for (QString v : values) {
        v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\t', QStringLiteral("\\t"));
        v.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
        cells << v;
    }
    return cells.join(u'\t') + u'\n';
}

inline QString jsonText(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

// "строка 3, вопрос «Шум»: why" split into where and what at the first ": ".
inline QStringList whereAndWhat(const QString& line)
{
    const qsizetype colon = line.indexOf(QStringLiteral(": "));
    return colon < 0 ? QStringList{QString(), line} : QStringList{line.left(colon), line.mid(colon + 2)};
}

} // namespace tavix::admin
