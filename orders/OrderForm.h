#pragma once

#include "core/DocumentEntryForm.h"

#include <vector>

class QComboBox;
class QLineEdit;

namespace orders {

// The tags the order windows open their pick lists with: the entry window's and the editing
// window's differ, the lists' branches are the same.
struct OrderTags
{
    const char* client;
    const char* payment;
    const char* material;
    const char* department;
    const char* techniques[3];
};
extern const OrderTags kEntryTags; // 订货单录入 ...
extern const OrderTags kEditTags;  // 订货单修改 ...

// The order's header fields, one description for the entry, editing, approval and view
// windows; withFlags adds the three state flags the view window ticks.
std::vector<core::Field> orderHeader(const OrderTags& tags, bool withFlags = false);
// The order's lines; the entry window lets the processes be typed, the editing window only
// picked from the dictionary.
std::vector<core::LineColumn> orderLines(const OrderTags& tags, bool typedProcesses);

// What every order window shares: the prepayment rules (the rate drives the prepayment, which
// is never negative nor above the goods total, and needs a receiving account), the production-
// note numbers of the lines, and the printed order.
class OrderForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    // 收款帐号: the organisation's accounts.
    QComboBox* accountBox() const;
    // 打印: the stored order, once approved, on the A4 form; the preview is returned (null
    // when refused).
    QWidget* printOrder();

protected:
    OrderForm(const core::DocumentForm& form, QWidget* parent);

    // A new order being entered, or a stored one being modified.
    bool changing() const { return mode() == Mode::Enter || mode() == Mode::Modify; }
    QLineEdit* edit(const char* column) const;
    double amount(const char* column) const;
    void setAmount(const char* column, double value);
    void recomputePrepayment();

    bool validateHeader() override;
    void numberLines(const QString& number) override;
    // Leaving the rate or the prepayment: false when the value is refused (and reset).
    bool checkBox(QWidget* box) override;

    // The refusal of 打印 while the order is not approved (each window words it its own way).
    QString m_notApprovedForPrint = QStringLiteral("请在审批后再进行打印");

private:
    void numberNewLine(int row);

    bool m_reset = false; // the lines were just loaded or cleared
};

} // namespace orders
