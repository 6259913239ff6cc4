/*
 * Splits a select statement by regular expressions into columns, table, condition and order, and
 * sets simple only when nothing else is found in it. SqlCipherQuery::prepare rebuilds a simple
 * statement around the row key, so doubtful text is refused here: it is then read whole instead.
 */
#include "store/selectshape.h"

#include <QRegularExpression>

namespace tavix {

ParsedSelect parseSelect(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s*(.*?)\s*from\s+([A-Za-z_][A-Za-z0-9_]*)\s*(.*?)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // Searched for in the text after the table name. A quote is enough to refuse, since a literal
    // could hide a keyword: "where a = 2" passes, "where a = 'x'" does not.
    static const QRegularExpression unsafe(
        QStringLiteral(R"(['"`\[;]|^,|\b(join|group|having|limit|union|select|offset|except|intersect|window)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression whereRe(QStringLiteral(R"(^where\b\s*(.*?)\s*(?:\border\s+by\b\s*(.*))?$)"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression orderRe(QStringLiteral(R"(^order\s+by\b\s*(.*)$)"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);

    ParsedSelect p;
    const auto m = re.match(sql);
    if (!m.hasMatch())
        return p;
    const QString rest = m.captured(3);
    // A column list with a function (an aggregate such as count) is no row of the table.
    if (rest.contains(unsafe) || m.captured(1).contains(QLatin1Char('(')))
        return p;
    p.columns = m.captured(1);
    p.table = m.captured(2);
    if (rest.isEmpty()) {
        p.simple = true;
    } else if (const auto w = whereRe.match(rest); w.hasMatch()) {
        // "where a = 1 order by b" gives "a = 1" and "b"; an empty condition leaves simple false.
        p.where = w.captured(1);
        p.orderBy = w.captured(2);
        p.simple = !p.where.isEmpty();
    } else if (const auto o = orderRe.match(rest); o.hasMatch()) {
        p.orderBy = o.captured(1);
        p.simple = !p.orderBy.isEmpty();
    }
    // Text matching neither form, such as a table alias, leaves simple false with columns and
    // table filled, so check simple first.
    return p;
}

} // namespace tavix
