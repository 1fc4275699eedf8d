/*
 * The 生产领料录入 list: approved, unfinished production notes from the shared task query.
 */
#include "production/Pro_ListProductNotePlanForm.h"

#include "production/Pro_ListProductNoteEditFrom.h"

namespace production {

using namespace core;

// Picking a row with 选择 opens the material-plan entry window on that note. 领料标志 shows whether a
// note already has a plan.
QueryDescription Pro_ListProductNotePlanForm::description()
{
    QueryDescription d = productNoteTaskList();
    d.component = "Pro_ListProductNotePlanForm";
    d.caption = "生产领料录入";
    d.conditions = [](const QueryForm&) {
        return QList<Condition>{Condition::equals(QStringLiteral("Pro_生产单主表.完成标志"), 0),
                                Condition::equals(QStringLiteral("Pro_生产单主表.通过标志"), 1)};
    };
    d.columns = {
        {"生产单号", nullptr, Format::Text, 130}, {"单据日期", nullptr, Format::Date, 86},
        {"客户名称", nullptr, Format::Text, 130}, {"物料描述", "成品名称", Format::Text, 160},
        {"单位", nullptr, Format::Text, 50},      {"订单数量", nullptr, Format::OneDecimal, 70},
        {"领料标志", nullptr, Format::Flag, 60},  {"制单员", nullptr, Format::Text, 70},
    };
    d.openComponent = "Pro_EnterMaterialPlanForm";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::View, "ToolButton2", "选择", "按下本按钮将会为选中的生产单录入领料计划!"},
        {QueryTool::Command::Close, "ToolButton4", "关闭", "按下本按钮将会关闭本窗口!"},
    };
    return d;
}

// No row actions: opening a note is the only thing done from this list.
Pro_ListProductNotePlanForm::Pro_ListProductNotePlanForm(QWidget* parent)
    : QueryForm(description(), {}, parent)
{
}

} // namespace production
