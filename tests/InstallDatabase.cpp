#include "admin/DatabaseSetup.h"
#include "tests/TestFixture.h"

namespace test {

void installDatabase(db::Connection& connection)
{
    admin::DatabaseSetup::setUp(connection, {});
}

} // namespace test
