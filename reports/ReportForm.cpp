/*
 * Builds the window shared by the reports and drives a 统计 from its conditions to its grid and
 * chart. The constructor lays out a tool bar, a conditions page whose boxes come from the
 * condition flags, and a result page with the grid and footer on the left and a ChartPanel on the
 * right. runStatistics runs the report's compute under a StatisticsProgress, then switches to the
 * result page and redraws the chart. m_hasResult is set by the first 统计 that completes; until then
 * chart redraws are skipped and 导出 is refused. replaceResult swaps in a new row model while
 * keeping the grid's header layout, and preview adds the drawn chart as an extra page of the
 * print.
 */
#include "reports/ReportForm.h"

#include "core/ChooserBox.h"
#include "core/DateBox.h"
#include "core/Field.h"
#include "core/MessageService.h"
#include "core/RowSetModel.h"
#include "core/WindowRegistry.h"
#include "core/WindowServices.h"
#include "core/print/Report.h"
#include "core/print/ReportPreview.h"
#include "core/services/Clock.h"
#include "core/services/Refusal.h"
#include "core/services/Session.h"
#include "db/Error.h"
#include "reports/ReportChart.h"
#include "reports/ResultTable.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace reports {

namespace {

// Material categories of one organisation, since the statement takes an organisation number for
// its ?; the blank first item stands for no category condition.
const core::ChooserSource kCategories = {
    .statement = "Select 类别编号, 类别名称 From Bas_物料类别表 Where (机构编号=?) Order By 类别编号",
    .keyColumn = "类别编号",
    .text = "{类别编号}  {类别名称}",
    .blankFirst = true,
};

// Every organisation of the database: a branch's figures are read from the head office too.
const core::ChooserSource kOrganisations = {
    .statement = "Select 机构编号, 机构名称 From Bas_机构信息表 Order By 机构编号",
    .keyColumn = "机构编号",
    .text = "{机构名称}",
    .blankFirst = true,
};

// Same pattern as the categories: the warehouses of one organisation, headed by a blank item.
const core::ChooserSource kWarehouses = {
    .statement = "Select 仓库编号, 仓库名称 From Bas_仓库信息表 Where (机构编号=?) Order By 仓库编号",
    .keyColumn = "仓库编号",
    .text = "{仓库名称}",
    .blankFirst = true,
};

} // namespace

StatisticsProgress::StatisticsProgress(QWidget* parent) : m_parent(parent)
{
    // The 400 ms a 统计 may run before a dialog appears is counted from here, so the object should
    // be made just before the work starts.
    m_clock.start();
}

StatisticsProgress::~StatisticsProgress() = default;

// Returns false once 取消 was pressed. A call without a label does the full work only on steps 1,
// 257, 513 and so on; on step 2, for example, 2 % 256 is 2, so it only reports the cancel state. A
// call with a label takes the full path every time.
bool StatisticsProgress::advance(const QString& label)
{
    // Events are let through every few steps only; a 统计 that ends soon shows no dialog.
    if (++m_steps % 256 != 1 && label.isEmpty())
        return !m_dialog || !m_dialog->wasCanceled();
    // The dialog is made lazily, and only on a step that gets through, once 400 ms have gone by.
    if (!m_dialog && m_clock.elapsed() >= 400) {
        // A range of 0 to 0 gives a busy bar with no known end.
        m_dialog = std::make_unique<QProgressDialog>(QStringLiteral("正在统计, 请稍候..."),
                                                     QStringLiteral("取消"), 0, 0, m_parent);
        m_dialog->setWindowTitle(QStringLiteral("系统提示"));
        m_dialog->setWindowModality(Qt::WindowModal);
        // No further delay of its own: the 400 ms clock has already decided the dialog is needed.
        m_dialog->setMinimumDuration(0);
    }
    if (!m_dialog)
        return true;
    if (!label.isEmpty())
        m_dialog->setLabelText(label);
    // setValue is what lets QProgressDialog show itself once its minimum duration has passed.
    m_dialog->setValue(0);
    // Paints the dialog and delivers a click on 取消; without it wasCanceled could not change while
    // the statistics loop runs.
    QCoreApplication::processEvents();
    return !m_dialog->wasCanceled();
}

