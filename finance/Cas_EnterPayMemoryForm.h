#pragma once

#include "finance/MoneyMemoForm.h"

namespace finance {

// 付款单录入: money paid out of one of the organisation's accounts, in cash or by transfer,
// and, for goods, the open payables it settles, picked from the payee's payables. The save
// settles those payables and posts the money to the cash or bank journal, all in one unit;
// "提取现金" moves cash from a bank account into a cash account. A saved payment is never
// changed.
class Cas_EnterPayMemoryForm : public MoneyMemoForm
{
    Q_OBJECT
public:
    explicit Cas_EnterPayMemoryForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();
    // The view window's: the same header and the goods lines.
    static const core::DocumentForm& viewDescription();

    // The payable a line settles: its 序号 in Cas_应付款信息表 (0 for none).
    qint64 payableOf(int line) const { return pickedOf(line); }
    // Double-click on the grid: the payee's open payables, several may be chosen at once.
    void pickPayables() { pickOpenItems(); }
    core::LookupBox* payeeBox() const { return partyBox(); }

protected:
    Cas_EnterPayMemoryForm(const core::DocumentForm& form, QWidget* parent);

    const core::LineSource* openItems() const override;
    core::Condition openItemsOfParty() const override;
    QString reportName() const override;

    bool validateHeader() override;
    bool validateLines() override;
    void bookEffects(db::Connection& connection, const SavedDocument& saved) override;

    // The journal rows' accounts are the organisation's of the kind each row needs; false: the
    // window has said which is not.
    bool accountsReady();
    // The payment as the money ledger posts it: an expense payment words its rows as one.
    money::MoneyDocument paymentDocument(const QString& number) const;

    // An expense payment prints through "费用单", a goods payment through "付款单".
    bool m_expense = false;
};

// 费用付款录入: the payment window's expense mode. Money paid for expenses (freight, fitting,
// outside work) rather than for goods: the lines name the expense items from the dictionary
// category "费用信息设置", the production note each was spent on and its amount, and no
// payable is settled. The payment is stored with 费用标志 = 1 and the kind "支付费用"; its
// journal row reads "支付费用 " + payee + kind + summary. Who may enter one is a right of its
// own, apart from the goods payments.
class Cas_EnterExpensePayForm : public Cas_EnterPayMemoryForm
{
    Q_OBJECT
public:
    explicit Cas_EnterExpensePayForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();

protected:
    const core::LineSource* openItems() const override { return nullptr; }
    bool mayEnterLines() override;
    bool validateLines() override;
    void numberLines(const QString& number) override;
    void bookEffects(db::Connection& connection, const SavedDocument& saved) override;
};

} // namespace finance
