/*
 * Three windows over the other-outbound request, entry, approval and view, share one header table
 * and one line table through the DocumentForm descriptions near the top; an approval list and a
 * query list lead into the approval and view windows. The entry window collects a department, a
 * reason and materials and, inside its save, asks the approval control whether the request waits
 * or passes by itself. The approval window reloads the request, fills each line's description,
 * average cost and stock, and writes its decision only while the header still matches what it
 * loaded, then rewrites the lines when passing. The view window shows and prints a request.
 */
#include "warehouse/OtherRequestForms.h"

#include "core/DateBox.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/services/ApprovalControl.h"
#include "core/services/Clock.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "masterdata/PickLists.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>

namespace warehouse {

using namespace core;

namespace {

// The const char* texts in this file are UTF-8, so each goes through fromUtf8 before it reaches Qt
// or SQL.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Used as the header's pick tag, as the name the material line source is found by, and, with 单
// appended, as the print's report and template name.
const char* const kTag = "其他出库申请";
const char* const kHeaderTable = "Lib_其他出库申请单主表";
const char* const kLineTable = "Lib_其他出库申请单子表";
// Shown when a request disappears between being chosen and being read or decided.
const char* const kGone = "您所选择的单据, 在前一秒钟被人为删除了!";
// The approval's guarded update matched no row although the request still exists.
const char* const kDecidedElsewhere =
    "该其他出库申请单已经被其他工作站审批或已经出库, 本次审批没有保存! 请关闭窗口后重新选择该申请单。";

// The header the three windows share; the approval and view windows show it read-only.
const Field kEntryHeader[] = {
    {.column = "申请编号", .caption = "申请编号:", .objectName = "Edit1", .editor = Editor::ReadOnlyText},
    {.column = "申请日期",
     .caption = "申请日期:",
     .objectName = "DateEdit1",
     .editor = Editor::Date,
     .at = {0, 1}},
    {.column = "需求日期",
     .caption = "需要日期:",
     .objectName = "DateEdit2",
     .editor = Editor::Date,
     .at = {0, 2},
     .initial = "1"},
    {.column = "申请部门",
     .caption = "申请部门:",
     .objectName = "Edit2",
     .editor = Editor::ReadOnlyText,
     .at = {1, 0},
     .flags = Required,
     .requiredMessage = "请选择申请部门的信息, 这是必填项!",
     .pick = &masterdata::deptList(),
     .pickTag = kTag,
     .pickFills = "申请部门=部门名称"},
    {.column = "申请人", .caption = "申请人:", .objectName = "Edit3", .at = {1, 1}},
    {.column = "填单人",
     .caption = "填单人:",
     .objectName = "Edit4",
     .editor = Editor::ReadOnlyText,
     .at = {1, 2}},
    {.column = "申请原因",
     .caption = "申请原因:",
     .objectName = "Memo1",
     .editor = Editor::Memo,
     .at = {2, 0, 3},
     .flags = Required,
     .requiredMessage = "请填入申请原因, 这是必填项!"},
    {.column = "备注", .caption = "备    注:", .objectName = "Edit5", .at = {3, 0, 3}},
};

// The same header with the decision: the approval window types it, the view shows it.
std::vector<Field> decisionHeader()
{
    // The entry header is copied and every pick list removed, so the department cannot be picked
    // again where the decision is shown.
    std::vector<Field> fields(std::begin(kEntryHeader), std::end(kEntryHeader));
    for (Field& f : fields)
        f.pick = nullptr;
    // Written by the approval's own guarded update, never by the base.
    fields.push_back({.column = "审批意见",
                      .caption = "审批意见:",
                      .objectName = "Memo2",
                      .editor = Editor::Memo,
                      .at = {4, 0, 2},
                      .flags = Approval | NotWritten});
    // The flag sits on row 4 after the comment, whose at spans two places.
    fields.push_back({.column = "通过标志",
                      .caption = "通过标志",
                      .objectName = "CheckBox1",
                      .editor = Editor::Flag,
                      .at = {4, 2},
                      .flags = Approval | NotWritten});
    return fields;
}

std::span<const Field> decisionFields()
{
    // Built on first use and held static, so the spans stored in kCheck and kShow stay valid for
    // the program's lifetime.
    static const std::vector<Field> fields = decisionHeader();
    return fields;
}

// 物料描述 and 规格 are Unstored: only number, unit, quantity and remark reach the line table, and the
// descriptions are looked up again when shown.
const LineColumn kEntryLines[] = {
    {.column = "物料编号", .flags = Hidden | Describes},
    {.column = "物料描述", .flags = Unstored},
    {.column = "规格", .flags = Unstored},
    {.column = "单位"},
    // A line asking for nothing, or for less than nothing, is no part of the request.
    {.column = "申请数量", .kind = LineKind::Quantity, .flags = Editable | Describes | Positive},
    {.column = "备注", .flags = Editable},
};

// Only 审批数量 is Editable; 单价, 金额合计 and 实有库存 are filled on load or computed, never stored, and 金额合计
// is computed from 审批数量 and 单价 and totalled.
const LineColumn kCheckLines[] = {
    {.column = "物料编号"},
    {.column = "物料描述", .flags = Unstored},
    {.column = "单位"},
    {.column = "申请数量", .kind = LineKind::Quantity},
    {.column = "审批数量", .kind = LineKind::Quantity, .flags = Editable},
    {.column = "单价", .kind = LineKind::Price, .flags = Unstored},
    {.column = "金额合计",
     .kind = LineKind::Money,
     .flags = Total | Unstored,
     .formula = {"审批数量", "单价", 2}},
    {.column = "实有库存", .kind = LineKind::Quantity, .flags = Unstored},
    {.column = "备注"},
};

// The view shows both quantities and marks no column Editable.
const LineColumn kShowLines[] = {
    {.column = "物料编号", .flags = Hidden},
    {.column = "物料描述", .flags = Unstored},
    {.column = "单位"},
    {.column = "申请数量", .kind = LineKind::Quantity},
    {.column = "审批数量", .kind = LineKind::Quantity},
    {.column = "备注"},
};

// A line asking for more than the warehouse holds shows red; it may still be passed.
const LineRule kShortOfStock[] = {{.column = "申请数量", .exceeds = "实有库存"}};

// Requests are numbered under prefix OR; the log text's {申请编号} names the header column whose saved
// value goes into the log row.
const DocumentForm kEntry = {
    .component = "Lib_OtherOutRequestForm",
    .caption = "其他出库申请",
    .prefix = "OR",
    .headerTable = kHeaderTable,
    .numberColumn = "申请编号",
    .header = kEntryHeader,
    .lineTable = kLineTable,
    .lineKey = "序号",
    .lines = kEntryLines,
    .dateColumn = "申请日期",
    .clerkColumn = "填单人",
    .logOnNew = "录入其他出库申请单 申请编号: {申请编号}",
};

// No dateColumn or clerkColumn: this window decides an existing request rather than entering a new
// one.
const DocumentForm kCheck = {
    .component = "Lib_CheckOtherRequestForm",
    .caption = "其他出库审批",
    .prefix = "OR",
    .headerTable = kHeaderTable,
    .numberColumn = "申请编号",
    .header = decisionFields(),
    .lineTable = kLineTable,
    .lineKey = "序号",
    .lines = kCheckLines,
    .lineRules = kShortOfStock,
};

const DocumentForm kShow = {
    .component = "Lib_ShowOtherRequestForm",
    .caption = "其他出库申请单",
    .prefix = "OR",
    .headerTable = kHeaderTable,
    .numberColumn = "申请编号",
    .header = decisionFields(),
    .lineTable = kLineTable,
    .lineKey = "序号",
    .lines = kShowLines,
};

// The memo boxes keep a few lines, leaving the height to the lines' grid.
void shapeWindow(EditFormBase* window)
{
    // A window without one of the memos (the entry header has no 审批意见) skips it.
    for (const char* column : {"申请原因", "审批意见"})
        if (QWidget* memo = window->box(column))
            memo->setMaximumHeight(64);
}

// Each line's material description, looked up by its number (the lines keep only the number).
void fillDescriptions(LinesModel* lines)
{
    // One query per line against the material master; a material no longer there leaves its
    // description empty. Database errors propagate, and both callers catch db::Error.
    db::Connection& c = mainConnection();
    for (int r = 0; r < lines->rowCount(); ++r) {
        const db::RowSet m = c.query(s("Select 物料描述 From Bas_物料信息表 Where (物料编号=?)"),
                                     {lines->value(r, s("物料编号")).toString()});
        lines->setValue(r, s("物料描述"), m.isEmpty() ? QString() : m.field(0, s("物料描述")).asString());
    }
}

} // namespace

void printOtherRequest(QWidget* window, const QString& number)
{
    // A window with no saved request number prints nothing.
    if (number.isEmpty())
        return;
    print::FormatRowPrint job;
    // Report and template share one name, and the row printed is found by 申请编号.
    job.reportName = s(kTag) + s("单");
    job.templateName = job.reportName;
    job.keyColumn = s("申请编号");
    job.number = number;
    print::printFormatRow(mainConnection(), job, window);
}

// ---- entry ----------------------------------------------------------------------------------

const DocumentForm& Lib_OtherOutRequestForm::description()
{
    return kEntry;
}

Lib_OtherOutRequestForm::Lib_OtherOutRequestForm(QWidget* parent) : DocumentEntryForm(kEntry, parent)
{
    m_messages.newWhileEntering = s("您已经新建了一条记录, 请先完成该记录后再进行新建!");
    m_messages.saved = s("其他出库申请单保存成功!");
    // A short notice that a click does not hide.
    m_messages.noticeTiming = {.stayMs = 1000, .riseMs = 200, .clickHides = false};
    // ToolButton4 is hidden and 打印 added; it needs no selection (Needs::Nothing), since
    // printRequest checks the right and the state itself.
    hideCommand(QStringLiteral("ToolButton4"));
    addCommand(
        QStringLiteral("ToolButton5"), s("打印"), s("按下本钮将会打印刚才保存的其他出库申请单！"),
        QStyle::SP_FileDialogListView, [this] { printRequest(); }, Needs::Nothing, {},
        QStringLiteral("ToolButton7"));
    shapeWindow(this);
    renameCommand(QStringLiteral("ToolButton7"), s("关闭"));
    lineGrid()->setColumnWidth(lines()->columnOf(s("物料描述")), 260);
    lineGrid()->setColumnWidth(lines()->columnOf(s("规格")), 120);
    lineGrid()->setColumnWidth(lines()->columnOf(s("备注")), 160);
    setHint(lineGrid(), s("这是申请物料明细表，双击可以选择申请的物料，按Delete键可以删除当前行！"));
    // The window opens on today and the day after tomorrow; 新建 puts tomorrow.
    setBoxText(box("申请日期"), Clock::today().toString(Qt::ISODate));
    setBoxText(box("需求日期"), Clock::today().addDays(2).toString(Qt::ISODate));
    // Both dates are checked as the user leaves them, through checkBox below.
    for (const char* column : {"申请日期", "需求日期"})
        checkOnLeaving(box(column));
}

void Lib_OtherOutRequestForm::headerReset()
{
    // The applicant defaults to the signed-in user's name, and focus moves to the department, a
    // required box.
    setBoxText(box("申请人"), Session::current().userName);
    if (QWidget* department = box("申请部门"))
        department->setFocus();
}

bool Lib_OtherOutRequestForm::checkBox(QWidget* b)
{
    // An emptied date takes its day back: today for the request, tomorrow for the need.
    auto* date = qobject_cast<QDateEdit*>(b);
    // Boxes other than dates and dates still valid pass untouched; checkBox never refuses, it only
    // refills.
    if (!date || enteredDate(date).isValid())
        return true;
    // Example: an emptied 需求日期 becomes today + 1 day, an emptied 申请日期 becomes today.
    const int days = b == box("需求日期") ? 1 : 0;
    setBoxText(b, Clock::today().addDays(days).toString(Qt::ISODate));
    return true;
}

bool Lib_OtherOutRequestForm::validateHeader()
{
    // Emptied dates are refilled before the base checks run, so they are repaired rather than
    // reported.
    for (const char* column : {"申请日期", "需求日期"})
        checkBox(box(column));
    return DocumentEntryForm::validateHeader();
}

bool Lib_OtherOutRequestForm::validateLines()
{
    LinesModel* m = lines();
    // An empty grid and a grid with no line carrying both a material and a quantity get different
    // messages.
    if (m->rowCount() == 0) {
        showMessage(s("请选择申请的物料信息, 这是必填项!"));
        return false;
    }
    // A typed quantity counts here even when the save leaves its line out (0 or negative).
    bool any = false;
    for (int r = 0; r < m->rowCount(); ++r)
        if (!m->value(r, s("物料编号")).toString().isEmpty() && !m->value(r, s("申请数量")).isNull())
            any = true;
    if (!any) {
        showMessage(s("您没有输入其他出库申请的物料信息, 请先输入再进行保存!"));
        return false;
    }
    return true;
}

void Lib_OtherOutRequestForm::bookEffects(db::Connection& c, const SavedDocument& document)
{
    // The control row as it stands at the save decides: waiting, or passed by the system with
    // every line approved as requested.
    const QString organisation = Session::current().organisation;
    // approvalOnSave returns the header values the decision sets; a first value of 1 is taken as a
    // pass by the system, and an empty result counts as waiting.
    db::Values decision = approvalOnSave(c, organisation, ControlledDocument::OtherOutbound, Clock::today());
    const bool automatic = !decision.isEmpty() && decision.first().second.toInt() == 1;
    // 出库标志 0 is written whether the request waits or passes.
    decision.append({s("出库标志"), 0});
    c.update(s(kHeaderTable), decision, {{s("申请编号"), document.number}});
    if (automatic)
        c.exec(s("Update Lib_其他出库申请单子表 Set 审批数量=申请数量 Where (申请编号=?)"),
               {document.number});
}

bool Lib_OtherOutRequestForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only a double-click in the grid's viewport while entering opens the material picker, and the
    // event is consumed then; all others go to the base.
    if (event->type() == QEvent::MouseButtonDblClick && watched == lineGrid()->viewport() && entering()) {
        pickMaterials();
        return true;
    }
    return DocumentEntryForm::eventFilter(watched, event);
}