// Conditions are built last, once the conditions page that holds m_conditions is in place.
ReportForm::ReportForm(const char* component, const char* caption, unsigned conditions, QWidget* parent)
    : FunctionWindow(parent), m_pages(new QTabWidget(this)), m_conditions(new QGridLayout),
      m_splitter(new QSplitter(Qt::Horizontal, this)), m_chart(new ChartPanel(this)),
      m_grid(new QTableView(this)), m_footer(new QLabel(this)), m_hint(new QLabel(this))
{
    setObjectName(QString::fromUtf8(component));
    setWindowTitle(QString::fromUtf8(caption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    struct Tool
    {
        const char* name;
        const char* caption;
        const char* hint;
        QStyle::StandardPixmap icon;
        void (ReportForm::*run)();
    };
    // Each tool's hint appears in the status bar when the pointer enters it (see eventFilter); 退出
    // has no member to run and closes the window instead.
    const Tool tools[] = {
        {"ToolButton1", "统计", "按下本按钮将会根据您设置的条件进行统计!", QStyle::SP_FileDialogContentsView,
         &ReportForm::runStatistics},
        {"ToolButton2", "打印", "按下本按钮将会打印统计的结果!", QStyle::SP_FileDialogDetailedView,
         &ReportForm::printResult},
        {"ToolButton3", "导出", "按下本按钮将会把统计的结果导出到Excel电子表格!", QStyle::SP_DialogSaveButton,
         &ReportForm::exportResult},
        {"ToolButton4", "退出", "按下本按钮将会关闭本窗口!", QStyle::SP_DialogCloseButton, nullptr},
    };
    for (const Tool& t : tools) {
        auto* b = new QToolButton(toolBar);
        b->setObjectName(QString::fromUtf8(t.name));
        b->setText(QString::fromUtf8(t.caption));
        b->setIcon(style()->standardIcon(t.icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setProperty("hint", QString::fromUtf8(t.hint));
        b->installEventFilter(this);
        toolBar->addWidget(b);
        m_tools << b;
        if (t.run)
            connect(b, &QToolButton::clicked, this, [this, run = t.run] { (this->*run)(); });
        else
            connect(b, &QToolButton::clicked, this, [this] {
                // Inside an MDI frame the frame is closed rather than only the widget it holds;
                // otherwise the window closes itself.
                if (auto* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
                    frame->close();
                else
                    close();
            });
    }
    layout->addWidget(toolBar);

    m_pages->setObjectName(QStringLiteral("PageControl1"));
    auto* conditionsPage = new QWidget(m_pages);
    conditionsPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* conditionsLayout = new QVBoxLayout(conditionsPage);
    conditionsLayout->addLayout(m_conditions);
    conditionsLayout->addStretch(1);
    // place puts labels in even columns and boxes in odd ones, so only the boxes take the extra
    // width.
    m_conditions->setColumnStretch(1, 1);
    m_conditions->setColumnStretch(3, 1);
    m_pages->addTab(conditionsPage, QStringLiteral("统计条件设置"));
    auto* resultPage = new QWidget(m_pages);
    resultPage->setObjectName(QStringLiteral("TabSheet2"));
    // The grid (and what a report puts under it) on the left, the chart on the right.
    auto* pageLayout = new QVBoxLayout(resultPage);
    auto* gridArea = new QWidget(m_splitter);
    gridArea->setObjectName(QStringLiteral("ResultArea"));
    auto* resultLayout = new QVBoxLayout(gridArea);
    resultLayout->setContentsMargins(0, 0, 0, 0);
    m_splitter->setObjectName(QStringLiteral("ResultSplitter"));
    m_splitter->addWidget(gridArea);
    m_splitter->addWidget(m_chart);
    // On resize the grid gets three parts of the extra width and the chart two.
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 2);
    m_splitter->setChildrenCollapsible(true);
    // The chart stays hidden until a report adds one through addChart.
    m_chart->hide();
    pageLayout->addWidget(m_splitter);
    // Choosing another chart redraws only after a result exists; before the first 统计 nothing is
    // drawn.
    connect(m_chart, &ChartPanel::chartChosen, this, [this] {
        if (m_hasResult)
            refreshChart();
    });
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setAccessibleName(QStringLiteral("统计结果"));
    m_footer->setObjectName(QStringLiteral("Footer"));
    resultLayout->addWidget(m_grid, 1);
    resultLayout->addWidget(m_footer);
    m_pages->addTab(resultPage, QStringLiteral("统计结果窗口"));
    layout->addWidget(m_pages, 1);
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->addWidget(new QLabel(QStringLiteral("操作提示"), status));
    status->addWidget(m_hint, 1);
    layout->addWidget(status);
    buildConditions(conditions);
}

ReportForm::~ReportForm() = default;

// Only one organisation kind is built: OrganisationChoice wins over OrganisationBox, which wins
// over HiddenOrganisation. Each condition takes one grid row; date and category ranges put their
// two boxes side by side in one row.
void ReportForm::buildConditions(unsigned conditions)
{
    // Labels go in column*2 and boxes in column*2+1; the buddy makes the label's mnemonic move
    // focus to the box.
    auto place = [this](int row, int column, const QString& caption, QWidget* box, const QString& name) {
        box->setObjectName(name);
        auto* label = new QLabel(caption, this);
        label->setObjectName(name + QStringLiteral("Label"));
        label->setBuddy(box);
        m_conditions->addWidget(label, row, column * 2);
        m_conditions->addWidget(box, row, column * 2 + 1);
    };
    int row = 0;
    const QString signedIn = core::Session::current().organisation;
    if (conditions & OrganisationChoice) {
        auto* choice = new core::ChooserBox(kOrganisations, this);
        // An organisation whose row is missing is still the one signed in: an empty box would
        // read as every organisation.
        if (choice->findData(signedIn) < 0)
            choice->addItem(signedIn, signedIn);
        choice->setKey(signedIn);
        choice->installEventFilter(this);
        m_organisation = choice;
        place(row++, 0, QStringLiteral("机构名称:"), m_organisation, QStringLiteral("机构名称"));
    } else if (conditions & OrganisationBox) {
        m_organisation = new QComboBox(this);
        core::fillOrganisationBox(m_organisation);
        // The signed-in organisation's figures only.
        m_organisation->setEnabled(false);
        place(row++, 0, QStringLiteral("机构名称:"), m_organisation, QStringLiteral("机构名称"));
    } else if (conditions & HiddenOrganisation) {
        m_organisation = new QComboBox(this);
        m_organisation->setObjectName(QStringLiteral("机构名称"));
        m_organisation->addItem(signedIn, signedIn);
        m_organisation->hide();
    }
    if (conditions & DateRange) {
        m_dateFrom = new core::DateBox(this);
        m_dateTo = new core::DateBox(this);
        // Both the default and the starting date are today less 30 days: on 31 March that is 1
        // March.
        m_dateFrom->setDefault([] { return core::Clock::today().addDays(-30); });
        m_dateTo->setDefault([] { return core::Clock::today(); });
        m_dateFrom->setDate(core::Clock::today().addDays(-30));
        m_dateTo->setDate(core::Clock::today());
        // The row is advanced only after the second box of the pair.
        place(row, 0, QStringLiteral("日期(起):"), m_dateFrom, QStringLiteral("日期起"));
        place(row++, 1, QStringLiteral("日期(止):"), m_dateTo, QStringLiteral("日期止"));
    }
    if (conditions & CategoryRange) {
        m_categoryFrom = new core::ChooserBox(kCategories, this);
        m_categoryTo = new core::ChooserBox(kCategories, this);
        place(row, 0, QStringLiteral("物料类别:"), m_categoryFrom, QStringLiteral("物料类别"));
        place(row++, 1, QStringLiteral("至:"), m_categoryTo, QStringLiteral("物料类别至"));
        m_categoryFrom->installEventFilter(this);
        m_categoryTo->installEventFilter(this);
    }
    if (conditions & WarehouseBox) {
        m_warehouse = new core::ChooserBox(kWarehouses, this);
        place(row++, 0, QStringLiteral("仓库名称:"), m_warehouse, QStringLiteral("仓库名称"));
        m_warehouse->installEventFilter(this);
    }
}

// Does nothing when no button named ToolButton4 exists.
void ReportForm::setCloseCaption(const QString& caption)
{
    if (QToolButton* close = toolButton(QStringLiteral("ToolButton4")))
        close->setText(caption);
}

// The first free row of the conditions grid, for boxes a report adds after the built-in ones.
int ReportForm::nextRow() const
{
    return m_conditions->rowCount();
}

QToolButton* ReportForm::toolButton(const QString& objectName) const
{
    for (QToolButton* b : m_tools)
        if (b->objectName() == objectName)
            return b;
    return nullptr;
}

// The hint stays in the status bar after the pointer leaves. Delete on a chooser is consumed;
// every other event goes on to FunctionWindow.
bool ReportForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter)
        if (auto* b = qobject_cast<QToolButton*>(watched))
            m_hint->setText(b->property("hint").toString());
    // Delete empties a chooser: no condition of that kind.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        if (auto* box = qobject_cast<core::ChooserBox*>(watched)) {
            // Index 0 is the blank item that each of this file's chooser sources puts first.
            box->setCurrentIndex(0);
            return true;
        }
    return FunctionWindow::eventFilter(watched, event);
}

QDate ReportForm::dateFrom() const
{
    // An invalid QDate when the report has no DateRange condition; settle runs before every read.
    if (!m_dateFrom)
        return {};
    m_dateFrom->settle();
    return m_dateFrom->date();
}

QDate ReportForm::dateTo() const
{
    if (!m_dateTo)
        return {};
    m_dateTo->settle();
    return m_dateTo->date();
}

QString ReportForm::organisationNumber() const
{
    // The number is the item's data, not its shown text; empty when no organisation box was built.
    return m_organisation ? m_organisation->currentData().toString() : QString();
}

QString ReportForm::organisationText() const
{
    return m_organisation ? m_organisation->currentText() : QString();
}

QString ReportForm::warehouse() const
{
    return m_warehouse ? m_warehouse->key() : QString();
}

// Index 0 is the blank first item, so text is returned only for a real choice; a null box gives an
// empty string too.
QString ReportForm::boxText(QComboBox* box) const
{
    return box && box->currentIndex() > 0 ? box->currentText() : QString();
}

void ReportForm::applyExtras(const QVariantMap& extras)
{
    FunctionWindow::applyExtras(extras);
    // hideColumns names fields; a field with no grid column (column < 0) is skipped.
    for (const QString& field : extras.value(QStringLiteral("hideColumns")).toStringList())
        if (const int column = columnOfField(field); column >= 0)
            m_grid->setColumnHidden(column, true);
}

void ReportForm::setResultModel(QAbstractItemModel* model)
{
    // Each model brings its own selection model, so the connection below is made again for every
    // model.
    m_grid->setModel(model);
    // Each model comes with its selection: the chart follows the new one.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // Redraws on a row change only for a chart that follows the selection, and only once a
        // result exists.
        if (m_hasResult && m_chart->followsSelection())
            refreshChart();
    });
}

