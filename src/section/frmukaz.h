#pragma once
// The hint the exercise window shows while its help button is held; the caller sets the text
// and the place.

#include "ui/form.h"

class QTextEdit;

namespace tavix::section {

class FrmUkaz : public ui::Form {
    Q_OBJECT
public:
    FrmUkaz();
    void load() override;
    QTextEdit* textBox() const { return txtUkaz; }

private:
    QTextEdit* txtUkaz = nullptr;
};

} // namespace tavix::section
