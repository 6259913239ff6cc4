#pragma once
// Choose a section of the discipline, or its entry or exit test.

#include "registration/regface.h"
#include "registration/registration.h"
#include "store/recordset.h"

namespace tavix::reg {

class FrmRegRazd : public RegForm {
    Q_OBJECT
public:
    explicit FrmRegRazd(Value numDis); // the discipline's sections
    void load() override;

private:
    const Value m_numDis;
    void onCmdNextClicked();
    void onCmdBackClicked();
    void startTest(SectionKind test, const Value& numRazd); // the entry or the exit test
    void openSection();

    std::unique_ptr<Recordset> m_staRaz;
    std::unique_ptr<Recordset> m_razd;
};

} // namespace tavix::reg
