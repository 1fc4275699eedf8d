/*
 * Registers the production and order rows of the writing-action registry. Each row's state is one
 * stage of a single customer job that prepareJob builds through the scenario steps. The stages run
 * from master data and opening stock to both notes' goods taken in, so each window meets the stage
 * its write needs. Fills open a window on the job's order or a note by number, type into boxes and
 * line models, and use require to throw when a step did not take effect. Rows write by pressing a
 * tool button, triggering a command, or calling the window's save, delete or reverse method.
 */
#include "app/scenario/Driver.h"
#include "app/scenario/JobSteps.h"
#include "app/scenario/PurchaseSteps.h"
#include "core/LinesModel.h"
#include "core/LookupBox.h"
#include "core/QueryForm.h"
#include "core/RowSetModel.h"
#include "db/Connection.h"
#include "orders/Pro_CheckOrderForm.h"
#include "orders/Pro_EditOrderForm.h"
#include "orders/Pro_EnterSendGoodsForm.h"
#include "orders/Pro_FindOrderForm.h"
#include "production/Pro_BuilderOrderForm.h"
#include "production/Pro_CheckProductnoteForm.h"
#include "production/Pro_EditProductNoteForm.h"
#include "production/Pro_EnterMaterialPlanForm.h"
#include "production/Pro_EnterProductNoteForm.h"
#include "production/Pro_EnterSendLibForm.h"
#include "production/Pro_EnterprintingProcFrom.h"
#include "production/Pro_ListProductNoteCheckForm.h"
#include "production/Pro_ListProductNoteEditFrom.h"
#include "tests/WritingActionsFill.h"
#include "tests/WritingActionsGroups.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>

