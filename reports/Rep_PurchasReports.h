#pragma once

#include "core/RowSetModel.h"
#include "reports/ReportForm.h"
#include "reports/ResultTable.h"

namespace core {
class LookupBox;
}

namespace reports {

struct ChartRows;

// 采购量统计表: per material what arrived on the range's purchase notes, what went back on its
// returns, and the net.
class Rep_PurchasTotalReportForm : public ReportForm
{
    Q_OBJECT
public:
    explicit Rep_PurchasTotalReportForm(QWidget* parent = nullptr);
    ResultTable* result() const { return m_result; }

protected:
    bool compute(StatisticsProgress& progress) override;
    void printReport() override;
    void exportReport() override;
    int columnOfField(const QString& field) const override { return m_result->columnOf(field); }

private:
    ResultTable* m_result;
};

// 采购价格变动表 (also opened as 供应商统计): every purchase line of the range by material and
// date, of one supplier or material when chosen. A few years of purchases are hundreds of
// thousands of lines: the grid reads them as it scrolls, the export writes them as it reads
// them and the print reads them for itself, so that memory stays what the grid shows.
class Rep_PurchasPriceChangeForm : public ReportForm
{
    Q_OBJECT
public:
    explicit Rep_PurchasPriceChangeForm(QWidget* parent = nullptr);
    core::RowSetModel* result() const { return m_result; }
    core::LookupBox* providerBox() const { return m_provider; }
    core::LookupBox* materialBox() const { return m_material; }

protected:
    bool compute(StatisticsProgress& progress) override;
    void printReport() override;
    void exportReport() override;
    int columnOfField(const QString& field) const override { return m_result->columnOf(field); }

private:
    // The material whose prices the chart draws, and the chart's rows.
    QString chartMaterial() const;
    ChartRows priceRows() const;

    core::RowSetModel* m_result;
    core::LookupBox* m_provider;
    core::LookupBox* m_material;
    // The conditions of the last 统计 (the supplier's, the material's) and all their values.
    QString m_chartConditions;
    QVariantList m_chartParams;
};

} // namespace reports
