/*
 * The shared query for the production-note task lists, and the 生产单修改 list over it. Before 修改 opens
 * the edit window and before 删除 removes anything, the note's 通过标志 is checked as stored in the
 * database rather than as shown in the list. In deleteNote, the approval condition is part of the
 * delete statement itself, so a note approved after the list was read is refused.
 */
#include "production/Pro_ListProductNoteEditFrom.h"

#include "core/MessageService.h"
#include "core/RowSetModel.h"
#include "core/WindowServices.h"
#include "core/services/Refusal.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"

namespace production {

using namespace core;

namespace {

const char* const kApprovedNoEdit = "该生产单已被审批通过, 不能修改该生产单!!! 若想修改，请进行反审。";
const char* const kApprovedNoDelete = "该生产单已被审批通过, 不能删除该生产单!";
const char* const kGone = "该生产单已经不存在(可能已被其他工作站删除)!";

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Every task list starts from this and sets its own component, caption, conditions, columns and
// tools. The organisation column limits rows to the session's organisation, and 生产单号 is the key of
// each row.
QueryDescription productNoteTaskList()
{
    QueryDescription d;
    d.select =
        "SELECT Pro_生产单主表.*, Bas_客户信息表.客户名称, Bas_物料信息表.物料描述 FROM Pro_生产单主表 "
        "LEFT OUTER JOIN Bas_物料信息表 ON Pro_生产单主表.物料编号 = Bas_物料信息表.物料编号 "
        "LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号";
    d.tables = {s("Pro_生产单主表"), s("Bas_物料信息表"), s("Bas_客户信息表")};
    d.organisationColumn = "Pro_生产单主表.机构编号";
    // The date filter spans 10 days of 单据日期. The search box looks in the six columns listed,
    // chosen with ComboBox1.
    d.filters = {
        Filter{.kind = Filter::Kind::DateRange,
               .caption = "日期(起)",
               .column = "Pro_生产单主表.单据日期",
               .objectName = "DateTimePicker1",
               .toCaption = "日期(止)",
               .toObjectName = "DateTimePicker2",
               .span = 10},
        Filter{.kind = Filter::Kind::ColumnSearch,
               .caption = "查询内容",
               .objectName = "Edit1",
               .chooserObjectName = "ComboBox1",
               .searchColumns = {s("Bas_物料信息表.物料描述"), s("Pro_生产单主表.订单编号"),
                                 s("Pro_生产单主表.生产单号"), s("Pro_生产单主表.客户编号"),
                                 s("Bas_客户信息表.客户名称"), s("Pro_生产单主表.制单员")}},
    };
    d.orderBy = "Pro_生产单主表.生产单号";
    d.keyColumn = "生产单号";
    return d;
}

QueryDescription Pro_ListProductNoteEditFrom::description()
{
    QueryDescription d = productNoteTaskList();
    d.component = "Pro_ListProductNoteEditFrom";
    d.caption = "生产单修改";
    // Finished notes are no longer changed.
    d.conditions = [](const QueryForm&) {
        return QList<Condition>{Condition::equals(s("Pro_生产单主表.完成标志"), 0)};
    };
    d.columns = {
        {"订单编号", nullptr, Format::Text, 110}, {"生产单号", nullptr, Format::Text, 130},
        {"单据日期", nullptr, Format::Date, 86},  {"客户名称", nullptr, Format::Text, 130},
        {"物料描述", nullptr, Format::Text, 150}, {"成品规格", nullptr, Format::Text, 90},
        {"订单数量", nullptr, Format::Money, 70}, {"审批标志", nullptr, Format::Flag, 60},
        {"通过标志", nullptr, Format::Flag, 60},  {"入库状态", nullptr, Format::Text, 60},
        {"送货状态", nullptr, Format::Text, 60},  {"交货日期", nullptr, Format::Date, 86},
        {"制单员", nullptr, Format::Text, 70},
    };
    d.openComponent = "Pro_EditProductNoteForm";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::View, "ToolButton2", "修改", "按下本按钮将会修改选中的生产单!"},
        {QueryTool::Command::Close, "ToolButton4", " 退出 ", "按下本按钮将会关闭本窗口!"},
    };
    return d;
}