void Lib_OtherOutRequestForm::pickMaterials()
{
    const LineSource* from = masterdata::lineSource(s(kTag));
    // No line source under the tag, or the window no longer in the new state: nothing happens.
    if (!from || !entering())
        return;
    pickLines(*from);
}

void Lib_OtherOutRequestForm::printRequest()
{
    // Without the 打印 right nothing prints.
    if (!checkRight(s("打印")))
        return;
    // The number shown is the request last saved here (a new one is not yet stored).
    if (!entering())
        printOtherRequest(this, documentNumber());
}

// ---- approval -------------------------------------------------------------------------------

const DocumentForm& Lib_CheckOtherRequestForm::description()
{
    return kCheck;
}

Lib_CheckOtherRequestForm::Lib_CheckOtherRequestForm(QWidget* parent) : DocumentEntryForm(kCheck, parent)
{
    // This window opens requests for approval only.
    setOpenMode(Mode::Approve);
    // A refusal is said by nothing but its log row; a pass by its own message (afterSave).
    m_messages.modifySaved.clear();
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton4"})
        hideCommand(s(name));
    shapeWindow(this);
    renameCommand(QStringLiteral("ToolButton7"), s("关 闭"));
    lineGrid()->setColumnWidth(lines()->columnOf(s("物料描述")), 220);
    setHint(lineGrid(), s("审批者可以直接修改申请审批物料的数量, 然后选择通过本单即可!"));
}

