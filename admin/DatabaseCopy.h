#pragma once

#include "db/ConnectionSettings.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace admin {

// The move from one workstation to several: the whole embedded database copied into a new,
// empty server database. The schema is made on the target from the program's own schema;
// then every row of every table is copied as it is stored, keys (序号) included, and each
// identity counter of the target is set to continue after the highest key copied, so that
// the next document line gets the next number.
//
// Everything is written in one transaction of the target: a failure at any row leaves the
// target as empty as it was. The source is read in one transaction as well, so that the copy
// is the database at one moment; the rows pass through one at a time (constant memory).
class DatabaseCopy
{
public:
    struct Table
    {
        QString name;
        qint64 rows = 0;
    };

    using Progress = std::function<void(const QString& line)>;

    // Throws SetupRefused, before writing anything, when the target holds tables or the
    // source lacks one of the program's tables; db::Error when a statement fails (the target
    // then holds nothing). progress, when given, receives a line now and then.
    static QList<Table> copy(db::Connection& source, db::Connection& target, const Progress& progress = {});
    static QList<Table> copy(const db::ConnectionSettings& source, const db::ConnectionSettings& target,
                             const Progress& progress = {});
};

} // namespace admin
