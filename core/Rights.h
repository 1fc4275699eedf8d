#pragma once

#include <QString>

namespace core {

// CheckRight: the signed-in user may use the function (and, when a right column is given,
// that action of it). A refusal shows "您没有被授权使用本功能，谢谢使用本系统！" and returns
// false; the caller then abandons its action without another word.
bool checkRight(const QString& functionName, const QString& rightColumn = QString());

// The same test without a message.
bool holdsRight(const QString& userNumber, const QString& functionName,
                const QString& rightColumn = QString());

} // namespace core
