#pragma once

#include "reports/ReportForm.h"
#include "reports/ResultTable.h"

class QLineEdit;

namespace core {
class ChooserBox;
class LookupBox;
} // namespace core

namespace reports {

// 送货汇总统计表: what the range's delivery notes of the organisation delivered and billed, per
// material and client, narrowed by a client, a material text, the material's warehouse or
// category.
class Rep_SendGoodsReportForm : public ReportForm
{
    Q_OBJECT
public:
    explicit Rep_SendGoodsReportForm(QWidget* parent = nullptr);
    ResultTable* result() const { return m_result; }
    core::LookupBox* clientBox() const { return m_client; }
    QLineEdit* materialBox() const { return m_material; }
    core::ChooserBox* categoryBox() const { return m_category; }

protected:
    bool compute(StatisticsProgress& progress) override;
    void printReport() override;
    void exportReport() override;
    int columnOfField(const QString& field) const override { return m_result->columnOf(field); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ResultTable* m_result;
    core::LookupBox* m_client;
    QLineEdit* m_material;
    core::LookupBox* m_materialPick; // the pick list behind the material box's button
    core::ChooserBox* m_category;
    // The chart's statement of the last 统计: its conditions are the grid's.
    QString m_chartStatement;
    QVariantList m_chartParams;
};

} // namespace reports
