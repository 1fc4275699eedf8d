#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace core {

// The services as a window calls them on the program's connection: what goes wrong is
// shown to the user here, and the window only learns whether to go on.

// The program's connection (MC); throws db::Error (Connection) when there is none.
db::Connection& mainConnection();

// CheckRight: the signed-in user may use the function (and, when a right column is given,
// that action of it). A refusal shows "您没有被授权使用本功能，谢谢使用本系统！" and returns
// false; the caller then abandons its action without another word.
bool checkRight(const QString& functionName, const QString& rightColumn = QString());

// The same test for the signed-in user without a message; a database failure is shown
// and counts as not held.
bool signedInUserHolds(const QString& functionName, const QString& rightColumn = QString());

// WriteOperationLog: appends the log row after the caller's work has succeeded. A failing
// log write is shown in the error box and never undoes that work. Returns false when the
// row could not be written.
bool writeOperationLog(const QString& text);

} // namespace core
