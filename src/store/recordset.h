#pragma once
// A cursor over the rows of a SELECT, read lazily and afresh: moving to the first row reads the
// table again, so rows added or changed through any connection are seen. Rows are written back
// through a hidden row key. Field names are matched without regard to case.

#include "store/datastore.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <memory>

namespace tavix {

class Recordset {
public:
    // Prepares `sql` on `connection` and moves to the first row. Returns null with a message
    // when the statement is wrong or the connection is missing.
    [[nodiscard]] static std::unique_ptr<Recordset> open(ConnectionPtr connection, const QString& sql, QString* error);
    // The same for a statement with `?` placeholders, read with `parameters`.
    [[nodiscard]] static std::unique_ptr<Recordset> open(ConnectionPtr connection, const QString& sql,
                                                         const QVector<Value>& parameters, QString* error);
    ~Recordset();

    // Reads the statement again with other placeholder values and moves to its first row (as
    // moveFirst: pending changes are written first).
    [[nodiscard]] bool requery(const QVector<Value>& parameters);

    [[nodiscard]] bool moveFirst();
    [[nodiscard]] bool moveNext();
    // True once the cursor has passed the last row, and at once for an empty result.
    bool eof() const;

    bool hasField(const QString& name) const;
    // The current row's field (with any pending assignment); null for an unknown name or at
    // the end.
    Value field(const QString& name) const;
    // The same by the field's position (fieldIndex), for loops over many rows; -1 for an
    // unknown name, and field(-1) is null.
    int fieldIndex(const QString& name) const { return columnIndex(name); }
    Value field(int index) const;
    // Assigns a field of the current or new row; converted to the field's type. False when the
    // name is unknown, there is no current row, or the value does not fit.
    [[nodiscard]] bool setField(const QString& name, const Value& value);
    // Begins a new row; its fields start empty until assigned.
    void addNew();
    // Writes the pending changes of the current or new row. A new row becomes the current row.
    [[nodiscard]] bool update();
    // Forgets pending changes.
    void cancelUpdate();
    bool hasPendingChanges() const;
    void close();
    bool isOpen() const { return m_query != nullptr; }

    QStringList fieldNames() const;
    const QString& lastError() const { return m_error; }
    ConnectionPtr connection() const { return m_connection; }

private:
    Recordset() = default;
    int columnIndex(const QString& name) const;
    bool fail(const QString& message);
    bool standsOnRow() const;

    ConnectionPtr m_connection;
    std::unique_ptr<Query> m_query;
    QHash<QString, int> m_exact; // names as the engine gives them
    QHash<QString, int> m_index; // lower-case names
    // The names as the engine gives them, whether each is the first of its name, and the column
    // a caller reading the fields in their order asks for next: one compare instead of a look-up.
    QStringList m_names;
    QVector<bool> m_firstOfName;
    mutable int m_guess = 0;
    // A row added through this recordset is current until the next move.
    bool m_onNewRow = false;
    QVector<Value> m_newRowValues;
    qint64 m_newRowKey = 0;
    // Values written to the current row, shown until the next move.
    QVector<int> m_writtenColumns;
    QVector<Value> m_writtenValues;
    // Pending changes of the current row, or the fields of a new row.
    bool m_adding = false;
    QVector<int> m_changedColumns;
    QVector<Value> m_changedValues;
    QString m_error;
};

} // namespace tavix
