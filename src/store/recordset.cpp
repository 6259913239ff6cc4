/*
 * Walks the rows of one statement and writes changes back by row key, keeping what the caller
 * assigned or just stored apart from what the query read. open() prepares the query, fills the
 * name tables and moves to the first row. setField() converts a value and queues it, update()
 * sends the queue as an insert or an update, and the moves and requery() call update() themselves
 * before leaving a row. field() looks through the layers from newest to oldest: queued values, the
 * row just added, values written to the current row, then the query. After open(), a failing call
 * leaves its text in m_error.
 */
#include "store/recordset.h"

#include "store/russianorder.h"

#include <cmath>

namespace tavix {

namespace {
// The range is checked after rounding: for a 16-bit field 32767.4 becomes 32767 and fits, while
// 32767.5 becomes 32768 and overflows. Both bounds are inclusive, and *out is left alone on
// failure.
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
    // Null passes for every field type; whether the column accepts it is left to the store.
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
            // Checked before narrowing, since a finite double beyond the float range has no float
            // to become. The value is then widened again, so the recordset shows single precision:
            // 0.1 turns into about 0.100000001.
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
    case FieldType::Text: *out = v.isText() ? v : Value(v.toText()); return true;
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
    return open(std::move(connection), sql, {}, error);
}

std::unique_ptr<Recordset> Recordset::open(ConnectionPtr connection, const QString& sql,
                                           const QVector<Value>& parameters, QString* error)
{
    if (!connection) {
        if (error)
            *error = QStringLiteral("Нет соединения с базой данных");
        return nullptr;
    }
    // A failed prepare gives null, which inRussianOrder() hands straight back for the test below
    // to catch.
    auto query = inRussianOrder(connection->prepare(sql, error), sql);
    if (!query || !query->setParameters(parameters, error))
        return nullptr;
    std::unique_ptr<Recordset> rs(new Recordset);
    rs->m_connection = std::move(connection);
    rs->m_query = std::move(query);
    const auto& cols = rs->m_query->columns();
    // Walked backwards because insert() replaces: with columns a, b, a the entry for a is set to 2
    // and then to 0.
    for (int i = cols.size() - 1; i >= 0; --i) { // the first of equal names wins
        rs->m_exact.insert(cols[i].name, i);
        rs->m_index.insert(cols[i].name.toLower(), i);
    }
    for (int i = 0; i < cols.size(); ++i) {
        rs->m_names << cols[i].name;
        // False for a repeated name, so that the shortcut in columnIndex() cannot stop at a later
        // duplicate.
        rs->m_firstOfName << (rs->m_exact.value(cols[i].name) == i);
    }
    if (!rs->moveFirst()) {
        if (error)
            *error = rs->m_error;
        return nullptr;
    }
    return rs;
}

// Pending changes are not written here. m_query is declared after m_connection and is therefore
// destroyed before it.
Recordset::~Recordset() = default;

// Success does not clear the message, so lastError() tells something only after a call has
// returned false.
bool Recordset::fail(const QString& message)
{
    m_error = message;
    return false;
}

bool Recordset::standsOnRow() const { return m_onNewRow || (m_query && !m_query->atEnd()); }

bool Recordset::moveFirst()
{
    if (!m_query)
        return fail(QStringLiteral("Набор записей закрыт"));
    // Moving away from a row writes its pending changes first, so nothing is lost.
    if (hasPendingChanges() && !update())
        return false;
    // Cleared only after update() above, which needs m_onNewRow to choose the key it writes to.
    m_onNewRow = false;
    m_writtenColumns.clear();
    m_writtenValues.clear();
    QString error;
    if (!m_query->seek(kBeforeFirstKey, &error))
        return fail(error);
    return true;
}

bool Recordset::requery(const QVector<Value>& parameters)
{
    if (!m_query)
        return fail(QStringLiteral("Набор записей закрыт"));
    // Written before the parameters change, while the query still stands on the row whose key
    // update() uses.
    if (hasPendingChanges() && !update())
        return false;
    QString error;
    if (!m_query->setParameters(parameters, &error))
        return fail(error);
    return moveFirst();
}

bool Recordset::moveNext()
{
    if (!m_query)
        return fail(QStringLiteral("Набор записей закрыт"));
    if (eof())
        return fail(QStringLiteral("Текущая запись отсутствует"));
    if (hasPendingChanges() && !update())
        return false;
    m_writtenColumns.clear();
    m_writtenValues.clear();
    // The scan did not move while the row was added. Added while the scan stood on row 3, the new
    // row is followed by row 4; added at the end, it is followed by eof().
    if (m_onNewRow) {
        // Back to the row after the one the scan stood on when the row was added.
        m_onNewRow = false;
        if (m_query->atEnd())
            return true;
    }
    QString error;
    if (!m_query->next(&error))
        return fail(error);
    return true;
}

// A row being added counts as a current row, so an empty result is not at its end between addNew()
// and update().
bool Recordset::eof() const { return !m_adding && !standsOnRow(); }

int Recordset::columnIndex(const QString& name) const
{
    const int n = int(m_names.size());
    // Reading a, b, c in turn hits the guess each time, and after c it wraps to 0 for the next
    // row. A wrong guess only costs the look-up below.
    if (m_guess < n && m_firstOfName[m_guess] && m_names[m_guess] == name) {
        const int c = m_guess;
        m_guess = c + 1 < n ? c + 1 : 0;
        return c;
    }
    const auto it = m_exact.constFind(name);
    // The exact spelling goes first, so columns id and ID stay distinct; any other spelling, such
    // as Id, finds the first of them.
    const int c = it != m_exact.constEnd() ? *it : m_index.value(name.toLower(), -1);
    if (c >= 0)
        m_guess = c + 1 < n ? c + 1 : 0;
    return c;
}

bool Recordset::hasField(const QString& name) const { return columnIndex(name) >= 0; }

QStringList Recordset::fieldNames() const
{
    QStringList names;
    if (m_query)
        for (const Column& c : m_query->columns())
            names << c.name;
    return names;
}

Value Recordset::field(const QString& name) const { return field(columnIndex(name)); }

Value Recordset::field(int c) const
{
    if (c < 0 || !m_query)
        return {};
    if (const int pending = m_changedColumns.indexOf(c); pending >= 0)
        return m_changedValues[pending];
    // A field not yet assigned in a new row reads as null, even if the column has a default; that
    // shows after update().
    if (m_adding)
        return {};
    if (m_onNewRow)
        return m_newRowValues.value(c);
    if (const int written = m_writtenColumns.indexOf(c); written >= 0)
        return m_writtenValues[written];
    return m_query->value(c);
}

bool Recordset::setField(const QString& name, const Value& value)
{
    if (!m_query)
        return fail(QStringLiteral("Набор записей закрыт"));
    const int c = columnIndex(name);
    if (c < 0)
        return fail(QStringLiteral("Поле не найдено: %1").arg(name));
    if (!m_adding && !standsOnRow())
        return fail(QStringLiteral("Текущая запись отсутствует"));
    Value converted;
    QString error;
    if (!convertForField(m_query->columns()[c].type, value, &converted, &error))
        return fail(QStringLiteral("%1 (поле %2)").arg(error, m_query->columns()[c].name));
    // A second assignment replaces the first, so a column appears once in the lists handed to the
    // store.
    if (const int pending = m_changedColumns.indexOf(c); pending >= 0) {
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
    // Unwritten changes of the current row are dropped here, whereas the moves write them.
    cancelUpdate();
    m_adding = true;
}

// addNew() alone counts as a change: moving on without assigning a field still inserts a row.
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
        // The new row becomes the current row, with the values the store gave it (column
        // defaults included).
        QVector<Value> stored;
        if (!m_query->readRow(key, &stored, &error))
            return fail(error);
        m_newRowValues = stored;
        m_newRowKey = key;
        m_onNewRow = true;
        m_writtenColumns.clear();
        m_writtenValues.clear();
        cancelUpdate();
        return true;
    }
    if (m_changedColumns.isEmpty())
        return true;
    if (!standsOnRow())
        return fail(QStringLiteral("Текущая запись отсутствует"));
    // The added row is not the one the scan stands on, so it is addressed by the key insert()
    // returned.
    const qint64 key = m_onNewRow ? m_newRowKey : m_query->key();
    if (!m_query->update(key, m_changedColumns, m_changedValues, &error))
        return fail(error);
    // The query may go on giving the value it read, so the written one is laid over it: a field
    // read as 5 and updated to 7 shows 7 until the next move.
    for (int i = 0; i < m_changedColumns.size(); ++i) {
        const int c = m_changedColumns[i];
        if (m_onNewRow) {
            m_newRowValues[c] = m_changedValues[i];
        } else if (const int w = m_writtenColumns.indexOf(c); w >= 0) {
            m_writtenValues[w] = m_changedValues[i];
        } else {
            m_writtenColumns.push_back(c);
            m_writtenValues.push_back(m_changedValues[i]);
        }
    }
    cancelUpdate();
    return true;
}

void Recordset::close()
{
    // The query is released before the connection it was prepared on. Pending changes are
    // discarded, not written.
    m_query.reset();
    m_connection.reset();
    m_onNewRow = false;
    cancelUpdate();
}

} // namespace tavix
