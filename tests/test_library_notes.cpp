// In-library and out-library notes through their windows: what each type does to stock, to
// the money ledgers and to its source document, the saves that must change nothing, two
// workstations on one source or on the last units of a material, the views, the queries
// and the print.
#include "core/ChooserBox.h"
#include "core/PickListForm.h"
#include "core/RowSetModel.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "core/services/StockLedger.h"
#include "masterdata/PickLists.h"
#include "purchasing/Pur_EditPurchasNoteForm.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"
#include "warehouse/Lib_EnterInLibNoteForm.h"
#include "warehouse/Lib_EnterOutLibNoteForm.h"
#include "warehouse/Lib_FindInLibNoteForm.h"
#include "warehouse/Lib_ShowInLibNoteForm.h"
#include "warehouse/Lib_ShowOutLibNoteForm.h"

#include <QComboBox>
#include <QLabel>
#include <QPdfDocument>
#include <QProgressDialog>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <future>
#include <thread>

namespace {

using namespace core;
using warehouse::Lib_EnterInLibNoteForm;
using warehouse::Lib_EnterOutLibNoteForm;

// Turns a UTF-8 narrow literal into a QString. The tests keep table names, note types, materials
// and messages as const char* so they fit plain arrays, tuples and initializer lists, and each one
// passes through here before it reaches the database or a window.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Fixture for every test below. It seeds one warehouse, three materials and one provider of
// organisation 18. It keeps at most one in-library and one out-library entry window, each opened
// on first use and reused for the rest of the test, so ToolButton1 starts each later note in that
// same window.
class LibraryNoteTest : public test::WindowTest
{
protected:
    // The base set-up runs first, because everything after it writes through conn().
    void SetUp() override
    {
        WindowTest::SetUp();
        // Points the print code at the build's report templates so preparePrint in the print test
        // finds its forms. TearDown sets it back to empty so no other test inherits it.
        print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
        // Every material, stock row and grid line in these tests uses warehouse 01.
        addWarehouse(QStringLiteral("01"), QStringLiteral("成品仓"));
        // Materials M1, M2 and M3 get descriptions "M1纸" and so on. addLine writes the same text
        // into 物料名称, and the print and view tests look for it. In the pick-list test the material
        // list offers them as rows 0, 1 and 2.
        for (const char* m : {"M1", "M2", "M3"})
            conn().insert(QStringLiteral("Bas_物料信息表"),
                          {{QStringLiteral("机构编号"), "18"},
                           {QStringLiteral("物料编号"), s(m)},
                           {QStringLiteral("物料描述"), s(m) + QStringLiteral("纸")},
                           {QStringLiteral("规格"), QStringLiteral("A4")},
                           {QStringLiteral("单位"), QStringLiteral("张")},
                           {QStringLiteral("仓库编号"), QStringLiteral("01")},
                           {QStringLiteral("最低存量"), 1},
                           {QStringLiteral("最高存量"), 100}});
        // Provider 183001 is the one addPurchase books every purchase to and the payable
        // expectations name. Typing its name as 交库单位 on an other-inbound note is how that test
        // finds a registered provider.
        conn().insert(QStringLiteral("Bas_供应商信息表"),
                      {{QStringLiteral("供应商编号"), QStringLiteral("183001")},
                       {QStringLiteral("供应商名称"), QStringLiteral("宏达纸业")},
                       {QStringLiteral("机构编号"), "18"}});
    }
    // Deletes any pick list a test left open under these names. find yields null when none is
    // open, and deleting a null pointer does nothing.
    void TearDown() override
    {
        for (const char* list : {"Pub_ListProviderForm", "Pub_ListMaterialInfoForm",
                                 "Pub_ListPurchasNoteForm", "Pub_ListClientForm"})
            delete PickListForm::find(s(list));
        // Restores the empty template directory that SetUp replaced.
        print::setTemplateDirectory(QString());
        WindowTest::TearDown();
    }

    // Shorthand so table names can be given as UTF-8 literals.
    void insert(const char* table, const db::Values& values) { conn().insert(s(table), values); }

    // A purchase note of provider 183001 with its lines (material, quantity, price, arrived).
    struct PurchaseLine
    {
        // Given as a narrow literal; it may be empty, although addPurchase is always given a
        // material here.
        const char* material;
        // arrived and returned seed 已到货量 and 已退货量, so a test can start from a purchase that is
        // already partly or wholly received or returned.
        double quantity, price, arrived, returned;
    };
    // Writes the purchase header with 到货金额 0, then one line per entry with 金额合计 = quantity ×
    // price. For example, {"M1", 10, 2, 0, 0} gives a line of 20. The payment default 待付 makes a
    // receipt owe the provider.
    void addPurchase(const QString& number, std::initializer_list<PurchaseLine> lines,
                     const char* payment = "待付")
    {
        // The header starts with nothing arrived; each receipt adds its own amount to 到货金额.
        insert("Pur_采购单主表", {{QStringLiteral("采购单号"), number},
                                  {QStringLiteral("机构编号"), "18"},
                                  {QStringLiteral("供应商编号"), QStringLiteral("183001")},
                                  {QStringLiteral("结算方式"), s(payment)},
                                  {QStringLiteral("到货金额"), 0.0}});
        // Lines are inserted in list order. The tests read them back ordered by 序号 and expect that
        // same order, so the first entry here is the first value in each expected list.
        for (const PurchaseLine& l : lines)
            insert("Pur_采购单子表", {{QStringLiteral("采购单号"), number},
                                      {QStringLiteral("物料编号"), s(l.material)},
                                      {QStringLiteral("单位"), QStringLiteral("张")},
                                      {QStringLiteral("采购数量"), l.quantity},
                                      {QStringLiteral("单价"), l.price},
                                      {QStringLiteral("金额合计"), l.quantity * l.price},
                                      {QStringLiteral("已到货量"), l.arrived},
                                      {QStringLiteral("已退货量"), l.returned}});
    }

    // Seeds one stock row of warehouse 01. The average cost is value ÷ quantity, or 0 for an empty
    // row so nothing is divided by zero. setStock("M1", 5, 10) gives an average of 2, which the
    // plan-issue test later expects to survive the row going to 0.
    void setStock(const char* material, double onHand, double value)
    {
        insert("Lib_库存信息表", {{QStringLiteral("机构编号"), "18"},
                                  {QStringLiteral("仓库编号"), QStringLiteral("01")},
                                  {QStringLiteral("物料编号"), s(material)},
                                  {QStringLiteral("实有库存"), onHand},
                                  {QStringLiteral("库存成本"), value},
                                  {QStringLiteral("平均成本"), onHand != 0 ? value / onHand : 0.0}});
    }

    // "实有库存|库存成本" of a material, or "none".
    QString stockOf(const char* material)
    {
        // Reads only the first matching row. Each material has at most one stock row in warehouse
        // 01 in these tests.
        const db::RowSet rows = conn().query(
            QStringLiteral("Select 实有库存, 库存成本 From Lib_库存信息表 Where 物料编号=?"), {s(material)});
        // A material that never came into stock has no row, which is different from a row at
        // "0|0".
        if (rows.isEmpty())
            return QStringLiteral("none");
        // QString::number prints whole values without decimals, so expectations read like "6|12"
        // or "-3|-6".
        return QString::number(rows.field(0, QStringLiteral("实有库存")).asFloat()) + QLatin1Char('|') +
               QString::number(rows.field(0, QStringLiteral("库存成本")).asFloat());
    }

