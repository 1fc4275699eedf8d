/*
 * Computes the standard schema's hints once, then hands out copies.
 */
#include "db/SchemaHints.h"

#include "db/Schema.h"

namespace db {

SchemaHints defaultSchemaHints()
{
    static const SchemaHints hints = Schema::standard().hints();
    return hints;
}

} // namespace db
