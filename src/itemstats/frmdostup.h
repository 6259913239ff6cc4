#pragma once
// The gate in front of the statistics window: the administrator types the access code and
// presses Enter. A wrong code is not reported; there is no other way out.

#include "ui/form.h"

class QLabel;
class QLineEdit;

namespace tavix::itemstats {

class FrmDostup : public ui::Form {
    Q_OBJECT
public:
    FrmDostup();

private:
    void onTxtDostupEnter();

    QLabel* Label1 = nullptr;
    QLineEdit* txtDostup = nullptr;
};

} // namespace tavix::itemstats