namespace test {

using namespace fill;

namespace {

// The customer job a row starts from, as far as it has come: each stage includes the ones
// before it. The order is entered on the workstation day of the runs, so its number and its
// notes' numbers are known.
enum class Job
{
    Masters,         // warehouses, a client, accounts, two products, three materials in stock
    OrderEntered,    // two lines and a prepayment, waiting for approval
    OrderApproved,   //
    NotesGenerated,  // one note per order line, waiting for approval
    NotesApproved,   //
    MaterialsIssued, // a pick plan issuing the first note's materials
    GoodsIn,         // both notes' products sent to the warehouse and taken in
};

// Each note number is the order number followed by -01 or -02, one note per order line.
const char* const kOrder = "PA20261212001";
const char* const kNote1 = "PA20261212001-01";
const char* const kNote2 = "PA20261212001-02";

void addMasters(db::Connection& c)
{
    for (const auto& [number, name] : {std::pair{"01", "原料仓"}, std::pair{"02", "成品仓"}})
        c.insert(s("Bas_仓库信息表"),
                 {{s("机构编号"), "18"}, {s("仓库编号"), s(number)}, {s("仓库名称"), s(name)}});
    c.insert(s("Bas_客户信息表"), {{s("客户编号"), "C001"},
                                   {s("客户名称"), s("华联超市")},
                                   {s("店名"), s("城东店")},
                                   {s("机构编号"), "18"}});
    c.insert(s("Bas_供应商信息表"),
             {{s("供应商编号"), "H001"}, {s("供应商名称"), s("宏达材料")}, {s("机构编号"), "18"}});
    c.insert(s("Bas_帐户信息表"), {{s("机构编号"), "18"},
                                   {s("账户编号"), "6222"},
                                   {s("账户名称"), s("工行")},
                                   {s("账户类型"), s("银行账户")},
                                   {s("账户余额"), 5000}});
    // The products P1 and P2 carry a 参考销价 and belong to warehouse 02. The raw materials R1 to R3
    // belong to 01 and have a price of 0.
    struct Material
    {
        const char *number, *name, *unit, *warehouse;
        double price;
    } materials[] = {{"P1", "灯箱", "个", "02", 450},
                     {"P2", "喷绘", "平方", "02", 25},
                     {"R1", "亚克力板", "平方", "01", 0},
                     {"R2", "喷绘布", "平方", "01", 0},
                     {"R3", "油墨", "升", "01", 0}};
    for (const Material& m : materials)
        c.insert(s("Bas_物料信息表"), {{s("机构编号"), "18"},
                                       {s("物料编号"), s(m.number)},
                                       {s("物料描述"), s(m.name)},
                                       {s("规格"), s("标准")},
                                       {s("单位"), s(m.unit)},
                                       {s("库存单位"), s(m.unit)},
                                       {s("仓库编号"), s(m.warehouse)},
                                       {s("参考销价"), m.price}});
}

void prepareJob(db::Connection& c, Job stage)
{
    addMasters(c);
    scenario::setProcessControl(c, s("18"), true);
    // Opening stock of the raw materials is taken in at every stage, Masters included, which
    // returns right after it.
    scenario::enterInLibNote({.type = s("其他入库"),
                              .source = s("期初"),
                              .party = s("宏达材料"),
                              .payment = s("即结"),
                              .lines = {{s("R1"), 50, 20}, {s("R2"), 200, 6}, {s("R3"), 10, 80}}});
    if (stage == Job::Masters)
        return;
    // The prepayment of 300 goes to 6222, the only account addMasters creates. changedOrder later
    // lowers it to 200.
    scenario::enterOrder({.client = s("C001"),
                          .lines = {{s("P1"), 2, 450}, {s("P2"), 10, 25}},
                          .prepayment = 300,
                          .account = s("6222")});
    // These checks use >=, so they rely on the enumerators' order: a later stage reruns every
    // earlier step.
    if (stage >= Job::OrderApproved)
        scenario::approveOrder(s(kOrder));
    if (stage >= Job::NotesGenerated)
        scenario::generateNotes(s(kOrder));
    if (stage >= Job::NotesApproved)
        for (const char* note : {kNote1, kNote2})
            scenario::approveNote(s(note));
    if (stage >= Job::MaterialsIssued)
        scenario::enterPickPlan({.note = s(kNote1), .lines = {{s("R1"), 3}, {s("R3"), 0.5}}});
    // GoodsIn first issues the second note's R2. Both notes then send in 2 and 10, the second
    // figures of the two order lines.
    if (stage >= Job::GoodsIn) {
        scenario::enterPickPlan({.note = s(kNote2), .lines = {{s("R2"), 10}}});
        scenario::sendToWarehouse({.note = s(kNote1), .quantity = 2});
        scenario::sendToWarehouse({.note = s(kNote2), .quantity = 10});
    }
}

// Captures the stage, so the row gets a setup that takes only the connection.
std::function<void(db::Connection&)> job(Job stage)
{
    return [stage](db::Connection& c) { prepareJob(c, stage); };
}

// Picks the row of the open pick list whose column holds value, as the user double-clicks it.
void pickValue(QWidget* window, const char* component, const char* column, const QString& value)
{
    // Unlike chooseRows, this loads every row before scanning, then hands the first match's index
    // to pickRow.
    core::PickListForm* list = core::PickListForm::find(s(component));
    if (!list)
        throw std::logic_error(std::string(component) + " is not open");
    core::RowSetModel* model = list->model();
    while (model->canFetchMore())
        model->fetchMore();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->value(r, s(column)).toString() == value) {
            pickRow(window, component, r);
            return;
        }
    throw std::logic_error(std::string(component) + " offers no " + value.toStdString());
}

void trigger(QWidget* window, const char* command)
{
    QAction* a = nullptr;
    // Edit forms look up commands and query forms look up actions. Other windows, or an unknown
    // name, throw before anything is triggered.
    if (auto* form = qobject_cast<core::EditFormBase*>(window))
        a = form->command(s(command));
    else if (auto* query = qobject_cast<core::QueryForm*>(window))
        a = query->action(s(command));
    if (!a)
        throw std::logic_error(std::string("no command ") + command);
    a->trigger();
    settle();
}

// A fill that silently stopped working would leave a row testing less than it says.
void require(bool holds, const char* what)
{
    if (!holds)
        throw std::logic_error(what);
}

// Opens W, applies the open extra with the document number, and settles before the window is used.
template <class W> W* openedOn(const char* number)
{
    auto* w = opened<W>();
    w->applyExtras({{s("open"), s(number)}});
    settle();
    return w;
}

// The document opened for the change the row makes.
template <class W> W* openedFor(const char* number, core::DocumentEntryForm::Mode mode)
{
    W* w = openedOn<W>(number);
    // Throws unless the opened document is in the mode that the row's change needs.
    require(w->mode() == mode, "the document is not open for the change");
    return w;
}

// ---- the windows, filled ----

// The first note's materials: two picked from the material list, one of them issued at once.
QWidget* newPickPlan()
{
    auto* w = opened<production::Pro_EnterMaterialPlanForm>();
    if (!w->loadNote(s(kNote1)))
        throw std::logic_error("no note");
    // The issue box is checked before any material is picked.
    w->issueBox()->setChecked(true);
    const std::pair<const char*, double> wanted[] = {{"R1", 3}, {"R2", 4.5}, {"R3", 0.5}};
    // Each pick adds a line at the end, and that last line takes the quantity. The row count is
    // checked afterwards.
    for (const auto& [material, quantity] : wanted) {
        w->pickMaterials();
        pickValue(w, "Pub_ListMaterialInfoForm", "物料编号", s(material));
        core::LinesModel* m = w->lines();
        m->setValue(m->rowCount() - 1, s("需要数量"), quantity);
    }
    closePickLists();
    require(w->lines()->rowCount() == 3, "the plan does not hold the three materials");
    // The last line is made current before the remark is typed.
    w->grid()->setCurrentIndex(w->lines()->index(w->lines()->rowCount() - 1, 0));
    qobject_cast<QLineEdit*>(w->box("备注"))->setText(s("O'Neil 领料"));
    return w;
}

QWidget* newSendToWarehouse()
{
    auto* w = opened<production::Pro_EnterSendLibForm>();
    click(w, "ToolButton1");
    if (!w->loadNote(s(kNote1)))
        throw std::logic_error("no note");
    // The first line sends 2, the full quantity of the order line behind the first note, and the
    // note is marked complete.
    qobject_cast<QCheckBox*>(w->box("完成标志"))->setChecked(true);
    w->lines()->setValue(0, s("送库数量"), 2);
    return w;
}

QWidget* newDelivery()
{
    auto* w = opened<orders::Pro_EnterSendGoodsForm>();
    click(w, "ToolButton1");
    // The client is set and the window settles before any production note is loaded.
    qobject_cast<core::LookupBox*>(w->box("客户编号"))->setKey(s("C001"));
    settle();
    const std::pair<const char*, double> lines[] = {{kNote1, 1}, {kNote2, 10}};
    for (const auto& [note, quantity] : lines) {
        if (!w->loadProductionNote(s(note)))
            throw std::logic_error("note not taken");
        core::LinesModel* m = w->deliveryLines();
        // Quantities are matched to lines by 生产单号 and not by row: 1 from the first note and 10
        // from the second.
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->value(r, s("生产单号")).toString() == s(note))
                m->setValue(r, s("送货数量"), quantity);
    }
    w->issueBox()->setChecked(true);
    settle();
    require(w->deliveryLines()->rowCount() == 2, "the delivery does not hold both notes");
    return w;
}

