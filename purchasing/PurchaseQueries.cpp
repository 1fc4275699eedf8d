/*
 * Builds the query descriptions of the two purchase-note list windows. purchaseNoteQuery supplies
 * the joined select, the searched columns and the order, and each window's description() adds its
 * own conditions, columns, the window its chosen row opens and its toolbar. Each constructor hands
 * that description to core::QueryForm, and the edit list then preselects a search column.
 */
#include "purchasing/PurchaseQueries.h"

#include "core/ColumnChooser.h"

namespace purchasing {

using core::Filter;
using core::Format;
using core::QueryTool;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Selects a column in the window's column chooser named ComboBox1; when no such chooser exists,
// nothing happens.
void choose(core::QueryForm* window, const char* column)
{
    if (auto* chooser = window->findChild<core::ColumnChooser*>(QStringLiteral("ComboBox1")))
        chooser->choose(s(column));
}

} // namespace

core::QueryDescription purchaseNoteQuery(const char* component, const char* caption)
{
    core::QueryDescription d;
    d.component = component;
    d.caption = caption;
    // Joining the lines and their materials repeats a header once per line, so DISTINCT folds the
    // rows back to one per note. Materials are matched within the note's organisation, so a
    // material number from another organisation brings in no description or size.
    d.select = "SELECT DISTINCT Bas_供应商信息表.供应商名称, Pur_采购单主表.* FROM Pur_采购单主表 "
               "LEFT OUTER JOIN Pur_采购单子表 ON Pur_采购单主表.采购单号 = Pur_采购单子表.采购单号 "
               "LEFT OUTER JOIN Bas_物料信息表 ON Pur_采购单子表.物料编号 = Bas_物料信息表.物料编号 "
               "AND Pur_采购单主表.机构编号 = Bas_物料信息表.机构编号 "
               "LEFT OUTER JOIN Bas_供应商信息表 ON Pur_采购单主表.供应商编号 = Bas_供应商信息表.供应商编号";
    d.tables = {s("Pur_采购单主表"), s("Pur_采购单子表"), s("Bas_物料信息表"), s("Bas_供应商信息表")};
    d.organisationColumn = "Pur_采购单主表.机构编号";
    // The searched column is the provider's name, a material's description or size (规格),
    // or else the header's own.
    d.filters = {Filter{.kind = Filter::Kind::ColumnSearch,
                        .caption = "查询内容",
                        .objectName = "Edit1",
                        .chooserObjectName = "ComboBox1",
                        .searchColumns = {s("Pur_采购单主表.采购单号"), s("Pur_采购单主表.供应商编号"),
                                          s("Bas_供应商信息表.供应商名称"), s("Bas_物料信息表.物料描述"),
                                          s("Bas_物料信息表.规格"), s("Pur_采购单主表.入库单号")}}};
    d.orderBy = "Pur_采购单主表.采购单号";
    d.keyColumn = "采购单号";
    d.rowKey = "";
    return d;
}

core::QueryDescription Pur_ListPurchasNoteEditForm::description()
{
    core::QueryDescription d = purchaseNoteQuery("Pur_ListPurchasNoteEditForm", "采购单修改");
    // A note that received goods is no longer changed.
    d.conditions = [](const core::QueryForm&) {
        // Only notes whose 入库标志 is 0 are listed.
        return QList<core::Condition>{core::Condition::equals(s("Pur_采购单主表.入库标志"), 0)};
    };
    d.columns = {{"采购单号", nullptr, Format::Text, 110},   {"日期", nullptr, Format::Date, 86},
                 {"供应商名称", nullptr, Format::Text, 200}, {"到货日期", nullptr, Format::Date, 86},
                 {"结算方式", nullptr, Format::Text, 70},    {"入库标志", nullptr, Format::Flag, 60}};
    // 选择 opens this component with the chosen row's 采购单号.
    d.openComponent = "Pur_EditPurchasNoteForm";
    d.emptyChooseMessage = "没有记录可供选择，请先查询出可选择的记录！";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::Choose, "ToolButton2", "选择", "按下本按钮将会选择当前记录进行修改!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    return d;
}

Pur_ListPurchasNoteEditForm::Pur_ListPurchasNoteEditForm(QWidget* parent)
    : core::QueryForm(description(), {}, parent)
{
    // The search starts on the provider's name rather than the first listed column, 采购单号.
    choose(this, "Bas_供应商信息表.供应商名称");
}

core::QueryDescription Pur_FindPurchasNoteForm::description()
{
    core::QueryDescription d = purchaseNoteQuery("Pur_FindPurchasNoteForm", "采购单查询");
    // Appended after the column search, so this window filters on both the searched text and the
    // span of 日期.
    d.filters << Filter{.kind = Filter::Kind::DateRange,
                        .caption = "日期(起)",
                        .column = "Pur_采购单主表.日期",
                        .objectName = "DateTimePicker1",
                        .toCaption = "日期(止)",
                        .toObjectName = "DateTimePicker2",
                        .span = 10};
    d.columns = {{"采购单号", nullptr, Format::Text, 110},   {"日期", nullptr, Format::Date, 86},
                 {"供应商名称", nullptr, Format::Text, 180}, {"到货日期", nullptr, Format::Date, 86},
                 {"发票类型", nullptr, Format::Text, 80},    {"入库标志", nullptr, Format::Flag, 60},
                 {"完成标志", nullptr, Format::Flag, 60},    {"备注", nullptr, Format::Text, 180}};
    d.openComponent = "Pur_ShowPurchasNoteForm";
    d.emptyViewMessage = "没有可供选择的记录，请先查询出可选择记录再进行选择查看！";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::View, "ToolButton2", "查看",
         "按下本按钮将会在新的窗口中查看选择记录的详细信息!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    return d;
}

Pur_FindPurchasNoteForm::Pur_FindPurchasNoteForm(QWidget* parent) : core::QueryForm(description(), {}, parent)
{
}

} // namespace purchasing
