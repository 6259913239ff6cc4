#pragma once
// Russian alphabetical order, letter case aside, for every list the program sorts as text.

#include <QString>

namespace tavix {

// Negative, zero or positive as `a` comes before, with or after `b` in Russian alphabetical order,
// case aside: Ё a letter of its own between Е and Ж, other characters as the Russian collator
// orders them; texts equal in that order fall back to their code points, so the order is total.
int compareRussian(const QString& a, const QString& b);

} // namespace tavix
