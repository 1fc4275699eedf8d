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

// 收款单录入: money received into one of the organisation's accounts, by cash or transfer,
// and the open receivables it pays, picked from the payer's receivables. The save settles
// those receivables, raises what the orders have received (an order paid to within 30 counts
// as paid), and posts the money to the cash or bank journal; "现金入行" and "内部往来" move
// money between two of the organisation's own accounts. A saved receipt is never changed.
class Cas_EnterGetMemoryForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    explicit Cas_EnterGetMemoryForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();
    // The view window's: the same header and lines.
    static const core::DocumentForm& viewDescription();

    // The receivable a line pays: its 序号 in Cas_应收款信息表 (0 for none).
    qint64 receivableOf(int line) const { return m_receivables.value(line); }
    // Double-click on the grid: the payer's open receivables, several may be chosen at once.
    void pickReceivables();
    // 打印: the saved receipt through its format row.
    void print();

    core::ChooserBox* accountBox() const;
    QRadioButton* cashButton() const { return m_cash; }
    QRadioButton* transferButton() const { return m_transfer; }
    core::LookupBox* payerBox() const;

    // A receipt handed over ("open", from the receipt query) is shown as stored.
    void applyExtras(const QVariantMap& extras) override;

protected:
    // The view window shares the header, lines and print.
    Cas_EnterGetMemoryForm(const core::DocumentForm& form, QWidget* parent);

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
    // The payer's name as the 付款人 box shows it: a client's, or an account's.
    void showPayer();
    // The radio buttons after the stored or chosen 收款类型.
    void showReceiptKind();

private:
    double amount() const;
    bool cash() const;
    money::MoneyDocument moneyDocument(const QString& number) const;
    // Every account the journal rows need, of its kind, before anything is written; false
    // (the user is told which) when one is missing.
    bool accountsReady();
    void accountChosen();
    void kindChanged();
    // Leaving 款项类别 with "现金入行": the organisation's cash account becomes the payer.
    void cashIntoBank();
    void warnWhenOverpaid();
    void followLines();

    QRadioButton* m_cash = nullptr;
    QRadioButton* m_transfer = nullptr;
    QComboBox* m_kind = nullptr;
    QList<qint64> m_receivables; // by line
    bool m_overpaid = false;
};

} // namespace finance
