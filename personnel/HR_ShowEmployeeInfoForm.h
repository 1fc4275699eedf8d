#pragma once

#include "core/EditFormBase.h"

class QTabWidget;

namespace core {
class LinesModel;
class PhotoBox;
} // namespace core

namespace personnel {

// 员工信息显示: one employee with the photo and the four grids of detail rows, read-only.
class HR_ShowEmployeeInfoForm : public core::EditFormBase
{
    Q_OBJECT
public:
    explicit HR_ShowEmployeeInfoForm(QWidget* parent = nullptr);

    // Shows the employee of that number; false when there is none.
    bool load(const QString& number);
    // "open": the employee number the query window hands over.
    void applyExtras(const QVariantMap& extras) override;

    core::LinesModel* detailLines(int grid) const { return m_lines.at(grid); }
    core::PhotoBox* photoBox() const { return m_photo; }

protected:
    CommandState commandState() const override { return {}; }
    void deleteInGrid() override {}

private:
    QList<core::LinesModel*> m_lines;
    QTabWidget* m_tabs;
    core::PhotoBox* m_photo;
};

} // namespace personnel