QCheckBox* Lib_CheckOtherRequestForm::passBox() const
{
    return qobject_cast<QCheckBox*>(box("通过标志"));
}

void Lib_CheckOtherRequestForm::applyExtras(const QVariantMap& extras)
{
    // An extra without an "open" number is left to the base; with one, loadRequest also takes the
    // decision snapshot the save depends on.
    const QString number = extras.value(QStringLiteral("open")).toString();
    if (number.isEmpty()) {
        DocumentEntryForm::applyExtras(extras);
        return;
    }
    loadRequest(number);
}

bool Lib_CheckOtherRequestForm::loadRequest(const QString& number)
{
    // Set before open, so a request missing there is reported with the vanished-request text.
    m_messages.notFound = s(kGone);
    if (!open(number, Mode::Approve))
        return false;
    try {
        const db::RowSet header = mainConnection().query(
            s("Select 审批标志, 审批人, 审批意见 From Lib_其他出库申请单主表 Where (申请编号=?)"), {number});
        if (header.isEmpty()) {
            showMessage(s(kGone));
            return false;
        }
        // The decision as loaded (审批标志, 审批人, 审批意见) becomes the conditions of the guarded update in
        // bookEffects; a stale snapshot makes that update match nothing.
        m_loadedDecided = header.field(0, s("审批标志")).asInteger();
        m_loadedApprover = header.field(0, s("审批人")).value();
        m_loadedComment = header.field(0, s("审批意见")).value();
        // decorateLines queries the database, so its db::Error is caught here as well.
        decorateLines();
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取其他出库申请单"));
        return false;
    }
    // Only 审批数量 is typed here.
    lines()->setEditable(true);
    // Which cells accept input still follows the column flags; in kCheckLines only 审批数量 is
    // Editable.
    lineGrid()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    return true;
}

