#pragma once

#include "orders/OrderForm.h"

namespace orders {

// 订货单录入: a new customer order, its header with the client, dates, payment terms and the
// prepayment, and the lines to be made, each carrying the number of the production note it
// becomes. Saved orders wait for approval; entry books no money and writes no log.
class Pro_EnterOrderForm : public OrderForm
{
    Q_OBJECT
public:
    explicit Pro_EnterOrderForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();

protected:
    void headerReset() override;
};

} // namespace orders
