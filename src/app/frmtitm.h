#pragma once
// The title window: opens the store at load, stays maximised behind every other window, and
// leads to registration, the survey, help, the statistics and the end of the program.

#include "ui/form.h"

class QAction;

namespace tavix::ui {
class Surface;
}

namespace tavix {

class FrmTitM : public ui::Form {
    Q_OBJECT
public:
    FrmTitM();
    void load() override;

    // The three lines of the program's full name and the year, as drawn.
    static QStringList titleLines();
    static QString titleYear();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawTitle();
    void onMnuFileTriggered();
    void onMnuExitTriggered();

    ui::Surface* m_surface = nullptr;
    QAction* mnuFile = nullptr;
    QAction* mnuAnk = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuStat = nullptr;
    QAction* mnuExit = nullptr;
};

} // namespace tavix
