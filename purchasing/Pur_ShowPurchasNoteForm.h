#pragma once

#include "purchasing/PurchaseNoteForm.h"

namespace purchasing {

// The purchase note as stored, with what arrived and what was returned; 打印 and 退出.
class Pur_ShowPurchasNoteForm : public PurchaseNoteForm
{
    Q_OBJECT
public:
    explicit Pur_ShowPurchasNoteForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();
};

} // namespace purchasing
