#pragma once

#include "core/QueryForm.h"

namespace orders {

// 订货单查询: the organisation's orders by order or delivery date, paid or not, with their
// amounts; 查看 shows one, 删除 removes one that is not approved, header and lines together.
class Pro_FindOrderForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Pro_FindOrderForm(QWidget* parent = nullptr);

    static core::QueryDescription description();

    // 删除 of the selected order, after the rights check.
    void deleteOrder(int row);
};

} // namespace orders
