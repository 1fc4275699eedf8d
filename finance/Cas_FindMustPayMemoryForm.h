#pragma once

#include "finance/Cas_FindMustGetMemoryForm.h"

namespace finance {

// 应付款查询: the receivables query over the organisation's payables, of one provider or all;
// a double-click opens the in-library note that raised the row.
class Cas_FindMustPayMemoryForm : public Cas_FindMustGetMemoryForm
{
    Q_OBJECT
public:
    explicit Cas_FindMustPayMemoryForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
};

} // namespace finance
