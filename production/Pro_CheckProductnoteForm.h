#pragma once

#include "production/ProductNoteForm.h"

class QCheckBox;

namespace production {

// 生产单审批: the note shown read-only with the approval box. 保存 approves (通过审批 ticked)
// or refuses (a comment required) a note that is not approved as stored; the approver and the
// server's time are stamped. An approved note prints from here; a refused one closes.
class Pro_CheckProductnoteForm : public ProductNoteForm
{
    Q_OBJECT
public:
    explicit Pro_CheckProductnoteForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();
    QCheckBox* passBox() const;

protected:
    bool validateHeader() override;
    const core::StateChange* approvalChange() const override;
    void bookEffects(db::Connection& connection, const SavedDocument& document) override;
    void afterSave(const QString& number) override;
};

} // namespace production
