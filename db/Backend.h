#pragma once

#include <QString>

namespace db {

// The database server a workstation talks to. SQL Server is what existing sites run;
// SQLite is the embedded single-workstation database; PostgreSQL is the shared server.
enum class Backend
{
    SQLite,
    PostgreSQL,
    SqlServer
};

QString backendName(Backend backend);
// Accepts the names written in Database.bin ("SQLite", "PostgreSQL", "SQLServer", any case).
bool backendFromName(const QString& name, Backend* backend);

} // namespace db
