// Customer order entry through its widgets: line and production-note numbers, amounts and
// the prepayment rules, the client-first rule, a saved order's rows, and a save that fails
// midway.
#include "core/ChooserBox.h"
#include "core/LookupBox.h"
#include "core/PickListForm.h"
#include "core/QueryForm.h"
#include "core/RowSetModel.h"
#include "orders/Pro_EnterOrderForm.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Shows every message as a modal box does: the box takes the focus from the window while it
// is open and gives it back when it closes.
class FocusTakingMessages : public test::MessageRecorder
{
public:
    // Opens and activates a throwaway top-level widget before recording, so the window that was
    // active loses the focus exactly while a real modal box would hold it. The widget is destroyed
    // at the end of the inner block, and only then is the earlier window reactivated. Its boxes
    // therefore get their focus-out and focus-in events in the same order a real box causes.
    void show(Kind kind, const QString& title, const QString& text) override
    {
        // Taken before the box opens. It is null when no window is active, and then nothing is
        // reactivated afterwards.
        QWidget* window = QApplication::activeWindow();
        {
            QWidget box;
            box.setFocusPolicy(Qt::StrongFocus);
            box.show();
            box.activateWindow();
            (void)QTest::qWaitForWindowActive(&box);
            box.setFocus();
            // Delivers the focus change while the box still exists, so the window's focus-out
            // handling runs before the message is recorded.
            QCoreApplication::processEvents();
        }
        if (window) {
            window->activateWindow();
            (void)QTest::qWaitForWindowActive(window);
        }
        // Recording is left to the base class, so texts() still lists each message shown.
        MessageRecorder::show(kind, title, text);
    }
};

using namespace core;
using orders::Pro_EnterOrderForm;

class OrderEntryTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Seeds one client, one bank account, one department and three materials M1 to M3, all in
        // organisation 18. The materials' reference prices are 12.5, 25 and 37.5.
        conn().insert(QStringLiteral("Bas_客户信息表"),
                      {{QStringLiteral("客户编号"), "C001"},
                       {QStringLiteral("客户名称"), QStringLiteral("华联超市")},
                       {QStringLiteral("店名"), QStringLiteral("城东店")},
                       {QStringLiteral("机构编号"), "18"}});
        conn().insert(QStringLiteral("Bas_帐户信息表"),
                      {{QStringLiteral("机构编号"), "18"},
                       {QStringLiteral("账户编号"), "6222"},
                       {QStringLiteral("账户名称"), QStringLiteral("工行")},
                       {QStringLiteral("账户类型"), QStringLiteral("银行账户")}});
        for (int i = 1; i <= 3; ++i)
            conn().insert(QStringLiteral("Bas_物料信息表"),
                          {{QStringLiteral("机构编号"), "18"},
                           {QStringLiteral("物料编号"), QStringLiteral("M%1").arg(i)},
                           {QStringLiteral("物料描述"), QStringLiteral("喷绘%1").arg(i)},
                           {QStringLiteral("规格"), QStringLiteral("%1m×1m").arg(i)},
                           {QStringLiteral("单位"), QStringLiteral("平方")},
                           {QStringLiteral("参考销价"), 12.5 * i}});
        conn().insert(QStringLiteral("Bas_部门信息表"),
                      {{QStringLiteral("机构编号"), "18"},
                       {QStringLiteral("部门编号"), "1801"},
                       {QStringLiteral("部门名称"), QStringLiteral("喷绘部")}});
        // Opened last, so the window's choosers, such as the account box, find the seeded rows.
        w = open<Pro_EnterOrderForm>();
    }
    void TearDown() override
    {
        // A pick list left open would outlive its test, so whatever find still returns is deleted.
        // delete on a null pointer does nothing when a list is not open.
        for (const char* list :
             {"Pub_ListClientForm", "Pub_ListMaterialInfoForm", "Pub_ListDeptForm", "Pub_ListDataDictForm"})
            delete PickListForm::find(QString::fromUtf8(list));
        WindowTest::TearDown();
    }

    // Double-clicks row of the open pick list of that component, as the user picks it, after
    // checking the tag it was opened with. Returns the first column of the rows it showed.
    QStringList pickRow(const char* component, const char* tag, int row)
    {
        PickListForm* list = PickListForm::find(QString::fromUtf8(component));
        // A missing list is a non-fatal failure: the empty result lets the caller's own checks
        // report what follows.
        if (!list) {
            ADD_FAILURE() << component << " is not open";
            return {};
        }
        EXPECT_EQ(list->callerTag(), QString::fromUtf8(tag));
        // The first column of every row is collected before the pick, since the list closes once a
        // row is chosen.
        QStringList shown;
        for (int r = 0; r < list->grid()->model()->rowCount(); ++r)
            shown << list->grid()->model()->index(r, 0).data().toString();
        const QPoint cell = list->grid()->visualRect(list->grid()->model()->index(row, 0)).center();
        // The single click selects the row, and the double click then picks it, as a user's
        // double-click on an unselected row would.
        QTest::mouseClick(list->grid()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(list->grid()->viewport(), Qt::LeftButton, {}, cell);
        settle();
        // The list closes; the order window is the active one again, as in the main window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w);
        return shown;
    }

    QLineEdit* box(const char* column) { return qobject_cast<QLineEdit*>(w->box(column)); }
    QString text(const char* column) { return box(column)->text(); }

    // C001 from the client list, through the lookup box's button.
    void pickClient()
    {
        // The lookup box's own tool button opens the client list, the same path as a user's click.
        QTest::mouseClick(w->box("客户编号")->findChild<QToolButton*>(), Qt::LeftButton);
        settle();
        // Row 0 is taken as C001, the client seeded in SetUp.
        pickRow("Pub_ListClientForm", "订货单录入", 0);
    }
    // A line as the user makes it: a material picked (M1 .. M3), then quantity and price typed.
    int addLine(const QString& material, double quantity, double price, const QString& note = QString())
    {
        // appendLine adds the row first. With an empty material no pick is made, which leaves a
        // line without a description for the storage rules to treat.
        const int row = w->appendLine();
        if (!material.isEmpty()) {
            w->pickInLine(row, "制作内容");
            // The list row comes from the material's number: "M2" gives mid(1) = "2" and so row 1.
            // This holds only while the list shows M1 to M3 in that order.
            pickRow("Pub_ListMaterialInfoForm", "订货单录入制作内容", material.mid(1).toInt() - 1);
        }
        LinesModel* m = w->lines();
        // Quantity and price are set after the pick, so a price given here replaces whatever the
        // pick put into the line.
        m->setValue(row, QStringLiteral("数量"), quantity);
        m->setValue(row, QStringLiteral("单价"), price);
        // An empty note is still written, so the line's 备注 cell ends up empty.
        m->setValue(row, QStringLiteral("备注"), note);
        return row;
    }
    void newOrderWithClient()
    {
        click(w, "ToolButton1");
        pickClient();
    }
    // The line's production-note number as the lines model holds it, before any save.
    QString note(int row) { return w->lines()->value(row, QStringLiteral("生产单号")).toString(); }

    Pro_EnterOrderForm* w = nullptr;
};

TEST_P(OrderEntryTest, LinesAreNumberedFromTheOrderNumber01To99Then100)
{
    // The new order takes the day's first number. The fixture's day is 2026-12-12, and the
    // delivery date defaults to two days later.
    click(w, "ToolButton1");
    EXPECT_EQ(text("订单编号"), QStringLiteral("PA20261212001"));
    EXPECT_EQ(w->findChild<QDateEdit*>(QStringLiteral("DateEdit2"))->date(), QDate(2026, 12, 14));

    // The grid refuses the user until a client is chosen.
    w->grid()->setFocus();
    settle();
    // Focusing the grid without a client is refused: the message is shown, the focus goes to the
    // client box, and no line is added.
    EXPECT_EQ(messages().lastText(), QStringLiteral("请先选择客户, 然后再输入加工信息!"));
    EXPECT_TRUE(w->box("客户编号")->hasFocus());
    EXPECT_EQ(w->lines()->rowCount(), 0);

    pickClient();
    EXPECT_EQ(text("客户名称"), QStringLiteral("华联超市"));
    EXPECT_EQ(text("店名"), QStringLiteral("城东店"));
    // The lookup box displays the client's name, while the key it holds stays C001.
    EXPECT_EQ(qobject_cast<LookupBox*>(w->box("客户编号"))->text(), QStringLiteral("华联超市"));
    w->grid()->setFocus();
    settle();
    ASSERT_EQ(w->lines()->rowCount(), 1) << "the grid offers a first line";
    QTest::keyClick(w->grid(), Qt::Key_Down);
    ASSERT_EQ(w->lines()->rowCount(), 2) << "Down on the last line adds one";
    // appendLine fills the rest, so the numbering can be checked past 99 without a hundred key
    // presses.
    while (w->lines()->rowCount() < 100)
        w->appendLine();
    // Each number is the order number, a dash and the line's position padded to two digits.
    // Position 100 takes three digits and gives -100 rather than wrapping.
    EXPECT_EQ(note(0), QStringLiteral("PA20261212001-01"));
    EXPECT_EQ(note(8), QStringLiteral("PA20261212001-09"));
    EXPECT_EQ(note(98), QStringLiteral("PA20261212001-99"));
    EXPECT_EQ(note(99), QStringLiteral("PA20261212001-100"));
}

