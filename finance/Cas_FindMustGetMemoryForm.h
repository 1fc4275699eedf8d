#pragma once

#include "core/QueryForm.h"

class QRadioButton;

namespace core {
class LookupBox;
struct PickList;
} // namespace core

namespace finance {

// 应收款查询: the organisation's receivables of a date range, of one client or all, open,
// settled or both, with what is still owed; a double-click opens the row's order. The payables
// query is the same window over the payables and their providers.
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
    // Whose open items the window lists: the party's pick list and label, and the ledger
    // table with its party column.
    struct Party
    {
        const core::PickList* list;
        const char* tag;
        const char* label;
        const char* table;
        const char* column;
    };
    Cas_FindMustGetMemoryForm(const core::QueryDescription& description, const Party& party, QWidget* parent);

    QList<core::Condition> ownConditions() override;

private:
    core::LookupBox* m_client;
    QRadioButton* m_open;
    QRadioButton* m_settled;
    QRadioButton* m_all;
    QString m_table;
    QString m_partyColumn;
};

} // namespace finance
