/*
 * Two purchase reports over an organisation's date range. The total form runs two grouped
 * statements, arrived purchases per material and returns per material, and merges them in memory
 * through a hash from material number to row index, so each row holds bought, returned and net
 * figures; its bar chart reads those finished rows. The price form turns its supplier and material
 * boxes into extra conditions for a statement that a RowSetModel pages through as the grid
 * scrolls, and keeps those conditions and values so its line chart can later query one material's
 * mean daily prices per supplier. Print and export of both read fixed field lists from the current
 * result.
 */
#include "reports/Rep_PurchasReports.h"

#include "core/LookupBox.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "core/services/Rounding.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "masterdata/PickLists.h"
#include "reports/ReportChart.h"
#include "reports/StatementRows.h"

#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <memory>

namespace reports {

namespace {

using core::Format;

// The rows built in compute are positional in this order: 4 and 5 bought, 6 and 7 returned, 8 and
// 9 net, with 型号规格 at 2 always an empty value; reordering this list breaks those indices.
const QStringList kTotalFields = {QStringLiteral("物料编号"), QStringLiteral("物料描述"),
                                  QStringLiteral("型号规格"), QStringLiteral("单位"),
                                  QStringLiteral("采购数量"), QStringLiteral("采购金额"),
                                  QStringLiteral("购退数量"), QStringLiteral("购退金额"),
                                  QStringLiteral("实购数量"), QStringLiteral("实购金额")};

QList<core::GridColumn> totalColumns()
{
    return {{"物料描述"},
            {"单位"},
            {"采购数量", nullptr, Format::Money},
            {"采购金额", nullptr, Format::Money, 0, true},
            {"购退数量", nullptr, Format::Money},
            {"购退金额", nullptr, Format::Money, 0, true},
            {"实购数量", nullptr, Format::Money},
            {"实购金额", nullptr, Format::Money, 0, true}};
}

// Follows the column order of the price statement's SELECT, which print and export read by name.
const QStringList kPriceFields = {QStringLiteral("物料编号"),   QStringLiteral("物料描述"),
                                  QStringLiteral("单价"),       QStringLiteral("采购单位"),
                                  QStringLiteral("供应商编号"), QStringLiteral("供应商名称"),
                                  QStringLiteral("日期"),       QStringLiteral("采购数量")};

QList<core::GridColumn> priceColumns()
{
    return {{"供应商名称"}, {"日期", nullptr, Format::Date},      {"物料描述"},
            {"采购单位"},   {"采购数量", nullptr, Format::Money}, {"单价", nullptr, Format::Quantity}};
}

// The formatter comes in as a plain function pointer, which is why ReportForm::shortDate can be
// passed only as a static member.
QString rangeText(const QDate& from, const QDate& to, QString (*shortDate)(const QDate&))
{
    return QStringLiteral("统计日期：") + shortDate(from) + QStringLiteral(" 至 ") + shortDate(to);
}

} // namespace

Rep_PurchasTotalReportForm::Rep_PurchasTotalReportForm(QWidget* parent)
    : ReportForm("Rep_PurchasTotalReportForm", "采购量统计表", HiddenOrganisation | DateRange, parent),
      m_result(new ResultTable(kTotalFields, totalColumns(), this))
{
    setResultModel(m_result);
    setCloseCaption(QStringLiteral(" 关 闭 "));
    // This summary exports whatever its result holds, before a first 统计 too.
    QToolButton* exportButton = toolButton(QStringLiteral("ToolButton3"));
    // Removes every connection from the button's click to this form, the base handler included, so
    // only the handler connected next runs; it checks the 导出 right and nothing else.
    disconnect(exportButton, &QToolButton::clicked, this, nullptr);
    connect(exportButton, &QToolButton::clicked, this, [this] {
        if (checkRight(QStringLiteral("导出")))
            exportReport();
    });
    // What was bought and returned, by material, from the summary's own rows.
    ChartDescription chart;
    chart.title = QStringLiteral("采购与购退金额(按物料)");
    chart.kind = ChartKind::Bars;
    chart.categoryFields = {QStringLiteral("物料描述"), QStringLiteral("物料编号")};
    chart.values = {{QStringLiteral("采购金额"), QStringLiteral("采购金额")},
                    {QStringLiteral("购退金额"), QStringLiteral("购退金额")}};
    chart.top = 20;
    chart.rows = [this] { return ChartRows::of(*m_result); };
    addChart(chart);
}

bool Rep_PurchasTotalReportForm::compute(StatisticsProgress& progress)
{
    // Both statements take their placeholders as the two dates first and the organisation last, so
    // one list serves both.
    const QVariantList params{dateFrom(), dateTo(), organisationNumber()};
    db::Connection& conn = core::mainConnection();
    if (!progress.advance(QStringLiteral("正在统计采购量...")))
        return false;
    // Every purchase note of the range, approved or not; only what has arrived counts, and a
    // line with nothing arrived still gives its material a row. The lines lead the joins, so
    // that the embedded database starts from the organisation's notes of the range.
    const db::RowSet purchases = conn.query(
        QStringLiteral(
            "SELECT Pur_采购单子表.物料编号, Bas_物料信息表.物料描述, SUM(Pur_采购单子表.已到货量) AS "
            "采购数量, "
            "SUM(Pur_采购单子表.已到货量 * Pur_采购单子表.单价) AS 采购金额, Bas_物料信息表.采购单位 "
            "FROM Pur_采购单子表 LEFT OUTER JOIN Bas_物料信息表 ON Bas_物料信息表.物料编号 = "
            "Pur_采购单子表.物料编号 LEFT OUTER JOIN Pur_采购单主表 ON Pur_采购单子表.采购单号 = "
            "Pur_采购单主表.采购单号 WHERE (Pur_采购单主表.日期>=?) AND (Pur_采购单主表.日期<=?) "
            "AND (Pur_采购单主表.机构编号=?) GROUP BY Pur_采购单子表.物料编号, Bas_物料信息表.物料描述, "
            "Bas_物料信息表.采购单位 ORDER BY Pur_采购单子表.物料编号"),
        params);
    // The returns are read after the purchases; a cancel between them leaves the result as it was,
    // since nothing is set until the end.
    if (!progress.advance(QStringLiteral("正在统计购退量...")))
        return false;
    const db::RowSet returns = conn.query(
        QStringLiteral(
            "SELECT SUM(Pur_购退单子表.购退数量) AS 购退合计, SUM(Pur_购退单子表.金额合计) AS 购退金额, "
            "Pur_购退单子表.物料编号 FROM Pur_购退单子表 LEFT OUTER JOIN Pur_购退单主表 ON "
            "Pur_购退单主表.购退单号 = Pur_购退单子表.购退单号 LEFT OUTER JOIN Bas_物料信息表 ON "
            "Pur_购退单子表.物料编号 = Bas_物料信息表.物料编号 WHERE (Pur_购退单主表.日期>=?) "
            "AND (Pur_购退单主表.日期<=?) AND (Pur_购退单主表.机构编号=?) GROUP BY Pur_购退单子表.物料编号 "
            "ORDER BY Pur_购退单子表.物料编号"),
        params);
    QList<QVariantList> rows;
    rows.reserve(purchases.rowCount());
    QHash<QString, int> rowOfMaterial;
    for (int r = 0; r < purchases.rowCount(); ++r) {
        // Checks for a cancel every 1024 rows, at r = 0, 1024, 2048 and so on, so a long merge can
        // still be stopped.
        if ((r & 1023) == 0 && !progress.advance())
            return false;
        const QString material = purchases.field(r, QStringLiteral("物料编号")).asString();
        // Bought figures are rounded, quantity to 3 places and amount to 2, before they are
        // stored; the return figures below are used as read.
        const double quantity = core::roundTo(purchases.field(r, QStringLiteral("采购数量")).asFloat(), 3);
        const double amount = core::roundTo(purchases.field(r, QStringLiteral("采购金额")).asFloat(), 2);
        // Should two rows share a material number, insert keeps the later index, so that
        // material's returns land on the later row.
        rowOfMaterial.insert(material, int(rows.size()));
        // Net starts equal to bought, so a material with nothing returned shows 0 returned: bought
        // 10 for 100.00 gives {…, 10, 100, 0, 0, 10, 100}.
        rows.append({material, purchases.field(r, QStringLiteral("物料描述")).value(), QVariant(),
                     purchases.field(r, QStringLiteral("采购单位")).value(), quantity, amount, 0.0, 0.0,
                     quantity, amount});
    }
    // A material returned but not bought in the range has no row and stays hidden.
    for (int r = 0; r < returns.rowCount(); ++r) {
        const auto it = rowOfMaterial.constFind(returns.field(r, QStringLiteral("物料编号")).asString());
        if (it == rowOfMaterial.cend())
            continue;
        // The returns statement groups by material number, so each row is written by at most one
        // return row here.
        QVariantList& row = rows[*it];
        const double quantity = returns.field(r, QStringLiteral("购退合计")).asFloat();
        const double amount = returns.field(r, QStringLiteral("购退金额")).asFloat();
        row[6] = quantity;
        row[7] = amount;
        // Net is worked from the rounded bought figures: bought 10 for 100.00 and returned 2 for
        // 25.00 give net 8 and 75.00.
        row[8] = row[4].toDouble() - quantity;
        row[9] = row[5].toDouble() - amount;
    }
    m_result->setRows(std::move(rows));
    // The totals footer is worked from the rows just set, so it must follow setRows.
    showTotals(*m_result, QStringLiteral("合计"));
    return true;
}

void Rep_PurchasTotalReportForm::printReport()
{
    auto report = std::make_unique<print::Report>();
    report->loadFromFile(print::templatePath(QStringLiteral("采购汇总表")));
    // The whole result goes to the template, in the order of kTotalFields.
    report->setDataset(QStringLiteral("MainDB"), m_result->toRowSet());
    report->setText(QStringLiteral("Memo2"), rangeText(dateFrom(), dateTo(), &ReportForm::shortDate));
    preview(std::move(report));
}

void Rep_PurchasTotalReportForm::exportReport()
{
    // Every result field, 物料编号 and the empty 型号规格 included. The title cell holds the
    // organisation's number, as the window holds it.
    const auto source = m_result->exportSource(kTotalFields, kTotalFields);
    exportSource(*source, {{1, 3, organisationText()},
                           {2, 3, QStringLiteral("(采购统计汇总表)")},
                           {3, 3, shortDate(dateFrom())},
                           {3, 4, QStringLiteral("--至--")},
                           {3, 5, shortDate(dateTo())}});
}

Rep_PurchasPriceChangeForm::Rep_PurchasPriceChangeForm(QWidget* parent)
    : ReportForm("Rep_PurchasPriceChangeForm", "采购价格变动表", HiddenOrganisation | DateRange, parent),
      m_result(new core::RowSetModel(this)), m_provider(new core::LookupBox(this)),
      m_material(new core::LookupBox(this))
{
    m_result->setColumns(priceColumns());
    setResultModel(m_result);
    setCloseCaption(QStringLiteral(" 关 闭 "));
    const core::PickList& providers = masterdata::providerList();
    const core::PickList& materials = masterdata::materialInfoList();
    m_provider->setObjectName(QStringLiteral("供应商"));
    m_provider->setPickList(&providers, QStringLiteral("采购价变动表"),
                            QString::fromUtf8(providers.keyColumn), QString::fromUtf8(providers.textColumn));
    m_material->setObjectName(QStringLiteral("物料名称"));
    m_material->setPickList(&materials, QStringLiteral("采购价变动表"),
                            QString::fromUtf8(materials.keyColumn), QString::fromUtf8(materials.textColumn));
    const int row = nextRow();
    int column = 0;
    for (auto [caption, box] : {std::pair{"供应商:", m_provider}, std::pair{"物料名称:", m_material}}) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setObjectName(box->objectName() + QStringLiteral("Label"));
        label->setBuddy(box);
        conditionArea()->addWidget(label, row, column++);
        conditionArea()->addWidget(box, row, column++);
    }
    // The price of one material over the range, a line per supplier: the material chosen, or
    // else the one of the row selected. One aggregate statement over that material's lines.
    ChartDescription chart;
    chart.title = QStringLiteral("单价变动(所选物料, 按供应商)");
    chart.kind = ChartKind::Lines;
    chart.categoryFields = {QStringLiteral("日期")};
    chart.dates = ChartDates::DayOrMonth;
    chart.seriesField = QStringLiteral("供应商名称");
    chart.values = {{QStringLiteral("单价"), QStringLiteral("单价")}};
    chart.average = true;
    chart.followsSelection = true;
    chart.rows = [this] { return priceRows(); };
    // Follows the same choice as chartMaterial but yields a description: the box's text when a
    // material is chosen, otherwise the 物料描述 of the current row or of row 0, and empty when that
    // row does not exist.
    chart.subject = [this] {
        if (!m_material->key().toString().isEmpty())
            return m_material->text();
        const int row = grid()->currentIndex().isValid() ? grid()->currentIndex().row() : 0;
        return row < m_result->rowCount() ? m_result->value(row, QStringLiteral("物料描述")).toString()
                                          : QString();
    };
    addChart(chart);
}

