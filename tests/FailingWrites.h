#pragma once

#include "db/Connection.h"

#include <QString>

namespace test {

// Makes the database refuse writes to a table, as a dropped line would, on either backend:
// every INSERT, UPDATE or DELETE (or only rows whose column holds a value) fails until the
// guard ends.
class FailingWrites
{
public:
    FailingWrites(db::Connection& connection, const QString& operation, const QString& table,
                  const QString& column = QString(), const QString& value = QString());
    ~FailingWrites();
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    db::Connection& m_connection;
    QString m_name;
    QString m_table;
};

} // namespace test
