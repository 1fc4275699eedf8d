/*
 * Writes one row to the operation log table, either on a connection the caller supplies through
 * appendOperationLog, or on the main connection through writeOperationLog, which catches database
 * errors instead of throwing them.
 */
#include "core/OperationLog.h"

#include "core/Clock.h"
#include "core/MessageService.h"
#include "core/Session.h"
#include "db/Connection.h"
#include "db/Error.h"

namespace core {

void appendOperationLog(db::Connection& connection, const QString& text)
{
    const Session& session = Session::current();
    connection.insert(QStringLiteral("Sys_操作流水表"), {{QStringLiteral("发生时间"), Clock::now()},
                                                         {QStringLiteral("操作内容"), text},
                                                         {QStringLiteral("机构编号"), session.organisation},
                                                         {QStringLiteral("操作员"), session.userName}});
}

bool writeOperationLog(const QString& text)
{
    db::Connection* connection = db::Connection::main();
    // With no main connection, false is returned without any box.
    if (!connection)
        return false;
    try {
        appendOperationLog(*connection, text);
        return true;
    } catch (const db::Error& e) {
        // The error's text is shown in the error box, then false is returned.
        showError(QString(), e.text());
        return false;
    }
}

} // namespace core
