#pragma once

#include "production/ProductNoteForm.h"

namespace production {

// 生产单修改: a note not yet approved, its delivery date, client, department, remarks and
// material rows (with the cut sizes) changed. The save is one unit and only while the stored
// note is still not approved: the note goes back through the organisation's approval rule,
// its warehouse and delivery states follow what has been received and delivered, and its
// material rows are written anew.
class Pro_EditProductNoteForm : public ProductNoteForm
{
    Q_OBJECT
public:
    explicit Pro_EditProductNoteForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();

protected:
    bool validateHeader() override;
    void bookEffects(db::Connection& connection, const SavedDocument& document) override;
    void followMode() override;

private:
    // 数量 of a row = 下料长度 × 下料宽度 × 下料数量, once all three are given.
    void cutSizeChanged(const QModelIndex& from, const QModelIndex& to);
};

} // namespace production
