#pragma once

#include "core/QueryForm.h"

namespace finance {

// 收款单查询: the organisation's receipts of a date range, searched on the header's number,
// payer or kind, or on the lines' receivable or order number; 查看 opens the receipt.
class Cas_FindGetMemoryForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Cas_FindGetMemoryForm(QWidget* parent = nullptr);

    static core::QueryDescription description();
};

} // namespace finance
