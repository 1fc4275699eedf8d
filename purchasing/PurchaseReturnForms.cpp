/*
 * Purchase return (购退单) windows for entry, approval and viewing, plus their two list windows. The
 * three document windows share one class chain, one header and one line layout, and differ only in
 * the DocumentForm they are built with, which the constructor tells apart by address. On entry,
 * the user picks a provider and a received purchase note. loadPurchase copies that note's lines
 * with what arrived and what was returned, lineChanged caps each return quantity as it is typed,
 * and bookEffects checks the quantities again against the stored lines before stamping the header
 * with its approval columns. The approval window writes its decision only while the return is
 * still undecided, and the view window opens a stored return read-only and prints it.
 */
#include "purchasing/PurchaseReturnForms.h"

#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/WindowServices.h"
#include "core/print/Report.h"
#include "core/services/ApprovalControl.h"
#include "core/services/Clock.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowSet.h"
#include "masterdata/PickLists.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace purchasing {

using namespace core;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Tag passed both to the provider pick in the header and to the purchase-note pick list.
const char* const kTag = "购退单录入";
const char* const kTooMuch = "您输入的购退数量大于采购数量，这是不正确的，请重新输入！";
const char* const kDecided = "本购退单已经被审批过了(可能是其他工作站刚刚审批的), 不能再次审批!";
const char* const kSettlements[] = {"待付", "即结"};
const char* const kHandlings[] = {"退款"};

// The two Approval fields appear only in the approval window, where bookEffects sets 通过标志 and 审批意见
// with its own UPDATE.
const Field kHeader[] = {
    {.column = "购退单号", .caption = "购退单号：", .objectName = "Edit1", .editor = Editor::ReadOnlyText},
    {.column = "日期", .caption = "日期：", .objectName = "DateEdit1", .editor = Editor::Date, .at = {0, 1}},
    {.column = "供应商编号",
     .caption = "供应商名称：",
     .objectName = "Edit2",
     .editor = Editor::Lookup,
     .at = {1, 0},
     .flags = Required,
     .requiredMessage = "请选择对应的供应商信息，然后选择对应的采购单再进行保存！",
     .pick = &masterdata::providerList(),
     .pickTag = kTag},
    {.column = "采购单号",
     .caption = "采购单号：",
     .objectName = "Edit3",
     .at = {1, 1},
     .flags = Required,
     .requiredMessage = "请选择对应的采购单带出数据后再进行保存！"},
    {.column = "购退原因",
     .caption = "退货原因：",
     .objectName = "Edit4",
     .at = {2, 0, 2},
     .flags = Required,
     .requiredMessage = "请输入购退原因再进行保存！"},
    {.column = "结算方式",
     .caption = "支付方式：",
     .objectName = "ComboBox1",
     .editor = Editor::Choice,
     .at = {3, 0},
     .initial = "待付",
     .choices = kSettlements},
    {.column = "处理方式",
     .caption = "处理方式：",
     .objectName = "ComboBox2",
     .editor = Editor::Choice,
     .at = {3, 1},
     .initial = "退款",
     .choices = kHandlings},
    {.column = "创建人",
     .caption = "创建人：",
     .objectName = "Edit5",
     .editor = Editor::ReadOnlyText,
     .at = {4, 0}},
    {.column = "通过标志",
     .caption = "同意购退",
     .objectName = "CheckBox1",
     .editor = Editor::Flag,
     .at = {4, 1},
     .flags = Approval | NotWritten},
    {.column = "审批意见",
     .caption = "审批意见：",
     .objectName = "Edit6",
     .at = {5, 0, 2},
     .flags = Approval},
};

// The Unstored columns are filled when a purchase note is loaded, and refilled from the material
// by describeLines. 来源序号 keeps the purchase line's 序号 so that bookEffects can re-read that line at
// save time. 存贮数量 and 金额合计 are derived from 购退数量.
const LineColumn kLines[] = {
    {.column = "物料编号", .flags = Hidden | Describes},
    {.column = "物料描述", .flags = Unstored},
    {.column = "规格", .flags = Unstored},
    {.column = "单位"},
    {.column = "库存单位", .flags = Unstored},
    {.column = "对换率", .kind = LineKind::Quantity, .flags = Unstored},
    {.column = "采购数量", .kind = LineKind::Quantity, .flags = Unstored},
    {.column = "购退数量", .kind = LineKind::Quantity, .flags = Editable | Describes},
    {.column = "存贮数量", .kind = LineKind::Quantity, .formula = {"购退数量", "对换率", 3}},
    {.column = "单价", .title = "采购单价", .kind = LineKind::Price},
    {.column = "金额合计", .kind = LineKind::Money, .flags = Total, .formula = {"购退数量", "单价", 2}},
    {.column = "已退数量", .kind = LineKind::Quantity, .flags = Unstored},
    {.column = "备注", .flags = Editable},
    {.column = "来源序号", .flags = Unstored | Hidden},
};

