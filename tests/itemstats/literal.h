#pragma once
// The item analysis done literally, as the system's description of it scans the tables: for
// every uncounted attempt all of ResTst, for every answer of it all of Tasks, each Tasks row
// written at once and the attempt's Met after its answers, with no transaction. The one mended
// fault: an answer belongs to an attempt only when NumRazd matches too. A counter with no value
// counts as 0, as in the fast analysis. It is the reference the fast analysis is compared with
// (tests and bench), and its cost grows as attempts × ResTst rows.

#include "store/datastore.h"

#include <QString>

namespace tavix::test {

bool LiteralItemAnalysis(ConnectionPtr connection, QString* error);

} // namespace tavix::test
