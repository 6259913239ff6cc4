// The Rasch window opened from the statistics window: the section's calibration in its line, the
// Wright map with the tasks at their difficulties and the attempts beside them, a task's curve
// chosen in the list or by a click on the map, a section without answers, and the way back.

#include "app/config.h"
#include "shell/frmtitm.h"
#include "shell/program.h"
#include "fixture.h"
#include "itemstats/frmgraphvyb.h"
#include "itemstats/frmrasch.h"
#include "itemstats/raschcharts.h"
#include "raschsim.h"
#include "ui/messagebox.h"
#include "ui/services.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tavix;
using tavix::test::StoreFixture;

namespace {

const QString kCode = QStringLiteral("2468");

// Section 1: tasks 101 .. 108 drawn five at a time, task 109 right whenever presented; section 2
// has no answers.
QVector<QVector<double>> answers()
{
    test::RaschDesign d;
    d.difficulties = {-1.6, -1, -0.5, 0, 0.4, 0.9, 1.3, 2, 0};
    d.attempts = 120;
    d.drawn = 5;
    d.seed = 8;
    QVector<QVector<double>> table = test::simulateRasch(d);
    for (QVector<double>& row : table)
        if (!std::isnan(row[8]))
            row[8] = 1;
    return table;
}

QString storeSql()
{
    return QStringLiteral("INSERT INTO Disc (NumDis, NamDis, WrkDir) VALUES (4, 'Теория вероятностей', 'w/');\n"
                          "INSERT INTO Razd (NumDis, NumRazd, NamRazd) VALUES (4, 1, 'События');\n"
                          "INSERT INTO Razd (NumDis, NumRazd, NamRazd) VALUES (4, 2, 'Величины');\n") +
           test::raschResultsSql(4, 1, 101, answers(), 9001);
}

// The top of the printed text `text` on the surface (its first occurrence).
double topOf(const ui::Surface* s, const QString& text)
{
    const int i = int(s->printed().indexOf(text));
    return i < 0 ? -1 : s->textBoxes().value(i).top();
}

} // namespace

class TestFrmRasch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensFromTheStatisticsWindowAndDraws();
};

void TestFrmRasch::init()
{
    ui::MessageBox::setScripted(true);
    ui::MessageBox::clearAnswers();
    ui::Forms::setEndHandler({});
}

void TestFrmRasch::cleanup()
{
    ui::Forms::endProgram();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestFrmRasch::opensFromTheStatisticsWindowAndDraws()
{
    StoreFixture f(false, storeSql());
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Config config;
    config.storePath = f.settings().path;
    config.password = f.settings().password;
    config.adminCodeHash = hashAdminCode(kCode);
    FrmTitM* title = startProgram(config);
    QVERIFY(title);
    title->findChild<QAction*>(QStringLiteral("mnuStat"))->trigger();
    auto* code = ui::Forms::byName(QStringLiteral("frmDostup"))->findChild<QLineEdit*>(QStringLiteral("txtDostup"));
    QTest::keyClicks(code, kCode);
    QTest::keyClick(code, Qt::Key_Return);
    ui::Forms::byName(QStringLiteral("frmLecturer"))->findChild<QPushButton*>(QStringLiteral("cmdItems"))->click();
    auto* statistics = ui::Forms::find<itemstats::FrmGraphVyb>();
    QVERIFY(statistics);
    statistics->findChild<QPushButton*>(QStringLiteral("cmdRasch"))->click();
    auto* w = ui::Forms::find<itemstats::FrmRasch>();
    QVERIFY(w);
    QCOMPARE(ui::Forms::names().first(), QStringLiteral("frmRasch"));

    const auto* summary = w->findChild<QLabel*>(QStringLiteral("lblSummary"));
    QVERIFY2(summary->text().contains(QStringLiteral("попыток 120")) &&
                 summary->text().contains(QStringLiteral("оценено заданий 8 из 9")) &&
                 summary->text().contains(QStringLiteral("сходимость: да")) &&
                 summary->text().contains(QStringLiteral("Не оценены: 109 (все ответы верны)")),
             qPrintable(summary->text()));

    // The map: every estimated task at its difficulty, harder ones higher up; the attempts' bars.
    const auto* map = w->findChild<itemstats::WrightMap*>(QStringLiteral("wrightMap"));
    QVERIFY(map->printed().contains(QStringLiteral("Попытки (WLE)")));
    const itemstats::rasch::Calibration& c = w->calibration().calibration;
    int hardest = 0, easiest = 0;
    for (int i = 0; i < 8; ++i) {
        QVERIFY2(map->printed().contains(QString::number(101 + i)), qPrintable(map->printed().join(u' ')));
        if (c.tasks[i].difficulty > c.tasks[hardest].difficulty)
            hardest = i;
        if (c.tasks[i].difficulty < c.tasks[easiest].difficulty)
            easiest = i;
    }
    QVERIFY(!map->printed().contains(QStringLiteral("109")));
    QVERIFY(topOf(map, QString::number(101 + hardest)) < topOf(map, QString::number(101 + easiest)));

    // The first task's curve; another chosen in the list; a click on a task of the map.
    auto* tasks = w->findChild<QComboBox*>(QStringLiteral("cboTask"));
    const auto* curve = w->findChild<itemstats::CharacteristicCurve*>(QStringLiteral("taskCurve"));
    QCOMPARE(tasks->count(), 8);
    QVERIFY2(curve->printed().first().startsWith(QStringLiteral("Задание 101: b = ")),
             qPrintable(curve->printed().first()));
    QVERIFY(curve->lineSegments().size() > 80);
    tasks->setCurrentIndex(3);
    QVERIFY(curve->printed().first().startsWith(QStringLiteral("Задание 104: b = ")));
    const QRectF box = map->textBoxes().value(int(map->printed().indexOf(QString::number(101 + hardest))));
    QTest::mouseClick(const_cast<itemstats::WrightMap*>(map), Qt::LeftButton, {}, box.center().toPoint());
    QCOMPARE(tasks->currentData().toInt(), hardest);
    QVERIFY(curve->printed().first().startsWith(QStringLiteral("Задание %1: b = ").arg(101 + hardest)));

    // A section without answers says so and draws no task.
    w->findChild<QComboBox*>(QStringLiteral("cboRazd"))->setCurrentIndex(1);
    QVERIFY2(summary->text().startsWith(QStringLiteral("Калибровка не выполнена: нечего оценивать")),
             qPrintable(summary->text()));
    QCOMPARE(tasks->count(), 0);
    QCOMPARE(curve->printed(), QStringList{QStringLiteral("Задание не выбрано")});
    QVERIFY(!map->printed().contains(QStringLiteral("101")));

    // Exit: back to the statistics window.
    w->findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
    QTRY_VERIFY(!ui::Forms::find<itemstats::FrmRasch>());
    QCOMPARE(ui::Forms::names().first(), QStringLiteral("frmGraphVyb"));
}

QTEST_MAIN(TestFrmRasch)
#include "tst_frmrasch.moc"
