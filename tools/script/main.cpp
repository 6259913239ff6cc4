// tavix-script SCENARIO: runs the program in this process, off screen, and performs the
// scenario's steps. Exit status 0: every step held; 1: an expectation failed or a name was
// unknown; 2: the scenario cannot be read.

#include "scenario.h"
#include "ui/screen.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <cstring>


int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            std::printf("tavix-script %s\n", TAVIX_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(tavix::script::helpText(), stdout);
            return 0;
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tavix::ui::Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavix"));

    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        out << QString::fromUtf8(tavix::script::helpText());
        out.flush();
        return tavix::script::Unreadable;
    }
    tavix::script::Runner runner(out);
    return runner.runFile(args[1]);
}
