#pragma once

#include "reports/ReportForm.h"
#include "reports/ResultTable.h"

namespace core {
class ChooserBox;
}

namespace reports {

// 出入库流水帐: the movement rows of a date range, of one material or of all; a row opens its
// stock document.
class Rep_LibFlowReportFrom : public ReportForm
{
    Q_OBJECT
public:
    explicit Rep_LibFlowReportFrom(QWidget* parent = nullptr);
    ResultTable* result() const { return m_result; }
    core::ChooserBox* materialBox() const { return m_material; }
    // The double-click: the stock document of the row.
    void openRow(int row);

protected:
    bool compute(StatisticsProgress& progress) override;
    void printReport() override;
    void exportReport() override;
    int columnOfField(const QString& field) const override { return m_result->columnOf(field); }

private:
    ResultTable* m_result;
    core::ChooserBox* m_material;
};

} // namespace reports
