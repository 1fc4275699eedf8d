#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace core {

// The action columns of Sys_用户权限表 a window may ask for besides the function itself.
bool isRightColumn(const QString& column);

// The user holds the function (and, when a right column is given, that action of it).
// An unknown right column is never held. Throws db::Error when the database fails.
bool holdsRight(db::Connection& connection, const QString& userNumber, const QString& functionName,
                const QString& rightColumn = QString());

} // namespace core
