/*
 * Turns each backend into the name written for it, and reads a name back after trimming and
 * lower-casing it, with a few common aliases allowed.
 */
#include "db/Backend.h"

namespace db {

QString backendName(Backend backend)
{
    switch (backend) {
    case Backend::SQLite:
        return QStringLiteral("SQLite");
    case Backend::PostgreSQL:
        return QStringLiteral("PostgreSQL");
    case Backend::SqlServer:
        return QStringLiteral("SQLServer");
    }
    // Reached only for a value outside the enum, which gets a null text.
    return {};
}

bool backendFromName(const QString& name, Backend* backend)
{
    const QString n = name.trimmed().toLower();
    // For an unknown name, *backend is left untouched and the function returns false.
    if (n == u"sqlite")
        *backend = Backend::SQLite;
    else if (n == u"postgresql" || n == u"postgres" || n == u"pgsql")
        *backend = Backend::PostgreSQL;
    else if (n == u"sqlserver" || n == u"mssql" || n == u"sql server")
        *backend = Backend::SqlServer;
    else
        return false;
    return true;
}

} // namespace db
