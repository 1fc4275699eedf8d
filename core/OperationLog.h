#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace core {

// WriteOperationLog: one row of Sys_操作流水表 stamped with the workstation's time, the
// signed-in organisation and the user's name (not the number). Callers write it after
// their own work has succeeded; a failing log write is shown in the error box and never
// undoes that work. Returns false when the row could not be written.
bool writeOperationLog(const QString& text);

// The same row on a given connection; throws db::Error. For work that logs inside its own
// transaction.
void appendOperationLog(db::Connection& connection, const QString& text);

} // namespace core
