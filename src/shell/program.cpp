/*
 * Carries a loaded configuration into the process-wide state in one pass, then shows the title
 * window. The connection settings go into app() first and from there to DataStore; scale, palette,
 * fonts and style are set before the first window exists. A bad connection, scale or palette
 * setting is logged and does not stop the pass.
 */
#include "shell/program.h"

#include "shell/frmtitm.h"
#include "app/session.h"
#include "app/startup.h"
#include "ui/palette.h"
#include "ui/screen.h"
#include "ui/style.h"
#include "itemstats/gate.h"
#include "section/helpdocument.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace tavix {

FrmTitM* startProgram(const Config& config)
{
    resetApp();
    itemstats::gateBackoff() = itemstats::GateBackoff();
    QString error;
    if (!config.storeSettings(&app().connection, &error)) {
        // The start then fails with its one message; the reason goes to the log.
        qWarning("%s", qPrintable(error));
        app().connection.path = config.resolvedStorePath();
        app().connection.password.clear();
    }
    app().adminCodeHash = config.adminCodeHash;
    app().configFile = config.file;
    // DataStore keeps its own copy, so this must follow the fallback above and precede the window;
    // later changes to app().connection do not reach it.
    DataStore::setSettings(app().connection);
    section::setHelpFolders(
        section::helpFolders(QDir::currentPath(), config.file,
                             app().connection.engine == StoreEngine::Postgres ? QString() : app().connection.path,
                             QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavix/demo/help")));
    if (!config.displayScaleProblem.isEmpty())
        qWarning().noquote() << config.displayScaleProblem;
    ui::setScreenScale(config.displayScale);
    ui::setContrastPalette(config.contrastPalette);
    if (!config.displayPaletteProblem.isEmpty())
        qWarning().noquote() << config.displayPaletteProblem;
    ui::prepareFonts();
    ui::prepareStyle();
    // The settings are read when the text is asked for, not now.
    ui::setStoreFailureText([] { return startupFailureMessage(DataStore::settings()); });
    return ui::Forms::show<FrmTitM>();
}

} // namespace tavix
