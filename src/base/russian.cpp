#include "base/russian.h"

#include <QCollator>

namespace tavix {

namespace {

// The Russian alphabet in its order; Ё is a letter of its own, between Е and Ж.
const QString kAlphabet = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");

// A Cyrillic letter's place in the alphabet (case aside), or -1.
int letterOf(QChar c) { return int(kAlphabet.indexOf(c.toLower())); }

int collate(const QString& a, const QString& b)
{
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
    // Letter by letter while both stand on Russian letters, so that Ё keeps its own place (the
    // collator of the locale files it with Е); anything else goes to the collator from there on.
    const qsizetype n = qMin(a.size(), b.size());
    qsizetype i = 0;
    for (; i < n; ++i) {
        const int x = letterOf(a[i]), y = letterOf(b[i]);
        if (x < 0 || y < 0)
            break;
        if (x != y)
            return x < y ? -1 : 1;
    }
    const int c = i == n && a.size() != b.size() ? (a.size() < b.size() ? -1 : 1) : collate(a.mid(i), b.mid(i));
    return c != 0 ? c : QString::compare(a, b);
}

} // namespace tavix