TEST_P(OrderEntryTest, AmountsRoundToTheCentAndTheTotalDrivesThePrepayment)
{
    newOrderWithClient();
    // Each amount is quantity × price rounded to the cent, halves to the even cent. 0.5 × 0.25 =
    // 0.125 gives 0.12, 1.5 × 0.25 = 0.375 gives 0.38, 3 × 33.335 gives 100.00, and 2 × 449.75 =
    // 899.5.
    struct Case
    {
        double quantity, price, amount;
    } cases[] = {{0.5, 0.25, 0.12}, {1.5, 0.25, 0.38}, {3, 33.335, 100.0}, {2, 449.75, 899.5}};
    for (const Case& c : cases) {
        const int row = addLine(QStringLiteral("M1"), c.quantity, c.price);
        EXPECT_DOUBLE_EQ(w->lines()->value(row, QStringLiteral("金额")).toDouble(), c.amount) << c.quantity;
    }
    // The total is the sum of the rounded amounts: 0.12 + 0.38 + 100.00 + 899.50 = 1000.00. The
    // unit comes from the picked material M1.
    EXPECT_EQ(text("总货款额"), QStringLiteral("1000.00"));
    EXPECT_EQ(w->lines()->value(0, QStringLiteral("单位")).toString(), QStringLiteral("平方"));

    // The rate is typed and the box left as a user would; 30% of 1000.00 gives 300.00.
    box("收款比率")->setFocus();
    box("收款比率")->selectAll();
    QTest::keyClicks(box("收款比率"), QStringLiteral("30"));
    leave(box("收款比率"));
    EXPECT_EQ(text("预收款额"), QStringLiteral("300.00"));
    // A line changed afterwards moves the total and the prepayment with it.
    w->lines()->setValue(3, QStringLiteral("数量"), 1);
    EXPECT_EQ(text("总货款额"), QStringLiteral("550.25"));
    EXPECT_EQ(text("预收款额"), QStringLiteral("165.08")) << "165.075 to the even cent";

    // Each typed value is refused when its box is left. The message names the rule, the prepayment
    // returns to 0.00 and the focus returns to the box typed in. 1200 exceeds the 550.25 total. A
    // negative value is refused in either box, and a negative rate also resets the rate itself to
    // 0.00.
    struct Typed
    {
        const char *column, *typed, *message, *rateAfter, *prepaymentAfter;
    } typed[] = {
        {"预收款额", "1200", "您填写的预收金额大于单据总金额，不合理，请重新填写！", "30.00", "0.00"},
        {"预收款额", "-5", "预收款额不能小于0，请重新填写！", "30.00", "0.00"},
        {"收款比率", "-10", "预付款比率不能小于0，请重新填写！", "0.00", "0.00"},
    };
    for (const Typed& t : typed) {
        QLineEdit* b = box(t.column);
        // selectAll makes the typed text replace the box's contents instead of joining them.
        b->selectAll();
        type(b, QString::fromUtf8(t.typed));
        leave(b);
        EXPECT_EQ(messages().lastText(), QString::fromUtf8(t.message)) << t.typed;
        EXPECT_EQ(text("收款比率"), QString::fromUtf8(t.rateAfter)) << t.typed;
        EXPECT_EQ(text("预收款额"), QString::fromUtf8(t.prepaymentAfter)) << t.typed;
        EXPECT_TRUE(b->hasFocus()) << "the cursor goes back";
    }
    // A rate above 100 asks more than the order is worth: the save refuses it as well, since
    // approval would raise a receivable already overpaid.
    box("收款比率")->selectAll();
    // 150% of 550.25 is 825.375, shown as 825.38. Typing alone moves the prepayment here, without
    // leaving the box.
    type(box("收款比率"), QStringLiteral("150"));
    EXPECT_EQ(text("预收款额"), QStringLiteral("825.38"));
    // An account is chosen first, so the missing-account check cannot be what refuses this save.
    w->accountBox()->setCurrentIndex(1);
    click(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("您填写的预收金额大于单据总金额，不合理，请重新填写！"));
    EXPECT_TRUE(w->entering());
    EXPECT_EQ(count(QStringLiteral("Pro_订货单主表")), 0);
}

