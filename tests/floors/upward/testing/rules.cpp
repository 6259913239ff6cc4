// Down a floor and sideways on the same floor: allowed.
#include "app/session.h"
#include "section/sectionrules.h"
#include "ui/form.h"
#include <QString>
