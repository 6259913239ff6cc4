#pragma once
// The problems the last test revealed: the topics of the wrongly answered tasks.

#include "ui/form.h"

class QPlainTextEdit;

namespace tavix::section {

class FrmProbl : public ui::Form {
    Q_OBJECT
public:
    FrmProbl();
    void load() override;

private:
    QPlainTextEdit* txtProbl = nullptr;
};

} // namespace tavix::section