TEST_P(OrderEntryTest, SaveChecksClientAccountAndLinesThatWouldBeStored)
{
    click(w, "ToolButton1");
    // The checks run in a fixed order: the client first, then whether any line would be stored,
    // then each line with an amount but no material, then an account whenever a prepayment is
    // given.
    click(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请选择供应商名称, 然后再进行保存!"));
    pickClient();
    click(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请选择对应的采购物料信息再进行保存!"));

    // A line without a material is not stored: with an amount it would bill what is not there.
    const int bare = addLine(QString(), 2, 10);
    click(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(), w->messages().unstoredAmount.arg(1).arg(QStringLiteral("物料描述")));
    // With price 0 the bare line has no amount left. The M1 line with quantity 0 is described but
    // would not be stored, so neither counts as a line.
    w->lines()->setValue(bare, QStringLiteral("单价"), 0);
    addLine(QStringLiteral("M1"), 0, 5);
    click(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(), QStringLiteral("请选择对应的采购物料信息再进行保存!"))
        << "no line to store is no line at all";

    // 1 × 0.01 gives a total of 0.01, so a prepayment of 0.01 does not exceed it, and only the
    // missing account is left to refuse.
    addLine(QStringLiteral("M2"), 1, 0.01);
    box("预收款额")->setText(QStringLiteral("0.01"));
    click(w, "ToolButton3");
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("您填写的单据有预收款, 请选择收款的帐号, 已便记录收款记录!"));
    EXPECT_TRUE(w->entering());
    box("预收款额")->setText(QStringLiteral("0.00"));
    click(w, "ToolButton3");
    EXPECT_FALSE(w->entering()) << "no prepayment needs no account";
    // Only the M2 line is stored; the bare line and the zero-quantity M1 line are dropped.
    EXPECT_EQ(count(QStringLiteral("Pro_订货单子表")), 1);
}

TEST_P(OrderEntryTest, ASavedOrderHoldsItsHeaderAndTheDescribedLinesWithQuantity)
{
    newOrderWithClient();
    // The installed payment terms, and only they.
    QTest::mouseDClick(box("付款方式"), Qt::LeftButton);
    const QStringList terms = pickRow("Pub_ListDataDictForm", "订货单录入付款方式", 2);
    EXPECT_EQ(terms.value(2), QStringLiteral("月结"));
    EXPECT_FALSE(terms.contains(QStringLiteral("覆膜")));
    // The account is chosen by its key through the item data, not by its position in the chooser.
    w->accountBox()->setCurrentIndex(w->accountBox()->findData(QStringLiteral("6222")));
    // A remark holding an apostrophe must come back from the table exactly as typed.
    box("备注")->setText(QStringLiteral("O'Neil 的单"));
    addLine(QStringLiteral("M1"), 2, 12.5, QStringLiteral("第一行"));
    // Department and process by double-click in the grid.
    struct Pick
    {
        const char *column, *component, *tag;
        int row;
        const char* shown;
    } picks[] = {{"材料", "Pub_ListDeptForm", "订货单录入部门", 0, "1801"},
                 {"工艺1", "Pub_ListDataDictForm", "订货单录入工艺_1", 3, "覆膜"}};
    // A double-click on a grid cell opens the pick list of that column. 材料 opens the department
    // list (row 0 is 1801) and 工艺1 the dictionary's processes (row 3 is 覆膜). Neither offers the
    // payment term 月结.
    for (const Pick& p : picks) {
        const QModelIndex cell = w->lines()->index(0, w->lines()->columnOf(QString::fromUtf8(p.column)));
        QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, w->grid()->visualRect(cell).center());
        settle();
        const QStringList shown = pickRow(p.component, p.tag, p.row);
        EXPECT_EQ(shown.value(p.row), QString::fromUtf8(p.shown)) << p.column;
        EXPECT_FALSE(shown.contains(QStringLiteral("月结"))) << p.column;
    }
    addLine(QString(), 0, 0);             // nothing described: no number, not stored
    addLine(QStringLiteral("M2"), 0, 25); // described without quantity: numbered, not stored
    addLine(QStringLiteral("M3"), 4, 37.5, QString());
    // 10% of the 175.00 total (25 + 150) is 17.50, so rate and prepayment agree. Both are set
    // without typing, so no recalculation is relied on.
    box("收款比率")->setText(QStringLiteral("10"));
    box("预收款额")->setText(QStringLiteral("17.50"));
    // Another workstation saved an order of the day meanwhile: the save takes the next number.
    conn().insert(QStringLiteral("Pro_订货单主表"),
                  {{QStringLiteral("订单编号"), "PA20261212001"}, {QStringLiteral("机构编号"), "18"}});
    // The conflicting header makes the save take PA20261212002, and the line notes are written
    // with that number, not the one shown when the order was started.
    click(w, "ToolButton3");
    ASSERT_FALSE(w->entering()) << messages().lastText().toStdString();
    EXPECT_EQ(messages().lastText(), QStringLiteral("客户订货单保存成功, 请通过审批确保正确再生成生产单!"));
    EXPECT_EQ(w->documentNumber(), QStringLiteral("PA20261212002"));

    const db::RowSet h =
        conn().query(QStringLiteral("Select * From Pro_订货单主表 Where 订单编号='PA20261212002'"));
    ASSERT_EQ(h.rowCount(), 1);
    // Each row as "列=值" in the order given, numbers as the columns hold them.
    auto rowText = [](const db::RowSet& r, int row, std::initializer_list<const char*> columns) {
        QStringList out;
        for (const char* c : columns)
            out << QString::fromUtf8(c) + QLatin1Char('=') + r.field(row, QString::fromUtf8(c)).asString();
        return out.join(QLatin1Char(' '));
    };
    // The header carries the signed-in user as 制单人, 已收金额 equal to the prepayment, 现金 as 结算方式, and
    // all three flags at 0.
    EXPECT_EQ(
        rowText(h, 0,
                {"机构编号", "客户编号", "客户名称", "店名", "制单人", "付款方式", "总货款额", "收款比率",
                 "预收款额", "已收金额", "收款帐号", "备注", "结算方式", "审批标志", "完成标志", "生成标志"}),
        QStringLiteral(
            "机构编号=18 客户编号=C001 客户名称=华联超市 店名=城东店 制单人=系统管理员 付款方式=月结 "
            "总货款额=175 收款比率=10 预收款额=17.5 已收金额=17.5 收款帐号=6222 备注=O'Neil 的单 "
            "结算方式=现金 审批标志=0 完成标志=0 生成标志=0"));
    EXPECT_EQ(h.field(0, QStringLiteral("填单日期")).asDate(), QDate(2026, 12, 12));
    // The delivery date stays two days after the order date, as proposed when the order was
    // started.
    EXPECT_EQ(h.field(0, QStringLiteral("交活日期")).asDate(), QDate(2026, 12, 14));

    const db::RowSet l = conn().query(
        QStringLiteral("Select * From Pro_订货单子表 Where 订单编号='PA20261212002' Order By 序号"));
    // Two of the four lines are stored; the one without a description and the one without a
    // quantity are left out.
    ASSERT_EQ(l.rowCount(), 2);
    const auto lineColumns = {"订单编号", "生产单号", "物料编号", "制作内容", "规格尺寸", "材料",  "单位",
                              "数量",     "单价",     "金额",     "已完成量", "已送数量", "工艺1", "工艺2",
                              "工艺3",    "工艺4",    "工艺5",    "工艺6",    "备注",     "状态"};
    // The stored line keeps the department name in 材料 and the picked process in 工艺1. 工艺6 repeats
    // the material number, and 状态 starts at 没有.
    EXPECT_EQ(
        rowText(l, 0, lineColumns),
        QStringLiteral("订单编号=PA20261212002 生产单号=PA20261212002-01 物料编号=M1 制作内容=喷绘1 "
                       "规格尺寸=1m×1m 材料=喷绘部 单位=平方 数量=2 单价=12.5 金额=25 已完成量=0 已送数量=0 "
                       "工艺1=覆膜 工艺2= 工艺3= 工艺4= 工艺5= 工艺6=M1 备注=第一行 状态=没有"));
    EXPECT_EQ(rowText(l, 1, lineColumns),
              QStringLiteral("订单编号=PA20261212002 生产单号=PA20261212002-03 物料编号=M3 制作内容=喷绘3 "
                             "规格尺寸=3m×1m 材料= 单位=平方 数量=4 单价=37.5 金额=150 已完成量=0 已送数量=0 "
                             "工艺1= 工艺2= 工艺3= 工艺4= 工艺5= 工艺6=M3 备注= 状态=没有"))
        << "the described line without quantity keeps its place (02) but is not stored";
    auto d = [](const db::RowSet& r, int row, const char* c) {
        return r.field(row, QString::fromUtf8(c)).asFloat();
    };
    // 25 + 150 = 175: the header total is the sum of the stored lines only.
    EXPECT_EQ(d(h, 0, "总货款额"), d(l, 0, "金额") + d(l, 1, "金额")) << "approval bills the stored lines";
    EXPECT_TRUE(logTexts().isEmpty()) << "order entry writes no log";

    // The window now shows the order as stored: the two stored lines, carrying their keys.
    ASSERT_EQ(w->lines()->rowCount(), 2);
    // After the save the lines model holds only the stored rows. Each is Stored, and its key
    // matches the 序号 the database gave that line, in the same order.
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(w->lines()->state(r), core::LinesModel::LineState::Stored);
        EXPECT_EQ(w->lines()->key(r).toLongLong(), l.field(r, QStringLiteral("序号")).value().toLongLong());
    }
}

