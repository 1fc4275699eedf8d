#pragma once

#include "core/QueryForm.h"

namespace warehouse {

// 出库单查询: the organisation's out-library notes of a span of dates; 查看 opens one.
class Lib_FindOutLibNoteForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Lib_FindOutLibNoteForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
};

} // namespace warehouse
