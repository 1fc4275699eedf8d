/*
 * Describes the receivables query and extends the shared query form with a party picker and three
 * state radio buttons, placed on a new row of the form's condition area. The protected constructor
 * takes a Party, so a subclass can reuse the same widgets over another ledger table and pick list.
 * At query time ownConditions turns the radio choice and the picked party into equality conditions
 * on that table, alongside the description's date filter. The window opens empty; the user sets
 * the conditions and presses 查询.
 */
#include "finance/Cas_FindMustGetMemoryForm.h"

#include "core/LookupBox.h"
#include "masterdata/PickLists.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace finance {

core::QueryDescription Cas_FindMustGetMemoryForm::description()
{
    using core::Filter;
    using core::FooterItem;
    using core::Format;
    using core::QueryTool;
    core::QueryDescription d;
    d.component = "Cas_FindMustGetMemoryForm";
    d.caption = "应收款查询";
    // 应收差额 is worked out per row, for example 单据金额 500 and 已收金额 200 give 300; the footer sums it
    // by that alias. The outer join keeps a receivable whose client row is missing, with an empty
    // 客户名称.
    d.select = "SELECT Bas_客户信息表.客户名称, Cas_应收款信息表.*, "
               "Cas_应收款信息表.单据金额 - Cas_应收款信息表.已收金额 AS 应收差额 FROM Cas_应收款信息表 "
               "LEFT OUTER JOIN Bas_客户信息表 ON Cas_应收款信息表.客户编号 = Bas_客户信息表.客户编号";
    d.tables = {QStringLiteral("Cas_应收款信息表"), QStringLiteral("Bas_客户信息表")};
    d.organisationColumn = "Cas_应收款信息表.机构编号";
    d.filters = {Filter{.kind = Filter::Kind::DateRange,
                        .caption = "日期(起)",
                        .column = "Cas_应收款信息表.日期",
                        .objectName = "DateTimePicker1",
                        .toCaption = "日期(止)",
                        .toObjectName = "DateTimePicker2",
                        .span = 30}};
    d.columns = {
        {"日期", nullptr, Format::Date, 90},
        {"订单编号", nullptr, Format::Text, 110},
        {"客户名称", nullptr, Format::Text, 150},
        {"对应单号", nullptr, Format::Text, 110},
        {"单据金额", nullptr, Format::Money, 85, true},
        {"已收金额", nullptr, Format::Money, 85, true},
        {"应收差额", "应收款差额", Format::Money, 85, true},
        {"完成标志", nullptr, Format::Flag, 60},
        {"单据类别", nullptr, Format::Text, 70},
    };
    // One label followed by three sums, each a caption and the column summed, the last over the
    // computed 应收差额.
    d.footer = {{FooterItem::Kind::Label, "合计"},
                {FooterItem::Kind::Sum, "单据金额: ", "单据金额"},
                {FooterItem::Kind::Sum, "已收金额: ", "已收金额"},
                {FooterItem::Kind::Sum, "应收款差额: ", "应收差额"}};
    d.orderBy = "Cas_应收款信息表.序号";
    // The order behind the receivable, in the order view.
    d.openComponent = "Pro_ShowOrderFrom";
    d.keyColumn = "订单编号";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::Export, "ToolButton2", "导出", "按下本按钮将会把查询结果导出到Excel电子表格!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    // The title cells fill the two rows above headerRow 3: the caption in row 1, the date span in
    // row 2, with the braces naming the date pickers by object name; export is refused with
    // notQueriedMessage until a query has run.
    d.exportTo = {.titles = {{1, 3, "(应收款查询)"},
                             {2, 2, "{DateTimePicker1}"},
                             {2, 3, "--至--"},
                             {2, 4, "{DateTimePicker2}"}},
                  .headerRow = 3,
                  .notQueriedMessage = "请先进行统计，再导出Excel电子表格。"};
    // Nothing is read until 查询 is pressed, so the client and state can be chosen first.
    d.runOnOpen = false;
    return d;
}

// The client pick list, the tag and label 客户名称, and the ledger table with its party column 客户编号
// drive the shared widgets below.
Cas_FindMustGetMemoryForm::Cas_FindMustGetMemoryForm(QWidget* parent)
    : Cas_FindMustGetMemoryForm(
          description(),
          {&masterdata::clientList(), "应收款查询", "客户名称", "Cas_应收款信息表", "客户编号"}, parent)
{
}

// Every widget is created with this window as parent; the radio buttons are moved into their own
// container further down.
Cas_FindMustGetMemoryForm::Cas_FindMustGetMemoryForm(const core::QueryDescription& description,
                                                     const Party& party, QWidget* parent)
    : core::QueryForm(description, {}, parent), m_client(new core::LookupBox(this)),
      m_open(new QRadioButton(QStringLiteral("未完成"), this)),
      m_settled(new QRadioButton(QStringLiteral("已完成"), this)),
      m_all(new QRadioButton(QStringLiteral("全部"), this)), m_table(QString::fromUtf8(party.table)),
      m_partyColumn(QString::fromUtf8(party.column))
{
    // party.list is dereferenced without a check, so it must not be null.
    const core::PickList& clients = *party.list;
    m_client->setObjectName(QStringLiteral("Edit1"));
    // The box takes its key and shown text from the pick list's own key and text columns.
    m_client->setPickList(&clients, QString::fromUtf8(party.tag), QString::fromUtf8(clients.keyColumn),
                          QString::fromUtf8(clients.textColumn));
    m_client->setMinimumWidth(180);
    m_open->setObjectName(QStringLiteral("RadioButton1"));
    m_settled->setObjectName(QStringLiteral("RadioButton2"));
    m_all->setObjectName(QStringLiteral("RadioButton3"));
    // With 全部 checked from the start, ownConditions adds no state condition until the user picks
    // another button.
    m_all->setChecked(true);

    QGridLayout* area = conditionArea();
    // The party row goes below whatever rows the description's filters already occupy.
    const int row = area->rowCount();
    auto* label = new QLabel(QString::fromUtf8(party.label), this);
    label->setBuddy(m_client);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    area->addWidget(label, row, 0);
    // The lookup spans grid columns 1 to 3 and the state buttons columns 4 to 6, so both share the
    // one new row.
    area->addWidget(m_client, row, 1, 1, 3);
    auto* states = new QWidget(this);
    auto* statesLayout = new QHBoxLayout(states);
    statesLayout->setContentsMargins(0, 0, 0, 0);
    // Reparenting puts all three buttons under one parent, which is what makes Qt's auto-exclusive
    // radio buttons act as one group.
    for (QRadioButton* b : {m_open, m_settled, m_all}) {
        b->setParent(states);
        statesLayout->addWidget(b);
    }
    statesLayout->addStretch(1);
    area->addWidget(states, row, 4, 1, 3);
}

// 未完成 adds 完成标志 = 0, 已完成 adds 完成标志 = 1, 全部 adds nothing; a picked party adds its column. For
// example 未完成 with client key C01 gives 完成标志 = 0 and Cas_应收款信息表.客户编号 = C01.
QList<core::Condition> Cas_FindMustGetMemoryForm::ownConditions()
{
    QList<core::Condition> out;
    if (m_open->isChecked())
        out << core::Condition::equals(m_table + QStringLiteral(".完成标志"), 0);
    else if (m_settled->isChecked())
        out << core::Condition::equals(m_table + QStringLiteral(".完成标志"), 1);
    const QString party = m_client->key().toString();
    // An empty key, no party picked, lists every party.
    if (!party.isEmpty())
        out << core::Condition::equals(m_table + u'.' + m_partyColumn, party);
    return out;
}

} // namespace finance
