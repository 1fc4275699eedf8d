#pragma once

#include "reports/ReportForm.h"
#include "reports/ResultTable.h"

class QLineEdit;

namespace reports {

// 出入库分类表 and 生产领料情况表: the receipts or issues of one movement type over a date
// range, totalled per material; or the issues that the pick plans of one production note
// booked.
class Rep_LibSortValueReportForm : public ReportForm
{
    Q_OBJECT
public:
    explicit Rep_LibSortValueReportForm(QWidget* parent = nullptr);
    ResultTable* result() const { return m_result; }
    core::ChooserBox* typeBox() const { return m_type; }
    QLineEdit* noteBox() const { return m_note; }
    // A production note chosen: the issues of pick plans only.
    void setNote(const QString& note);
    // The production note list, for the notes that passed approval.
    void chooseNote();

protected:
    bool compute(StatisticsProgress& progress) override;
    void printReport() override;
    void exportReport() override;
    int columnOfField(const QString& field) const override { return m_result->columnOf(field); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool typeShown() const;

    ResultTable* m_result;
    core::ChooserBox* m_type;
    QWidget* m_noteArea;
    QLineEdit* m_note;
};

} // namespace reports
