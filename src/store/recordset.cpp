#include "store/recordset.h"

#include <cmath>

namespace tavix {

namespace {
// The first piece is small so that opening a large table costs about one row; later pieces
// grow so that a full scan makes few trips.
constexpr int kFirstChunk = 16;
constexpr int kMaxChunk = 2048;

bool roundToInteger(const Value& v, double lo, double hi, Value* out, QString* error)
{
    const auto n = v.toNumber();
    if (!n || !std::isfinite(*n)) {
        if (error)
            *error = QStringLiteral("Несоответствие типа: %1").arg(v.debugText());
        return false;
    }
    const double r = std::nearbyint(*n); // halves to even, as integer fields take them
    if (r < lo || r > hi) {
        if (error)
            *error = QStringLiteral("Переполнение: %1").arg(v.debugText());
        return false;
    }
    *out = Value(r);
    return true;
}
} // namespace

bool convertForField(FieldType type, const Value& v, Value* out, QString* error)
{
    if (v.isNull()) {
        *out = v;
        return true;
    }
    switch (type) {
    case FieldType::Integer: return roundToInteger(v, -32768, 32767, out, error);
    case FieldType::Long: return roundToInteger(v, -2147483648.0, 2147483647.0, out, error);
    case FieldType::Byte: return roundToInteger(v, 0, 255, out, error);
    case FieldType::Single:
    case FieldType::Double: {
        const auto n = v.toNumber();
        if (!n || (v.isDate())) {
            if (error)
                *error = QStringLiteral("Несоответствие типа: %1").arg(v.debugText());
            return false;
        }
        if (type == FieldType::Single) {
            if (std::isfinite(*n) && std::fabs(*n) > double(std::numeric_limits<float>::max())) {
                if (error)
                    *error = QStringLiteral("Переполнение: %1").arg(v.debugText());
                return false;
            }
            *out = Value(double(float(*n)));
        } else {
            *out = Value(*n);
        }
        return true;
    }
    case FieldType::Text:
        *out = v.isText() ? v : Value(v.toText());
        return true;
    case FieldType::Date: {
        const QDate d = v.toDate();
        if (!d.isValid()) {
            if (error)
                *error = QStringLiteral("Несоответствие типа: %1").arg(v.debugText());
            return false;
        }
        *out = Value(d);
        return true;
    }
    case FieldType::Unknown: break;
    }
    *out = v;
    return true;
}

std::unique_ptr<Recordset> Recordset::open(ConnectionPtr connection, const QString& sql, QString* error)
{
    if (!connection) {
        if (error)
            *error = QStringLiteral("Нет соединения с базой данных");
        return nullptr;
    }
    auto query = connection->prepare(sql, error);
    if (!query)
        return nullptr;
    std::unique_ptr<Recordset> rs(new Recordset);
    rs->m_connection = std::move(connection);
    rs->m_query = std::move(query);
    const auto& cols = rs->m_query->columns();
    for (int i = cols.size() - 1; i >= 0; --i)
        rs->m_index.insert(cols[i].name.toLower(), i); // the first of equal names wins
    if (!rs->moveFirst()) {
        if (error)
            *error = rs->m_error;
        return nullptr;
    }
    return rs;
}

Recordset::~Recordset() = default;

bool Recordset::fail(const QString& message)
{
    m_error = message;
    return false;
}

bool Recordset::fetchMore()
{
    QString error;
    QVector<Row> rows;
    m_chunk = m_chunk == 0 ? kFirstChunk : std::min(m_chunk * 4, kMaxChunk);
    if (!m_query->fetch(m_lastKey, m_chunk, &rows, &error)) {
        m_exhausted = true;
        return fail(error);
    }
    m_rows = std::move(rows);
    m_pos = 0;
    if (!m_rows.isEmpty())
        m_lastKey = m_rows.last().key;
    // A short piece is the last one (an ordered query comes whole, then empty).
    m_exhausted = m_rows.size() < m_chunk;
    return true;
}

bool Recordset::moveFirst()
{
    if (!m_query)
        return fail(QStringLiteral("Набор записей закрыт"));
    if (hasPendingChanges() && !update())
        return false;
    m_adding = false;
    m_lastKey = kBeforeFirstKey;
    m_chunk = 0;
    m_exhausted = false;
    m_rows.clear();
    const bool ok = fetchMore();
    m_eof = m_rows.isEmpty();
    return ok;
}

bool Recordset::moveNext()
{
    if (!m_query)
        return fail(QStringLiteral("Набор записей закрыт"));
    if (m_eof)
        return fail(QStringLiteral("Текущая запись отсутствует"));
    if (hasPendingChanges() && !update())
        return false;
    m_adding = false;
    ++m_pos;
    if (m_pos < m_rows.size())
        return true;
    if (m_exhausted) {
        m_eof = true;
        return true;
    }
    const bool ok = fetchMore();
    m_eof = m_rows.isEmpty();
    return ok;
}

bool Recordset::eof() const { return m_eof && !m_adding; }

int Recordset::columnIndex(const QString& name) const { return m_index.value(name.toLower(), -1); }

bool Recordset::hasField(const QString& name) const { return columnIndex(name) >= 0; }

QStringList Recordset::fieldNames() const
{
    QStringList names;
    if (m_query)
        for (const Column& c : m_query->columns())
            names << c.name;
    return names;
}

Value Recordset::field(const QString& name) const
{
    const int c = columnIndex(name);
    if (c < 0)
        return {};
    const int pending = m_changedColumns.indexOf(c);
    if (pending >= 0)
        return m_changedValues[pending];
    if (m_adding)
        return m_newRow.values.value(c);
    if (m_eof || m_pos >= m_rows.size())
        return {};
    return m_rows[m_pos].values.value(c);
}

bool Recordset::setField(const QString& name, const Value& value)
{
    if (!m_query)
        return fail(QStringLiteral("Набор записей закрыт"));
    const int c = columnIndex(name);
    if (c < 0)
        return fail(QStringLiteral("Поле не найдено: %1").arg(name));
    if (!m_adding && (m_eof || m_pos >= m_rows.size()))
        return fail(QStringLiteral("Текущая запись отсутствует"));
    Value converted;
    QString error;
    if (!convertForField(m_query->columns()[c].type, value, &converted, &error))
        return fail(QStringLiteral("%1 (поле %2)").arg(error, m_query->columns()[c].name));
    const int pending = m_changedColumns.indexOf(c);
    if (pending >= 0) {
        m_changedValues[pending] = converted;
    } else {
        m_changedColumns.push_back(c);
        m_changedValues.push_back(converted);
    }
    return true;
}

void Recordset::addNew()
{
    if (!m_query)
        return;
    cancelUpdate();
    m_adding = true;
    m_newRow = Row();
    m_newRow.values.resize(m_query->columns().size());
}

bool Recordset::hasPendingChanges() const { return m_adding || !m_changedColumns.isEmpty(); }

void Recordset::cancelUpdate()
{
    m_adding = false;
    m_changedColumns.clear();
    m_changedValues.clear();
}

bool Recordset::update()
{
    if (!m_query)
        return fail(QStringLiteral("Набор записей закрыт"));
    QString error;
    if (m_adding) {
        qint64 key = 0;
        if (!m_query->insert(m_changedColumns, m_changedValues, &key, &error))
            return fail(error);
        for (int i = 0; i < m_changedColumns.size(); ++i)
            m_newRow.values[m_changedColumns[i]] = m_changedValues[i];
        m_newRow.key = key;
        // The new row becomes the current row; the scan goes on after it.
        if (m_eof) {
            m_rows.push_back(m_newRow);
            m_pos = m_rows.size() - 1;
            m_eof = false;
            m_exhausted = true;
        } else {
            m_rows.insert(++m_pos, m_newRow);
        }
        cancelUpdate();
        return true;
    }
    if (m_changedColumns.isEmpty())
        return true;
    if (m_eof || m_pos >= m_rows.size())
        return fail(QStringLiteral("Текущая запись отсутствует"));
    Row& row = m_rows[m_pos];
    if (!m_query->update(row.key, m_changedColumns, m_changedValues, &error))
        return fail(error);
    for (int i = 0; i < m_changedColumns.size(); ++i)
        row.values[m_changedColumns[i]] = m_changedValues[i];
    cancelUpdate();
    return true;
}

void Recordset::close()
{
    m_query.reset();
    m_connection.reset();
    m_rows.clear();
    m_eof = true;
    cancelUpdate();
}

} // namespace tavix