// The box's key wins; otherwise the current grid row, or row 0 when nothing is current; with an
// empty result, row 0 is not below rowCount and the answer is empty.
QString Rep_PurchasPriceChangeForm::chartMaterial() const
{
    if (const QString chosen = m_material->key().toString(); !chosen.isEmpty())
        return chosen;
    const int row = grid()->currentIndex().isValid() ? grid()->currentIndex().row() : 0;
    return row < m_result->rowCount() ? m_result->value(row, QStringLiteral("物料编号")).toString()
                                      : QString();
}

ChartRows Rep_PurchasPriceChangeForm::priceRows() const
{
    const QString material = chartMaterial();
    // No material, or no 统计 yet, gives a set with only the 日期 column and no rows, so nothing is
    // queried.
    if (material.isEmpty() || m_chartParams.isEmpty())
        return ChartRows::of(db::RowSet(QStringList{QStringLiteral("日期")}));
    // The conditions of the last 统计, narrowed to the material; a supplier's mean price of a
    // day (two lines of a day at different prices are one point).
    QVariantList params = m_chartParams;
    // The material goes last, after the stored condition values, to match the final placeholder
    // added after m_chartConditions.
    params << material;
    return ChartRows::of(core::mainConnection().query(
        QStringLiteral(
            "SELECT Pur_采购单主表.日期, Pur_采购单主表.供应商编号, Bas_供应商信息表.供应商名称, "
            "AVG(Pur_采购单子表.单价) AS 单价 FROM Pur_采购单子表 LEFT OUTER JOIN Pur_采购单主表 LEFT "
            "OUTER JOIN Bas_供应商信息表 ON Pur_采购单主表.供应商编号 = Bas_供应商信息表.供应商编号 ON "
            "Pur_采购单子表.采购单号 = Pur_采购单主表.采购单号 Where (Pur_采购单主表.日期>=?) AND "
            "(Pur_采购单主表.日期<=?) AND (Pur_采购单主表.机构编号=?)") +
            m_chartConditions +
            QStringLiteral(" AND (Pur_采购单子表.物料编号=?) GROUP BY Pur_采购单主表.日期, "
                           "Pur_采购单主表.供应商编号, Bas_供应商信息表.供应商名称 ORDER BY "
                           "Pur_采购单主表.日期, Pur_采购单主表.供应商编号"),
        params));
}

