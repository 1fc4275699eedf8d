#pragma once

#include <QSet>
#include <QString>

namespace db {

// What the rewrite needs to know of the tables: which columns hold date-times (a bare
// 'yyyy-mm-dd' compared with them means midnight) and which tables number their rows with
// the identity 序号 (their insertion order).
struct SchemaHints
{
    QSet<QString> dateTimeColumns; // lower case
    QSet<QString> identityTables;  // lower case
};

// The hints of the installed schema; every connection starts with these.
SchemaHints defaultSchemaHints();

} // namespace db
