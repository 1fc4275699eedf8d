#pragma once

#include "core/RecordEditForm.h"

namespace masterdata {

// 物料类别设置: the material categories of the signed-in organisation. A category number is
// three characters typed by the user; the material numbers of the category begin with it.
class Bas_InitMaterSortForm : public core::RecordEditForm
{
    Q_OBJECT
public:
    explicit Bas_InitMaterSortForm(QWidget* parent = nullptr);
    static const core::RecordForm& description();
};

} // namespace masterdata
