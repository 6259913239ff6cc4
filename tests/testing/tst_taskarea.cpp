// The answer area from the keyboard and to a screen reader: which control has the focus when a
// task of each kind appears, what the number keys do there, and what each position is called.

#include "calculator/calcengine.h"
#include "testing/taskarea.h"
#include "ui/surface.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>
#include <QtTest>

#include "ui/clicklabel.h"

using namespace tavix;
using namespace tavix::testing;

// Puts a TaskArea into a real, active window and works it by key presses alone, looking up
// controls by object name to see which has the focus and what state a key left. init() and
// cleanup() give every row a new window, so no focus or choice carries over. The answers are laid
// out in their stored order, which lets a test name the control for a position in advance.
class TestTaskArea : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keyboardByKind_data();
    void keyboardByKind();
    void enterFromEveryControlConfirms();

private:
    TaskRecord task(int typZ) const;
    // Owns the surface as its central widget, so resetting this pointer destroys it too; m_surface
    // and m_area are plain pointers that must not be used after cleanup().
    std::unique_ptr<QMainWindow> m_window;
    ui::Surface* m_surface = nullptr;
    TaskArea* m_area = nullptr;
};

void TestTaskArea::init()
{
    m_window = std::make_unique<QMainWindow>();
    m_surface = new ui::Surface(m_window.get());
    m_window->setCentralWidget(m_surface);
    m_area = new TaskArea(m_surface, calc::testingWindowSettings());
    m_window->resize(1024, 768);
    m_window->show();
    // Keyboard focus exists only in an active window. If the wait fails here, QtTest does not go
    // on to the test function, which would find no focus widget.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestTaskArea::cleanup() { m_window.reset(); }

TaskRecord TestTaskArea::task(int typZ) const
{
    TaskRecord t;
    t.typZ = typZ;
    t.Ques = Value(QStringLiteral("Вопрос"));
    const QStringList texts = {QStringLiteral("Первый"), QStringLiteral("Второй"), QStringLiteral("Третий")};
    for (int i = 1; i <= 3; ++i) {
        t.Eta[i] = Value(texts[i - 1]);
        // Only the first answer is right; Res is the result for the numeric kind.
        t.R[i] = Value(i == 1 ? 1 : 0);
    }
    t.Res = Value(2);
    return t;
}

void TestTaskArea::keyboardByKind_data()
{
    QTest::addColumn<int>("typZ");
    QTest::addColumn<QString>("focused");  // when the task appears
    QTest::addColumn<QString>("afterTwo"); // what "2" did: the control, its state
    QTest::newRow("single choice") << 1 << "optR(1)"
                                   << "optR(2) checked";
    QTest::newRow("multiple choice") << 2 << "chkR(1)"
                                     << "chkR(2) checked";
    QTest::newRow("ordering") << 4 << "lblR(1)"
                              << "lblR(2)  3";
    QTest::newRow("text entry: typed") << 3 << "txtVvod"
                                       << "txtVvod 2";
    QTest::newRow("numeric: the calculator's key") << 5 << "Result"
                                                   << "Result 2";
    QTest::newRow("single choice of pictures") << 6 << "optR(1)"
                                               << "optR(2) checked";
}

void TestTaskArea::keyboardByKind()
{
    QFETCH(int, typZ);
    QFETCH(QString, focused);
    QFETCH(QString, afterTwo);
    const TaskRecord t = task(typZ);
    // The identity order puts answer i at position i, so key 2 is bound to act on "Второй".
    const auto layout = arrangeAnswersInOrder(t, Five<int>{0, 1, 2, 3, 4, 5});
    QVERIFY(layout);
    m_area->showQuestion(t, QString());
    m_area->prepareAnswerArea(t, *layout, QString());
    QWidget* f = QApplication::focusWidget();
    QVERIFY(f);
    QCOMPARE(f->objectName(), focused);

    // What a screen reader says of each shown position: the answer's text (a picture's number).
    if (typZ == 1 || typZ == 2 || typZ == 4 || typZ == 6) {
        const char* kind = typZ == 2 ? "chkR" : typZ == 4 ? "lblR" : "optR";
        for (int i = 1; i <= 3; ++i) {
            auto* w = m_surface->findChild<QWidget*>(QStringLiteral("%1(%2)").arg(QLatin1String(kind)).arg(i));
            QVERIFY(w);
            QCOMPARE(w->accessibleName(), typZ == 6 ? QStringLiteral("Рисунок %1").arg(i) : layout->textAt[i]);
            QVERIFY(w->accessibleDescription().contains(QString::number(i)));
        }
    }

    QTest::keyClick(f, Qt::Key_2);
    // The first blank separates the control's name from its expected state. "lblR(2)  3" has two
    // blanks, so the state keeps one of them and becomes " 3", the form in which the label shows
    // its digit.
    const QString name = afterTwo.section(QLatin1Char(' '), 0, 0), state = afterTwo.section(QLatin1Char(' '), 1);
    QWidget* target = m_surface->findChild<QWidget*>(name);
    QVERIFY(target);
    if (auto* b = qobject_cast<QAbstractButton*>(target)) {
        QVERIFY(b->isChecked());
        // The key has to move the focus along with the choice; otherwise the next key press would
        // go to the control left behind.
        QCOMPARE(QApplication::focusWidget(), target);
    } else if (auto* l = qobject_cast<QLabel*>(target)) {
        QCOMPARE(l->text(), state); // " 2" cycled to " 3"
        QCOMPARE(QApplication::focusWidget(), target);
    } else if (auto* e = qobject_cast<QLineEdit*>(target)) {
        QCOMPARE(e->text(), state);
    }
    // A position beyond the shown answers is no choice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
    if (typZ == 1 || typZ == 6)
        QVERIFY(m_surface->findChild<QRadioButton*>(QStringLiteral("optR(2)"))->isChecked());
    const AnswerState s = m_area->answerState();
    // Checked for every kind, since position 5 is not shown with three answers.
    QVERIFY(!s.option[5] && !s.checked[5]);
}

// Enter from an answer control, from the calculator and from the window's own surface confirms.
void TestTaskArea::enterFromEveryControlConfirms()
{
    int entered = 0;
    connect(m_area, &TaskArea::enterPressed, this, [&entered] { ++entered; });
    // Five kinds, one Return each from whatever has the focus, plus the keypad's Enter sent to the
    // surface below make the six signals expected at the end.
    for (int typZ : {1, 2, 3, 4, 5}) {
        const TaskRecord t = task(typZ);
        const auto layout = arrangeAnswersInOrder(t, Five<int>{0, 1, 2, 3, 4, 5});
        m_area->prepareAnswerArea(t, *layout, QString());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QTest::keyClick(m_surface, Qt::Key_Enter);
    QCOMPARE(entered, 6);
}

// Widgets and focus need a full QApplication, unlike the tests of the plain rules.
QTEST_MAIN(TestTaskArea)
#include "tst_taskarea.moc"
