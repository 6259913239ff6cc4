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
    ~FrmTitM() override;
    void load() override;

    // The three lines of the program's full name and the year, as drawn.
    static QStringList titleLines();
    static QString titleYear();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawTitle();
    // The menu waits while any other window is open: a registration chain, a test, the survey,
    // the help or the statistics in front of this window is left only through its own buttons.
    void enableMenu();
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
