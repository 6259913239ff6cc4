#include "testing/frmtst.h"

namespace tavix::testing {

FrmTst::FrmTst() : Form(QStringLiteral("frmTst")) { setDesignSize(11880, 8490); }

} // namespace tavix::testing
