#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace core {

// One row of Sys_操作流水表 stamped with the workstation's time, the signed-in organisation
// and the user's name (not the number). Callers write it after their own work has
// succeeded. Throws db::Error.
void appendOperationLog(db::Connection& connection, const QString& text);

} // namespace core
