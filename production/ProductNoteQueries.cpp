/*
 * Builds the two production-note query descriptions from one shared base and adjusts the note
 * displays that 查看 opens. notes() supplies the select with its joins, the filters, the columns and
 * the window to open. Each description() adds its component, caption and tools; the all-notes one
 * also adds two flag columns, the 制单员 column and the export titles. Each openRow lets QueryForm
 * open the row first, then walks every open Pro_ShowProductNoteForm and sets how its price and
 * amount show.
 */
#include "production/ProductNoteQueries.h"

#include "production/Pro_ShowProductNoteForm.h"

#include <QApplication>
#include <QLineEdit>

namespace production {

namespace {

using core::Filter;
using core::FooterItem;
using core::Format;
using core::QueryTool;

// The notes of the organisation with their client and product; the approved-only query adds
// its condition to every statement it runs.
core::QueryDescription notes(bool approvedOnly)
{
    core::QueryDescription d;
    // Both joins are LEFT OUTER, so a note whose material or client row is missing still lists,
    // with empty names.
    d.select =
        "SELECT Pro_生产单主表.*, Bas_客户信息表.客户名称, Bas_客户信息表.店名, Bas_物料信息表.物料描述, "
        "Bas_物料信息表.单位 FROM Pro_生产单主表 "
        "LEFT OUTER JOIN Bas_物料信息表 ON Pro_生产单主表.物料编号 = Bas_物料信息表.物料编号 "
        "LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号";
    d.tables = {QStringLiteral("Pro_生产单主表"), QStringLiteral("Bas_物料信息表"),
                QStringLiteral("Bas_客户信息表")};
    d.organisationColumn = "Pro_生产单主表.机构编号";
    // The date range reads 单据日期 unless CheckBox3 switches it to 交货日期. CheckBox3 is also a flag
    // filter with an empty column, so it adds no condition of its own. The two 完成标志 flags share
    // group 1 and stand for 0 (unfinished) and 1 (finished).
    d.filters = {
        Filter{.kind = Filter::Kind::DateRange,
               .caption = "日期(起)",
               .column = "Pro_生产单主表.单据日期",
               .objectName = "DateTimePicker1",
               .toCaption = "日期(止)",
               .toObjectName = "DateTimePicker2",
               .span = 30,
               .switchBox = "CheckBox3",
               .switchedColumn = "Pro_生产单主表.交货日期"},
        Filter{.kind = Filter::Kind::Flag,
               .caption = "未完成生产单",
               .column = "Pro_生产单主表.完成标志",
               .objectName = "CheckBox1",
               .flagValue = 0,
               .group = 1},
        Filter{.kind = Filter::Kind::Flag,
               .caption = "已完成生产单",
               .column = "Pro_生产单主表.完成标志",
               .objectName = "CheckBox2",
               .flagValue = 1,
               .group = 1},
        Filter{.kind = Filter::Kind::Flag, .caption = " 交货日期", .column = "", .objectName = "CheckBox3"},
        Filter{.kind = Filter::Kind::ColumnSearch,
               .caption = "查询条件",
               .column = "Pro_生产单主表.生产单号",
               .objectName = "Edit1",
               .trimmed = true,
               .chooserObjectName = "ComboBox1",
               .searchColumns =
                   {QStringLiteral("Bas_物料信息表.物料描述"), QStringLiteral("Pro_生产单主表.材料"),
                    QStringLiteral("Pro_生产单主表.订单编号"), QStringLiteral("Pro_生产单主表.生产单号"),
                    QStringLiteral("Pro_生产单主表.客户编号"), QStringLiteral("Bas_客户信息表.客户名称"),
                    QStringLiteral("Bas_客户信息表.店名"), QStringLiteral("Pro_生产单主表.制单员")}},
    };
    // The lambda ignores the form it is given, so 通过标志 = 1 is added whatever the user has set in
    // the filters.
    if (approvedOnly)
        d.conditions = [](const core::QueryForm&) {
            return QList<core::Condition>{
                core::Condition::equals(QStringLiteral("Pro_生产单主表.通过标志"), 1)};
        };
    // 物料描述 shows under the caption 物品描述, and 材料 shows under 部门.
    d.columns = {
        {"订单编号", nullptr, Format::Text, 110},
        {"生产单号", nullptr, Format::Text, 110},
        {"客户名称", nullptr, Format::Text, 140},
        {"物料描述", "物品描述", Format::Text, 160},
        {"单据日期", nullptr, Format::Date, 85},
        {"交货日期", nullptr, Format::Date, 85},
        {"订单数量", nullptr, Format::OneDecimal, 70, true},
        {"单位", nullptr, Format::Text, 45},
        {"领料标志", nullptr, Format::Flag, 55},
        {"入库数量", nullptr, Format::OneDecimal, 70, true},
        {"入库状态", nullptr, Format::Text, 60},
        {"已送数量", nullptr, Format::OneDecimal, 70, true},
        {"送货状态", nullptr, Format::Text, 60},
        {"完成标志", nullptr, Format::Flag, 55},
        {"材料", "部门", Format::Text, 80},
    };
    d.orderBy = "Pro_生产单主表.生产单号";
    // 查看 opens the window registered under this name, keyed by the selected row's 生产单号.
    d.openComponent = "Pro_ShowProductNoteForm";
    d.keyColumn = "生产单号";
    return d;
}

// The displays of notes open now: the one just opened is among them.
QList<Pro_ShowProductNoteForm*> displays()
{
    QList<Pro_ShowProductNoteForm*> out;
    // Every widget of the application is scanned, so displays opened earlier from other windows
    // are found as well as the one this query just opened.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* note = qobject_cast<Pro_ShowProductNoteForm*>(w))
            out << note;
    return out;
}

} // namespace

core::QueryDescription Pro_FindrProductNoteForm::description()
{
    // Starts from the approved-only base, so every statement this query runs carries 通过标志 = 1.
    core::QueryDescription d = notes(true);
    d.component = "Pro_FindrProductNoteForm";
    d.caption = "生产单查询";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::View, "ToolButton2", "查看",
         "按下本按钮将会在新的窗口中查看选择记录的详细信息!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    return d;
}

Pro_FindrProductNoteForm::Pro_FindrProductNoteForm(QWidget* parent)
    : Pro_FindrProductNoteForm(description(), parent)
{
}

Pro_FindrProductNoteForm::Pro_FindrProductNoteForm(core::QueryDescription description, QWidget* parent)
    : core::QueryForm(std::move(description), {}, parent)
{
}

void Pro_FindrProductNoteForm::openRow(int row)
{
    // The base opens the row first, so the new display already exists when displays() scans. Every
    // display found then has both its price and its amount hidden.
    QueryForm::openRow(row);
    // Progress is what this query is for, not what the note is worth.
    for (Pro_ShowProductNoteForm* note : displays())
        note->showPrice(false, false);
}

core::QueryDescription Pro_FindProductNote2Form::description()
{
    core::QueryDescription d = notes(false);
    d.component = "Pro_FindProductNote2Form";
    d.caption = "生产单查询";
    // Inserting at 14 places 审批标志 before 材料. Inserting at 15 then places 通过标志 after it, which
    // moves 材料 to index 16, and 制单员 is appended at index 17.
    d.columns.insert(14, {"审批标志", nullptr, Format::Flag, 55});
    d.columns.insert(15, {"通过标志", nullptr, Format::Flag, 55});
    d.columns.append({"制单员", nullptr, Format::Text, 70});
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::View, "ToolButton2", "查看",
         "按下本按钮将会在新的窗口中查看选择记录的详细信息!"},
        {QueryTool::Command::Export, "ToolButton4", "导出", "按下本按钮将会把查询结果导出到Excel电子表格!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    // The titles sit in rows 2 and 3, above header row 4. The braced names are the object names of
    // the two date pickers from the filters.
    d.exportTo = {.titles = {{2, 3, "(生产订单情况表)"},
                             {3, 2, "{DateTimePicker1}"},
                             {3, 3, "--至--"},
                             {3, 4, "{DateTimePicker2}"}},
                  .headerRow = 4,
                  .notQueriedMessage = "请先进行查询，再导出Excel电子表格。"};
    return d;
}

// Passes its own description to the protected base constructor, so nothing from
// Pro_FindrProductNoteForm::description() is used.
Pro_FindProductNote2Form::Pro_FindProductNote2Form(QWidget* parent)
    : Pro_FindrProductNoteForm(description(), parent)
{
}

void Pro_FindProductNote2Form::openRow(int row)
{
    // Calls QueryForm::openRow directly and skips the parent's override, so the price is not
    // hidden before it is shown again. Each display keeps its amount visible exactly when its
    // amount box is not hidden already.
    QueryForm::openRow(row);
    // The price shows again; the amount stays as the display had it.
    for (Pro_ShowProductNoteForm* note : displays())
        note->showPrice(true, !note->amountBox()->isHidden());
}

} // namespace production