TEST_P(OrderEntryTest, ASaveFailingOnTheThirdLineLeavesNothingAndKeepsTheInput)
{
    newOrderWithClient();
    // Five M1 lines of 1 to 5 pieces at 10, each with its own note, so the failing write can be
    // aimed at the third.
    for (int i = 1; i <= 5; ++i)
        addLine(QStringLiteral("M1"), i, 10, QStringLiteral("第%1行").arg(i));
    {
        // While this object lives, an INSERT into the line table whose 备注 is 第3行 fails. Normal
        // writes return once the block ends.
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Pro_订货单子表"),
                                    QStringLiteral("备注"), QStringLiteral("第3行"));
        click(w, "ToolButton3");
        // The header and the two lines written before the failure are undone with it, so both
        // tables stay empty. The window keeps its five lines and its client for another try.
        EXPECT_EQ(messages().lastText(), w->messages().saveFailed);
        EXPECT_EQ(count(QStringLiteral("Pro_订货单主表")), 0);
        EXPECT_EQ(count(QStringLiteral("Pro_订货单子表")), 0);
        EXPECT_TRUE(w->entering());
        EXPECT_EQ(w->lines()->rowCount(), 5);
        EXPECT_EQ(text("客户名称"), QStringLiteral("华联超市"));
    }
    // The same input, saved again without the failure, stores all five lines under the day's first
    // number.
    click(w, "ToolButton3");
    EXPECT_FALSE(w->entering());
    EXPECT_EQ(count(QStringLiteral("Pro_订货单子表 Where 订单编号='PA20261212001'")), 5);
}

