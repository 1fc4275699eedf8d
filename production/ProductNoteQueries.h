#pragma once

#include "core/QueryForm.h"

namespace production {

// 生产单查询 / 生产进度查询 (approved notes only) and 生产单查询 of the customer service (all
// notes, with export): the organisation's production notes of a span of note or delivery
// dates, finished, unfinished or both, searched by one column. 查看 opens the note display;
// the approved-only query hides the note's price and amount there, the all-notes query shows
// the price again and leaves the amount as it is.
class Pro_FindrProductNoteForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Pro_FindrProductNoteForm(QWidget* parent = nullptr);
    static core::QueryDescription description();

protected:
    Pro_FindrProductNoteForm(core::QueryDescription description, QWidget* parent);
    void openRow(int row) override;
};

class Pro_FindProductNote2Form : public Pro_FindrProductNoteForm
{
    Q_OBJECT
public:
    explicit Pro_FindProductNote2Form(QWidget* parent = nullptr);
    static core::QueryDescription description();

protected:
    void openRow(int row) override;
};

} // namespace production
