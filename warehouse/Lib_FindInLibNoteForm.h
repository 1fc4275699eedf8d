#pragma once

#include "core/QueryForm.h"

namespace warehouse {

// 入库单查询: the organisation's in-library notes of a span of dates; 查看 opens one.
class Lib_FindInLibNoteForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Lib_FindInLibNoteForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
};

} // namespace warehouse
