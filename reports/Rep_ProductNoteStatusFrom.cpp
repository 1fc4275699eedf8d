/*
 * Builds the 生产情况表 window, where a client box and a product box narrow the organisation's notes of
 * a date range. compute turns the boxes into extra conditions and parameters, builds a new
 * RowSetModel that pages through the filtered statement by note number, and swaps it in only after
 * every step has passed. The same conditions are kept in a grouped count statement that the
 * stacked-bar chart runs each time it draws, so the chart counts exactly the notes the grid pages
 * over. Print and export read the fields of kFields from the current model, and double clicks on
 * the product box's text are swallowed.
 */
#include "reports/Rep_ProductNoteStatusFrom.h"

#include "core/LookupBox.h"
#include "core/RowSetModel.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "db/Connection.h"
#include "masterdata/PickLists.h"
#include "reports/ReportChart.h"
#include "reports/StatementRows.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace reports {

namespace {

using core::Format;

// What the print and the export show (the grid some of them), in the statement's order: a
// note's other columns would be read and converted for every note of the period and then
// dropped.
const QStringList kFields = {
    QStringLiteral("生产单号"), QStringLiteral("客户编号"), QStringLiteral("客户名称"),
    QStringLiteral("物料描述"), QStringLiteral("规格"),     QStringLiteral("单据日期"),
    QStringLiteral("交货日期"), QStringLiteral("订单数量"), QStringLiteral("入库数量"),
    QStringLiteral("已送数量"), QStringLiteral("入库状态"), QStringLiteral("送货状态"),
    QStringLiteral("制版状态"), QStringLiteral("完成标志")};

// Called again for every new model that compute creates; 客户编号 and 规格 of kFields have no entry
// here, so the grid never shows them, though print and export do.
QList<core::GridColumn> gridColumns()
{
    return {{"生产单号"},
            {"单据日期", nullptr, Format::Date},
            {"交货日期", nullptr, Format::Date},
            {"客户名称"},
            {"物料描述"},
            {"订单数量", nullptr, Format::OneDecimal},
            {"入库数量", nullptr, Format::OneDecimal},
            {"已送数量", nullptr, Format::OneDecimal},
            {"入库状态"},
            {"送货状态"},
            {"制版状态", "材料状态"},
            {"完成标志", nullptr, Format::Flag}};
}

} // namespace

Rep_ProductNoteStatusFrom::Rep_ProductNoteStatusFrom(QWidget* parent)
    : ReportForm("Rep_ProductNoteStatusFrom", "生产情况表", HiddenOrganisation | DateRange, parent),
      m_result(new core::RowSetModel(this)), m_client(new core::LookupBox(this)),
      m_product(new core::LookupBox(this))
{
    // The columns must be set before the model is handed to the grid and before columnOf is asked
    // for 制版状态 below.
    m_result->setColumns(gridColumns());
    setResultModel(m_result);
    // Only the grid column is hidden; the field stays in the model, and print and export still
    // read it through kFields.
    grid()->setColumnHidden(m_result->columnOf(QStringLiteral("制版状态")), true);
    const core::PickList& clients = masterdata::clientList();
    const core::PickList& materials = masterdata::materialInfoList();
    m_client->setObjectName(QStringLiteral("客户名称"));
    m_client->setPickList(&clients, QStringLiteral("生产情况表"), QString::fromUtf8(clients.keyColumn),
                          QString::fromUtf8(clients.textColumn));
    m_product->setObjectName(QStringLiteral("成品名称"));
    m_product->setPickList(&materials, QStringLiteral("生产情况表"), QString::fromUtf8(materials.keyColumn),
                           QString::fromUtf8(materials.textColumn));
    // The product is picked by its button only.
    m_product->textBox()->installEventFilter(this);
    const int row = nextRow();
    int column = 0;
    // Each pair takes two grid cells of the same condition row: client label at column 0, its box
    // at 1, product label at 2, its box at 3; the buddy moves a label's shortcut focus to its box.
    for (auto [caption, box] : {std::pair{"客户名称:", m_client}, std::pair{"成品名称:", m_product}}) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setObjectName(box->objectName() + QStringLiteral("Label"));
        label->setBuddy(box);
        conditionArea()->addWidget(label, row, column++);
        conditionArea()->addWidget(box, row, column++);
    }
    // The notes by their states, counted by the database in one aggregate statement of the
    // grid's conditions: the grid reads its notes as it scrolls.
    ChartDescription chart;
    chart.title = QStringLiteral("生产单状态(按入库状态和送货状态)");
    chart.kind = ChartKind::StackedBars;
    chart.categoryFields = {QStringLiteral("入库状态")};
    chart.seriesField = QStringLiteral("送货状态");
    chart.values = {{QStringLiteral("单数"), QStringLiteral("单数")}};
    // The statement runs again each time the chart asks for rows; before the first 统计 it is empty,
    // and the chart gets a set holding only the category column and no rows.
    chart.rows = [this] {
        if (m_chartStatement.isEmpty())
            return ChartRows::of(db::RowSet(QStringList{QStringLiteral("入库状态")}));
        return ChartRows::of(core::mainConnection().query(m_chartStatement, m_chartParams));
    };
    addChart(chart);
}

