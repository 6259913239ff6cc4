#pragma once
// Choose the study direction of the chosen faculty.

#include "registration/regface.h"
#include "store/recordset.h"

namespace tavix::reg {

class FrmRegNapr : public RegForm {
    Q_OBJECT
public:
    explicit FrmRegNapr(Value numFacult); // the faculty's directions
    void load() override;

private:
    const Value m_numFacult;
    void onCmdNextClicked();
    void onCmdBackClicked();
    std::unique_ptr<Recordset> m_naprav;
};

} // namespace tavix::reg
