/*
 * Builds an in/out statement for each warehouse and material over a date range by working back
 * from the stock held now. compute reads the current stock rows, then sums the movements inside
 * the range and those after it. It derives each closing figure as now plus what left after the
 * range minus what arrived after it, and each opening figure in the same way from the closing one.
 * The result table feeds the grid, the totals line, the charts, the print and the export. compute
 * must run before the quantities chart asks for rows, because it stores the chart's statement in
 * m_chartStatement.
 */
#include "reports/Rep_LibCountInOutFrom.h"

#include "core/ChooserBox.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "core/services/Clock.h"
#include "core/services/Rounding.h"
#include "db/Connection.h"
#include "reports/ReportChart.h"

#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QTableView>

namespace reports {

namespace {

using core::Format;

// The result's fields, in the order the export follows.
enum Field
{
    // Each value is both a position in kFields and an index into a result row, so the two lists
    // must keep the same order; a new field goes in at the same index in both.
    Material,
    Description,
    Unit,
    OpeningQuantity, // 期初余额
    OpeningValue,    // 期初金额
    InQuantity,      // 入库合计
    InValue,         // 入库总价
    OutQuantity,     // 出库合计
    OutValue,        // 出库总价
    ClosingQuantity, // 期未结余
    ClosingValue,    // 期未金额
    WarehouseName,
    Warehouse,
    StockNow,      // 当前库存
    ValueNow,      // 当前金额
    InAfter,       // 入库差额
    InValueAfter,  // 入库差价
    OutAfter,      // 出库差额
    OutValueAfter, // 出库差价
    FieldCount
};

// Column names of the result table; gridColumns, the charts, print and export refer to the fields
// by these names.
const QStringList kFields = {
    QStringLiteral("物料编号"), QStringLiteral("物料描述"), QStringLiteral("单位"),
    QStringLiteral("期初余额"), QStringLiteral("期初金额"), QStringLiteral("入库合计"),
    QStringLiteral("入库总价"), QStringLiteral("出库合计"), QStringLiteral("出库总价"),
    QStringLiteral("期未结余"), QStringLiteral("期未金额"), QStringLiteral("仓库名称"),
    QStringLiteral("仓库编号"), QStringLiteral("当前库存"), QStringLiteral("当前金额"),
    QStringLiteral("入库差额"), QStringLiteral("入库差价"), QStringLiteral("出库差额"),
    QStringLiteral("出库差价")};

// The grid shows fourteen of the nineteen fields; 仓库编号 and the four after-range fields stay in the
// rows only, for the derivation and the by-warehouse chart.
QList<core::GridColumn> gridColumns()
{
    return {
        {"物料编号"},
        {"物料描述"},
        {"单位"},
        {"期初余额", "期初数量", Format::Quantity},
        {"期初金额", "期初金额", Format::Money, 0, true},
        {"入库合计", "入库数量", Format::Quantity},
        {"入库总价", "入库金额", Format::Money, 0, true},
        {"出库合计", "出库数量", Format::Quantity},
        {"出库总价", "出库金额", Format::Money, 0, true},
        {"期未结余", "期未数量", Format::Quantity},
        {"期未金额", "期未金额", Format::Money, 0, true},
        {"当前库存", "当前库存", Format::Quantity},
        {"当前金额", "库存金额", Format::Money, 0, true},
        {"仓库名称"},
    };
}

// The totals of one statement's group of movements.
struct Totals
{
    double in = 0, inValue = 0, out = 0, outValue = 0;
};

// Sums the movements of each material and warehouse pair. The first two placeholders are the date
// bounds and the appended conditions follow, so their parameters must come after the dates.
// afterRange makes the lower bound strict: a movement dated on the range's last day counts in the
// range statement (>= from, <= to) and not in the after statement (> to).
QString movementTotals(const QString& conditions, bool afterRange)
{
    // The products are summed as double: a single-precision sum would lose the cents of a
    // large ledger.
    return QStringLiteral(
               "SELECT Lib_库存变动表.物料编号, Lib_库存变动表.仓库编号, Bas_物料信息表.物料描述, "
               "Bas_物料信息表.规格, Bas_物料信息表.单位, Bas_物料信息表.类别编号, Bas_仓库信息表.仓库名称, "
               "SUM(CAST(Lib_库存变动表.入库数量 AS float)) AS 入库总量, "
               "SUM(CAST(Lib_库存变动表.入库单价 AS float) * CAST(Lib_库存变动表.入库数量 AS float)) AS "
               "入库总价, "
               "SUM(CAST(Lib_库存变动表.出库数量 AS float)) AS 出库总量, "
               "SUM(CAST(Lib_库存变动表.出库单价 AS float) * CAST(Lib_库存变动表.出库数量 AS float)) AS "
               "出库总价 "
               "FROM Lib_库存变动表 LEFT OUTER JOIN Bas_物料信息表 ON Lib_库存变动表.物料编号 = "
               "Bas_物料信息表.物料编号 "
               "LEFT OUTER JOIN Bas_仓库信息表 ON Lib_库存变动表.仓库编号 = Bas_仓库信息表.仓库编号 "
               "WHERE (Lib_库存变动表.单据日期") +
           (afterRange ? QStringLiteral(">") : QStringLiteral(">=")) +
           QStringLiteral("?) AND (Lib_库存变动表.单据日期<=?) "
                          "AND ((Lib_库存变动表.出库数量<>0) OR (Lib_库存变动表.入库数量<>0))") +
           conditions +
           QStringLiteral(
               " GROUP BY Lib_库存变动表.物料编号, Lib_库存变动表.仓库编号, Bas_物料信息表.物料描述, "
               "Bas_物料信息表.规格, Bas_物料信息表.单位, Bas_物料信息表.类别编号, Bas_仓库信息表.仓库名称 "
               "ORDER BY Lib_库存变动表.物料编号");
}

// The 0x1f separator keeps pairs apart whose plain concatenation would match: warehouse "A1" with
// material "2" and warehouse "A" with material "12" give different keys.
QString key(const QVariant& warehouse, const QVariant& material)
{
    return warehouse.toString() + QChar(0x1f) + material.toString();
}

} // namespace

// The form offers an organisation, a date range, a category range and a warehouse box.
Rep_LibCountInOutFrom::Rep_LibCountInOutFrom(QWidget* parent)
    : ReportForm("Rep_LibCountInOutFrom", "出入库额统计表",
                 OrganisationChoice | DateRange | CategoryRange | WarehouseBox, parent),
      m_result(new ResultTable(kFields, gridColumns(), this))
{
    // Hides column 0 of the grid.
    setResultModel(m_result);
    grid()->setColumnHidden(0, true);
}

// Each placeholder's value is appended to params in the order the placeholders appear, so params
// must already hold every earlier placeholder's value. An empty organisation or warehouse adds no
// filter. The category condition always names Bas_物料信息表, so every statement using this must join
// that table.
QString Rep_LibCountInOutFrom::conditions(const QString& table, QVariantList& params) const
{
    // The conditions of the stock rows and of the movements: organisation, warehouse,
    // categories, all bound.
    QString sql;
    if (const QString organisation = organisationNumber(); !organisation.isEmpty()) {
        sql += QStringLiteral(" AND (%1.机构编号=?)").arg(table);
        params << organisation;
    }
    if (const QString store = warehouse(); !store.isEmpty()) {
        sql += QStringLiteral(" AND (%1.仓库编号=?)").arg(table);
        params << store;
    }
    return sql + categoryCondition(QStringLiteral("Bas_物料信息表.类别编号"), categoryFromBox()->key(),
                                   categoryToBox()->key(), params);
}

// Returns three statements: the stock rows now, the movements of the range, and the movements
// after it.
QList<Rep_LibCountInOutFrom::Statement> Rep_LibCountInOutFrom::statements() const
{
    const QDate from = dateFrom();
    const QDate to = dateTo();
    auto conditions = [this](const QString& table, QVariantList& params) {
        return this->conditions(table, params);
    };
    QList<Statement> out(3);
    out[0].sql =
        QStringLiteral(
            "SELECT Lib_库存信息表.物料编号, Lib_库存信息表.仓库编号, Lib_库存信息表.实有库存, "
            "Lib_库存信息表.平均成本, Lib_库存信息表.库存成本, Bas_物料信息表.物料描述, Bas_物料信息表.单位, "
            "Bas_仓库信息表.仓库名称 FROM Lib_库存信息表 LEFT OUTER JOIN Bas_物料信息表 ON "
            "Lib_库存信息表.物料编号 = Bas_物料信息表.物料编号 LEFT OUTER JOIN Bas_仓库信息表 ON "
            "Lib_库存信息表.仓库编号 = Bas_仓库信息表.仓库编号 Where ((Lib_库存信息表.实有库存 <> 0) OR "
            "(Lib_库存信息表.库存成本 <> 0))") +
        conditions(QStringLiteral("Lib_库存信息表"), out[0].params) +
        QStringLiteral(" Order By Lib_库存信息表.物料编号");
    // The movements of the range, then those after it: above its end, up to tomorrow (kept
    // as the ledger has always been read: none later).
    out[1].params = {from, to};
    // The dates are put into params before conditions appends its values, matching the order of
    // the placeholders in movementTotals.
    out[1].sql = movementTotals(conditions(QStringLiteral("Lib_库存变动表"), out[1].params), false);
    out[2].params = {to, core::Clock::today().addDays(1)};
    out[2].sql = movementTotals(conditions(QStringLiteral("Lib_库存变动表"), out[2].params), true);
    return out;
}

// Returns false as soon as progress.advance refuses; the rows gathered so far are then dropped and
// m_result keeps what it held before.
bool Rep_LibCountInOutFrom::compute(StatisticsProgress& progress)
{
    db::Connection& c = core::mainConnection();
    const QList<Statement> statements = this->statements();

    QList<QVariantList> rows;
    QHash<QString, int> byKey; // warehouse and material -> row
    // Every field starts at 0.0, so a pair missing from a statement counts as zero movement in the
    // derivation below. The new row's index is recorded in byKey and returned.
    auto newRow = [&](const QVariant& warehouse, const QVariant& material) {
        QVariantList row(FieldCount, 0.0);
        row[Warehouse] = warehouse;
        row[Material] = material;
        byKey.insert(key(warehouse, material), int(rows.size()));
        rows.append(row);
        return int(rows.size()) - 1;
    };

    if (!progress.advance(QStringLiteral("正在读取现有库存...")))
        return false;
    const db::RowSet stock = c.query(statements[0].sql, statements[0].params);
    const int sMaterial = stock.columnIndex(QStringLiteral("物料编号"));
    const int sWarehouse = stock.columnIndex(QStringLiteral("仓库编号"));
    const int sStock = stock.columnIndex(QStringLiteral("实有库存"));
    const int sValue = stock.columnIndex(QStringLiteral("库存成本"));
    const int sDescription = stock.columnIndex(QStringLiteral("物料描述"));
    const int sUnit = stock.columnIndex(QStringLiteral("单位"));
    const int sName = stock.columnIndex(QStringLiteral("仓库名称"));
    for (int r = 0; r < stock.rowCount(); ++r) {
        if (!progress.advance())
            return false;
        const int i = newRow(stock.value(r, sWarehouse), stock.value(r, sMaterial));
        QVariantList& row = rows[i];
        row[Description] = stock.value(r, sDescription);
        row[Unit] = stock.value(r, sUnit);
        row[WarehouseName] = stock.value(r, sName);
        // Quantities are rounded to three decimals and values to four, in every statement alike.
        row[StockNow] = core::roundTo(stock.value(r, sStock).toDouble(), 3);
        row[ValueNow] = core::roundTo(stock.value(r, sValue).toDouble(), 4);
    }

    // The movements of the range, then those after it; each group finds its row by its own
    // warehouse and material.
    auto readTotals = [&](const Statement& statement, bool inRange) {
        const db::RowSet groups = c.query(statement.sql, statement.params);
        const int gMaterial = groups.columnIndex(QStringLiteral("物料编号"));
        const int gWarehouse = groups.columnIndex(QStringLiteral("仓库编号"));
        const int gDescription = groups.columnIndex(QStringLiteral("物料描述"));
        const int gUnit = groups.columnIndex(QStringLiteral("单位"));
        const int gName = groups.columnIndex(QStringLiteral("仓库名称"));
        const int gIn = groups.columnIndex(QStringLiteral("入库总量"));
        const int gInValue = groups.columnIndex(QStringLiteral("入库总价"));
        const int gOut = groups.columnIndex(QStringLiteral("出库总量"));
        const int gOutValue = groups.columnIndex(QStringLiteral("出库总价"));
        for (int r = 0; r < groups.rowCount(); ++r) {
            if (!progress.advance())
                return false;
            const QVariant& w = groups.value(r, gWarehouse);
            const QVariant& m = groups.value(r, gMaterial);
            // -1 marks a pair with no stock row and no earlier range movement.
            int i = byKey.value(key(w, m), -1);
            if (i < 0) {
                // After the range, a group without a row has nothing to shift back.
                if (!inRange)
                    continue;
                // Moved in the range, neither stock nor value now.
                i = newRow(w, m);
                rows[i][Description] = groups.value(r, gDescription);
                rows[i][Unit] = groups.value(r, gUnit);
                rows[i][WarehouseName] = groups.value(r, gName);
            }
            QVariantList& row = rows[i];
            // inRange picks the target columns: range totals fill the in/out fields, after-range
            // totals fill the *After fields used only to shift back from now.
            row[inRange ? InQuantity : InAfter] = core::roundTo(groups.value(r, gIn).toDouble(), 3);
            row[inRange ? InValue : InValueAfter] = core::roundTo(groups.value(r, gInValue).toDouble(), 4);
            row[inRange ? OutQuantity : OutAfter] = core::roundTo(groups.value(r, gOut).toDouble(), 3);
            row[inRange ? OutValue : OutValueAfter] = core::roundTo(groups.value(r, gOutValue).toDouble(), 4);
        }
        return true;
    };
    // The range must be read before the after-range movements. A pair that moved in the range but
    // holds no stock gets its row here, so its later movements are then found and subtracted.
    if (!progress.advance(QStringLiteral("正在统计期间的出入库...")) || !readTotals(statements[1], true))
        return false;
    if (!progress.advance(QStringLiteral("正在统计期后的出入库...")) || !readTotals(statements[2], false))
        return false;

    // Works back from now. With StockNow 100, InAfter 30 and OutAfter 10, the closing quantity is
    // 100 + 10 − 30 = 80. With InQuantity 50 and OutQuantity 20, the opening quantity is 80 + 20 −
    // 50 = 50. Values follow the same steps with ValueNow.
    for (QVariantList& row : rows) {
        auto v = [&row](Field f) { return row[f].toDouble(); };
        row[ClosingQuantity] = v(StockNow) + v(OutAfter) - v(InAfter);
        row[OpeningQuantity] = v(ClosingQuantity) + v(OutQuantity) - v(InQuantity);
        row[ClosingValue] = v(ValueNow) + v(OutValueAfter) - v(InValueAfter);
        row[OpeningValue] = v(ClosingValue) + v(OutValue) - v(InValue);
    }
    m_result->setRows(std::move(rows));
    showTotals(*m_result, QStringLiteral("合  计"));
    // Charts are declared only on the first compute; later runs reuse them.
    if (chartPanel()->chartCount() == 0)
        declareCharts();
    // The movements of the range by day, for the quantities' chart: one aggregate statement
    // of the grid's conditions.
    m_chartStatement.params = {dateFrom(), dateTo()};
    m_chartStatement.sql =
        QStringLiteral(
            "SELECT Lib_库存变动表.单据日期, SUM(CAST(Lib_库存变动表.入库数量 AS float)) AS 入库合计, "
            "SUM(CAST(Lib_库存变动表.出库数量 AS float)) AS 出库合计 FROM Lib_库存变动表 LEFT OUTER "
            "JOIN Bas_物料信息表 ON Lib_库存变动表.物料编号 = Bas_物料信息表.物料编号 WHERE "
            "(Lib_库存变动表.单据日期>=?) AND (Lib_库存变动表.单据日期<=?) AND "
            "((Lib_库存变动表.出库数量<>0) OR (Lib_库存变动表.入库数量<>0))") +
        conditions(QStringLiteral("Lib_库存变动表"), m_chartStatement.params) +
        QStringLiteral(" GROUP BY Lib_库存变动表.单据日期 ORDER BY Lib_库存变动表.单据日期");
    return true;
}

// The caption decides the chart: a daily in/out quantity line chart when the window is opened as
// 出入库量统计表, otherwise a bar chart of values by warehouse.
void Rep_LibCountInOutFrom::declareCharts()
{
    // Opened for quantities, the window shows no values: its chart neither.
    if (caption() == u"出入库量统计表") {
        ChartDescription chart;
        chart.title = QStringLiteral("入库与出库数量(按日或按月)");
        chart.kind = ChartKind::Lines;
        chart.categoryFields = {QStringLiteral("单据日期")};
        chart.dates = ChartDates::DayOrMonth;
        chart.values = {{QStringLiteral("入库合计"), QStringLiteral("入库数量")},
                        {QStringLiteral("出库合计"), QStringLiteral("出库数量")}};
        chart.rows = [this] {
            return ChartRows::of(core::mainConnection().query(m_chartStatement.sql, m_chartStatement.params));
        };
        addChart(chart);
        return;
    }
    // The values by warehouse, from the rows the grid holds.
    ChartDescription chart;
    chart.title = QStringLiteral("出入库金额(按仓库)");
    chart.kind = ChartKind::Bars;
    chart.categoryFields = {QStringLiteral("仓库名称"), QStringLiteral("仓库编号")};
    chart.values = {{QStringLiteral("期初金额"), QStringLiteral("期初金额")},
                    {QStringLiteral("入库总价"), QStringLiteral("入库金额")},
                    {QStringLiteral("出库总价"), QStringLiteral("出库金额")},
                    {QStringLiteral("期未金额"), QStringLiteral("期未金额")}};
    // Reads the rows the grid holds when the chart is drawn, so it follows the latest compute.
    chart.rows = [this] { return ChartRows::of(*m_result); };
    addChart(chart);
}

// The caption chooses the template. Memo23, the warehouse line, is set only for the value
// template.
void Rep_LibCountInOutFrom::printReport()
{
    auto report = std::make_unique<print::Report>();
    const bool quantities = caption() == u"出入库量统计表";
    report->loadFromFile(
        print::templatePath(quantities ? QStringLiteral("出入库统计表") : QStringLiteral("出入库额表")));
    report->setDataset(QStringLiteral("MainDB"), m_result->toRowSet());
    report->setText(QStringLiteral("Memo2"), QStringLiteral("统计日期：") + shortDate(dateFrom()) +
                                                 QStringLiteral(" 至 ") + shortDate(dateTo()));
    if (!quantities)
        report->setText(QStringLiteral("Memo23"), QStringLiteral("仓库：") + boxText(warehouseBox()));
    preview(std::move(report));
}

// kFields.mid(0, 12) takes indices 0 to 11, Material to WarehouseName. Because these positions
// equal the enum values, headings can be indexed by the Field names. The after-range fields and
// the current stock are left out.
void Rep_LibCountInOutFrom::exportReport()
{
    // The first twelve fields; the quantities under their grid titles, every other field
    // under its own name.
    QStringList fields = kFields.mid(0, 12);
    QStringList headings = fields;
    headings[OpeningQuantity] = QStringLiteral("期初数量");
    headings[InQuantity] = QStringLiteral("入库数量");
    headings[OutQuantity] = QStringLiteral("出库数量");
    headings[ClosingQuantity] = QStringLiteral("期未数量");
    const auto source = m_result->exportSource(fields, headings);
    // Header cells of the export: the organisation, the title and the date range, each at its own
    // position.
    exportSource(*source, {{1, 2, organisationText()},
                           {2, 2, QStringLiteral("(出入库情况统计表)")},
                           {3, 2, shortDate(dateFrom())},
                           {3, 3, QStringLiteral("--至--")},
                           {3, 4, shortDate(dateTo())}});
}

} // namespace reports
