/*
 * The production-note edit window: a ProductNoteForm opened in Modify mode on kEdit, with some
 * commands hidden, the client's shop filled in when a client is picked, and each material row's 数量
 * recomputed from its cut sizes as they are edited. On 保存, validateHeader checks the header.
 * bookEffects then runs on the save's connection, under kModification, which lets the write
 * through only while the stored 通过标志 is still 0. It resets the note's progress flags and states
 * from the stored quantities, adds the organisation's approval columns, and replaces the material
 * rows.
 */
#include "production/Pro_EditProductNoteForm.h"

#include "core/DateBox.h"
#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/services/ApprovalControl.h"
#include "core/services/Clock.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

namespace production {

using namespace core;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// An edit is written only while the stored note is still not approved.
const StateChange kModification = {
    .flagColumn = "通过标志",
    .expected = 0,
    .next = 0,
    .staleMessage = "该生产单已被审批通过, 不能修改该生产单!!! 若想修改，请进行反审。",
};

// No line columns are described here: the material rows live in materials() and bookEffects writes
// them itself.
const DocumentForm kEdit = {
    .component = "Pro_EditProductNoteForm",
    .caption = "生产单修改",
    .prefix = "PP",
    .headerTable = "Pro_生产单主表",
    .numberColumn = "生产单号",
    .header = noteHeader(NoteWindow::Edit),
    .lineTable = "Pro_生产单物料领用表",
    .lineKey = "序号",
    .lines = {},
    .logOnModify = "修改生产单, 单号: {生产单号}",
    .modification = &kModification,
    .numbersPerOrganisation = true,
};

// What has arrived against what was ordered: nothing, part or all.
QString progressState(double done, double ordered)
{
    // For example, with 100 ordered: done 0 gives 没有, 30 gives 部分, and 100 or 120 gives 全部. A
    // negative done also counts as 没有.
    if (done <= 0)
        return s("没有");
    return done < ordered ? s("部分") : s("全部");
}

} // namespace

const DocumentForm& Pro_EditProductNoteForm::description()
{
    return kEdit;
}

Pro_EditProductNoteForm::Pro_EditProductNoteForm(QWidget* parent)
    : ProductNoteForm(kEdit, noteMaterials(NoteWindow::Edit), true, parent)
{
    openIn(Mode::Modify);
    m_messages.modifySaved = s("修改后的生产单已经保存成功, 要重新审批才能使用!");
    // The clerk is told in a box that the note waits for its approval again.
    m_messages.savedInMessageBox = true;
    for (const char* name : {"ToolButton1", "ToolButton4"})
        hideCommand(s(name));
    // ToolButton2 is kept, and its tip now speaks of the selected material record.
    command(QStringLiteral("ToolButton2"))->setToolTip(s("按下本钮将会删除选中的用料记录！"));
    showHint(s("生产单修改保存成功后, 需重新审批其它部门才能使用!!!"));
    // Every change to a material cell passes through cutSizeChanged. The 数量 value that handler
    // writes is not one of the cut columns, so it does not set the handler off again.
    connect(materials(), &QAbstractItemModel::dataChanged, this, &Pro_EditProductNoteForm::cutSizeChanged);
    // The client's shop comes with the client picked.
    if (auto* client = qobject_cast<LookupBox*>(box("客户编号")))
        connect(client, &LookupBox::pickedRow, this, [this](const db::RowSet& rows, int row) {
            // The window may have no shop box; then the pick fills nothing.
            if (shopBox())
                shopBox()->setText(rows.field(row, QStringLiteral("店名")).asString());
        });
}

void Pro_EditProductNoteForm::followMode()
{
    // The base applies the mode first, so the date is disabled after it and the base cannot
    // re-enable it.
    ProductNoteForm::followMode();
    // Only the delivery date of the two dates is changed here.
    if (QWidget* day = box("单据日期"))
        day->setEnabled(false);
}

void Pro_EditProductNoteForm::cutSizeChanged(const QModelIndex& from, const QModelIndex& to)
{
    static const QStringList cut{s("下料长度"), s("下料宽度"), s("下料数量")};
    // Only rows whose changed column range covers 下料长度, 下料宽度 or 下料数量 are recomputed.
    for (int r = from.row(); r <= to.row(); ++r) {
        bool touched = false;
        for (int c = from.column(); c <= to.column(); ++c)
            touched = touched || cut.contains(materials()->columns()[size_t(c)].name());
        if (!touched)
            continue;
        double product = 1;
        for (const QString& column : cut)
            product *= materials()->value(r, column).toDouble();
        if (product != 0)
            materials()->setValue(r, s("数量"), roundTo(product, 3));
    }
}

bool Pro_EditProductNoteForm::validateHeader()
{
    // A cell still open in its editor is committed first, so the checks and the save see its
    // value.
    commitMaterialEditor();
    auto refuse = [](QWidget* at, const char* message) {
        showMessage(s(message));
        at->setFocus();
        return false;
    };
    // The checks run in order, and the first failure focuses its box and stops the save.
    if (boxText(box("客户编号")).isEmpty())
        return refuse(box("客户编号"), "请输入或选择客户名称, 然后再进行保存!");
    if (edit("订单数量")->text().trimmed().isEmpty())
        return refuse(edit("订单数量"), "请输入订单数量, 然后再进行保存!");
    if (edit("单价")->text().trimmed().isEmpty())
        return refuse(edit("单价"), "请输入单价, 然后再进行保存!");
    if (productBox()->text().trimmed().isEmpty())
        return refuse(productBox(), "请输入成品名称, 然后再进行保存!");
    auto* delivery = qobject_cast<QDateEdit*>(box("交货日期"));
    // Without a delivery-date box there is nothing to check.
    if (delivery && !enteredDate(delivery).isValid())
        return refuse(delivery, "请填写交货日期, 该项不能为空!");
    return true;
}

void Pro_EditProductNoteForm::bookEffects(db::Connection& c, const SavedDocument& document)
{
    const QString organisation = Session::current().organisation;
    // The received and delivered quantities come from the stored note, not from the window.
    const db::RowSet stored = c.query(
        QStringLiteral(
            "Select 订单数量, 入库数量, 已送数量 From Pro_生产单主表 Where (生产单号=?) AND (机构编号=?)"),
        {document.number, organisation});
    const double ordered = stored.field(0, QStringLiteral("订单数量")).asFloat();
    // The states follow the quantities: a note partly delivered before its approval was
    // reversed is still partly delivered after the edit.
    // The approval flags and approver come from the organisation's rule below.
    db::Values stamp{{QStringLiteral("入库标志"), 0},
                     {QStringLiteral("送货标志"), 0},
                     {QStringLiteral("完成标志"), 0},
                     {QStringLiteral("入库状态"),
                      progressState(stored.field(0, QStringLiteral("入库数量")).asFloat(), ordered)},
                     {QStringLiteral("送货状态"),
                      progressState(stored.field(0, QStringLiteral("已送数量")).asFloat(), ordered)}};
    // approvalOnSave adds whatever approval columns the organisation's rule sets for a production
    // note, dated today.
    stamp << approvalOnSave(c, organisation, ControlledDocument::ProductionNote, Clock::today());
    c.update(QStringLiteral("Pro_生产单主表"), stamp,
             {{QStringLiteral("生产单号"), document.number}, {QStringLiteral("机构编号"), organisation}});
    // All stored rows of the note are removed before the window's rows are written, so a row
    // deleted in the window does not survive the save.
    c.remove(QStringLiteral("Pro_生产单物料领用表"), {{QStringLiteral("生产单号"), document.number}});
    writeMaterialRows(c, document.number, true);
}

} // namespace production
