#pragma once

#include "purchasing/PurchaseNoteForm.h"

namespace purchasing {

// 采购单修改's window: a purchase note without receipts, rewritten whole (header and lines) in
// one transaction. A note that received goods since it was loaded is refused, so that its
// arrivals are never zeroed.
class Pur_EditPurchasNoteForm : public PurchaseNoteForm
{
    Q_OBJECT
public:
    explicit Pur_EditPurchasNoteForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();
};

} // namespace purchasing
