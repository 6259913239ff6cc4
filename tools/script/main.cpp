// tavix-script SCENARIO: runs the program in this process, off screen, and performs the
// scenario's steps. Exit status 0: every step held; 1: an expectation failed or a name was
// unknown; 2: the scenario cannot be read.

#include "scenario.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavix"));

    QTextStream out(stdout);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        out << QStringLiteral("Запуск: tavix-script СЦЕНАРИЙ\n"
                              "Выполняет шаги сценария над программой, запущенной без экрана.\n"
                              "Код выхода: 0 — все шаги выполнены, 1 — проверка не прошла или имя неизвестно,\n"
                              "2 — сценарий не прочитать.")
            << Qt::endl;
        return tavix::script::Unreadable;
    }
    tavix::script::Runner runner(out);
    return runner.runFile(args[1]);
}
