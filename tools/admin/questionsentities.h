#pragma once
// The named character references of HTML.

#include <QHash>
#include <QString>

namespace tavix::admin::questions {

// "frasl" -> "⁄": every name HTML defines (without its '&' and ';'), with its one or two characters.
const QHash<QString, QString>& htmlEntities();

// The longest name in the table, for a reader looking for the ';' that ends one.
constexpr int kLongestEntityName = 31;

} // namespace tavix::admin::questions
