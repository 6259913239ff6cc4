#pragma once
// The shape of the statements of the catalogue: "select COLUMNS from TABLE [where ...]
// [order by ...]". Such a statement can be read in pieces by row key and written back; anything
// else is read whole and cannot be written back.

#include <QString>

namespace tavix {

struct ParsedSelect {
    bool simple = false;
    QString columns, table, where, orderBy;
};

ParsedSelect parseSelect(const QString& sql);

} // namespace tavix