// The three windows share everything but component and caption: numbers prefixed PE, counted per
// organisation.
DocumentForm returnForm(const char* component, const char* caption)
{
    return {
        .component = component,
        .caption = caption,
        .prefix = "PE",
        .headerTable = "Pur_购退单主表",
        .numberColumn = "购退单号",
        .header = kHeader,
        .lineTable = "Pur_购退单子表",
        .lineKey = "序号",
        .lines = kLines,
        .dateColumn = "日期",
        .clerkColumn = "创建人",
        .numbersPerOrganisation = true,
        .newChecksRight = false,
    };
}

// Three distinct objects, so a constructor can tell the windows apart by comparing the form's
// address with &kCheck.
const DocumentForm kEntry = returnForm("Pur_EnterPurchasExitNoteForm", "购退单录入");
const DocumentForm kCheck = returnForm("Pur_CheckPurchasExitNoteForm", "购退单审批");
const DocumentForm kShow = returnForm("Pur_ShowPurchasExitNoteForm", "购退单查看");

} // namespace

// ---- entry --------------------------------------------------------------------------------------

const DocumentForm& Pur_EnterPurchasExitNoteForm::description()
{
    return kEntry;
}

Pur_EnterPurchasExitNoteForm::Pur_EnterPurchasExitNoteForm(QWidget* parent)
    : Pur_EnterPurchasExitNoteForm(kEntry, parent)
{
    addPrintCommand();
}

void Pur_EnterPurchasExitNoteForm::addPrintCommand()
{
    // The button calls printReturn, which checks the 打印 right itself before printing.
    addCommand(
        QStringLiteral("ToolButton5"), QStringLiteral("打印"), QStringLiteral("按下本钮将会打印购退单！"),
        QStyle::SP_FileDialogListView, [this] { printReturn(); }, Needs::Nothing, {},
        QStringLiteral("ToolButton4"));
}

bool Pur_EnterPurchasExitNoteForm::printable()
{
    // What prints is the return as stored.
    if (documentNumber().isEmpty() || mode() == Mode::Enter) {
        showMessage(QStringLiteral("请先保存购退单再进行打印！"));
        return false;
    }
    return true;
}

// A line is printed with its description, unit, quantity, price and amount; its last field is left
// empty.
print::ShortOrA4Print Pur_EnterPurchasExitNoteForm::printJob() const
{
    print::ShortOrA4Print job;
    job.reportName = QStringLiteral("购退单");
    job.templateName = QStringLiteral("购退单");
    job.keyColumn = QStringLiteral("Pur_购退单主表.购退单号");
    job.subKeyColumn = QStringLiteral("Pur_购退单子表.购退单号");
    job.number = documentNumber();
    // Prices print with four decimals.
    job.priceDecimals = 4;
    // The lines stored: a line of the purchase left at 0 was not part of the return.
    const LinesModel* m = lines();
    double total = 0;
    for (int r = 0; r < m->rowCount(); ++r) {
        const double quantity = m->value(r, s("购退数量")).toDouble();
        if (quantity == 0 || m->value(r, s("物料编号")).toString().isEmpty())
            continue;
        const double amount = m->value(r, s("金额合计")).toDouble();
        job.lines.append({m->value(r, s("物料描述")).toString(), m->value(r, s("单位")).toString(), quantity,
                          m->value(r, s("单价")).toDouble(), amount, QString()});
        total += amount;
    }
    // The total adds the unrounded amounts and rounds once at the end: for example, 3.333 + 3.333
    // gives 6.67.
    job.total = roundTo(total, 2);
    return job;
}

print::Prepared Pur_EnterPurchasExitNoteForm::preparePrint()
{
    // Returns null when the return is unsaved or still being entered. Unlike printReturn, it does
    // no right check.
    return printable() ? print::prepareShortOrA4Print(connection(), printJob()) : nullptr;
}