void ReportForm::addChart(ChartDescription description)
{
    m_chart->addChart(std::move(description));
    m_chart->show();
}

void ReportForm::refreshChart()
{
    // A report without charts draws nothing.
    if (m_chart->chartCount() == 0)
        return;
    try {
        m_chart->refresh();
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("绘制图表"));
    }
}

void ReportForm::replaceResult(core::RowSetModel*& shown, std::unique_ptr<core::RowSetModel> next)
{
    // setModel resets the header, so its state (widths, order, hidden columns) is saved first and
    // restored after.
    const QByteArray header = m_grid->horizontalHeader()->saveState();
    setResultModel(next.get());
    m_grid->horizontalHeader()->restoreState(header);
    // The old model is deleted only once the grid holds the new one; shown then takes ownership of
    // next.
    delete shown;
    shown = next.release();
}

void ReportForm::setFooterText(const QString& text)
{
    m_footer->setText(text);
}

// The footer is the label followed by "    heading: total" for each totalled column that is not
// hidden, e.g. "合计    金额: " and the total formatted by the column's format.
void ReportForm::showTotals(const ResultTable& result, const QString& label)
{
    QString footer = label;
    for (const core::GridColumn& column : result.columns())
        if (column.total && !m_grid->isColumnHidden(result.columnOf(column.name())))
            footer +=
                QStringLiteral("    %1: %2")
                    .arg(column.heading(), core::formatValue(result.total(column.name()), column.format));
    m_footer->setText(footer);
}

