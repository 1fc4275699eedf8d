#include "db/Dialect.h"

namespace db {

SchemaHints defaultSchemaHints()
{
    return {};
}

} // namespace db
