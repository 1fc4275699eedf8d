#include "admin/Sys_FindWorkflowForm.h"

namespace admin {

core::QueryDescription Sys_FindWorkflowForm::description()
{
    using core::Filter;
    using core::Format;
    using core::QueryTool;
    core::QueryDescription d;
    d.component = "Sys_FindWorkflowForm";
    d.caption = "操作流水查询";
    d.select = "SELECT * FROM Sys_操作流水表";
    d.tables = {QStringLiteral("Sys_操作流水表")};
    d.filters = {
        // An emptied date box takes its default back when left; a text that is no date
        // becomes today.
        Filter{.kind = Filter::Kind::DateRange,
               .caption = "日期(起)",
               .column = "发生时间",
               .objectName = "DateTimePicker1",
               .toCaption = "日期(止)",
               .toObjectName = "DateTimePicker2",
               .span = 5,
               .restoreWhenEmpty = true,
               // The bound is midnight after 日期(止), included: a row stamped exactly then
               // shows here and in the next day's query.
               .holdsMidnightAfter = true},
        // The log stores the user's name, so the user number finds nothing here.
        Filter{.kind = Filter::Kind::Contains,
               .caption = "操作员",
               .column = "操作员",
               .objectName = "Edit1",
               .width = 90},
        Filter{.kind = Filter::Kind::Contains,
               .caption = "业务内容",
               .column = "操作内容",
               .objectName = "Edit2",
               .width = 200},
    };
    d.columns = {
        {"发生时间", nullptr, Format::DateTime, 140},
        {"操作内容", nullptr, Format::Text, 460},
        {"操作员", nullptr, Format::Text, 90},
    };
    d.orderBy = "序号 DESC";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::Close, "ToolButton2", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    d.runOnOpen = false;
    return d;
}

Sys_FindWorkflowForm::Sys_FindWorkflowForm(QWidget* parent) : core::QueryForm(description(), {}, parent) {}

} // namespace admin
