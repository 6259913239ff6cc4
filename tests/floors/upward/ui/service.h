// Up: the services see neither the navigator nor the shell.
#include "nav/flow.h"
#include "ui/look.h"
  #  include "shell/frmtitm.h"
