#pragma once

#include "core/QueryForm.h"

namespace production {

// The statement, conditions and order the production-note task lists share: the
// organisation's unfinished notes with the client and the product, over ten days of 单据日期.
core::QueryDescription productNoteTaskList();

// 生产单修改: the unfinished notes. 修改 opens a note that is not approved in the edit window;
// 删除 removes one that is not approved, with its material rows. Both read the note's state
// as stored, not as the list shows it.
class Pro_ListProductNoteEditFrom : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Pro_ListProductNoteEditFrom(QWidget* parent = nullptr);

    static core::QueryDescription description();

    // 删除 of the row; true when the note was deleted.
    bool deleteNote(int row);

protected:
    void openRow(int row) override;
};

} // namespace production