    // One text per row of a statement, its columns joined by '|'.
    QStringList rows(const QString& sql, const QVariantList& params = {})
    {
        // Runs the statement with its bound parameters and flattens the result set into text for
        // whole-list comparison.
        const db::RowSet r = conn().query(sql, params);
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            // Floating columns go through QString::number, the same formatting stockOf uses, so
            // "16" and "-6" compare as written. Other types use QVariant's own text, and a null
            // becomes an empty cell, as in "老王's 'x' OR '1'='1||即结…".
            for (int c = 0; c < r.columnCount(); ++c)
                cells << (r.value(i, c).typeId() == QMetaType::Double ||
                                  r.value(i, c).typeId() == QMetaType::Float
                              ? QString::number(r.value(i, c).toDouble())
                              : r.value(i, c).toString());
            // Cells are joined with '|' and rows are returned separately, so a test compares both
            // the number of rows and their contents.
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Everything a save may write, to compare before and after a save that must write nothing.
    QStringList everything()
    {
        // One entry per statement: the SQL, then all its rows joined by "; ". Two calls compare
        // equal only if none of these tables changed in a row, a count or a flag. That covers
        // notes, stock, movements, payables, receivables, journal, accounts and every source
        // document a note can mark.
        QStringList out;
        for (const char* sql :
             {"Select 入库单号 From Lib_入库单主表", "Select 物料编号, 库存数量 From Lib_入库单子表",
              "Select 出库单号 From Lib_出库单主表", "Select 物料编号, 数量 From Lib_出库单子表",
              "Select 物料编号, 实有库存, 库存成本 From Lib_库存信息表 Order By 物料编号",
              "Select Count(*) From Lib_库存变动表", "Select 单据金额 From Cas_应付款信息表",
              "Select 单据金额 From Cas_应收款信息表", "Select 余额 From Cas_日记帐表",
              "Select 账户余额 From Bas_帐户信息表",
              "Select 序号, 已到货量, 已退货量 From Pur_采购单子表 Order By 序号",
              "Select 采购单号, 入库标志, 完成标志, 到货金额 From Pur_采购单主表",
              "Select 购退单号, 出库标志, 入库标志 From Pur_购退单主表",
              "Select 入库标志 From Pro_生产送库单主表", "Select 完成标志, 出库单号 From Pro_领料计划主表",
              "Select 出库标志, 完成标志 From Pro_生产送货单主表",
              "Select 已送数量 From Pro_生产送货单子表 Order By 序号",
              "Select 已送数量, 送货状态 From Pro_生产单主表", "Select 出库标志 From Lib_其他出库申请单主表"})
            out << s(sql) + QStringLiteral(": ") + rows(s(sql)).join(QStringLiteral("; "));
        // Returned as a list so a failing comparison shows which statement changed.
        return out;
    }

    // Presses ToolButton1 (新建) on the shared in-library window and chooses the type by its name.
    // If the window did not enter editing, the last message is printed. The type must be chosen
    // before any load, because choosing a type starts the lines again.
    Lib_EnterInLibNoteForm* newInNote(const char* type)
    {
        // Opened once per test. Later notes reuse the window, so widget pointers a test keeps,
        // such as the payment box, stay valid across notes.
        if (!in)
            in = open<Lib_EnterInLibNoteForm>();
        click(in, "ToolButton1");
        EXPECT_TRUE(in->entering()) << messages().lastText().toStdString();
        in->chooseType(s(type));
        return in;
    }

    // Sets a grid line's quantity as the user types it.
    static void setQuantity(warehouse::LibraryNoteForm* w, int row, double quantity)
    {
        // In notes show the quantity as 入库数量 and out notes as 出库数量. Taking the column name from
        // form().quantityColumn lets one helper serve both windows.
        w->lines()->setValue(row, s(w->form().quantityColumn), quantity);
    }

    // Appends a line as the material list's pick does.
    static int addLine(warehouse::LibraryNoteForm* w, const char* material, double quantity, double price,
                       double stock = 0)
    {
        // Appends a row and fills it the way a pick from the material list would. The material may
        // be an empty string, which is how a line without a material is made.
        LinesModel* m = w->lines();
        const int row = m->appendLine();
        m->setValue(row, QStringLiteral("物料编号"), s(material));
        m->setValue(row, QStringLiteral("物料名称"), s(material) + QStringLiteral("纸"));
        m->setValue(row, QStringLiteral("单据单位"), QStringLiteral("张"));
        m->setValue(row, QStringLiteral("仓库编号"), QStringLiteral("01"));
        m->setValue(row, s(w->form().quantityColumn), quantity);
        m->setValue(row, QStringLiteral("单价"), price);
        // Only the out-library grid shows a 库存数量 column. columnOf gives -1 where the column is
        // missing, and then nothing is written.
        if (m->columnOf(QStringLiteral("库存数量")) >= 0)
            m->setValue(row, QStringLiteral("库存数量"), stock);
        // The new row's index, for a test that wants to change the line again.
        return row;
    }

    // Clears the messages so lastText() afterwards belongs to this save, then presses ToolButton3
    // (保存). A save counts as done only when the window has left editing. The note number is
    // returned then; otherwise an empty string is returned, which is what the tests check.
    QString save(warehouse::LibraryNoteForm* w)
    {
        messages().clear();
        click(w, "ToolButton3");
        return w->entering() ? QString() : w->noteNumber();
    }

    // The text of the printed pages.
    static QString printedText(print::Report& report)
    {
        // The directory is declared before the PDF document. The document is therefore destroyed
        // first, and only then are the directory and the file removed.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("note.pdf"));
        // A report that cannot be written fails the test here and then yields empty text.
        EXPECT_TRUE(report.writePdf(path));
        QPdfDocument pdf;
        pdf.load(path);
        QString text;
        // Text of every page, in order, with no separator between pages.
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.getAllText(page).text();
        return text;
    }

    // The out-library twin of newInNote, with the same 新建-then-type order on one reused window.
    Lib_EnterOutLibNoteForm* newOutNote(const char* type)
    {
        if (!out)
            out = open<Lib_EnterOutLibNoteForm>();
        click(out, "ToolButton1");
        EXPECT_TRUE(out->entering()) << messages().lastText().toStdString();
        out->chooseType(s(type));
        return out;
    }

    // A material pick plan with its lines (material, quantity, price).
    void addPlan(const QString& number, std::initializer_list<std::tuple<const char*, double, double>> lines)
    {
        // 领料人 is what the issue shows as 签收人. Each plan line's 金额合计 is quantity × price, so {"M1",
        // 5, 2} is worth 10.
        insert("Pro_领料计划主表", {{QStringLiteral("计划编号"), number},
                                    {QStringLiteral("机构编号"), "18"},
                                    {QStringLiteral("领料人"), QStringLiteral("张三")}});
        for (const auto& [material, quantity, price] : lines)
            insert("Pro_领料计划子表", {{QStringLiteral("计划编号"), number},
                                        {QStringLiteral("物料编号"), s(material)},
                                        {QStringLiteral("单位"), QStringLiteral("张")},
                                        {QStringLiteral("需要数量"), quantity},
                                        {QStringLiteral("单价"), price},
                                        {QStringLiteral("金额合计"), quantity * price}});
    }

    // Client C001. A delivery names it by number. A sale note names it only by 客户名称, which the
    // out-library note resolves back to C001.
    void addClient()
    {
        insert("Bas_客户信息表", {{QStringLiteral("客户编号"), QStringLiteral("C001")},
                                  {QStringLiteral("客户名称"), QStringLiteral("华联超市")},
                                  {QStringLiteral("机构编号"), "18"}});
    }

    // Runs f as another workstation: its windows and services on a connection of their own.
    template <class F> void elsewhere(F f)
    {
        // Keeps the second connection alive until after the main connection is put back, so it is
        // never destroyed while it is still main.
        auto other = secondConnection();
        db::Connection* mine = db::Connection::main();
        // Windows and services built inside f take db::Connection::main(), so they read and write
        // as another workstation.
        db::Connection::setMain(other.get());
        // A failing ASSERT inside f returns from f only, so the line below still restores this
        // workstation's connection.
        f();
        db::Connection::setMain(mine);
    }

    // The rows the open pick list offers (their first column), then this one of them chosen.
    QStringList pick(const char* component, int row, QWidget* caller)
    {
        // Only a list already opened by pickSource or pickMaterials can be found. A missing one
        // fails the test and offers nothing.
        PickListForm* list = PickListForm::find(s(component));
        if (!list) {
            ADD_FAILURE() << component << " is not open";
            return {};
        }
        // Collects the first column of every row the list offers, whether or not one is then
        // chosen.
        QStringList shown;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            shown << list->grid()->model()->index(r, 0).data().toString();
        // An out-of-range row, such as -1, only reads the list. A valid one becomes the current
        // row and is confirmed with the layout's own choose button, then the events are settled so
        // the caller receives the choice.
        if (row >= 0 && row < list->model()->rowCount()) {
            list->grid()->setCurrentIndex(list->grid()->model()->index(row, 0));
            const char* choose = list->list().layout == PickLayout::A ? "RzToolButton2" : "ToolButton2";
            QTest::mouseClick(list->toolButton(s(choose)), Qt::LeftButton);
            settle();
        }
        // Flushes deferred deletes so the closed list is really gone before the next pickSource or
        // find looks for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Gives focus back to the note window the pick was made for.
        caller->activateWindow();
        return shown;
    }

    // Both are created on first use and owned by the test's window handling, not deleted here.
    Lib_EnterInLibNoteForm* in = nullptr;
    Lib_EnterOutLibNoteForm* out = nullptr;
};

// ---- In-library notes ------------------------------------------------------------------------

// Two lines of one material on a purchase: each takes only its own arrival. A first receipt in
// part, then the rest, closes the purchase, with its arrival amount the sum of both notes.
TEST_P(LibraryNoteTest, PurchaseReceivedInPartThenInFullMovesOnlyItsOwnLines)
{
    // Lines: M1 10 @ 2, M1 5 @ 3, M2 4 @ 1. Nothing has arrived or been returned.
    addPurchase(QStringLiteral("PU001"), {{"M1", 10, 2, 0, 0}, {"M1", 5, 3, 0, 0}, {"M2", 4, 1, 0, 0}});
    newInNote("采购入库");
    ASSERT_TRUE(in->loadPurchaseNote(QStringLiteral("PU001")));
    EXPECT_EQ(in->edit("交库单位")->text(), QStringLiteral("宏达纸业"));
    ASSERT_EQ(in->lines()->rowCount(), 3);
    setQuantity(in, 0, 6);
    setQuantity(in, 1, 0); // not this time: the line is dropped
    const QString first = save(in);
    ASSERT_FALSE(first.isEmpty()) << messages().lastText().toStdString();
    EXPECT_TRUE(first.startsWith(QStringLiteral("IL")));
    EXPECT_EQ(messages().lastText(), QStringLiteral("新建的入库单信息保存成功!"));
    // Each line takes only its own quantity: the second M1 line stays at 0 although it has the
    // same material.
    EXPECT_EQ(rows(QStringLiteral("Select 已到货量 From Pur_采购单子表 Order By 序号")),
              (QStringList{"6", "0", "4"}));
    EXPECT_EQ(rows(QStringLiteral("Select 入库标志, 完成标志, 入库单号, 到货金额 From Pur_采购单主表")),
              QStringList{QStringLiteral("1|0|%1|16").arg(first)});
    EXPECT_EQ(rows(QStringLiteral("Select 供应商编号, 入库单号, 对应单号, 单据金额 From Cas_应付款信息表")),
              QStringList{QStringLiteral("183001|%1|PU001|16").arg(first)});
    // Two note lines, because the line at 0 was not written.
    EXPECT_EQ(count(QStringLiteral("Lib_入库单子表")), 2);
    // M1 6 at 2 = 12; M2 4 at 1 = 4.
    EXPECT_EQ(stockOf("M1"), QStringLiteral("6|12"));
    EXPECT_EQ(stockOf("M2"), QStringLiteral("4|4"));
    EXPECT_TRUE(logTexts().contains(QStringLiteral("新建入库单, 单号: ") + first));

    // The rest: what is outstanding comes in, line by line.
    click(in, "ToolButton1");
    // The type must be chosen again after 新建 before the same purchase can be loaded.
    in->chooseType(QStringLiteral("采购入库"));
    ASSERT_TRUE(in->loadPurchaseNote(QStringLiteral("PU001")));
    // Outstanding per line: 10−6 = 4 and 5−0 = 5. M2 has nothing left.
    EXPECT_EQ(in->lines()->value(0, QStringLiteral("入库数量")).toDouble(), 4);
    EXPECT_EQ(in->lines()->value(1, QStringLiteral("入库数量")).toDouble(), 5);
    EXPECT_EQ(in->lines()->value(2, QStringLiteral("入库数量")).toDouble(), 0);
    const QString second = save(in);
    ASSERT_FALSE(second.isEmpty()) << messages().lastText().toStdString();
    EXPECT_NE(second, first);
    // This note is worth 4×2 + 5×3 = 23, so 到货金额 becomes 16 + 23 = 39. Every line is now fully
    // arrived, which sets 完成标志.
    EXPECT_EQ(rows(QStringLiteral("Select 已到货量 From Pur_采购单子表 Order By 序号")),
              (QStringList{"10", "5", "4"}));
    EXPECT_EQ(rows(QStringLiteral("Select 入库标志, 完成标志, 入库单号, 到货金额 From Pur_采购单主表")),
              QStringList{QStringLiteral("1|1|%1|39").arg(second)});
    // 6 + 4 + 5 = 15 units of M1, valued 12 + 8 + 15 = 35.
    EXPECT_EQ(stockOf("M1"), QStringLiteral("15|35"));
    // Two movements from each note. The zero line is never booked.
    EXPECT_EQ(count(QStringLiteral("Lib_库存变动表")), 4);
}

// A return books its quantities negative, owes the provider a negative amount, and counts the
// returned quantity once, on the first purchase line of the material not yet all returned.
TEST_P(LibraryNoteTest, PurchaseReturnBooksNegativeStockAndOneReturnedLine)
{
    addPurchase(QStringLiteral("PU001"), {{"M1", 10, 2, 10, 10}, {"M1", 5, 2, 5, 0}, {"M1", 5, 2, 5, 0}});
    insert("Pur_购退单主表", {{QStringLiteral("购退单号"), QStringLiteral("PR001")},
                              {QStringLiteral("机构编号"), "18"},
                              {QStringLiteral("供应商编号"), QStringLiteral("183001")},
                              {QStringLiteral("采购单号"), QStringLiteral("PU001")},
                              {QStringLiteral("结算方式"), QStringLiteral("待付")},
                              {QStringLiteral("审批标志"), 1},
                              {QStringLiteral("通过标志"), 1}});
    insert("Pur_购退单子表", {{QStringLiteral("购退单号"), QStringLiteral("PR001")},
                              {QStringLiteral("物料编号"), QStringLiteral("M1")},
                              {QStringLiteral("单位"), QStringLiteral("张")},
                              {QStringLiteral("购退数量"), 3},
                              {QStringLiteral("单价"), 2}});
    newInNote("购退入库");
    ASSERT_TRUE(in->loadPurchaseReturn(QStringLiteral("PR001")));
    ASSERT_EQ(in->lines()->rowCount(), 1);
    // The return is loaded as a negative in-quantity.
    EXPECT_EQ(in->lines()->value(0, QStringLiteral("入库数量")).toDouble(), -3);
    const QString number = save(in);
    ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
    // No stock row existed, so the return creates one at −3 units × 2 = −6.
    EXPECT_EQ(stockOf("M1"), QStringLiteral("-3|-6"));
    EXPECT_EQ(rows(QStringLiteral("Select 单据金额 From Cas_应付款信息表")), QStringList{"-6"});
    EXPECT_EQ(rows(QStringLiteral("Select 已退货量 From Pur_采购单子表 Order By 序号")),
              (QStringList{"10", "3", "0"}));
    // The return is marked taken out with this note's number; 入库标志 stays 0.
    EXPECT_EQ(rows(QStringLiteral("Select 出库标志, 出库单号, 入库标志 From Pur_购退单主表")),
              QStringList{QStringLiteral("1|%1|0").arg(number)});

    // A return another workstation took on since it was read is refused, and nothing moves.
    click(in, "ToolButton1");
    in->chooseType(QStringLiteral("购退入库"));
    // The flag is cleared only so the load accepts the return again. It is set back straight
    // after, as if another workstation had processed the return between the load and the save.
    conn().exec(QStringLiteral("Update Pur_购退单主表 Set 出库标志=0"));
    ASSERT_TRUE(in->loadPurchaseReturn(QStringLiteral("PR001")));
    conn().exec(QStringLiteral("Update Pur_购退单主表 Set 出库标志=1"));
    const QStringList before = everything();
    EXPECT_TRUE(save(in).isEmpty());
    EXPECT_EQ(
        messages().lastText(),
        QStringLiteral("购退单PR001已经被其他工作站处理过, 不能再按原来的内容入库! 请重新选择该购退单。"));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(in->lines()->rowCount(), 1) << "the input is kept";
}

// A purchase edit saved at another workstation after the note was loaded here puts its lines
// back under new keys: the receipt is refused with nothing booked (no stock, no payable, no
// arrival), and the note loaded again is received on its new lines.
TEST_P(LibraryNoteTest, ReceiptOfAPurchaseEditedElsewhereSinceItWasLoadedIsRefused)
{
    addPurchase(QStringLiteral("PU001"), {{"M1", 10, 2, 0, 0}, {"M2", 4, 1, 0, 0}});
    newInNote("采购入库");
    ASSERT_TRUE(in->loadPurchaseNote(QStringLiteral("PU001")));
    elsewhere([&] {
        // The purchase edit window runs on the second connection. Saving it writes the purchase
        // lines again.
        purchasing::Pur_EditPurchasNoteForm edit;
        edit.show();
        edit.applyExtras({{QStringLiteral("open"), QStringLiteral("PU001")}});
        ASSERT_EQ(edit.purchaseLines()->rowCount(), 2);
        edit.purchaseLines()->setValue(1, QStringLiteral("采购数量"), 6.0);
        messages().clear();
        click(&edit, "ToolButton3");
        EXPECT_EQ(messages().lastText(),
                  QStringLiteral("修改采购订单保存成功, 现在请打印出采购订单送供应商采购!"));
    });
    const QStringList before = everything();
    EXPECT_TRUE(save(in).isEmpty());
    EXPECT_EQ(messages().lastText(), QStringLiteral("源单据已被其他用户修改, 请重新调入后再保存!"));
    EXPECT_EQ(everything(), before);
    // A refused receipt raises no payable either.
    EXPECT_EQ(count(QStringLiteral("Cas_应付款信息表")), 0);
    EXPECT_EQ(in->lines()->rowCount(), 2) << "the input is kept";

    // Loading again reads the new lines and their quantities: 10 and 6.
    ASSERT_TRUE(in->loadPurchaseNote(QStringLiteral("PU001")));
    ASSERT_FALSE(save(in).isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(rows(QStringLiteral("Select 采购数量, 已到货量 From Pur_采购单子表 Order By 序号")),
              (QStringList{"10|10", "6|6"}));
    EXPECT_EQ(rows(QStringLiteral("Select 入库标志, 完成标志 From Pur_采购单主表")), QStringList{"1|1"});
    EXPECT_EQ(stockOf("M2"), QStringLiteral("6|6"));
}

// The other sources a note raises line by line, removed at another workstation after the note
// was loaded: the save is refused with nothing written.
TEST_P(LibraryNoteTest, ANoteWhoseSourceLinesWentSinceItWasLoadedIsRefused)
{
    // M1 stock of 20 is enough for the delivery's 4, so the save gets past the stock check and
    // reaches the source check.
    setStock("M1", 20, 40);
    addClient();
    // A purchase all arrived with an approved return of 3 of M1.
    addPurchase(QStringLiteral("PU001"), {{"M1", 10, 2, 10, 0}});
    insert("Pur_购退单主表", {{QStringLiteral("购退单号"), QStringLiteral("PR001")},
                              {QStringLiteral("机构编号"), "18"},
                              {QStringLiteral("供应商编号"), QStringLiteral("183001")},
                              {QStringLiteral("采购单号"), QStringLiteral("PU001")},
                              {QStringLiteral("结算方式"), QStringLiteral("待付")},
                              {QStringLiteral("审批标志"), 1},
                              {QStringLiteral("通过标志"), 1}});
    insert("Pur_购退单子表", {{QStringLiteral("购退单号"), QStringLiteral("PR001")},
                              {QStringLiteral("物料编号"), QStringLiteral("M1")},
                              {QStringLiteral("单位"), QStringLiteral("张")},
                              {QStringLiteral("购退数量"), 3},
                              {QStringLiteral("单价"), 2}});
    // An outsourced order of 10 of M2, 2 received.
    insert("Pro_委外加工单主表", {{QStringLiteral("委外单号"), QStringLiteral("WW001")},
                                  {QStringLiteral("机构编号"), "18"},
                                  {QStringLiteral("供应商编号"), QStringLiteral("183001")},
                                  {QStringLiteral("物料编号"), QStringLiteral("M2")},
                                  {QStringLiteral("单位"), QStringLiteral("张")},
                                  {QStringLiteral("委托数量"), 10},
                                  {QStringLiteral("委托单价"), 5},
                                  {QStringLiteral("入库数量"), 2}});
    // A delivery of 4 of M1 still to issue.
    insert("Pro_生产单主表", {{QStringLiteral("生产单号"), QStringLiteral("P001")},
                              {QStringLiteral("机构编号"), "18"},
                              {QStringLiteral("物料编号"), QStringLiteral("M1")},
                              {QStringLiteral("订单数量"), 10}});
    insert("Pro_生产送货单主表", {{QStringLiteral("送货单号"), QStringLiteral("DL001")},
                                  {QStringLiteral("机构编号"), "18"},
                                  {QStringLiteral("客户编号"), QStringLiteral("C001")},
                                  {QStringLiteral("支付方式"), QStringLiteral("待付")}});
    insert("Pro_生产送货单子表", {{QStringLiteral("送货单号"), QStringLiteral("DL001")},
                                  {QStringLiteral("生产单号"), QStringLiteral("P001")},
                                  {QStringLiteral("物料编号"), QStringLiteral("M1")},
                                  {QStringLiteral("单位"), QStringLiteral("张")},
                                  {QStringLiteral("送货数量"), 4},
                                  {QStringLiteral("已送数量"), 0}});

    // Each case is a type, its load, and the statement another workstation runs after the load to
    // take away what the note was raised from.
    const struct
    {
        const char* type;
        std::function<bool()> load;
        const char* removed; // by the other workstation, after the load
    } cases[] = {
        {"购退入库", [&] { return in->loadPurchaseReturn(QStringLiteral("PR001")); },
         "Delete From Pur_采购单子表"},
        {"委外入库", [&] { return in->loadOutsourcedOrder(QStringLiteral("WW001")); },
         "Delete From Pro_委外加工单主表"},
        {"发货出库", [&] { return out->loadDeliveryNote(QStringLiteral("DL001")); },
         "Delete From Pro_生产送货单子表"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Types ending in 出库 belong to the out-library window. The cast gives both branches of the
        // conditional their shared base type.
        warehouse::LibraryNoteForm* w = s(c.type).endsWith(u"出库")
                                            ? static_cast<warehouse::LibraryNoteForm*>(newOutNote(c.type))
                                            : newInNote(c.type);
        ASSERT_TRUE(c.load());
        ASSERT_EQ(w->lines()->rowCount(), 1);
        // The removal goes through the second connection, as the other workstation would do it.
        secondConnection()->exec(s(c.removed));
        const QStringList before = everything();
        EXPECT_TRUE(save(w).isEmpty());
        EXPECT_EQ(messages().lastText(), QStringLiteral("源单据已被其他用户修改, 请重新调入后再保存!"));
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(w->lines()->rowCount(), 1) << "the input is kept";
        // ToolButton5 (取消) leaves the refused note, so the next case can start a new one.
        click(w, "ToolButton5");
    }
}

// A send-to-warehouse note is taken in once; an outsourced order pays nothing for its lines.
TEST_P(LibraryNoteTest, ProductionMarksItsNoteOnceAndOutsourcedRaisesAPayableOfNothing)
{
    // Send-to-warehouse note SL001 holds 20 of M3 at 1.5, which makes a stock value of 30.
    insert("Pro_生产送库单主表", {{QStringLiteral("送库编号"), QStringLiteral("SL001")},
                                  {QStringLiteral("机构编号"), "18"},
                                  {QStringLiteral("生产单号"), QStringLiteral("P001")}});
    insert("Pro_生产送库单子表", {{QStringLiteral("送库编号"), QStringLiteral("SL001")},
                                  {QStringLiteral("物料编号"), QStringLiteral("M3")},
                                  {QStringLiteral("送库数量"), 20},
                                  {QStringLiteral("单位"), QStringLiteral("件")},
                                  {QStringLiteral("单价"), 1.5}});
    newInNote("生产入库");
    ASSERT_TRUE(in->loadSendToWarehouseNote(QStringLiteral("SL001")));
    EXPECT_EQ(in->edit("交库单位")->text(), QStringLiteral("总部"));
    ASSERT_FALSE(save(in).isEmpty()) << messages().lastText().toStdString();
    // Marked taken in, so a second note from SL001 is refused.
    EXPECT_EQ(value(QStringLiteral("Select 入库标志 From Pro_生产送库单主表")), QStringLiteral("1"));
    EXPECT_EQ(stockOf("M3"), QStringLiteral("20|30"));
    EXPECT_EQ(count(QStringLiteral("Cas_应付款信息表")), 0) << "production owes nobody";

    // Taken in already: the second note is refused.
    click(in, "ToolButton1");
    in->chooseType(QStringLiteral("生产入库"));
    ASSERT_TRUE(in->loadSendToWarehouseNote(QStringLiteral("SL001")));
    EXPECT_TRUE(save(in).isEmpty());
    EXPECT_EQ(messages().lastText(), QStringLiteral("送库单SL001不存在或已经入库, 不能再次入库!"));
    EXPECT_EQ(stockOf("M3"), QStringLiteral("20|30"));
    click(in, "ToolButton5");

    // Ordered 10 at 5 with 2 already received; the load offers the outstanding 8.
    insert("Pro_委外加工单主表", {{QStringLiteral("委外单号"), QStringLiteral("WW001")},
                                  {QStringLiteral("机构编号"), "18"},
                                  {QStringLiteral("供应商编号"), QStringLiteral("183001")},
                                  {QStringLiteral("物料编号"), QStringLiteral("M2")},
                                  {QStringLiteral("单位"), QStringLiteral("张")},
                                  {QStringLiteral("委托数量"), 10},
                                  {QStringLiteral("委托单价"), 5},
                                  {QStringLiteral("入库数量"), 2}});
    newInNote("委外入库");
    ASSERT_TRUE(in->loadOutsourcedOrder(QStringLiteral("WW001")));
    ASSERT_EQ(in->lines()->rowCount(), 1);
    EXPECT_EQ(in->lines()->value(0, QStringLiteral("入库数量")).toDouble(), 8);
    // The note's total shows 0.00, yet stock is valued at the order's unit price: 8 × 5 = 40.
    EXPECT_EQ(in->edit("合计金额")->text(), QStringLiteral("0.00"));
    const QString number = save(in);
    ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
    // A payable row is written with an amount of 0.
    EXPECT_EQ(rows(QStringLiteral("Select 供应商编号, 单据金额 From Cas_应付款信息表")),
              QStringList{"183001|0"});
    // 入库数量 rises from 2 to 10, so the order is fully received.
    EXPECT_EQ(rows(QStringLiteral("Select 入库数量, 委托单价 From Pro_委外加工单主表")), QStringList{"10|5"});
    EXPECT_EQ(stockOf("M2"), QStringLiteral("8|40"));
}

// Code 104: a party nobody registered is paid at once; a quote in it is kept as typed and
// looks nothing up wrongly. A registered provider may be owed.
TEST_P(LibraryNoteTest, OtherInboundFromAnUnregisteredPartySavesOnlyAsPaidAtOnce)
{
    newInNote("其他入库");
    // The payment chooser of the in-library window. Other inbound (104) starts at 即结.
    QComboBox* payment = in->findChild<QComboBox*>(QStringLiteral("ComboBox2"));
    EXPECT_EQ(payment->currentText(), QStringLiteral("即结")) << "leaving the type chooser with 104";
    payment->setCurrentText(QStringLiteral("待付"));
    in->edit("对应单号")->setText(QStringLiteral("自购"));
    // An unknown party with quotes in its name. It is stored as typed, and leaving the field looks
    // it up without finding a provider.
    type(in->edit("交库单位"), QStringLiteral("老王's 'x' OR '1'='1"));
    leave(in->edit("交库单位"));
    // An unregistered party forces 即结 and locks the box.
    EXPECT_EQ(payment->currentText(), QStringLiteral("即结"));
    EXPECT_FALSE(payment->isEnabled());
    in->edit("备注")->setText(QStringLiteral("备'注"));
    addLine(in, "M1", 2, 1.5);

    // Forced back to "待付" (as a stale box would leave it): the save refuses it.
    payment->setEnabled(true);
    payment->setCurrentText(QStringLiteral("待付"));
    EXPECT_TRUE(save(in).isEmpty());
    EXPECT_EQ(
        messages().lastText(),
        QStringLiteral("交库单位不是系统中登记的供应商, 只能即结! 支付方式已改为即结, 请确认后再保存。"));
    // The refusal wrote no header.
    EXPECT_EQ(count(QStringLiteral("Lib_入库单主表")), 0);
    const QString number = save(in);
    ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
    // 单位编号 is empty because no provider was found.
    EXPECT_EQ(rows(QStringLiteral("Select 交库单位, 单位编号, 支付方式, 备注, 类型编号 From Lib_入库单主表")),
              QStringList{QStringLiteral("老王's 'x' OR '1'='1||即结|备'注|104")});
    EXPECT_EQ(count(QStringLiteral("Cas_应付款信息表")), 0);
    // 2 units at 1.5 = 3.
    EXPECT_EQ(stockOf("M1"), QStringLiteral("2|3"));

    // A registered provider typed by name is found, and may be owed.
    newInNote("其他入库");
    payment->setCurrentText(QStringLiteral("待付"));
    in->edit("对应单号")->setText(QStringLiteral("自购2"));
    type(in->edit("交库单位"), QStringLiteral("宏达纸业"));
    leave(in->edit("交库单位"));
    EXPECT_TRUE(payment->isEnabled());
    payment->setCurrentText(QStringLiteral("待付"));
    addLine(in, "M1", 1, 4);
    // One unit at 4 is owed to 183001.
    ASSERT_FALSE(save(in).isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(rows(QStringLiteral("Select 供应商编号, 单据金额 From Cas_应付款信息表")),
              QStringList{"183001|4"});
}

// Lines without a quantity or a material write nothing; the header and its payable stay.
TEST_P(LibraryNoteTest, DroppedLinesWriteNothing)
{
    // Both purchase lines have fully arrived, so every loaded line has nothing outstanding.
    addPurchase(QStringLiteral("PU001"), {{"M1", 10, 2, 10, 0}, {"M2", 4, 1, 4, 0}});
    newInNote("采购入库");
    ASSERT_TRUE(in->loadPurchaseNote(QStringLiteral("PU001")));
    // The line has a quantity and price but no material, so it alone carries the note's total of
    // 5.
    addLine(in, "", 5, 1); // no material
    const QString number = save(in);
    ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("Lib_入库单主表")), 1);
    EXPECT_EQ(count(QStringLiteral("Lib_入库单子表")), 0);
    // No line was written, so no movement and no stock row were written either.
    EXPECT_EQ(count(QStringLiteral("Lib_库存变动表")), 0);
    EXPECT_EQ(count(QStringLiteral("Lib_库存信息表")), 0);
    EXPECT_EQ(rows(QStringLiteral("Select 单据金额 From Cas_应付款信息表")), QStringList{"5"})
        << "the line without a material still counts in the total shown";
    // The purchase lines keep their arrivals.
    EXPECT_EQ(rows(QStringLiteral("Select 已到货量 From Pur_采购单子表 Order By 序号")),
              (QStringList{"10", "4"}));
}

// The checks before anything is written, and a database failure at the last line.
TEST_P(LibraryNoteTest, AnInLibrarySaveThatFailsLeavesEverythingAndKeepsTheInput)
{
    in = open<Lib_EnterInLibNoteForm>();
    // The window has not entered editing yet.
    in->saveNote(); // the button waits for 新建; the command itself says why
    EXPECT_EQ(messages().lastText(), QStringLiteral("请新建一张入库单后再保存!"));

    addPurchase(QStringLiteral("PU001"), {{"M1", 10, 2, 0, 0}, {"M2", 4, 1, 0, 0}});
    newInNote("采购入库");
    struct Case
    {
        const char *source, *party, *message;
    } cases[] = {
        {"", "宏达纸业", "请选择或填上对应的单据编号再进行保存!"},
        {"PU001", "", "请选择或填上对应的交库单位再进行保存!"},
        {"PU001", "宏达纸业", "请输入物料信息再进行保存!"},
    };
    // The fields are checked in order: source number, then party, then lines. Each case fills the
    // fields before it so that only the next check fails.
    for (const Case& c : cases) {
        in->edit("对应单号")->setText(s(c.source));
        in->edit("交库单位")->setText(s(c.party));
        EXPECT_TRUE(save(in).isEmpty());
        EXPECT_EQ(messages().lastText(), s(c.message));
    }
    // Loading fills the source, the party and both lines, so the remaining refusal can only come
    // from the database.
    ASSERT_TRUE(in->loadPurchaseNote(QStringLiteral("PU001")));
    const QStringList before = everything();
    {
        // Makes the stock-movement insert for M2, the second and last line, fail. Everything
        // written before it for M1 has to be undone with the rest.
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Lib_库存变动表"),
                                    QStringLiteral("物料编号"), QStringLiteral("M2"));
        EXPECT_TRUE(save(in).isEmpty());
    }
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(in->entering());
    EXPECT_EQ(in->lines()->rowCount(), 2);
    EXPECT_EQ(in->edit("对应单号")->text(), QStringLiteral("PU001"));
    // The failing writer has gone out of scope, so the same input now saves.
    ASSERT_FALSE(save(in).isEmpty()) << "the same input saves once the database is back";
}

// Several hundred lines: the save shows its progress; cancelled before the commit, it leaves
// nothing; let run, it writes them all.
TEST_P(LibraryNoteTest, ALongNoteShowsItsProgressAndCancellingLeavesNothing)
{
    // Other inbound with typed source and party, so no source document is involved.
    newInNote("其他入库");
    in->edit("对应单号")->setText(QStringLiteral("盘盈"));
    in->edit("交库单位")->setText(QStringLiteral("仓库"));
    // Odd i is M1, even i is M2: 150 lines of each, at 1 × 2.
    for (int i = 0; i < 300; ++i)
        addLine(in, i % 2 ? "M1" : "M2", 1, 2);
    // The dialog at the save's first look at the events, however quick the save.
    in->setProgressAfter(0);
    const QStringList before = everything();
    bool shown = false;
    // Runs at the save's first turn of the event loop. If the progress dialog is up it presses
    // cancel, and shown records that it was found.
    QTimer::singleShot(0, in, [&] {
        if (auto* progress = in->findChild<QProgressDialog*>(QStringLiteral("SaveProgress"))) {
            shown = true;
            progress->cancel();
        }
    });
    EXPECT_TRUE(save(in).isEmpty());
    EXPECT_TRUE(shown);
    EXPECT_EQ(messages().lastText(), QStringLiteral("保存已经取消, 本张入库单没有保存!"));
    EXPECT_EQ(everything(), before);
    // The lines survive the cancel, so the next save sends the same 300.
    EXPECT_EQ(in->lines()->rowCount(), 300);

    ASSERT_FALSE(save(in).isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("Lib_入库单子表")), 300);
    // 150 units at 2 = 300.
    EXPECT_EQ(stockOf("M1"), QStringLiteral("150|300"));
    // The dialog is removed once the save ends.
    EXPECT_EQ(in->findChild<QProgressDialog*>(QStringLiteral("SaveProgress")), nullptr);
}

// A long save lets the event loop run for its progress; 删除, 保存 and 取消 pressed meanwhile wait
// until it has ended, and the note is written with every line it had.
TEST_P(LibraryNoteTest, ALongSaveWritesTheLinesItStartedWith)
{
    newInNote("其他入库");
    in->edit("对应单号")->setText(QStringLiteral("盘盈"));
    in->edit("交库单位")->setText(QStringLiteral("仓库"));
    for (int i = 0; i < 300; ++i)
        addLine(in, i % 2 ? "M1" : "M2", 1, 2);
    // A current line gives 删除 something to act on if it ran during the save.
    in->lineGrid()->setCurrentIndex(in->lines()->index(0, 0));
    bool pressed = false;
    QTimer::singleShot(0, in, [&] {
        pressed = true;
        // 删除, 保存 and 取消 are pressed while the save is still running its event loop.
        for (const char* command : {"ToolButton2", "ToolButton3", "ToolButton5"})
            click(in, command);
    });
    ASSERT_FALSE(save(in).isEmpty()) << messages().lastText().toStdString();
    EXPECT_TRUE(pressed);
    // One header and all 300 lines. None of the buttons pressed meanwhile deleted a line, wrote a
    // second note or dropped the input.
    EXPECT_EQ(count(QStringLiteral("Lib_入库单主表")), 1);
    EXPECT_EQ(count(QStringLiteral("Lib_入库单子表")), 300);
    EXPECT_EQ(stockOf("M1"), QStringLiteral("150|300"));
    EXPECT_EQ(in->lines()->rowCount(), 300);
}

// ---- Out-library notes -----------------------------------------------------------------------

// A plan's issue: a quantity above the stock is refused before anything is written, one equal
// to it empties the stock row and keeps its average cost; the plan is closed once.
TEST_P(LibraryNoteTest, PickPlanIssueTakesTheStockToZeroAndClosesThePlanOnce)
{
    // M1: 5 units worth 10, average 2. M2: 10 worth 10, average 1.
    setStock("M1", 5, 10);
    setStock("M2", 10, 10);
    addPlan(QStringLiteral("PL001"), {{"M1", 5, 2}, {"M2", 3, 1}});
    newOutNote("领用出库");
    ASSERT_TRUE(out->loadPickPlan(QStringLiteral("PL001")));
    // A pick plan goes to 总部, signed by the plan's 领料人.
    EXPECT_EQ(out->edit("签收单位")->text(), QStringLiteral("总部"));
    EXPECT_EQ(out->edit("签收人")->text(), QStringLiteral("张三"));
    EXPECT_EQ(out->lines()->value(0, QStringLiteral("库存数量")).toDouble(), 5);

    // 6 is more than the 5 on hand.
    setQuantity(out, 0, 6);
    const QStringList before = everything();
    EXPECT_TRUE(save(out).isEmpty());
    EXPECT_EQ(messages().lastText(), QStringLiteral("所需要的物料最少有一种是库存不足, 不能保存出库!"));
    EXPECT_EQ(everything(), before);

    setQuantity(out, 0, 5);
    const QString number = save(out);
    ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
    EXPECT_TRUE(number.startsWith(QStringLiteral("OL")));
    EXPECT_EQ(messages().lastText(), QStringLiteral("新建的出库单信息保存成功!"));
    EXPECT_EQ(rows(QStringLiteral("Select 完成标志, 出库单号 From Pro_领料计划主表")),
              QStringList{QStringLiteral("1|") + number});
    // Issuing all 5 at average 2 takes the row to exactly 0|0. The row stays and keeps its
    // average, as the next line checks.
    EXPECT_EQ(stockOf("M1"), QStringLiteral("0|0"));
    EXPECT_EQ(value(QStringLiteral("Select 平均成本 From Lib_库存信息表 Where 物料编号='M1'")).toDouble(), 2);
    // 10 − 3 = 7 units, worth 10 − 3×1 = 7.
    EXPECT_EQ(stockOf("M2"), QStringLiteral("7|7"));
    EXPECT_EQ(rows(QStringLiteral("Select 物料编号, 数量, 单价, 金额合计 From Lib_出库单子表 Order By 序号")),
              (QStringList{"M1|5|2|10", "M2|3|1|3"}));
    // Both movements are typed 201.
    EXPECT_EQ(rows(QStringLiteral("Select 类型编号, 单据类型, 出库数量 From Lib_库存变动表 Order By 序号")),
              (QStringList{"201|出库单|5", "201|出库单|3"}));

    // The same plan again: refused, whatever the grid shows.
    click(out, "ToolButton1");
    out->chooseType(QStringLiteral("领用出库"));
    ASSERT_TRUE(out->loadPickPlan(QStringLiteral("PL001")));
    // Even with nothing to issue, the plan's closed flag refuses the note.
    setQuantity(out, 0, 0);
    EXPECT_TRUE(save(out).isEmpty());
    EXPECT_EQ(messages().lastText(), QStringLiteral("领料计划PL001已经出库或不存在, 不能再次出库!"));
    EXPECT_EQ(count(QStringLiteral("Lib_出库单主表")), 1);
}

// A delivery issues what each of its lines has still to deliver, raising that line only and
// its production note; a note all delivered before is closed all the same.
TEST_P(LibraryNoteTest, DeliveryIssueRaisesItsOwnLinesAndTheProductionNote)
{
    setStock("M1", 20, 40);
    // Production note P001: 10 ordered, 4 already delivered.
    insert("Pro_生产单主表", {{QStringLiteral("生产单号"), QStringLiteral("P001")},
                              {QStringLiteral("机构编号"), "18"},
                              {QStringLiteral("物料编号"), QStringLiteral("M1")},
                              {QStringLiteral("订单数量"), 10},
                              {QStringLiteral("已送数量"), 4}});
    addClient();
    for (const char* note : {"DL001", "DL002"})
        insert("Pro_生产送货单主表", {{QStringLiteral("送货单号"), s(note)},
                                      {QStringLiteral("机构编号"), "18"},
                                      {QStringLiteral("客户编号"), QStringLiteral("C001")},
                                      {QStringLiteral("送货人"), QStringLiteral("李四")},
                                      {QStringLiteral("支付方式"), QStringLiteral("待付")}});
    for (const auto& [note, quantity, delivered] :
         {std::tuple{"DL001", 4.0, 4.0}, {"DL001", 6.0, 0.0}, {"DL002", 3.0, 3.0}})
        insert("Pro_生产送货单子表", {{QStringLiteral("送货单号"), s(note)},
                                      {QStringLiteral("生产单号"), QStringLiteral("P001")},
                                      {QStringLiteral("物料编号"), QStringLiteral("M1")},
                                      {QStringLiteral("单位"), QStringLiteral("张")},
                                      {QStringLiteral("送货数量"), quantity},
                                      {QStringLiteral("已送数量"), delivered}});
    newOutNote("发货出库");
    ASSERT_TRUE(out->loadDeliveryNote(QStringLiteral("DL001")));
    EXPECT_EQ(out->edit("签收单位")->text(), QStringLiteral("华联超市"));
    ASSERT_EQ(out->lines()->rowCount(), 2);
    // The delivered line shows 0 to issue.
    EXPECT_EQ(out->lines()->value(0, QStringLiteral("出库数量")).toDouble(), 0);
    EXPECT_EQ(out->lines()->value(1, QStringLiteral("出库数量")).toDouble(), 6);
    // The average is stock value ÷ on hand, 40 ÷ 20 = 2.
    EXPECT_EQ(out->lines()->value(1, QStringLiteral("单价")).toDouble(), 2) << "the average cost";
    const QString number = save(out);
    ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(rows(QStringLiteral("Select 已送数量 From Pro_生产送货单子表 Order By 序号")),
              (QStringList{"4", "6", "3"}));
    // 4 + 6 = 10 delivered, equal to the order, so the note is 全部 and closed.
    EXPECT_EQ(rows(QStringLiteral("Select 已送数量, 送货状态, 完成标志 From Pro_生产单主表")),
              QStringList{"10|全部|1"});
    EXPECT_EQ(rows(QStringLiteral(
                  "Select 完成标志, 出库标志, 出库单号 From Pro_生产送货单主表 Where 送货单号='DL001'")),
              QStringList{QStringLiteral("1|1|") + number});
    // 20 − 6 = 14 units at 2 = 28.
    EXPECT_EQ(stockOf("M1"), QStringLiteral("14|28"));
    // The line with 0 to issue was not written.
    EXPECT_EQ(count(QStringLiteral("Lib_出库单子表")), 1);

    newOutNote("发货出库");
    ASSERT_TRUE(out->loadDeliveryNote(QStringLiteral("DL002")));
    // A delivery with nothing left to issue still saves, and only closes its note.
    ASSERT_FALSE(save(out).isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(
        rows(QStringLiteral("Select 完成标志, 出库标志 From Pro_生产送货单主表 Where 送货单号='DL002'")),
        QStringList{"1|1"});
    // Still the single line from DL001. DL002 moved no stock.
    EXPECT_EQ(count(QStringLiteral("Lib_出库单子表")), 1);
    EXPECT_EQ(stockOf("M1"), QStringLiteral("14|28"));
}

// A sale owed raises a receivable; paid at once it goes into the default cash account, and
// without one it is refused before anything is written.
TEST_P(LibraryNoteTest, SaleRaisesAReceivableOrPostsToTheCashJournal)
{
    setStock("M1", 10, 20);
    addClient();
    // Two sales of 2 units of M1 at cost 3, one owed (待付) and one paid at once (即结).
    for (const auto& [sale, payment] : {std::pair{"SA001", "待付"}, {"SA002", "即结"}}) {
        insert("Sel_销售单主表", {{QStringLiteral("销售单号"), s(sale)},
                                  {QStringLiteral("机构编号"), "18"},
                                  {QStringLiteral("客户名称"), QStringLiteral("华联超市")},
                                  {QStringLiteral("支付方式"), s(payment)},
                                  {QStringLiteral("销售员"), QStringLiteral("王五")}});
        insert("Sel_销售单子表", {{QStringLiteral("销售单号"), s(sale)},
                                  {QStringLiteral("物料编号"), QStringLiteral("M1")},
                                  {QStringLiteral("仓库编号"), QStringLiteral("01")},
                                  {QStringLiteral("销售单位"), QStringLiteral("张")},
                                  {QStringLiteral("销售数量"), 2},
                                  {QStringLiteral("成本单价"), 3}});
    }
    newOutNote("销售出库");
    ASSERT_TRUE(out->loadSalesNote(QStringLiteral("SA001")));
    EXPECT_EQ(out->payment(), QStringLiteral("待付"));
    const QString owed = save(out);
    ASSERT_FALSE(owed.isEmpty()) << messages().lastText().toStdString();
    // 2 × 3 = 6 is owed by C001, which is found through the sale's client name.
    EXPECT_EQ(
        rows(QStringLiteral("Select 客户编号, 订单编号, 对应单号, 单据金额, 已收金额, 单据类别, 款项类别 "
                            "From Cas_应收款信息表")),
        QStringList{QStringLiteral("C001|SA001|%1|6|0|送货单|应收货款").arg(owed)});

    newOutNote("销售出库");
    ASSERT_TRUE(out->loadSalesNote(QStringLiteral("SA002")));
    const QStringList before = everything();
    EXPECT_TRUE(save(out).isEmpty());
    // 即结 needs the default cash account. Without one the note is refused.
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("系统没有设置默认现金账户, 货款不能入账, \r 系统将取消本次保存操作, "
                             "请先设置好默认现金帐户再按保存!"));
    EXPECT_EQ(everything(), before);
    // A default cash account with 100. The save below is pressed on the same loaded note.
    insert("Bas_帐户信息表", {{QStringLiteral("机构编号"), "18"},
                              {QStringLiteral("账户编号"), QStringLiteral("1001")},
                              {QStringLiteral("账户名称"), QStringLiteral("现金")},
                              {QStringLiteral("账户类型"), QStringLiteral("现金账户")},
                              {QStringLiteral("账户余额"), 100.0},
                              {QStringLiteral("默认标志"), 1}});
    const QString paid = save(out);
    ASSERT_FALSE(paid.isEmpty()) << messages().lastText().toStdString();
    // The journal debits 6, so 100 + 6 = 106.
    EXPECT_EQ(rows(QStringLiteral("Select 账号, 单据编号, 摘要, 借方金额, 余额 From Cas_日记帐表")),
              QStringList{QStringLiteral("1001|%1|收到货款，对应单号：SA002|6|106").arg(paid)});
    EXPECT_EQ(value(QStringLiteral("Select 账户余额 From Bas_帐户信息表")).toDouble(), 106);
    EXPECT_EQ(count(QStringLiteral("Cas_应收款信息表")), 1);
    // 10 − 2 − 2 = 6 units, and 20 − 6 − 6 = 8.
    EXPECT_EQ(stockOf("M1"), QStringLiteral("6|8")) << "issued at the sale's cost, 3 each";

    // A sale to a client nobody registered cannot be owed: it is paid at once, and stays so.
    insert("Sel_销售单主表", {{QStringLiteral("销售单号"), QStringLiteral("SA003")},
                              {QStringLiteral("机构编号"), "18"},
                              {QStringLiteral("客户名称"), QStringLiteral("散客")},
                              {QStringLiteral("支付方式"), QStringLiteral("待付")}});
    newOutNote("销售出库");
    ASSERT_TRUE(out->loadSalesNote(QStringLiteral("SA003")));
    // Loaded as 待付, but an unregistered client turns it to 即结 and the field becomes read-only.
    EXPECT_EQ(out->payment(), QStringLiteral("即结"));
    EXPECT_TRUE(out->edit("支付方式")->isReadOnly());
}

// An approved request goes out to its department and is marked issued; a database failure
// at the last line of a note leaves everything as it was.
TEST_P(LibraryNoteTest, OtherOutboundMarksTheRequestAndAFailureLeavesEverything)
{
    setStock("M1", 10, 20);
    setStock("M2", 10, 10);
    // The request's department 1801 is shown by its name as 签收单位.
    insert("Bas_部门信息表", {{QStringLiteral("机构编号"), "18"},
                              {QStringLiteral("部门编号"), QStringLiteral("1801")},
                              {QStringLiteral("部门名称"), QStringLiteral("行政部")}});
    insert("Lib_其他出库申请单主表", {{QStringLiteral("申请编号"), QStringLiteral("RQ001")},
                                      {QStringLiteral("机构编号"), "18"},
                                      {QStringLiteral("申请部门"), QStringLiteral("1801")},
                                      {QStringLiteral("审批标志"), 1},
                                      {QStringLiteral("通过标志"), 1}});
    // Each line asks for 3 and is approved for 2. The issue takes the approved 2.
    for (const char* material : {"M1", "M2"})
        insert("Lib_其他出库申请单子表", {{QStringLiteral("申请编号"), QStringLiteral("RQ001")},
                                          {QStringLiteral("物料编号"), s(material)},
                                          {QStringLiteral("申请数量"), 3},
                                          {QStringLiteral("审批数量"), 2}});
    newOutNote("其他出库");
    ASSERT_TRUE(out->loadOtherRequest(QStringLiteral("RQ001")));
    EXPECT_EQ(out->edit("签收单位")->text(), QStringLiteral("行政部"));
    // A quote in the signer's name is stored as typed, as the check below shows.
    out->edit("签收人")->setText(QStringLiteral("O'Brien"));
    const QStringList before = everything();
    {
        // The M2 movement, the last one written, fails. The M1 movement and the request's flag
        // have to roll back with it.
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Lib_库存变动表"),
                                    QStringLiteral("物料编号"), QStringLiteral("M2"));
        EXPECT_TRUE(save(out).isEmpty());
    }
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
    EXPECT_EQ(everything(), before);
    EXPECT_TRUE(out->entering());
    EXPECT_EQ(out->lines()->rowCount(), 2);

