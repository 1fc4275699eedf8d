#pragma once

#include "core/DocumentEntryForm.h"

class QComboBox;
class QLineEdit;

namespace orders {

// 订货单录入: a new customer order, its header with the client, dates, payment terms and the
// prepayment, and the lines to be made, each carrying the number of the production note it
// becomes. Saved orders wait for approval; entry books no money and writes no log.
class Pro_EnterOrderForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    explicit Pro_EnterOrderForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();

    QComboBox* accountBox() const { return m_account; }

protected:
    bool validateHeader() override;
    void numberLines(const QString& number) override;
    void headerReset() override;
    bool mayEnterLines() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit(const char* column) const;
    double amount(const char* column) const;
    void setAmount(const char* column, double value);
    void loadAccounts();
    void numberNewLine(int row);
    void showGoodsTotal();
    void recomputePrepayment();
    // Leaving the rate or the prepayment: false when the value is refused (and reset).
    bool checkPrepayment(QLineEdit* box);

    QComboBox* m_account;
};

} // namespace orders
