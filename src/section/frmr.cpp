/*
 * Runs the window of one section: its documents in an RTF viewer, a glossary stepped through by
 * clicks, a count of the seconds spent, and a menu leading to tests, exercises and statistics. The
 * constructor builds widgets and connections only; load opens the store, reads the glossary and
 * shows the first document. The application's session supplies the section, its file names and the
 * zoom, and collects the seconds. The exit item writes the visit to the store before the section
 * list opens.
 */
#include "section/frmr.h"

#include "nav/flow.h"
#include "app/session.h"
#include "rtf/rtfviewer.h"
#include "section/sectionrules.h"
#include "section/statistics.h"
#include "store/statements.h"
#include "testing/extratime.h"
#include "ui/clicklabel.h"
#include "ui/messagebox.h"
#include "ui/keyboard.h"
#include "ui/look.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/services.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace tavix::section {

namespace {
QFont boxFont() { return ui::arial(11.25, true); }

ui::ClickTextEdit* glossaryBox(QWidget* parent, const char* name, const QString& designText, const QColor& designed,
                               const QRect& place)
{
    auto* box = new ui::ClickTextEdit(parent);
    const QColor colour = ui::fixedText(designed, box->palette().color(QPalette::Base));
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setFont(boxFont());
    // Both the character format and the palette get the colour before the text is put in, so that
    // the text takes it from the start.
    box->setTextColor(colour);
    QPalette p = box->palette();
    p.setColor(QPalette::Text, colour);
    box->setPalette(p);
    box->setGeometry(place);
    box->setPlainText(designText);
    return box;
}
} // namespace