void Pur_EnterPurchasExitNoteForm::printReturn()
{
    // The right is checked first, so a user without it never sees the "save first" message.
    if (checkRight(QStringLiteral("打印")) && printable())
        print::printShortOrA4(connection(), printJob(), this);
}

Pur_EnterPurchasExitNoteForm::Pur_EnterPurchasExitNoteForm(const DocumentForm& form, QWidget* parent)
    : DocumentEntryForm(form, parent)
{
    m_messages.noLines = s("请选择有物料信息的采购单进行购退！");
    m_messages.saved = s("购退单保存成功，若要审批，待审批后进行购退出库！");
    // The entry and view windows spell their close button " 退 出 ", the approval " 退出 ".
    renameCommand(s("ToolButton7"), &form == &kCheck ? s(" 退出 ") : s(" 退 出 "));
    // The filter lets a double-click on the 采购单号 box open the purchase-note list (see
    // eventFilter).
    if (QWidget* purchase = box("采购单号"))
        purchase->installEventFilter(this);
    // The approval's own boxes are the approval window's.
    if (&form != &kCheck)
        for (const char* column : {"通过标志", "审批意见"})
            if (QWidget* b = box(column)) {
                // Both the box and any label whose buddy it is are hidden, so no caption is left
                // without its box.
                b->setVisible(false);
                for (QLabel* label : findChildren<QLabel*>())
                    if (label->buddy() == b)
                        label->setVisible(false);
            }
    // Every edit in the grid goes through lineChanged, which caps the return quantity.
    connect(lines(), &QAbstractItemModel::dataChanged, this, &Pur_EnterPurchasExitNoteForm::lineChanged);
}

void Pur_EnterPurchasExitNoteForm::headerReset()
{
    // Forgetting the purchase's provider lets a note from another provider be picked after 重做.
    m_purchaseProvider.clear();
    // 重做 empties the boxes; the return's date goes back to today, as 新建 sets it.
    if (auto* date = qobject_cast<QDateEdit*>(box("日期")))
        date->setDate(Clock::today());
}

bool Pur_EnterPurchasExitNoteForm::eventFilter(QObject* watched, QEvent* event)
{
    // The double-click is swallowed only while entering; otherwise it goes to the base filter.
    if (event->type() == QEvent::MouseButtonDblClick && watched == box("采购单号") && entering()) {
        pickPurchase();
        return true;
    }
    return DocumentEntryForm::eventFilter(watched, event);
}

void Pur_EnterPurchasExitNoteForm::pickPurchase()
{
    if (!entering())
        return;
    // A purchase note whose every line went back in full has nothing left to return.
    QList<Condition> conditions{
        Condition::equals(s("Pur_采购单主表.入库标志"), 1),
        Condition::belowColumn(s("Pur_采购单子表.已退货量"), s("Pur_采购单子表.采购数量"))};
    // With a provider chosen, the list is narrowed to that provider's notes; with none, every
    // provider's notes are offered.
    const QString provider = boxText(box("供应商编号"));
    if (!provider.isEmpty())
        conditions << Condition::equals(s("Pur_采购单主表.供应商编号"), provider);
    // The pick list may answer after this window is gone or has left entry mode. The callback then
    // returns false, as it does when loading fails.
    QPointer<Pur_EnterPurchasExitNoteForm> self(this);
    PickListForm::open(
        masterdata::purchasNoteList(), this, s(kTag),
        [self](const db::RowSet& rows, int row) {
            return self && self->entering() && self->loadPurchase(rows.field(row, s("采购单号")).asString());
        },
        true, conditions);
}

