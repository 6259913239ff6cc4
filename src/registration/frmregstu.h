#pragma once
// Find oneself in the direction's student list and type the access code.

#include "registration/regface.h"
#include "store/recordset.h"

class QLabel;
class QLineEdit;

namespace tavix::reg {

class FrmRegStu : public RegForm {
    Q_OBJECT
public:
    FrmRegStu(Value numFacult, Value numNaprav); // the direction's students
    void load() override;

private:
    const Value m_numFacult, m_numNaprav;
    void onCmdNextClicked();
    void onCmdBackClicked();
    void onTxtParoleEnter();

    QLabel* lblParole = nullptr;
    QLineEdit* txtParole = nullptr;
    std::unique_ptr<Recordset> m_students;
};

} // namespace tavix::reg
