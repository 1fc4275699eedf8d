#pragma once

#include "reports/ReportForm.h"

namespace core {
class LookupBox;
class RowSetModel;
} // namespace core

namespace reports {

// 生产情况表: the production notes of a period with what was ordered, sent to the warehouse
// and delivered, and their states; of one client or product when chosen. The grid reads the
// notes as it scrolls (a period holds tens of thousands); the print and the export read them
// for themselves.
class Rep_ProductNoteStatusFrom : public ReportForm
{
    Q_OBJECT
public:
    explicit Rep_ProductNoteStatusFrom(QWidget* parent = nullptr);
    core::RowSetModel* result() const { return m_result; }
    core::LookupBox* clientBox() const { return m_client; }
    core::LookupBox* productBox() const { return m_product; }

protected:
    bool compute(StatisticsProgress& progress) override;
    void printReport() override;
    void exportReport() override;
    int columnOfField(const QString& field) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    core::RowSetModel* m_result;
    core::LookupBox* m_client;
    core::LookupBox* m_product;
    // The chart's statement of the last 统计: its conditions are the grid's.
    QString m_chartStatement;
    QVariantList m_chartParams;
};

} // namespace reports
