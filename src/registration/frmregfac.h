/*
 * Keeps the faculty recordset open between filling the list and looking up the chosen entry in it.
 */
#pragma once
// Choose the faculty.

#include "registration/regface.h"
#include "store/recordset.h"

namespace tavix::reg {

class FrmRegFac : public RegForm {
    Q_OBJECT
public:
    FrmRegFac();
    void load() override;

private:
    void onCmdNextClicked();
    void onCmdBackClicked();
    std::unique_ptr<Recordset> m_fac;
};

} // namespace tavix::reg
