#pragma once

#include "warehouse/Lib_EnterOutLibNoteForm.h"

namespace warehouse {

// 出库单查看: one saved out-library note, loaded by its number (from the query window and
// the stock flow report), with its print.
class Lib_ShowOutLibNoteForm : public Lib_EnterOutLibNoteForm
{
    Q_OBJECT
public:
    explicit Lib_ShowOutLibNoteForm(QWidget* parent = nullptr)
        : Lib_EnterOutLibNoteForm(viewDescription(), false, parent)
    {
    }
};

} // namespace warehouse
