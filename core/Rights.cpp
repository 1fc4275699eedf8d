/*
 * Checks whether a user holds a right by looking for a matching row in the user-rights table for
 * that user and function. When a right column is given, the check is narrowed to rows with that
 * column set to 1. holdsRight only answers; checkRight answers for the session's user and also
 * tells the user about a refusal or a database failure.
 */
#include "core/Rights.h"

#include "core/MessageService.h"
#include "core/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Quote.h"

namespace core {

bool holdsRight(const QString& userNumber, const QString& functionName, const QString& rightColumn)
{
    static const QStringList columns = {QStringLiteral("新建"), QStringLiteral("修改"),
                                        QStringLiteral("删除"), QStringLiteral("打印"),
                                        QStringLiteral("导出"), QStringLiteral("全查")};
    // With no main connection the right counts as not held, and holdsRight itself shows nothing.
    db::Connection* c = db::Connection::main();
    if (!c)
        return false;
    QString sql =
        QStringLiteral(
            "SELECT 功能名称,用户编号 FROM Sys_用户权限表 WHERE (用户编号 = %1 ) AND (功能名称 = %2)")
            .arg(db::quote(userNumber), db::quote(functionName));
    if (!rightColumn.isEmpty()) {
        // The column name enters the statement itself, so only the known ones are accepted.
        if (!columns.contains(rightColumn))
            return false;
        sql += QStringLiteral(" And (%1 = 1 )").arg(rightColumn);
    }
    // Any matching row grants the right and an empty result denies it; a db::Error from the query
    // is not caught here.
    return !c->query(sql).isEmpty();
}

bool checkRight(const QString& functionName, const QString& rightColumn)
{
    bool granted = false;
    try {
        granted = holdsRight(Session::current().userNumber, functionName, rightColumn);
    } catch (const db::Error& e) {
        // A database failure shows its error text instead of the refusal message, and the right is
        // denied.
        showError(QString(), e.text());
        return false;
    }
    if (!granted)
        showMessage(QStringLiteral("您没有被授权使用本功能，谢谢使用本系统！"));
    return granted;
}

} // namespace core