// A typed product (which the save makes a finished-goods material) and three material rows.
QWidget* newProductionNote()
{
    auto* w = opened<production::Pro_EnterProductNoteForm>();
    click(w, "ToolButton1");
    qobject_cast<core::LookupBox*>(w->box("客户编号"))->setKey(s("C001"));
    // The typed product is left by Tab so the window can act on it. productMarked is then checked
    // once the material rows are in.
    w->productBox()->setText(s("门头招牌"));
    w->productBox()->setFocus();
    QTest::keyClick(w->productBox(), Qt::Key_Tab);
    settle();
    w->edit("成品规格")->setText(s("3m×1m"));
    w->edit("订单数量")->setText(s("10"));
    w->edit("单价")->setText(s("12.5"));
    const std::pair<const char*, double> rows[] = {{"R1", 3}, {"R2", 10}, {"R3", 0.5}};
    for (const auto& [material, quantity] : rows) {
        core::LinesModel* m = w->materials();
        // Each material row is appended and then filled with its quantity and a 单价 of 2.0.
        const int r = m->appendLine();
        m->setValue(r, s("物料编号"), s(material));
        m->setValue(r, s("数量"), quantity);
        m->setValue(r, s("单价"), 2.0);
    }
    require(w->productMarked(), "the typed product is not to become a material");
    return w;
}

