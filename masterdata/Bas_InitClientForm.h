#pragma once

#include "core/RecordEditForm.h"

namespace masterdata {

// 客户信息管理: the organisation's clients. A client number is the organisation number and a
// six-digit sequence from 200001 (18200001), generated at 新建. A client name stands once in
// the organisation; a modification that takes another client's name gets its own name back,
// on leaving the box as at the save.
// A client whose orders or open receivables still name it is not deleted.
class Bas_InitClientForm : public core::RecordEditForm
{
    Q_OBJECT
public:
    explicit Bas_InitClientForm(QWidget* parent = nullptr);
    static const core::RecordForm& description();
};

} // namespace masterdata
