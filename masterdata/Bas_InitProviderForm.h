#pragma once

#include "core/RecordEditForm.h"

namespace masterdata {

// 供应商管理: the organisation's providers. A provider number is the organisation number and a
// four-digit sequence from 3001 (183001), generated at 新建. Two providers may share a name.
// A provider the organisation still owes money is not deleted.
class Bas_InitProviderForm : public core::RecordEditForm
{
    Q_OBJECT
public:
    explicit Bas_InitProviderForm(QWidget* parent = nullptr);
    static const core::RecordForm& description();
};

} // namespace masterdata
