#include "base/russian.h"

#include <QCollator>

namespace tavix {

int compareRussian(const QString& a, const QString& b)
{
    static thread_local const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Russian, QLocale::Russia));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int c = collator.compare(a, b);
    return c != 0 ? c : QString::compare(a, b);
}

} // namespace tavix
