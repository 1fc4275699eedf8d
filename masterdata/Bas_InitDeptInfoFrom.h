#pragma once

#include "core/RecordEditForm.h"

namespace masterdata {

// 部门信息设置: the departments of the signed-in organisation, numbered like warehouses.
// Its toolbar has 导出 (the list as described) and 重做, and its own texts.
class Bas_InitDeptInfoFrom : public core::RecordEditForm
{
    Q_OBJECT
public:
    explicit Bas_InitDeptInfoFrom(QWidget* parent = nullptr);
    static const core::RecordForm& description();
};

} // namespace masterdata
