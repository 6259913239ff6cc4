#include "psych/frmpsypp.h"

#include "app/session.h"
#include "store/statements.h"
#include "ui/keyboard.h"
#include "ui/look.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/services.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tavix::psych {

void ClickFrame::mouseReleaseEvent(QMouseEvent* event)
{
    QGroupBox::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

namespace {
QFont arialFont(double points, bool bold = false, bool italic = false) { return ui::arial(points, bold, italic); }

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFont(arialFont(11, true, true));
    new QVBoxLayout(f);
    return f;
}

QTextEdit* textBox(QGroupBox* frame, const char* name, double points)
{
    auto* box = new QTextEdit(frame);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setFont(arialFont(points));
    frame->layout()->addWidget(box);
    return box;
}

QLineEdit* lineBox(QGroupBox* frame, const char* name, double points)
{
    auto* box = new QLineEdit(frame);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setFrame(false);
    box->setFont(arialFont(points));
    frame->layout()->addWidget(box);
    return box;
}
} // namespace

FrmPsyPp::FrmPsyPp() : Form(QStringLiteral("frmPsyPp"))
{
    setWindowTitle(portraitCaption());
    // A fixed border without the minimize and maximize buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCloseBox(true); // its close box leaves it as "Выход" does (closeEvent)
    auto* face = new QWidget(this);
    face->setObjectName(QStringLiteral("frmPsyPp"));
    setCentralWidget(face);
    auto* grid = new QGridLayout(face);

    fraPsy = frame(face, "fraPsy", portraitCaption());
    txtTt = textBox(fraPsy, "txtTt", 12);
    grid->addWidget(fraPsy, 0, 0, 1, 3);

    const std::array<const char*, 5> frameNames = {nullptr, "Fra1", "Fra2", "Fra3", "Fra4"};
    const std::array<const char*, 5> boxNames = {nullptr, "Txt1", "Txt2", "Txt3", "Txt4"};
    for (int i = 1; i <= 4; ++i) {
        Fra[i] = frame(face, frameNames[i], QString());
        Txt[i] = textBox(Fra[i], boxNames[i], 11);
        grid->addWidget(Fra[i], i <= 2 ? 1 : 2, (i - 1) % 2);
    }

    FraOP = new ClickFrame(featuresCaption(), face);
    FraOP->setObjectName(QStringLiteral("FraOP"));
    FraOP->setFont(arialFont(11, true, true));
    FraOP->setCursor(Qt::PointingHandCursor);
    new QVBoxLayout(FraOP);
    txtSrPr = lineBox(FraOP, "txtSrPr", 11);
    QPalette blue = txtSrPr->palette();
    blue.setColor(QPalette::Text, ui::fixedText(Qt::blue, blue.color(QPalette::Base)));
    txtSrPr->setPalette(blue);
    txtSrPr->setFont(arialFont(11, true));
    txtChar = textBox(FraOP, "txtChar", 11);
    // A click on the texts is a click on the frame.
    for (QWidget* w : {static_cast<QWidget*>(txtSrPr), static_cast<QWidget*>(txtChar), txtChar->viewport()})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(FraOP, &ClickFrame::clicked, this, &FrmPsyPp::onFraOPClicked);
    grid->addWidget(FraOP, 1, 2, 2, 1);

    fraMeh = frame(face, "fraMeh", QStringLiteral("Мотивация"));
    txtMeh = lineBox(fraMeh, "txtMeh", 11);
    grid->addWidget(fraMeh, 3, 0, 1, 3);
    fraAIZ = frame(face, "fraAIZ", QStringLiteral("Психологический тип"));
    txtAIZ = lineBox(fraAIZ, "txtAIZ", 11);
    grid->addWidget(fraAIZ, 4, 0, 1, 3);
    fraSPI = frame(face, "fraSPI", QStringLiteral("Тревожность"));
    txtSPI = lineBox(fraSPI, "txtSPI", 11);
    grid->addWidget(fraSPI, 5, 0, 1, 3);

    cmdExit = new QPushButton(QStringLiteral("Выход"), face);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setFont(arialFont(12));
    cmdExit->setMinimumSize(ui::twips(1500), ui::twips(495));
    connect(cmdExit, &QPushButton::clicked, this, &FrmPsyPp::onCmdExitClicked);
    ui::escapePresses(this, cmdExit);
    grid->addWidget(cmdExit, 6, 2, Qt::AlignRight);

    grid->setRowStretch(0, 2);
    grid->setRowStretch(1, 2);
    grid->setRowStretch(2, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
}

void FrmPsyPp::load()
{
    centreOnScreen();
    ConnectionPtr c = openConnection();
    for (QTextEdit* box : {txtTt, Txt[1], Txt[2], Txt[3], Txt[4], txtChar})
        box->clear();
    for (QLineEdit* box : {txtSrPr, txtMeh, txtAIZ, txtSPI})
        box->clear();
    SessionContext& s = app().session;
    QString error;
    if (c)
        m_students = Recordset::open(c, sql::students(s.NumFacult, s.NumNaprav), &error);
    // Scores that cannot be read are said as a store failure; the portrait shows those the
    // session holds.
    if (c && (!m_students || (!refreshScores(*m_students, s, &error) && !error.isEmpty())))
        reportStoreError(ui::storeReadFailure(QStringLiteral("баллы психологических тестов студента")), error);

    const Portrait p = composePortrait(s);
    KeiType = p.KeiType;
    NumOP = 1;
    fraPsy->setTitle(p.fraPsy);
    txtTt->setPlainText(p.txtTt);
    for (int i = 1; i <= 4; ++i) {
        Fra[i]->setTitle(p.fraCaption[i]);
        Txt[i]->setPlainText(p.fraText[i]);
    }
    FraOP->setTitle(p.FraOP);
    fraMeh->setTitle(p.fraMeh);
    txtMeh->setText(p.txtMeh);
    fraAIZ->setTitle(p.fraAIZ);
    txtAIZ->setText(p.txtAIZ);
    fraSPI->setTitle(p.fraSPI);
    txtSPI->setText(p.txtSPI);
    for (QLineEdit* box : {txtMeh, txtAIZ, txtSPI})
        box->setCursorPosition(0);
    showFeature();
    ui::showMaximised(this);
}

void FrmPsyPp::showFeature()
{
    if (KeiType.isEmpty())
        return;
    const Feature f = behaviourFeature(KeiType, NumOP);
    txtSrPr->setText(f.heading);
    txtChar->setPlainText(f.text);
}

void FrmPsyPp::onFraOPClicked()
{
    NumOP = nextFeature(NumOP);
    showFeature();
}

void FrmPsyPp::onCmdExitClicked() { close(); }

void FrmPsyPp::closeEvent(QCloseEvent* event)
{
    m_students.reset();
    DataStore::clearSlot();
    Form::closeEvent(event);
}

} // namespace tavix::psych
