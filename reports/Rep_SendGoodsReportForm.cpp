/*
 * Builds the 送货汇总统计表 window. The constructor adds client, material-text and category conditions
 * below the base form's rows, rewires the print and export buttons, and registers a monthly bar
 * chart. compute turns the boxes into one WHERE suffix with its parameter list, runs the grouped
 * query into the result table, and then stores a per-day aggregate statement with the same
 * conditions for the chart's rows callback to run later. printReport and exportReport read the
 * result table, so they show what the last 统计 produced.
 */
#include "reports/Rep_SendGoodsReportForm.h"

#include "core/ChooserBox.h"
#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "db/Connection.h"
#include "db/Quote.h"
#include "masterdata/PickLists.h"
#include "reports/ReportChart.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>

namespace reports {

namespace {

using core::Format;

// The result table's fields: the grid shows only the first six (see gridColumns), and the last
// four are columns the query returns without the grid showing them.
const QStringList kFields = {QStringLiteral("物料编号"), QStringLiteral("物料描述"),
                             QStringLiteral("规格"),     QStringLiteral("单位"),
                             QStringLiteral("总数量"),   QStringLiteral("总金额"),
                             QStringLiteral("仓库编号"), QStringLiteral("类别编号"),
                             QStringLiteral("机构编号"), QStringLiteral("客户编号")};

QList<core::GridColumn> gridColumns()
{
    return {{"物料编号"},
            {"物料描述"},
            {"规格"},
            {"单位"},
            {"总数量", nullptr, Format::Quantity},
            {"总金额", nullptr, Format::Money, 0, true}};
}

// Categories of the bound organisation; blankFirst lets the chooser be left empty, which gives an
// empty key and so no category condition in compute.
const core::ChooserSource kCategories = {
    .statement = "Select 类别编号, 类别名称 From Bas_物料类别表 Where (机构编号=?) Order By 类别编号",
    .keyColumn = "类别编号",
    .text = "{类别名称}  {类别编号}",
    .blankFirst = true,
};

} // namespace

Rep_SendGoodsReportForm::Rep_SendGoodsReportForm(QWidget* parent)
    : ReportForm("Rep_SendGoodsReportForm", "送货汇总统计表", HiddenOrganisation | DateRange | WarehouseBox,
                 parent),
      m_result(new ResultTable(kFields, gridColumns(), this)), m_client(new core::LookupBox(this)),
      m_material(new QLineEdit(this)), m_materialPick(new core::LookupBox(this)),
      m_category(new core::ChooserBox(kCategories, this))
{
    // Registers the table as the form's result model; the print, export and totals calls below
    // read this same table.
    setResultModel(m_result);
    setCloseCaption(QStringLiteral("关闭"));
    const core::PickList& clients = masterdata::clientList();
    const core::PickList& materials = masterdata::materialInfoList();
    m_client->setObjectName(QStringLiteral("客户名称"));
    m_client->setPickList(&clients, QStringLiteral("送货汇总统计"), QString::fromUtf8(clients.keyColumn),
                          QString::fromUtf8(clients.textColumn));
    // The material box takes typing; its button fills it with a picked material's description.
    m_material->setObjectName(QStringLiteral("物品名称"));
    m_materialPick->setPickList(&materials, QStringLiteral("送货汇总统计"),
                                QString::fromUtf8(materials.keyColumn),
                                QString::fromUtf8(materials.textColumn));
    // Only the pick button shows; the text that counts is m_material's, so a pick narrows by
    // description substring, never by material key.
    m_materialPick->textBox()->hide();
    connect(m_materialPick, &core::LookupBox::picked, this,
            [this] { m_material->setText(m_materialPick->text()); });
    // Both boxes are filtered, but eventFilter acts only on m_material; the category box's events
    // pass on to ReportForm::eventFilter.
    m_material->installEventFilter(this);
    m_category->setObjectName(QStringLiteral("物料类别"));
    m_category->installEventFilter(this);

    auto* materialArea = new QWidget(this);
    auto* materialLayout = new QHBoxLayout(materialArea);
    materialLayout->setContentsMargins(0, 0, 0, 0);
    materialLayout->setSpacing(0);
    materialLayout->addWidget(m_material, 1);
    materialLayout->addWidget(m_materialPick);
    struct Place
    {
        const char* caption;
        QWidget* box;
        // The widget the label focuses: for the material row it is the line edit inside
        // materialArea, not the area itself.
        QWidget* buddy;
    };
    const Place places[] = {{"客户名称:", m_client, m_client},
                            {"物品名称:", materialArea, m_material},
                            {"物料类别:", m_category, m_category}};
    // Rows continue after the condition rows the base form has already laid out.
    int row = nextRow();
    for (const Place& p : places) {
        auto* label = new QLabel(QString::fromUtf8(p.caption), this);
        label->setObjectName(p.buddy->objectName() + QStringLiteral("Label"));
        label->setBuddy(p.buddy);
        conditionArea()->addWidget(label, row, 0);
        conditionArea()->addWidget(p.box, row++, 1);
    }
    // This report checks no rights: its menu row has none.
    QToolButton* printButton = toolButton(QStringLiteral("ToolButton2"));
    QToolButton* exportButton = toolButton(QStringLiteral("ToolButton3"));
    // Drops the base form's clicked handlers on these buttons; without this one click would run
    // both those and the lambdas below.
    disconnect(printButton, &QToolButton::clicked, this, nullptr);
    disconnect(exportButton, &QToolButton::clicked, this, nullptr);
    connect(printButton, &QToolButton::clicked, this, [this] { printReport(); });
    // Export refuses to run before a 统计; print has no such check.
    connect(exportButton, &QToolButton::clicked, this, [this] {
        if (!hasResult()) {
            core::showMessage(QStringLiteral("请先进行统计，再导出Excel电子表格。"));
            return;
        }
        exportReport();
    });
    // The status bar is optional: without one the hint is simply not shown.
    if (auto* status = findChild<QStatusBar*>(QStringLiteral("StatusBar1")))
        status->addPermanentWidget(new QLabel(QStringLiteral("按Delete 键可删除查询条件内容。"), status));
    // The grid's groups carry no date: the months come from one aggregate statement of the
    // same conditions, a row per delivery day.
    ChartDescription chart;
    chart.title = QStringLiteral("送货金额(按月)");
    chart.kind = ChartKind::Bars;
    chart.categoryFields = {QStringLiteral("日期")};
    chart.dates = ChartDates::Month;
    chart.values = {{QStringLiteral("总金额"), QStringLiteral("送货金额")}};
    // Run when the chart refreshes. Before the first 统计 the statement is empty and an empty set
    // with only 日期 is returned, which aggregate turns into empty chart data.
    chart.rows = [this] {
        if (m_chartStatement.isEmpty())
            return ChartRows::of(db::RowSet(QStringList{QStringLiteral("日期")}));
        return ChartRows::of(core::mainConnection().query(m_chartStatement, m_chartParams));
    };
    addChart(chart);
}

bool Rep_SendGoodsReportForm::eventFilter(QObject* watched, QEvent* event)
{
    // Double-click opens the pick list; returning true keeps the line edit from also handling the
    // click.
    if (watched == m_material && event->type() == QEvent::MouseButtonDblClick) {
        m_materialPick->pick();
        return true;
    }
    // Delete clears the whole text, not just a selection, and the picked value too, so a later
    // pick starts clean.
    if (watched == m_material && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        m_material->clear();
        m_materialPick->clear();
        return true;
    }
    return ReportForm::eventFilter(watched, event);
}

bool Rep_SendGoodsReportForm::compute(StatisticsProgress& progress)
{
    // The two dates match the statement's two leading ?; every condition below appends its ?
    // together with its value, so parameter order follows condition order.
    QVariantList params{dateFrom(), dateTo()};
    QString conditions;
    if (const QString store = warehouse(); !store.isEmpty()) {
        conditions += QStringLiteral(" AND (Bas_物料信息表.仓库编号=?)");
        params << store;
    }
    if (const QString category = m_category->key(); !category.isEmpty()) {
        conditions += QStringLiteral(" AND (Bas_物料信息表.类别编号=?)");
        params << category;
    }
    // The signed-in organisation's notes only: another organisation's deliveries are not ours
    // to total.
    conditions += QStringLiteral(" AND (Pro_生产送货单主表.机构编号=?)");
    // Always appended, even when no other condition is chosen.
    params << organisationNumber();
    if (const QString client = m_client->key().toString(); !client.isEmpty()) {
        conditions += QStringLiteral(" AND (Pro_生产送货单主表.客户编号=?)");
        params << client;
    }
    // The description holds the text as typed: a quote, %, _ or \ in it matches itself.
    if (const QString material = m_material->text(); !material.isEmpty())
        conditions += QStringLiteral(" AND (%1)")
                          .arg(db::contains(QStringLiteral("Bas_物料信息表.物料描述"), material));
    // A cancel before the query returns false with the previous grid and chart statement left as
    // they were.
    if (!progress.advance(QStringLiteral("正在统计送货量...")))
        return false;
    // Groups per material and client (and the note's organisation): a material delivered to
    // two clients is two rows. A line whose note header is gone has no date and never counts.
    const db::RowSet rows = core::mainConnection().query(
        QStringLiteral(
            "SELECT Bas_物料信息表.物料描述, Bas_物料信息表.规格, Bas_物料信息表.仓库编号, "
            "Bas_物料信息表.类别编号, "
            "Bas_物料信息表.单位, SUM(Pro_生产送货单子表.开单金额) AS 总金额, "
            "SUM(Pro_生产送货单子表.送货数量) AS 总数量, "
            "Pro_生产送货单主表.机构编号, Pro_生产送货单主表.客户编号, Pro_生产送货单子表.物料编号 FROM "
            "Bas_物料信息表 "
            "INNER JOIN Pro_生产送货单子表 ON Bas_物料信息表.物料编号 = Pro_生产送货单子表.物料编号 LEFT "
            "OUTER JOIN "
            "Pro_生产送货单主表 ON Pro_生产送货单子表.送货单号 = Pro_生产送货单主表.送货单号 Where "
            "(Pro_生产送货单主表.日期>=?) AND (Pro_生产送货单主表.日期<=?)") +
            conditions +
            QStringLiteral(" GROUP BY Bas_物料信息表.物料描述, Bas_物料信息表.规格, Bas_物料信息表.单位, "
                           "Bas_物料信息表.仓库编号, Bas_物料信息表.类别编号, Pro_生产送货单主表.机构编号, "
                           "Pro_生产送货单主表.客户编号, Pro_生产送货单子表.物料编号 "
                           "Order By Pro_生产送货单子表.物料编号, Pro_生产送货单主表.客户编号"),
        params);
    // A cancel after the query also leaves the grid and the chart statement untouched, since both
    // are set only below.
    if (!progress.advance())
        return false;
    m_result->setRowSet(rows);
    showTotals(*m_result, QStringLiteral("合计"));
    // Set only after the grid is filled, so the chart always matches the grid's last successful
    // 统计. Rows are per delivery day; the chart's ChartDates::Month folds them into months.
    m_chartStatement =
        QStringLiteral(
            "SELECT Pro_生产送货单主表.日期, SUM(Pro_生产送货单子表.开单金额) AS 总金额, "
            "SUM(Pro_生产送货单子表.送货数量) AS 总数量 FROM Bas_物料信息表 INNER JOIN Pro_生产送货单子表 ON "
            "Bas_物料信息表.物料编号 = Pro_生产送货单子表.物料编号 LEFT OUTER JOIN Pro_生产送货单主表 ON "
            "Pro_生产送货单子表.送货单号 = Pro_生产送货单主表.送货单号 Where (Pro_生产送货单主表.日期>=?) "
            "AND (Pro_生产送货单主表.日期<=?)") +
        conditions + QStringLiteral(" GROUP BY Pro_生产送货单主表.日期 Order By Pro_生产送货单主表.日期");
    m_chartParams = params;
    return true;
}

void Rep_SendGoodsReportForm::printReport()
{
    auto report = std::make_unique<print::Report>();
    report->loadFromFile(print::templatePath(QStringLiteral("送货汇总统计表")));
    // The print reads the table's current rows, so it reflects the last 统计 rather than running a
    // new query.
    report->setDataset(QStringLiteral("MainDB"), m_result->toRowSet());
    report->setText(QStringLiteral("Memo2"), QStringLiteral("客户名称:") + m_client->text() +
                                                 QStringLiteral("     统计日期：") + shortDate(dateFrom()) +
                                                 QStringLiteral(" 至 ") + shortDate(dateTo()));
    preview(std::move(report));
}

void Rep_SendGoodsReportForm::exportReport()
{
    QStringList fields, headings;
    // The comma operator appends to both lists for each column, keeping fields and headings
    // paired; only the grid's six columns are exported.
    for (const core::GridColumn& c : m_result->columns())
        fields << c.name(), headings << c.heading();
    const auto source = m_result->exportSource(fields, headings);
    print::ExportLayout layout;
    layout.titles = {{1, 2, QStringLiteral("(送货汇总统计表)")},
                     {2, 1, QStringLiteral("客户名称:")},
                     {2, 2, m_client->text()},
                     {3, 1, shortDate(dateFrom())},
                     {3, 2, QStringLiteral("--至--")},
                     {3, 3, shortDate(dateTo())}};
    // The column headings go on row 5, below the title rows 1 to 3.
    layout.headerRow = 5;
    layout.fileBaseName = caption();
    // The operation is logged only when the file was written; a cancelled or failed export logs
    // nothing.
    if (print::exportGrid(*source, layout, this).result == print::ExportResult::Written)
        core::writeOperationLog(QStringLiteral("导出送货汇总统计表!"));
}

} // namespace reports
