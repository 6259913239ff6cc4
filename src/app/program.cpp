#include "app/program.h"

#include "app/frmtitm.h"
#include "app/session.h"

#include <QDir>
#include <QFileInfo>

namespace tavix {

FrmTitM* startProgram(const Config& config)
{
    resetApp();
    app().connection.path = config.resolvedStorePath();
    app().connection.password = config.password;
    app().adminCodeHash = config.adminCodeHash;
    DataStore::setSettings(app().connection);
    return ui::Forms::show<FrmTitM>();
}

} // namespace tavix
