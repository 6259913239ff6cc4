#pragma once
// The testing window.

#include "ui/form.h"

namespace tavix::testing {

class FrmTst : public ui::Form {
    Q_OBJECT
public:
    FrmTst();
};

} // namespace tavix::testing