TEST_P(OrderEntryTest, Screenshot)
{
    const QString dir = qEnvironmentVariable("ERP_SCREENSHOT_DIR");
    // Images are made only on SQLite, and only when a directory is named in the environment.
    if (dir.isEmpty() || backend() != db::Backend::SQLite)
        GTEST_SKIP() << "ERP_SCREENSHOT_DIR not set";
    w->resize(900, 520);
    newOrderWithClient();
    box("付款方式")->setText(QStringLiteral("月结"));
    w->accountBox()->setCurrentIndex(w->accountBox()->findData(QStringLiteral("6222")));
    addLine(QStringLiteral("M1"), 2, 12.5, QStringLiteral("加急"));
    addLine(QStringLiteral("M2"), 3, 25);
    addLine(QStringLiteral("M3"), 1.5, 37.5);
    // Department and process are set straight into the model, so the picture shows them without
    // opening pick lists.
    w->lines()->setValue(0, QStringLiteral("材料"), QStringLiteral("喷绘部"));
    w->lines()->setValue(0, QStringLiteral("工艺1"), QStringLiteral("覆膜"));
    box("收款比率")->setText(QStringLiteral("30"));
    // setText does not emit textEdited, so the signal is emitted by hand to drive the prepayment
    // from the rate as typing would.
    box("收款比率")->textEdited(QStringLiteral("30"));
    w->grid()->setCurrentIndex(w->lines()->index(1, 5));
    settle();
    // A short wait lets pending paints finish before the window is grabbed.
    QTest::qWait(200);
    EXPECT_TRUE(w->grab().save(QDir(dir).filePath(QStringLiteral("Pro_EnterOrderForm.png"))));
    // and as it stands once saved
    click(w, "ToolButton3");
    settle();
    QTest::qWait(200);
    EXPECT_TRUE(w->grab().save(QDir(dir).filePath(QStringLiteral("Pro_EnterOrderForm_saved.png"))));
}