// The waiting order: a line's quantity, a remark and the prepayment changed.
QWidget* changedOrder()
{
    auto* w = openedFor<orders::Pro_EditOrderForm>(kOrder, core::DocumentEntryForm::Mode::Modify);
    w->lines()->setValue(0, s("数量"), 3);
    w->lines()->setValue(1, s("备注"), s("O'Neil \"急\""));
    qobject_cast<QLineEdit*>(w->box("备注"))->setText(s("改'了'"));
    qobject_cast<QLineEdit*>(w->box("预收款额"))->setText(s("200.00"));
    return w;
}

QWidget* noteToDecide(bool pass)
{
    // The first note opens in Approve mode, and only a refusal writes an opinion.
    auto* w = openedFor<production::Pro_CheckProductnoteForm>(kNote1, core::DocumentEntryForm::Mode::Approve);
    w->passBox()->setChecked(pass);
    if (!pass)
        qobject_cast<QPlainTextEdit*>(w->box("审批意见"))->setPlainText(s("尺寸'不对'"));
    return w;
}

// The first note's material rows changed: a cut size, a new row, a requirement.
QWidget* changedNote()
{
    auto* w = openedFor<production::Pro_EditProductNoteForm>(kNote1, core::DocumentEntryForm::Mode::Modify);
    core::LinesModel* m = w->materials();
    const std::pair<const char*, double> rows[] = {{"R1", 3}, {"R3", 0.5}};
    for (const auto& [material, quantity] : rows) {
        // Two more material rows are appended before row 0's cutting fields change.
        const int r = m->appendLine();
        m->setValue(r, s("物料编号"), s(material));
        m->setValue(r, s("数量"), quantity);
    }
    // Row 0's cut is set as text: 1.2 by 0.8, five pieces.
    m->setValue(0, s("下料长度"), s("1.2"));
    m->setValue(0, s("下料宽度"), s("0.8"));
    m->setValue(0, s("下料数量"), s("5"));
    qobject_cast<QPlainTextEdit*>(w->box("特别要求"))->setPlainText(s("改'红色'"));
    return w;
}

QWidget* newProgress()
{
    auto* w = opened<production::Pro_EnterprintingProcFrom>();
    // The command starts the document before the first note is loaded into it.
    trigger(w, "ToolButton1");
    w->loadNote(s(kNote1));
    const std::pair<const char*, double> lines[] = {{"印刷", 1}, {"覆膜", 1}, {"裁切", 2}};
    // Three processes are added, with 1, 1 and 2 done, each dated on its own line.
    for (const auto& [process, done] : lines) {
        const int line = w->lines()->appendLine();
        w->lines()->setValue(line, s("工序名称"), s(process));
        w->lines()->setValue(line, s("完成数量"), done);
        w->lines()->setValue(line, s("日期"), QDate(2026, 12, 12));
    }
    return w;
}

template <class W> W* listedFirst(W* w)
{
    // Runs the query and throws when it is empty. Otherwise row 0 becomes both current and
    // selected, the row the delete and reverse actions below address by index 0.
    w->runQuery();
    if (w->model()->rowCount() == 0)
        throw std::logic_error("the list shows nothing");
    w->grid()->setCurrentIndex(w->model()->index(0, 0));
    w->grid()->selectRow(0);
    settle();
    return w;
}

} // namespace

