/*
 * Shows one stored delivery note read-only: the header through the base document form's fields,
 * and the lines in a grid of its own with a money total below it and a print command. openNote
 * opens the header in view mode, fills the line model from the delivery lines joined to the
 * material table for their descriptions, and sets the footer. applyExtras opens a note named by an
 * "open" extra. print builds its job from the loaded lines, so it prints what openNote last
 * loaded.
 */
#include "orders/Pro_ShowGoodsForm.h"

#include "core/LinesModel.h"
#include "core/MessageService.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/print/ReportPreview.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "masterdata/PickLists.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace orders {

using namespace core;

namespace {

const char* const kPayments[] = {"即结", "待付"};

// 客户编号 is shown under the caption 客户名称 and is picked from masterdata::clientList(); the note
// number is read-only.
const Field kHeader[] = {
    {.column = "送货单号", .caption = "送货单号:", .objectName = "Edit1", .editor = Editor::ReadOnlyText},
    {.column = "客户编号",
     .caption = "客户名称:",
     .objectName = "Edit2",
     .editor = Editor::Lookup,
     .at = {0, 1, 2},
     .pick = &masterdata::clientList()},
    {.column = "送货人", .caption = "送 货 人:", .objectName = "Edit3", .at = {1, 0}},
    {.column = "支付方式",
     .caption = "支付方式:",
     .objectName = "ComboBox1",
     .editor = Editor::Choice,
     .at = {1, 1},
     .choices = kPayments},
    {.column = "日期",
     .caption = "送货日期:",
     .objectName = "DateEdit1",
     .editor = Editor::Date,
     .at = {1, 2}},
    {.column = "备注", .caption = "备    注:", .objectName = "Edit4", .at = {2, 0, 3}},
};

// The constructor hides grid columns and sets widths by their index in this array, so reordering
// it moves those settings: widths go to columns 0 (生产单号) and 2 (物料描述). 应收单价 and 应收金额 are loaded
// but hidden. 开单金额 is the column that the footer and the print total sum.
const LineColumn kLines[] = {
    {.column = "生产单号"},
    {.column = "物料编号", .flags = Hidden},
    {.column = "物料描述"},
    {.column = "单位"},
    {.column = "送货数量", .kind = LineKind::Quantity},
    {.column = "应收单价", .kind = LineKind::Money, .flags = Hidden},
    {.column = "应收金额", .kind = LineKind::Money, .flags = Hidden},
    {.column = "开单单价", .title = "送货单价", .kind = LineKind::Money},
    {.column = "开单金额", .title = "金额合计", .kind = LineKind::Money, .flags = Total},
};

} // namespace

const DocumentForm& Pro_ShowGoodsForm::description()
{
    // Built once on the first call and shared by every window. It gives the base form no line
    // columns, because the lines are kept in m_storedLines instead.
    static const DocumentForm form = {
        .component = "Pro_ShowGoodsForm",
        .caption = "送货单查看",
        .prefix = "SG",
        .headerTable = "Pro_生产送货单主表",
        .numberColumn = "送货单号",
        .header = kHeader,
        .lineTable = "Pro_生产送货单子表",
        .lineKey = "序号",
        .lines = {},
    };
    return form;
}

Pro_ShowGoodsForm::Pro_ShowGoodsForm(QWidget* parent)
    : DocumentEntryForm(description(), parent), m_storedLines(new LinesModel(kLines, this)),
      m_storedGrid(new QTableView(this)), m_footer(new QLabel(this))
{
    // The base class's line grid stays in the layout, hidden, because its position is used below
    // to place this window's own grid.
    lineGrid()->hide();
    totalsLabel()->hide();
    m_storedGrid->setObjectName(QStringLiteral("DeliveryGrid"));
    m_storedGrid->setModel(m_storedLines);
    m_storedGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_storedGrid->setAlternatingRowColors(true);
    m_storedGrid->verticalHeader()->setDefaultSectionSize(22);
    for (size_t c = 0; c < std::size(kLines); ++c)
        m_storedGrid->setColumnHidden(int(c), kLines[c].has(Hidden));
    m_storedGrid->setColumnWidth(0, 120);
    m_storedGrid->setColumnWidth(2, 200);
    // Stretch factor 1 lets the grid take the free height; the footer is inserted right after it.
    body()->insertWidget(body()->indexOf(lineGrid()), m_storedGrid, 1);
    m_footer->setObjectName(QStringLiteral("DeliveryTotals"));
    m_footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    body()->insertWidget(body()->indexOf(m_storedGrid) + 1, m_footer);
    // 打印 and 退出 only.
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4"})
        hideCommand(QString::fromUtf8(name));
    // print() itself checks the 打印 right and returns on an empty note number, so the button may be
    // pressed before any note is open.
    addCommand(
        QStringLiteral("ToolButton5"), QStringLiteral("打印"), QStringLiteral("按下本钮将会打印送货单！"),
        QStyle::SP_FileDialogListView, [this] { print(); }, Needs::Nothing, {},
        QStringLiteral("ToolButton7"));
}

