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
    FrmRegStu();
    void load() override;

private:
    void onCmdNextClicked();
    void onCmdBackClicked();
    void onTxtParoleEnter();

    QLabel* lblParole = nullptr;
    QLineEdit* txtParole = nullptr;
    std::unique_ptr<Recordset> m_students;
};

} // namespace tavix::reg
