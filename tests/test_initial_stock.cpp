// 库存初始化 through its window: the material list of a category, the value of what is on hand
// and on its way, the checks, the overwrite without a movement row, and a new choice for each
// save.
#include "admin/Sys_InitLibValueForm.h"
#include "core/ChooserBox.h"
#include "core/RowSetModel.h"
#include "tests/WindowTest.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using admin::Sys_InitLibValueForm;
using namespace core;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class InitialStockTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        addWarehouse(QStringLiteral("01"), s("原料仓"));
        for (const auto& [number, name] : {std::pair{"01", "纸张"}, std::pair{"02", "油墨"}})
            conn().insert(s("Bas_物料类别表"),
                          {{s("机构编号"), "18"}, {s("类别编号"), s(number)}, {s("类别名称"), s(name)}});
        for (const auto& [material, category] :
             {std::pair{"M1", "01"}, std::pair{"M2", "01"}, std::pair{"M3", "02"}})
            conn().insert(s("Bas_物料信息表"), {{s("机构编号"), "18"},
                                                {s("物料编号"), s(material)},
                                                {s("物料描述"), s(material) + s("料")},
                                                {s("单位"), s("张")},
                                                {s("类别编号"), s(category)},
                                                {s("仓库编号"), s("01")}});
        // M2 has a stock row with goods on their way.
        conn().insert(s("Lib_库存信息表"), {{s("机构编号"), "18"},
                                            {s("仓库编号"), s("01")},
                                            {s("物料编号"), s("M2")},
                                            {s("实有库存"), 5},
                                            {s("在途库存"), 2},
                                            {s("平均成本"), 1},
                                            {s("库存成本"), 7}});
    }

    int rowOf(Sys_InitLibValueForm* w, const char* material)
    {
        for (int r = 0; r < w->model()->rowCount(); ++r)
            if (w->model()->value(r, s("物料编号")).toString() == s(material))
                return r;
        return -1;
    }
    void typeFigures(Sys_InitLibValueForm* w, const QString& onHand, const QString& cost)
    {
        w->edit("实有库存")->setText(onHand);
        leave(w->edit("实有库存"));
        w->edit("平均成本")->setText(cost);
        leave(w->edit("平均成本"));
    }
    QString stockRow(const char* material)
    {
        const db::RowSet r = conn().query(
            s("Select 实有库存, 在途库存, 平均成本, 库存成本, 机构编号 From Lib_库存信息表 Where 物料编号=?"),
            {s(material)});
        if (r.isEmpty())
            return s("none");
        QStringList cells;
        for (int c = 0; c < r.columnCount(); ++c)
            cells << (c < 4 ? QString::number(r.value(0, c).toDouble()) : r.value(0, c).toString());
        return cells.join(QLatin1Char('|'));
    }
};

// The first category's materials are listed; choosing one fills its figures, a zero display
// empties on entry, the value counts the goods on their way; the save writes the stock row
// and no movement row, logs the quantity as displayed, and wants a new choice.
TEST_P(InitialStockTest, SaveWritesTheStockRowAndWantsANewChoice)
{
    auto* w = open<Sys_InitLibValueForm>();
    ASSERT_EQ(w->model()->rowCount(), 2);
    EXPECT_GE(rowOf(w, "M1"), 0);
    EXPECT_LT(rowOf(w, "M3"), 0);
    EXPECT_TRUE(w->noticeLabel()->text().startsWith(s("注意：本功能只能用于设置仓库期初数据")));

    w->save();
    EXPECT_EQ(messages().lastText(), s("请选择物料, 后输入库存数量与成本价再进行保存!"));

    w->chooseMaterial(rowOf(w, "M1"));
    EXPECT_EQ(w->edit("仓库名称")->text(), s("原料仓"));
    w->edit("平均成本")->setFocus();
    EXPECT_TRUE(w->edit("平均成本")->text().isEmpty()) << "0.000000 empties on entry";
    struct Case
    {
        const char* onHand;
        const char* cost;
        const char* message;
    };
    for (const Case& c :
         {Case{"", "2", "请输入库存数量, 再进行保存!"}, Case{"0", "2", "请输入库存数量, 再进行保存!"},
          Case{"3", "0", "请输入平均成本, 然后再进行保存!"}}) {
        typeFigures(w, s(c.onHand), s(c.cost));
        messages().clear();
        w->save();
        EXPECT_EQ(messages().lastText(), s(c.message)) << c.onHand << "/" << c.cost;
    }
    EXPECT_EQ(stockRow("M1"), s("none"));

    typeFigures(w, s("3.5"), s("0.123457"));
    messages().clear();
    w->save();
    EXPECT_EQ(messages().lastText(), s("库存信息设置成功! 可以设置其他物料!"));
    // Stored single precision, as the columns hold it.
    EXPECT_EQ(stockRow("M1"),
              QStringLiteral("3.5|0|%1|%2|18").arg(double(float(0.123457))).arg(double(float(0.4321))));
    EXPECT_EQ(count(s("Lib_库存变动表")), 0);
    EXPECT_EQ(logTexts().last(), s("库存初始化, 物料编号: M1 数量: 3.5"));

    messages().clear();
    w->save();
    EXPECT_EQ(messages().lastText(), s("请选择物料, 后输入库存数量与成本价再进行保存!"));
}

