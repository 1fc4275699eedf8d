/*
 * Two query windows are described here, each built by its static description() and handed to
 * core::QueryForm by its constructor. Pro_FindSendGoodsForm lists delivery notes with their
 * client's name, filtered by a text search over six columns picked in ComboBox1 and by a date
 * range. Its 查看 opens Pro_ShowGoodsForm on the row's 送货单号. Pro_FindGoodsInfoForm lists materials
 * with their stock, filtered by a client chooser fed from kClients. Its conditions lambda adds a
 * client-number bound whenever no client is chosen, and its result can be exported with titles.
 */
#include "orders/DeliveryQueries.h"

#include "core/ChooserBox.h"
#include "core/ColumnChooser.h"

namespace orders {

using core::Condition;
using core::Filter;
using core::Format;
using core::QueryTool;

namespace {

// Turns a UTF-8 literal into a QString; the table and column names are Chinese text, so they need
// the UTF-8 conversion.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The organisation's clients, chosen by name.
const core::ChooserSource kClients = {
    .statement = "SELECT 客户编号, 客户名称 FROM Bas_客户信息表 Where (机构编号=?) Order By 客户名称",
    .keyColumn = "客户编号",
    .text = "{客户名称}",
    .blankFirst = true,
};

} // namespace

// Built fresh on each call, so every window made gets its own copy of the description.
core::QueryDescription Pro_FindSendGoodsForm::description()
{
    core::QueryDescription d;
    d.component = "Pro_FindSendGoodsForm";
    d.caption = "送货单查询";
    // With the LEFT OUTER JOIN, a note whose client number matches no client still appears, with
    // an empty 客户名称.
    d.select =
        "SELECT Bas_客户信息表.客户名称, Pro_生产送货单主表.*  FROM Pro_生产送货单主表 LEFT OUTER JOIN "
        "Bas_客户信息表 ON Pro_生产送货单主表.客户编号 = Bas_客户信息表.客户编号";
    d.tables = {s("Pro_生产送货单主表"), s("Bas_客户信息表")};
    // The column is qualified with its table because the joined client table also has a 机构编号
    // column, as kClients' statement shows.
    d.organisationColumn = "Pro_生产送货单主表.机构编号";
    d.filters = {
        Filter{.kind = Filter::Kind::ColumnSearch,
               .caption = "查询内容",
               .objectName = "Edit1",
               .chooserObjectName = "ComboBox1",
               .searchColumns = {s("Pro_生产送货单主表.送货单号"), s("Bas_客户信息表.客户名称"),
                                 s("Pro_生产送货单主表.送货人"), s("Pro_生产送货单主表.出库单号"),
                                 s("Pro_生产送货单主表.支付方式"), s("Pro_生产送货单主表.备注")}},
        Filter{.kind = Filter::Kind::DateRange,
               .caption = "日期(起)",
               .column = "Pro_生产送货单主表.日期",
               .objectName = "DateTimePicker1",
               .toCaption = "日期(止)",
               .toObjectName = "DateTimePicker2",
               .span = 7},
    };
    d.columns = {{"送货单号", nullptr, Format::Text, 110}, {"日期", nullptr, Format::Date, 86},
                 {"客户名称", nullptr, Format::Text, 180}, {"出库单号", nullptr, Format::Text, 110},
                 {"送货人", nullptr, Format::Text, 80},    {"出库标志", nullptr, Format::Flag, 60}};
    d.orderBy = "Pro_生产送货单主表.送货单号";
    d.openComponent = "Pro_ShowGoodsForm";
    // The value of this column in the chosen row is what 查看 passes to the component opened.
    d.keyColumn = "送货单号";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::View, "ToolButton2", "查看",
         "按下本按钮将会在新的窗口中查看选择记录的详细信息!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    return d;
}

Pro_FindSendGoodsForm::Pro_FindSendGoodsForm(QWidget* parent) : core::QueryForm(description(), {}, parent) {}

core::QueryDescription Pro_FindGoodsInfoForm::description()
{
    core::QueryDescription d;
    d.component = "Pro_FindGoodsInfoForm";
    d.caption = "成品信息查询";
    // A material with no stock row still appears once, with empty stock fields. DISTINCT removes
    // only rows that repeat in every selected column.
    d.select =
        "SELECT DISTINCT  Bas_物料信息表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格,  "
        "Bas_物料信息表.单位, Lib_库存信息表.实有库存, Lib_库存信息表.仓库编号,  Lib_库存信息表.库存成本 "
        "FROM "
        "Bas_物料信息表 LEFT OUTER JOIN Lib_库存信息表 ON Bas_物料信息表.物料编号 = Lib_库存信息表.物料编号";
    d.tables = {s("Bas_物料信息表"), s("Lib_库存信息表")};
    d.organisationColumn = "Bas_物料信息表.机构编号";
    // kClients puts a blank entry first, so index 0 of Edit1 means no client.
    d.filters = {Filter{.kind = Filter::Kind::Choose,
                        .caption = "客户名称",
                        .column = "Bas_物料信息表.客户编号",
                        .objectName = "Edit1",
                        .width = 220,
                        .chooser = &kClients}};
    // Without a client: every material that belongs to some client (a client number above
    // the empty text).
    d.conditions = [](const core::QueryForm& window) {
        QList<Condition> out;
        auto* client = window.findChild<core::ChooserBox*>(QStringLiteral("Edit1"));
        // Index 0 is the blank entry and -1 is no selection. A box that cannot be found is treated
        // the same way. With a real client chosen, this lambda adds nothing.
        if (!client || client->currentIndex() <= 0) {
            Condition some;
            some.column = s("Bas_物料信息表.客户编号");
            some.op = Condition::Op::AtLeast;
            some.value = s(" ");
            out << some;
        }
        return out;
    };
    d.columns = {{"物料编号", nullptr, Format::Text, 90},     {"物料描述", nullptr, Format::Text, 200},
                 {"规格", nullptr, Format::Text, 110},        {"单位", nullptr, Format::Text, 50},
                 {"实有库存", nullptr, Format::Quantity, 80}, {"库存成本", nullptr, Format::Money, 90, true}};
    d.orderBy = "Bas_物料信息表.物料编号";
    d.rowKey = "";
    // {Edit1} takes the client box's text, so the first title names the chosen client.
    d.exportTo.titles = {{1, 2, "{Edit1} 成品清单"}, {2, 2, "{今天}"}};
    d.exportTo.headerRow = 3;
    d.exportTo.logText = "导出客户成品清单";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::Export, "ToolButton2", "导出", "按下本按钮将会把查询结果导出到EXCEL电子表格!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    // The window opens empty; rows appear only after 查询 or F5.
    d.runOnOpen = false;
    return d;
}

Pro_FindGoodsInfoForm::Pro_FindGoodsInfoForm(QWidget* parent) : core::QueryForm(description(), {}, parent) {}

} // namespace orders
