/*
 * Builds the 库存情况表 window: the current stock rows of one organisation, narrowed by an optional
 * warehouse and a category range. It shows a 合计 of stock cost and a stacked-bar chart of stock
 * value per warehouse and category. compute reads the eight shown columns once into the
 * ResultTable. It then cuts that statement's WHERE clause out to build the chart's grouped
 * statement, so the grid and the chart share conditions and parameters. Print and export use the
 * rows already held.
 */
#include "reports/Rep_LibStatusFrom.h"

#include "core/ChooserBox.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "core/services/Clock.h"
#include "db/Connection.h"
#include "reports/ReportChart.h"

namespace reports {

namespace {

using core::Format;

// The eight fields, in the order the statement selects them.
const QStringList kFields = {QStringLiteral("仓库编号"), QStringLiteral("物料编号"),
                             QStringLiteral("物料描述"), QStringLiteral("规格"),
                             QStringLiteral("单位"),     QStringLiteral("实有库存"),
                             QStringLiteral("平均成本"), QStringLiteral("库存成本")};

QList<core::GridColumn> gridColumns()
{
    // Only 库存成本 is totalled in the footer.
    return {{"仓库编号"},
            {"物料编号"},
            {"物料描述"},
            {"规格"},
            {"单位"},
            {"实有库存", nullptr, Format::Quantity},
            {"平均成本", nullptr, Format::Price},
            {"库存成本", nullptr, Format::Money, 0, true}};
}

} // namespace

Rep_LibStatusFrom::Rep_LibStatusFrom(QWidget* parent)
    : ReportForm("Rep_LibStatusFrom", "库存情况表", OrganisationChoice | CategoryRange | WarehouseBox,
                 parent),
      m_result(new ResultTable(kFields, gridColumns(), this))
{
    setResultModel(m_result);
    // The stock value of each warehouse, its categories stacked: one aggregate statement of
    // the grid's conditions, since the grid's rows carry no category.
    ChartDescription chart;
    chart.title = QStringLiteral("库存金额(按仓库和类别)");
    chart.kind = ChartKind::StackedBars;
    // Each bar is labelled by 仓库名称, with 仓库编号 alongside, and split into stacks by 类别名称.
    chart.categoryFields = {QStringLiteral("仓库名称"), QStringLiteral("仓库编号")};
    chart.seriesField = QStringLiteral("类别名称");
    chart.values = {{QStringLiteral("库存成本"), QStringLiteral("库存金额")}};
    chart.rows = [this] {
        // Before the first 统计 the chart gets an empty set with only a 仓库编号 column.
        if (m_chartStatement.isEmpty())
            return ChartRows::of(db::RowSet(QStringList{QStringLiteral("仓库编号")}));
        return ChartRows::of(core::mainConnection().query(m_chartStatement, m_chartParams));
    };
    addChart(chart);
}

bool Rep_LibStatusFrom::compute(StatisticsProgress& progress)
{
    // The parameters follow the placeholders: organisation, the warehouse if one is chosen, then
    // what categoryCondition adds for the category range.
    QVariantList params{organisationNumber()};
    // The eight fields the grid, the print and the export show, in their order, so that the
    // rows are kept as read: a stock row's other columns would be read and converted for
    // every material of the organisation and then dropped.
    QString sql = QStringLiteral(
        "SELECT Lib_库存信息表.仓库编号, Lib_库存信息表.物料编号, Bas_物料信息表.物料描述, "
        "Bas_物料信息表.规格, "
        "Bas_物料信息表.单位, Lib_库存信息表.实有库存, Lib_库存信息表.平均成本, Lib_库存信息表.库存成本 "
        "FROM Lib_库存信息表 LEFT OUTER JOIN Bas_物料信息表 ON Lib_库存信息表.物料编号 = "
        "Bas_物料信息表.物料编号 "
        "Where (Lib_库存信息表.机构编号=?)");
    if (!warehouse().isEmpty()) {
        sql += QStringLiteral(" AND (Lib_库存信息表.仓库编号=?)");
        params << warehouse();
    }
    // categoryCondition returns the condition text and appends its values to params. It must
    // therefore run after the warehouse value is added.
    sql += categoryCondition(QStringLiteral("Bas_物料信息表.类别编号"), categoryFromBox()->key(),
                             categoryToBox()->key(), params);
    sql += QStringLiteral(" Order By Lib_库存信息表.仓库编号, Lib_库存信息表.物料编号");
    if (!progress.advance(QStringLiteral("正在读取库存...")))
        return false;
    const db::RowSet rows = core::mainConnection().query(sql, params);
    if (!progress.advance())
        return false;
    m_result->setRowSet(rows);
    showTotals(*m_result, QStringLiteral("合计"));
    // The same stock rows by warehouse and category; a material without a category row is
    // named by its category number, or 未分类.
    QString conditions = sql.mid(sql.indexOf(QStringLiteral("Where (Lib_库存信息表.机构编号=?)")));
    // The conditions are the text from the WHERE up to, but not including, " Order By". The
    // chart's placeholders are therefore the grid's, in the same order, and m_chartParams can be
    // the same list.
    conditions.truncate(conditions.indexOf(QStringLiteral(" Order By")));
    // A material whose category number has no row in the category table shows as that number; with
    // no number it shows as 未分类. The category join also requires the category's 机构编号 to match the
    // stock row's, and 库存成本 * 1.0 widens the type before summing.
    m_chartStatement =
        QStringLiteral("SELECT Lib_库存信息表.仓库编号, Bas_仓库信息表.仓库名称, "
                       "COALESCE(Bas_物料类别表.类别名称, Bas_物料信息表.类别编号, '未分类') AS 类别名称, "
                       "SUM(Lib_库存信息表.库存成本 * 1.0) AS 库存成本 FROM Lib_库存信息表 LEFT OUTER JOIN "
                       "Bas_物料信息表 ON Lib_库存信息表.物料编号 = Bas_物料信息表.物料编号 LEFT OUTER JOIN "
                       "Bas_仓库信息表 ON Lib_库存信息表.仓库编号 = Bas_仓库信息表.仓库编号 LEFT OUTER JOIN "
                       "Bas_物料类别表 ON Bas_物料信息表.类别编号 = Bas_物料类别表.类别编号 AND "
                       "Bas_物料类别表.机构编号 = Lib_库存信息表.机构编号 ") +
        conditions +
        QStringLiteral(" GROUP BY Lib_库存信息表.仓库编号, Bas_仓库信息表.仓库名称, Bas_物料类别表.类别名称, "
                       "Bas_物料信息表.类别编号 ORDER BY Lib_库存信息表.仓库编号");
    m_chartParams = params;
    return true;
}

void Rep_LibStatusFrom::printReport()
{
    auto report = std::make_unique<print::Report>();
    report->loadFromFile(print::templatePath(QStringLiteral("库存情况表")));
    report->setDataset(QStringLiteral("MainDB"), m_result->toRowSet());
    // Memo2 names the warehouse and both ends of the category range, as their boxes show them.
    report->setText(QStringLiteral("Memo2"), QStringLiteral("仓库名称：") + boxText(warehouseBox()) +
                                                 QStringLiteral("类别：") + boxText(categoryFromBox()) +
                                                 QStringLiteral(" 至 ") + boxText(categoryToBox()));
    preview(std::move(report));
}

void Rep_LibStatusFrom::exportReport()
{
    const auto source = m_result->exportSource(kFields, kFields);
    // The export is dated today, since the stock is as it stands now rather than over a range.
    exportSource(*source, {{1, 3, boxText(warehouseBox())},
                           {2, 3, QStringLiteral("(库存情况表)")},
                           {3, 3, shortDate(core::Clock::today())}});
}

} // namespace reports
