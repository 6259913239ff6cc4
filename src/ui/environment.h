#pragma once
// What every program with windows sets up around its QApplication: a private runtime folder when
// the session has none (as root, in a chroot or from a bare console XDG_RUNTIME_DIR is unset and Qt
// warns about it on every run), and Qt's own strings in Russian (the buttons of message boxes and
// of the standard dialogs).

#include <QString>

namespace tavix::ui {

// Before the application object: when XDG_RUNTIME_DIR is unset, makes (or takes) the folder
// runtime-USER in the temporary folder, the user's own with mode 0700, and names it there. A
// folder of that name that is someone else's or open to others is left alone: Qt then says so.
void prepareRuntimeFolder();

// Loads Qt's Russian translations (qtbase_ru.qm from Qt's translations folder) into the running
// application. False with the file looked for when it is not there: the program runs on, with
// Qt's English strings, and says so in its log.
bool loadQtTranslations(QString* missing = nullptr);

} // namespace tavix::ui
