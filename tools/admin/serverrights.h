#pragma once
// The roles and rights of a server store: the tables owned by the role that makes them, a seat's
// login role that reads through views and writes only through the server's functions, and a
// lecturer's login role for the tool's commands and the statistics windows.

#include "store/datastore.h"

#include <QString>

namespace tavix::admin {

// The two login roles a store's settings name ([store] seat_role, lecturer_role), or their
// defaults tavix_seat and tavix_lecturer.
struct ServerRoles {
    QString seat = QStringLiteral("tavix_seat");
    QString lecturer = QStringLiteral("tavix_lecturer");
};
bool serverRolesOf(const QString& configFile, ServerRoles* roles, QString* error);

// Makes (or makes again) the seat's schema of views and functions and gives both roles their
// rights, creating a role that does not exist yet; in one transaction.
bool installServerRights(Connection& connection, const ServerRoles& roles, QString* error);

// Puts the administrator code's hash on the server (readable by the owner alone).
bool setServerAdminCode(Connection& connection, const QString& code, QString* error);

// upgrade-store's part for a server store: the seat's schema and the rights made again (a store
// made before them gets them). Prints what it did; false with a message on failure.
bool upgradeServerRights(Connection& connection, const QString& configFile, QString* error);

} // namespace tavix::admin