// A booked stock row is overwritten (no movement row), and its goods on their way are valued at
// the average cost.
TEST_P(InitialStockTest, OverwriteValuesTheGoodsOnTheirWay)
{
    auto* w = open<Sys_InitLibValueForm>();
    w->chooseMaterial(rowOf(w, "M2"));
    EXPECT_EQ(w->edit("实有库存")->text(), s("5.000"));
    typeFigures(w, s("10"), s("1.5"));
    EXPECT_EQ(w->valueLabel()->text(), s("18.00")) << "(10 + 2) × 1.5";
    w->save();
    EXPECT_EQ(stockRow("M2"), s("10|2|1.5|18|18"));
    EXPECT_EQ(count(s("Lib_库存变动表")), 0);

    // Another category lists its own materials.
    w->categoryBox()->setKey(s("02"));
    ASSERT_EQ(w->model()->rowCount(), 1);
    EXPECT_EQ(w->model()->value(0, s("物料编号")).toString(), s("M3"));
}

// A material whose stock row lies in another warehouse than its own is refused by the ledger:
// the refusal is the window's message, nothing is written and the figures typed stay.
TEST_P(InitialStockTest, LedgerRefusalIsShownAndKeepsTheInput)
{
    addWarehouse(QStringLiteral("02"), s("成品仓"));
    conn().insert(s("Lib_库存信息表"), {{s("机构编号"), "18"},
                                        {s("仓库编号"), s("02")},
                                        {s("物料编号"), s("M1")},
                                        {s("实有库存"), 4},
                                        {s("在途库存"), 0},
                                        {s("平均成本"), 1},
                                        {s("库存成本"), 4}});
    auto* w = open<Sys_InitLibValueForm>();
    w->chooseMaterial(rowOf(w, "M1"));
    typeFigures(w, s("6"), s("2.5"));
    messages().clear();
    w->save();
    EXPECT_EQ(messages().lastText(), s("物料 M1 的库存记录不在仓库 01 中, 请先在物料信息中重新保存该物料!"));
    EXPECT_EQ(stockRow("M1"), s("4|0|1|4|18"));
    EXPECT_EQ(w->edit("实有库存")->text(), s("6"));
    EXPECT_EQ(w->edit("平均成本")->text(), s("2.5"));
    EXPECT_EQ(w->edit("仓库名称")->text(), s("原料仓"));
    EXPECT_FALSE(logTexts().contains(s("库存初始化, 物料编号: M1 数量: 6")));
    // Still chosen: the save can be tried again without choosing the material anew.
    messages().clear();
    w->save();
    EXPECT_EQ(messages().lastText(), s("物料 M1 的库存记录不在仓库 01 中, 请先在物料信息中重新保存该物料!"));
}

ERP_ON_EVERY_BACKEND(InitialStockTest);

} // namespace
