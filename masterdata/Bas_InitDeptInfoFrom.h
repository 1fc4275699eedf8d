#pragma once

#include "core/RecordEditForm.h"

class QComboBox;
class QLineEdit;

namespace masterdata {

// 部门信息设置: the departments of the signed-in organisation, numbered like warehouses.
// Its toolbar has 导出 and 重做, and its own texts.
class Bas_InitDeptInfoFrom : public core::RecordEditForm
{
    Q_OBJECT
public:
    explicit Bas_InitDeptInfoFrom(QWidget* parent = nullptr);

    // 导出: the grid's rows to a spreadsheet.
    void exportList();

protected:
    bool checkBox(QWidget* box, Moment moment) override;
    QString newLogText() const override;
    QString modifyLogText() const override;
    void reportSaveFailure(const db::Error& error) override;

private:
    QComboBox* m_organisation;
    QLineEdit* m_number;
    QLineEdit* m_name;
    QLineEdit* m_head;
};

} // namespace masterdata
