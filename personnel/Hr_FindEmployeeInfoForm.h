#pragma once

#include "core/QueryForm.h"

namespace personnel {

// 员工信息查询: the organisation's employees with their department's name, narrowed by a
// word in a chosen column and by whether they still work here; 查看 shows one employee.
class Hr_FindEmployeeInfoForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Hr_FindEmployeeInfoForm(QWidget* parent = nullptr);

    static core::QueryDescription description();
};

} // namespace personnel
