#pragma once

#include "warehouse/Lib_EnterInLibNoteForm.h"

namespace warehouse {

// 入库单查看: one saved in-library note, loaded by its number (from the query window, the
// stock flow report and the payables query), with its print.
class Lib_ShowInLibNoteForm : public Lib_EnterInLibNoteForm
{
    Q_OBJECT
public:
    explicit Lib_ShowInLibNoteForm(QWidget* parent = nullptr)
        : Lib_EnterInLibNoteForm(viewDescription(), false, parent)
    {
    }
};

} // namespace warehouse
