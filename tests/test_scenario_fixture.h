/*
 * Sets up, for every scenario test, one small company under organisation 18: two warehouses, one
 * client, one provider, a cash and a bank account, and five materials, with the scenario day fixed
 * first. openingStock then takes the raw materials in through the in-library window. rowsOf
 * renders any query as "a|b|c" strings, which expectRows, expectStock and expectBalances compare
 * with hand-worked lists. expectConsistent asks the database check for findings and fails on any.
 */
#pragma once

// What the whole-job tests share: a small company's master data, the opening stock taken in
// through the in-library window, and the comparisons of the ledgers with figures worked out
// by hand.
#include "admin/DatabaseCheck.h"
#include "app/scenario/Driver.h"
#include "app/scenario/PurchaseSteps.h"
#include "tests/WindowTest.h"

#include <cmath>

namespace test {

// Source literals are read as UTF-8, so the Chinese table, column and value names reach Qt
// unchanged.
inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class ScenarioTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base setup runs before any insert, since everything below writes through conn().
        WindowTest::SetUp();
        // The day is set before any document is entered, so later numbers carry it, as in the job
        // test's first order PA20261201001.
        scenario::setDay(QDate(2026, 12, 1));
        addWarehouse(s("01"), s("原料仓"));
        addWarehouse(s("02"), s("成品仓"));
        conn().insert(s("Bas_客户信息表"), {{s("客户编号"), s("C001")},
                                            {s("客户名称"), s("华联超市")},
                                            {s("店名"), s("城东店")},
                                            {s("机构编号"), s("18")}});
        conn().insert(
            s("Bas_供应商信息表"),
            {{s("供应商编号"), s("H001")}, {s("供应商名称"), s("宏达材料")}, {s("机构编号"), s("18")}});
        struct Account
        {
            const char *number, *name, *type;
            double balance;
        } accounts[] = {{"1001", "现金", "现金账户", 1000}, {"6222", "工行", "银行账户", 5000}};
        for (const Account& a : accounts)
            conn().insert(s("Bas_帐户信息表"), {{s("机构编号"), s("18")},
                                                {s("账户编号"), s(a.number)},
                                                {s("账户名称"), s(a.name)},
                                                {s("账户类型"), s(a.type)},
                                                {s("账户余额"), a.balance}});
        struct Material
        {
            const char *number, *name, *unit, *warehouse;
            // Finished goods P1 and P2 sit in warehouse 02 with sale prices; raw materials R1–R3
            // sit in 01 at price 0, their cost coming only from notes.
            double price;
        } materials[] = {{"P1", "灯箱", "个", "02", 450},
                         {"P2", "喷绘", "平方", "02", 25},
                         {"R1", "亚克力板", "平方", "01", 0},
                         {"R2", "喷绘布", "平方", "01", 0},
                         {"R3", "油墨", "升", "01", 0}};
        for (const Material& m : materials)
            conn().insert(s("Bas_物料信息表"), {{s("机构编号"), s("18")},
                                                {s("物料编号"), s(m.number)},
                                                {s("物料描述"), s(m.name)},
                                                {s("规格"), s("标准")},
                                                {s("单位"), s(m.unit)},
                                                {s("库存单位"), s(m.unit)},
                                                {s("仓库编号"), s(m.warehouse)},
                                                {s("参考销价"), m.price}});
    }

    // 50 m² of board at 20.00, 200 m² of cloth at 6.00 and 10 l of ink at 80.00, bought for
    // cash from the registered provider.
    void openingStock()
    {
        // Cost 50×20=1000, 200×6=1200 and 10×80=800, the first stock the purchase test expects.
        scenario::enterInLibNote({.type = s("其他入库"),
                                  .source = s("期初"),
                                  .party = s("宏达材料"),
                                  .payment = s("即结"),
                                  .lines = {{s("R1"), 50, 20}, {s("R2"), 200, 6}, {s("R3"), 10, 80}}});
    }

    // The rows of a statement, "值|值|..."; numbers as the single-precision columns hold them,
    // to four decimals.
    QStringList rowsOf(const QString& sql)
    {
        const db::RowSet r = conn().query(sql);
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c) {
                const QVariant v = r.value(i, c);
                const int type = v.typeId();
                // Values are narrowed to float so they match what single-precision columns hold,
                // rounded to four decimals and printed with up to 12 digits without trailing
                // zeros: 0.5 shows "0.5", 1150 shows "1150".
                if (type == QMetaType::Double || type == QMetaType::Float)
                    cells << QString::number(std::round(double(float(v.toDouble())) * 10000) / 10000, 'g',
                                             12);
                else
                    cells << v.toString();
            }
            // A null or empty cell leaves an empty field, as in "H001|0|0||0|0".
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    void expectRows(const char* sql, const QStringList& expected)
    {
        // The statement goes into the failure message so a mismatch names its query.
        EXPECT_EQ(rowsOf(s(sql)), expected) << sql;
    }
    // "物料编号|仓库编号|实有库存|库存成本" of every stock row.
    void expectStock(const QStringList& expected)
    {
        expectRows("Select 物料编号, 仓库编号, 实有库存, 库存成本 From Lib_库存信息表 Order By 物料编号",
                   expected);
    }
    // "账户编号|账户余额" of every account.
    void expectBalances(const QStringList& expected)
    {
        expectRows("Select 账户编号, 账户余额 From Bas_帐户信息表 Order By 账户编号", expected);
    }
    // The consistency check finds nothing.
    void expectConsistent()
    {
        QStringList found;
        // All findings are gathered so one failure lists every one.
        for (const admin::Finding& f : admin::DatabaseCheck::run(conn()))
            found << f.line();
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    }
};

} // namespace test
