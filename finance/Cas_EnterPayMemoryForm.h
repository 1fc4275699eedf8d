#pragma once

#include "core/DocumentEntryForm.h"
#include "core/services/MoneyLedger.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace core {
class ChooserBox;
class LookupBox;
} // namespace core

namespace finance {

// 付款单录入: money paid out of one of the organisation's accounts, in cash or by transfer,
// and, for goods, the open payables it settles, picked from the payee's payables. The save
// settles those payables and posts the money to the cash or bank journal, all in one unit;
// "提取现金" moves cash from a bank account into a cash account. A saved payment is never
// changed.
class Cas_EnterPayMemoryForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    explicit Cas_EnterPayMemoryForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();
    // The view window's: the same header and the goods lines.
    static const core::DocumentForm& viewDescription();

    // The payable a line settles: its 序号 in Cas_应付款信息表 (0 for none).
    qint64 payableOf(int line) const { return m_payables.value(line); }
    // Double-click on the grid: the payee's open payables, several may be chosen at once.
    void pickPayables();
    // 打印: the saved payment through its format row.
    void print();

    core::ChooserBox* accountBox() const;
    QRadioButton* cashButton() const { return m_cash; }
    QRadioButton* transferButton() const { return m_transfer; }
    core::LookupBox* payeeBox() const;
    QComboBox* kindBox() const { return m_kind; }

    void applyExtras(const QVariantMap& extras) override;

protected:
    Cas_EnterPayMemoryForm(const core::DocumentForm& form, QWidget* parent);

    bool validateHeader() override;
    bool validateLines() override;
    void bookEffects(db::Connection& connection, const SavedDocument& saved) override;
    void headerReset() override;
    void afterSave(const QString& number) override;
    bool mayEnterLines() override;
    bool checkBox(QWidget* box) override;
    bool receiveHeaderPick(const core::Field& field, const db::RowSet& rows, int row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QLineEdit* edit(const char* column) const;
    // An expense payment prints through "费用单", a goods payment through "付款单".
    bool m_expense = false;

private:
    double amount() const;
    bool cash() const;
    money::MoneyDocument moneyDocument(const QString& number) const;
    bool accountsReady();
    void accountChosen();
    void showPayee();
    void showPaymentKind();
    // Leaving 支付类别 with "提取现金": the organisation's cash account becomes the payee.
    void withdrawCash();
    void followLines();

    QRadioButton* m_cash = nullptr;
    QRadioButton* m_transfer = nullptr;
    QComboBox* m_kind = nullptr;
    QList<qint64> m_payables; // by line
};

} // namespace finance
