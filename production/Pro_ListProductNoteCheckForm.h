#pragma once

#include "core/QueryForm.h"

namespace production {

// 生产单审批 and 生产单反审: the unfinished notes waiting for approval (or refused), or the
// approved ones. 审批 opens the approval window on a note; 反审 sends an approved note back to
// approval, only while it is still approved as stored, and leaves everything else (its
// approver, what production has already done on it) as it is.
class Pro_ListProductNoteCheckForm : public core::QueryForm
{
    Q_OBJECT
public:
    // reverse: the 生产单反审 list (Pro_ListProductNoteCheck2Form).
    explicit Pro_ListProductNoteCheckForm(bool reverse = false, QWidget* parent = nullptr);

    static core::QueryDescription description(bool reverse);

    // 反审 of the row; true when the approval was reversed.
    bool reverseNote(int row);
};

} // namespace production