// The one row action 删除 runs deleteNote directly and opens no window.
Pro_ListProductNoteEditFrom::Pro_ListProductNoteEditFrom(QWidget* parent)
    : QueryForm(description(),
                {RowAction{"ToolButton3", "删除", "删除", "按下本按钮将会删除选中的生产单!", nullptr,
                           [this](int row) { deleteNote(row); }}},
                parent)
{
}

void Pro_ListProductNoteEditFrom::openRow(int row)
{
    const QString number = row < 0 ? QString() : model()->value(row, QStringLiteral("生产单号")).toString();
    if (number.isEmpty()) {
        showMessage(s(description().emptyViewMessage));
        return;
    }
    // The state as stored: the list may have been read before another workstation approved.
    db::RowSet stored;
    try {
        stored = mainConnection().query(
            QStringLiteral("Select 通过标志 From Pro_生产单主表 Where (生产单号=?) AND (机构编号=?)"),
            {number, Session::current().organisation});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取生产单"));
        return;
    }
    if (stored.isEmpty()) {
        showMessage(s(kGone));
        return;
    }
    // An approved note is refused here, before the edit window opens. The list's own 通过标志 column
    // may be stale.
    if (stored.field(0, QStringLiteral("通过标志")).asInteger() == 1) {
        showMessage(s(kApprovedNoEdit));
        return;
    }
    QueryForm::openRow(row);
}

bool Pro_ListProductNoteEditFrom::deleteNote(int row)
{
    const QString number = row < 0 ? QString() : model()->value(row, QStringLiteral("生产单号")).toString();
    if (number.isEmpty()) {
        showMessage(s("没有可以删除的生产单, 请查询清楚!"));
        return false;
    }
    if (!askQuestion(s("系统提示"), s("真的要删除选中的生产单吗？")))
        return false;
    try {
        db::Connection& c = mainConnection();
        const QString organisation = Session::current().organisation;
        // The main row and its side rows are removed in one transaction.
        db::runTransaction(c, [&] {
            // Only while the stored note is not approved; its side rows and its material rows
            // go with it, so that nothing refers to a note that is no longer there.
            if (c.remove(QStringLiteral("Pro_生产单主表"), {{QStringLiteral("生产单号"), number},
                                                            {QStringLiteral("机构编号"), organisation},
                                                            {QStringLiteral("通过标志"), 0}}) == 0) {
                // No row was removed, so a second read tells the two causes apart: no row at all
                // means another workstation deleted the note, otherwise it is approved.
                const bool gone =
                    c.query(QStringLiteral("Select 生产单号 From Pro_生产单主表 Where (生产单号=?) "
                                           "AND (机构编号=?)"),
                            {number, organisation})
                        .isEmpty();
                // The throw leaves the transaction before any side table is touched.
                throw Refusal(s(gone ? kGone : kApprovedNoDelete));
            }
            // Side rows are matched by 生产单号 alone, once the main row for this organisation is
            // gone.
            for (const char* table : {"Pro_工艺变更子表", "Pro_生产工艺子表", "Pro_生产单物料子表",
                                      "Pro_生产配色子表", "Pro_生产单物料领用表"})
                c.remove(s(table), {{QStringLiteral("生产单号"), number}});
        });
    } catch (const Refusal& refusal) {
        showMessage(refusal.message());
        return false;
    } catch (const db::Error&) {
        showMessage(s("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
        return false;
    }
    // The log and the re-query run only after the transaction succeeded.
    writeOperationLog(s("删除生产单信息 编号: ") + number);
    runQuery();
    return true;
}

} // namespace production
