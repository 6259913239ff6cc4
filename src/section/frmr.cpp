#include "section/frmr.h"

namespace tavix::section {

FrmR::FrmR() : Form(QStringLiteral("frmR")) { setDesignSize(11880, 8490); }

void FrmR::showDocument(const QString& path) { m_document = path; }

} // namespace tavix::section
