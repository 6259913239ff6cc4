#pragma once
// The section statistics: attempts, the last result, exercises and time, drawn on the window.

#include "ui/form.h"

#include <QStringList>

namespace tavix::ui {
class Surface;
}

namespace tavix::section {

class FrmStatRazd : public ui::Form {
    Q_OBJECT
public:
    // The lines it draws (statisticsLines of the section's figures).
    explicit FrmStatRazd(QStringList lines);
    void load() override;

private:
    const QStringList m_lines;
    ui::Surface* m_surface = nullptr;
};

} // namespace tavix::section
