#pragma once
// The face the registration and selection windows share: dark green, 11685 × 6510 twips, one
// list, and the buttons "Назад", "Дальше", "Выход" at the bottom right.

#include "ui/form.h"
#include "ui/services.h"

#include <QListWidget>

class QPushButton;

namespace tavix::reg {

// A list box whose Enter key does what the window's "Дальше" does.
class RegList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    // Sorted lists order their entries as text, letter case aside.
    void setSortedAsText(bool sorted) { m_sorted = sorted; }
    void addEntry(const QString& text);
    void selectFirst();
    // The selected entry's text; empty when the list is empty.
    QString selectedText() const;
    bool hasEntries() const { return count() > 0; }

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_sorted = false;
};

class RegForm : public ui::Form {
    Q_OBJECT
public:
    RegForm(const QString& name, const QString& designCaption, const QRect& listTwips, const QString& listTip);

protected:
    QWidget* face() const { return m_face; }
    RegList* List1 = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdExit = nullptr;

    // "Выход": closes the window, empties the shared slot and ends the program.
    void exitProgram();
    // Shows the next window (`open` is one of the navigator's steps), closes this one and empties
    // the shared slot.
    template <class Step> void moveTo(Step open)
    {
        open();
        close();
        DataStore::clearSlot();
    }
    // The window's list (`what`: "список факультетов" …) could not be read: said as a read failure
    // of the store that start-up opened, with the engine's reason beside it.
    void reportReadError(const QString& what, const QString& reason)
    {
        Form::reportStoreError(ui::storeReadFailure(what), reason);
    }
    // A row the store refused to write: the headline says which (ui::storeSaveFailure).
    void reportSaveError(const QString& what, const QString& reason)
    {
        Form::reportStoreError(ui::storeSaveFailure(what), reason);
    }

private:
    QWidget* m_face = nullptr;
};

QFont regFont(double points = 14.25);

} // namespace tavix::reg
