#pragma once

#include "core/RecordEditForm.h"

namespace masterdata {

// 仓库信息设置: the warehouses of the signed-in organisation. A warehouse number is the
// organisation number and a two-digit sequence, generated, never typed.
class Bas_InitLibBoxInfoForm : public core::RecordEditForm
{
    Q_OBJECT
public:
    explicit Bas_InitLibBoxInfoForm(QWidget* parent = nullptr);
    static const core::RecordForm& description();
};

} // namespace masterdata
