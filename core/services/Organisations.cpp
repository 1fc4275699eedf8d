/*
 * Runs the schema's per-organisation statements for one organisation inside one db::Transaction.
 */
#include "core/services/Organisations.h"

#include "db/Connection.h"
#include "db/Schema.h"

namespace core {

void addOrganisationRows(db::Connection& connection, const QString& organisation)
{
    db::Transaction transaction(connection);
    for (const QString& statement : db::Schema::standard().organisationStatements(organisation))
        connection.exec(statement);
    // Commit is reached only after every statement has run without throwing.
    transaction.commit();
}

} // namespace core
