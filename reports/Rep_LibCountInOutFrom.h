#pragma once

#include "reports/ReportForm.h"
#include "reports/ResultTable.h"

namespace reports {

// 出入库量统计表 and 出入库额统计表: per warehouse and material, the opening balance, the
// receipts and issues of a date range and the closing balance, worked back from the stock
// held now and the movements booked since.
class Rep_LibCountInOutFrom : public ReportForm
{
    Q_OBJECT
public:
    explicit Rep_LibCountInOutFrom(QWidget* parent = nullptr);

    ResultTable* result() const { return m_result; }
    // The three statements of 统计 for the conditions as they stand: the stock rows, the
    // movements of the range and those after it.
    struct Statement
    {
        QString sql;
        QVariantList params;
    };
    QList<Statement> statements() const;

protected:
    bool compute(StatisticsProgress& progress) override;
    void printReport() override;
    void exportReport() override;
    int columnOfField(const QString& field) const override { return m_result->columnOf(field); }

private:
    // The organisation, warehouse and category conditions of a table's rows; values to params.
    QString conditions(const QString& table, QVariantList& params) const;
    // The charts of the window as it was opened: the quantities', or the values'.
    void declareCharts();

    ResultTable* m_result;
    Statement m_chartStatement; // the quantities' chart, of the last 统计
};

} // namespace reports
