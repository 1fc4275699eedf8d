/*
 * Derives the payables query from the receivables description, overwriting its tables, date
 * column, grid columns, footer, ordering, opened view, tools and export, and reuses the
 * receivables window's party picker and state buttons through its protected constructor. Settings
 * not overwritten, such as the date range's captions and span and runOnOpen being off, carry over
 * unchanged.
 */
#include "finance/Cas_FindMustPayMemoryForm.h"

#include "masterdata/PickLists.h"

namespace finance {

core::QueryDescription Cas_FindMustPayMemoryForm::description()
{
    using core::FooterItem;
    using core::Format;
    using core::QueryTool;
    core::QueryDescription d = Cas_FindMustGetMemoryForm::description();
    d.component = "Cas_FindMustPayMemoryForm";
    d.caption = "应付款查询";
    d.select =
        "SELECT DISTINCT Bas_供应商信息表.供应商名称, Cas_应付款信息表.* FROM Cas_应付款信息表 "
        "LEFT OUTER JOIN Bas_供应商信息表 ON Cas_应付款信息表.供应商编号 = Bas_供应商信息表.供应商编号";
    d.tables = {QStringLiteral("Cas_应付款信息表"), QStringLiteral("Bas_供应商信息表")};
    d.organisationColumn = "Cas_应付款信息表.机构编号";
    // The base description declares one filter, the date range, so index 0 is it; only its column
    // is moved to the payables table.
    d.filters[0].column = "Cas_应付款信息表.日期";
    d.columns = {
        {"日期", nullptr, Format::Date, 90},
        {"对应单号", nullptr, Format::Text, 110},
        {"供应商名称", nullptr, Format::Text, 160},
        {"入库单号", nullptr, Format::Text, 110},
        {"单据金额", nullptr, Format::Money, 90, true},
        {"已付金额", nullptr, Format::Money, 90, true},
        {"完成标志", nullptr, Format::Flag, 60},
    };
    d.footer = {{FooterItem::Kind::Label, "合计"},
                {FooterItem::Kind::Sum, "单据金额: ", "单据金额"},
                {FooterItem::Kind::Sum, "已付金额: ", "已付金额"}};
    d.orderBy = "Cas_应付款信息表.序号";
    d.rowKey = "Cas_应付款信息表.序号";
    d.openComponent = "Lib_ShowInLibNoteForm";
    d.keyColumn = "入库单号";
    // Only 查询 and 关闭 remain, so the payables window has no export.
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    // Cleared together with the export button, so no receivables titles carry over.
    d.exportTo = {};
    return d;
}

// With 供应商编号 as the party column, ownConditions filters Cas_应付款信息表.供应商编号 by the provider picked,
// and 完成标志 on the same table.
Cas_FindMustPayMemoryForm::Cas_FindMustPayMemoryForm(QWidget* parent)
    : Cas_FindMustGetMemoryForm(
          description(),
          {&masterdata::providerList(), "应付款查询", "供应商", "Cas_应付款信息表", "供应商编号"}, parent)
{
}

} // namespace finance
