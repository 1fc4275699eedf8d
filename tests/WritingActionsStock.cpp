/*
 * Registers the writing actions of stock notes, stock-taking, other-issue requests, providers, the
 * data dictionary, favourites and material import. Each row joins three things: a seeding function
 * that fills the database, a function that opens a window and fills it, and the press that writes.
 * The seeding helpers build on one another, so addStockBasics sits under most of them and
 * addStockOnHand adds stock on top. The window builders throw std::logic_error as soon as a window
 * refuses a step. That way a row fails while it is being prepared, not at the press.
 */
#include "admin/Sys_ImportForm.h"
#include "admin/Sys_SetFaverFunctionForm.h"
#include "core/LinesModel.h"
#include "core/RowSetModel.h"
#include "db/Connection.h"
#include "masterdata/Bas_InitDataDictForm.h"
#include "masterdata/Bas_InitProviderForm.h"
#include "masterdata/PickLists.h"
#include "tests/WritingActionsFill.h"
#include "tests/WritingActionsGroups.h"
#include "warehouse/Lib_CheckLibBoxForm.h"
#include "warehouse/Lib_EnterCheckLibNoteForm.h"
#include "warehouse/Lib_EnterInLibNoteForm.h"
#include "warehouse/Lib_EnterOutLibNoteForm.h"
#include "warehouse/OtherRequestForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <stdexcept>
#include <utility>

