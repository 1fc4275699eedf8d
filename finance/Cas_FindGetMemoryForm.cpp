/*
 * Builds the receipt search window entirely from data: a description of the query, its filters,
 * grid columns, tool buttons and export layout is handed to the shared query form, which does the
 * querying, filtering, exporting and opening of a chosen receipt. The constructor adds nothing of
 * its own beyond passing the description on with no row actions.
 */
#include "finance/Cas_FindGetMemoryForm.h"

namespace finance {

core::QueryDescription Cas_FindGetMemoryForm::description()
{
    using core::Filter;
    using core::Format;
    using core::QueryTool;
    core::QueryDescription d;
    d.component = "Cas_FindGetMemoryForm";
    d.caption = "收款单查询";
    // One row per receipt, though a search may look through its lines.
    d.select = "SELECT DISTINCT Cas_收款单主表.* FROM Cas_收款单主表 "
               "LEFT OUTER JOIN Cas_收款单子表 ON Cas_收款单主表.收款单号 = Cas_收款单子表.收款单号";
    // Both the header and the lines table are named because the search filter reaches into columns
    // of each.
    d.tables = {QStringLiteral("Cas_收款单主表"), QStringLiteral("Cas_收款单子表")};
    d.organisationColumn = "Cas_收款单主表.机构编号";
    d.filters = {
        Filter{.kind = Filter::Kind::DateRange,
               .caption = "日期(起)",
               .column = "Cas_收款单主表.日期",
               .objectName = "DateTimePicker1",
               .toCaption = "日期(止)",
               .toObjectName = "DateTimePicker2",
               .span = 7},
        // The receivable's and the order's numbers are the lines'.
        Filter{.kind = Filter::Kind::ColumnSearch,
               .caption = "查询条件",
               .column = "Cas_收款单主表.收款单号",
               .objectName = "Edit1",
               .trimmed = true,
               .chooserObjectName = "ComboBox1",
               .searchColumns = {QStringLiteral("Cas_收款单主表.收款单号"),
                                 QStringLiteral("Cas_收款单主表.付款人"),
                                 QStringLiteral("Cas_收款单主表.款项类别"),
                                 QStringLiteral("Cas_收款单子表.对应单号"),
                                 QStringLiteral("Cas_收款单子表.订单编号")}},
    };
    // Where the second field is set, the grid heads that column with it instead of the column's
    // name: 账号 is shown as 收款账号.
    d.columns = {
        {"日期", nullptr, Format::Date, 90},
        {"收款单号", nullptr, Format::Text, 125},
        {"付款人", nullptr, Format::Text, 130},
        {"收款类型", nullptr, Format::Text, 60},
        {"收款金额", nullptr, Format::Money, 90, true},
        {"款项类别", nullptr, Format::Text, 80},
        {"账号", "收款账号", Format::Text, 120},
        {"款项摘要", nullptr, Format::Text, 140},
        {"制单人", nullptr, Format::Text, 70},
    };
    d.orderBy = "Cas_收款单主表.收款单号";
    d.openComponent = "Cas_ShowGetMemoryForm";
    // Goes with openComponent: the selected row's 收款单号 identifies the receipt opened in
    // Cas_ShowGetMemoryForm.
    d.keyColumn = "收款单号";
    // The buttons are known by their object names, not by list position: 导出 is ToolButton4 though
    // it is listed before 关闭, ToolButton3; only 查询 carries a shortcut, F5.
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::View, "ToolButton2", "查看",
         "按下本按钮将会在新的窗口中查看选择记录的详细信息!"},
        {QueryTool::Command::Export, "ToolButton4", "导出", "按下本按钮将会把查询结果导出到Excel电子表格!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    // The sheet holds the header row and the rows, nothing above them; whatever the window
    // holds goes out, queried or not.
    d.exportTo = {.titles = {},
                  .headerRow = 1,
                  .notInstalledMessage = "你没有安装微软件的EXCEL200以上程序!不存在！",
                  .needsQuery = false};
    return d;
}

// The empty list means no row actions: every button here is one of the form's standard commands.
Cas_FindGetMemoryForm::Cas_FindGetMemoryForm(QWidget* parent) : core::QueryForm(description(), {}, parent) {}

} // namespace finance