// Looks the note up within the session's organisation. When no header is found, or a database
// error occurs (which is shown), it returns false and leaves the grid as it was.
bool Pur_EnterPurchasExitNoteForm::loadPurchase(const QString& number)
{
    const QString organisation = Session::current().organisation;
    db::RowSet header, rows;
    try {
        db::Connection& c = connection();
        header =
            c.query(s("SELECT Pur_采购单主表.供应商编号, Bas_供应商信息表.供应商名称 FROM Pur_采购单主表 "
                      "LEFT OUTER JOIN Bas_供应商信息表 ON Pur_采购单主表.供应商编号 = "
                      "Bas_供应商信息表.供应商编号 Where (Pur_采购单主表.采购单号=?) AND "
                      "(Pur_采购单主表.机构编号=?)"),
                    {number, organisation});
        if (header.isEmpty())
            return false;
        rows = c.query(s("SELECT Pur_采购单子表.序号, Pur_采购单子表.物料编号, Pur_采购单子表.单位, "
                         "Pur_采购单子表.单价, Pur_采购单子表.已到货量, Pur_采购单子表.已退货量, "
                         "Bas_物料信息表.物料描述, Bas_物料信息表.规格, Bas_物料信息表.库存单位, "
                         "Bas_物料信息表.采购换算 FROM Pur_采购单子表 LEFT OUTER JOIN Bas_物料信息表 ON "
                         "Pur_采购单子表.物料编号 = Bas_物料信息表.物料编号 AND Bas_物料信息表.机构编号 = ? "
                         "Where (Pur_采购单子表.采购单号=?) Order By Pur_采购单子表.序号"),
                       {organisation, number});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取采购单"));
        return false;
    }
    // The provider is remembered so that receiveHeaderPick and validateHeader can refuse a later
    // change of provider.
    m_purchaseProvider = header.field(0, s("供应商编号")).asString();
    setBoxText(box("供应商编号"), m_purchaseProvider);
    setBoxText(box("采购单号"), number);
    LinesModel* m = lines();
    m->clear();
    // Suppresses lineChanged while the rows are filled; otherwise every setValue would be checked
    // against half-filled lines.
    m_checkingLine = true;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int line = appendLine();
        m->setValue(line, s("物料编号"), rows.field(r, s("物料编号")).asString());
        m->setValue(line, s("物料描述"), rows.field(r, s("物料描述")).asString());
        m->setValue(line, s("规格"), rows.field(r, s("规格")).asString());
        m->setValue(line, s("单位"), rows.field(r, s("单位")).asString());
        m->setValue(line, s("库存单位"), rows.field(r, s("库存单位")).asString());
        m->setValue(line, s("对换率"), rows.field(r, s("采购换算")).value());
        // The grid's 采购数量 is what arrived (已到货量), not what was ordered, so only delivered goods
        // can be returned.
        m->setValue(line, s("采购数量"), rows.field(r, s("已到货量")).value());
        m->setValue(line, s("已退数量"), rows.field(r, s("已退货量")).value());
        m->setValue(line, s("单价"), rows.field(r, s("单价")).value());
        m->setValue(line, s("来源序号"), rows.field(r, s("序号")).value());
        // Each line starts at 0, and lines left at 0 are neither saved as returns nor printed.
        m->setValue(line, s("购退数量"), 0);
    }
    m_checkingLine = false;
    return true;
}

bool Pur_EnterPurchasExitNoteForm::receiveHeaderPick(const Field& field, const db::RowSet& rows, int row)
{
    // The lines belong to the purchase note and so to its provider: another provider would
    // send the goods back to the wrong supplier.
    if (qstrcmp(field.column, "供应商编号") == 0 && lines()->rowCount() > 0 &&
        !m_purchaseProvider.isEmpty() && rows.field(row, s("供应商编号")).asString() != m_purchaseProvider) {
        showMessage(s("已经带出了采购单的物料, 不能更换供应商! 若要更换供应商请按“重做”后重新录入!"));
        return false;
    }
    return DocumentEntryForm::receiveHeaderPick(field, rows, row);
}

void Pur_EnterPurchasExitNoteForm::lineChanged(const QModelIndex& from, const QModelIndex& to)
{
    LinesModel* m = lines();
    const int quantity = m->columnOf(s("购退数量"));
    // Ignored unless the changed range covers the 购退数量 column, the change did not come from this
    // code itself, and the window is entering.
    if (m_checkingLine || quantity < from.column() || quantity > to.column() || !entering())
        return;
    for (int r = from.row(); r <= to.row(); ++r) {
        // What may still go back: what arrived less what was returned before.
        const double open = m->value(r, s("采购数量")).toDouble() - m->value(r, s("已退数量")).toDouble();
        // Example: 10 arrived and 3 were returned before, so 7 is open; entering 7.5 resets the
        // line to 0 and shows kTooMuch. The 1e-9 margin keeps 7 itself from being refused over
        // rounding.
        if (m->value(r, s("购退数量")).toDouble() > open + 1e-9) {
            // Setting the value re-emits dataChanged, and the flag keeps that from re-entering
            // this check.
            m_checkingLine = true;
            m->setValue(r, s("购退数量"), 0);
            m_checkingLine = false;
            showMessage(s(kTooMuch));
        }
    }
}