    const QString number = save(out);
    ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(rows(QStringLiteral("Select 出库标志, 出库单号 From Lib_其他出库申请单主表")),
              QStringList{QStringLiteral("1|") + number});
    // 单位编号 is the department number, and the type is 204.
    EXPECT_EQ(rows(QStringLiteral("Select 单位编号, 签收单位, 签收人, 类型编号 From Lib_出库单主表")),
              QStringList{QStringLiteral("1801|行政部|O'Brien|204")});
    // 10 − 2 = 8 units at average 2: 20 − 4 = 16.
    EXPECT_EQ(stockOf("M1"), QStringLiteral("8|16"));
}

// ---- Two workstations ------------------------------------------------------------------------

// Both workstations issue one plan: the second is told, and there is one note.
TEST_P(LibraryNoteTest, TwoWorkstationsIssuingOneSourceGiveOneNote)
{
    setStock("M1", 10, 20);
    // The plan asks for 2 of M1 at 2.
    addPlan(QStringLiteral("PL001"), {{"M1", 2, 2}});
    newOutNote("领用出库");
    ASSERT_TRUE(out->loadPickPlan(QStringLiteral("PL001")));
    elsewhere([&] {
        // The other workstation's own window on the second connection loads and issues the same
        // plan first.
        Lib_EnterOutLibNoteForm other;
        other.show();
        click(&other, "ToolButton1");
        other.chooseType(QStringLiteral("领用出库"));
        ASSERT_TRUE(other.loadPickPlan(QStringLiteral("PL001")));
        click(&other, "ToolButton3");
        EXPECT_FALSE(other.entering()) << messages().lastText().toStdString();
    });
    EXPECT_TRUE(save(out).isEmpty());
    EXPECT_EQ(messages().lastText(), QStringLiteral("领料计划PL001已经出库或不存在, 不能再次出库!"));
    EXPECT_TRUE(out->entering());
    EXPECT_EQ(count(QStringLiteral("Lib_出库单主表")), 1);
    // Stock moved once: 10 − 2 = 8, 20 − 4 = 16.
    EXPECT_EQ(stockOf("M1"), QStringLiteral("8|16"));
}

