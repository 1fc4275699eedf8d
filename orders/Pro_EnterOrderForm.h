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

    // 收款帐号: the organisation's accounts.
    QComboBox* accountBox() const;

protected:
    bool validateHeader() override;
    void numberLines(const QString& number) override;
    void headerReset() override;
    // Leaving the rate or the prepayment: false when the value is refused (and reset).
    bool checkBox(QWidget* box) override;

private:
    QLineEdit* edit(const char* column) const;
    double amount(const char* column) const;
    void setAmount(const char* column, double value);
    void numberNewLine(int row);
    void recomputePrepayment();
};

} // namespace orders
