#include "orders/Pro_ListOrderForm.h"

namespace orders {

core::QueryDescription Pro_ListOrderForm::description()
{
    using core::Filter;
    using core::Format;
    using core::QueryTool;
    core::QueryDescription d;
    d.component = "Pro_ListOrderForm";
    d.caption = "订货单修改";
    d.select = "SELECT 订单编号, 填单日期, 客户名称, 制单人, 交活日期, 结算方式, 备注 FROM Pro_订货单主表";
    d.tables = {QStringLiteral("Pro_订货单主表")};
    // The orders of one client; Enter in the box runs the query.
    d.filters = {Filter{.kind = Filter::Kind::Contains,
                        .caption = "客户名称",
                        .column = "客户名称",
                        .objectName = "Edit1",
                        .width = 200}};
    d.columns = {
        {"订单编号", nullptr, Format::Text, 110},   {"填单日期", nullptr, Format::Date, 86},
        {"交活日期", "交货日期", Format::Date, 86}, {"客户名称", nullptr, Format::Text, 180},
        {"结算方式", nullptr, Format::Text, 70},    {"制单人", nullptr, Format::Text, 70},
        {"备注", nullptr, Format::Text, 200},
    };
    d.orderBy = "订单编号";
    d.keyColumn = "订单编号";
    // 订货单生成 opens the production-note generation on the chosen order, which the list no
    // longer offers once its notes are written. 送货单录入: the delivery window that opened
    // the list takes the chosen order's lines.
    d.targets = {{"订货单修改", "Pro_EditOrderForm"},
                 {"订货单审批", "Pro_CheckOrderForm"},
                 {"订货单生成", "Pro_BuilderOrderForm"},
                 {"送货单录入", "Pro_EnterSendGoodsForm"}};
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::Choose, "ToolButton2", "选择", "按下本按钮将会选择当前记录进行处理!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    return d;
}

Pro_ListOrderForm::Pro_ListOrderForm(QWidget* parent) : core::QueryForm(description(), {}, parent) {}

} // namespace orders
