#pragma once
// Russian alphabetical order, letter case aside, for every list the program sorts as text.

#include <QString>

namespace tavix {

// Negative, zero or positive as `a` comes before, with or after `b` in Russian order (QCollator
// for the Russian locale, case aside); texts equal in that order fall back to their code points,
// so that the order is total.
int compareRussian(const QString& a, const QString& b);

} // namespace tavix
