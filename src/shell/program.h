#pragma once
// Starting the program: the configuration into the process-wide state, then the title window.

#include "app/config.h"

namespace tavix {

class FrmTitM;

// Resets the process-wide state from `config` and shows the title window (whose load opens
// the store).
FrmTitM* startProgram(const Config& config);

} // namespace tavix
