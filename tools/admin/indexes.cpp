// The indexes of the stored runs, for upgrade-store.

#include "admin.h"

#include "store/schema.h"

namespace tavix::admin {

// Adds the run indexes through addRunIndexes and turns its result into messages and a single
// number. The caller gets the count of indexes added, 0 when there was nothing to add, and -1 when
// the call failed or duplicate keys remain.
int addRunIndexesTo(const ConnectionPtr& connection, const QString& storePath)
{
    RunIndexes result;
    QString error;
    if (!addRunIndexes(*connection, &result, &error)) {
        printErr(QStringLiteral("Индексы попыток не добавлены: %1\n").arg(error));
        return -1;
    }
    // Printed before the duplicates are looked at, so indexes that were added are reported even
    // when the function then returns -1.
    if (!result.added.isEmpty())
        printOut(QStringLiteral("В базу данных %1 добавлены индексы: %2.\n")
                     .arg(storePath, result.added.join(QStringLiteral(", "))));
    if (result.duplicates.isEmpty())
        return int(result.added.size());
    printErr(QStringLiteral("Уникальный ключ попыток (StaTst: NumZach, NumDis, NumRazd, NumPpRazd) не создан: "
                            "одинаковый ключ у нескольких попыток (ключ и число строк):\n  %1\n"
                            "Исправьте номера попыток (например, командой run-sql) и повторите upgrade-store.\n")
                 .arg(result.duplicates.join(QStringLiteral("\n  "))));
    return -1;
}

} // namespace tavix::admin
