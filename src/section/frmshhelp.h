#pragma once
// The help window: "Помощь.rtf", found as helpdocument.h says.

#include "ui/form.h"

namespace tavix::rtf {
class RtfViewer;
}

namespace tavix::section {

class FrmShHelp : public ui::Form {
    Q_OBJECT
public:
    FrmShHelp();
    void load() override;
    const QString& documentPath() const { return m_document; }

private:
    rtf::RtfViewer* RTB1 = nullptr;
    QString m_document;
};

} // namespace tavix::section