FrmR::FrmR() : Form(QStringLiteral("frmR"))
{
    setWindowTitle(QStringLiteral("Раздел"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* face = new QWidget(this);
    face->setObjectName(QStringLiteral("frmR"));
    setCentralWidget(face);

    RTB1 = new rtf::RtfViewer(face, scale());
    RTB1->setObjectName(QStringLiteral("RTB1"));
    RTB1->setAccessibleName(QStringLiteral("Документ раздела"));
    ui::keepPaper(RTB1);
    RTB1->setGeometry(ui::twipsRect(120, 0, 15105, 9015));
    // The stored zoom is set before the connection below exists, so it is not written straight
    // back. No document has been shown yet, so nothing is rendered either. Later changes go to the
    // session, where the next window of this kind finds them.
    RTB1->setZoom(app().session.documentZoom);
    connect(RTB1, &rtf::RtfViewer::zoomChanged, this, [](double zoom) { app().session.documentZoom = zoom; });
    txtTerm = glossaryBox(face, "txtTerm", QStringLiteral("Termin\n"), Qt::red, ui::twipsRect(180, 9120, 2910, 1560));
    txtTerm->viewport()->setCursor(Qt::PointingHandCursor);
    txtTerm->setAccessibleName(QStringLiteral("Термин"));
    txtTerm->setAccessibleDescription(QStringLiteral("Щелчок, пробел или Enter — следующий термин"));
    txtDescr =
        glossaryBox(face, "txtDescr", QStringLiteral("Описание\n"), Qt::blue, ui::twipsRect(3285, 9120, 11910, 1560));
    txtDescr->setAccessibleName(QStringLiteral("Описание термина"));
    TmrRazd = new ui::SecondTimer(QStringLiteral("TmrRazd"), this);

    // Without a menu the action goes on the menu bar itself; the object name is set in either
    // case.
    auto item = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QAction* mnuStat = item(nullptr, "mnuStat", QStringLiteral("Статистика"));
    QMenu* tests = menuBar()->addMenu(QStringLiteral("Тестирование"));
    tests->menuAction()->setObjectName(QStringLiteral("mnuTst"));
    QAction* mnuTstProb = item(tests, "mnuTstProb", QStringLiteral("Пробное"));
    QAction* mnuTstVyh = item(tests, "mnuTstVyh", QStringLiteral("Зачётное"));
    QAction* mnuMU = item(nullptr, "mnuMU", QStringLiteral("Методические указания"));
    QAction* mnuUch = item(nullptr, "mnuUch", QStringLiteral("Учебник"));
    QMenu* exercises = menuBar()->addMenu(QStringLiteral("Упражнения"));
    exercises->menuAction()->setObjectName(QStringLiteral("mnuZad"));
    QAction* mnuPri = item(exercises, "mnuPri", QStringLiteral("Примеры выполнения"));
    QAction* mnuUpr = item(exercises, "mnuUpr", QStringLiteral("Задания"));
    QAction* mnuLit = item(nullptr, "mnuLit", QStringLiteral("Литература"));
    QAction* mnuProbl = item(nullptr, "mnuProbl", QStringLiteral("Проблемы"));
    QAction* mnuExit = item(nullptr, "mnuExit", QStringLiteral("Выход"));

    // The lambdas below refer to the session itself, not to a copy, so the file name is the one
    // the session holds when the item is chosen. The session must outlive the window.
    const SessionContext& s = app().session;
    connect(mnuStat, &QAction::triggered, this, &FrmR::onMnuStatTriggered);
    connect(mnuTstProb, &QAction::triggered, this, &FrmR::onMnuTstProbTriggered);
    connect(mnuTstVyh, &QAction::triggered, this, &FrmR::onMnuTstVyhTriggered);
    connect(mnuMU, &QAction::triggered, this, [this, &s] { showSectionDocument(s.MU); });
    connect(mnuUch, &QAction::triggered, this, &FrmR::onMnuUchTriggered);
    connect(mnuPri, &QAction::triggered, this, [this, &s] { showSectionDocument(s.Pri); });
    connect(mnuUpr, &QAction::triggered, this, &FrmR::onMnuUprTriggered);
    connect(mnuLit, &QAction::triggered, this, [this, &s] { showSectionDocument(s.Lit); });
    connect(mnuProbl, &QAction::triggered, this, &FrmR::onMnuProblTriggered);
    connect(mnuExit, &QAction::triggered, this, &FrmR::onMnuExitTriggered);
    ui::escapeTriggers(this, mnuExit);
    connect(txtTerm, &ui::ClickTextEdit::clicked, this, &FrmR::onTxtTermClicked);
    connect(TmrRazd, &ui::SecondTimer::tick, this, &FrmR::onTmrRazdTick);
}

// Failures here are reported but do not keep the window from opening: without a store the
// section's document is still shown and the glossary boxes are empty.
void FrmR::load()
{
    const SessionContext& s = app().session;
    setWindowTitle(sectionCaption(s));
    m_connection = openConnection(); // says itself when the store does not open
    QString error;
    if (m_connection && !(m_staDis = Recordset::open(m_connection, sql::disciplineResults(), &error)))
        reportStoreError(ui::storeReadFailure(QStringLiteral("итоги студента по дисциплине")), error);
    showSectionDocument(s.MU);
    TmrRazd->start();
    if (m_connection)
        m_glossary = Recordset::open(m_connection, sql::glossary(s.NumDis, s.NumRazd), &error);
    m_glossaryCount = 0;
    bool read = m_glossary != nullptr;
    // The entries are counted by walking to the end. A failed moveNext clears `read` and ends the
    // loop as well, which keeps a read error apart from a normal end.
    for (; read && !m_glossary->eof(); read = m_glossary->moveNext())
        ++m_glossaryCount;
    // The count left the recordset at its end; it must be back on the first entry before
    // showGlossaryEntry reads it.
    if (read && !m_glossary->moveFirst())
        read = false;
    if (m_connection && !read) { // a glossary that cannot be read is said, then shown empty
        // The reason comes from the recordset if it opened and failed later, and from `error` if
        // it never opened.
        reportStoreError(ui::storeReadFailure(QStringLiteral("глоссарий раздела")),
                         m_glossary ? m_glossary->lastError() : error);
        m_glossary.reset();
        m_glossaryCount = 0;
    }
    // Counted from 1, so that position == count means the last entry.
    m_glossaryPosition = 1;
    showGlossaryEntry();
    ui::showMaximised(this);
}

void FrmR::resizeEvent(QResizeEvent* event)
{
    Form::resizeEvent(event);
    const int width = centralWidget()->width();
    // The design widths are the minimum. Both boxes start to grow at the same window width: 120 +
    // 15105 + 135 and 3285 + 11910 + 165 are both 15360 twips. Heights do not change.
    RTB1->resize(std::max(ui::twips(15105), width - RTB1->x() - ui::twips(135)), RTB1->height());
    txtDescr->resize(std::max(ui::twips(11910), width - txtDescr->x() - ui::twips(165)), txtDescr->height());
}

void FrmR::showDocument(const QString& path)
{
    m_document = path;
    RTB1->showFile(path);
}

void FrmR::showSectionDocument(const Value& fileName)
{
    showDocument(section::documentPath(app().session.WrkDir, fileName));
}

// A section without entries shows empty boxes.
void FrmR::showGlossaryEntry()
{
    // Covers a glossary dropped after an error as well as one with no entries.
    const bool entry = m_glossary && !m_glossary->eof();
    txtTerm->setPlainText(entry ? m_glossary->field(QStringLiteral("Term")).toText().trimmed() : QString());
    txtDescr->setPlainText(entry ? m_glossary->field(QStringLiteral("Descr")).toText().trimmed() : QString());
}

// Each click shows the next entry in term order, wrapping from the last to the first.
void FrmR::onTxtTermClicked()
{
    if (!m_glossary || m_glossaryCount == 0)
        return;
    bool moved = false;
    // With 3 entries a click at position 3 goes back to 1. With a single entry each click takes
    // this branch and shows the same entry again.
    if (m_glossaryPosition >= m_glossaryCount) {
        m_glossaryPosition = 1;
        moved = m_glossary->moveFirst();
    } else {
        moved = m_glossary->moveNext();
        ++m_glossaryPosition;
    }
    if (!moved) { // said, then shown empty, as when it is first read
        reportStoreError(ui::storeReadFailure(QStringLiteral("глоссарий раздела")), m_glossary->lastError());
        // With the recordset gone, later clicks return at the first check, so the error is
        // reported once.
        m_glossary.reset();
        m_glossaryCount = 0;
    }
    showGlossaryEntry();
}

// The seconds are kept in the session, which storeVisit is given on exit.
void FrmR::onTmrRazdTick() { ++app().session.SectionSeconds; }

void FrmR::onMnuStatTriggered() { flow::openSectionStatistics(statisticsLines(app().session)); }

void FrmR::openTest(TestMode mode)
{
    // This window closes only after flow::openTest has returned.
    flow::openTest(mode);
    close();
}

void FrmR::onMnuTstProbTriggered() { openTest(TestMode::Trial); }

// The credit test passes three checks in turn: the student's extra time must be readable, the
// deadline must not have passed, and the student must agree to have the result stored. The trial
// test needs none of them.
void FrmR::onMnuTstVyhTriggered()
{
    const SessionContext& s = app().session;
    // A student given extra days meets the deadline that much later.
    testing::ExtraTime extra;
    QString why;
    if (!testing::readExtraTime(m_connection, s.NumZach, &extra, &why)) {
        // Never the usual deadline in place of the student's own: said, and the test waits.
        reportStoreError(ui::storeReadFailure(QStringLiteral("дополнительное время студента")), why);
        return;
    }
    // The extra time goes into the day that is compared, while the section's EndDate stays as
    // stored.
    if (deadlinePassed(testing::deadlineDay(ui::Clock::today(), extra), s.EndDate)) {
        ui::MessageBox::show(this, QStringLiteral("Срок прохождения этого теста истек."),
                             QStringLiteral("Выходной тест"), ui::Icon::Critical, ui::Buttons::Ok);
        return;
    }
    // Any answer but Yes puts the section's guidelines back in the viewer, whatever was shown
    // before.
    if (ui::MessageBox::show(this, QStringLiteral("Хотите пройти тест? Его результат сохранится в базе данных!"),
                             QStringLiteral("Выходной тест раздела"), ui::Icon::None,
                             ui::Buttons::YesNo) == ui::Answer::Yes)
        openTest(TestMode::Credit);
    else
        showSectionDocument(s.MU);
}

void FrmR::onMnuUchTriggered()
{
    // Override cursors form a stack, so this call needs the matching restore after the document is
    // shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showSectionDocument(app().session.Uch);
    QApplication::restoreOverrideCursor();
}

void FrmR::onMnuUprTriggered()
{
    // The section stays open unless openExercises reports success.
    if (flow::openExercises(this))
        close();
}

void FrmR::onMnuProblTriggered() { flow::openProblems(app().session.Probl.toText()); }

// Writes the visit, then goes back to the section list. If the visit cannot be written, the
// student chooses between staying and leaving without it.
void FrmR::onMnuExitTriggered()
{
    // Stopped first, so that the seconds do not change while the visit is written or a question is
    // open; it starts again if the student stays.
    TmrRazd->stop();
    const SessionContext& s = app().session;
    // The shared connection is preferred; the one opened by load serves when the slot is empty.
    ConnectionPtr c = DataStore::slot() ? DataStore::slot() : m_connection;
    QString error;
    // A load that failed is tried again: the store may answer by now.
    if (!c)
        c = DataStore::openShared(&error);
    // Opened here only if load could not do it; an existing recordset is kept.
    if (c && !m_staDis)
        m_staDis = Recordset::open(c, sql::disciplineResults(), &error);
    bool ok = c && m_staDis;
    if (ok) {
        // Both rows or neither: a failed write leaves the visit to be written again.
        ok = storeVisit(c, s, &error);
    }
    if (!ok) {
        reportStoreError(ui::storeSaveFailure(QStringLiteral("время и упражнения этого посещения раздела")), error);
        // The student stays to try again, or leaves without the visit written: never held in
        // the window by a store that does not answer.
        if (ui::MessageBox::show(this, leaveUnsavedQuestion(), QStringLiteral("Выход из раздела"), ui::Icon::Warning,
                                 ui::Buttons::YesNo) != ui::Answer::Yes) {
            TmrRazd->start();
            return;
        }
    }
    // The recordsets are released first because they were opened on a store connection; the shared
    // slot is cleared last, once the section list has been opened.
    m_staDis.reset();
    m_glossary.reset();
    flow::openSectionList(app().session.NumDis);
    close();
    DataStore::clearSlot();
}

} // namespace tavix::section
