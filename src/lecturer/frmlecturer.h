#pragma once
// The lecturer's choice behind the administrator's gate: the item statistics or the results
// journal.

#include "ui/form.h"

class QLabel;
class QPushButton;

namespace tavix::lecturer {

class FrmLecturer : public ui::Form {
    Q_OBJECT
public:
    FrmLecturer();
    void load() override;

private:
    void onCmdItemsClicked();
    void onCmdJournalClicked();
    void onCmdExitClicked();

    QLabel* lblChoice = nullptr;
    QPushButton* cmdItems = nullptr;
    QPushButton* cmdJournal = nullptr;
    QPushButton* cmdExit = nullptr;
};

} // namespace tavix::lecturer
