#pragma once

#include "orders/OrderForm.h"

namespace orders {

// 订货单修改: rewrites an order that is not yet approved, with the entry window's fields,
// pick lists and prepayment rules. The save leaves the order to be approved (again), and is
// refused once another workstation has approved it.
class Pro_EditOrderForm : public OrderForm
{
    Q_OBJECT
public:
    explicit Pro_EditOrderForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();

protected:
    bool validateLines() override;
    void afterSave(const QString& number) override;
};

} // namespace orders
