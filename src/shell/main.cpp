#include "app/config.h"
#include "shell/program.h"
#include "app/secrecy.h"
#include "ui/form.h"
#include "ui/screen.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

const char kHelp[] = "Использование: tavix [--help] [--version]\n"
                     "\n"
                     "Тавикс: обучение и тестирование студентов по математическим дисциплинам.\n"
                     "Программа открывает базу данных, названную в файле настроек tavix.ini, и показывает\n"
                     "титульное окно. Файл настроек ищется в текущей папке, затем в ~/.config/tavix/,\n"
                     "затем в /etc/tavix/. Демонстрационную базу и файл настроек пользователя создаёт\n"
                     "команда «tavix-admin init-demo».\n"
                     "\n"
                     "Параметры:\n"
                     "  -h, --help      печатает эту справку\n"
                     "  -V, --version   печатает версию программы\n";

} // namespace

int main(int argc, char* argv[])
{
    // Answered before any window system is needed, so that they work without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            std::printf("tavix %s\n", TAVIX_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
    }
    // The process holds the database password: no core dump of it, no reading of its memory.
    QString refused;
    if (!tavix::disableCoreDumps(&refused))
        qWarning("tavix: core dumps stay possible: %s", qPrintable(refused));
    tavix::ui::Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavix"));
    QApplication::setApplicationVersion(QStringLiteral(TAVIX_VERSION));
    tavix::ui::Forms::setEndHandler([] { QCoreApplication::quit(); });
    tavix::Config config = tavix::Config::load();
    tavix::startProgram(config);
    tavix::wipeSecret(config.password); // the process-wide settings keep the one copy needed
    return QApplication::exec();
}
