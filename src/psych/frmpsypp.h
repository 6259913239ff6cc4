#pragma once
// The psychological portrait: the Keirsey type with its scales and behaviour features, the
// motivation, the temperament and the anxiety, from the scores stored in the student's row.

#include "psych/portrait.h"
#include "ui/form.h"

#include <QGroupBox>
#include <array>
#include <memory>

class QLineEdit;
class QPushButton;
class QTextEdit;

namespace tavix::psych {

// A frame that answers a click anywhere on it.
class ClickFrame : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class FrmPsyPp : public ui::Form {
    Q_OBJECT
public:
    FrmPsyPp();
    void load() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onFraOPClicked();
    void onCmdExitClicked();
    void showFeature();

    QGroupBox* fraPsy = nullptr;
    QTextEdit* txtTt = nullptr;
    std::array<QGroupBox*, 5> Fra{}; // Fra1 to Fra4 at 1 to 4
    std::array<QTextEdit*, 5> Txt{}; // Txt1 to Txt4 at 1 to 4
    ClickFrame* FraOP = nullptr;
    QLineEdit* txtSrPr = nullptr;
    QTextEdit* txtChar = nullptr;
    QGroupBox* fraMeh = nullptr;
    QLineEdit* txtMeh = nullptr;
    QGroupBox* fraAIZ = nullptr;
    QLineEdit* txtAIZ = nullptr;
    QGroupBox* fraSPI = nullptr;
    QLineEdit* txtSPI = nullptr;
    QPushButton* cmdExit = nullptr;

    QString KeiType;
    int NumOP = 1;
    std::unique_ptr<Recordset> m_students;
};

} // namespace tavix::psych
