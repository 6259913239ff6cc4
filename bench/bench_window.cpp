// tavix-bench-window: how long the testing window takes from its opening to the first task on
// screen, on a large store (run offscreen). Usage: tavix-bench-window STORE_DIR [NUMDIS NUMRAZD]

#include "app/config.h"
#include "shell/program.h"
#include "app/session.h"
#include "testing/frmtst.h"
#include "ui/messagebox.h"
#include "ui/services.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <algorithm>
#include <cstdio>

// Opens the testing window seven times in one process, on the store in the given folder, and
// prints the median, fastest and slowest time. The folder becomes the current one first, because
// tavix.ini is loaded by its bare name, and the session is filled in before a window is shown.
// Each run times the showing plus one pass of the event loop, then closes the window so that the
// next run opens its own.
int main(int argc, char* argv[])
{
    // Qt reads this variable while QApplication is built, so it must be set before; a platform
    // already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tavix-bench-window STORE_DIR [NUMDIS NUMRAZD]\n");
        return 2;
    }
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    using namespace tavix;
    ui::MessageBox::setScripted(true);
    ui::SecondTimer::setManual(true);
    startProgram(Config::load(QStringLiteral("tavix.ini")));
    SessionContext& s = app().session;
    s.NumFacult = Value(1);
    s.NumNaprav = Value(1);
    s.NumZach = Value(1);
    s.NumDis = Value(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1);
    s.NumRazd = Value(argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 1);
    s.NamRazd = Value(QStringLiteral("Раздел"));
    QVector<double> times;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer t;
        t.start();
        auto* w = ui::Forms::show<testing::FrmTst>(TestMode::Credit);
        QCoreApplication::processEvents(); // laid out and painted
        times << t.nsecsElapsed() / 1e6;
        auto* first = w->findChild<QLabel*>(QStringLiteral("lblTR(1)"));
        // A missing task label only brings this message: the run's time still counts.
        if (!first || !first->isVisible())
            std::fprintf(stderr, "the run has no tasks on this store\n");
        w->close();
        // processEvents leaves deferred deletes pending, so they are carried out here, outside the
        // timed part and before the next window opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Of seven sorted times, index 7 / 2 = 3 is the middle one.
    std::sort(times.begin(), times.end());
    std::printf("testing window, opening to the first task on screen: median %.1f ms, min %.1f ms, max %.1f ms "
                "(target < 100 ms)\n",
                times[times.size() / 2], times.first(), times.last());
    ui::Forms::endProgram();
    return 0;
}