// The writing actions of production and orders.
void addProductionActions(std::vector<WritingAction>& rows)
{
    // The pick plan needs approved notes, sending to the warehouse needs issued materials, and the
    // delivery needs goods already in.
    addRow(rows, "生产领料录入 保存", "Pro_EnterMaterialPlanForm", job(Job::NotesApproved), newPickPlan,
           [](QWidget* w) { static_cast<production::Pro_EnterMaterialPlanForm*>(w)->save(); });
    addRow(rows, "生产送库录入 保存", "Pro_EnterSendLibForm", job(Job::MaterialsIssued), newSendToWarehouse,
           [](QWidget* w) { static_cast<production::Pro_EnterSendLibForm*>(w)->save(); });
    addRow(rows, "送货单录入 保存", "Pro_EnterSendGoodsForm", job(Job::GoodsIn), newDelivery,
           pressing("ToolButton3"));
    // A new production note needs only masters and stock.
    addRow(rows, "生产单录入 保存", "Pro_EnterProductNoteForm", job(Job::Masters), newProductionNote,
           pressing("ToolButton3"));
    addRow(rows, "订货单修改 保存", "Pro_EditOrderForm", job(Job::OrderEntered), changedOrder,
           pressing("ToolButton3"));
    addRow(rows, "生产单修改 保存", "Pro_EditProductNoteForm", job(Job::NotesGenerated), changedNote,
           pressing("ToolButton3"));
    addRow(rows, "生产进度录入 保存", "Pro_EnterprintingProcFrom", job(Job::NotesApproved), newProgress,
           [](QWidget* w) { trigger(w, "ToolButton3"); });
    // Approval opens the entered order in Approve mode and saves it unchanged.
    addRow(
        rows, "订货单审批 审批保存", "Pro_CheckOrderForm", job(Job::OrderEntered),
        [] { return openedFor<orders::Pro_CheckOrderForm>(kOrder, core::DocumentEntryForm::Mode::Approve); },
        pressing("ToolButton3"), false);
    addRow(
        rows, "生产单审批 通过", "Pro_CheckProductnoteForm", job(Job::NotesGenerated),
        [] { return noteToDecide(true); }, pressing("ToolButton3"), false);
    addRow(
        rows, "生产单审批 不通过", "Pro_CheckProductnoteForm", job(Job::NotesGenerated),
        [] { return noteToDecide(false); }, pressing("ToolButton3"), false);
    // Generation starts from the approved order, before any note exists.
    addRow(
        rows, "生产单生成 生成", "Pro_BuilderOrderForm", job(Job::OrderApproved),
        [] { return openedOn<production::Pro_BuilderOrderForm>(kOrder); }, pressing("ToolButton5"), false);
    // The state holds one order, so the first listed row is that order.
    addRow(
        rows, "订货单查询 删除", "Pro_FindOrderForm", job(Job::OrderEntered),
        [] { return listedFirst(opened<orders::Pro_FindOrderForm>()); },
        [](QWidget* w) { trigger(w, "ToolButton4"); }, false);
    addRow(
        rows, "生产单修改 删除", "Pro_ListProductNoteEditFrom", job(Job::NotesGenerated),
        [] { return listedFirst(opened<production::Pro_ListProductNoteEditFrom>()); },
        [](QWidget* w) { static_cast<production::Pro_ListProductNoteEditFrom*>(w)->deleteNote(0); }, false);
    // The reverse list is built with true and shown through showWindow, and it is registered under
    // Pro_ListProductNoteCheck2Form.
    addRow(
        rows, "生产单反审 反审", "Pro_ListProductNoteCheck2Form", job(Job::NotesApproved),
        [] {
            auto* w = new production::Pro_ListProductNoteCheckForm(true);
            showWindow(w);
            return listedFirst(w);
        },
        [](QWidget* w) { static_cast<production::Pro_ListProductNoteCheckForm*>(w)->reverseNote(0); }, false);
}

// The list is empty, so no production or order window is named as waiting for its rows.
const QStringList& productionWindowsWaiting()
{
    static const QStringList names = {};
    return names;
}

} // namespace test
