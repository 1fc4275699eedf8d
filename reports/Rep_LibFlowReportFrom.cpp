#include "reports/Rep_LibFlowReportFrom.h"

#include "core/ChooserBox.h"
#include "core/MessageService.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "db/Connection.h"

#include <QGridLayout>
#include <QLabel>
#include <QTableView>

namespace reports {

namespace {

using core::Format;

const QStringList kFields = {
    QStringLiteral("单据日期"), QStringLiteral("单据类型"), QStringLiteral("对应单号"),
    QStringLiteral("物料描述"), QStringLiteral("单位"),     QStringLiteral("入库数量"),
    QStringLiteral("入库单价"), QStringLiteral("出库数量"), QStringLiteral("出库单价"),
    QStringLiteral("当时库存"), QStringLiteral("库存金额"), QStringLiteral("仓库名称"),
    QStringLiteral("创建人"),   QStringLiteral("类型名称"), QStringLiteral("物料编号"),
    QStringLiteral("序号")};

QList<core::GridColumn> gridColumns()
{
    return {{"单据日期", nullptr, Format::Date},
            {"单据类型"},
            {"对应单号"},
            {"物料描述"},
            {"单位"},
            {"入库数量", nullptr, Format::Quantity, 0, true},
            {"入库单价", nullptr, Format::Price},
            {"出库数量", nullptr, Format::Quantity, 0, true},
            {"出库单价", nullptr, Format::Price},
            {"当时库存", nullptr, Format::Quantity},
            {"库存金额", nullptr, Format::Money},
            {"仓库名称"},
            {"创建人"}};
}

const core::ChooserSource kMaterials = {
    .statement = "Select 物料编号, 物料描述 From Bas_物料信息表 Where (机构编号=?) Order By 物料编号",
    .keyColumn = "物料编号",
    .text = "{物料描述}",
    .blankFirst = true,
};

} // namespace

Rep_LibFlowReportFrom::Rep_LibFlowReportFrom(QWidget* parent)
    : ReportForm("Rep_LibFlowReportFrom", "出入库流水帐", OrganisationBox | DateRange, parent),
      m_result(new ResultTable(kFields, gridColumns(), this)),
      m_material(new core::ChooserBox(kMaterials, this))
{
    setResultModel(m_result);
    m_material->setObjectName(QStringLiteral("物料描述"));
    auto* label = new QLabel(QStringLiteral("物料描述:"), this);
    label->setObjectName(QStringLiteral("物料描述Label"));
    label->setBuddy(m_material);
    const int row = nextRow();
    conditionArea()->addWidget(label, row, 0);
    conditionArea()->addWidget(m_material, row, 1, 1, 3);
    m_material->installEventFilter(this);
    connect(grid(), &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { openRow(index.row()); });
}

bool Rep_LibFlowReportFrom::compute(StatisticsProgress& progress)
{
    QVariantList params{dateFrom(), dateTo(), organisationNumber()};
    QString sql = QStringLiteral(
        "SELECT * From VIEW_出入库流水视图 Where (单据日期>=?) AND (单据日期<=?) AND (机构编号=?)");
    if (!m_material->key().isEmpty()) {
        sql += QStringLiteral(" AND (物料编号=?) Order By 序号");
        params << m_material->key();
    } else {
        sql += QStringLiteral(" Order By 物料编号,序号");
    }
    if (!progress.advance(QStringLiteral("正在读取出入库流水...")))
        return false;
    const db::RowSet rows = core::mainConnection().query(sql, params);
    if (!progress.advance())
        return false;
    m_result->setRowSet(rows);
    showTotals(*m_result, QStringLiteral("合计"));
    return true;
}

void Rep_LibFlowReportFrom::openRow(int row)
{
    if (m_result->rowCount() == 0 || row < 0) {
        core::showMessage(QStringLiteral("没有可以查看的记录, 请先输入条件进行查询后再进行查看!"));
        return;
    }
    const QString kind = m_result->value(row, QStringLiteral("单据类型")).toString();
    const QString number = m_result->value(row, QStringLiteral("对应单号")).toString();
    const QString component = kind == u"入库单"   ? QStringLiteral("Lib_ShowInLibNoteForm")
                              : kind == u"出库单" ? QStringLiteral("Lib_ShowOutLibNoteForm")
                              : kind == u"盘点单" ? QStringLiteral("Lib_ShowCheckLibNoteForm")
                                                  : QString();
    if (component.isEmpty())
        return;
    if (!openDocument(component, number))
        core::showMessage(
            QStringLiteral("本系统还没有提供%1的查看窗口, 暂时不能查看单据%2!").arg(kind, number));
}

void Rep_LibFlowReportFrom::printReport()
{
    // The materials that ever moved in the organisation, each once: a material moved in two
    // warehouses is one group, not two that each list all its rows.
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
    auto report = std::make_unique<print::Report>();
    report->loadFromFile(print::templatePath(QStringLiteral("出入库流水帐")));
    report->setDataset(QStringLiteral("MainDB"), materials);
    report->setDataset(QStringLiteral("SubDB"), m_result->toRowSet());
    report->setText(QStringLiteral("Memo2"), QStringLiteral("统计日期：") + shortDate(dateFrom()) +
                                                 QStringLiteral(" 至 ") + shortDate(dateTo()));
    core::writeOperationLog(QStringLiteral("打印出入库流水帐"));
    preview(std::move(report));
}

void Rep_LibFlowReportFrom::exportReport()
{
    QStringList fields, headings;
    for (const core::GridColumn& c : m_result->columns())
        fields << c.name(), headings << c.heading();
    const auto source = m_result->exportSource(fields, headings);
    exportSource(*source,
                 {{2, 3, QStringLiteral("(物料出入库流水帐)")},
                  {3, 2, shortDate(dateFrom())},
                  {3, 3, QStringLiteral("--至--")},
                  {3, 4, shortDate(dateTo())}},
                 QStringLiteral("导出出入库流水帐"));
}

} // namespace reports
