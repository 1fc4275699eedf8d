#pragma once

#include "core/QueryForm.h"

namespace production {

// 生产领料录入: the organisation's approved, unfinished production notes. 选择 (or a
// double-click) opens the plan window, or finds the one open, and loads the note into it. A
// note that has a plan stays listed and may get another.
class Pro_ListProductNotePlanForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Pro_ListProductNotePlanForm(QWidget* parent = nullptr);

    static core::QueryDescription description();
};

} // namespace production
