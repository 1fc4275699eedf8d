/*
 * Registers the money and purchasing rows of the writing-action registry. Each row pairs a
 * database setup, a fill that opens a window and works it as a user would, and the press that
 * writes. The setup functions insert what a window needs into the tables of organisation 18, and
 * some build on others: every money state starts from the two accounts, and the return states
 * start from the purchase note. The fills drive boxes, pick lists through chooseRows and line
 * models, then close leftover pick lists so the next run finds none open. Typed texts carry single
 * quotes, so each save runs with quote characters in its values.
 */
#include "core/ChooserBox.h"
#include "core/LinesModel.h"
#include "core/LookupBox.h"
#include "core/PickListForm.h"
#include "core/QueryForm.h"
#include "core/RowSetModel.h"
#include "db/Connection.h"
#include "finance/Cas_EnterGetMemoryForm.h"
#include "finance/Cas_EnterPayMemoryForm.h"
#include "finance/CashForms.h"
#include "purchasing/Pur_EditPurchasNoteForm.h"
#include "purchasing/Pur_EnterPurchasNoteForm.h"
#include "purchasing/PurchaseReturnForms.h"
#include "tests/WritingActionsFill.h"
#include "tests/WritingActionsGroups.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace test {

using namespace fill;

namespace {

// ---- the states the actions start from ----

void addAccounts(db::Connection& c)
{
    // The cash account 1001 is the default, with 2000, and bank account 6222 holds 5000. The
    // receipt and payment fills key on 6222, and the expense payment uses 1001.
    struct
    {
        const char *number, *name, *type;
        double balance;
        int byDefault;
    } const accounts[] = {{"1001", "现金", "现金账户", 2000, 1}, {"6222", "工行", "银行账户", 5000, 0}};
    for (const auto& a : accounts)
        c.insert(s("Bas_帐户信息表"), {{s("机构编号"), "18"},
                                       {s("账户编号"), s(a.number)},
                                       {s("账户名称"), s(a.name)},
                                       {s("账户类型"), s(a.type)},
                                       {s("账户余额"), a.balance},
                                       {s("默认标志"), a.byDefault}});
}

// Client C001 with two approved orders and their open receivables (1000.00 and 180.00).
void addReceivables(db::Connection& c)
{
    addAccounts(c);
    c.insert(s("Bas_客户信息表"),
             {{s("客户编号"), "C001"}, {s("客户名称"), s("华联超市")}, {s("机构编号"), "18"}});
    // Each order gets a receivable that uses the order number as both 对应单号 and 订单编号, with nothing
    // received. The receipt fill picks the receivables by 对应单号.
    for (const auto& [order, amount] : {std::pair{"PA20261201001", 1000.0}, {"PA20261201002", 180.0}}) {
        c.insert(s("Pro_订货单主表"), {{s("订单编号"), s(order)},
                                       {s("机构编号"), "18"},
                                       {s("客户编号"), "C001"},
                                       {s("总货款额"), amount},
                                       {s("已收金额"), 0.0}});
        c.insert(s("Cas_应收款信息表"), {{s("机构编号"), "18"},
                                         {s("客户编号"), "C001"},
                                         {s("日期"), QDate(2026, 12, 1)},
                                         {s("对应单号"), s(order)},
                                         {s("订单编号"), s(order)},
                                         {s("单据金额"), amount},
                                         {s("已收金额"), 0.0},
                                         {s("单据类别"), s("订货单")},
                                         {s("款项类别"), s("应收货款")}});
    }
}

// Provider P001 with two open payables of 300.00 and 500.00.
void addPayables(db::Connection& c)
{
    addAccounts(c);
    c.insert(s("Bas_供应商信息表"), {{s("供应商编号"), "P001"},
                                     {s("供应商名称"), s("宏达纸业")},
                                     {s("帐号"), "88'01"},
                                     {s("机构编号"), "18"}});
    // 对应单号 is CG plus the note's last three characters, so the two payables point at CG001 and
    // CG002.
    for (const auto& [note, amount, paid] :
         {std::tuple{"LI20261201001", 300.0, 0.0}, {"LI20261201002", 500.0, 0.0}})
        c.insert(s("Cas_应付款信息表"), {{s("机构编号"), "18"},
                                         {s("供应商编号"), "P001"},
                                         {s("入库单号"), s(note)},
                                         {s("对应单号"), s("CG") + s(note).right(3)},
                                         {s("日期"), QDate(2026, 12, 1)},
                                         {s("单据金额"), amount},
                                         {s("已付金额"), paid},
                                         {s("完成标志"), 0}});
}

// One handover of 500.00 from the default cash account, waiting for its confirmation.
void addHandover(db::Connection& c)
{
    addAccounts(c);
    // 余额 1500 is the default cash account's 2000 after the 500 handed over.
    c.insert(s("Cas_款项交割记录表"), {{s("日期"), QDate(2026, 12, 11)},
                                       {s("交出金额"), 500.0},
                                       {s("余额"), 1500.0},
                                       {s("交出人"), s("O'Brien")},
                                       {s("接收人"), s("张'三")},
                                       {s("录入员"), s("系统管理员")},
                                       {s("确认标志"), 0},
                                       {s("机构编号"), "18"}});
}

// Provider 183001 and three materials of warehouse 01, bought by the box of 500 sheets.
void addPurchaseMasters(db::Connection& c)
{
    c.insert(s("Bas_仓库信息表"),
             {{s("机构编号"), "18"}, {s("仓库编号"), "01"}, {s("仓库名称"), s("原料仓")}});
    // 采购换算 turns each purchased box into 500 stock sheets. The waiting return's 存贮数量 of 1000 is
    // its 2 boxes times 500.
    for (const char* m : {"M1", "M2", "M3"})
        c.insert(s("Bas_物料信息表"), {{s("机构编号"), "18"},
                                       {s("物料编号"), s(m)},
                                       {s("物料描述"), s(m) + s("纸")},
                                       {s("规格"), s("A4")},
                                       {s("单位"), s("箱")},
                                       {s("库存单位"), s("张")},
                                       {s("采购换算"), 500},
                                       {s("仓库编号"), "01"}});
    c.insert(s("Bas_供应商信息表"),
             {{s("供应商编号"), "183001"}, {s("供应商名称"), s("宏达纸业")}, {s("机构编号"), "18"}});
}

// Purchase note PO20261201001 of three lines; received is its 入库标志, and each line then
// arrived whole, M1 with 4 of its 10 sent back already.
void addPurchaseNote(db::Connection& c, bool received)
{
    addPurchaseMasters(c);
    // When received, 到货金额 45 is the sum of the line amounts below at 2.5 a box: 10 → 25, 5 → 12.5
    // and 3 → 7.5.
    c.insert(s("Pur_采购单主表"), {{s("采购单号"), "PO20261201001"},
                                   {s("机构编号"), "18"},
                                   {s("日期"), QDate(2026, 12, 1)},
                                   {s("供应商编号"), "183001"},
                                   {s("结算方式"), s("待付")},
                                   {s("订金金额"), 0.0},
                                   {s("到货金额"), received ? 45.0 : 0.0},
                                   {s("已开票额"), 0.0},
                                   {s("入库标志"), received ? 1 : 0},
                                   {s("审批标志"), 1},
                                   {s("通过标志"), 1},
                                   {s("创建人"), s("系统管理员")}});
    const struct
    {
        const char* material;
        double quantity, returned;
    } lines[] = {{"M1", 10, 4}, {"M2", 5, 0}, {"M3", 3, 0}};
    // With received false, every line shows nothing arrived or returned. With true, M1 has 6 of
    // its 10 boxes still returnable, and M2 and M3 have all of theirs.
    for (const auto& l : lines)
        c.insert(s("Pur_采购单子表"), {{s("采购单号"), "PO20261201001"},
                                       {s("物料编号"), s(l.material)},
                                       {s("单位"), s("箱")},
                                       {s("采购数量"), l.quantity},
                                       {s("单价"), 2.5},
                                       {s("金额合计"), l.quantity * 2.5},
                                       {s("已到货量"), received ? l.quantity : 0.0},
                                       {s("已退货量"), received ? l.returned : 0.0}});
}

// Returns of the organisation wait for their approval (the installed control row of 18 says).
void controlReturns(db::Connection& c)
{
    // This updates the organisation's existing control row and does not insert one, so with no
    // such row nothing changes.
    c.update(s("Sys_业务流程控制表"), {{s("购退单审批"), 1}}, {{s("机构编号"), "18"}});
}

// Return PE20261211001 of 2 boxes of M2, waiting for its approval.
void addWaitingReturn(db::Connection& c)
{
    addPurchaseNote(c, true);
    controlReturns(c);
    c.insert(s("Pur_购退单主表"), {{s("购退单号"), "PE20261211001"},
                                   {s("机构编号"), "18"},
                                   {s("日期"), QDate(2026, 12, 11)},
                                   {s("供应商编号"), "183001"},
                                   {s("采购单号"), "PO20261201001"},
                                   {s("购退原因"), s("破损")},
                                   {s("结算方式"), s("待付")},
                                   {s("处理方式"), s("退款")},
                                   {s("完成标志"), 0},
                                   {s("出库标志"), 0},
                                   {s("审批标志"), 0},
                                   {s("通过标志"), 0},
                                   {s("创建人"), s("系统管理员")}});
    // 2 boxes at 2.5 give 金额合计 5.0.
    c.insert(s("Pur_购退单子表"), {{s("购退单号"), "PE20261211001"},
                                   {s("物料编号"), "M2"},
                                   {s("单位"), s("箱")},
                                   {s("购退数量"), 2},
                                   {s("存贮数量"), 1000},
                                   {s("单价"), 2.5},
                                   {s("金额合计"), 5.0}});
}

// ---- filling ----

// Chooses the rows of the open pick list whose column holds one of values, as the user
// selects them and presses 选择. Without a component: the pick list the window has just shown.
void chooseRows(QWidget* window, const char* component, const char* column, const QStringList& values)
{
    core::PickListForm* list = nullptr;
    if (component) {
        list = core::PickListForm::find(s(component));
    } else {
        // Without a name, the last visible pick list met among the top-level widgets is taken.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<core::PickListForm*>(top); l && l->isVisible())
                list = l;
    }
    if (!list)
        throw std::logic_error(std::string(component ? component : "a pick list") + " is not open");
    core::RowSetModel* model = list->model();
    QList<int> rows;
    for (const QString& value : values) {
        int found = -1;
        // The scan starts at the top and fetches further batches only when it reaches the loaded
        // end. It skips rows already chosen for an earlier value, so a value listed twice takes
        // two different rows.
        for (int r = 0; found < 0; ++r) {
            while (r >= model->rowCount() && model->canFetchMore())
                model->fetchMore();
            if (r >= model->rowCount())
                break;
            if (model->value(r, s(column)).toString() == value && !rows.contains(r))
                found = r;
        }
        if (found < 0)
            throw std::logic_error(list->objectName().toStdString() + " offers no " + value.toStdString());
        rows << found;
    }
    QTableView* grid = list->grid();
    // The first chosen row is made current before the selection is extended row by row, so the
    // current row and the selection agree.
    grid->setCurrentIndex(grid->model()->index(rows.value(0), 0));
    for (int r : std::as_const(rows))
        grid->selectionModel()->select(grid->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The choose button's name depends on the pick list's layout: RzToolButton2 for layout A,
    // ToolButton2 otherwise.
    const char* choose = list->list().layout == core::PickLayout::A ? "RzToolButton2" : "ToolButton2";
    QTest::mouseClick(list->toolButton(s(choose)), Qt::LeftButton);
    settle();
    // Flushing deferred deletes removes a pick list that closed itself with deleteLater before the
    // next find. Focus then returns to the document window, and the wait's result is ignored.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
}

// Closes the pick lists a fill left open, so that the next run of the row finds none.
void closeLists()
{
    // find gives no list for a form that is not open, and deleting a null pointer does nothing, so
    // naming forms a fill never opened is harmless.
    for (const char* list : {"Pub_ListClientForm", "Pub_ListProviderForm", "Pub_ListMustGetListForm",
                             "Pub_ListPayOutListForm", "Pub_ListBankCodeForm", "Pub_ListDataDictForm",
                             "Pub_ListMaterialInfoForm", "Pub_ListPurchasNoteForm"})
        delete core::PickListForm::find(s(list));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Focuses the box and tabs out of it, so the window's handling of focus leaving that box runs
// before the next step.
void leave(QWidget* box)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Tab);
    settle();
}

// Returns the window's box for column as a line edit. A box of another kind, or no box, throws.
QLineEdit* lineBox(core::DocumentEntryForm* w, const char* column)
{
    auto* e = qobject_cast<QLineEdit*>(w->box(column));
    if (!e)
        throw std::logic_error(std::string("no box ") + column);
    return e;
}

// 收款单录入: 1100.00 into the bank, the first receivable paid 920.00 and the second whole.
QWidget* newReceipt()
{
    auto* w = opened<finance::Cas_EnterGetMemoryForm>();
    click(w, "ToolButton1");
    w->accountBox()->setKey(s("6222"));
    lineBox(w, "收款金额")->setText(s("1100"));
    w->payerBox()->pick();
    settle();
    chooseRows(w, "Pub_ListClientForm", "客户编号", {s("C001")});
    lineBox(w, "付款人账号")->setText(s("62'22-9"));
    lineBox(w, "款项摘要")->setText(s("O'Neil 的'货款'"));
    w->pickReceivables();
    settle();
    chooseRows(w, "Pub_ListMustGetListForm", "对应单号", {s("PA20261201001"), s("PA20261201002")});
    w->lines()->setValue(0, s("收款金额"), 920);
    // Closing the client and receivable lists here means the row's next run meets no list left
    // open.
    closeLists();
    return w;
}

// 付款单录入: 450.00 from the bank for the first payable whole and 150.00 of the second.
QWidget* newPayment()
{
    auto* w = opened<finance::Cas_EnterPayMemoryForm>();
    click(w, "ToolButton1");
    w->accountBox()->setKey(s("6222"));
    lineBox(w, "付款金额")->setText(s("450"));
    w->payeeBox()->pick();
    settle();
    chooseRows(w, "Pub_ListProviderForm", "供应商编号", {s("P001")});
    lineBox(w, "款项摘要")->setText(s("O'Neil 的'货款'"));
    // The kind is set and then left by Tab, so the window reacts to it before the payables are
    // picked.
    w->kindBox()->setCurrentText(s("应付货款"));
    leave(w->kindBox());
    w->pickPayables();
    settle();
    chooseRows(w, "Pub_ListPayOutListForm", "入库单号", {s("LI20261201001"), s("LI20261201002")});
    // The second payable is found by 入库单号 and not by position. With the first whole at 300, the
    // lines make 300 + 150 = 450, the 付款金额 typed above.
    for (int r = 0; r < w->lines()->rowCount(); ++r)
        if (w->lines()->value(r, s("入库单号")).toString() == u"LI20261201002")
            w->lines()->setValue(r, s("支付金额"), 150);
    closeLists();
    return w;
}

// 费用付款录入: 80.00 in cash for two expense items, one typed and one from the dictionary's
// expense items, the first on a production note.
QWidget* newExpensePayment()
{
    auto* w = opened<finance::Cas_EnterExpensePayForm>();
    click(w, "ToolButton1");
    w->accountBox()->setKey(s("1001"));
    lineBox(w, "付款金额")->setText(s("80"));
    w->payeeBox()->pick();
    settle();
    chooseRows(w, "Pub_ListProviderForm", "供应商编号", {s("P001")});
    lineBox(w, "款项摘要")->setText(s("O'Neil 的'运费'"));
    // appendLine returns the new line's row, which then takes the typed name, the production note
    // and 50.
    const int first = w->appendLine();
    w->lines()->setValue(first, s("费用名称"), s("O'Hara 运费"));
    w->lines()->setValue(first, s("生产单号"), s("SC'001"));
    w->lines()->setValue(first, s("金额"), 50);
    const int second = w->appendLine();
    // The second line's name comes from the dictionary pick list opened on that cell. Its 30 plus
    // the first line's 50 makes the 80 typed above.
    w->pickInLine(second, "费用名称");
    settle();
    chooseRows(w, "Pub_ListDataDictForm", "名称", {s("安装费")});
    w->lines()->setValue(second, s("金额"), 30);
    closeLists();
    return w;
}

// 款项交割录入: 500.00 handed over, the names as typed.
QWidget* newHandover()
{
    auto* w = opened<finance::Cas_EnterGiveMemoryForm>();
    click(w, "ToolButton1");
    // Here the amount is typed key by key and then left, while other boxes are set directly, so
    // the window's handling of typed input and of leaving the box both run.
    w->amountBox()->setFocus();
    QTest::keyClicks(w->amountBox(), s("500"));
    leave(w->amountBox());
    w->giverBox()->setText(s("O'Brien"));
    w->receiverBox()->setText(s("张'三"));
    return w;
}

// 款项交割确认: the waiting handover selected.
QWidget* waitingHandover()
{
    auto* w = opened<finance::Cas_SureGiveMemoryForm>();
    // The query runs, then row 0 is made current. The state holds a single handover, so that row
    // is the one waiting.
    w->runQuery();
    w->grid()->setCurrentIndex(w->model()->index(0, 0));
    settle();
    return w;
}

// 采购单录入: three materials picked from the list, quantities and prices typed.
QWidget* newPurchaseNote()
{
    auto* w = opened<purchasing::Pur_EnterPurchasNoteForm>();
    click(w, "ToolButton1");
    auto* provider = qobject_cast<core::LookupBox*>(w->box("供应商编号"));
    provider->pick();
    settle();
    chooseRows(w, "Pub_ListProviderForm", "供应商编号", {s("183001")});
    lineBox(w, "备注")->setText(s("O'Neil 的'急单'"));
    core::LinesModel* m = w->purchaseLines();
    // Each round opens the material list, which the window shows without a name, and chooses M1,
    // M2 or M3. It then fills line i − 1, which holds only if each pick appends exactly one line.
    // Quantity and price come out as 2 at 1.25, 4 at 2.5 and 6 at 3.75.
    for (int i = 1; i <= 3; ++i) {
        w->pickMaterials();
        settle();
        chooseRows(w, nullptr, "物料编号", {s("M%1").arg(i)});
        m->setValue(i - 1, s("采购数量"), 2 * i);
        m->setValue(i - 1, s("单价"), 1.25 * i);
    }
    closeLists();
    return w;
}

// 采购单修改: the note's first line changed, the third removed and M3 picked again on a new line.
QWidget* changedPurchaseNote()
{
    auto* w = opened<purchasing::Pur_EditPurchasNoteForm>();
    w->applyExtras({{s("open"), s("PO20261201001")}});
    core::LinesModel* m = w->purchaseLines();
    m->setValue(0, s("采购数量"), 12);
    m->setValue(1, s("单价"), 2.75);
    m->setValue(2, s("备注"), s("O'Neil"));
    lineBox(w, "发票类型")->setText(s("增值税'专票"));
    return w;
}

// 购退单录入: the received purchase note picked, two of its lines going back.
QWidget* newPurchaseReturn()
{
    auto* w = opened<purchasing::Pur_EnterPurchasExitNoteForm>();
    click(w, "ToolButton1");
    w->pickPurchase();
    settle();
    chooseRows(w, "Pub_ListPurchasNoteForm", "采购单号", {s("PO20261201001")});
    lineBox(w, "购退原因")->setText(s("O'Neil: 破损"));
    w->lines()->setValue(0, s("购退数量"), 3);
    w->lines()->setValue(2, s("购退数量"), 1);
    closeLists();
    return w;
}

// 购退单审批: the waiting return opened, passed or refused with an opinion.
std::function<QWidget*()> decidedReturn(bool pass)
{
    // The lambda captures pass, so each run of a row opens the return afresh and makes the same
    // decision.
    return [pass] {
        auto* w = opened<purchasing::Pur_CheckPurchasExitNoteForm>();
        w->applyExtras({{s("open"), s("PE20261211001")}});
        // Only a refusal writes an opinion; a pass leaves it empty.
        qobject_cast<QCheckBox*>(w->box("通过标志"))->setChecked(pass);
        if (!pass)
            lineBox(w, "审批意见")->setText(s("O'Neil: 不同意"));
        return static_cast<QWidget*>(w);
    };
}

// Presses a named tool button of a query form. Any other window, or a missing button, throws
// before anything is clicked.
void pressQueryButton(QWidget* window, const char* button)
{
    auto* w = qobject_cast<core::QueryForm*>(window);
    QToolButton* b = w ? w->toolButton(s(button)) : nullptr;
    if (!b)
        throw std::logic_error(std::string("no button ") + button);
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
}

} // namespace

