/*
 * Describes the order query window as data for the shared query form (its select, filters,
 * columns, footer sums and toolbar) and adds one row action, deleting an order. The constructor
 * hands the description and the 删除 action to the base class. The delete reads the order number
 * from the model row and asks for confirmation. It then removes header and lines in one
 * transaction and reruns the query, so the list shows the stored state.
 */
#include "orders/Pro_FindOrderForm.h"

#include "core/MessageService.h"
#include "core/RowSetModel.h"
#include "core/WindowServices.h"
#include "core/services/Refusal.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"

namespace orders {

core::QueryDescription Pro_FindOrderForm::description()
{
    using core::Filter;
    using core::FooterItem;
    using core::Format;
    using core::QueryTool;
    core::QueryDescription d;
    d.component = "Pro_FindOrderForm";
    d.caption = "订货单查询";
    d.select = "SELECT  订单编号, 填单日期, 客户名称, 店名, 交活日期, 制单人, 预收款额, 总货款额, 已收金额, "
               "审批标志, 生成标志, 完成标志 FROM Pro_订货单主表";
    d.tables = {QStringLiteral("Pro_订货单主表")};
    // CheckBox3 appears twice: as the switchBox that moves the date range from 填单日期 to 交活日期, and
    // as a Flag filter of its own with no column. The two completion flags share group 1 and
    // filter 完成标志 on 0 and 1.
    d.filters = {
        // The search first: the check boxes go to the row below, under it.
        Filter{.kind = Filter::Kind::ColumnSearch,
               .caption = "查询内容",
               .objectName = "Edit1",
               .chooserObjectName = "ComboBox1"},
        // The dates of the orders, or of their delivery while " 交货日期" is ticked.
        Filter{.kind = Filter::Kind::DateRange,
               .caption = "日期(起)",
               .column = "填单日期",
               .objectName = "DateTimePicker1",
               .toCaption = "日期(止)",
               .toObjectName = "DateTimePicker2",
               .span = 10,
               .switchBox = "CheckBox3",
               .switchedColumn = "交活日期"},
        Filter{.kind = Filter::Kind::Flag, .caption = " 交货日期", .objectName = "CheckBox3"},
        Filter{.kind = Filter::Kind::Flag,
               .caption = "未完成订单",
               .column = "完成标志",
               .objectName = "CheckBox1",
               .flagValue = 0,
               .group = 1},
        Filter{.kind = Filter::Kind::Flag,
               .caption = "已完成订单",
               .column = "完成标志",
               .objectName = "CheckBox2",
               .flagValue = 1,
               .group = 1},
    };
    // 交活日期 is shown under the title 交货日期. The three Money columns flagged true are the same three
    // that the footer sums below.
    d.columns = {
        {"订单编号", nullptr, Format::Text, 110},
        {"填单日期", nullptr, Format::Date, 86},
        {"交活日期", "交货日期", Format::Date, 86},
        {"客户名称", nullptr, Format::Text, 130},
        {"店名", nullptr, Format::Text, 80},
        {"总货款额", nullptr, Format::Money, 80, true},
        {"预收款额", nullptr, Format::Money, 80, true},
        {"已收金额", nullptr, Format::Money, 80, true},
        {"审批标志", nullptr, Format::Flag, 60},
        {"生成标志", nullptr, Format::Flag, 60},
        {"完成标志", nullptr, Format::Flag, 60},
        {"制单人", nullptr, Format::Text, 70},
    };
    d.footer = {
        {FooterItem::Kind::Count, "订单数合计: "},         {FooterItem::Kind::Label, "金额合计"},
        {FooterItem::Kind::Sum, "总货款额: ", "总货款额"}, {FooterItem::Kind::Sum, "预收款额: ", "预收款额"},
        {FooterItem::Kind::Sum, "已收金额: ", "已收金额"},
    };
    d.orderBy = "订单编号 DESC";
    // 查看 opens the component named here, with the chosen row's 订单编号 (keyColumn) as the key.
    d.openComponent = "Pro_ShowOrderFrom";
    d.keyColumn = "订单编号";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::View, "ToolButton2", "查看",
         "按下本按钮将会在新的窗口中查看选择记录的详细信息!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    return d;
}

Pro_FindOrderForm::Pro_FindOrderForm(QWidget* parent)
    : core::QueryForm(description(),
                      {core::RowAction{"ToolButton4", "删除", "删除", "按下本按钮将会删除选中的订单!",
                                       nullptr, [this](int row) { deleteOrder(row); }}},
                      parent)
{
}

void Pro_FindOrderForm::deleteOrder(int row)
{
    // An empty number stops with a message before the confirmation is asked.
    const QString number = model()->value(row, QStringLiteral("订单编号")).toString();
    if (number.isEmpty()) {
        core::showMessage(QStringLiteral("没有可以删除的订单, 请查询清楚!"));
        return;
    }
    if (!core::askQuestion(QStringLiteral("系统提示"), QStringLiteral("真的要删除选中的订单吗？")))
        return;
    try {
        db::Connection& c = core::mainConnection();
        const QString organisation = core::Session::current().organisation;
        // The state is the stored one, not the one the list read: an order another
        // workstation approved meanwhile stays, and its lines with it.
        db::runTransaction(c, [&] {
            const db::Values order{{QStringLiteral("订单编号"), number},
                                   {QStringLiteral("机构编号"), organisation}};
            db::Values unapproved = order;
            unapproved.append({QStringLiteral("审批标志"), 0});
            // Putting 审批标志=0 into the delete condition makes the approval check and the removal
            // one statement, so an approval stored after the list was read is still respected.
            // Zero rows removed means the order is either gone or approved. The select below tells
            // them apart: an approved order is still found, so the refusal says it is approved.
            if (c.remove(QStringLiteral("Pro_订货单主表"), unapproved) == 0) {
                const bool gone =
                    c.query(QStringLiteral(
                                "Select 订单编号 From Pro_订货单主表 Where (订单编号=?) AND (机构编号=?)"),
                            {number, organisation})
                        .isEmpty();
                // Nothing has been removed when this throws, and the exception leaves the
                // transaction through the Refusal catch below.
                throw core::Refusal(gone ? QStringLiteral("该订单已经不存在(可能已被其他工作站删除)!")
                                         : QStringLiteral("该订单已被审批通过, 不能删除该订单!"));
            }
            // The lines are removed by 订单编号 alone, without 机构编号, and only once the header delete
            // has removed a row.
            c.remove(QStringLiteral("Pro_订货单子表"), {{QStringLiteral("订单编号"), number}});
        });
    } catch (const core::Refusal& refusal) {
        core::showMessage(refusal.message());
        return;
    } catch (const db::Error&) {
        // A database error shows the communication message and skips both the log entry and the
        // requery.
        core::showMessage(QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
        return;
    }
    // This point is reached only when the transaction returned without an exception; the requery
    // then drops the deleted order from the list.
    core::writeOperationLog(QStringLiteral("删除生产单信息 编号: ") + number);
    runQuery();
}

} // namespace orders
