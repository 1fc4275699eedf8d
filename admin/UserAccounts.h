#pragma once

#include <QList>
#include <QString>
#include <array>

namespace db {
class Connection;
}

namespace admin {

// One row of a user's rights: the function (a menu caption) and its six flags in the order
// 新建, 修改, 删除, 打印, 导出, 全查.
struct FunctionRight
{
    QString function;
    std::array<bool, 6> flags{};
};

// The flag columns of Sys_用户权限表, in the order of FunctionRight::flags.
const std::array<QString, 6>& rightColumns();

// Appends the rights rows of a user, in order. Throws db::Error.
void insertRights(db::Connection& connection, const QString& userNumber, const QList<FunctionRight>& rights);

// A modified user, inside the caller's transaction: the user's row is rewritten first (name and
// 开通标志 only; the password stays), which locks it, so that an administrator saving the same
// user at the same moment waits and then replaces the rights whole: the user never ends up
// with a mixture of two sets. Throws core::Refusal when the user is gone, db::Error.
void rewriteUser(db::Connection& connection, const QString& userNumber, const QString& name, bool open,
                 const QList<FunctionRight>& rights);

// The catalogue entries a right can be given for below a node (the node itself when it is a
// leaf): entries that no entry names as its parent, in the order of their numbers. An empty
// node means the whole catalogue. Throws db::Error.
QStringList grantableFunctions(db::Connection& connection, const QString& node = QString());

} // namespace admin