bool Pur_EnterPurchasExitNoteForm::validateHeader()
{
    if (!DocumentEntryForm::validateHeader())
        return false;
    // Catches a provider typed into the box after the purchase was loaded, which receiveHeaderPick
    // does not see.
    if (entering() && !m_purchaseProvider.isEmpty() && boxText(box("供应商编号")) != m_purchaseProvider) {
        showMessage(s("已经带出了采购单的物料, 不能更换供应商! 若要更换供应商请按“重做”后重新录入!"));
        return false;
    }
    return true;
}

bool Pur_EnterPurchasExitNoteForm::validateLines()
{
    const LinesModel* m = lines();
    if (m->rowCount() == 0) {
        showMessage(m_messages.noLines);
        return false;
    }
    // Saving needs at least one line that has a material and a nonzero 购退数量.
    for (int r = 0; r < m->rowCount(); ++r)
        if (!m->value(r, s("物料编号")).toString().isEmpty() && m->value(r, s("购退数量")).toDouble() != 0)
            return true;
    showMessage(s("您所输入的购退单的物料信息中没有一条是有购退可能，不能保存！"));
    return false;
}

void Pur_EnterPurchasExitNoteForm::bookEffects(db::Connection& c, const SavedDocument& document)
{
    const Session& session = Session::current();
    const QDate today = Clock::today();
    // Another return of the same purchase line may have been taken out since the lines were
    // loaded: each line is held against the purchase line as it stands now.
    const LinesModel* m = lines();
    for (int r = 0; r < m->rowCount(); ++r) {
        const double quantity = m->value(r, s("购退数量")).toDouble();
        if (quantity == 0 || m->value(r, s("物料编号")).toString().isEmpty())
            continue;
        // The purchase line is found by 序号 alone, taken from the hidden 来源序号 column.
        const db::RowSet line = c.query(s("Select 已到货量, 已退货量 From Pur_采购单子表 Where (序号=?)"),
                                        {m->value(r, s("来源序号"))});
        // A purchase line that is no longer there counts as having nothing open, so any quantity
        // on it is refused.
        const double open =
            line.isEmpty() ? 0.0
                           : line.field(0, s("已到货量")).asFloat() - line.field(0, s("已退货量")).asFloat();
        // The refusal names the row and the 购退数量 column of the offending line.
        if (quantity > open + 1e-6)
            throw Refusal(s(kTooMuch), r, s("购退数量"));
    }
    // A new return starts with 完成标志 and 出库标志 at 0, under the current user as 创建人. approvalOnSave
    // adds the approval columns the organisation's control asks for on this day.
    db::Values stamp{{s("机构编号"), session.organisation},
                     {s("完成标志"), 0},
                     {s("出库标志"), 0},
                     {s("创建人"), session.userName}};
    const db::Values approval =
        approvalOnSave(c, session.organisation, ControlledDocument::PurchaseReturn, today);
    stamp << approval;
    c.update(s("Pur_购退单主表"), stamp, {{s("购退单号"), document.number}});
}

// Fills description, size and stock unit from the material for the lines of a stored return. A
// material that is not found leaves its line as it was, and a database error is shown and stops
// the remaining lines.
void Pur_EnterPurchasExitNoteForm::describeLines()
{
    LinesModel* m = lines();
    try {
        for (int r = 0; r < m->rowCount(); ++r) {
            const db::RowSet material = connection().query(
                s("Select 物料描述, 规格, 库存单位 From Bas_物料信息表 Where (物料编号=?) AND "
                  "(机构编号=?)"),
                {m->value(r, s("物料编号")), Session::current().organisation});
            if (material.isEmpty())
                continue;
            for (const char* column : {"物料描述", "规格", "库存单位"})
                m->setValue(r, s(column), material.field(0, s(column)).asString());
        }
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取物料"));
    }
}

// ---- approval -----------------------------------------------------------------------------------

const DocumentForm& Pur_CheckPurchasExitNoteForm::description()
{
    return kCheck;
}

