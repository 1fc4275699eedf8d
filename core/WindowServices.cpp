/*
 * Runs the rights and operation-log services on the main connection. Database errors are caught
 * and shown to the user, so windows get a plain yes or no. A missing connection counts as failure;
 * checkRight alone also shows the refusal message then.
 */
#include "core/WindowServices.h"

#include "core/MessageService.h"
#include "core/services/OperationLog.h"
#include "core/services/Rights.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"

namespace core {

db::Connection& mainConnection()
{
    db::Connection* c = db::Connection::main();
    // The error carries the Connection kind, so callers can tell it from a failed statement.
    if (!c)
        throw db::Error(db::Error::Kind::Connection, QString(), QStringLiteral("数据库没有连接"));
    return *c;
}

bool signedInUserHolds(const QString& functionName, const QString& rightColumn)
{
    db::Connection* c = db::Connection::main();
    // No connection means the right is not held, and no message is shown.
    if (!c)
        return false;
    try {
        return holdsRight(*c, Session::current().userNumber, functionName, rightColumn);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("检查权限"));
        return false;
    }
}

bool checkRight(const QString& functionName, const QString& rightColumn)
{
    // Without a connection, granted stays false and the refusal message is shown.
    db::Connection* c = db::Connection::main();
    bool granted = false;
    if (c) {
        try {
            granted = holdsRight(*c, Session::current().userNumber, functionName, rightColumn);
        } catch (const db::Error&) {
            // The action the right was asked for has not started: it is reported as any
            // action the line to the server broke off, without the statement's text.
            showMessage(QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
            return false;
        }
    }
    if (!granted)
        showMessage(QStringLiteral("您没有被授权使用本功能，谢谢使用本系统！"));
    return granted;
}

bool writeOperationLog(const QString& text)
{
    db::Connection* c = db::Connection::main();
    if (!c)
        return false;
    try {
        // Meant to run after the caller's work has committed; a failure here is shown with its
        // context and only returns false.
        appendOperationLog(*c, text);
        return true;
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("写操作流水"));
        return false;
    }
}

} // namespace core