bool Rep_PurchasPriceChangeForm::compute(StatisticsProgress& progress)
{
    // The values follow the placeholders: dates, organisation, then supplier and material in the
    // order their conditions are appended.
    QVariantList params{dateFrom(), dateTo(), organisationNumber()};
    QString conditions;
    if (const QString provider = m_provider->key().toString(); !provider.isEmpty()) {
        conditions += QStringLiteral(" AND (Pur_采购单主表.供应商编号=?)");
        params << provider;
    }
    if (const QString material = m_material->key().toString(); !material.isEmpty()) {
        conditions += QStringLiteral(" AND (Pur_采购单子表.物料编号=?)");
        params << material;
    }
    if (!progress.advance(QStringLiteral("正在读取采购记录...")))
        return false;
    // One row per purchase line: two prices of a day are two rows. The lines come first in the
    // join (every line, with its material where there is one), so that the embedded database
    // starts from the organisation's notes of the range instead of every material. The note's
    // supplier is joined inside the note's join, as the statement has always read. The line's number
    // closes the order, so that the pages read as the grid scrolls neither repeat nor skip
    // the lines of one material and day.
    const QString sql =
        QStringLiteral(
            "SELECT Pur_采购单子表.物料编号, Bas_物料信息表.物料描述, Pur_采购单子表.单价, "
            "Bas_物料信息表.采购单位, Pur_采购单主表.供应商编号, Bas_供应商信息表.供应商名称, "
            "Pur_采购单主表.日期, Pur_采购单子表.采购数量 FROM Pur_采购单子表 LEFT OUTER JOIN "
            "Bas_物料信息表 ON Bas_物料信息表.物料编号 = Pur_采购单子表.物料编号 LEFT OUTER JOIN "
            "Pur_采购单主表 LEFT OUTER JOIN Bas_供应商信息表 ON Pur_采购单主表.供应商编号 = "
            "Bas_供应商信息表.供应商编号 ON Pur_采购单子表.采购单号 = Pur_采购单主表.采购单号 "
            "Where (Pur_采购单主表.日期>=?) AND (Pur_采购单主表.日期<=?) AND (Pur_采购单主表.机构编号=?)") +
        conditions;
    // The new model is filled before the swap, so a cancel at the next advance leaves the old
    // result, conditions and chart values in place.
    auto next = std::make_unique<core::RowSetModel>(this);
    next->setColumns(priceColumns());
    next->setQuery(core::mainConnection(), sql, params,
                   QStringLiteral("Pur_采购单子表.物料编号, Pur_采购单主表.日期, Pur_采购单子表.序号"),
                   {QStringLiteral("Pur_采购单子表.序号")});
    if (!progress.advance())
        return false;
    replaceResult(m_result, std::move(next));
    // An empty footer text, since this grid shows no totals.
    setFooterText(QString());
    // Kept only after the swap, so the chart always narrows with the conditions the shown lines
    // were read with, not the boxes' values of the moment.
    m_chartConditions = conditions;
    m_chartParams = params;
    return true;
}

void Rep_PurchasPriceChangeForm::printReport()
{
    auto report = std::make_unique<print::Report>();
    report->loadFromFile(print::templatePath(QStringLiteral("采购价格变动表")));
    // Reads the fields of kPriceFields from the current model.
    report->setDataset(QStringLiteral("MainDB"), readFields(*m_result, kPriceFields));
    report->setText(QStringLiteral("Memo2"), rangeText(dateFrom(), dateTo(), &ReportForm::shortDate));
    preview(std::move(report));
}

void Rep_PurchasPriceChangeForm::exportReport()
{
    // The same list gives the export's fields and their headings, so every statement column is
    // exported under its own name, the numbers the grid hides included.
    StatementExport source(*m_result, kPriceFields, kPriceFields);
    exportSource(source, {{1, 3, organisationText()},
                          {2, 3, QStringLiteral("(采购价变动表)")},
                          {3, 2, shortDate(dateFrom())},
                          {3, 3, QStringLiteral("--至--")},
                          {3, 4, shortDate(dateTo())}});
}

} // namespace reports
