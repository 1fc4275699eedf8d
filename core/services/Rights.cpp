/*
 * Answers permission checks by querying Sys_用户权限表 for a row matching user and function, optionally
 * also requiring one action column from a fixed list of six to be 1.
 */
#include "core/services/Rights.h"

#include "db/Connection.h"
#include "db/Quote.h"

#include <QStringList>

namespace core {

bool isRightColumn(const QString& column)
{
    static const QStringList columns = {QStringLiteral("新建"), QStringLiteral("修改"),
                                        QStringLiteral("删除"), QStringLiteral("打印"),
                                        QStringLiteral("导出"), QStringLiteral("全查")};
    return columns.contains(column);
}

bool holdsRight(db::Connection& connection, const QString& userNumber, const QString& functionName,
                const QString& rightColumn)
{
    // The user and function values go through db::quote; the column name cannot, hence the list
    // check below.
    QString sql =
        QStringLiteral(
            "SELECT 功能名称,用户编号 FROM Sys_用户权限表 WHERE (用户编号 = %1 ) AND (功能名称 = %2)")
            .arg(db::quote(userNumber), db::quote(functionName));
    if (!rightColumn.isEmpty()) {
        // The column name enters the statement itself, so only the known ones are accepted.
        if (!isRightColumn(rightColumn))
            return false;
        sql += QStringLiteral(" And (%1 = 1 )").arg(rightColumn);
    }
    // Any returned row means the right is held: a user whose 修改 is 0 gets no row for 修改, so false.
    return !connection.query(sql).isEmpty();
}

} // namespace core
