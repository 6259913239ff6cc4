/*
 * Creates the Qt application, ties the end of the program to its event loop, then starts the
 * program with the configuration found on the search path.
 */
#include "app/config.h"
#include "app/program.h"
#include "ui/form.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavix"));
    tavix::ui::Forms::setEndHandler([] { QCoreApplication::quit(); });
    tavix::startProgram(tavix::Config::load());
    return QApplication::exec();
}