// The last units of a material, issued from both at the same moment: the other workstation's
// issue is booked and not yet committed when this one saves; this one waits for it, finds the
// stock gone and is refused.
TEST_P(LibraryNoteTest, TwoWorkstationsIssuingTheLastUnitsLeaveOneRefused)
{
    // Exactly 5 on hand, and the plan asks for all 5.
    setStock("M1", 5, 10);
    addPlan(QStringLiteral("PL001"), {{"M1", 5, 2}});
    newOutNote("领用出库");
    ASSERT_TRUE(out->loadPickPlan(QStringLiteral("PL001")));

    // The promise tells the main thread the other issue is booked but not committed. set_value is
    // called at most once, since a second call would throw.
    std::promise<bool> booked;
    // Every exception is caught inside the thread, because one escaping the thread function would
    // end the process.
    std::thread other([&] {
        bool told = false;
        try {
            auto c = secondConnection();
            // Opens the other workstation's transaction; the booking below stays uncommitted until
            // commit.
            db::Transaction transaction(*c);
            stock::StockLedger(*c).book({stock::Writer::OutLibraryNote,
                                         QStringLiteral("OL20261201999"),
                                         QStringLiteral("204"),
                                         QDate(2026, 12, 1),
                                         {{QStringLiteral("M1"), QStringLiteral("01"), 5, 2, 5}}});
            // told keeps the catch from setting the promise a second time if commit throws after
            // this.
            booked.set_value(true);
            told = true;
            // Holds the uncommitted booking long enough for the main thread's save to run into it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            transaction.commit();
        } catch (...) {
            if (!told)
                booked.set_value(false);
        }
    });
    // If the booking failed, the thread is joined before the test stops, so the thread is never
    // left running.
    if (!booked.get_future().get()) {
        other.join();
        FAIL() << "the other workstation's issue failed";
    }
    // This save reaches the stock after the other commit and finds it at 0.
    EXPECT_TRUE(save(out).isEmpty());
    other.join();
    EXPECT_EQ(messages().lastText(), QStringLiteral("所需要的物料最少有一种是库存不足, 不能保存出库!"));
    EXPECT_EQ(stockOf("M1"), QStringLiteral("0|0"));
    EXPECT_EQ(count(QStringLiteral("Lib_出库单主表")), 0);
    // The only movement is the other workstation's.
    EXPECT_EQ(count(QStringLiteral("Lib_库存变动表")), 1);
    // The other booking wrote stock alone, so the plan stays open.
    EXPECT_EQ(value(QStringLiteral("Select 完成标志 From Pro_领料计划主表")), QStringLiteral("0"));
}