// The writing actions of money and purchasing.
void addMoneyActions(std::vector<WritingAction>& rows)
{
    // Each row gives the label, the window's class name, the setup, the fill and the press that
    // writes. The expense payment reuses the payables state for provider P001.
    addRow(rows, "收款单录入 保存", "Cas_EnterGetMemoryForm", addReceivables, newReceipt,
           pressing("ToolButton3"));
    addRow(rows, "付款单录入 保存", "Cas_EnterPayMemoryForm", addPayables, newPayment,
           pressing("ToolButton3"));
    addRow(rows, "费用付款录入 保存", "Cas_EnterExpensePayForm", addPayables, newExpensePayment,
           pressing("ToolButton3"));
    addRow(rows, "款项交割录入 保存", "Cas_EnterGiveMemoryForm", addAccounts, newHandover,
           pressing("ToolButton2"));
    // Unlike the other rows, the confirmation presses a query form's button through
    // pressQueryButton.
    addRow(
        rows, "款项交割确认 确认", "Cas_SureGiveMemoryForm", addHandover, waitingHandover,
        [](QWidget* w) { pressQueryButton(w, "ToolButton1"); }, false);
    addRow(rows, "采购单录入 保存", "Pur_EnterPurchasNoteForm", addPurchaseMasters, newPurchaseNote,
           pressing("ToolButton3"));
    // The change starts from the note not yet received. The return entry starts from a received
    // note, with returns put under approval.
    addRow(
        rows, "采购单修改 保存", "Pur_EditPurchasNoteForm",
        [](db::Connection& c) { addPurchaseNote(c, false); }, changedPurchaseNote, pressing("ToolButton3"));
    addRow(
        rows, "购退单录入 保存", "Pur_EnterPurchasExitNoteForm",
        [](db::Connection& c) {
            addPurchaseNote(c, true);
            controlReturns(c);
        },
        newPurchaseReturn, pressing("ToolButton3"));
    // Both approval rows start from the same waiting return and differ only in the decision the
    // fill makes.
    addRow(rows, "购退单审批 通过", "Pur_CheckPurchasExitNoteForm", addWaitingReturn, decidedReturn(true),
           pressing("ToolButton3"), false);
    addRow(rows, "购退单审批 不通过", "Pur_CheckPurchasExitNoteForm", addWaitingReturn, decidedReturn(false),
           pressing("ToolButton3"), false);
}

// The list is empty, so no window of these modules is named as waiting for its rows.
const QStringList& moneyWindowsWaiting()
{
    static const QStringList names;
    return names;
}

} // namespace test
