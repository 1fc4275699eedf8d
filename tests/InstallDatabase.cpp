/*
 * Gives a test connection the program's own database setup, with empty options.
 */
#include "admin/DatabaseSetup.h"
#include "tests/TestDatabase.h"

namespace test {

void installDatabase(db::Connection& connection)
{
    admin::DatabaseSetup::setUp(connection, {});
}

} // namespace test
