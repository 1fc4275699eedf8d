#include "core/services/Lookups.h"

#include "db/Connection.h"
#include "db/Quote.h"

namespace core {

QString organisationName(db::Connection& connection, const QString& organisation)
{
    const db::RowSet rows =
        connection.query(QStringLiteral("Select 机构名称 From Bas_机构信息表 Where (机构编号=%1)")
                             .arg(db::quote(organisation)));
    return rows.isEmpty() ? QString() : rows.field(0, QStringLiteral("机构名称")).asString();
}

} // namespace core
