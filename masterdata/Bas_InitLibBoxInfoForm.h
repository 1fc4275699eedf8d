#pragma once

#include "core/RecordEditForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace masterdata {

// 仓库信息设置: the warehouses of the signed-in organisation. A warehouse number is the
// organisation number and a two-digit sequence, generated, never typed.
class Bas_InitLibBoxInfoForm : public core::RecordEditForm
{
    Q_OBJECT
public:
    explicit Bas_InitLibBoxInfoForm(QWidget* parent = nullptr);

protected:
    bool checkBox(QWidget* box, Moment moment) override;
    QString newLogText() const override;
    QString modifyLogText() const override;

private:
    QComboBox* m_organisation;
    QLabel* m_number;
    QLineEdit* m_name;
    QLineEdit* m_purpose;
    QCheckBox* m_finishedGoods;
};

} // namespace masterdata