// Looks for an open MDI window whose widget carries the component name (the last match wins);
// otherwise makes one from the factory. Returns false when there is no factory or it makes
// nothing.
bool ReportForm::openDocument(const QString& component, const QString& number)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    QWidget* window = nullptr;
    // Each window exists once: one already open shows the new document.
    if (area) {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == component)
                window = sub->widget();
    }
    if (!window) {
        const core::WindowFactory make = core::windowFactory(component);
        if (!make)
            return false;
        window = make();
        if (!window)
            return false;
        window->setObjectName(component);
        if (window->windowTitle().isEmpty())
            window->setWindowTitle(caption());
        if (area)
            area->addSubWindow(window);
    }
    // The document number reaches the window through its "open" extra, whether the window is new
    // or reused.
    if (auto* fw = qobject_cast<core::FunctionWindow*>(window))
        fw->applyExtras({{QStringLiteral("open"), number}});
    window->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()); sub && area) {
        sub->show();
        area->setActiveSubWindow(sub);
    }
    return true;
}

QString ReportForm::shortDate(const QDate& date)
{
    // The default locale's short date format.
    return QLocale().toString(date, QLocale::ShortFormat);
}

void ReportForm::runStatistics()
{
    try {
        // Declared inside the try, the progress dialog is gone before any message below is shown.
        StatisticsProgress progress(this);
        if (!compute(progress))
            return;
    } catch (const core::Refusal& r) {
        core::showMessage(r.message());
        return;
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("统计"));
        return;
    }
    // The columns take their width from the first result; a long result is not measured
    // again at every 统计.
    if (!m_hasResult) {
        m_grid->resizeColumnsToContents();
        // A wide grid would push the chart to a strip: the first result shares the page.
        if (!m_chart->isHidden()) {
            const int width = m_splitter->width();
            // Width 1001 gives 600 for the grid and 401 for the chart; the chart takes the
            // remainder, so the two sizes always add up to the width.
            m_splitter->setSizes({width * 3 / 5, width - width * 3 / 5});
        }
    }
    m_hasResult = true;
    // Page 1 is 统计结果窗口.
    m_pages->setCurrentIndex(1);
    // The chart of the result shown; a chart that fails to draw leaves the grid as it is.
    refreshChart();
}

