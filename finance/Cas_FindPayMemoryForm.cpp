/*
 * Describes the payment search window to the shared query form: a date range, a column search that
 * can reach into the payment's lines, the grid columns and footer, the tool buttons and the export
 * layout. Choosing a row and pressing 查看 opens the payment through openComponent and keyColumn.
 * The constructor only adds a status tip to the grid the form builds.
 */
#include "finance/Cas_FindPayMemoryForm.h"

#include <QTableView>

namespace finance {

core::QueryDescription Cas_FindPayMemoryForm::description()
{
    using core::Filter;
    using core::FooterItem;
    using core::Format;
    using core::QueryTool;
    core::QueryDescription d;
    d.component = "Cas_FindPayMemoryForm";
    d.caption = "付款单查询";
    // One row per payment, the lines joined only to be searched: a payment without lines is
    // found too, and no payment is counted or summed once per line.
    d.select = "SELECT DISTINCT Cas_付款单主表.* FROM Cas_付款单主表 "
               "LEFT OUTER JOIN Cas_付款单子表 ON Cas_付款单主表.付款单号 = Cas_付款单子表.付款单号";
    d.tables = {QStringLiteral("Cas_付款单主表"), QStringLiteral("Cas_付款单子表")};
    d.organisationColumn = "Cas_付款单主表.机构编号";
    // The date range comes first and the column search second, each with the object names its
    // boxes are given.
    d.filters = {
        Filter{.kind = Filter::Kind::DateRange,
               .caption = "日期(起)",
               .column = "Cas_付款单主表.日期",
               .objectName = "DateTimePicker1",
               .toCaption = "日期(止)",
               .toObjectName = "DateTimePicker2",
               .span = 7},
        Filter{.kind = Filter::Kind::ColumnSearch,
               .caption = "查询条件",
               .column = "Cas_付款单主表.付款单号",
               .objectName = "Edit1",
               .trimmed = true,
               .chooserObjectName = "ComboBox1",
               .searchColumns =
                   {QStringLiteral("Cas_付款单主表.付款单号"), QStringLiteral("Cas_付款单主表.收款人"),
                    QStringLiteral("Cas_付款单主表.款项类别"), QStringLiteral("Cas_付款单主表.账号"),
                    QStringLiteral("Cas_付款单子表.对应单号"), QStringLiteral("Cas_付款单子表.入库单号"),
                    QStringLiteral("Cas_付款单子表.单据类型")}},
    };
    // 账号 is headed 付款账号; the others show under their own names.
    d.columns = {
        {"日期", nullptr, Format::Date, 90},     {"付款单号", nullptr, Format::Text, 125},
        {"收款人", nullptr, Format::Text, 150},  {"付款金额", nullptr, Format::Money, 90, true},
        {"账号", "付款账号", Format::Text, 120}, {"款项摘要", nullptr, Format::Text, 150},
        {"款项类别", nullptr, Format::Text, 80},
    };
    // Because each payment is one row, 付款单数 is the number of payments found and 付款金额 their total.
    d.footer = {{FooterItem::Kind::Label, "合计"},
                {FooterItem::Kind::Count, "付款单数: "},
                {FooterItem::Kind::Sum, "付款金额: ", "付款金额"}};
    d.orderBy = "Cas_付款单主表.付款单号";
    d.openComponent = "Cas_ShowPayMemoryForm";
    // The row's 付款单号 identifies the payment opened in Cas_ShowPayMemoryForm.
    d.keyColumn = "付款单号";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::View, "ToolButton2", "查看",
         "按下本按钮将会在新的窗口中查看选择记录的详细信息!"},
        {QueryTool::Command::Export, "ToolButton4", "导出", "按下本按钮将会把查询结果导出到Excel电子表格!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    // The header row and the rows, nothing above them; whatever the window holds goes out.
    d.exportTo = {.titles = {},
                  .headerRow = 1,
                  .notInstalledMessage = "你没有安装微软件的EXCEL200以上程序!不存在！",
                  .needsQuery = false};
    return d;
}

Cas_FindPayMemoryForm::Cas_FindPayMemoryForm(QWidget* parent) : core::QueryForm(description(), {}, parent)
{
    // The tip is set on the grid the form built from the description, after the base constructor
    // has run.
    grid()->setStatusTip(QStringLiteral("双击表中记录查看付款单!"));
}

} // namespace finance