Pur_CheckPurchasExitNoteForm::Pur_CheckPurchasExitNoteForm(QWidget* parent)
    : Pur_EnterPurchasExitNoteForm(kCheck, parent)
{
    // The approval window opens returns in Approve mode, and hides the commands ToolButton1,
    // ToolButton2 and ToolButton4.
    setOpenMode(Mode::Approve);
    // The decision is said in a message box once it is logged (afterSave), not in the notice.
    m_messages.modifySaved.clear();
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton4"})
        hideCommand(s(name));
}

bool Pur_CheckPurchasExitNoteForm::openReturn(const QString& number)
{
    if (!open(number, Mode::Approve))
        return false;
    describeLines();
    // The decision starts as agreement, so refusing is the step that must be taken deliberately.
    if (auto* pass = qobject_cast<QCheckBox*>(box("通过标志")))
        pass->setChecked(true);
    return true;
}

void Pur_CheckPurchasExitNoteForm::applyExtras(const QVariantMap& extras)
{
    // The "open" entry is taken out so that the base class does not see it. The return is opened
    // only after the other extras are applied.
    QVariantMap rest = extras;
    const QString number = rest.take(QStringLiteral("open")).toString();
    DocumentEntryForm::applyExtras(rest);
    if (!number.isEmpty())
        openReturn(number);
}

bool Pur_CheckPurchasExitNoteForm::validateHeader()
{
    auto* pass = qobject_cast<QCheckBox*>(box("通过标志"));
    // Kept for bookEffects and afterSave. A refusal must carry an opinion; agreeing needs none.
    // Only the decision is checked here; the base header checks are not run.
    m_passing = pass && pass->isChecked();
    if (!m_passing && boxText(box("审批意见")).trimmed().isEmpty()) {
        showMessage(s("您不同意本购退单, 请填写审批意见!"));
        box("审批意见")->setFocus();
        return false;
    }
    return true;
}

void Pur_CheckPurchasExitNoteForm::bookEffects(db::Connection& c, const SavedDocument& document)
{
    // Decided only while it still waits: a second approval window on the same return finds it
    // decided and writes nothing.
    const int changed =
        c.exec(s("Update Pur_购退单主表 Set 审批标志=1, 通过标志=?, 审批人=?, 审批日期=GetDate(), 审批意见=? "
                 "Where (购退单号=?) AND (机构编号=?) AND (审批标志=0)"),
               {m_passing ? 1 : 0, Session::current().userName, boxText(box("审批意见")), document.number,
                Session::current().organisation});
    if (changed == 0)
        throw Refusal(s(kDecided));
}

void Pur_CheckPurchasExitNoteForm::afterSave(const QString& number)
{
    // Logs the decision, tells the user, and closes the window, so one window decides one return.
    writeOperationLog(s("购退单审批, 购退单号: ") + number + (m_passing ? s(" 为通过") : s(" 为不通过")));
    showMessage(s("购退单审批完毕, 按确字后将会关闭审批窗口!"));
    closeWindow();
}

// ---- view ---------------------------------------------------------------------------------------

const DocumentForm& Pur_ShowPurchasExitNoteForm::description()
{
    return kShow;
}

Pur_ShowPurchasExitNoteForm::Pur_ShowPurchasExitNoteForm(QWidget* parent)
    : Pur_EnterPurchasExitNoteForm(kShow, parent)
{
    // After hiding these five commands, the view window gets only its own print command.
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4", "ToolButton5"})
        hideCommand(s(name));
    addPrintCommand();
}

void Pur_ShowPurchasExitNoteForm::applyExtras(const QVariantMap& extras)
{
    QVariantMap rest = extras;
    const QString number = rest.take(QStringLiteral("open")).toString();
    DocumentEntryForm::applyExtras(rest);
    // The material details are refilled only when the return was actually opened.
    if (!number.isEmpty() && open(number, Mode::View))
        describeLines();
}

// ---- lists --------------------------------------------------------------------------------------

