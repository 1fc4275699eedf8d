#include "tests/TestFixture.h"

#include "db/Error.h"

namespace test {

// Replaced by the real installation once the schema exists.
void installDatabase(db::Connection&)
{
    throw db::Error(db::Error::Kind::Unsupported, QString(), QStringLiteral("no schema to install yet"));
}

} // namespace test
