/*
 * Writes a user's account row and function rights, and lists the functions that can be granted.
 * rewriteUser updates the account, deletes its rights and inserts the new ones, with no
 * transaction of its own, so grouping the statements is left to the caller.
 */
#include "admin/UserAccounts.h"

#include "core/services/Refusal.h"
#include "db/Connection.h"

namespace admin {

// The right columns in the order of FunctionRight::flags: flags[i] is written to column i.
const std::array<QString, 6>& rightColumns()
{
    static const std::array<QString, 6> columns = {QStringLiteral("新建"), QStringLiteral("修改"),
                                                   QStringLiteral("删除"), QStringLiteral("打印"),
                                                   QStringLiteral("导出"), QStringLiteral("全查")};
    return columns;
}

void insertRights(db::Connection& connection, const QString& userNumber, const QList<FunctionRight>& rights)
{
    for (const FunctionRight& right : rights) {
        db::Values values{{QStringLiteral("用户编号"), userNumber},
                          {QStringLiteral("功能名称"), right.function}};
        for (size_t i = 0; i < right.flags.size(); ++i)
            values.append({rightColumns()[i], right.flags[i] ? 1 : 0});
        connection.insert(QStringLiteral("Sys_用户权限表"), values);
    }
}

void rewriteUser(db::Connection& connection, const QString& userNumber, const QString& name, bool open,
                 const QList<FunctionRight>& rights)
{
    // When no row has this user number the Refusal is thrown before any rights are touched.
    if (connection.update(QStringLiteral("Sys_用户信息表"),
                          {{QStringLiteral("用户姓名"), name}, {QStringLiteral("生效标志"), open ? 1 : 0}},
                          {{QStringLiteral("用户编号"), userNumber}}) == 0)
        throw core::Refusal(QStringLiteral("您输入的用户在系统中没有定义过, 请重新输入!"));
    connection.remove(QStringLiteral("Sys_用户权限表"), {{QStringLiteral("用户编号"), userNumber}});
    insertRights(connection, userNumber, rights);
}

// The node filter runs on the client as a prefix of 功能编号: node "01" keeps "0103", and an empty
// node keeps every grantable function, in number order.
QStringList grantableFunctions(db::Connection& connection, const QString& node)
{
    // A module's row is its own parent and is never granted; an entry with children is a
    // group, granted through its leaves.
    QString sql =
        QStringLiteral("Select 功能编号, 功能名称 From Sys_系统功能表 f Where (功能编号<>父功能号) "
                       "AND NOT EXISTS (Select 1 From Sys_系统功能表 c Where (c.父功能号=f.功能编号) "
                       "AND (c.功能编号<>c.父功能号))");
    sql += QStringLiteral(" Order By 功能编号");
    const db::RowSet rows = connection.query(sql);
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (node.isEmpty() || rows.field(r, QStringLiteral("功能编号")).asString().startsWith(node))
            out << rows.field(r, QStringLiteral("功能名称")).asString();
    return out;
}

} // namespace admin