void Lib_CheckOtherRequestForm::decorateLines()
{
    LinesModel* m = lines();
    fillDescriptions(m);
    db::Connection& c = mainConnection();
    for (int r = 0; r < m->rowCount(); ++r) {
        // The approver starts from what was asked for; the stored approved quantity is not shown.
        m->setValue(r, s("审批数量"), m->value(r, s("申请数量")));
        // Stock is looked up per line for the session's organisation; a material with no stock row
        // shows 单价 0 and 实有库存 0.
        const db::RowSet stock =
            c.query(s("Select 平均成本,实有库存 From Lib_库存信息表 Where (物料编号=?) AND (机构编号=?)"),
                    {m->value(r, s("物料编号")).toString(), Session::current().organisation});
        const bool found = !stock.isEmpty();
        // Cost is rounded to 4 places and stock to 3, e.g. 12.345678 shows as 12.3457 and 12.346.
        m->setValue(r, s("单价"), found ? roundTo(stock.field(0, s("平均成本")).asFloat(), 4) : 0.0);
        m->setValue(r, s("实有库存"), found ? roundTo(stock.field(0, s("实有库存")).asFloat(), 3) : 0.0);
    }
}

bool Lib_CheckOtherRequestForm::validateHeader()
{
    // The pass flag is read once here and kept for bookEffects and afterSave.
    m_passing = passBox() && passBox()->isChecked();
    auto* comment = qobject_cast<QPlainTextEdit*>(box("审批意见"));
    // A refusal needs a comment that is not blank after trimming; a pass may have none.
    if (!m_passing && comment && comment->toPlainText().trimmed().isEmpty()) {
        showMessage(s("您既然不通过本申请单, 请写入审批意见, 让申请人重新申请!"));
        comment->setFocus();
        return false;
    }
    LinesModel* m = lines();
    // Zero is allowed; a negative approved quantity refuses the save with its 1-based row, so r =
    // 0 reports 第1行, and the column.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->value(r, s("审批数量")).toDouble() < 0)
            throw Refusal(s("第%1行的审批数量不能为负数, 请修改后再进行保存!").arg(r + 1), r, s("审批数量"));
    return true;
}

