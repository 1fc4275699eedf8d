#pragma once

#include "core/QueryForm.h"

namespace finance {

// 付款单查询: the organisation's payments of a date span, one row each, searched by a column
// of the payment or of its lines; 查看 opens the payment.
class Cas_FindPayMemoryForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Cas_FindPayMemoryForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
};

} // namespace finance
