// Purchasing end to end through the windows: the purchase note under the process control, its
// goods taken in with two 采购入库 notes "待付" (part, then the rest), and the two payables paid
// from the bank and in cash. After each step the ledgers hold what was worked out by hand.
#include "app/scenario/PurchaseSteps.h"
#include "tests/test_scenario_fixture.h"

namespace {

using namespace scenario;
using test::s;

class PurchaseScenarioTest : public test::ScenarioTest
{
protected:
    void run(bool manualApproval);
};

void PurchaseScenarioTest::run(bool manualApproval)
{
    setProcessControl(conn(), s("18"), manualApproval);
    openingStock();
    expectStock({"R1|01|50|1000", "R2|01|200|1200", "R3|01|10|800"});

    // 20 m² of board at 22.00 and 5 l of ink at 90.00: 890.00.
    const QString note =
        enterPurchaseNote({.provider = s("H001"), .lines = {{s("R1"), 20, 22}, {s("R3"), 5, 90}}});
    EXPECT_EQ(note.size(), 13);
    expectRows("Select 供应商编号, 审批标志, 通过标志, 审批人, 入库标志, 完成标志 From Pur_采购单主表",
               {manualApproval ? "H001|0|0||0|0" : "H001|1|1|系统自动|0|0"});
    expectRows("Select 物料编号, 采购数量, 单价, 金额合计, 已到货量 From Pur_采购单子表 Order By 序号",
               {"R1|20|22|440|0", "R3|5|90|450|0"});

    // 12 m² of the board first: 264.00 owed.
    const QString first = enterInLibNote(
        {.type = s("采购入库"), .source = note, .payment = s("待付"), .lines = {{s("R1"), 12}}});
    expectRows("Select 物料编号, 已到货量 From Pur_采购单子表 Order By 序号", {"R1|12", "R3|0"});
    expectRows("Select 入库标志, 完成标志, 到货金额 From Pur_采购单主表", {"1|0|264"});
    expectRows("Select 供应商编号, 入库单号, 对应单号, 单据金额, 已付金额, 完成标志 From Cas_应付款信息表",
               {QStringLiteral("H001|%1|%2|264|0|0").arg(first, note)});
    expectStock({"R1|01|62|1264", "R2|01|200|1200", "R3|01|10|800"});

    // The rest, 8 m² and the ink: 626.00 owed, the purchase complete.
    const QString second = enterInLibNote({.type = s("采购入库"), .source = note, .payment = s("待付")});
    expectRows("Select 物料编号, 已到货量 From Pur_采购单子表 Order By 序号", {"R1|20", "R3|5"});
    expectRows("Select 入库标志, 完成标志, 到货金额 From Pur_采购单主表", {"1|1|890"});
    expectRows("Select 入库单号, 单据金额, 已付金额, 完成标志 From Cas_应付款信息表 Order By 序号",
               {first + s("|264|0|0"), second + s("|626|0|0")});
    expectStock({"R1|01|70|1440", "R2|01|200|1200", "R3|01|15|1250"});
    expectRows("Select 类型编号, 单据类型, 入库数量 From Lib_库存变动表 Order By 序号",
               {"104|入库单|50", "104|入库单|200", "104|入库单|10", "101|入库单|12", "101|入库单|8",
                "101|入库单|5"});

    // 500.00 from the bank settles the first and 236.00 of the second; 390.00 in cash the rest.
    enterPayment(
        {.account = s("6222"), .provider = s("H001"), .amount = 500, .lines = {{first, 264}, {second, 236}}});
    expectRows("Select 入库单号, 已付金额, 完成标志 From Cas_应付款信息表 Order By 序号",
               {first + s("|264|1"), second + s("|236|0")});
    expectBalances({"1001|1000", "6222|4500"});
    enterPayment({.account = s("1001"), .provider = s("H001"), .amount = 390, .lines = {{second, 390}}});
    expectRows("Select 入库单号, 已付金额, 完成标志 From Cas_应付款信息表 Order By 序号",
               {first + s("|264|1"), second + s("|626|1")});
    expectRows("Select 账号, 借方金额, 贷方金额, 余额 From Cas_日记帐表 Order By 序号",
               {"6222|0|500|4500", "1001|0|390|610"});
    expectBalances({"1001|610", "6222|4500"});
    expectConsistent();
}

TEST_P(PurchaseScenarioTest, WithTheProcessControlOn)
{
    run(true);
}

TEST_P(PurchaseScenarioTest, WithTheProcessControlOff)
{
    run(false);
}

ERP_ON_EVERY_BACKEND(PurchaseScenarioTest);

} // namespace
