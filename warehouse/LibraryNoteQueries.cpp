/*
 * Builds, on each call, the toolbar and the filter list that the in-library and out-library query
 * windows share, so each window gets lists of its own.
 */
#include "warehouse/LibraryNoteQueries.h"

namespace warehouse {

using core::Filter;
using core::Format;
using core::QueryTool;

QList<QueryTool> noteQueryTools()
{
    // Only 查询 gets a shortcut (F5); the four commands come back in the order listed here.
    return {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::View, "ToolButton2", "查看",
         "按下本按钮将会在新的窗口中查看选择记录的详细信息!"},
        {QueryTool::Command::Export, "ToolButton4", "导出", "按下本按钮将会把查询结果导出到Excel电子表格!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
}

// A span of dates and a word looked for in the column chosen; the type is searched by its name.
QList<Filter> noteQueryFilters(const char* dateColumn, int span, QStringList searchColumns)
{
    // The date range uses span as given, and the search text is trimmed; searchColumns is taken by
    // value and moved in, so the caller keeps its own list.
    return {
        Filter{.kind = Filter::Kind::DateRange,
               .caption = "日期(起)",
               .column = dateColumn,
               .objectName = "DateTimePicker1",
               .toCaption = "日期(止)",
               .toObjectName = "DateTimePicker2",
               .span = span},
        Filter{.kind = Filter::Kind::ColumnSearch,
               .caption = "查询条件",
               .column = "Bas_移动类型表.类型名称",
               .objectName = "Edit1",
               .trimmed = true,
               .chooserObjectName = "ComboBox1",
               .searchColumns = std::move(searchColumns)},
    };
}

} // namespace warehouse
