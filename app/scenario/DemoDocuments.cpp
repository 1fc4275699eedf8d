/*
 * Runs the demo's other-request, stock-take, progress, purchase-return and cash-handover documents
 * by driving their real windows the way a clerk would. Most steps open the window with open<>,
 * which turns off delete-on-close, and hand it to a unique_ptr that deletes it on return or throw.
 * They clear the shared messages, press ToolButton1 for a new entry, fill the boxes and grid, and
 * save. The window's entering() state, or a database row, then shows whether the save was taken.
 * Refusals throw StepFailed carrying the window's complaints, and numbers are read from the window
 * after saving.
 */
#include "app/scenario/DemoDocuments.h"

#include "app/scenario/DemoWindows.h"
#include "core/LinesModel.h"
#include "core/RowSetModel.h"
#include "core/services/Clock.h"
#include "db/Connection.h"
#include "finance/CashForms.h"
#include "masterdata/PickLists.h"
#include "production/Pro_EnterprintingProcFrom.h"
#include "purchasing/PurchaseReturnForms.h"
#include "warehouse/Lib_EnterCheckLibNoteForm.h"
#include "warehouse/Lib_EnterOutLibNoteForm.h"
#include "warehouse/OtherRequestForms.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <memory>

namespace scenario::demo {

namespace {

// Builds a QString from a UTF-8 literal so Chinese type names and message prefixes compare
// correctly with the window's texts.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Fails with the step's name when the window has no box for that column, which gives a clearer
// message than put's own no-box error.
void putText(QWidget* box, const QString& text, const QString& what)
{
    if (!box)
        throw StepFailed(what + QStringLiteral(": no box"));
    put(box, text);
}

// Saves a document window with its 保存 button and insists that it left the entry.
template <class W> void saveEntry(W* w, const char* button, const QString& what)
{
    // Clearing first means the complaints joined into the exception are only those this save
    // produced.
    messages().clear();
    click(w, button);
    // A window still entering after its save button was pressed has refused the save and kept the
    // entry open.
    if (w->entering())
        throw StepFailed(what + QStringLiteral(": ") + messages().complaints().join(QStringLiteral(" / ")));
}

} // namespace

QString enterOtherRequest(const QString& department, const QString& reason, const QList<RequestLine>& lines)
{
    auto* w = open<warehouse::Lib_OtherOutRequestForm>();
    std::unique_ptr<QWidget> owner(w);
    messages().clear();
    // ToolButton1 starts a new entry; if the window is not entering afterwards, it refused to
    // start one.
    click(w, "ToolButton1");
    if (!w->entering())
        throw StepFailed(QStringLiteral("other request: ") + messages().complaints().join(u'/'));
    putText(w->box("申请部门"), department, QStringLiteral("other request"));
    putText(w->box("申请原因"), reason, QStringLiteral("other request"));
    for (const RequestLine& l : lines) {
        core::LinesModel* m = w->lines();
        // appendLine returns the new row's index, and the row's cells are then set by column name.
        const int row = m->appendLine();
        m->setValue(row, QStringLiteral("物料编号"), l.material);
        m->setValue(row, QStringLiteral("单位"), l.unit);
        m->setValue(row, QStringLiteral("申请数量"), l.quantity);
    }
    saveEntry(w, "ToolButton3", QStringLiteral("other request"));
    // The number is read only after the save went through, so it is the saved request's number.
    return w->documentNumber();
}

void decideOtherRequest(const QString& request, bool pass, const QString& comment)
{
    // This window is made without open<>, so it keeps its own delete-on-close setting; the
    // QPointer turns null if the window deletes itself, which makes the later delete a no-op
    // instead of a second delete.
    auto* w = new warehouse::Lib_CheckOtherRequestForm;
    QPointer<QWidget> guard(w);
    show(w);
    messages().clear();
    // There is no owner here, so the window is deleted before throwing.
    if (!w->loadRequest(request)) {
        delete guard.data();
        throw StepFailed(QStringLiteral("other request approval: ") + messages().complaints().join(u'/'));
    }
    w->passBox()->setChecked(pass);
    put(w->box("审批意见"), comment);
    messages().clear();
    click(w, "ToolButton3");
    // A decision closes the window; a refusal of the save leaves it open.
    const QStringList said = messages().complaints();
    delete guard.data();
    // Runs the events posted by the deletion before the texts are judged.
    settle();
    // Only texts that begin with the completion message are accepted; any other text, a refusal
    // included, fails the step, and an empty list passes.
    for (const QString& text : said)
        if (!text.startsWith(u8("其他出库单审批完毕")))
            throw StepFailed(QStringLiteral("other request approval: ") + text);
}

QString issueOtherRequest(const QString& request)
{
    auto* w = open<warehouse::Lib_EnterOutLibNoteForm>();
    std::unique_ptr<QWidget> owner(w);
    messages().clear();
    click(w, "ToolButton1");
    // The note's type is chosen before the request is loaded into it.
    w->chooseType(u8("其他出库"));
    if (!w->loadOtherRequest(request))
        throw StepFailed(QStringLiteral("other issue: ") + messages().complaints().join(u'/'));
    saveEntry(w, "ToolButton3", QStringLiteral("other issue"));
    return w->noteNumber();
}

QString enterStockTake(const QDate& counted, const QString& counter, const QList<Difference>& lines,
                       const QString& remark)
{
    auto* w = open<warehouse::Lib_EnterCheckLibNoteForm>();
    std::unique_ptr<QWidget> owner(w);
    messages().clear();
    click(w, "ToolButton1");
    if (!w->entering())
        throw StepFailed(QStringLiteral("stock take: ") + messages().complaints().join(u'/'));
    put(w->box("盘点日期"), counted);
    w->edit("盘点员")->setText(counter);
    w->edit("备注")->setText(remark);
    // The grid takes its rows from this list source; without it no material line can be made.
    const core::LineSource* from = masterdata::lineSource(QStringLiteral("盘点单录入"));
    if (!from)
        throw StepFailed(QStringLiteral("stock take: no material list"));
    db::Connection& c = *db::Connection::main();
    for (const Difference& d : lines) {
        // The material as the grid's list hands it over: the row of the material list.
        const db::RowSet material =
            c.query(QStringLiteral("Select * From Bas_物料信息表 Where 物料编号=? AND 机构编号=?"),
                    {d.material, QStringLiteral("18")});
        // Row 0 of the queried material is handed to the grid as a pick from its list would be; a
        // negative result means the grid did not take it.
        const int row = w->lines()->appendFromSource(*from, material, 0, -1);
        if (row < 0)
            throw StepFailed(QStringLiteral("stock take: ") + messages().complaints().join(u'/'));
        // The signed difference goes into 入库数量, for example -2 for a loss of two and 3 for a gain
        // of three.
        w->lines()->setValue(row, QStringLiteral("入库数量"), d.quantity);
        if (!d.remark.isEmpty())
            w->lines()->setValue(row, QStringLiteral("备注"), d.remark);
    }
    saveEntry(w, "ToolButton3", QStringLiteral("stock take"));
    return w->noteNumber();
}

void enterProgress(const QString& note, const QList<Progress>& rows)
{
    auto* w = open<production::Pro_EnterprintingProcFrom>();
    std::unique_ptr<QWidget> owner(w);
    messages().clear();
    // This window is driven through its command actions rather than click(), with settle() after
    // each one so its slots finish.
    w->command(QStringLiteral("ToolButton1"))->trigger();
    settle();
    w->loadNote(note);
    settle();
    for (const Progress& p : rows) {
        const int line = w->lines()->appendLine();
        w->lines()->setValue(line, QStringLiteral("工序名称"), p.process);
        w->lines()->setValue(line, QStringLiteral("完成数量"), p.done);
        // Each progress line is dated with the workstation clock, so it carries the day the run
        // has set.
        w->lines()->setValue(line, QStringLiteral("日期"), core::Clock::today());
    }
    w->command(QStringLiteral("ToolButton3"))->trigger();
    settle();
    if (w->entering())
        throw StepFailed(QStringLiteral("progress of ") + note + QStringLiteral(": ") +
                         messages().complaints().join(u'/'));
}

QString enterPurchaseReturn(const QString& purchase, const QList<double>& quantities, const QString& reason)
{
    auto* w = open<purchasing::Pur_EnterPurchasExitNoteForm>();
    std::unique_ptr<QWidget> owner(w);
    messages().clear();
    click(w, "ToolButton1");
    // loadPurchase is tried only when the new entry opened, because of the || short-circuit.
    if (!w->entering() || !w->loadPurchase(purchase))
        throw StepFailed(QStringLiteral("purchase return: ") + messages().complaints().join(u'/'));
    put(w->box("购退原因"), reason);
    for (int r = 0; r < quantities.size() && r < w->lines()->rowCount(); ++r)
        w->lines()->setValue(r, QStringLiteral("购退数量"), quantities.at(r));
    // Lines returning nothing are not part of the return.
    for (int r = w->lines()->rowCount() - 1; r >= 0; --r)
        if (w->lines()->value(r, QStringLiteral("购退数量")).toDouble() <= 0)
            w->lines()->removeLine(r);
    messages().clear();
    // Saved through saveDocument rather than a toolbar click, then settled before entering() is
    // checked.
    w->saveDocument();
    settle();
    if (w->entering())
        throw StepFailed(QStringLiteral("purchase return: ") + messages().complaints().join(u'/'));
    return w->documentNumber();
}

void decidePurchaseReturn(const QString& number, bool pass, const QString& comment)
{
    // A decision closes the window and it goes; a refused save leaves it open.
    auto* w = new purchasing::Pur_CheckPurchasExitNoteForm;
    QPointer<QWidget> guard(w);
    show(w);
    messages().clear();
    // If the return does not open, nothing is entered, but the window is still deleted before the
    // step fails.
    const bool opened = w->openReturn(number);
    if (opened) {
        put(w->box("通过标志"), pass);
        if (!comment.isEmpty())
            put(w->box("审批意见"), comment);
        messages().clear();
        w->saveDocument();
        settle();
    }
    const QStringList said = messages().complaints();
    delete guard.data();
    settle();
    // The step is judged from the database: the return's 审批标志 must be 1 afterwards, whatever pass
    // was, and a missing row fails it with what the window said.
    const db::RowSet decided = db::Connection::main()->query(
        QStringLiteral("Select 审批标志 From Pur_购退单主表 Where 购退单号=?"), {number});
    if (!opened || decided.isEmpty() || decided.value(0, 0).toInt() != 1)
        throw StepFailed(QStringLiteral("return approval: ") + said.join(u'/'));
}

void enterCashHandover(double amount, const QString& giver, const QString& receiver)
{
    auto* w = open<finance::Cas_EnterGiveMemoryForm>();
    std::unique_ptr<QWidget> owner(w);
    messages().clear();
    click(w, "ToolButton1");
    if (!w->entering())
        throw StepFailed(QStringLiteral("cash handover: ") + messages().complaints().join(u'/'));
    // The box is cleared, filled with two decimals (1234.5 becomes "1234.50") and left with Tab so
    // its exit check runs like a clerk's.
    w->amountBox()->clear();
    put(w->amountBox(), QString::number(amount, 'f', 2));
    leave(w->amountBox());
    w->giverBox()->setText(giver);
    w->receiverBox()->setText(receiver);
    // ToolButton2 is the save button in this window, and still entering afterwards means refused.
    click(w, "ToolButton2");
    if (w->entering())
        throw StepFailed(QStringLiteral("cash handover: ") + messages().complaints().join(u'/'));
}

int confirmCashHandovers()
{
    auto* w = open<finance::Cas_SureGiveMemoryForm>();
    std::unique_ptr<QWidget> owner(w);
    messages().clear();
    // Loads the handovers waiting for confirmation into the window's model.
    w->runQuery();
    int confirmed = 0;
    // Row 0 is confirmed again and again until the model is empty, so the count is the number of
    // confirmations made.
    while (w->model()->rowCount() > 0) {
        if (!w->confirm(0))
            throw StepFailed(QStringLiteral("cash handover confirmation: ") +
                             messages().complaints().join(u'/'));
        ++confirmed;
    }
    return confirmed;
}

} // namespace scenario::demo
