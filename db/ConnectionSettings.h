#pragma once

#include "db/Backend.h"

#include <QString>

namespace db {

// What Database.bin says about the database: server, login, password, database name, and
// which kind of server it is.
struct ConnectionSettings
{
    Backend backend = Backend::SqlServer;
    QString server; // SQL Server instance; PostgreSQL host[:port] or socket folder
    QString login;
    QString password;
    QString database; // database name; on SQLite the file (see sqliteFile)
    // On SQLite the file must already exist unless this is set: an empty database is never
    // made by accident from a mistyped name.
    bool createIfMissing = false;

    // The SQLite file: an absolute path or a name ending in .db as given; otherwise
    // Data/<name>.db beside the executable.
    QString sqliteFile() const;
};

} // namespace db
