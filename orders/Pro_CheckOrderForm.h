#pragma once

#include "orders/OrderForm.h"

namespace orders {

// 订货单审批: approves an order that is not yet approved, as one unit: the flag, then the
// prepayment's receipt, the receivable and the journal row, each from the order as stored.
// An approved order can no longer be changed or deleted, and it can be printed.
class Pro_CheckOrderForm : public OrderForm
{
    Q_OBJECT
public:
    explicit Pro_CheckOrderForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();

    // What the approval of an order books, inside the caller's transaction after its flag is
    // set: with a prepayment, a receipt (GM) of it and its line, the receivable, and the
    // prepayment into the receiving account's journal; without one, the receivable alone.
    // The amounts are the stored ones. Throws core::Refusal when the order cannot be booked
    // (a negative prepayment, a receiving account that is not the organisation's).
    static void bookApproval(db::Connection& connection, const QString& order);

    // Opens the order handed over ("open") for approval, its header only shown.
    void applyExtras(const QVariantMap& extras) override;

protected:
    // The question before the approval; no means nothing happens.
    bool validateHeader() override;
    void bookEffects(db::Connection& connection, const SavedDocument& document) override;
};

} // namespace orders