TEST_P(OrderEntryTest, ARefusedRateGivesOneMessageNotASecondAboutTheBoxTabbedTo)
{
    newOrderWithClient();
    addLine(QStringLiteral("M1"), 4, 25);
    // Installed only around the typing and leaving, so each message shown meanwhile takes the
    // focus as a modal box would. The usual recorder is put back before the checks.
    FocusTakingMessages boxes;
    core::MessageService::install(&boxes);
    box("收款比率")->selectAll();
    type(box("收款比率"), QStringLiteral("-10"));
    EXPECT_EQ(text("预收款额"), QStringLiteral("-10.00")) << "the rate drives the prepayment as typed";
    // Leaving the rate refuses -10. The box that opens then takes the focus from 预收款额 and gives it
    // back, and that must not count as leaving 预收款额 and checking it again.
    leave(box("收款比率"));
    settle();
    core::MessageService::install(&messages());
    // The box took the focus from 预收款额 and gave it back, and the check put the cursor back
    // in the rate: neither is the user leaving 预收款额.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("预付款比率不能小于0，请重新填写！")});
    EXPECT_TRUE(box("收款比率")->hasFocus());
    EXPECT_EQ(text("收款比率"), QStringLiteral("0.00"));
    EXPECT_EQ(text("预收款额"), QStringLiteral("0.00"));
}

TEST_P(OrderEntryTest, RedoAndNewKeepThePaymentTermsAndTheAccount)
{
    newOrderWithClient();
    box("付款方式")->setText(QStringLiteral("月结"));
    w->accountBox()->setCurrentIndex(w->accountBox()->findData(QStringLiteral("6222")));
    // The chooser's text joins the account's name, number and type, separated by two spaces.
    EXPECT_EQ(w->accountBox()->currentText(), QStringLiteral("工行  6222  银行账户"));
    box("备注")->setText(QStringLiteral("加急"));
    addLine(QStringLiteral("M1"), 2, 10);
    // 重做 (ToolButton4) and 新建 (ToolButton1) both clear the client, the remark and the lines. Both
    // carry the payment terms and the account over to the next order.
    for (const char* button : {"ToolButton4", "ToolButton1"}) {
        click(w, button);
        EXPECT_EQ(text("付款方式"), QStringLiteral("月结")) << button;
        EXPECT_EQ(w->accountBox()->currentData().toString(), QStringLiteral("6222")) << button;
        EXPECT_TRUE(text("备注").isEmpty()) << button;
        EXPECT_TRUE(text("客户名称").isEmpty()) << button;
        EXPECT_EQ(w->lines()->rowCount(), 0) << button;
    }
    // With no lines left, the rate and the total are back to 0.00.
    EXPECT_EQ(text("收款比率"), QStringLiteral("0.00"));
    EXPECT_EQ(text("总货款额"), QStringLiteral("0.00"));
}

// 订货单录入 is opened after the menu's check of its function; its 新建 asks for no further
// right, so a clerk whose row holds no 新建 still enters orders.
TEST_P(OrderEntryTest, NewAsksForNoRightBeyondTheMenu)
{
    // The clerk's row loses 新建 for this function. The button must still start an order, and the
    // refusal message must not appear.
    withdrawRight(QStringLiteral("订货单录入"), QStringLiteral("新建"));
    click(w, "ToolButton1");
    EXPECT_TRUE(w->entering()) << messages().lastText().toStdString();
    EXPECT_FALSE(messages().contains(QStringLiteral("您没有被授权使用本功能，谢谢使用本系统！")));
}

