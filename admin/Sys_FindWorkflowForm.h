#pragma once

#include "core/QueryForm.h"

namespace admin {

// 操作流水查询: the organisation's operation log for a date range, narrowed by the operator's
// name and by words of the logged text, newest first. The grid stays empty until 查询.
class Sys_FindWorkflowForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Sys_FindWorkflowForm(QWidget* parent = nullptr);

    static core::QueryDescription description();
};

} // namespace admin
