#pragma once
// CalcPanel: the calculator that the testing window frmTst and the exercise window frmUp put in
// their answer frame fraRes. A thin face over CalcEngine: its child controls carry the
// system's control names (Result, Memory, N7, CPl, cmdLaplas …), every click goes to the
// engine, and the controls then show the engine's state. Message boxes go through
// ui::MessageBox.

#include "calculator/calcengine.h"

#include <QFrame>
#include <QHash>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tavix::calc {

class CalcPanel : public QFrame, private CalcOutside {
    Q_OBJECT
public:
    explicit CalcPanel(const CalcSettings& settings, QWidget* parent = nullptr);

    // The panel's size in twips, its controls placed from its top left corner.
    static constexpr double kDesignWidth = 10470;
    static constexpr double kDesignHeight = 2670;

    const CalcEngine& engine() const { return m_engine; }

    // What the windows do (each also updates the face):
    // a numeric task is shown: register and memory emptied, `LastKey` "Nu", `FirstOperand` 0;
    void resetForNumericTask();
    // an exercise answer was judged: register and memory emptied;
    void clearAfterAnswer();
    // the answer: the register's text.
    QString registerText() const { return m_engine.registerText(); }
    // The keyboard's way in: the register gets the focus, and the keys are reached by Tab.
    void focusForAnswer();
    // The key a typed character presses (digits, point, + - * / =; Backspace CE, Delete C), or
    // an empty name.
    static QString keyForTyped(int key, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void warning(const QString& title, const QString& text) override;
    void focusRegister() override;

    void build();
    void onControlClicked(const QString& name);
    void onMemoryEdited(const QString& text);
    void showState();
    // The key of a typed character pressed; false when the character has none.
    bool pressTyped(const QKeyEvent* event);

    CalcEngine m_engine;
    QLineEdit* m_result = nullptr;
    QLineEdit* m_memory = nullptr;
    QLabel* m_ukaz = nullptr;
    QRadioButton* m_grad = nullptr;
    QRadioButton* m_rad = nullptr;
    QCheckBox* m_arc = nullptr;
};

} // namespace tavix::calc