namespace test {

using namespace fill;

namespace {

// ---- the states the stock actions start from ----

// Warehouse 01, materials M1 to M3 kept there, and provider 183001.
void addStockBasics(db::Connection& c)
{
    // Every row here belongs to organisation 18, the same organisation that the material query in
    // stockTaken filters on.
    c.insert(s("Bas_仓库信息表"),
             {{s("机构编号"), "18"}, {s("仓库编号"), s("01")}, {s("仓库名称"), s("成品仓")}});
    // Each material is kept in warehouse 01. Its description is its number followed by 纸, the same
    // material name that otherReceived types.
    for (const char* m : {"M1", "M2", "M3"})
        c.insert(s("Bas_物料信息表"), {{s("机构编号"), "18"},
                                       {s("物料编号"), s(m)},
                                       {s("物料描述"), s(m) + s("纸")},
                                       {s("规格"), s("A4")},
                                       {s("单位"), s("张")},
                                       {s("仓库编号"), s("01")}});
    // otherReceived types this provider's name by hand, and provider183001 selects it by this key.
    c.insert(s("Bas_供应商信息表"),
             {{s("供应商编号"), s("183001")}, {s("供应商名称"), s("宏达纸业")}, {s("机构编号"), "18"}});
}

// The basics with stock of every material: 20 at 2 each.
void addStockOnHand(db::Connection& c)
{
    // The stock cost of 40 equals 20 on hand times the average cost of 2, so the three stock
    // columns agree.
    addStockBasics(c);
    for (const char* m : {"M1", "M2", "M3"})
        c.insert(s("Lib_库存信息表"), {{s("机构编号"), "18"},
                                       {s("仓库编号"), s("01")},
                                       {s("物料编号"), s(m)},
                                       {s("实有库存"), 20},
                                       {s("库存成本"), 40},
                                       {s("平均成本"), 2}});
}

// addSale refers to this client by name and addDelivery by number.
void addClient(db::Connection& c)
{
    c.insert(s("Bas_客户信息表"),
             {{s("客户编号"), s("C001")}, {s("客户名称"), s("华联超市")}, {s("机构编号"), "18"}});
}

// A purchase of three lines owed to provider 183001, nothing arrived yet.
void addPurchase(db::Connection& c)
{
    addStockBasics(c);
    // The arrived amount starts at 0 because no line has arrived yet.
    c.insert(s("Pur_采购单主表"), {{s("采购单号"), s("PU001")},
                                   {s("机构编号"), "18"},
                                   {s("供应商编号"), s("183001")},
                                   {s("结算方式"), s("待付")},
                                   {s("到货金额"), 0.0}});
    // i runs from 1 to 3, so line i orders 4i at 1.5i for a total of 6i². For example, M2 orders 8
    // at 3.0, for 24.
    int i = 0;
    for (const char* m : {"M1", "M2", "M3"}) {
        ++i;
        c.insert(s("Pur_采购单子表"), {{s("采购单号"), s("PU001")},
                                       {s("物料编号"), s(m)},
                                       {s("单位"), s("张")},
                                       {s("采购数量"), 4 * i},
                                       {s("单价"), 1.5 * i},
                                       {s("金额合计"), 6.0 * i * i},
                                       {s("已到货量"), 0},
                                       {s("已退货量"), 0}});
    }
}

// An approved return of 3 of M1 on a purchase all arrived, owed to the provider.
void addReturn(db::Connection& c)
{
    addPurchase(c);
    // The update has no condition, so every purchase line becomes fully arrived. M1 then has 4
    // arrived against the return of 3.
    c.exec(s("Update Pur_采购单子表 Set 已到货量=采购数量"));
    // The approval flag and the pass flag are both set to 1.
    c.insert(s("Pur_购退单主表"), {{s("购退单号"), s("PR001")},
                                   {s("机构编号"), "18"},
                                   {s("供应商编号"), s("183001")},
                                   {s("采购单号"), s("PU001")},
                                   {s("结算方式"), s("待付")},
                                   {s("审批标志"), 1},
                                   {s("通过标志"), 1}});
    // 3 of M1 at 1.5 stays within the 4 of M1 that arrived on PU001.
    c.insert(s("Pur_购退单子表"), {{s("购退单号"), s("PR001")},
                                   {s("物料编号"), s("M1")},
                                   {s("单位"), s("张")},
                                   {s("购退数量"), 3},
                                   {s("单价"), 1.5}});
}

// A send-to-warehouse note of two lines and an outsourced order of provider 183001.
void addProduced(db::Connection& c)
{
    addStockBasics(c);
    c.insert(s("Pro_生产送库单主表"),
             {{s("送库编号"), s("SL001")}, {s("机构编号"), "18"}, {s("生产单号"), s("P001")}});
    // SL001 sends 20 of M3 and 4 of M2 to the warehouse, each at 1.5.
    for (const auto& [material, quantity] : {std::pair{"M3", 20}, std::pair{"M2", 4}})
        c.insert(s("Pro_生产送库单子表"), {{s("送库编号"), s("SL001")},
                                           {s("物料编号"), s(material)},
                                           {s("送库数量"), quantity},
                                           {s("单位"), s("张")},
                                           {s("单价"), 1.5}});
    // WW001 entrusts 10 of M2 at 5, and 2 are already in. The 生产入库 row and the 委外入库 row both start
    // from this one setup.
    c.insert(s("Pro_委外加工单主表"), {{s("委外单号"), s("WW001")},
                                       {s("机构编号"), "18"},
                                       {s("供应商编号"), s("183001")},
                                       {s("物料编号"), s("M2")},
                                       {s("单位"), s("张")},
                                       {s("委托数量"), 10},
                                       {s("委托单价"), 5},
                                       {s("入库数量"), 2}});
}

// A pick plan of two materials in stock.
void addPlan(db::Connection& c)
{
    addStockOnHand(c);
    c.insert(s("Pro_领料计划主表"),
             {{s("计划编号"), s("PL001")}, {s("机构编号"), "18"}, {s("领料人"), s("张三")}});
    // The plan needs 5 of M1 and 3 of M2 at 2 each, so the totals are 10 and 6. Both fit within
    // the 20 on hand.
    for (const auto& [material, quantity] : {std::pair{"M1", 5.0}, std::pair{"M2", 3.0}})
        c.insert(s("Pro_领料计划子表"), {{s("计划编号"), s("PL001")},
                                         {s("物料编号"), s(material)},
                                         {s("单位"), s("张")},
                                         {s("需要数量"), quantity},
                                         {s("单价"), 2},
                                         {s("金额合计"), quantity * 2}});
}

// A sale of three lines paid at once, and the default cash account it is paid into.
void addSale(db::Connection& c)
{
    addStockOnHand(c);
    addClient(c);
    // The account's default flag is 1 and its balance is 100.
    c.insert(s("Bas_帐户信息表"), {{s("机构编号"), "18"},
                                   {s("账户编号"), s("1001")},
                                   {s("账户名称"), s("现金")},
                                   {s("账户类型"), s("现金账户")},
                                   {s("账户余额"), 100.0},
                                   {s("默认标志"), 1}});
    c.insert(s("Sel_销售单主表"), {{s("销售单号"), s("SA001")},
                                   {s("机构编号"), "18"},
                                   {s("客户名称"), s("华联超市")},
                                   {s("支付方式"), s("即结")},
                                   {s("销售员"), s("王五")}});
    // Line i sells i sheets at a cost of 2: 1 of M1, 2 of M2 and 3 of M3, all within the stock of
    // 20.
    int i = 0;
    for (const char* m : {"M1", "M2", "M3"}) {
        ++i;
        c.insert(s("Sel_销售单子表"), {{s("销售单号"), s("SA001")},
                                       {s("物料编号"), s(m)},
                                       {s("仓库编号"), s("01")},
                                       {s("销售单位"), s("张")},
                                       {s("销售数量"), i},
                                       {s("成本单价"), 2}});
    }
}

// A delivery of two lines of production note P001, one of them half delivered before.
void addDelivery(db::Connection& c)
{
    addStockOnHand(c);
    addClient(c);
    // P001 orders 10 of M1, and 2 are already recorded as sent.
    c.insert(s("Pro_生产单主表"), {{s("生产单号"), s("P001")},
                                   {s("机构编号"), "18"},
                                   {s("物料编号"), s("M1")},
                                   {s("订单数量"), 10},
                                   {s("已送数量"), 2}});
    c.insert(s("Pro_生产送货单主表"), {{s("送货单号"), s("DL001")},
                                       {s("机构编号"), "18"},
                                       {s("客户编号"), s("C001")},
                                       {s("送货人"), s("李四")},
                                       {s("支付方式"), s("待付")}});
    // Both delivery lines carry M1 of P001. The first is 4 with 2 already delivered, the second 3
    // with none.
    for (const auto& [quantity, delivered] : {std::pair{4.0, 2.0}, std::pair{3.0, 0.0}})
        c.insert(s("Pro_生产送货单子表"), {{s("送货单号"), s("DL001")},
                                           {s("生产单号"), s("P001")},
                                           {s("物料编号"), s("M1")},
                                           {s("单位"), s("张")},
                                           {s("送货数量"), quantity},
                                           {s("已送数量"), delivered}});
}

void addDepartment(db::Connection& c)
{
    c.insert(s("Bas_部门信息表"),
             {{s("机构编号"), "18"}, {s("部门编号"), s("1801")}, {s("部门名称"), s("行政部")}});
}

// Request RQ001 of department 1801 for two materials, waiting for its decision.
void addRequest(db::Connection& c, bool approved = false)
{
    // With approved left false, both flags are 0 and each line's 审批数量 is null, so the request
    // waits for a decision. With approved true, the flags become 1 and each line is granted 2 of
    // the 3 it asks for.
    addStockOnHand(c);
    addDepartment(c);
    c.insert(s("Lib_其他出库申请单主表"), {{s("申请编号"), s("RQ001")},
                                           {s("机构编号"), "18"},
                                           {s("申请部门"), s("行政部")},
                                           {s("申请原因"), s("办公用")},
                                           {s("审批标志"), approved ? 1 : 0},
                                           {s("通过标志"), approved ? 1 : 0},
                                           {s("出库标志"), 0}});
    // An empty QVariant stores null, not 0, for the quantity not yet approved.
    for (const char* m : {"M1", "M2"})
        c.insert(s("Lib_其他出库申请单子表"), {{s("申请编号"), s("RQ001")},
                                               {s("物料编号"), s(m)},
                                               {s("单位"), s("张")},
                                               {s("申请数量"), 3},
                                               {s("审批数量"), approved ? QVariant(2) : QVariant()}});
}

// ---- the windows, filled ----

template <class W> W* newNote(const char* type)
{
    // ToolButton1 starts a new note. The entering() check throws if the window did not switch to
    // entry, so save is never pressed on a window that is only browsing.
    auto* w = opened<W>();
    click(w, "ToolButton1");
    if (!w->entering())
        throw std::logic_error("no new note");
    // The requires-expression is decided at compile time. For a form without chooseType, the type
    // argument is never read, and stockTaken passes nullptr for it.
    if constexpr (requires { w->chooseType(QString()); })
        w->chooseType(s(type));
    return w;
}

QWidget* purchaseReceived()
{
    auto* w = newNote<warehouse::Lib_EnterInLibNoteForm>("采购入库");
    // A false return means the purchase was not loaded into the lines, and the row stops here.
    if (!w->loadPurchaseNote(s("PU001")))
        throw std::logic_error("purchase PU001 not loaded");
    // Part of the first line now, the rest later.
    w->lines()->setValue(0, s(w->form().quantityColumn), 3);
    // The apostrophe puts a single quote into the saved text, as O'Neil and 平方'米 do elsewhere in
    // these rows.
    w->edit("备注")->setText(s("O'Brien 验收"));
    return w;
}

// 其他入库 from a registered provider typed by hand, owed to it.
QWidget* otherReceived()
{
    auto* w = newNote<warehouse::Lib_EnterInLibNoteForm>("其他入库");
    w->edit("对应单号")->setText(s("样品"));
    // The box gets focus first, so the Tab key moves focus off it as a user would. Whatever the
    // form does when the box loses focus therefore runs before settle and before the payment box
    // is read.
    QLineEdit* party = w->edit("交库单位");
    party->setFocus();
    party->setText(s("宏达纸业"));
    QTest::keyClick(party, Qt::Key_Tab);
    settle();
    auto* payment = w->findChild<QComboBox*>(s("ComboBox2"));
    // On a non-editable QComboBox, setCurrentText only selects an item that already exists. The
    // check that follows throws when 待付 is not offered.
    payment->setCurrentText(s("待付"));
    if (payment->currentText() != u"待付")
        throw std::logic_error("the payment cannot be owed");
    core::LinesModel* m = w->lines();
    // i is incremented inside the quantity line, before the price uses it. M1 gets 5 at 0.5 and M2
    // gets 10 at 1.0.
    int i = 0;
    for (const char* material : {"M1", "M2"}) {
        const int row = m->appendLine();
        m->setValue(row, s("物料编号"), s(material));
        m->setValue(row, s("物料名称"), s(material) + s("纸"));
        m->setValue(row, s("单据单位"), s("张"));
        m->setValue(row, s("仓库编号"), s("01"));
        m->setValue(row, s(w->form().quantityColumn), ++i * 5);
        m->setValue(row, s("单价"), 0.5 * i);
    }
    return w;
}

// The in-library note of a source loaded by its number, as its pick list loads it.
template <bool (warehouse::Lib_EnterInLibNoteForm::*load)(const QString&)>
QWidget* receivedFrom(const char* type, const char* number)
{
    // load is a member-function pointer given as a template argument, so this one function serves
    // the purchase-return, send-to-warehouse and outsourced sources chosen in addStockActions.
    auto* w = newNote<warehouse::Lib_EnterInLibNoteForm>(type);
    if (!(w->*load)(s(number)))
        throw std::logic_error(std::string(number) + " not loaded");
    return w;
}

// The issuing counterpart of receivedFrom serves the pick plan and the approved other-issue
// request.
template <bool (warehouse::Lib_EnterOutLibNoteForm::*load)(const QString&)>
QWidget* issuedFor(const char* type, const char* number)
{
    auto* w = newNote<warehouse::Lib_EnterOutLibNoteForm>(type);
    if (!(w->*load)(s(number)))
        throw std::logic_error(std::string(number) + " not loaded");
    return w;
}

QWidget* saleIssued()
{
    auto* w = newNote<warehouse::Lib_EnterOutLibNoteForm>("销售出库");
    if (!w->loadSalesNote(s("SA001")))
        throw std::logic_error("sale SA001 not loaded");
    return w;
}

QWidget* deliveryIssued()
{
    auto* w = newNote<warehouse::Lib_EnterOutLibNoteForm>("发货出库");
    if (!w->loadDeliveryNote(s("DL001")))
        throw std::logic_error("delivery DL001 not loaded");
    // The receiver's name carries a single quote into the saved note.
    w->edit("签收人")->setText(s("O'Neil"));
    return w;
}

QWidget* stockTaken()
{
    // A stock-take note needs no type to be chosen, so no type text is given.
    auto* w = newNote<warehouse::Lib_EnterCheckLibNoteForm>(nullptr);
    w->edit("盘点员")->setText(s("张三"));
    w->edit("备注")->setText(s("年终盘点"));
    // The note's lines are built from material rows through the line source registered for 盘点单录入.
    // A missing source throws.
    const core::LineSource* from = masterdata::lineSource(s("盘点单录入"));
    if (!from)
        throw std::logic_error("no material list for the stock take");
    db::Connection& c = *db::Connection::main();
    for (const auto& [material, difference] :
         {std::pair{"M1", 2.0}, std::pair{"M2", -1.5}, std::pair{"M3", 1.0}}) {
        // One material row is read per line, limited to organisation 18. appendFromSource returns
        // a negative line when nothing was appended.
        const db::RowSet row =
            c.query(s("Select * From Bas_物料信息表 Where 物料编号=? AND 机构编号='18'"), {s(material)});
        const int line = w->lines()->appendFromSource(*from, row, 0, -1);
        if (line < 0)
            throw std::logic_error("material not taken");
        // The differences of 2, −1.5 and 1 include both a negative value and a fractional one.
        w->lines()->setValue(line, s("入库数量"), difference);
    }
    return w;
}

QWidget* warehouses()
{
    auto* w = opened<warehouse::Lib_CheckLibBoxForm>();
    // The first row of the warehouse grid is warehouse 01, the only warehouse that addStockOnHand
    // adds. settle is called after the selection and before the window is returned.
    w->warehouseGrid()->setCurrentIndex(w->warehouses()->index(0, 0));
    settle();
    return w;
}

QWidget* newRequest()
{
    auto* w = opened<warehouse::Lib_OtherOutRequestForm>();
    click(w, "ToolButton1");
    // The department is typed as text, matching the 部门名称 that addDepartment inserts.
    qobject_cast<QLineEdit*>(w->box("申请部门"))->setText(s("行政部"));
    // The reason holds both a single quote and double quotes.
    qobject_cast<QPlainTextEdit*>(w->box("申请原因"))->setPlainText(s("O'Brien 的\"样品\""));
    int i = 0;
    for (const char* m : {"M1", "M2", "M3"}) {
        core::LinesModel* lines = w->lines();
        const int row = lines->appendLine();
        lines->setValue(row, s("物料编号"), s(m));
        lines->setValue(row, s("单位"), s("张"));
        // The quantities are 1, 2 and 3. This row's setup adds no stock at all, M3 included.
        lines->setValue(row, s("申请数量"), ++i);
    }
    return w;
}

// Only a pass approves 2 of the 3 that the first line asks for. A rejection leaves every 审批数量
// null, as addRequest stored it, and records a different opinion.
QWidget* decision(bool pass)
{
    auto* w = opened<warehouse::Lib_CheckOtherRequestForm>();
    if (!w->loadRequest(s("RQ001")))
        throw std::logic_error("request RQ001 not loaded");
    w->passBox()->setChecked(pass);
    qobject_cast<QPlainTextEdit*>(w->box("审批意见"))->setPlainText(pass ? s("同意") : s("数量太多, 重报"));
    if (pass)
        w->lines()->setValue(0, s("审批数量"), 2);
    return w;
}

QWidget* newProvider()
{
    auto* w = opened<masterdata::Bas_InitProviderForm>();
    click(w, "ToolButton1");
    // Each pair names an edit box and its text, and the boxes are filled in array order. The
    // numbers in the names do not follow the order of the fields.
    const std::pair<const char*, const char*> boxes[] = {
        {"Edit1", "O'Neil 纸业"}, {"Edit2", "王五"},      {"Edit3", "0755-1234"}, {"Edit4", "13900000000"},
        {"Edit10", "0755-5678"},  {"Edit9", "宝安路2号"}, {"Edit11", "w@x.cn"},   {"Edit5", "30"},
        {"Edit7", "王五"},        {"Edit6", "6222 0002"}, {"Edit8", "建设银行"},  {"Edit12", "新供应商"},
    };
    for (const auto& [name, text] : boxes)
        edit(w, name)->setText(s(text));
    return w;
}

QWidget* provider183001()
{
    auto* w = opened<masterdata::Bas_InitProviderForm>();
    // The existing provider is selected by its key; the delete and change rows both start from it.
    selectKey(w, s("183001"));
    return w;
}

QWidget* provider183001Changed()
{
    auto* w = provider183001();
    // ToolButton2 puts the record into change mode before the two boxes are edited. The row then
    // saves with ToolButton4.
    click(w, "ToolButton2");
    edit(w, "Edit2")->setText(s("赵六"));
    edit(w, "Edit12")->setText(s("换了联系人 'O'Neil'"));
    return w;
}

QWidget* newUnit()
{
    auto* w = opened<masterdata::Bas_InitDataDictForm>();
    // The extras choose the 计量单位设置 category before ToolButton1 starts a new entry. settle is
    // called between the two steps.
    w->applyExtras({{s("category"), s("计量单位设置")}});
    settle();
    click(w, "ToolButton1");
    edit(w, "Edit1")->setText(s("平方'米"));
    return w;
}

QWidget* noFavourites()
{
    auto* w = opened<admin::Sys_SetFaverFunctionForm>();
    // The setup of the clearing row inserts two favourites for user 180001, so the list that is
    // cleared and then saved starts with rows to remove.
    w->clearList();
    return w;
}

QWidget* favourites()
{
    auto* w = opened<admin::Sys_SetFaverFunctionForm>();
    for (const char* number : {"101", "201", "203"}) {
        // Functions are found by number, and any number without a node throws before anything is
        // added.
        QTreeWidgetItem* node = w->node(s(number));
        if (!node)
            throw std::logic_error(std::string("no function ") + number);
        w->addFunction(node);
    }
    return w;
}

// Material category 001 and warehouse 01, what the imported materials name.
void addImportBasics(db::Connection& c)
{
    c.insert(s("Bas_物料类别表"),
             {{s("机构编号"), "18"}, {s("类别编号"), s("001")}, {s("类别名称"), s("纸张")}});
    c.insert(s("Bas_仓库信息表"),
             {{s("机构编号"), "18"}, {s("仓库编号"), s("01")}, {s("仓库名称"), s("成品仓")}});
}

// A CSV file of three materials, previewed and every row acceptable.
QWidget* materialsPreviewed()
{
    // The directory is static, so it and the file outlive this function and remain on disk for the
    // later import press. A local QTemporaryDir would remove them on return.
    static QTemporaryDir dir;
    const QString path = dir.filePath(s("materials.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("no file for the import");
    // The second row has a fractional minimum and an apostrophe in its description. The third
    // leaves the minimum empty, and the check below still expects every row to be acceptable.
    file.write("类别编号,物料描述,库存单位,仓库编号,最低存量\n"
               "001,铜版纸,张,01,10\n"
               "001,O'Neil 写真布,卷,01,2.5\n"
               "001,哑粉纸,张,01,\n");
    file.close();
    auto* w = opened<admin::Sys_ImportForm>();
    w->kindBox()->setCurrentIndex(0);
    w->fileBox()->setText(path);
    w->preview();
    // The preview's summary text becomes the exception message, so a refused file reports why it
    // was refused.
    if (!w->currentPreview().acceptable())
        throw std::logic_error(w->summary()->text().toStdString());
    return w;
}

} // namespace

// The writing actions of stock, master data and favourites.
void addStockActions(std::vector<WritingAction>& rows)
{
    // This is the seeding function for rows that need no data in the database.
    auto nothing = [](db::Connection&) {};
    // Each row gives its title, the window's class name, the seeding function, the window builder
    // and the press. Some rows also pass a trailing false.
    addRow(rows, "入库单录入 保存", "Lib_EnterInLibNoteForm", addPurchase, purchaseReceived,
           pressing("ToolButton3"));
    addRow(rows, "入库单录入 其他入库 保存", "Lib_EnterInLibNoteForm", addStockBasics, otherReceived,
           pressing("ToolButton3"));
    using In = warehouse::Lib_EnterInLibNoteForm;
    using Out = warehouse::Lib_EnterOutLibNoteForm;
    addRow(
        rows, "入库单录入 购退入库 保存", "Lib_EnterInLibNoteForm", addReturn,
        [] { return receivedFrom<&In::loadPurchaseReturn>("购退入库", "PR001"); }, pressing("ToolButton3"));
    addRow(
        rows, "入库单录入 生产入库 保存", "Lib_EnterInLibNoteForm", addProduced,
        [] { return receivedFrom<&In::loadSendToWarehouseNote>("生产入库", "SL001"); },
        pressing("ToolButton3"));
    // This row reuses addProduced, which holds both SL001 and WW001, and loads the outsourced
    // order from it.
    addRow(
        rows, "入库单录入 委外入库 保存", "Lib_EnterInLibNoteForm", addProduced,
        [] { return receivedFrom<&In::loadOutsourcedOrder>("委外入库", "WW001"); }, pressing("ToolButton3"));
    addRow(
        rows, "出库单录入 领用出库 保存", "Lib_EnterOutLibNoteForm", addPlan,
        [] { return issuedFor<&Out::loadPickPlan>("领用出库", "PL001"); }, pressing("ToolButton3"));
    // The other issue needs an approved request, so the seeding lambda passes true.
    addRow(
        rows, "出库单录入 其他出库 保存", "Lib_EnterOutLibNoteForm",
        [](db::Connection& c) { addRequest(c, true); },
        [] { return issuedFor<&Out::loadOtherRequest>("其他出库", "RQ001"); }, pressing("ToolButton3"));
    addRow(rows, "出库单录入 销售出库 保存", "Lib_EnterOutLibNoteForm", addSale, saleIssued,
           pressing("ToolButton3"));
    addRow(rows, "出库单录入 发货出库 保存", "Lib_EnterOutLibNoteForm", addDelivery, deliveryIssued,
           pressing("ToolButton3"));
    addRow(rows, "盘点差异录入 保存", "Lib_EnterCheckLibNoteForm", addStockOnHand, stockTaken,
           pressing("ToolButton3"));
    // The warehouse marking is triggered by calling mark() on the window, not by pressing a named
    // button.
    addRow(
        rows, "仓库盘点 盘点", "Lib_CheckLibBoxForm", addStockOnHand, warehouses,
        [](QWidget* w) { static_cast<warehouse::Lib_CheckLibBoxForm*>(w)->mark(); }, false);
    // The warehouse starts with its stock-take flag set to 1, so unmark has a marked warehouse to
    // clear.
    addRow(
        rows, "仓库盘点 解盘", "Lib_CheckLibBoxForm",
        [](db::Connection& c) {
            addStockOnHand(c);
            c.exec(s("Update Bas_仓库信息表 Set 盘点标志=1"));
        },
        warehouses, [](QWidget* w) { static_cast<warehouse::Lib_CheckLibBoxForm*>(w)->unmark(); }, false);
    addRow(
        rows, "其他出库申请 保存", "Lib_OtherOutRequestForm",
        [](db::Connection& c) {
            addStockBasics(c);
            addDepartment(c);
        },
        newRequest, pressing("ToolButton3"));
    // The passing row and the rejecting row both start from the same undecided request.
    addRow(
        rows, "其他出库审批 通过", "Lib_CheckOtherRequestForm", [](db::Connection& c) { addRequest(c); },
        [] { return decision(true); }, pressing("ToolButton3"));
    addRow(
        rows, "其他出库审批 不通过", "Lib_CheckOtherRequestForm", [](db::Connection& c) { addRequest(c); },
        [] { return decision(false); }, pressing("ToolButton3"));
    addRow(rows, "供应商管理 保存", "Bas_InitProviderForm", nothing, newProvider, pressing("ToolButton4"));
    // In the provider window, delete is ToolButton3 while save is ToolButton4, and this row passes
    // the trailing false.
    addRow(rows, "供应商管理 删除", "Bas_InitProviderForm", addStockBasics, provider183001,
           pressing("ToolButton3"), false);
    addRow(rows, "供应商管理 修改 保存", "Bas_InitProviderForm", addStockBasics, provider183001Changed,
           pressing("ToolButton4"));
    addRow(rows, "数据字典 保存", "Bas_InitDataDictForm", nothing, newUnit, pressing("ToolButton4"));
    // The favourites window is saved by calling save() on it, not by pressing a button.
    addRow(rows, "喜欢功能设置 保存", "Sys_SetFaverFunctionForm", nothing, favourites,
           [](QWidget* w) { static_cast<admin::Sys_SetFaverFunctionForm*>(w)->save(); });
    addRow(
        rows, "喜欢功能设置 清空", "Sys_SetFaverFunctionForm",
        [](db::Connection& c) {
            for (const char* name : {"采购单录入", "入库单录入"})
                c.insert(s("Sys_喜爱功能表"), {{s("用户编号"), s("180001")}, {s("功能名称"), s(name)}});
        },
        noFavourites, [](QWidget* w) { static_cast<admin::Sys_SetFaverFunctionForm*>(w)->save(); });
    // In the import window, the import is ToolButton2, pressed after the preview has accepted the
    // file.
    addRow(rows, "基础资料导入 导入", "Sys_ImportForm", addImportBasics, materialsPreviewed,
           pressing("ToolButton2"));
}

const QStringList& stockWindowsWaiting()
{
    // The list is static, so the returned reference stays valid after the function returns. It is
    // always empty.
    static const QStringList names;
    return names;
}

} // namespace test