// ---- Pick lists ------------------------------------------------------------------------------

// Each type's list offers only the sources it may still take, and a choice loads one; the
// material list of an other-outbound note refuses a material that never came into stock.
TEST_P(LibraryNoteTest, PickListsOfferOnlyOpenSourcesAndLoadTheChoice)
{
    addPurchase(QStringLiteral("PU001"), {{"M1", 10, 2, 0, 0}});
    addPurchase(QStringLiteral("PU002"), {{"M2", 4, 1, 4, 0}});
    // PU002 is complete, so its list must not offer it.
    conn().exec(QStringLiteral("Update Pur_采购单主表 Set 完成标志=1 Where 采购单号='PU002'"));
    newInNote("采购入库");
    in->pickSource();
    // Row 0 is chosen; the choice loads the purchase into the note.
    EXPECT_EQ(pick("Pub_ListPurchasNoteForm", 0, in), QStringList{"PU001"});
    EXPECT_EQ(in->edit("对应单号")->text(), QStringLiteral("PU001"));
    EXPECT_EQ(in->edit("交库单位")->text(), QStringLiteral("宏达纸业"));
    ASSERT_EQ(in->lines()->rowCount(), 1);
    EXPECT_EQ(in->lines()->value(0, QStringLiteral("入库数量")).toDouble(), 10);

    // SL001 is already taken in; SL002 is not.
    for (const auto& [number, received] : {std::pair{"SL001", 1}, {"SL002", 0}})
        insert("Pro_生产送库单主表", {{QStringLiteral("送库编号"), s(number)},
                                      {QStringLiteral("机构编号"), "18"},
                                      {QStringLiteral("入库标志"), received}});
    in->chooseType(QStringLiteral("生产入库"));
    EXPECT_EQ(in->lines()->rowCount(), 0) << "another type starts the lines again";
    in->pickSource();
    // The list shows only SL002.
    EXPECT_EQ(pick("Pub_ListSendLibNoteForm", 0, in), QStringList{"SL002"});
    EXPECT_EQ(in->edit("对应单号")->text(), QStringLiteral("SL002"));

    // Only M1 gets a stock row, so M3 has none.
    setStock("M1", 10, 20);
    insert("Lib_其他出库申请单主表", {{QStringLiteral("申请编号"), QStringLiteral("RQ001")},
                                      {QStringLiteral("机构编号"), "18"},
                                      {QStringLiteral("通过标志"), 1}});
    newOutNote("其他出库");
    out->pickSource();
    pick("Pub_ListOtherRequestForm", 0, out);
    EXPECT_EQ(out->edit("对应单号")->text(), QStringLiteral("RQ001"));
    out->pickMaterials();
    // Row 2 is M3, which has no stock row in warehouse 01.
    pick("Pub_ListMaterialInfoForm", 2, out); // M3: never in stock
    EXPECT_EQ(messages().lastText(), s(masterdata::kNoStockRowForOutLibrary));
    EXPECT_EQ(out->lines()->rowCount(), 0);
    out->pickMaterials();
    pick("Pub_ListMaterialInfoForm", 0, out);
    ASSERT_EQ(out->lines()->rowCount(), 1);
    EXPECT_EQ(out->lines()->value(0, QStringLiteral("库存数量")).toDouble(), 10);
    // The price comes in as the stock's average, 20 ÷ 10 = 2.
    EXPECT_EQ(out->lines()->value(0, QStringLiteral("单价")).toDouble(), 2);
}

