#pragma once

#include "core/RecordEditForm.h"

namespace masterdata {

// 帐户信息设置: the organisation's cash boxes and bank accounts. The number is typed; the
// balance may be set by hand (it replaces the one receipts and payments keep, and the log
// row records it). An account with journal rows or a balance other than 0 is not deleted:
// its money would vanish from the statements.
class Bas_InitAccountNoForm : public core::RecordEditForm
{
    Q_OBJECT
public:
    explicit Bas_InitAccountNoForm(QWidget* parent = nullptr);
    static const core::RecordForm& description();
};

} // namespace masterdata
