#pragma once
// Walking a cursor from its first row, reporting the first failure of a move.

#include "store/recordset.h"

#include <QString>

namespace tavix {

inline bool failWith(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// Calls `onRow` on every row from the first; false with the table's message when a move fails,
// or when `onRow` does (its message is then in `*why`).
template <class OnRow> [[nodiscard]] bool walkRows(Recordset& rs, const QString& table, QString* why, OnRow onRow)
{
    if (!rs.moveFirst()) {
        *why = table + QStringLiteral(": ") + rs.lastError();
        return false;
    }
    while (!rs.eof()) {
        if (!onRow())
            return false;
        if (!rs.moveNext()) {
            *why = table + QStringLiteral(": ") + rs.lastError();
            return false;
        }
    }
    return true;
}

// The number of rows, by a walk that reads no field.
[[nodiscard]] inline bool countRows(Recordset& rs, qint64* count, QString* why)
{
    *count = 0;
    if (!rs.moveFirst()) {
        *why = rs.lastError();
        return false;
    }
    for (; !rs.eof(); ++*count)
        if (!rs.moveNext()) {
            *why = rs.lastError();
            return false;
        }
    return true;
}

} // namespace tavix
