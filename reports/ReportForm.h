#pragma once

#include "core/FunctionWindow.h"
#include "core/print/GridExport.h"

#include <QDate>
#include <QElapsedTimer>
#include <functional>
#include <memory>

namespace core {
class RowSetModel;
}

class QAbstractItemModel;
class QComboBox;
class QGridLayout;
class QLabel;
class QProgressDialog;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolButton;

namespace print {
class Report;
}

namespace core {
class ChooserBox;
class DateBox;
} // namespace core

namespace reports {

class ChartPanel;
struct ChartDescription;

// The condition boxes a report window carries besides its own.
enum ReportCondition : unsigned
{
    OrganisationBox = 0x1, // 机构名称: the signed-in organisation, shown by name, not changed
    DateRange = 0x2, // 日期(起) and 日期(止): 30 days back to today; an emptied box takes its default
    CategoryRange = 0x4, // 物料类别 至 物料类别: the first alone, or both as an inclusive range
    WarehouseBox = 0x8,  // 仓库名称
    // 机构名称: any organisation by its name, the signed-in one to begin with; Delete empties
    // it, and each statement says what no organisation means.
    OrganisationChoice = 0x10,
    // The signed-in organisation's number, held out of sight; its text is the number too.
    HiddenOrganisation = 0x20,
};

// The progress of a long 统计: shown once it lasts, with a button that cancels it.
class StatisticsProgress
{
public:
    explicit StatisticsProgress(QWidget* parent);
    ~StatisticsProgress();
    // False once the user has cancelled; keeps the window answering meanwhile.
    bool advance(const QString& label = QString());

private:
    QWidget* m_parent;
    std::unique_ptr<QProgressDialog> m_dialog; // made once the 统计 lasts
    QElapsedTimer m_clock;
    int m_steps = 0;
};

// A report window: the conditions page ("统计条件设置") and the result page ("统计结果窗口"),
// and the commands 统计, 打印, 导出 and 退出. 统计 builds the result and brings its page
// forward; a 统计 cancelled, refused or failed keeps the result there was. 打印 and 导出 check
// the right of the window's caption first; 导出 is refused before a first 统计.
class ReportForm : public core::FunctionWindow
{
    Q_OBJECT
public:
    ReportForm(const char* component, const char* caption, unsigned conditions, QWidget* parent = nullptr);
    ~ReportForm() override;

    void runStatistics(); // 统计
    void printResult();   // 打印
    void exportResult();  // 导出

    QTabWidget* pages() const { return m_pages; }
    QTableView* grid() const { return m_grid; }
    QLabel* footer() const { return m_footer; }
    QToolButton* toolButton(const QString& objectName) const;
    bool hasResult() const { return m_hasResult; }
    // The chart beside the grid; hidden in a report that declares none.
    ChartPanel* chartPanel() const { return m_chart; }
    QSplitter* resultSplitter() const { return m_splitter; }
    // Draws the chart chosen again from the result; a failed read is shown and leaves it empty.
    void refreshChart();

    QDate dateFrom() const;
    QDate dateTo() const;
    core::DateBox* dateFromBox() const { return m_dateFrom; }
    core::DateBox* dateToBox() const { return m_dateTo; }
    QComboBox* organisationBox() const { return m_organisation; }
    QString organisationNumber() const;
    QString organisationText() const;
    core::ChooserBox* warehouseBox() const { return m_warehouse; }
    core::ChooserBox* categoryFromBox() const { return m_categoryFrom; }
    core::ChooserBox* categoryToBox() const { return m_categoryTo; }
    QString warehouse() const;
    QString boxText(QComboBox* box) const;

    // "hideColumns": the grid's columns of these fields are hidden (and stay hidden).
    void applyExtras(const QVariantMap& extras) override;

protected:
    // Builds the result; false when the user cancelled. Throws db::Error or core::Refusal;
    // the result shown stays as it was until this returns true.
    virtual bool compute(StatisticsProgress& progress) = 0;
    virtual void printReport() = 0;
    virtual void exportReport() = 0;
    // The grid column of a field, -1 when none.
    virtual int columnOfField(const QString& field) const = 0;

    QGridLayout* conditionArea() const { return m_conditions; }
    // A chart the report offers beside its grid, drawn after each 统计 (and, where it follows
    // the selection, on each row selected).
    void addChart(ChartDescription description);
    // The caption of the close button (退出 unless the window spells it otherwise).
    void setCloseCaption(const QString& caption);
    // The next free row of the conditions page.
    int nextRow() const;
    void setResultModel(QAbstractItemModel* model);
    // A result read as the grid scrolls takes the place of the one shown, which goes; the grid
    // keeps its hidden columns and widths. The new result is built apart first, so that a read
    // that fails or is cancelled leaves the one shown as it was.
    void replaceResult(core::RowSetModel*& shown, std::unique_ptr<core::RowSetModel> next);
    void setFooterText(const QString& text);
    // The footer: the label, then the sum of every total column the grid shows.
    void showTotals(const class ResultTable& result, const QString& label);
    // Opens another function's window for a document number, in the main window's area when
    // this window is in it. False when the program has no such window.
    bool openDocument(const QString& component, const QString& number);
    // The workstation's short date, as title cells and condition lines show dates.
    static QString shortDate(const QDate& date);
    // Writes the source below the title cells; the log line after a written workbook.
    void exportSource(print::ExportSource& source, QList<print::TitleCell> titles,
                      const QString& logText = {});
    // The template of the folder Reports with the report's rows bound, shown in the preview.
    void preview(std::unique_ptr<print::Report> report);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildConditions(unsigned conditions);

    QTabWidget* m_pages;
    QGridLayout* m_conditions;
    QSplitter* m_splitter;
    ChartPanel* m_chart;
    QTableView* m_grid;
    QLabel* m_footer;
    QLabel* m_hint;
    QList<QToolButton*> m_tools;
    QComboBox* m_organisation = nullptr;
    core::DateBox* m_dateFrom = nullptr;
    core::DateBox* m_dateTo = nullptr;
    core::ChooserBox* m_categoryFrom = nullptr;
    core::ChooserBox* m_categoryTo = nullptr;
    core::ChooserBox* m_warehouse = nullptr;
    bool m_hasResult = false;
};

// The category condition of a column: equal to the first category alone, between both
// inclusive; the second alone is no condition. Bound values go to params.
QString categoryCondition(const QString& column, const QString& from, const QString& to,
                          QVariantList& params);

} // namespace reports