void Lib_CheckOtherRequestForm::bookEffects(db::Connection& c, const SavedDocument& document)
{
    const Session& session = Session::current();
    // The decision is written only while the request is as this window loaded it: undecided
    // or refused, not issued, and with the same refusal (nobody decided it since).
    QString sql = s("Update Lib_其他出库申请单主表 Set 审批标志=1, 通过标志=?, 审批意见=?, 审批人=?, "
                    "审批日期=GetDate() Where (申请编号=?) AND (COALESCE(通过标志,0)=0) AND "
                    "(COALESCE(出库标志,0)=0) AND (COALESCE(审批标志,0)=?)");
    auto* comment = qobject_cast<QPlainTextEdit*>(box("审批意见"));
    QVariantList params{m_passing ? 1 : 0, comment ? comment->toPlainText() : QString(), session.userName,
                        document.number, m_loadedDecided};
    // 审批人 and 审批意见 must equal what was loaded; a null needs IS NULL because = never matches null.
    // Example: 审批人 loaded null and 审批意见 loaded as text appends AND (审批人 IS NULL) AND (审批意见=?) with
    // one more parameter.
    for (const auto& [column, loaded] :
         {std::pair{s("审批人"), m_loadedApprover}, std::pair{s("审批意见"), m_loadedComment}}) {
        if (loaded.isNull()) {
            sql += s(" AND (%1 IS NULL)").arg(column);
        } else {
            sql += s(" AND (%1=?)").arg(column);
            params << loaded.toString();
        }
    }
    // No row updated: a second query tells a deleted request from one decided or issued elsewhere,
    // and the Refusal ends the save.
    if (c.exec(sql, params) == 0) {
        const bool gone =
            c.query(s("Select 申请编号 From Lib_其他出库申请单主表 Where (申请编号=?)"), {document.number})
                .isEmpty();
        throw Refusal(s(gone ? kGone : kDecidedElsewhere));
    }
    // A refusal keeps the stored lines as they were.
    if (!m_passing)
        return;
    // The lines are written again as approved, in grid order.
    c.exec(s("Delete From Lib_其他出库申请单子表 Where (申请编号=?)"), {document.number});
    LinesModel* m = lines();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QString material = m->value(r, s("物料编号")).toString();
        // Lines without a material, or asking for 0 or less, are dropped; the approved quantity is
        // written as a number, so an empty cell becomes 0.
        if (material.isEmpty() || m->value(r, s("申请数量")).toDouble() <= 0)
            continue;
        c.insert(s(kLineTable), {{s("物料编号"), material},
                                 {s("申请编号"), document.number},
                                 {s("单位"), m->value(r, s("单位"))},
                                 {s("申请数量"), m->value(r, s("申请数量"))},
                                 {s("审批数量"), m->value(r, s("审批数量")).toDouble()},
                                 {s("备注"), m->value(r, s("备注"))}});
    }
}

