#pragma once

#include "orders/OrderForm.h"

namespace orders {

// The order query's view of one order: its header with the three state flags, its lines,
// nothing to change; an approved order prints from here.
class Pro_ShowOrderFrom : public OrderForm
{
    Q_OBJECT
public:
    explicit Pro_ShowOrderFrom(QWidget* parent = nullptr);

    static const core::DocumentForm& description();
};

} // namespace orders