TEST_P(OrderEntryTest, AQueryFilterOffersTheAccountsAndChoosesByKey)
{
    // A second account, 0001, sorts before 6222, so the chooser's order can be checked. Three
    // headers spread over the two accounts give counts of 2 and 1.
    conn().insert(QStringLiteral("Bas_帐户信息表"),
                  {{QStringLiteral("机构编号"), "18"},
                   {QStringLiteral("账户编号"), "0001"},
                   {QStringLiteral("账户名称"), QStringLiteral("现金")},
                   {QStringLiteral("账户类型"), QStringLiteral("现金账户")}});
    for (const auto& [number, account] : {std::pair{"PA1", "6222"}, {"PA2", "0001"}, {"PA3", "6222"}})
        conn().insert(QStringLiteral("Pro_订货单主表"), {{QStringLiteral("订单编号"), number},
                                                         {QStringLiteral("机构编号"), "18"},
                                                         {QStringLiteral("收款帐号"), account}});
    // The chooser loads accounts with the statement, keys each item by 账户编号, shows 账户名称, and puts
    // a blank item first.
    static const ChooserSource accounts = {
        .statement = "SELECT 账户编号, 账户名称 FROM Bas_帐户信息表 Where (机构编号=?) Order By 账户编号",
        .keyColumn = "账户编号",
        .text = "{账户名称}",
        .blankFirst = true,
    };
    QueryDescription d;
    d.component = "OrdersByAccount";
    d.select = "Select 订单编号, 收款帐号 From Pro_订货单主表";
    d.tables = {QStringLiteral("Pro_订货单主表")};
    // One Choose filter bound to 收款帐号, found again by its objectName.
    d.filters = {Filter{.kind = Filter::Kind::Choose,
                        .caption = "收款帐号:",
                        .column = "收款帐号",
                        .objectName = "ComboBox1",
                        .chooser = &accounts}};
    d.columns = {{"订单编号"}, {"收款帐号"}};
    d.orderBy = "订单编号";
    QueryForm list(d);
    auto* account = list.findChild<ChooserBox*>(QStringLiteral("ComboBox1"));
    ASSERT_NE(account, nullptr);
    QStringList shown;
    for (int i = 0; i < account->count(); ++i)
        shown << account->itemText(i);
    // The blank item comes first, then 现金 (0001) before 工行 (6222), following the statement's Order
    // By.
    EXPECT_EQ(shown, QStringList({QString(), QStringLiteral("现金"), QStringLiteral("工行")}));
    struct Case
    {
        const char* key;
        int rows;
    } cases[] = {{"", 3}, {"6222", 2}, {"0001", 1}};
    // An empty key applies no filter and shows all three orders. 6222 matches PA1 and PA3, and
    // 0001 matches only PA2.
    for (const Case& c : cases) {
        account->setKey(QString::fromUtf8(c.key));
        ASSERT_TRUE(list.runQuery());
        EXPECT_EQ(list.model()->rowCount(), c.rows) << c.key;
    }
}

TEST(LineRules, ALineTakesItsColourWhileItsRuleHolds)
{
    // Three columns, two of them quantities. The rule colours the line red while 数量 exceeds 库存数量.
    static const LineColumn columns[] = {
        {.column = "数量", .kind = LineKind::Quantity, .flags = Editable},
        {.column = "库存数量", .kind = LineKind::Quantity},
        {.column = "备注", .flags = Editable},
    };
    static const LineRule overStock[] = {{.column = "数量", .exceeds = "库存数量", .colour = Qt::red}};
    LinesModel lines(columns);
    lines.setRules(overStock);
    const int row = lines.appendLine();
    lines.setValue(row, QStringLiteral("库存数量"), 5);
    auto colour = [&](int column) { return lines.index(row, column).data(Qt::ForegroundRole); };
    struct Case
    {
        double quantity;
        bool red;
    } cases[] = {{3, false}, {5, false}, {5.5, true}, {0, false}};
    // Stock is 5. Quantities 3 and 5 stay uncoloured, since equal does not exceed; 5.5 turns the
    // line red, and 0 clears the colour again.
    for (const Case& c : cases) {
        lines.setValue(row, QStringLiteral("数量"), c.quantity);
        // Every column carries the colour, not only the two the rule compares. An uncoloured cell
        // returns an empty QVariant for the foreground role.
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(colour(column), c.red ? QVariant(QColor(Qt::red)) : QVariant()) << c.quantity << column;
    }
}

// Instantiates each TEST_P of the fixture once per database backend; the plain LineRules test runs
// once.
ERP_ON_EVERY_BACKEND(OrderEntryTest);

} // namespace