void Lib_CheckOtherRequestForm::afterSave(const QString& number)
{
    // A refusal is only logged (modifySaved was cleared in the constructor); a pass is logged,
    // announced, and the window closes.
    if (!m_passing) {
        writeOperationLog(s("审批其他出库申请单, 编号: ") + number + s(" 为不通过"));
        return;
    }
    writeOperationLog(s("审批其他出库申请单, 单号: ") + number + s(" 为通过"));
    showMessage(s("其他出库单审批完毕, 按确定按钮后将会返回主窗口!"));
    closeWindow();
}

// ---- view -----------------------------------------------------------------------------------

const DocumentForm& Lib_ShowOtherRequestForm::description()
{
    return kShow;
}

Lib_ShowOtherRequestForm::Lib_ShowOtherRequestForm(QWidget* parent) : DocumentEntryForm(kShow, parent)
{
    // ToolButton1 to ToolButton4 are hidden, and 打印 is added.
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4"})
        hideCommand(s(name));
    addCommand(
        QStringLiteral("ToolButton5"), s("打印"), s("按下本钮将会打印本其他出库申请单！"),
        QStyle::SP_FileDialogListView, [this] { printRequest(); }, Needs::Nothing, {},
        QStringLiteral("ToolButton7"));
    shapeWindow(this);
    renameCommand(QStringLiteral("ToolButton7"), s("关 闭"));
    lineGrid()->setColumnWidth(lines()->columnOf(s("物料描述")), 260);
}

void Lib_ShowOtherRequestForm::applyExtras(const QVariantMap& extras)
{
    // Set before the base opens the request, so a missing one is reported with the
    // vanished-request text.
    m_messages.notFound = s(kGone);
    DocumentEntryForm::applyExtras(extras);
    try {
        // Descriptions are filled after loading because the lines store only the material number;
        // a failure is shown and the request stays on screen.
        fillDescriptions(lines());
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取申请单的物料"));
    }
}

