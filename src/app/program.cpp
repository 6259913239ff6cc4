/*
 * Prepares the process-wide state from the configuration and shows the title window; the store is
 * not opened here, only its settings are handed over.
 */
#include "app/program.h"

#include "app/frmtitm.h"
#include "app/session.h"
#include "app/startup.h"
#include "ui/screen.h"
#include "itemstats/gate.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace tavix {

FrmTitM* startProgram(const Config& config)
{
    // Must come first: it replaces the whole AppState, so values copied in earlier would be lost.
    resetApp();
    itemstats::gateBackoff() = itemstats::GateBackoff();
    app().connection.path = config.resolvedStorePath();
    app().connection.password = config.password;
    app().adminCodeHash = config.adminCodeHash;
    app().configFile = config.file;
    DataStore::setSettings(app().connection);
    // A refused scale is only reported; displayScale is then 0 and start-up goes on.
    if (!config.displayScaleProblem.isEmpty())
        qWarning().noquote() << config.displayScaleProblem;
    ui::setScreenScale(config.displayScale);
    ui::prepareFonts();
    // The lambda reads the store path when the message is needed, not now.
    ui::setStoreFailureText([] { return startupFailureMessage(DataStore::settings().path); });
    return ui::Forms::show<FrmTitM>();
}

} // namespace tavix
