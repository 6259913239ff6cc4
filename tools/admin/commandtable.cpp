// The table of tavix-admin's commands, in the order of the help. A command is one line here,
// naming the function (in the command's own file) that makes it.

#include "command.h"

// The one list of the functions that make commands. It is expanded twice below with a different X,
// first to declare each function and then to call it, so a name added here gets both. The order of
// the lines is the order of the table. Every line except the last needs its closing backslash, so
// a command added at the end needs one on the line before it.
#define TAVIX_ADMIN_COMMANDS(X)                                                                                        \
    X(initDemoCommand)                                                                                                 \
    X(initStoreCommand)                                                                                                \
    X(copyStoreCommand)                                                                                                \
    X(importMdbCommand)                                                                                                \
    X(setAdminCodeCommand)                                                                                             \
    X(rekeyCommand)                                                                                                    \
    X(checkCommand)                                                                                                    \
    X(backupCommand)                                                                                                   \
    X(upgradeStoreCommand)                                                                                             \
    X(exportPlainCommand)                                                                                              \
    X(importPlainCommand)                                                                                              \
    X(runSqlCommand)                                                                                                   \
    X(itemAnalysisCommand)                                                                                             \
    X(studentTimeCommand)                                                                                              \
    X(importQuestionsCommand)                                                                                          \
    X(exportQuestionsCommand)                                                                                          \
    X(exportResultsCommand)                                                                                            \
    X(reportCommand)                                                                                                   \
    X(calibrateCommand)                                                                                                \
    X(sheetCommand)

namespace tavix::admin {

// Expands to "CommandPtr initDemoCommand();" and so on. The declarations stand in tavix::admin, so
// each function must be defined in that namespace and outside an unnamed one, or the program does
// not link.
#define TAVIX_DECLARE_COMMAND(make) CommandPtr make();
TAVIX_ADMIN_COMMANDS(TAVIX_DECLARE_COMMAND)
#undef TAVIX_DECLARE_COMMAND

const std::vector<CommandPtr>& commandTable()
{
    // Filled by a lambda because a unique_ptr cannot be copied out of an initializer list. As a
    // local static it is built once, on the first call.
    static const std::vector<CommandPtr> table = [] {
        std::vector<CommandPtr> out;
#define TAVIX_MAKE_COMMAND(make) out.push_back(make());
        // The calls run in the order of the list, and the table owns each command from then on.
        TAVIX_ADMIN_COMMANDS(TAVIX_MAKE_COMMAND)
#undef TAVIX_MAKE_COMMAND
        return out;
    }();
    // The table is const and lives until the program ends, so pointers to its commands stay valid.
    return table;
}

} // namespace tavix::admin
