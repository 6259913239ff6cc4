#pragma once
// Russian alphabetical order, letter case aside, for every list the program sorts as text.

#include <QString>

namespace tavix {

// Negative, zero or positive as `a` comes before, with or after `b` in Russian alphabetical order,
// case aside, as Russian dictionaries and ICU's Russian collation have it: Ё sorts with Е, and only
// where two texts differ by Е/Ё alone does Е come first ("Ёмкость" < "Енот", "Фёдоров" < "Федотов",
// "все" < "всё"). Texts equal in that order fall back to their code points, so the order is total.
int compareRussian(const QString& a, const QString& b);

} // namespace tavix
