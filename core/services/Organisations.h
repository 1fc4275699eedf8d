#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace core {

// Every organisation works with its own business-process control row and starting
// dictionary. Written whenever an organisation is created, inside the caller's transaction
// (its own when the caller has none), so the organisation never stands without them.
// Throws db::Error.
void addOrganisationRows(db::Connection& connection, const QString& organisation);

} // namespace core
