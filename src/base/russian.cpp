/*
 * Compares two texts with a Russian collator and settles its ties by code point, so only identical
 * strings give zero.
 */
#include "base/russian.h"

#include <QCollator>

namespace tavix {

namespace {

int collate(const QString& a, const QString& b)
{
    // Built once per thread, on that thread's first comparison.
    static thread_local const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Russian, QLocale::Russia));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

} // namespace

int compareRussian(const QString& a, const QString& b)
{
    const int c = collate(a, b);
    return c != 0 ? c : QString::compare(a, b);
}

} // namespace tavix
