#pragma once

#include <QString>
#include <functional>

namespace core {

// Fills a text such as "新建部门信息；部门编号：{部门编号} 部门名称：{部门名称}": every {column}
// becomes value(column). A brace without its closing partner stays as it is.
QString fillTemplate(const QString& text, const std::function<QString(const QString& column)>& value);

} // namespace core
