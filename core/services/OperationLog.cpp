/*
 * Appends one line to the operation log, taking the organisation and user name from the current
 * Session and the time from Clock.
 */
#include "core/services/OperationLog.h"

#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"

namespace core {

void appendOperationLog(db::Connection& connection, const QString& text)
{
    // The session is read at call time, so the row names whoever is signed in when the log is
    // written.
    const Session& session = Session::current();
    connection.insert(QStringLiteral("Sys_操作流水表"), {{QStringLiteral("发生时间"), Clock::now()},
                                                         {QStringLiteral("操作内容"), text},
                                                         {QStringLiteral("机构编号"), session.organisation},
                                                         {QStringLiteral("操作员"), session.userName}});
}

} // namespace core
