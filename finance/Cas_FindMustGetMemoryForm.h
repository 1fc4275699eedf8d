#pragma once

#include "core/QueryForm.h"

class QRadioButton;

namespace core {
class LookupBox;
}

namespace finance {

// 应收款查询: the organisation's receivables of a date range, of one client or all, open,
// settled or both, with what is still owed; a double-click opens the row's order.
class Cas_FindMustGetMemoryForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Cas_FindMustGetMemoryForm(QWidget* parent = nullptr);

    static core::QueryDescription description();

    core::LookupBox* clientBox() const { return m_client; }
    QRadioButton* openButton() const { return m_open; }
    QRadioButton* settledButton() const { return m_settled; }
    QRadioButton* allButton() const { return m_all; }

protected:
    QList<core::Condition> ownConditions() override;

private:
    core::LookupBox* m_client;
    QRadioButton* m_open;
    QRadioButton* m_settled;
    QRadioButton* m_all;
};

} // namespace finance
