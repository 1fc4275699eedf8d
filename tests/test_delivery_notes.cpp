// Delivery notes through their window: lines from production notes and from orders, the
// checks on the quantity typed, the save with and without 同步出库, saves that must write
// nothing, two workstations delivering the last units, and a long save cancelled.
#include "core/ChooserBox.h"
#include "core/LinesModel.h"
#include "core/LookupBox.h"
#include "core/PickListForm.h"
#include "core/QueryForm.h"
#include "core/RowSetModel.h"
#include "core/print/CapitalAmount.h"
#include "core/print/DocumentPrint.h"
#include "core/print/GridExport.h"
#include "core/print/Report.h"
#include "core/print/ReportPreview.h"
#include "orders/DeliveryQueries.h"
#include "orders/Pro_EnterSendGoodsForm.h"
#include "orders/Pro_ShowGoodsForm.h"
#include "tests/WindowTest.h"
#include "tests/test_print_workbook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressDialog>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {

using namespace core;
using orders::Pro_EnterSendGoodsForm;

// Turns a UTF-8 literal into a QString, so the Chinese table names, column names and codes written
// as plain char literals reach the helpers below intact.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Fixture for the delivery-note window. Every test starts with warehouse 01, materials P1 and P2
// stored there, and clients C001 and C002, all under 机构编号 18. The window under test is kept in w
// and is created only by the first newNote call.
class DeliveryNoteTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // print() looks up its report files in this directory. TearDown sets it back to an empty
        // QString.
        print::setTemplateDirectory(QStringLiteral(ERP_REPORTS_DIR));
        addWarehouse(QStringLiteral("01"), QStringLiteral("成品仓"));
        // Both materials are described as their number followed by 灯箱, so P1 reads "P1灯箱" in the
        // print and the view checks further down.
        for (const char* m : {"P1", "P2"})
            insert("Bas_物料信息表", {{QStringLiteral("机构编号"), "18"},
                                      {QStringLiteral("物料编号"), s(m)},
                                      {QStringLiteral("物料描述"), s(m) + QStringLiteral("灯箱")},
                                      {QStringLiteral("单位"), QStringLiteral("个")},
                                      {QStringLiteral("仓库编号"), QStringLiteral("01")}});
        // Two clients exist so that C002's production note and order can be shown not to be
        // offered while a C001 note is open.
        for (const auto& [number, name] : {std::pair{"C001", "华联超市"}, std::pair{"C002", "百货大楼"}})
            insert("Bas_客户信息表", {{QStringLiteral("客户编号"), s(number)},
                                      {QStringLiteral("客户名称"), s(name)},
                                      {QStringLiteral("机构编号"), "18"}});
    }
    void TearDown() override
    {
        // Pick lists are found by name, so one left open by a test would be found again by the
        // next test; each is deleted here, and deleting a null pointer is harmless when a list was
        // never opened.
        for (const char* list : {"Pro_ListProductNoteForm", "Pub_ListClientForm"})
            delete PickListForm::find(s(list));
        print::setTemplateDirectory(QString());
        WindowTest::TearDown();
    }

    void insert(const char* table, const db::Values& values) { conn().insert(s(table), values); }

    // The average cost is derived as value over quantity, for example 100 / 20 = 5. Zero on hand
    // stores an average of 0, so the division never happens.
    void setStock(const char* material, double onHand, double value)
    {
        insert("Lib_库存信息表", {{QStringLiteral("机构编号"), "18"},
                                  {QStringLiteral("仓库编号"), QStringLiteral("01")},
                                  {QStringLiteral("物料编号"), s(material)},
                                  {QStringLiteral("实有库存"), onHand},
                                  {QStringLiteral("库存成本"), value},
                                  {QStringLiteral("平均成本"), onHand != 0 ? value / onHand : 0.0}});
    }

    // An approved production note with its order line (the order approved and generated).
    void addNote(const QString& number, const char* material, double ordered, double delivered, double price,
                 const char* client = "C001", const QString& order = QStringLiteral("PA001"))
    {
        // The production note is stored as approved (通过标志 1). The delivered quantity is written
        // both here and on the order line, so both start from the same figure.
        insert("Pro_生产单主表", {{QStringLiteral("生产单号"), number},
                                  {QStringLiteral("机构编号"), "18"},
                                  {QStringLiteral("客户编号"), s(client)},
                                  {QStringLiteral("物料编号"), s(material)},
                                  {QStringLiteral("成品规格"), QStringLiteral("1x2")},
                                  {QStringLiteral("订单数量"), ordered},
                                  {QStringLiteral("单价"), price},
                                  {QStringLiteral("已送数量"), delivered},
                                  {QStringLiteral("通过标志"), 1}});
        // The order header is inserted only for the first note of an order, so many notes share a
        // single PA001 header. The 210 notes of the long-save test therefore make one header and
        // 210 order lines.
        if (count(QStringLiteral("Pro_订货单主表 Where 订单编号='") + order + QStringLiteral("'")) == 0)
            insert("Pro_订货单主表", {{QStringLiteral("订单编号"), order},
                                      {QStringLiteral("机构编号"), "18"},
                                      {QStringLiteral("客户编号"), s(client)},
                                      {QStringLiteral("审批标志"), 1},
                                      {QStringLiteral("生成标志"), 1}});
        // One order line per production note, tied to it by 生产单号, so loadOrder yields one delivery
        // line for each note of the order.
        insert("Pro_订货单子表", {{QStringLiteral("订单编号"), order},
                                  {QStringLiteral("生产单号"), number},
                                  {QStringLiteral("物料编号"), s(material)},
                                  {QStringLiteral("制作内容"), s(material) + QStringLiteral("灯箱")},
                                  {QStringLiteral("单位"), QStringLiteral("个")},
                                  {QStringLiteral("数量"), ordered},
                                  {QStringLiteral("单价"), price},
                                  {QStringLiteral("已送数量"), delivered}});
    }

    // Reuses the window once it has been opened. ToolButton1 starts a new note, which must leave
    // the window entering. The client box always shows 华联超市 as its name, whichever client code is
    // passed.
    Pro_EnterSendGoodsForm* newNote(const char* client = "C001")
    {
        if (!w)
            w = open<Pro_EnterSendGoodsForm>();
        click(w, "ToolButton1");
        EXPECT_TRUE(w->entering());
        w->findChild<LookupBox*>(QStringLiteral("Edit2"))->setValue(s(client), QStringLiteral("华联超市"));
        return w;
    }

    // Types a quantity into a line's 送货数量 cell as the user does.
    void typeQuantity(int row, const QString& text)
    {
        // Goes through the grid as a user would, so the window's checks on the typed value run.
        // The current index and an open editor are needed before the editor, a QLineEdit child of
        // the grid, can be found. Return commits the value. settle then lets the resulting checks
        // and messages run before the caller inspects them. A failed ASSERT here returns only from
        // this helper.
        QTableView* grid = w->deliveryGrid();
        const QModelIndex at =
            w->deliveryLines()->index(row, w->deliveryLines()->columnOf(QStringLiteral("送货数量")));
        grid->setFocus();
        grid->setCurrentIndex(at);
        grid->edit(at);
        auto* editor = grid->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }

    // Messages are cleared first, so lastText refers to this save alone. A window still entering
    // after ToolButton3 means the save was refused, and an empty string is returned. Otherwise the
    // stored note's number is returned.
    QString save()
    {
        messages().clear();
        click(w, "ToolButton3");
        return w->entering() ? QString() : w->documentNumber();
    }

    // Joins each row's cells with '|' and returns one string per row. Floating values go through
    // QString::number, so 6.0 prints as "6", which is what lets expectations such as "P1|6|5|30"
    // match.
    QStringList rows(const QString& sql)
    {
        const db::RowSet r = conn().query(sql);
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c) {
                const QVariant v = r.value(i, c);
                cells << (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                              ? QString::number(v.toDouble())
                              : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // A snapshot of every table a save can touch: notes, out-library notes, stock, movements,
    // order lines and production notes. Comparing the snapshot from before a refused save with the
    // one after it shows that nothing was written.
    QStringList everything()
    {
        QStringList out;
        for (const char* sql :
             {"Select 送货单号, 出库标志 From Pro_生产送货单主表", "Select Count(*) From Pro_生产送货单子表",
              "Select 出库单号 From Lib_出库单主表", "Select Count(*) From Lib_出库单子表",
              "Select 物料编号, 实有库存, 库存成本 From Lib_库存信息表 Order By 物料编号",
              "Select Count(*) From Lib_库存变动表",
              "Select 生产单号, 已送数量, 状态 From Pro_订货单子表 Order By 生产单号",
              "Select 生产单号, 已送数量, 送货状态, 完成标志 From Pro_生产单主表 Order By 生产单号"})
            out << rows(s(sql)).join(QLatin1Char(';'));
        return out;
    }

    // Null until the first newNote call.
    Pro_EnterSendGoodsForm* w = nullptr;
};

// 10 ordered with 4 delivered loads 6; 8 typed warns about the ordered quantity and stays while
// the stock allows; 30 is set back to the stock, and the line above the stock is drawn red.
TEST_P(DeliveryNoteTest, LoadsTheOpenQuantityAndTypedQuantitiesAreChecked)
{
    // 20 on hand, so the typed 8 is within stock and is kept after the warning.
    setStock("P1", 20, 100);
    addNote(QStringLiteral("PA001-01"), "P1", 10, 4, 5);
    newNote();
    ASSERT_TRUE(w->loadProductionNote(QStringLiteral("PA001-01")));
    LinesModel* m = w->deliveryLines();
    // The open quantity is loaded: 10 ordered minus 4 delivered = 6.
    EXPECT_EQ(m->value(0, QStringLiteral("送货数量")).toDouble(), 6);
    EXPECT_EQ(m->value(0, QStringLiteral("库存数量")).toDouble(), 20);
    // 开单金额 is the loaded quantity times the price, 6 × 5 = 30. 应收金额 below uses the ordered
    // quantity, 10 × 5 = 50.
    EXPECT_EQ(m->value(0, QStringLiteral("开单金额")).toDouble(), 30);
    EXPECT_EQ(m->value(0, QStringLiteral("应收金额")).toDouble(), 50);

    messages().clear();
    // Already delivered 4 plus the typed 8 makes 12, more than the 10 ordered, so the user is
    // asked, yet the value stays.
    typeQuantity(0, QStringLiteral("8"));
    EXPECT_EQ(messages().texts(),
              QStringList{QStringLiteral("您所输入的累计送货数量大于订单数量,这是正确的吗？")});
    EXPECT_EQ(m->value(0, QStringLiteral("送货数量")).toDouble(), 8);

    // A line loaded above its stock is red until its quantity comes down.
    m->setValue(0, QStringLiteral("库存数量"), 5.0);
    // With the stock shown lowered to 5 and 8 loaded, column 1 of the line is drawn red.
    EXPECT_EQ(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    messages().clear();
    // 30 exceeds the shown stock of 5, so the window refuses it and sets the quantity back to 5.
    typeQuantity(0, QStringLiteral("30"));
    EXPECT_TRUE(messages().contains(QStringLiteral("您输入的送货数量大于库存数量，请重新输入！")));
    EXPECT_EQ(m->value(0, QStringLiteral("送货数量")).toDouble(), 5);
}

// 同步出库: one 202 note for the delivery, issued at the average cost, the stock lowered, the
// order lines and the production notes raised. Quotes in the free texts are stored as typed.
TEST_P(DeliveryNoteTest, IssueWritesOne202NoteAtAverageCost)
{
    setStock("P1", 20, 100); // average 5
    setStock("P2", 4, 12);   // average 3
    // P1 leaves 10 − 4 = 6 to deliver at price 7. P2 leaves all 4 at price 9. Both belong to order
    // PA001, so loadOrder gives two lines.
    addNote(QStringLiteral("PA001-01"), "P1", 10, 4, 7);
    addNote(QStringLiteral("PA001-02"), "P2", 4, 0, 9);
    newNote();
    ASSERT_TRUE(w->loadOrder(QStringLiteral("PA001")));
    ASSERT_EQ(w->deliveryLines()->rowCount(), 2);
    // The quotes in the deliverer and remark fields check that the free texts are stored exactly
    // as typed.
    w->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("O'Neil"));
    w->findChild<QLineEdit*>(QStringLiteral("Edit4"))->setText(QStringLiteral("别压'坏\""));
    w->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentText(QStringLiteral("即结"));
    const QString number = save();
    ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
    EXPECT_TRUE(number.startsWith(QStringLiteral("SG")));
    EXPECT_EQ(messages().lastText(), QStringLiteral("新建的送货单信息保存成功!"));
    const QString out = value(QStringLiteral("Select 出库单号 From Lib_出库单主表"));
    // 金额合计 78 = 6 × 7 + 4 × 9. Under 即结 the whole amount counts as received, and the note is both
    // finished and issued.
    EXPECT_EQ(rows(QStringLiteral(
                  "Select 客户编号, 送货人, 备注, 支付方式, 金额合计, 已收金额, 完成标志, 出库标志, 出库单号 "
                  "From Pro_生产送货单主表")),
              QStringList{QStringLiteral("C001|O'Neil|别压'坏\"|即结|78|78|1|1|") + out});
    // 应收金额 uses the ordered quantity (10 × 7 = 70) and 开单金额 the delivered one (6 × 7 = 42). For P2
    // the two coincide at 36.
    EXPECT_EQ(rows(QStringLiteral("Select 生产单号, 送货数量, 应收单价, 应收金额, 开单单价, 开单金额 From "
                                  "Pro_生产送货单子表 Order By 序号")),
              (QStringList{"PA001-01|6|7|70|7|42", "PA001-02|4|9|36|9|36"}));
    EXPECT_EQ(rows(QStringLiteral(
                  "Select 对应单号, 类型编号, 单位编号, 签收单位, 签收人, 备注 From Lib_出库单主表")),
              QStringList{number + QStringLiteral("|202|C001|华联超市|O'Neil|即结")});
    // Issued at the average cost, not at the sale price: P1 6 × 5 = 30, P2 4 × 3 = 12.
    EXPECT_EQ(rows(QStringLiteral("Select 物料编号, 数量, 单价, 金额合计 From Lib_出库单子表 Order By 序号")),
              (QStringList{"P1|6|5|30", "P2|4|3|12"}));
    // P1 goes to 20 − 6 = 14 units worth 100 − 30 = 70. P2 is emptied to 0 units worth 0.
    EXPECT_EQ(
        rows(QStringLiteral("Select 物料编号, 实有库存, 库存成本 From Lib_库存信息表 Order By 物料编号")),
        (QStringList{"P1|14|70", "P2|0|0"}));
    EXPECT_EQ(rows(QStringLiteral(
                  "Select 类型编号, 对应单号, 单据类型, 出库数量 From Lib_库存变动表 Order By 物料编号")),
              (QStringList{QStringLiteral("202|%1|出库单|6").arg(out),
                           QStringLiteral("202|%1|出库单|4").arg(out)}));
    // 4 + 6 = 10 reaches the 10 ordered for PA001-01, and P2 delivers all 4, so both lines read
    // 全部.
    EXPECT_EQ(rows(QStringLiteral("Select 生产单号, 已送数量, 状态 From Pro_订货单子表 Order By 生产单号")),
              (QStringList{"PA001-01|10|全部", "PA001-02|4|全部"}));
    EXPECT_EQ(rows(QStringLiteral(
                  "Select 生产单号, 已送数量, 送货状态, 完成标志 From Pro_生产单主表 Order By 生产单号")),
              (QStringList{"PA001-01|10|全部|1", "PA001-02|4|全部|1"}));
    EXPECT_TRUE(logTexts().contains(QStringLiteral("新建送货单, 单号: ") + number));
}

// Without 同步出库 only the order lines move; the note waits for its out-library note.
TEST_P(DeliveryNoteTest, WithoutIssueOnlyTheOrderLinesMove)
{
    setStock("P1", 20, 100);
    // Nothing delivered yet. Only 3 of the 10 are delivered, so the order line should read 部分.
    addNote(QStringLiteral("PA001-01"), "P1", 10, 0, 5);
    newNote();
    ASSERT_TRUE(w->loadProductionNote(QStringLiteral("PA001-01")));
    w->deliveryLines()->setValue(0, QStringLiteral("送货数量"), 3.0);
    // With 同步出库 off, the save neither issues stock nor writes movements.
    w->issueBox()->setChecked(false);
    ASSERT_FALSE(save().isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(rows(QStringLiteral("Select 完成标志, 出库标志, 已收金额 From Pro_生产送货单主表")),
              QStringList{"0|0|0"});
    EXPECT_EQ(count(QStringLiteral("Lib_出库单主表")), 0);
    EXPECT_EQ(count(QStringLiteral("Lib_库存变动表")), 0);
    EXPECT_EQ(rows(QStringLiteral("Select 实有库存 From Lib_库存信息表")), QStringList{"20"});
    EXPECT_EQ(rows(QStringLiteral("Select 已送数量, 状态 From Pro_订货单子表")), QStringList{"3|部分"});
    // The production note stays untouched at 0 delivered and 没有. Without the issue only the order
    // line is raised.
    EXPECT_EQ(rows(QStringLiteral("Select 已送数量, 送货状态 From Pro_生产单主表")), QStringList{"0|没有"});
}

// Quantities a single-precision column does not hold exactly, delivered in full, read 全部 on
// the order line and the production note; what is left short of the order reads 部分.
TEST_P(DeliveryNoteTest, FractionalQuantitiesDeliveredInFullReadFull)
{
    setStock("P1", 100, 100);
    // Each case gives the ordered, already delivered and typed quantities, and the state expected
    // afterwards. All cases but the last deliver exactly what is open. The last types 2.6 of 2.7,
    // leaving 0.1 open.
    const struct
    {
        const char* note;
        double ordered, delivered, typed;
        const char* state;
    } cases[] = {
        {"PA001-01", 0.1, 0, 0.1, "全部"},   {"PA001-02", 2.7, 0, 2.7, "全部"},
        {"PA001-03", 0.3, 0.2, 0.1, "全部"}, {"PA001-04", 1.1, 0.4, 0.7, "全部"},
        {"PA001-05", 2.7, 0, 2.6, "部分"},
    };
    // Price 1 on every note keeps the zero-amount question out of this save.
    for (const auto& c : cases)
        addNote(s(c.note), "P1", c.ordered, c.delivered, 1);
    newNote();
    ASSERT_TRUE(w->loadOrder(QStringLiteral("PA001")));
    ASSERT_EQ(w->deliveryLines()->rowCount(), int(std::size(cases)));
    // setValue bypasses the typed-value checks, so only the save decides the states.
    for (int r = 0; r < int(std::size(cases)); ++r)
        w->deliveryLines()->setValue(r, QStringLiteral("送货数量"), cases[r].typed);
    ASSERT_FALSE(save().isEmpty()) << messages().lastText().toStdString();
    for (const auto& c : cases) {
        const QString where = QStringLiteral(" Where 生产单号='%1'").arg(s(c.note));
        EXPECT_EQ(value(QStringLiteral("Select 状态 From Pro_订货单子表") + where), s(c.state)) << c.note;
        EXPECT_EQ(value(QStringLiteral("Select 送货状态 From Pro_生产单主表") + where), s(c.state)) << c.note;
        // 完成标志 is expected to be 1 exactly when the state is 全部.
        EXPECT_EQ(value(QStringLiteral("Select 完成标志 From Pro_生产单主表") + where),
                  s(c.state) == u"全部" ? QStringLiteral("1") : QStringLiteral("0"))
            << c.note;
    }
}

// A line is raised on the row it was read from. Gone since (deleted at another workstation),
// the save is refused with nothing written; a note entered on its own has no order line and
// is delivered all the same.
TEST_P(DeliveryNoteTest, ASourceGoneSinceItWasLoadedRefusesTheSave)
{
    // Each case loads one note by order or by production note, with the issue on or off. The other
    // workstation then deletes either the note or the order line before the save. Only a missing
    // order line for a note loaded on its own is accepted.
    const struct
    {
        const char* name;
        bool byOrder, issue;
        const char* removed; // by the other workstation, after the load
        bool refused;
    } cases[] = {
        {"note deleted, issued", false, true, "Delete From Pro_生产单主表", true},
        {"order line deleted", true, false, "Delete From Pro_订货单子表", true},
        {"order line deleted, issued", true, true, "Delete From Pro_订货单子表", true},
        {"note without an order line", false, true, "Delete From Pro_订货单子表", false},
        {"note without an order line, not issued", false, false, "Delete From Pro_订货单子表", false},
    };
    setStock("P1", 20, 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied at the start of each case, so addNote writes fresh rows. The
        // PA001 header survives, so addNote adds none.
        conn().exec(QStringLiteral("Delete From Pro_生产单主表"));
        conn().exec(QStringLiteral("Delete From Pro_订货单子表"));
        addNote(QStringLiteral("PA001-01"), "P1", 10, 0, 5);
        newNote();
        ASSERT_TRUE(c.byOrder ? w->loadOrder(QStringLiteral("PA001"))
                              : w->loadProductionNote(QStringLiteral("PA001-01")));
        w->issueBox()->setChecked(c.issue);
        // The second connection plays the other workstation and deletes rows after the load,
        // before the save.
        secondConnection()->exec(s(c.removed));
        // Taken after the deletion, so the comparison sees only what the save itself would write.
        const QStringList before = everything();
        const QString number = save();
        if (c.refused) {
            EXPECT_TRUE(number.isEmpty());
            EXPECT_EQ(messages().lastText(), QStringLiteral("源单据已被其他用户修改, 请重新调入后再保存!"));
            EXPECT_EQ(everything(), before);
            EXPECT_EQ(w->deliveryLines()->rowCount(), 1) << "the input is kept";
            // The refused input is still in the window. ToolButton4 is clicked on it before the
            // next case calls newNote.
            click(w, "ToolButton4");
        } else {
            ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();
            EXPECT_EQ(
                count(QStringLiteral("Pro_生产送货单子表 Where 送货单号='") + number + QStringLiteral("'")),
                1);
            // Issued with no order line, the note's own 10 of 10 is still delivered, and it reads
            // 全部.
            if (c.issue) {
                EXPECT_EQ(value(QStringLiteral("Select 送货状态 From Pro_生产单主表")),
                          QStringLiteral("全部"));
            }
        }
    }
}

// What writes nothing: No to the zero-amount question, a quantity above the stock shown, and a
// production note that is already a line, whichever way it comes in. Another client's
// production notes and orders are not offered.
TEST_P(DeliveryNoteTest, RefusalsWriteNothingAndOnlyTheClientsSourcesAreOffered)
{
    setStock("P1", 20, 100);
    // A price of 0 gives the line a zero amount, which raises the question that is answered No
    // below.
    addNote(QStringLiteral("PA001-01"), "P1", 10, 0, 0);
    // C002's note belongs to a separate order, PA002.
    addNote(QStringLiteral("PA002-01"), "P1", 5, 0, 2, "C002", QStringLiteral("PA002"));
    newNote();
    ASSERT_TRUE(w->loadProductionNote(QStringLiteral("PA001-01")));
    const QStringList before = everything();
    messages().answer(false);
    EXPECT_TRUE(save().isEmpty());
    EXPECT_EQ(messages().lastText(), QStringLiteral("有物料的金额为零,真的吗?"));
    EXPECT_EQ(everything(), before);

    // A price of 1 removes the zero amount. The stock shown is lowered to 4, below the 10 loaded,
    // so a save with the issue on must be refused for stock.
    w->deliveryLines()->setValue(0, QStringLiteral("开单单价"), 1.0);
    w->deliveryLines()->setValue(0, QStringLiteral("库存数量"), 4.0);
    messages().answer(true);
    EXPECT_TRUE(save().isEmpty());
    EXPECT_EQ(messages().lastText(), QStringLiteral("所需要出库的物料最少有一种是库存不足, 不能同时出库!"));
    EXPECT_EQ(everything(), before);

    // Twice, by itself or with its order.
    messages().clear();
    // The note is already a line, so loading it again is refused. Loading its order adds nothing
    // either, because the order's only note is already loaded.
    EXPECT_FALSE(w->loadProductionNote(QStringLiteral("PA001-01")));
    EXPECT_EQ(messages().lastText(), QStringLiteral("该份单已经选择过, 请选择其他的生产单!"));
    EXPECT_FALSE(w->loadOrder(QStringLiteral("PA001")));
    EXPECT_EQ(w->deliveryLines()->rowCount(), 1);
    // Another client's order gives no line, and the client stays while there are lines.
    EXPECT_FALSE(w->loadOrder(QStringLiteral("PA002")));
    EXPECT_FALSE(w->findChild<LookupBox*>(QStringLiteral("Edit2"))->isEnabled());

    // The production-note list holds only C001's note.
    w->pickProductionNotes();
    auto* notes = PickListForm::find(QStringLiteral("Pro_ListProductNoteForm"));
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(notes->model()->rowCount(), 1);
    EXPECT_EQ(notes->model()->value(0, QStringLiteral("生产单号")).toString(), QStringLiteral("PA001-01"));

    // pickOrder hands back its query form, and running the query lists only C001's order.
    auto* orders = qobject_cast<QueryForm*>(w->pickOrder());
    ASSERT_NE(orders, nullptr);
    ASSERT_TRUE(orders->runQuery());
    ASSERT_EQ(orders->model()->rowCount(), 1);
    EXPECT_EQ(orders->model()->value(0, QStringLiteral("订单编号")).toString(), QStringLiteral("PA001"));
    orders->close();
}

// The production-note list offers only notes with something left to deliver.
TEST_P(DeliveryNoteTest, ProductionNoteListOffersOnlyNotesNotYetDeliveredInFull)
{
    const struct
    {
        // A note is offered while less than its ordered quantity is delivered. 9.5 of 10 is
        // offered. Equal amounts (10 of 10, 0.1 of 0.1) and over-delivery (12 of 10) are not.
        const char* note;
        double ordered, delivered;
        bool offered;
    } cases[] = {
        {"PA001-01", 10, 0, true},   {"PA001-02", 10, 9.5, true},   {"PA001-03", 10, 10, false},
        {"PA001-04", 10, 12, false}, {"PA001-05", 0.1, 0.1, false},
    };
    QStringList expected;
    for (const auto& c : cases) {
        addNote(s(c.note), "P1", c.ordered, c.delivered, 1);
        if (c.offered)
            expected << s(c.note);
    }
    newNote();
    w->pickProductionNotes();
    PickListForm* notes = PickListForm::find(QStringLiteral("Pro_ListProductNoteForm"));
    ASSERT_NE(notes, nullptr);
    QStringList offered;
    for (int r = 0; r < notes->model()->rowCount(); ++r)
        offered << notes->model()->value(r, QStringLiteral("生产单号")).toString();
    // Sorted, because the order of the list is not part of what is checked.
    offered.sort();
    EXPECT_EQ(offered, expected);
}

// Two workstations deliver the last 5 units: the first saves, the second is refused with
// nothing of its note written, though the stock it loaded showed 5.
TEST_P(DeliveryNoteTest, TwoWorkstationsDeliveringTheLastStock)
{
    // Exactly 5 units at an average of 5. Each note asks for all 5, so only one of them can be
    // issued.
    setStock("P1", 5, 25);
    addNote(QStringLiteral("PA001-01"), "P1", 5, 0, 6);
    addNote(QStringLiteral("PA001-02"), "P1", 5, 0, 6);
    newNote();
    ASSERT_TRUE(w->loadProductionNote(QStringLiteral("PA001-01")));
    // The first note takes all 5 units and leaves no stock.
    const QString first = save();
    ASSERT_FALSE(first.isEmpty()) << messages().lastText().toStdString();

    // The other workstation loaded its line while the 5 units were still there.
    auto other = secondConnection();
    // The new form reads and writes through the main connection, so the main connection is
    // switched to the second one for as long as the other workstation's form lives, then restored.
    db::Connection* mine = db::Connection::main();
    db::Connection::setMain(other.get());
    auto* second = new Pro_EnterSendGoodsForm;
    second->show();
    click(second, "ToolButton1");
    second->findChild<LookupBox*>(QStringLiteral("Edit2"))
        ->setValue(QStringLiteral("C001"), QStringLiteral("华联超市"));
    ASSERT_TRUE(second->loadProductionNote(QStringLiteral("PA001-02")));
    // The shown stock is set back to the 5 seen at load time, so the refusal can only come from
    // the stock held at save time.
    second->deliveryLines()->setValue(0, QStringLiteral("库存数量"), 5.0);
    const QStringList before = everything();
    messages().clear();
    click(second, "ToolButton3");
    EXPECT_TRUE(second->entering());
    EXPECT_EQ(messages().lastText(), QStringLiteral("所需要出库的物料最少有一种是库存不足, 不能同时出库!"));
    delete second;
    db::Connection::setMain(mine);
    EXPECT_EQ(everything(), before);
    // Only the first workstation's note header exists.
    EXPECT_EQ(count(QStringLiteral("Pro_生产送货单主表")), 1);
}

// A save of several hundred lines shows its progress; cancelling it before the commit leaves
// the database as it was and the lines as they were.
TEST_P(DeliveryNoteTest, LongSaveShowsItsProgressAndCancelsToNothing)
{
    setStock("P1", 1000, 1000);
    // 210 lines, enough for the save to show progress.
    constexpr int kNotes = 210;
    for (int i = 0; i < kNotes; ++i)
        addNote(QStringLiteral("PA001-%1").arg(i, 3, 10, QLatin1Char('0')), "P1", 2, 0, 1);
    newNote();
    ASSERT_TRUE(w->loadOrder(QStringLiteral("PA001")));
    ASSERT_EQ(w->deliveryLines()->rowCount(), kNotes);
    const QStringList before = everything();
    // A save over in less than the moment builds no dialog; this one shows it at once.
    w->setProgressAfter(0);
    bool shown = false;
    // The zero timer fires only once events are processed, which the save does while its dialog is
    // up. It finds the dialog by name and cancels it before the commit.
    QTimer::singleShot(0, w, [&] {
        if (auto* progress = w->findChild<QProgressDialog*>(QStringLiteral("SaveProgress"))) {
            shown = true;
            progress->cancel();
        }
    });
    EXPECT_TRUE(save().isEmpty());
    EXPECT_TRUE(shown);
    EXPECT_EQ(messages().lastText(), QStringLiteral("保存已经取消, 本张送货单没有保存!"));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(w->deliveryLines()->rowCount(), kNotes);

    // The same lines, saved again without the timer, go through.
    ASSERT_FALSE(save().isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(count(QStringLiteral("Lib_出库单子表")), kNotes);
    // 210 lines of 2 each take 1000 − 420 = 580 units.
    EXPECT_EQ(rows(QStringLiteral("Select 实有库存 From Lib_库存信息表")), QStringList{"580"});
}

// Seven lines fill the fixed form: production notes, amounts in fen and the total in capitals,
// even without the format row; an eighth line prints on A4.
TEST_P(DeliveryNoteTest, SevenLinesFillTheFixedFormAndEightPrintA4)
{
    setStock("P1", 100, 100);
    // Eight notes of 2 units at 1.25. Seven lines fit the fixed form, and the eighth forces A4.
    for (int i = 1; i <= 8; ++i)
        addNote(QStringLiteral("PA001-%1").arg(i, 2, 10, QLatin1Char('0')), "P1", 2, 0, 1.25);
    newNote();
    for (int i = 1; i <= 7; ++i)
        ASSERT_TRUE(w->loadProductionNote(QStringLiteral("PA001-%1").arg(i, 2, 10, QLatin1Char('0'))));
    ASSERT_FALSE(save().isEmpty()) << messages().lastText().toStdString();
    // With the format row switched off, print falls back to the fixed form file and reports the
    // missing row.
    conn().exec(QStringLiteral("Update Sys_打印格式表 Set 生效标志=0 Where 报表名称='送货单'"));
    messages().clear();
    auto* preview = qobject_cast<print::ReportPreview*>(w->print());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(messages().lastText(), print::formatRowMissingMessage());
    const print::Report& fixed = preview->report();
    EXPECT_TRUE(fixed.fileName().endsWith(QStringLiteral("送货单.fr3")));
    EXPECT_EQ(fixed.objectText(QStringLiteral("Memo60")), QStringLiteral("PA001-01"));
    EXPECT_EQ(fixed.objectText(QStringLiteral("Memo66")), QStringLiteral("PA001-07"));
    EXPECT_EQ(fixed.objectText(QStringLiteral("Memo18")), QStringLiteral("P1灯箱"));
    // Amounts print in fen: a line is 2 × 1.25 = 2.50, printed as 250. The unit price keeps four
    // decimals.
    EXPECT_EQ(fixed.objectText(QStringLiteral("Memo46")), QStringLiteral("250"));
    EXPECT_EQ(fixed.objectText(QStringLiteral("Memo39")), QStringLiteral("1.2500"));
    // The total of 7 × 2.50 = 17.50 prints as ￥1750 in fen, and in capitals in Memo54.
    EXPECT_EQ(fixed.objectText(QStringLiteral("Memo53")), QStringLiteral("￥1750"));
    EXPECT_EQ(fixed.objectText(QStringLiteral("Memo54")), print::capitalAmount(17.5));
    delete preview;

    conn().exec(QStringLiteral("Update Sys_打印格式表 Set 生效标志=1 Where 报表名称='送货单'"));
    newNote();
    // The seven notes delivered above are reset to nothing delivered, so they can be loaded again
    // together with the eighth.
    for (int i = 1; i <= 8; ++i)
        conn().exec(QStringLiteral("Update Pro_生产单主表 Set 已送数量=0, 完成标志=0"));
    for (int i = 1; i <= 8; ++i)
        ASSERT_TRUE(w->loadProductionNote(QStringLiteral("PA001-%1").arg(i, 2, 10, QLatin1Char('0'))));
    ASSERT_FALSE(save().isEmpty()) << messages().lastText().toStdString();
    preview = qobject_cast<print::ReportPreview*>(w->print());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->report().fileName().endsWith(QStringLiteral("送货单A4.fr3")));
    // The A4 report's line dataset holds all 8 lines.
    EXPECT_EQ(preview->report().dataset(QStringLiteral("SubDB"))->rowCount(), 8);
    delete preview;
}

// The query finds the note by its client's name and 查看 shows its stored lines; the goods
// list of a client exports under its titles and logs the export.
TEST_P(DeliveryNoteTest, QueryViewAndGoodsListExport)
{
    setStock("P1", 20, 100);
    addNote(QStringLiteral("PA001-01"), "P1", 10, 0, 5);
    // The material is tied to client C001, so the goods list for 华联超市 finds it.
    conn().exec(QStringLiteral("Update Bas_物料信息表 Set 客户编号='C001' Where 物料编号='P1'"));
    newNote();
    ASSERT_TRUE(w->loadProductionNote(QStringLiteral("PA001-01")));
    const QString number = save();
    ASSERT_FALSE(number.isEmpty()) << messages().lastText().toStdString();

    orders::Pro_FindSendGoodsForm find;
    // Per the window's combo, index 1 searches by 客户名称. The text 华联 is part of the name.
    find.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(1); // 客户名称
    find.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("华联"));
    ASSERT_TRUE(find.runQuery());
    ASSERT_EQ(find.model()->rowCount(), 1);
    EXPECT_EQ(find.model()->value(0, QStringLiteral("送货单号")).toString(), number);
    orders::Pro_ShowGoodsForm view;
    // The view opens the stored note from the number passed in its extras.
    view.applyExtras({{QStringLiteral("open"), number}});
    ASSERT_EQ(view.storedLines()->rowCount(), 1);
    EXPECT_EQ(view.storedLines()->value(0, QStringLiteral("物料描述")).toString(), QStringLiteral("P1灯箱"));
    // 开单金额 stored for 10 delivered at 5 is 50.
    EXPECT_EQ(view.storedLines()->value(0, QStringLiteral("开单金额")).toDouble(), 50);

    QTemporaryDir dir;
    QStringList opened;
    // The export is redirected to the temporary directory, and opening the file is recorded
    // instead of done. The environment is reset right after the click.
    auto& env = print::exportEnvironment();
    env.directory = dir.path();
    env.openFile = [&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    };
    orders::Pro_FindGoodsInfoForm goods;
    goods.show();
    auto* client = goods.findChild<ChooserBox*>(QStringLiteral("Edit1"));
    ASSERT_NE(client, nullptr);
    client->setCurrentIndex(client->findText(QStringLiteral("华联超市")));
    ASSERT_TRUE(goods.runQuery());
    ASSERT_EQ(goods.model()->rowCount(), 1);
    QTest::mouseClick(goods.toolButton(QStringLiteral("ToolButton2")), Qt::LeftButton);
    print::resetExportEnvironment();
    ASSERT_EQ(opened.size(), 1) << messages().lastText().toStdString();
    const test::Cells cells = test::readWorkbook(opened.front());
    // Row 1 holds the client's name and the list title, row 2 today's date in short format, row 3
    // the column titles and row 4 the first material.
    EXPECT_EQ(cells.at({1, 2}), QStringLiteral("华联超市 成品清单"));
    EXPECT_EQ(cells.at({2, 2}), QLocale().toString(Clock::today(), QLocale::ShortFormat));
    EXPECT_EQ(cells.at({3, 1}), QStringLiteral("物料编号"));
    EXPECT_EQ(cells.at({4, 1}), QStringLiteral("P1"));
    EXPECT_EQ(cells.at({4, 5}).toDouble(), 10);
    EXPECT_TRUE(logTexts().contains(QStringLiteral("导出客户成品清单")));
}

ERP_ON_EVERY_BACKEND(DeliveryNoteTest);

} // namespace
