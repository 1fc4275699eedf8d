#pragma once

#include "finance/Cas_EnterGetMemoryForm.h"

namespace finance {

// A stored receipt, opened from the receipt query: its header (收款类型 as the radio buttons)
// and its lines, for reading and printing only.
class Cas_ShowGetMemoryForm : public Cas_EnterGetMemoryForm
{
    Q_OBJECT
public:
    explicit Cas_ShowGetMemoryForm(QWidget* parent = nullptr);
};

} // namespace finance
