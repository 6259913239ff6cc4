#pragma once
// The gate in front of the statistics window: the administrator types the access code and
// presses Enter. A wrong code is not reported; there is no other way out. After three wrong
// codes each further one makes the next wait before it is checked (GateBackoff): a code
// entered during the wait is checked when the wait is over.

#include "ui/form.h"

class QLabel;
class QLineEdit;

namespace tavix::ui {
class SecondTimer;
}

namespace tavix::itemstats {

class FrmDostup : public ui::Form {
    Q_OBJECT
public:
    FrmDostup();

private:
    void onTxtDostupEnter();
    void onTmrDostupTick();
    void checkCode(const QString& typed);

    QLabel* Label1 = nullptr;
    QLineEdit* txtDostup = nullptr;
    ui::SecondTimer* tmrDostup = nullptr; // counts the back-off's seconds down
    QString m_waitingCode;                // entered during the wait; checked when it ends
    bool m_codeWaits = false;
};

} // namespace tavix::itemstats
