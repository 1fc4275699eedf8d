#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace core {

// The look-ups that several windows share; each throws db::Error when the database fails.

// The name of an organisation; empty when there is none of that number.
QString organisationName(db::Connection& connection, const QString& organisation);

} // namespace core
