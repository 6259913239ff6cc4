#pragma once
// The section statistics: attempts, the last result, exercises and time, drawn on the window.

#include "app/session.h"
#include "ui/form.h"

#include <QStringList>

namespace tavix::ui {
class Surface;
}

namespace tavix::section {

// The eight lines the window draws (1, 3, 5 and 7 empty), from the session as it stands.
QStringList statisticsLines(const SessionContext& s);

class FrmStatRazd : public ui::Form {
    Q_OBJECT
public:
    FrmStatRazd();
    void load() override;

private:
    ui::Surface* m_surface = nullptr;
};

} // namespace tavix::section
