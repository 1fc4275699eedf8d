#pragma once

#include "finance/MoneyMemoForm.h"

namespace finance {

// 收款单录入: money received into one of the organisation's accounts, by cash or transfer,
// and the open receivables it pays, picked from the payer's receivables. The save settles
// those receivables, raises what the orders have received (an order paid to within 30 counts
// as paid), and posts the money to the cash or bank journal; "现金入行" and "内部往来" move
// money between two of the organisation's own accounts. A saved receipt is never changed.
class Cas_EnterGetMemoryForm : public MoneyMemoForm
{
    Q_OBJECT
public:
    explicit Cas_EnterGetMemoryForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();
    // The view window's: the same header and lines.
    static const core::DocumentForm& viewDescription();

    // The receivable a line pays: its 序号 in Cas_应收款信息表 (0 for none).
    qint64 receivableOf(int line) const { return pickedOf(line); }
    // Double-click on the grid: the payer's open receivables, several may be chosen at once.
    void pickReceivables() { pickOpenItems(); }
    core::LookupBox* payerBox() const { return partyBox(); }

protected:
    // The view window shares the header, lines and print.
    Cas_EnterGetMemoryForm(const core::DocumentForm& form, QWidget* parent);

    const core::LineSource* openItems() const override;
    core::Condition openItemsOfParty() const override;
    void linePicked() override;
    void kindChanged() override;
    QString reportName() const override;

    bool validateHeader() override;
    bool validateLines() override;
    void bookEffects(db::Connection& connection, const SavedDocument& saved) override;

private:
    // Every account the journal rows need, of its kind, before anything is written; false
    // (the user is told which) when one is missing.
    bool accountsReady();
    void warnWhenOverpaid();

    bool m_overpaid = false;
};

} // namespace finance