void ReportForm::printResult()
{
    // The right is checked before anything is printed.
    if (!checkRight(QStringLiteral("打印")))
        return;
    try {
        printReport();
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("打印报表"));
    }
}

void ReportForm::exportResult()
{
    if (!checkRight(QStringLiteral("导出")))
        return;
    // Export needs a result from at least one 统计.
    if (!m_hasResult) {
        core::showMessage(QStringLiteral("请先进行统计，再导出Excel电子表格。"));
        return;
    }
    exportReport();
}

void ReportForm::exportSource(print::ExportSource& source, QList<print::TitleCell> titles,
                              const QString& logText)
{
    print::ExportLayout layout;
    layout.titles = std::move(titles);
    // Titles sit above the data, and the column headings go on row 4.
    layout.headerRow = 4;
    layout.fileBaseName = caption();
    const print::ExportOutcome outcome = print::exportGrid(source, layout, this);
    // The log is written only when the file was written and there is log text, so a cancelled or
    // failed export logs nothing.
    if (outcome.result == print::ExportResult::Written && !logText.isEmpty())
        core::writeOperationLog(logText);
}

void ReportForm::preview(std::unique_ptr<print::Report> report)
{
    // The chart on a page after the report's own, when the user ticked it.
    if (m_chart->chartCount() > 0 && m_chart->printBox()->isChecked() && m_chart->isDrawn())
        report->appendPicturePage(m_chart->picture(QSize(1800, 1200)));
    print::showPreview(std::move(report), this);
}

// Appends parameters in the order of the placeholders it returns. from "01" with no to gives " AND
// (col=?)" and ["01"]; "01" to "05" gives a range and ["01","05"]; an empty from gives nothing,
// whatever to holds.
QString categoryCondition(const QString& column, const QString& from, const QString& to, QVariantList& params)
{
    if (from.isEmpty())
        return QString();
    if (to.isEmpty()) {
        params << from;
        return QStringLiteral(" AND (%1=?)").arg(column);
    }
    params << from << to;
    return QStringLiteral(" AND (%1>=?) AND (%1<=?)").arg(column);
}

} // namespace reports
