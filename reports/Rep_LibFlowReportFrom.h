#pragma once

#include "core/RowSetModel.h"
#include "reports/ReportForm.h"

namespace core {
class LookupBox;
}

namespace reports {

// 出入库流水帐: the movement rows of a date range, of one material or of all; a row opens its
// stock document. Three years of an organisation are a million rows: the grid reads them as it
// scrolls, the footer's totals are summed by the database over every row, and the export
// writes the rows as it reads them, so that memory stays what the grid shows.
class Rep_LibFlowReportFrom : public ReportForm
{
    Q_OBJECT
public:
    explicit Rep_LibFlowReportFrom(QWidget* parent = nullptr);
    core::RowSetModel* result() const { return m_result; }
    core::LookupBox* materialBox() const { return m_material; }
    // The double-click: the stock document of the row.
    void openRow(int row);

protected:
    bool compute(StatisticsProgress& progress) override;
    void printReport() override;
    void exportReport() override;
    int columnOfField(const QString& field) const override;

private:
    void showFooter();

    core::RowSetModel* m_result;
    core::LookupBox* m_material;
    // The chart's statement of the last 统计: its conditions are the grid's.
    QString m_chartStatement;
    QVariantList m_chartParams;
};

} // namespace reports
