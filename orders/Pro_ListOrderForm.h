#pragma once

#include "core/QueryForm.h"

namespace orders {

// The order task list. The menu opens it for one of three tasks, each with the condition of
// the orders it offers: 订货单修改 and 订货单审批 (orders not yet approved), 订货单生成
// (approved orders whose production notes are not yet made). 选择 opens the task's window on
// the chosen order, which the list shows again once that window has saved.
class Pro_ListOrderForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Pro_ListOrderForm(QWidget* parent = nullptr);

    static core::QueryDescription description();
};

} // namespace orders
