/*
 * Puts the rows of a query into Russian text order when its ORDER BY can be followed here.
 * inRussianOrder() has orderTerms() turn the clause into column indexes; with none it hands the
 * query back untouched, otherwise it wraps it in a RussianOrderQuery. The wrapper's seek() reads
 * the whole inner result into memory and sorts it with compareValues(), and next(), key() and
 * value() walk that copy, so a seek must come before the first read. Writes go to the inner query
 * by row key.
 */
#include "store/russianorder.h"

#include "base/russian.h"

#include <QRegularExpression>

#include <algorithm>

namespace tavix {

namespace {
struct OrderTerm {
    int column = -1;
    bool descending = false;
};

// The ORDER BY terms of `sql` as column indexes; empty when there is none or a term is not a
// plain column name of the statement.
QVector<OrderTerm> orderTerms(const QString& sql, const QVector<Column>& columns)
{
    // The capture runs to the end of the statement, so ORDER BY name LIMIT 5 yields the term "name
    // LIMIT 5", which the second pattern refuses.
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\s+(.+?)\\s*;?\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression term(QStringLiteral("^\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?(\\s+(asc|desc))?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = orderBy.match(sql);
    if (!m.hasMatch())
        return {};
    QVector<OrderTerm> terms;
    for (const QString& piece : m.captured(1).split(QLatin1Char(','))) {
        const auto t = term.match(piece.trimmed());
        // One term that is not a bare or bracketed name gives up the whole list, since sorting by
        // the rest would change the order asked for. A call such as f(a, b) is cut at its comma
        // and its pieces fail here too.
        if (!t.hasMatch())
            return {};
        OrderTerm o;
        for (int i = 0; i < columns.size() && o.column < 0; ++i)
            if (columns[i].name.compare(t.captured(1), Qt::CaseInsensitive) == 0)
                o.column = i;
        // Sorting needs the value in the row, so a column that is not selected leaves the order to
        // the engine.
        if (o.column < 0)
            return {};
        o.descending = t.captured(3).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        terms << o;
    }
    return terms;
}

// Nulls first, then numbers and dates by value, then texts in Russian order.
int compareValues(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
    if (a.isText() && b.isText())
        return compareRussian(a.toText(), b.toText());
    // Keeps mixed values apart: the number 10 comes before the text "2".
    if (a.isText() != b.isText())
        return a.isText() ? 1 : -1;
    const double x = a.toNumber().value_or(0), y = b.toNumber().value_or(0);
    return x < y ? -1 : x > y ? 1 : 0;
}

class RussianOrderQuery : public Query {
public:
    RussianOrderQuery(std::unique_ptr<Query> inner, QVector<OrderTerm> terms)
        : m_inner(std::move(inner)), m_terms(std::move(terms))
    {
    }
    const QVector<Column>& columns() const override { return m_inner->columns(); }
    bool setParameters(const QVector<Value>& values, QString* error) override
    {
        // Rows already read stay as they are until the next seek() reads with the new values.
        return m_inner->setParameters(values, error);
    }
    QString table() const override { return m_inner->table(); }

    bool seek(qint64 afterKey, QString* error) override
    {
        if (!readAll(error))
            return false;
        m_at = 0;
        // The place is found by position in the sorted rows, not by the size of the key: with keys
        // 7, 3, 9 in order, seeking after 3 lands on 9. A key no longer present lands at the end.
        if (afterKey != kBeforeFirstKey) {
            const auto found =
                std::find_if(m_rows.cbegin(), m_rows.cend(), [afterKey](const Row& r) { return r.key == afterKey; });
            m_at = found == m_rows.cend() ? int(m_rows.size()) : int(found - m_rows.cbegin()) + 1;
        }
        return true;
    }
    bool next(QString*) override
    {
        if (m_at < m_rows.size())
            ++m_at;
        return true;
    }
    bool atEnd() const override { return m_at >= m_rows.size(); }
    qint64 key() const override { return atEnd() ? 0 : m_rows[m_at].key; }
    Value value(int column) const override
    {
        return atEnd() || column < 0 || column >= m_rows[m_at].values.size() ? Value() : m_rows[m_at].values[column];
    }
    bool readRow(qint64 key, QVector<Value>* values, QString* error) override
    {
        return m_inner->readRow(key, values, error);
    }
    bool update(qint64 key, const QVector<int>& columns, const QVector<Value>& values, QString* error) override
    {
        // The store is written first, so a refused update leaves the copy unchanged. The row keeps
        // its place even if a sorted column changed, so the scan neither skips nor repeats rows;
        // the next seek() sorts it anew.
        if (!m_inner->update(key, columns, values, error))
            return false;
        for (Row& r : m_rows) // the row read keeps what was written to it
            if (r.key == key)
                for (int i = 0; i < columns.size(); ++i)
                    if (columns[i] >= 0 && columns[i] < r.values.size())
                        r.values[columns[i]] = values[i];
        return true;
    }
    bool insert(const QVector<int>& columns, const QVector<Value>& values, qint64* key, QString* error) override
    {
        // The new row does not join the rows already read; it can appear after the next seek().
        return m_inner->insert(columns, values, key, error);
    }

private:
    bool readAll(QString* error)
    {
        m_rows.clear();
        if (!m_inner->seek(kBeforeFirstKey, error))
            return false;
        const int n = int(m_inner->columns().size());
        while (!m_inner->atEnd()) {
            Row r;
            r.key = m_inner->key();
            r.values.reserve(n);
            for (int i = 0; i < n; ++i)
                r.values << m_inner->value(i);
            m_rows << r;
            if (!m_inner->next(error))
                return false;
        }
        // Later terms decide only when earlier ones are equal, and rows equal in all of them keep
        // the order the inner query gave. DESC reverses the whole comparison, so nulls, first when
        // ascending, come last.
        std::stable_sort(m_rows.begin(), m_rows.end(), [this](const Row& a, const Row& b) {
            for (const OrderTerm& t : m_terms) {
                const int c = compareValues(a.values[t.column], b.values[t.column]);
                if (c != 0)
                    return t.descending ? c > 0 : c < 0;
            }
            return false;
        });
        return true;
    }

    std::unique_ptr<Query> m_inner;
    QVector<OrderTerm> m_terms;
    QVector<Row> m_rows;
    int m_at = 0;
};
} // namespace

std::unique_ptr<Query> inRussianOrder(std::unique_ptr<Query> query, const QString& sql)
{
    if (!query)
        return query;
    QVector<OrderTerm> terms = orderTerms(sql, query->columns());
    // Without usable terms the query keeps its own way of reading, and the cost of holding all
    // rows in memory is avoided.
    if (terms.isEmpty())
        return query;
    return std::make_unique<RussianOrderQuery>(std::move(query), std::move(terms));
}

} // namespace tavix
