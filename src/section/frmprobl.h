#pragma once
// The problems the last test revealed: the topics of the wrongly answered tasks.

#include "ui/form.h"

class QPlainTextEdit;

namespace tavix::section {

class FrmProbl : public ui::Form {
    Q_OBJECT
public:
    // The problems the last test found (the session's Probl as the testing window left it).
    explicit FrmProbl(QString problems);
    void load() override;

private:
    const QString m_problems;
    QPlainTextEdit* txtProbl = nullptr;
};

} // namespace tavix::section
