#pragma once
// Which section a name stands for: the two names of the section list that are no study section
// but the discipline's entry test and its exit test. A blank before or after the name is no part
// of it. The section list tells them apart by the name as it is written; every rule that runs
// once a test is under way ignores the letter case.

#include <QString>

namespace tavix {

enum class LetterCase { Ignored, Exact };

inline QString entryTestName() { return QStringLiteral("Входной тест"); }
inline QString exitTestName() { return QStringLiteral("Выходной тест"); }

inline bool isEntryTest(const QString& sectionName, LetterCase letters = LetterCase::Ignored)
{
    return sectionName.trimmed().compare(entryTestName(),
                                         letters == LetterCase::Exact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

inline bool isExitTest(const QString& sectionName, LetterCase letters = LetterCase::Ignored)
{
    return sectionName.trimmed().compare(exitTestName(),
                                         letters == LetterCase::Exact ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

} // namespace tavix