namespace {

// As in purchaseNoteQuery, DISTINCT folds the line and material join back to one row per return,
// and materials are matched within the return's organisation.
core::QueryDescription returnQuery(const char* component, const char* caption)
{
    core::QueryDescription d;
    d.component = component;
    d.caption = caption;
    d.select = "SELECT DISTINCT Bas_供应商信息表.供应商名称, Pur_购退单主表.* FROM Pur_购退单主表 "
               "LEFT OUTER JOIN Pur_购退单子表 ON Pur_购退单主表.购退单号 = Pur_购退单子表.购退单号 "
               "LEFT OUTER JOIN Bas_物料信息表 ON Pur_购退单子表.物料编号 = Bas_物料信息表.物料编号 "
               "AND Pur_购退单主表.机构编号 = Bas_物料信息表.机构编号 "
               "LEFT OUTER JOIN Bas_供应商信息表 ON Pur_购退单主表.供应商编号 = Bas_供应商信息表.供应商编号";
    d.tables = {s("Pur_购退单主表"), s("Pur_购退单子表"), s("Bas_物料信息表"), s("Bas_供应商信息表")};
    d.organisationColumn = "Pur_购退单主表.机构编号";
    d.filters = {Filter{.kind = Filter::Kind::ColumnSearch,
                        .caption = "查询内容",
                        .objectName = "Edit1",
                        .chooserObjectName = "ComboBox1",
                        .searchColumns = {s("Bas_供应商信息表.供应商名称"), s("Pur_购退单主表.购退单号"),
                                          s("Pur_购退单主表.采购单号"), s("Bas_物料信息表.物料描述"),
                                          s("Bas_物料信息表.规格")}}};
    d.orderBy = "Pur_购退单主表.购退单号";
    d.keyColumn = "购退单号";
    d.rowKey = "";
    d.emptyViewMessage = "没有可供选择的记录，请先查询出可选择记录再进行选择查看！";
    // Both the 查看 and the 选择 paths show the same message when nothing has been queried.
    d.emptyChooseMessage = "没有可供选择的记录，请先查询出可选择记录再进行选择查看！";
    return d;
}

} // namespace

core::QueryDescription Pur_ListPurchasExitNoteForm::description()
{
    core::QueryDescription d = returnQuery("Pur_ListPurchasExitNoteForm", "购退单审批");
    d.columns = {{"购退单号", nullptr, Format::Text, 110}, {"日期", nullptr, Format::Date, 86},
                 {"采购单号", nullptr, Format::Text, 110}, {"供应商名称", nullptr, Format::Text, 180},
                 {"结算方式", nullptr, Format::Text, 70},  {"处理方式", nullptr, Format::Text, 70},
                 {"创建人", nullptr, Format::Text, 70}};
    // 审批 opens the approval window for the chosen return.
    d.openComponent = "Pur_CheckPurchasExitNoteForm";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::Choose, "ToolButton2", "审批", "按下本按钮将会审批选中的购退单!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    return d;
}

Pur_ListPurchasExitNoteForm::Pur_ListPurchasExitNoteForm(QWidget* parent)
    : QueryForm(description(), {}, parent)
{
}

core::QueryDescription Pur_FindPurchasExitNoteForm::description()
{
    core::QueryDescription d = returnQuery("Pur_FindPurchasExitNoteForm", "购退单查询");
    // The search list adds a span of return dates to the column search.
    d.filters << Filter{.kind = Filter::Kind::DateRange,
                        .caption = "日期(起)",
                        .column = "Pur_购退单主表.日期",
                        .objectName = "DateTimePicker1",
                        .toCaption = "日期(止)",
                        .toObjectName = "DateTimePicker2",
                        .span = 10};
    d.columns = {{"购退单号", nullptr, Format::Text, 110},   {"日期", nullptr, Format::Date, 86},
                 {"供应商名称", nullptr, Format::Text, 180}, {"采购单号", nullptr, Format::Text, 110},
                 {"结算方式", nullptr, Format::Text, 70},    {"通过标志", nullptr, Format::Flag, 60},
                 {"出库标志", nullptr, Format::Flag, 60},    {"创建人", nullptr, Format::Text, 70}};
    // 查看 opens the chosen return in the read-only view window.
    d.openComponent = "Pur_ShowPurchasExitNoteForm";
    d.tools = {
        {QueryTool::Command::Query, "ToolButton1", "查询", "按下本按钮将会按照您所设置好的条件进行查询!",
         "F5"},
        {QueryTool::Command::View, "ToolButton2", "查看",
         "按下本按钮将会在新的窗口中查看选择记录的详细信息!"},
        {QueryTool::Command::Close, "ToolButton3", " 关闭 ", "按下本按钮将会关闭本窗口!"},
    };
    return d;
}

Pur_FindPurchasExitNoteForm::Pur_FindPurchasExitNoteForm(QWidget* parent)
    : QueryForm(description(), {}, parent)
{
}

} // namespace purchasing
