#pragma once
// The section statistics the student asks for in the section window: attempts, the last result,
// exercises and time.

#include "app/session.h"

#include <QStringList>

namespace tavix::section {

// The eight lines the statistics window draws (1, 3, 5 and 7 empty), from the session as it stands.
QStringList statisticsLines(const SessionContext& s);

} // namespace tavix::section
