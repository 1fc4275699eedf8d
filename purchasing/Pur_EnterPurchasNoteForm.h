#pragma once

#include "purchasing/PurchaseNoteForm.h"

namespace purchasing {

// 采购单录入: a new purchase note to a provider, its lines picked from the materials. The
// save writes the header and its lines in one unit, with the approval columns of the
// organisation's control row; it writes no log.
class Pur_EnterPurchasNoteForm : public PurchaseNoteForm
{
    Q_OBJECT
public:
    explicit Pur_EnterPurchasNoteForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();
};

} // namespace purchasing
