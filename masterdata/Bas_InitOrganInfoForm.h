#pragma once

#include "core/RecordEditForm.h"

namespace masterdata {

// 机构信息设置: the organisations that share the database. The list shows the signed-in
// organisation only; a new organisation starts with the rows every organisation needs.
class Bas_InitOrganInfoForm : public core::RecordEditForm
{
    Q_OBJECT
public:
    explicit Bas_InitOrganInfoForm(QWidget* parent = nullptr);
    static const core::RecordForm& description();

    // The organisation every installation starts with; it can never be deleted.
    static constexpr const char* kFirstOrganisation = "18";

protected:
    bool mayDelete(const QString& key) override;
    void writeNew(db::Connection& connection) override;
};

} // namespace masterdata
