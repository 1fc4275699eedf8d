/*
 * The approval and reverse-approval lists of production notes, both built from productNoteTaskList
 * and told apart by the reverse flag. The approval list opens the approval window on a row. The
 * reverse list runs reverseNote, which changes the stored flags in one transaction through the
 * shared state change kReverse, and then re-queries the list.
 */
#include "production/Pro_ListProductNoteCheckForm.h"

#include "core/DocumentEntryForm.h"
#include "core/MessageService.h"
#include "core/RowSetModel.h"
#include "core/WindowServices.h"
#include "core/services/Refusal.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "production/Pro_CheckProductnoteForm.h"
#include "production/Pro_ListProductNoteEditFrom.h"

#include <QAction>

namespace production {

using namespace core;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The reverse applies only where 通过标志 is still 1. It sets 通过标志 to 0 and 审批标志 to 0 together.
const StateChange kReverse = {
    .flagColumn = "通过标志",
    .expected = 1,
    .next = 0,
    .staleMessage = "该生产单已经不是审批通过的状态(可能已被其他工作站反审), 不能反审!",
    .alsoSets = "审批标志=0",
};

} // namespace

QueryDescription Pro_ListProductNoteCheckForm::description(bool reverse)
{
    QueryDescription d = productNoteTaskList();
    d.component = reverse ? "Pro_ListProductNoteCheck2Form" : "Pro_ListProductNoteCheckForm";
    d.caption = reverse ? "生产单反审" : "生产单审批";
    // Both lists hold only unfinished notes. The reverse list shows the approved ones (通过标志=1),
    // the approval list the rest (通过标志=0).
    d.conditions = [reverse](const QueryForm&) {
        return QList<Condition>{Condition::equals(s("Pro_生产单主表.完成标志"), 0),
                                Condition::equals(s("Pro_生产单主表.通过标志"), reverse ? 1 : 0)};
    };
    d.columns = {
        {"订单编号", nullptr, Format::Text, 110},    {"生产单号", nullptr, Format::Text, 130},
        {"单据日期", nullptr, Format::Date, 86},     {"客户名称", nullptr, Format::Text, 130},
        {"物料描述", "成品名称", Format::Text, 160}, {"订单数量", nullptr, Format::Money, 70},
        {"制单员", nullptr, Format::Text, 70},
    };
    d.openComponent = reverse ? "Pro_ShowProductNoteForm" : "Pro_CheckProductnoteForm";
    if (reverse)
        d.openCaption = "显示生产单内容";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::Close, "ToolButton4", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    return d;
}

// Both row actions are always built. Only their visibility depends on reverse.
Pro_ListProductNoteCheckForm::Pro_ListProductNoteCheckForm(bool reverse, QWidget* parent)
    : QueryForm(description(reverse),
                {RowAction{.objectName = "审批",
                           .caption = "审批",
                           .hint = "按下本按钮将会审批选中的生产单!",
                           .opens = "Pro_CheckProductnoteForm"},
                 RowAction{.objectName = "反审",
                           .caption = "反审",
                           .hint = "按下本按钮将会对选中的生产单进行反审批!",
                           .run = [this](int row) { reverseNote(row); }}},
                parent)
{
    // Each list shows its own command; the menu names them again.
    action(QStringLiteral("审批"))->setVisible(!reverse);
    action(QStringLiteral("反审"))->setVisible(reverse);
}

bool Pro_ListProductNoteCheckForm::reverseNote(int row)
{
    // A row of -1 (no selection) and a note without a number both end here with no question asked.
    const QString number = row < 0 ? QString() : model()->value(row, QStringLiteral("生产单号")).toString();
    if (number.isEmpty())
        return false;
    if (!askQuestion(s("系统提示"), s("真的要对选中的生产单进行反审批吗？")))
        return false;
    try {
        db::Connection& c = mainConnection();
        // Only the two flags: the approver, the date and the comment stay, and so does
        // whatever production, the warehouse or delivery has already done on the note.
        db::runTransaction(c, [&] {
            DocumentEntryForm::applyStateChange(c, Pro_CheckProductnoteForm::description(), number, kReverse,
                                                s("该生产单已经不存在(可能已被其他工作站删除)!"));
        });
    } catch (const Refusal& refusal) {
        // The stored state differed from the list, so the list is re-queried to show it as stored.
        showMessage(refusal.message());
        runQuery();
        return false;
    } catch (const db::Error&) {
        showMessage(s("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
        return false;
    }
    writeOperationLog(s("反审生产单, 生产单号: ") + number);
    showMessage(s("生产单反审完成!"));
    runQuery();
    return true;
}

} // namespace production
