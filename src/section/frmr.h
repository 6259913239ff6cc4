#pragma once
// The section window: the section's documents, glossary, exercises and tests.

#include "ui/form.h"

namespace tavix::section {

class FrmR : public ui::Form {
    Q_OBJECT
public:
    FrmR();
    // The document the viewer shows.
    void showDocument(const QString& path);
    const QString& documentPath() const { return m_document; }

private:
    QString m_document;
};

} // namespace tavix::section
