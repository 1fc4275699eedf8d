#pragma once

#include "reports/ReportForm.h"
#include "reports/ResultTable.h"

namespace reports {

// 库存情况表: the stock rows of the organisation now, by warehouse and material category.
class Rep_LibStatusFrom : public ReportForm
{
    Q_OBJECT
public:
    explicit Rep_LibStatusFrom(QWidget* parent = nullptr);
    ResultTable* result() const { return m_result; }

protected:
    bool compute(StatisticsProgress& progress) override;
    void printReport() override;
    void exportReport() override;
    int columnOfField(const QString& field) const override { return m_result->columnOf(field); }

private:
    ResultTable* m_result;
    // The chart's statement of the last 统计: its conditions are the grid's.
    QString m_chartStatement;
    QVariantList m_chartParams;
};

} // namespace reports
