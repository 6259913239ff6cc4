#pragma once
// Statements with ORDER BY give their text fields in Russian order whatever the engine behind
// them: the rows are read whole (as the engines read such statements anyway) and ordered here
// by the statement's ORDER BY columns, texts by compareRussian, numbers and dates by value,
// nulls first. Rows equal in that order keep the engine's order.

#include "store/engine.h"

namespace tavix {

// `query` as it is when `sql` has no ORDER BY over plain column names; otherwise a query that
// serves the rows in that order and passes writes through.
std::unique_ptr<Query> inRussianOrder(std::unique_ptr<Query> query, const QString& sql);

} // namespace tavix
