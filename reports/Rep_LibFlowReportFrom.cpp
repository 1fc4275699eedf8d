/*
 * Builds the 出入库流水帐 window: a movement grid over VIEW_出入库流水视图 that reads its rows as it scrolls,
 * an optional material condition, a footer of sums taken by the database, and a per-day chart.
 * compute builds one filtered statement, hands it to a fresh RowSetModel along with the footer's
 * sum expressions, and then derives the chart's grouped statement from the same conditions and
 * parameters. The text that sumOf makes must be the same in footerSums and showFooter, because the
 * model's sums are looked up by that text. Double-clicking a row opens the stock document it
 * names, and print and export read the current model.
 */
#include "reports/Rep_LibFlowReportFrom.h"

#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/RowSetModel.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "masterdata/PickLists.h"
#include "reports/ReportChart.h"
#include "reports/StatementRows.h"

#include <QGridLayout>
#include <QLabel>
#include <QTableView>
#include <memory>

namespace reports {

namespace {

using core::Format;

// The print's detail fields. They are the grid's columns plus 类型名称, 物料编号 and 序号, which the SubDB
// dataset reads even though the grid does not show them.
const QStringList kFields = {
    QStringLiteral("单据日期"), QStringLiteral("单据类型"), QStringLiteral("对应单号"),
    QStringLiteral("物料描述"), QStringLiteral("单位"),     QStringLiteral("入库数量"),
    QStringLiteral("入库单价"), QStringLiteral("出库数量"), QStringLiteral("出库单价"),
    QStringLiteral("当时库存"), QStringLiteral("库存金额"), QStringLiteral("仓库名称"),
    QStringLiteral("创建人"),   QStringLiteral("类型名称"), QStringLiteral("物料编号"),
    QStringLiteral("序号")};

QList<core::GridColumn> gridColumns()
{
    // Only 入库数量 and 出库数量 carry the total flag, so they are the only columns that footerSums and
    // showFooter sum.
    return {{"单据日期", nullptr, Format::Date},
            {"单据类型"},
            {"对应单号"},
            {"物料描述"},
            {"单位"},
            {"入库数量", nullptr, Format::Quantity, 0, true},
            {"入库单价", nullptr, Format::FourDecimals},
            {"出库数量", nullptr, Format::Quantity, 0, true},
            {"出库单价", nullptr, Format::FourDecimals},
            {"当时库存", nullptr, Format::Quantity},
            {"库存金额", nullptr, Format::Money},
            {"仓库名称"},
            {"创建人"}};
}

const QList<core::GridColumn> kColumns = gridColumns();

// The footer's sums, taken by the database over every row of the result. Quantities are
// single-precision columns and a server sums them in their own precision, which over a
// million rows no longer holds whole units: the sum is taken in double precision.
QString sumOf(const QString& field)
{
    // For 入库数量 this yields "入库数量 * 1.0". The same text is both the sum the model is asked for and
    // the key that showFooter reads the sum back by.
    return field + QStringLiteral(" * 1.0");
}

QStringList footerSums()
{
    // With the present columns this gives two expressions, for 入库数量 and then 出库数量, in column
    // order.
    QStringList sums;
    for (const core::GridColumn& c : kColumns)
        if (c.total)
            sums << sumOf(c.name());
    return sums;
}

// The grid's columns as the model holds them: the footer's sums are the window's own.
QList<core::GridColumn> modelColumns()
{
    // The flags are cleared on a copy only. kColumns keeps them, and showFooter reads them there
    // to decide which sums to show.
    QList<core::GridColumn> columns = kColumns;
    for (core::GridColumn& c : columns)
        c.total = false;
    return columns;
}

// The grid's columns: the export's fields and their headings.
QStringList columnNames(const core::RowSetModel& model)
{
    QStringList names;
    for (const core::GridColumn& c : model.columns())
        names << c.name();
    return names;
}

QStringList columnHeadings(const core::RowSetModel& model)
{
    QStringList headings;
    for (const core::GridColumn& c : model.columns())
        headings << c.heading();
    return headings;
}

} // namespace

Rep_LibFlowReportFrom::Rep_LibFlowReportFrom(QWidget* parent)
    : ReportForm("Rep_LibFlowReportFrom", "出入库流水帐", OrganisationChoice | DateRange, parent),
      m_result(new core::RowSetModel(this)), m_material(new core::LookupBox(this))
{
    m_result->setColumns(modelColumns());
    setResultModel(m_result);
    // The material comes from the material pick list: a drop-down would read every material of
    // the organisation at each opening.
    const core::PickList& materials = masterdata::materialInfoList();
    m_material->setObjectName(QStringLiteral("物料描述"));
    m_material->setPickList(&materials, QStringLiteral("出入库流水"), QString::fromUtf8(materials.keyColumn),
                            QString::fromUtf8(materials.textColumn));
    auto* label = new QLabel(QStringLiteral("物料描述:"), this);
    label->setObjectName(QStringLiteral("物料描述Label"));
    label->setBuddy(m_material);
    const int row = nextRow();
    conditionArea()->addWidget(label, row, 0);
    conditionArea()->addWidget(m_material, row, 1, 1, 3);
    // Only the row of the double-clicked cell matters; the column is ignored.
    connect(grid(), &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { openRow(index.row()); });
    ChartDescription chart;
    chart.title = QStringLiteral("入库与出库数量(按日或按月)");
    chart.kind = ChartKind::Lines;
    chart.categoryFields = {QStringLiteral("单据日期")};
    chart.dates = ChartDates::DayOrMonth;
    chart.values = {{QStringLiteral("入库数量"), QStringLiteral("入库数量")},
                    {QStringLiteral("出库数量"), QStringLiteral("出库数量")}};
    // Before the first 统计 the chart gets an empty row set with only a 单据日期 column. After that it
    // reruns the grouped statement of the last 统计, with its parameters, each time it asks for
    // rows.
    chart.rows = [this] {
        if (m_chartStatement.isEmpty())
            return ChartRows::of(db::RowSet(QStringList{QStringLiteral("单据日期")}));
        return ChartRows::of(core::mainConnection().query(m_chartStatement, m_chartParams));
    };
    addChart(chart);
}

int Rep_LibFlowReportFrom::columnOfField(const QString& field) const
{
    return m_result->columnOf(field);
}

bool Rep_LibFlowReportFrom::compute(StatisticsProgress& progress)
{
    // The parameters follow the placeholders in order: from date, to date, organisation, and then
    // the material if one is chosen.
    QVariantList params{dateFrom(), dateTo(), organisationNumber()};
    QString sql = QStringLiteral(
        "SELECT * From VIEW_出入库流水视图 Where (单据日期>=?) AND (单据日期<=?) AND (机构编号=?)");
    // All materials are ordered by material and then sequence. One material is ordered by 序号
    // alone, since every row shares the same 物料编号.
    QString order = QStringLiteral("物料编号,序号");
    if (const QString material = m_material->key().toString(); !material.isEmpty()) {
        sql += QStringLiteral(" AND (物料编号=?)");
        params << material;
        order = QStringLiteral("序号");
    }
    if (!progress.advance(QStringLiteral("正在读取出入库流水...")))
        return false;
    // The new model is filled before it replaces m_result. A cancelled progress therefore returns
    // false with the previous result still in place.
    auto next = std::make_unique<core::RowSetModel>(this);
    next->setColumns(modelColumns());
    next->setFooterSums(footerSums());
    next->setQuery(core::mainConnection(), sql, params, order, {QStringLiteral("序号")});
    if (!progress.advance())
        return false;
    replaceResult(m_result, std::move(next));
    // This runs after the swap because it reads the sums from m_result.
    showFooter();
    // The chart's days: the same rows summed by the database, a row per day (the grid reads
    // its million rows as it scrolls, the chart never reads them one by one).
    m_chartStatement = QStringLiteral("SELECT 单据日期, SUM(%1) AS 入库数量, SUM(%2) AS 出库数量 ")
                           .arg(sumOf(QStringLiteral("入库数量")), sumOf(QStringLiteral("出库数量"))) +
                       sql.mid(sql.indexOf(QStringLiteral("From VIEW_"))) +
                       QStringLiteral(" GROUP BY 单据日期 ORDER BY 单据日期");
    // The chart statement keeps the grid's WHERE text and swaps only the select list and the tail,
    // so the same parameters fit. For a chosen material it reads SELECT 单据日期, SUM(入库数量 * 1.0) AS
    // 入库数量, SUM(出库数量 * 1.0) AS 出库数量 From VIEW_出入库流水视图 Where … AND (物料编号=?) GROUP BY 单据日期 ORDER BY
    // 单据日期, with four parameters.
    m_chartParams = params;
    return true;
}

void Rep_LibFlowReportFrom::showFooter()
{
    // The footer is 合计 followed by "heading: sum" for each totalled column.
    QString footer = QStringLiteral("合计");
    // kColumns is indexed by the model's column position. This holds because the model's columns
    // are a copy of kColumns in the same order. A total column the user has hidden is left out of
    // the footer.
    for (int c = 0; c < m_result->columns().size(); ++c)
        if (const core::GridColumn& column = kColumns[c]; column.total && !grid()->isColumnHidden(c))
            footer += QStringLiteral("    %1: %2")
                          .arg(column.heading(),
                               core::formatValue(m_result->sum(sumOf(column.name())), column.format));
    setFooterText(footer);
}

void Rep_LibFlowReportFrom::openRow(int row)
{
    // An empty grid or a negative row gives a message instead of opening anything.
    if (m_result->rowCount() == 0 || row < 0) {
        core::showMessage(QStringLiteral("没有可以查看的记录, 请先输入条件进行查询后再进行查看!"));
        return;
    }
    const QString kind = m_result->value(row, QStringLiteral("单据类型")).toString();
    const QString number = m_result->value(row, QStringLiteral("对应单号")).toString();
    // Only these three document kinds map to a viewer component. Any other kind returns at once
    // without a message.
    const QString component = kind == u"入库单"   ? QStringLiteral("Lib_ShowInLibNoteForm")
                              : kind == u"出库单" ? QStringLiteral("Lib_ShowOutLibNoteForm")
                              : kind == u"盘点单" ? QStringLiteral("Lib_ShowCheckLibNoteForm")
                                                  : QString();
    if (component.isEmpty())
        return;
    // When openDocument cannot open the component, the message names the kind and the document
    // number.
    if (!openDocument(component, number))
        core::showMessage(
            QStringLiteral("本系统还没有提供%1的查看窗口, 暂时不能查看单据%2!").arg(kind, number));
}

void Rep_LibFlowReportFrom::printReport()
{
    // The materials that ever moved in the organisation, each once: a material moved in two
    // warehouses is one group, not two that each list all its rows. The organisation is the
    // box's, whose rows the groups hold.
    const db::RowSet materials = core::mainConnection().query(
        QStringLiteral(
            "SELECT Lib_库存变动表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格, "
            "MIN(Bas_仓库信息表.仓库名称) AS 仓库名称, Bas_物料信息表.库存单位 FROM Lib_库存变动表 "
            "LEFT OUTER JOIN Bas_移动类型表 ON Lib_库存变动表.类型编号 = Bas_移动类型表.类型编号 "
            "LEFT OUTER JOIN Bas_仓库信息表 ON Lib_库存变动表.仓库编号 = Bas_仓库信息表.仓库编号 "
            "LEFT OUTER JOIN Bas_物料信息表 ON Lib_库存变动表.物料编号 = Bas_物料信息表.物料编号 "
            "Where (Lib_库存变动表.机构编号=?) GROUP BY Lib_库存变动表.物料编号, Bas_物料信息表.物料描述, "
            "Bas_物料信息表.规格, Bas_物料信息表.库存单位 Order By Lib_库存变动表.物料编号"),
        {organisationNumber()});
    // MainDB holds the grouped materials, one row each, carrying the warehouse name that MIN
    // picked. SubDB holds every row of the current result, cut down to kFields.
    auto report = std::make_unique<print::Report>();
    report->loadFromFile(print::templatePath(QStringLiteral("出入库流水帐")));
    report->setDataset(QStringLiteral("MainDB"), materials);
    report->setDataset(QStringLiteral("SubDB"), readFields(*m_result, kFields));
    report->setText(QStringLiteral("Memo2"), QStringLiteral("统计日期：") + shortDate(dateFrom()) +
                                                 QStringLiteral(" 至 ") + shortDate(dateTo()));
    // The log entry is written before the preview opens, whether or not the user then prints.
    core::writeOperationLog(QStringLiteral("打印出入库流水帐"));
    preview(std::move(report));
}

void Rep_LibFlowReportFrom::exportReport()
{
    // Fields and headings come from the model's current columns, so fields used only by the print,
    // such as 序号, are not exported.
    StatementExport source(*m_result, columnNames(*m_result), columnHeadings(*m_result));
    // The title cells are placed by their two numbers. The date range spans three cells of the
    // same row.
    exportSource(source,
                 {{2, 3, QStringLiteral("(物料出入库流水帐)")},
                  {3, 2, shortDate(dateFrom())},
                  {3, 3, QStringLiteral("--至--")},
                  {3, 4, shortDate(dateTo())}},
                 QStringLiteral("导出出入库流水帐"));
}

} // namespace reports