// ---- Views, queries and print ----------------------------------------------------------------

// Seven lines print on the short form from the grid; eight print A4 from the database. A
// saved note opens by number in its view, and the query lists it with its type's name.
TEST_P(LibraryNoteTest, NotesPrintShortOrA4AndOpenByNumber)
{
    QStringList numbers;
    // Seven lines fit the short form, which prints from the grid without page numbers. Eight lines
    // switch to A4, printed from the database with a page footer.
    for (int lineCount : {7, 8}) {
        newInNote("其他入库");
        in->edit("对应单号")->setText(QStringLiteral("自购"));
        in->edit("交库单位")->setText(QStringLiteral("仓库"));
        for (int i = 0; i < lineCount; ++i)
            addLine(in, i % 2 ? "M1" : "M2", 1 + i, 1.25);
        numbers << save(in);
        ASSERT_FALSE(numbers.back().isEmpty()) << messages().lastText().toStdString();
        print::Prepared report = in->preparePrint();
        ASSERT_TRUE(report);
        const QString text = printedText(*report);
        EXPECT_TRUE(text.contains(numbers.back())) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("其他入库")));
        if (lineCount == 7) {
            EXPECT_TRUE(text.contains(QStringLiteral("M2纸"))) << "the grid's names in the slots";
            // 7.000 is the largest quantity of the seven lines.
            EXPECT_TRUE(text.contains(QStringLiteral("7.000")));
            EXPECT_FALSE(text.contains(QStringLiteral("第 1 页")));
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("第 1 页"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("8.000")));
            EXPECT_TRUE(text.contains(QStringLiteral("45.00"))) << "the total of 1..8 at 1.25";
        }
    }

    warehouse::Lib_ShowInLibNoteForm view;
    // The second note, the one with eight lines.
    EXPECT_TRUE(view.open(numbers[1]));
    EXPECT_EQ(view.lines()->rowCount(), 8);
    EXPECT_EQ(view.lines()->value(0, QStringLiteral("物料描述")).toString(), QStringLiteral("M2纸"));
    EXPECT_EQ(view.typeName(), QStringLiteral("其他入库"));
    // A number no note has: the view reports false.
    EXPECT_FALSE(view.open(QStringLiteral("IL00000000000")));

    warehouse::Lib_FindInLibNoteForm find;
    find.show();
    ASSERT_TRUE(find.runQuery());
    // Both notes are listed, shown by their type's name rather than its code.
    EXPECT_EQ(find.model()->rowCount(), 2);
    EXPECT_EQ(find.model()->value(0, QStringLiteral("类型名称")).toString(), QStringLiteral("其他入库"));

    // An out-library note prints on its own forms.
    setStock("M3", 10, 20);
    addPlan(QStringLiteral("PL001"), {{"M3", 2, 2}});
    newOutNote("领用出库");
    ASSERT_TRUE(out->loadPickPlan(QStringLiteral("PL001")));
    const QString issued = save(out);
    ASSERT_FALSE(issued.isEmpty());
    print::Prepared report = out->preparePrint();
    ASSERT_TRUE(report);
    const QString text = printedText(*report);
    EXPECT_TRUE(text.contains(issued)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("领用出库")));
    EXPECT_TRUE(text.contains(QStringLiteral("M3纸")));
    warehouse::Lib_ShowOutLibNoteForm outView;
    EXPECT_TRUE(outView.open(issued));
    // The view shows the issued quantity.
    EXPECT_EQ(outView.lines()->value(0, QStringLiteral("数量")).toDouble(), 2);
}

} // namespace

// The TEST_P tests above run only once the fixture is instantiated, and this line does that for
// LibraryNoteTest.
ERP_ON_EVERY_BACKEND(LibraryNoteTest);
