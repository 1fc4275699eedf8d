/*
 * Takes a customer job from order to cash through the program's own entry windows, one function
 * per window. Each function runs as a Step that opens the form, fills it from the caller's struct,
 * presses its button and then checks with require that the window or the database shows the
 * result. Every lookup that opens a list window follows the same order: a pick or button, then
 * settle so the list window is up, then choose on that list by a key column. The numbers one
 * function returns feed the next: an order number goes to approveOrder and generateNotes, and a
 * production note goes to approveNote, enterPickPlan, sendToWarehouse and enterDelivery.
 */
#include "app/scenario/JobSteps.h"

#include "app/scenario/Driver.h"
#include "core/ChooserBox.h"
#include "core/LinesModel.h"
#include "core/LookupBox.h"
#include "db/Connection.h"
#include "finance/Cas_EnterGetMemoryForm.h"
#include "orders/Pro_CheckOrderForm.h"
#include "orders/Pro_EnterOrderForm.h"
#include "orders/Pro_EnterSendGoodsForm.h"
#include "production/Pro_BuilderOrderForm.h"
#include "production/Pro_CheckProductnoteForm.h"
#include "production/Pro_EnterMaterialPlanForm.h"
#include "production/Pro_EnterSendLibForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

namespace scenario {

namespace {

// Decodes a UTF-8 literal, so the Chinese captions, column names and messages in this source
// compare as Unicode text.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

db::Connection& connection()
{
    // Dereferences the main connection without a check, so any step that reads the database needs
    // it open first.
    return *db::Connection::main();
}

// The first value of a statement, as text; empty without a row.
QString valueOf(const QString& sql, const QVariantList& params)
{
    const db::RowSet rows = connection().query(sql, params);
    // Only row 0, column 0 is read, and a NULL value also comes back as an empty string.
    return rows.isEmpty() ? QString() : rows.value(0, 0).toString();
}

void setLineEdit(Step& step, QWidget* box, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(box);
    // A box under that caption that is not a QLineEdit, or no box at all, fails the step instead
    // of being skipped.
    step.require(edit != nullptr, QStringLiteral("no text box"));
    edit->setText(text);
}

// The row of a window's lines whose column holds value; -1 when none.
int lineOf(const core::LinesModel* lines, const QString& column, const QString& value)
{
    // The first match wins, so with duplicate values in the column the lowest row is returned.
    for (int r = 0; r < lines->rowCount(); ++r)
        if (lines->value(r, column).toString() == value)
            return r;
    return -1;
}

} // namespace

QString enterOrder(const Order& order)
{
    Step step("订货单录入");
    auto* w = step.open<orders::Pro_EnterOrderForm>();
    // ToolButton1 starts a new order and ToolButton3 at the end saves it; entering() tells these
    // two states apart.
    step.click(w, "ToolButton1");
    auto* client = qobject_cast<core::LookupBox*>(w->box("客户编号"));
    step.require(client != nullptr, QStringLiteral("no client box"));
    // pick opens the client list and settle lets it appear, so choose can find Pub_ListClientForm
    // and take the row whose 客户编号 is order.client.
    client->pick();
    step.settle();
    step.choose("Pub_ListClientForm", s("客户编号"), order.client);
    // Empty optional fields are not touched, so the window keeps its own value.
    if (!order.paymentTerms.isEmpty())
        setLineEdit(step, w->box("付款方式"), order.paymentTerms);
    if (!order.note.isEmpty())
        setLineEdit(step, w->box("备注"), order.note);
    for (const OrderLine& line : order.lines) {
        // appendLine returns the new row's index, and every cell of this order line goes to that
        // row.
        const int row = w->appendLine();
        w->pickInLine(row, "制作内容");
        step.settle();
        step.choose("Pub_ListMaterialInfoForm", s("物料编号"), line.material);
        core::LinesModel* m = w->lines();
        // These cells are written to the model directly, not through the grid's editors.
        m->setValue(row, s("数量"), line.quantity);
        m->setValue(row, s("单价"), line.price);
        if (!line.note.isEmpty())
            m->setValue(row, s("备注"), line.note);
    }
    if (!order.account.isEmpty()) {
        // findData matches the account against the combo's item data, not its visible text; -1
        // means the account is not offered.
        const int at = w->accountBox()->findData(order.account);
        step.require(at >= 0, QStringLiteral("no account %1").arg(order.account));
        w->accountBox()->setCurrentIndex(at);
    }
    // A prepayment of 0 means none; any other amount is typed with two decimals, so 1500 becomes
    // "1500.00".
    if (order.prepayment != 0)
        setLineEdit(step, w->box("预收款额"), QString::number(order.prepayment, 'f', 2));
    step.click(w, "ToolButton3");
    // A refused save leaves the window entering, so the number is read only after it has left that
    // state.
    step.require(!w->entering(), QStringLiteral("the order was not saved"));
    return w->documentNumber();
}

void approveOrder(const QString& order)
{
    Step step("订货单审批");
    auto* w = step.open<orders::Pro_CheckOrderForm>();
    // The "open" extra loads the named order; any mode but Approve stops the step before anything
    // is saved.
    w->applyExtras({{s("open"), order}});
    step.require(w->mode() == core::DocumentEntryForm::Mode::Approve,
                 QStringLiteral("not opened for approval"));
    step.click(w, "ToolButton3");
    // The save counts only when the window showed this exact text; any other wording fails the
    // step.
    step.require(step.said(s("订货单审核保存完成, 可以打印订货单,或关闭窗口!")),
                 QStringLiteral("the order was not approved"));
}

QStringList generateNotes(const QString& order)
{
    Step step("生产单生成");
    auto* w = step.open<production::Pro_BuilderOrderForm>();
    w->applyExtras({{s("open"), order}});
    // An order that shows no lines stops the step before generate runs.
    step.require(w->lines()->rowCount() > 0, QStringLiteral("the order shows no lines"));
    step.require(w->generate(), QStringLiteral("no notes were generated"));
    QStringList notes;
    // Notes are read back by 订单编号 and sorted by note number, so every note of the order in the
    // table is listed.
    const db::RowSet rows = connection().query(
        s("Select 生产单号 From Pro_生产单主表 Where 订单编号=? Order By 生产单号"), {order});
    for (int r = 0; r < rows.rowCount(); ++r)
        notes << rows.value(r, 0).toString();
    return notes;
}

void approveNote(const QString& note, bool pass, const QString& comment)
{
    Step step("生产单审批");
    auto* w = step.open<production::Pro_CheckProductnoteForm>();
    w->applyExtras({{s("open"), note}});
    step.require(w->mode() == core::DocumentEntryForm::Mode::Approve,
                 QStringLiteral("not opened for approval"));
    w->passBox()->setChecked(pass);
    // The comment is written only when the 审批意见 box is a QPlainTextEdit; otherwise it is dropped
    // without failing.
    if (!comment.isEmpty())
        if (auto* box = qobject_cast<QPlainTextEdit*>(w->box("审批意见")))
            box->setPlainText(comment);
    w->saveDocument();
    step.settle();
    // A note another workstation decided meanwhile is refused with a message; the state read
    // below would not tell that from this window's own decision, which says its approval in a
    // message box too.
    QStringList said = step.messages().complaints();
    // removeAll drops every copy of the window's own success text, so anything left over fails the
    // step.
    said.removeAll(s("生产单完成审批通过, 现在可以打印生产单了！"));
    step.require(said.isEmpty(), QStringLiteral("the note was not decided here"));
    const db::RowSet r =
        connection().query(s("Select 审批标志, 通过标志 From Pro_生产单主表 Where 生产单号=?"), {note});
    // The row must exist, be approved and carry the asked-for pass flag: pass=false expects 审批标志 1
    // and 通过标志 0.
    step.require(!r.isEmpty() && r.value(0, 0).toInt() == 1 && r.value(0, 1).toInt() == (pass ? 1 : 0),
                 QStringLiteral("the note was not decided"));
}

SavedPlan enterPickPlan(const PickPlan& plan)
{
    Step step("生产领料录入");
    auto* w = step.open<production::Pro_EnterMaterialPlanForm>();
    step.require(w->loadNote(plan.note), QStringLiteral("no note %1").arg(plan.note));
    w->issueBox()->setChecked(plan.issue);
    core::LinesModel* m = w->lines();
    // The note's own material rows not in the plan are left out of it.
    for (int r = m->rowCount() - 1; r >= 0; --r) {
        bool wanted = false;
        for (const PlanLine& line : plan.lines)
            wanted = wanted || m->value(r, s("物料编号")).toString() == line.material;
        if (!wanted) {
            w->grid()->setCurrentIndex(m->index(r, 0));
            w->deleteCurrentLine();
        }
    }
    int last = -1;
    for (const PlanLine& line : plan.lines) {
        // A material the note already lists reuses its row; any other is added from the material
        // list.
        int row = lineOf(m, s("物料编号"), line.material);
        if (row < 0) {
            w->pickMaterials();
            step.settle();
            step.choose("Pub_ListMaterialInfoForm", s("物料编号"), line.material);
            // The row is searched again, not assumed to be last, and a material the chooser did
            // not add fails the step.
            row = lineOf(m, s("物料编号"), line.material);
            step.require(row >= 0, QStringLiteral("material %1 not taken").arg(line.material));
        }
        // With one material twice in the plan, both lines find the same row and the later quantity
        // overwrites the earlier.
        m->setValue(row, s("需要数量"), line.quantity);
        last = row;
    }
    if (!plan.remark.isEmpty())
        setLineEdit(step, w->box("备注"), plan.remark);
    if (last >= 0)
        w->grid()->setCurrentIndex(m->index(last, 0));
    w->save();
    step.settle();
    step.require(w->isSaved(), QStringLiteral("the plan was not saved"));
    SavedPlan saved;
    saved.plan = w->documentNumber();
    // outNote is empty when the plan has no row or its 出库单号 is empty.
    saved.outNote = valueOf(s("Select 出库单号 From Pro_领料计划主表 Where 计划编号=?"), {saved.plan});
    return saved;
}

QString sendToWarehouse(const SendToWarehouse& note)
{
    Step step("生产送库录入");
    auto* w = step.open<production::Pro_EnterSendLibForm>();
    step.click(w, "ToolButton1");
    step.require(w->loadNote(note.note), QStringLiteral("no note %1").arg(note.note));
    auto* goodsIn = qobject_cast<QCheckBox*>(w->box("完成标志"));
    step.require(goodsIn != nullptr, QStringLiteral("no 同步入库 box"));
    goodsIn->setChecked(note.goodsIn);
    // The note must show exactly one line, and the quantity sent goes to row 0.
    step.require(w->lines()->rowCount() == 1, QStringLiteral("the note's product is not the one line"));
    w->lines()->setValue(0, s("送库数量"), note.quantity);
    w->save();
    step.settle();
    step.require(!w->entering(), QStringLiteral("the send-to-warehouse note was not saved"));
    return w->documentNumber();
}

QString enterDelivery(const Delivery& delivery)
{
    Step step("送货单录入");
    auto* w = step.open<orders::Pro_EnterSendGoodsForm>();
    step.click(w, "ToolButton1");
    auto* client = qobject_cast<core::LookupBox*>(w->box("客户编号"));
    step.require(client != nullptr, QStringLiteral("no client box"));
    // setKey types the client number instead of picking it; a different clientNumber read back
    // means it was not accepted.
    client->setKey(delivery.client);
    step.require(w->clientNumber() == delivery.client,
                 QStringLiteral("client %1 not taken").arg(delivery.client));
    if (!delivery.deliverer.isEmpty())
        setLineEdit(step, w->box("送货人"), delivery.deliverer);
    // On a combo that is not editable, setCurrentText only selects a matching item, so an unknown
    // payment leaves the window's choice unchecked.
    if (!delivery.payment.isEmpty())
        if (auto* payment = qobject_cast<QComboBox*>(w->box("支付方式")))
            payment->setCurrentText(delivery.payment);
    core::LinesModel* m = w->deliveryLines();
    for (const DeliveryLine& line : delivery.lines) {
        // Each line first loads its production note into the delivery lines, then finds the row
        // with that 生产单号 to set the quantity.
        step.require(w->loadProductionNote(line.productionNote),
                     QStringLiteral("note %1 not taken").arg(line.productionNote));
        const int row = lineOf(m, s("生产单号"), line.productionNote);
        step.require(row >= 0, QStringLiteral("note %1 not in the lines").arg(line.productionNote));
        m->setValue(row, s("送货数量"), line.quantity);
    }
    w->issueBox()->setChecked(delivery.issue);
    step.click(w, "ToolButton3");
    step.require(!w->entering(), QStringLiteral("the delivery was not saved"));
    return w->documentNumber();
}

QString enterReceipt(const Receipt& receipt)
{
    Step step("收款单录入");
    auto* w = step.open<finance::Cas_EnterGetMemoryForm>();
    step.click(w, "ToolButton1");
    w->accountBox()->setKey(receipt.account);
    setLineEdit(step, w->box("收款金额"), QString::number(receipt.amount, 'f', 2));
    w->payerBox()->pick();
    step.settle();
    step.choose("Pub_ListClientForm", s("客户编号"), receipt.client);
    if (!receipt.payerAccount.isEmpty())
        setLineEdit(step, w->box("付款人账号"), receipt.payerAccount);
    setLineEdit(step, w->box("款项摘要"),
                receipt.summary.isEmpty() ? QStringLiteral("货款") : receipt.summary);
    if (auto* kind = qobject_cast<QComboBox*>(w->box("款项类别")))
        kind->setCurrentText(receipt.kind);
    // All receivables are gathered first so that a single visit to Pub_ListMustGetListForm takes
    // each of them by 对应单号.
    QStringList receivables;
    for (const ReceiptLine& line : receipt.lines)
        receivables << line.receivable;
    w->pickReceivables();
    step.settle();
    step.choose("Pub_ListMustGetListForm", s("对应单号"), receivables);
    core::LinesModel* m = w->lines();
    for (const ReceiptLine& line : receipt.lines) {
        // Each receivable must appear among the lines the list added before its amount is set in
        // that row.
        const int row = lineOf(m, s("对应单号"), line.receivable);
        step.require(row >= 0, QStringLiteral("receivable %1 not in the lines").arg(line.receivable));
        m->setValue(row, s("收款金额"), line.amount);
    }
    step.click(w, "ToolButton3");
    step.require(!w->entering(), QStringLiteral("the receipt was not saved"));
    return w->documentNumber();
}

} // namespace scenario
