#pragma once

#include "reports/ReportForm.h"
#include "reports/ResultTable.h"

class QCheckBox;

namespace core {
class LookupBox;
}

namespace reports {

// The receivable and payable statements: one row per partner of the range's ledger rows,
// and below them the ledger rows of the partner selected. A 统计 keeps the detail statement
// with its conditions; selecting a partner reads that partner's rows of it (a few dozen, not
// the range's tens of thousands), and the print reads it whole. The two differ in their
// statements only; each is this class configured by its ledger.
class Rep_MustMemoryForm : public ReportForm
{
    Q_OBJECT
public:
    enum class Ledger
    {
        Receivable, // Rep_MustGetMemoryFrom, 应收对帐表
        Payable     // Rep_MustPayMemoryFrom, 应付对帐表
    };
    explicit Rep_MustMemoryForm(Ledger ledger, QWidget* parent = nullptr);

    ResultTable* result() const { return m_summary; }
    ResultTable* detail() const { return m_detail; }
    QTableView* detailGrid() const { return m_detailGrid; }
    core::LookupBox* partnerBox() const { return m_partner; }
    QCheckBox* allRowsBox() const { return m_all; }
    // The partner whose ledger rows the detail grid shows.
    void selectPartner(int summaryRow);
    // The detail rows shown now, as rows of the detail result (the selected partner's only).
    QList<int> shownDetailRows() const;

protected:
    bool compute(StatisticsProgress& progress) override;
    void printReport() override;
    void exportReport() override;
    int columnOfField(const QString& field) const override { return m_summary->columnOf(field); }

private:
    void declareCharts();
    bool computeReceivables(StatisticsProgress& progress);
    bool computePayables(StatisticsProgress& progress);
    void showDetailFooter();
    // The detail statement of the last 统计, narrowed to one partner when one is given.
    db::RowSet readDetail(const QString& partner) const;

    Ledger m_ledger;
    QString m_partnerField; // 客户编号 or 供应商编号
    ResultTable* m_summary;
    ResultTable* m_detail;
    // The detail statement of the last 统计 without its order, and its values: a partner
    // selected later is read with the conditions the summary was made with, not the boxes'
    // values of the moment. Empty before the first 统计.
    QString m_detailStatement;
    QVariantList m_detailParams;
    QTableView* m_detailGrid;
    QLabel* m_detailFooter;
    core::LookupBox* m_partner;
    QCheckBox* m_all;
};

// 应收对帐表 by client.
class Rep_MustGetMemoryFrom : public Rep_MustMemoryForm
{
public:
    explicit Rep_MustGetMemoryFrom(QWidget* parent = nullptr) : Rep_MustMemoryForm(Ledger::Receivable, parent)
    {
    }
};

// 应付对帐表 by provider.
class Rep_MustPayMemoryFrom : public Rep_MustMemoryForm
{
public:
    explicit Rep_MustPayMemoryFrom(QWidget* parent = nullptr) : Rep_MustMemoryForm(Ledger::Payable, parent) {}
};

} // namespace reports