void Lib_ShowOtherRequestForm::printRequest()
{
    // Unlike the entry window, the view prints the request it shows whatever its state.
    if (checkRight(s("打印")))
        printOtherRequest(this, documentNumber());
}

// ---- approval list and query ----------------------------------------------------------------

QueryDescription Lib_ListOtherRequestCheckForm::description()
{
    QueryDescription d;
    d.component = "Lib_ListOtherRequestCheckForm";
    d.caption = "其他出库审批";
    d.select = "SELECT * FROM Lib_其他出库申请单主表";
    d.tables = {s(kHeaderTable)};
    // Undecided and refused requests: a refused one may be passed later.
    d.conditions = [](const QueryForm&) {
        // Matches a row with 审批标志 0 or 通过标志 0; a passed request (both 1) never appears.
        return QList<Condition>{
            Condition::either({Condition::equals(s("审批标志"), 0), Condition::equals(s("通过标志"), 0)})};
    };
    d.columns = {
        {"申请编号", nullptr, Format::Text, 120}, {"申请部门", nullptr, Format::Text, 120},
        {"申请日期", nullptr, Format::Date, 90},  {"需求日期", nullptr, Format::Date, 90},
        {"申请人", nullptr, Format::Text, 80},    {"审批标志", nullptr, Format::Flag, 60},
    };
    // Newest request dates first; 选择 opens the approval window for the row's 申请编号.
    d.orderBy = "申请日期 DESC";
    d.openComponent = "Lib_CheckOtherRequestForm";
    d.keyColumn = "申请编号";
    d.targets = {{"其他出库审批", "Lib_CheckOtherRequestForm"}};
    d.tools = {
        {QueryTool::Command::Choose, "ToolButton1", "选择", "按下本按钮将会审批选中的其他出库申请单!"},
        {QueryTool::Command::Close, "ToolButton4", "关闭", "按下本按钮将会关闭本窗口!"},
    };
    d.emptyChooseMessage = "没有可以查看详细信息的记录, 请先输入条件进行查询后再进行查看!";
    return d;
}

Lib_ListOtherRequestCheckForm::Lib_ListOtherRequestCheckForm(QWidget* parent)
    : QueryForm(description(), {}, parent)
{
}

QueryDescription Lib_FindOtherRequestForm::description()
{
    QueryDescription d;
    d.component = "Lib_FindOtherRequestForm";
    d.caption = "其他出库查询";
    d.select = "SELECT * FROM Lib_其他出库申请单主表";
    d.tables = {s(kHeaderTable)};
    // The date range has span 10 on 申请日期; the search text is looked for in the column chosen among
    // the five listed.
    d.filters = {
        Filter{.kind = Filter::Kind::DateRange,
               .caption = "日期(起)",
               .column = "申请日期",
               .objectName = "DateTimePicker1",
               .toCaption = "日期(止)",
               .toObjectName = "DateTimePicker2",
               .span = 10},
        Filter{.kind = Filter::Kind::ColumnSearch,
               .caption = "查询条件",
               .column = "申请编号",
               .objectName = "Edit1",
               .chooserObjectName = "ComboBox1",
               .searchColumns = {s("申请编号"), s("申请部门"), s("申请人"), s("申请原因"), s("填单人")}},
    };
    d.columns = {
        {"申请编号", nullptr, Format::Text, 120}, {"申请部门", nullptr, Format::Text, 120},
        {"申请日期", nullptr, Format::Date, 90},  {"需求日期", nullptr, Format::Date, 90},
        {"申请人", nullptr, Format::Text, 80},    {"审批标志", nullptr, Format::Flag, 60},
        {"通过标志", nullptr, Format::Flag, 60},  {"出库标志", nullptr, Format::Flag, 60},
    };
    // Newest numbers first; 选择 here is the View command and opens the view window.
    d.orderBy = "申请编号 DESC";
    d.openComponent = "Lib_ShowOtherRequestForm";
    d.keyColumn = "申请编号";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::View, "ToolButton2", "选择",
         "按下本按钮将会在新的窗口中查看选择记录的详细信息!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    return d;
}

Lib_FindOtherRequestForm::Lib_FindOtherRequestForm(QWidget* parent) : QueryForm(description(), {}, parent) {}

} // namespace warehouse
