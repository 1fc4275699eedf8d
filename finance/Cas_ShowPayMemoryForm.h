#pragma once

#include "finance/Cas_EnterPayMemoryForm.h"

namespace finance {

// A stored payment, opened from the payment query or a journal: its header (付款类型 as the
// radio buttons) and its goods lines, or, for an expense payment (费用标志 = 1), its expense
// lines; for reading and printing only.
class Cas_ShowPayMemoryForm : public Cas_EnterPayMemoryForm
{
    Q_OBJECT
public:
    explicit Cas_ShowPayMemoryForm(QWidget* parent = nullptr);

    void applyExtras(const QVariantMap& extras) override;
    bool showsExpenses() const { return m_expense; }
};

} // namespace finance
