// The customer job end to end through the windows: the order with a prepayment, its approval,
// the production notes and theirs, a pick plan issuing at once, the finished goods sent to the
// warehouse and taken in, the delivery issuing them and the receipt that closes the order. After
// each step the ledgers hold what was worked out by hand, with the process control on and off.
#include "app/scenario/JobSteps.h"
#include "app/scenario/PurchaseSteps.h"
#include "tests/test_scenario_fixture.h"

namespace {

using namespace scenario;
using test::s;

class JobScenarioTest : public test::ScenarioTest
{
protected:
    void run(bool manualApproval);
};

void JobScenarioTest::run(bool manualApproval)
{
    setProcessControl(conn(), QStringLiteral("18"), manualApproval);
    openingStock();

    // 2 light boxes at 450.00 and 10 m² of print at 25.00: 1150.00, 300.00 of it paid ahead
    // into the bank.
    const QString order =
        enterOrder({.client = QStringLiteral("C001"),
                    .lines = {{QStringLiteral("P1"), 2, 450}, {QStringLiteral("P2"), 10, 25}},
                    .prepayment = 300,
                    .account = QStringLiteral("6222")});
    EXPECT_EQ(order, QStringLiteral("PA20261201001"));
    expectRows("Select 订单编号, 总货款额, 预收款额, 已收金额, 审批标志, 生成标志 From Pro_订货单主表",
               {"PA20261201001|1150|300|300|0|0"});
    expectRows("Select 生产单号, 数量, 金额, 已送数量, 状态 From Pro_订货单子表 Order By 序号",
               {"PA20261201001-01|2|900|0|没有", "PA20261201001-02|10|250|0|没有"});
    expectRows("Select Count(*) From Cas_应收款信息表", {"0"});

    approveOrder(order);
    // The receivable of the whole order, 300.00 of it received by the prepayment's receipt,
    // which the bank's journal shows.
    expectRows("Select 对应单号, 单据金额, 已收金额, 完成标志 From Cas_应收款信息表",
               {"PA20261201001|1150|300|0"});
    expectRows("Select 收款金额, 账号, 付款人, 收款类型 From Cas_收款单主表", {"300|6222|华联超市|预收货款"});
    expectRows("Select 账号, 借方金额, 贷方金额, 余额 From Cas_日记帐表 Order By 序号", {"6222|300|0|5300"});
    expectBalances({"1001|1000", "6222|5300"});

    const QStringList notes = generateNotes(order);
    ASSERT_EQ(notes, (QStringList{QStringLiteral("PA20261201001-01"), QStringLiteral("PA20261201001-02")}));
    // Generated notes wait for their approval whatever the control says (it governs notes
    // entered directly).
    expectRows("Select 生产单号, 订单数量, 审批标志, 通过标志, 入库状态, 送货状态 From Pro_生产单主表 Order "
               "By 生产单号",
               {"PA20261201001-01|2|0|0|没有|没有", "PA20261201001-02|10|0|0|没有|没有"});
    for (const QString& note : notes)
        approveNote(note);
    expectRows("Select 审批标志, 通过标志 From Pro_生产单主表 Order By 生产单号", {"1|1", "1|1"});

    // The light boxes take 3 m² of board at 20.00 and 0.5 l of ink at 80.00; the print 10 m²
    // of cloth at 6.00 (costs as the opening stock left them).
    const SavedPlan boxes =
        enterPickPlan({.note = notes[0], .lines = {{QStringLiteral("R1"), 3}, {QStringLiteral("R3"), 0.5}}});
    const SavedPlan print = enterPickPlan({.note = notes[1], .lines = {{QStringLiteral("R2"), 10}}});
    EXPECT_FALSE(boxes.outNote.isEmpty());
    EXPECT_FALSE(print.outNote.isEmpty());
    expectRows("Select 计划编号, 完成标志 From Pro_领料计划主表 Order By 计划编号",
               {boxes.plan + QStringLiteral("|1"), print.plan + QStringLiteral("|1")});
    expectRows("Select 物料编号, 需要数量, 单价, 金额合计 From Pro_领料计划子表 Order By 序号",
               {"R1|3|20|60", "R3|0.5|80|40", "R2|10|6|60"});
    expectStock({"R1|01|47|940", "R2|01|190|1140", "R3|01|9.5|760"});
    expectRows("Select 领料标志 From Pro_生产单主表 Order By 生产单号", {"1", "1"});

    // The light boxes come in at the note's price, both at once; the print in two parts.
    sendToWarehouse({.note = notes[0], .quantity = 2});
    sendToWarehouse({.note = notes[1], .quantity = 6});
    expectRows("Select 生产单号, 入库数量, 入库状态 From Pro_生产单主表 Order By 生产单号",
               {"PA20261201001-01|2|全部", "PA20261201001-02|6|部分"});
    sendToWarehouse({.note = notes[1], .quantity = 4});
    expectRows("Select 生产单号, 入库数量, 入库状态 From Pro_生产单主表 Order By 生产单号",
               {"PA20261201001-01|2|全部", "PA20261201001-02|10|全部"});
    expectStock({"P1|02|2|900", "P2|02|10|250", "R1|01|47|940", "R2|01|190|1140", "R3|01|9.5|760"});

    // One light box and all the print go out first, the other box a day later.
    enterDelivery({.client = QStringLiteral("C001"), .lines = {{notes[0], 1}, {notes[1], 10}}});
    expectRows("Select 生产单号, 已送数量, 状态 From Pro_订货单子表 Order By 序号",
               {"PA20261201001-01|1|部分", "PA20261201001-02|10|全部"});
    expectRows("Select 生产单号, 已送数量, 送货状态 From Pro_生产单主表 Order By 生产单号",
               {"PA20261201001-01|1|部分", "PA20261201001-02|10|全部"});
    expectStock({"P1|02|1|450", "P2|02|0|0", "R1|01|47|940", "R2|01|190|1140", "R3|01|9.5|760"});
    setDay(QDate(2026, 12, 2));
    enterDelivery({.client = QStringLiteral("C001"), .lines = {{notes[0], 1}}});
    expectRows("Select 生产单号, 已送数量, 状态 From Pro_订货单子表 Order By 序号",
               {"PA20261201001-01|2|全部", "PA20261201001-02|10|全部"});
    expectStock({"P1|02|0|0", "P2|02|0|0", "R1|01|47|940", "R2|01|190|1140", "R3|01|9.5|760"});

    // The rest, 850.00, in cash closes the receivable and the order.
    enterReceipt({.account = QStringLiteral("1001"),
                  .client = QStringLiteral("C001"),
                  .amount = 850,
                  .lines = {{order, 850}}});
    expectRows("Select 对应单号, 单据金额, 已收金额, 完成标志 From Cas_应收款信息表",
               {"PA20261201001|1150|1150|1"});
    expectRows("Select 已收金额, 完成标志 From Pro_订货单主表", {"1150|1"});
    expectRows("Select 账号, 借方金额, 贷方金额, 余额 From Cas_日记帐表 Order By 序号",
               {"6222|300|0|5300", "1001|850|0|1850"});
    expectBalances({"1001|1850", "6222|5300"});
    expectConsistent();
}

TEST_P(JobScenarioTest, WithTheProcessControlOn)
{
    run(true);
}

TEST_P(JobScenarioTest, WithTheProcessControlOff)
{
    run(false);
}

ERP_ON_EVERY_BACKEND(JobScenarioTest);

} // namespace