bool Pro_ShowGoodsForm::openNote(const QString& number)
{
    // When open fails, nothing is loaded and any previously loaded lines stay in the grid.
    if (!open(number, Mode::View))
        return false;
    try {
        // The LEFT OUTER JOIN keeps delivery lines whose material has no row in the organisation's
        // material table; their 物料描述 is then null. The organisation test sits in ON rather than
        // WHERE, so it narrows only the join. The lines come ordered by 序号, which is also the
        // model's key.
        m_storedLines->load(
            connection().query(
                QStringLiteral("SELECT Bas_物料信息表.物料描述, Pro_生产送货单子表.* FROM "
                               "Pro_生产送货单子表 LEFT OUTER JOIN  Bas_物料信息表 ON "
                               "Pro_生产送货单子表.物料编号 = Bas_物料信息表.物料编号 AND "
                               "Bas_物料信息表.机构编号 = ? Where (Pro_生产送货单子表.送货单号=?) "
                               "Order By Pro_生产送货单子表.序号"),
                {Session::current().organisation, number}),
            QStringLiteral("序号"));
    } catch (const db::Error& e) {
        // The header is already open at this point; only the lines and the footer keep their
        // previous content.
        core::showDatabaseError(e, QStringLiteral("读取送货单"));
        return false;
    }
    // For example, amounts of 100.5 and 20.25 give "金额合计:  120.75".
    m_footer->setText(
        QStringLiteral("金额合计:  %1")
            .arg(QString::number(roundTo(m_storedLines->total(QStringLiteral("开单金额")), 2), 'f', 2)));
    return true;
}

void Pro_ShowGoodsForm::applyExtras(const QVariantMap& extras)
{
    QVariantMap rest = extras;
    // open is taken out of a copy, so the base class never sees it. An absent key gives an empty
    // number and nothing is opened. The base applies the rest first.
    const QString number = rest.take(QStringLiteral("open")).toString();
    DocumentEntryForm::applyExtras(rest);
    if (!number.isEmpty())
        openNote(number);
}

QWidget* Pro_ShowGoodsForm::print()
{
    if (!checkRight(QStringLiteral("打印")))
        return nullptr;
    const QString number = documentNumber();
    if (number.isEmpty())
        return nullptr;
    print::ShortOrA4Print job;
    job.reportName = QStringLiteral("送货单");
    job.templateName = QStringLiteral("送货单");
    job.keyColumn = QStringLiteral("Pro_生产送货单主表.送货单号");
    job.subKeyColumn = QStringLiteral("Pro_生产送货单子表.送货单号");
    job.number = number;
    // The view prints its unit prices with three decimals.
    job.priceDecimals = 3;
    job.productionNoteColumn = true;
    const LinesModel* m = m_storedLines;
    // Each amount is rounded to two places, while quantity and price are passed as loaded; 生产单号
    // goes last, for the production-note column.
    for (int r = 0; r < m->rowCount(); ++r)
        job.lines.append({m->value(r, QStringLiteral("物料描述")).toString(),
                          m->value(r, QStringLiteral("单位")).toString(),
                          m->value(r, QStringLiteral("送货数量")).toDouble(),
                          m->value(r, QStringLiteral("开单单价")).toDouble(),
                          roundTo(m->value(r, QStringLiteral("开单金额")).toDouble(), 2),
                          m->value(r, QStringLiteral("生产单号")).toString()});
    // The total rounds the sum of the unrounded amounts, so it can differ by a cent from adding
    // the rounded line amounts printed above it.
    job.total = roundTo(m->total(QStringLiteral("开单金额")), 2);
    return print::printShortOrA4(connection(), job, this);
}

} // namespace orders