bool Rep_ProductNoteStatusFrom::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the double click, so the text box never acts on it; every other
    // event, and every other watched object, goes to ReportForm.
    if (watched == m_product->textBox() && event->type() == QEvent::MouseButtonDblClick)
        return true;
    return ReportForm::eventFilter(watched, event);
}

bool Rep_ProductNoteStatusFrom::compute(StatisticsProgress& progress)
{
    // The order must follow the placeholders: 机构编号, the two dates, then client and product in the
    // order their conditions are appended; with only client "C01" chosen, params is {org, from,
    // to, "C01"}.
    QVariantList params{organisationNumber(), dateFrom(), dateTo()};
    QString conditions;
    if (const QString client = m_client->key().toString(); !client.isEmpty()) {
        conditions += QStringLiteral(" AND (Pro_生产单主表.客户编号=?)");
        params << client;
    }
    if (const QString product = m_product->key().toString(); !product.isEmpty()) {
        conditions += QStringLiteral(" AND (Pro_生产单主表.物料编号=?)");
        params << product;
    }
    // A false advance means the 统计 was cancelled; returning here leaves the previous model and
    // chart statement in place.
    if (!progress.advance(QStringLiteral("正在读取生产单...")))
        return false;
    // A note whose product row is gone is listed with an empty description.
    const QString sql =
        QStringLiteral("SELECT Pro_生产单主表.生产单号, Pro_生产单主表.客户编号, Bas_客户信息表.客户名称, "
                       "Bas_物料信息表.物料描述, Bas_物料信息表.规格, Pro_生产单主表.单据日期, "
                       "Pro_生产单主表.交货日期, Pro_生产单主表.订单数量, "
                       "Pro_生产单主表.入库数量, Pro_生产单主表.已送数量, Pro_生产单主表.入库状态, "
                       "Pro_生产单主表.送货状态, "
                       "Pro_生产单主表.制版状态, Pro_生产单主表.完成标志 FROM Pro_生产单主表 LEFT OUTER JOIN "
                       "Bas_物料信息表 ON "
                       "Pro_生产单主表.物料编号 = Bas_物料信息表.物料编号 LEFT OUTER JOIN Bas_客户信息表 ON "
                       "Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号 WHERE (Pro_生产单主表.机构编号=?) "
                       "AND (Pro_生产单主表.单据日期>=?) AND (Pro_生产单主表.单据日期<=?)") +
        conditions;
    // A note's number is unique, so it orders the pages alone.
    auto next = std::make_unique<core::RowSetModel>(this);
    // The new model is filled before it replaces m_result, so a cancel at the next advance deletes
    // it through the unique_ptr and the grid keeps its old notes.
    next->setColumns(gridColumns());
    next->setQuery(core::mainConnection(), sql, params, QStringLiteral("Pro_生产单主表.生产单号"),
                   {QStringLiteral("Pro_生产单主表.生产单号")});
    if (!progress.advance())
        return false;
    // The footer text is set only after the swap, so a cancelled 统计 leaves the old footer as well.
    replaceResult(m_result, std::move(next));
    setFooterText(QStringLiteral("合计"));
    // Built from the grid's conditions but with no joins, since it counts note rows alone; it is
    // stored, not run, and is overwritten only by a 统计 that succeeds.
    m_chartStatement =
        QStringLiteral("SELECT Pro_生产单主表.入库状态, Pro_生产单主表.送货状态, COUNT(*) AS 单数 "
                       "FROM Pro_生产单主表 WHERE (Pro_生产单主表.机构编号=?) "
                       "AND (Pro_生产单主表.单据日期>=?) AND (Pro_生产单主表.单据日期<=?)") +
        conditions +
        QStringLiteral(" GROUP BY Pro_生产单主表.入库状态, Pro_生产单主表.送货状态 "
                       "ORDER BY Pro_生产单主表.入库状态, Pro_生产单主表.送货状态");
    m_chartParams = params;
    return true;
}

// Looks the field up in whatever model is current, so after each 统计 it answers for the replacing
// model.
int Rep_ProductNoteStatusFrom::columnOfField(const QString& field) const
{
    return m_result->columnOf(field);
}

void Rep_ProductNoteStatusFrom::printReport()
{
    auto report = std::make_unique<print::Report>();
    report->loadFromFile(print::templatePath(QStringLiteral("生产单情况表")));
    // Before a 统计 there are no notes to print.
    report->setDataset(QStringLiteral("MainDB"),
                       hasResult() ? readFields(*m_result, kFields) : db::RowSet(kFields));
    // The dates come from the boxes at print time, not those of the last 统计.
    report->setText(QStringLiteral("Memo2"), QStringLiteral("统计日期：") + shortDate(dateFrom()) +
                                                 QStringLiteral(" 至 ") + shortDate(dateTo()));
    preview(std::move(report));
}

void Rep_ProductNoteStatusFrom::exportReport()
{
    // Every column of the statement in its order, under its own name: the client's number and
    // the size too, which the grid does not show.
    StatementExport source(*m_result, kFields, kFields);
    // Row 1 holds the client box's text.
    exportSource(source, {{1, 3, m_client->text()},
                          {2, 3, QStringLiteral("(生产单完成情况表)")},
                          {3, 2, shortDate(dateFrom())},
                          {3, 3, QStringLiteral("--至--")},
                          {3, 4, shortDate(dateTo())}});
}

} // namespace reports
