// The pick lists against one small database: what each offers on loading and on a search,
// the other organisation never, the warehouse under stock take never, a typed quote or
// percent sign found as typed; the lookup box a field becomes in a record window; the
// out-library pick of a material without a stock row.
#include "app/AppModule.h"
#include "app/MainForm.h"
#include "core/ColumnChooser.h"
#include "core/LookupBox.h"
#include "core/PickListForm.h"
#include "core/RecordEditForm.h"
#include "core/RowSetModel.h"
#include "db/Schema.h"
#include "masterdata/PickLists.h"
#include "tests/WindowTest.h"

#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTemporaryDir>

namespace {

using core::Condition;
using masterdata::pickList;

// Fixture for the pick-list tests: each test starts from the rows seed writes for organisations 18
// and 19, and any pick-list window still open is deleted before the base teardown.
class PickListsTest : public test::WindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture's setup runs before seed, which writes through conn().
        WindowTest::SetUp();
        seed();
    }

    void TearDown() override
    {
        // A test that stops on a failed assertion can leave a list open; each list's component
        // name is looked up here and whatever form is found is deleted, so the next test starts
        // with no stray window.
        for (const core::PickList* list : masterdata::pickLists())
            delete core::PickListForm::find(QString::fromUtf8(list->component));
        WindowTest::TearDown();
    }

    // Builds one row from a comma-separated column string and a value list, paired by position.
    // Names are trimmed, so "a, b" works. QVariantList::value gives a null QVariant past the end,
    // so {"x"} against "a,b" stores a="x" and b=null.
    void add(const char* table, const char* columns, const QVariantList& values)
    {
        db::Values row;
        const QStringList names = QString::fromUtf8(columns).split(QLatin1Char(','));
        for (int i = 0; i < names.size(); ++i)
            row.append({names[i].trimmed(), values.value(i)});
        conn().insert(QString::fromUtf8(table), row);
    }

    // Organisation 18's rows, one of organisation 19 in nearly every table. Names carry a
    // quote, a percent sign and an underscore, as users type them.
    void seed()
    {
        // Every table gets rows of both organisations. The expected results in the tests list only
        // 18's rows, which is how the tests show that 19's rows never appear.
        const QString o18 = QStringLiteral("18"), o19 = QStringLiteral("19");
        const char* clients = "机构编号,客户编号,客户名称,店名";
        add("Bas_客户信息表", clients, {o18, "C001", "华美广告", "华美店"});
        // The quote in this name is what the "'" search cases must find as typed.
        add("Bas_客户信息表", clients, {o18, "C002", "老王's 灯箱", "王记"});
        // The percent sign must match only itself; the empty shop name is still a valid row.
        add("Bas_客户信息表", clients, {o18, "C003", "100%满意", ""});
        add("Bas_客户信息表", clients, {o19, "C901", "华美分部", ""});
        const char* providers = "机构编号,供应商编号,供应商名称,帐号";
        add("Bas_供应商信息表", providers, {o18, "P001", "纸业公司", "6222"});
        // The underscore must match only itself, so the "_" search finds P002 alone.
        add("Bas_供应商信息表", providers, {o18, "P002", "油墨_厂", ""});
        add("Bas_供应商信息表", providers, {o19, "P901", "纸业分部", ""});
        addWarehouse(QStringLiteral("1801"), QStringLiteral("原料仓"));
        addWarehouse(QStringLiteral("1802"), QStringLiteral("成品仓"));
        addWarehouse(QStringLiteral("1803"), QStringLiteral("盘点中仓"));
        addWarehouse(QStringLiteral("1901"), QStringLiteral("分部仓"), o19);
        // Marks 1803 as under stock take. The warehouse list leaves it out (1801 and 1802 only),
        // but a record that already stores 1803 still shows its name.
        conn().exec(QStringLiteral("Update Bas_仓库信息表 Set 盘点标志=1 Where 仓库编号='1803'"));
        const char* sorts = "机构编号,类别编号,类别名称";
        add("Bas_物料类别表", sorts, {o18, "001", "纸张"});
        add("Bas_物料类别表", sorts, {o18, "002", "油墨"});
        add("Bas_物料类别表", sorts, {o19, "001", "分部纸张"});
        const char* materials = "机构编号,物料编号,物料描述,规格,单位,类别编号,仓库编号,客户编号,物料类型";
        add("Bas_物料信息表", materials, {o18, "M001", "铜版纸", "A4", "张", "001", "1801", "C001", "原料"});
        // M002's quote and M003's percent sign are found by the "5'" and "0%" searches, one row
        // each.
        add("Bas_物料信息表", materials,
            {o18, "M002", "5' 灯箱布", "3.2米", "米", "002", "1802", "", "原料"});
        add("Bas_物料信息表", materials, {o18, "M003", "50%透明膜", "", "卷", "002", "1803", "", "原料"});
        add("Bas_物料信息表", materials, {o19, "M901", "分部铜版纸", "", "张", "001", "1901", "", ""});
        const char* depts = "机构编号,部门编号,部门名称,部门主管";
        add("Bas_部门信息表", depts, {o18, "1801", "生产部", "李四"});
        add("Bas_部门信息表", depts, {o18, "1802", "业务部", "张三"});
        add("Bas_部门信息表", depts, {o19, "1901", "分部生产部", ""});
        const char* dict = "机构编号,项目,名称";
        add("Bas_数据字典表", dict, {o18, "物料类型设置", "原料"});
        add("Bas_数据字典表", dict, {o18, "付款方式设置", "月结"});
        add("Bas_数据字典表", dict, {o18, "物料类型设置", "成品"});
        add("Bas_数据字典表", dict, {o19, "物料类型设置", "半成品"});
        const char* employees = "机构编号,员工编号,员工姓名,职务";
        add("HR_员工信息表", employees, {o18, "E1801", "李四", "设计"});
        add("HR_员工信息表", employees, {o18, "E1802", "张三", "经理"});
        add("HR_员工信息表", employees, {o19, "E1901", "王五", ""});
        const char* accounts = "机构编号,账户编号,账户名称,账户类型";
        add("Bas_帐户信息表", accounts, {o18, "A01", "现金", "现金账户"});
        add("Bas_帐户信息表", accounts, {o18, "A02", "工行", "银行账户"});
        add("Bas_帐户信息表", accounts, {o19, "A91", "分部现金", "现金账户"});
        const char* receivables = "机构编号,客户编号,对应单号,订单编号,单据金额,已收金额,完成标志";
        // DD2 is fully received (完成标志=1), so the receivable list offers DD1 and DD3. DD9 belongs
        // to organisation 19.
        add("Cas_应收款信息表", receivables, {o18, "C001", "DD1", "DD1", 100.0, 40.0, 0});
        add("Cas_应收款信息表", receivables, {o18, "C001", "DD2", "DD2", 50.0, 50.0, 1});
        add("Cas_应收款信息表", receivables, {o18, "C002", "DD3", "DD3", 80.0, 0.0, 0});
        add("Cas_应收款信息表", receivables, {o19, "C901", "DD9", "DD9", 10.0, 0.0, 0});
        const char* payables = "机构编号,供应商编号,入库单号,对应单号,单据金额,已付金额,完成标志";
        // RK2 is settled, so the payable list filtered to P001 gives RK1 alone.
        add("Cas_应付款信息表", payables, {o18, "P001", "RK1", "CG1", 30.0, 0.0, 0});
        add("Cas_应付款信息表", payables, {o18, "P001", "RK2", "CG1", 20.0, 20.0, 1});
        add("Cas_应付款信息表", payables, {o19, "P901", "RK9", "CG9", 5.0, 0.0, 0});
        const char* plans = "机构编号,计划编号,生产单号,完成标志";
        // LL2 is complete, so the plan list gives LL3 and LL1. The search "DD1" narrows that to
        // LL1 through its 生产单号.
        add("Pro_领料计划主表", plans, {o18, "LL1", "DD1-01", 0});
        add("Pro_领料计划主表", plans, {o18, "LL2", "DD1-02", 1});
        add("Pro_领料计划主表", plans, {o18, "LL3", "DD3-01", 0});
        add("Pro_领料计划主表", plans, {o19, "LL9", "DD9-01", 0});
        const char* deliveries = "机构编号,送货单号,客户编号,出库标志";
        // SH2 has already left the library, so the delivery list offers SH3 and SH1. The quote
        // search reaches SH3 through client C002's name.
        add("Pro_生产送货单主表", deliveries, {o18, "SH1", "C001", 0});
        add("Pro_生产送货单主表", deliveries, {o18, "SH2", "C001", 1});
        add("Pro_生产送货单主表", deliveries, {o18, "SH3", "C002", 0});
        add("Pro_生产送货单主表", deliveries, {o19, "SH9", "C901", 0});
        const char* sales = "机构编号,销售单号,客户名称,完成标志";
        // XS2 is complete, leaving XS1 for organisation 18.
        add("Sel_销售单主表", sales, {o18, "XS1", "散客", 0});
        add("Sel_销售单主表", sales, {o18, "XS2", "散客", 1});
        add("Sel_销售单主表", sales, {o19, "XS9", "散客", 0});
        const char* requests = "机构编号,申请编号,申请部门,出库标志,通过标志";
        // A request stores its department by name; another organisation's department of that
        // name is not the one.
        add("Bas_部门信息表", depts, {o19, "1902", "生产部", ""});
        // SQ2 is not approved and SQ3 has already gone out; only SQ1 passes both caller
        // conditions. The unfiltered department-name case expects 生产部, 业务部, 生产部: three rows, none
        // doubled by organisation 19's 生产部.
        add("Lib_其他出库申请单主表", requests, {o18, "SQ1", "生产部", 0, 1});
        add("Lib_其他出库申请单主表", requests, {o18, "SQ2", "业务部", 0, 0});
        add("Lib_其他出库申请单主表", requests, {o18, "SQ3", "生产部", 1, 1});
        add("Lib_其他出库申请单主表", requests, {o19, "SQ9", "分部生产部", 0, 1});
        // Links each production order to a client. Searching 老王 on the send-to-library list finds
        // SK4 via DD3-01, then C002, then "老王's 灯箱".
        add("Pro_生产单主表", "机构编号,生产单号,客户编号", {o18, "DD1-01", "C001"});
        add("Pro_生产单主表", "机构编号,生产单号,客户编号", {o18, "DD3-01", "C002"});
        const char* sendLib = "机构编号,送库编号,生产单号,入库标志,完成标志";
        // Of organisation 18's notes, SK2 is already in the library. SK3 is complete but still has
        // 入库标志 0, so the 入库标志=0 condition alone keeps SK1, SK3 and SK4, yet the list shows SK1 and
        // SK4.
        add("Pro_生产送库单主表", sendLib, {o18, "SK1", "DD1-01", 0, 0});
        add("Pro_生产送库单主表", sendLib, {o18, "SK2", "DD1-01", 1, 0});
        add("Pro_生产送库单主表", sendLib, {o18, "SK3", "DD3-01", 0, 1});
        add("Pro_生产送库单主表", sendLib, {o18, "SK4", "DD3-01", 0, 0});
        add("Pro_生产送库单主表", sendLib, {o19, "SK9", "DD9-01", 0, 0});
        const char* purchases = "机构编号,采购单号,供应商编号,通过标志,入库标志";
        // CG3 is unapproved. CG1 has two lines, which the approved-notes case expects as one row.
        add("Pur_采购单主表", purchases, {o18, "CG1", "P001", 1, 0});
        add("Pur_采购单主表", purchases, {o18, "CG2", "P002", 1, 0});
        add("Pur_采购单主表", purchases, {o18, "CG3", "P002", 0, 0});
        add("Pur_采购单主表", purchases, {o19, "CG9", "P901", 1, 0});
        const char* purchaseLines = "采购单号,物料编号";
        // The "%" search finds CG2 through M003 "50%透明膜". The "纸" search finds CG1 through M001 or
        // its provider.
        add("Pur_采购单子表", purchaseLines, {"CG1", "M001"});
        add("Pur_采购单子表", purchaseLines, {"CG1", "M002"});
        add("Pur_采购单子表", purchaseLines, {"CG2", "M003"});
        add("Pur_采购单子表", purchaseLines, {"CG9", "M901"});
        const char* returns = "机构编号,购退单号,供应商编号,通过标志,出库标志";
        // GT2 is unapproved. GT1 carries M002 "5' 灯箱布", which the "灯箱" search finds.
        add("Pur_购退单主表", returns, {o18, "GT1", "P001", 1, 0});
        add("Pur_购退单主表", returns, {o18, "GT2", "P001", 0, 0});
        add("Pur_购退单主表", returns, {o18, "GT3", "P002", 1, 0});
        add("Pur_购退单子表", "购退单号,物料编号", {"GT1", "M002"});
        add("Pur_购退单子表", "购退单号,物料编号", {"GT1", "M001"});
        add("Pur_购退单子表", "购退单号,物料编号", {"GT3", "M003"});
        const char* outsourced = "机构编号,委外单号,生产单号,供应商编号,物料编号,返还标志";
        // WW2 is already returned, so the outsourcing list offers WW1 and WW3.
        add("Pro_委外加工单主表", outsourced, {o18, "WW1", "DD1-01", "P001", "M001", 0});
        add("Pro_委外加工单主表", outsourced, {o18, "WW2", "DD1-01", "P002", "M002", 1});
        add("Pro_委外加工单主表", outsourced, {o18, "WW3", "DD3-01", "P002", "M003", 0});
        add("Pro_委外加工单主表", outsourced, {o19, "WW9", "DD9-01", "P901", "M901", 0});
    }

    // Reads one column from every row of the form's model, in model order. The expectations
    // compare order as well as content.
    static QStringList shown(core::QueryForm* w, const QString& column)
    {
        QStringList out;
        for (int r = 0; r < w->model()->rowCount(); ++r)
            out << w->model()->value(r, column).toString();
        return out;
    }
};

// One check of a list. The form is loaded with extra; if word is not empty, it is typed and
// queried. Then column is compared to expected. If searchIn is null, the drop-down keeps its
// default.
struct Case
{
    const char* component;
    QList<Condition> extra; // the caller's conditions
    const char* word;       // typed into the search box; empty: the load
    const char* column;     // shown rows, by this column
    QStringList expected;
    const char* searchIn = nullptr; // the drop-down's choice, by its title
};

// Turns UTF-8 literals into a QStringList, so expected values compare as QStrings.
QStringList keys(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* k : list)
        out << QString::fromUtf8(k);
    return out;
}

// An equality condition on a column, given as table-qualified text.
Condition eq(const char* column, const QVariant& value)
{
    return Condition::equals(QString::fromUtf8(column), value);
}

TEST_P(PickListsTest, EachListLoadsAndSearchesItsOrganisationsRows)
{
    // The case with "' OR '1'='1" expects no row. The typed text is compared as a value, so the
    // quotes match nothing.
    const QList<Case> cases{
        {"Pub_ListClientForm", {}, "", "客户编号", keys({"C001", "C002", "C003"})},
        {"Pub_ListClientForm",
         core::parameterConditions(masterdata::clientList(), QStringLiteral("老王's 灯箱")), "", "客户编号",
         keys({"C002"})},
        {"Pub_ListClientForm", {}, "华美", "客户编号", keys({"C001"})},
        {"Pub_ListClientForm", {}, "'", "客户编号", keys({"C002"})},
        {"Pub_ListClientForm", {}, "%", "客户编号", keys({"C003"})},
        {"Pub_ListClientForm", {}, "' OR '1'='1", "客户编号", {}},
        {"Pub_ListProviderForm", {}, "", "供应商编号", keys({"P001", "P002"})},
        {"Pub_ListProviderForm", {}, "_", "供应商编号", keys({"P002"})},
        {"Pub_ListMaterialInfoForm", {}, "", "物料编号", keys({"M001", "M002", "M003"})},
        {"Pub_ListMaterialInfoForm", {eq("Bas_物料信息表.客户编号", "C001")}, "", "物料编号", keys({"M001"})},
        {"Pub_ListMaterialInfoForm", {}, "5'", "物料编号", keys({"M002"})},
        {"Pub_ListMaterialInfoForm", {}, "0%", "物料编号", keys({"M003"})},
        // The category's name is the organisation's own.
        {"Pub_ListMaterialInfoForm", {}, "铜版", "类别名称", keys({"纸张"})},
        {"Pub_ListMaterSortForm", {}, "", "类别编号", keys({"001", "002"})},
        {"Pub_ListMaterSortForm",
         core::parameterConditions(masterdata::materSortList(), QStringLiteral("油墨")), "", "类别编号",
         keys({"002"})},
        {"Pub_ListLibBoxForm", {}, "", "仓库编号", keys({"1801", "1802"})},
        {"Pub_ListLibBoxForm", {}, "盘点", "仓库编号", {}},
        {"Pub_ListDeptForm", {}, "", "部门编号", keys({"1801", "1802"})},
        {"Pub_ListDeptForm", {}, "业务", "部门编号", keys({"1802"}), "部门名称"},
        {"Pub_ListDataDictForm",
         core::parameterConditions(masterdata::dataDictList(), QStringLiteral("物料类型设置")), "", "名称",
         keys({"原料", "成品"})},
        {"Pub_ListEmployeeInfoForm", {}, "", "员工编号", keys({"E1802", "E1801"})},
        {"Pub_ListBankCodeForm", {}, "", "账户编号", keys({"A01", "A02"})},
        {"Pub_ListMustGetListForm", {}, "", "对应单号", keys({"DD1", "DD3"})},
        {"Pub_ListMustGetListForm", {eq("Cas_应收款信息表.客户编号", "C001")}, "", "对应单号", keys({"DD1"})},
        {"Pub_ListPayOutListForm",
         {eq("Cas_应付款信息表.供应商编号", "P001")},
         "",
         "入库单号",
         keys({"RK1"})},
        {"Pub_ListDrawPlanNoteForm", {}, "", "计划编号", keys({"LL3", "LL1"})},
        {"Pub_ListDrawPlanNoteForm", {}, "DD1", "计划编号", keys({"LL1"})},
        {"Pub_ListSendGoodsNoteForm", {}, "", "送货单号", keys({"SH3", "SH1"})},
        {"Pub_ListSendGoodsNoteForm", {}, "'", "送货单号", keys({"SH3"})},
        {"Pub_ListSellNoteForm", {}, "", "销售单号", keys({"XS1"})},
        {"Pub_ListOtherRequestForm",
         {eq("Lib_其他出库申请单主表.出库标志", 0), eq("Lib_其他出库申请单主表.通过标志", 1)},
         "",
         "申请编号",
         keys({"SQ1"})},
        {"Pub_ListOtherRequestForm", {}, "", "部门名称", keys({"生产部", "业务部", "生产部"})},
        {"Pub_ListSendLibNoteForm",
         {eq("Pro_生产送库单主表.入库标志", 0)},
         "",
         "送库编号",
         keys({"SK1", "SK4"})},
        {"Pub_ListSendLibNoteForm",
         {eq("Pro_生产送库单主表.入库标志", 0)},
         "老王",
         "送库编号",
         keys({"SK4"})},
        // One row per note, however many of its lines match.
        {"Pub_ListPurchasNoteForm", {eq("Pur_采购单主表.通过标志", 1)}, "", "采购单号", keys({"CG1", "CG2"})},
        {"Pub_ListPurchasNoteForm", {}, "%", "采购单号", keys({"CG2"})},
        {"Pub_ListPurchasNoteForm", {}, "纸", "采购单号", keys({"CG1"})},
        {"Pub_ListPurchasExitForm",
         {eq("Pur_购退单主表.通过标志", 1), eq("Pur_购退单主表.出库标志", 0)},
         "",
         "购退单号",
         keys({"GT1", "GT3"})},
        {"Pub_ListPurchasExitForm", {}, "灯箱", "购退单号", keys({"GT1"})},
        {"Pub_ListWWProductNoteForm", {}, "", "委外单号", keys({"WW1", "WW3"})},
        {"Pub_ListWWProductNoteForm", {}, "墨_", "委外单号", keys({"WW3"}), "供应商名称"},
        {"Pub_ListWWProductNoteForm", {}, "铜版", "委外单号", keys({"WW1"}), "物料描述"},
        {"Pub_ListWWProductNoteForm", {}, "DD3", "委外单号", keys({"WW3"}), "生产单号"},
    };
    // Counts changes of component between consecutive cases. This equals the number of lists only
    // while each component's cases stay together. Splitting them would count a list twice and fail
    // the last check.
    int lists = 0;
    QString last;
    for (const Case& c : cases) {
        // Names the case in any failure: the component and the searched word.
        SCOPED_TRACE(std::string(c.component) + " / " + c.word);
        const core::PickList* list = pickList(QString::fromUtf8(c.component));
        ASSERT_NE(list, nullptr);
        if (last != QString::fromUtf8(c.component))
            ++lists;
        last = QString::fromUtf8(c.component);
        // A fresh form for each case, so no search text or column choice carries over from the
        // case before.
        core::PickListForm form(*list);
        form.load(c.extra);
        // An empty word means the case checks the load alone.
        if (*c.word) {
            ASSERT_NE(form.searchBox(), nullptr);
            if (c.searchIn) {
                ASSERT_NE(form.searchColumnBox(), nullptr);
                // The drop-down entry is found by its visible title. A missing title fails here
                // instead of searching the wrong column.
                const int i = form.searchColumnBox()->findText(QString::fromUtf8(c.searchIn));
                ASSERT_GE(i, 0) << c.searchIn;
                form.searchColumnBox()->setCurrentIndex(i);
            }
            form.searchBox()->setText(QString::fromUtf8(c.word));
            // Typing alone is not relied on; the query runs explicitly and must report success.
            ASSERT_TRUE(form.runQuery());
        }
        EXPECT_EQ(shown(&form, QString::fromUtf8(c.column)), c.expected);
        // Each case must finish without any message, so a failed query shows up here too.
        EXPECT_TRUE(messages().entries().isEmpty()) << messages().lastText().toStdString();
    }
    // Every list in masterdata::pickLists() has at least one case above.
    EXPECT_EQ(lists, masterdata::pickLists().size()) << "every list has its cases";
}

// What the lists name exists: tables, columns, search columns, key and text.
TEST_P(PickListsTest, ListsNameWhatTheSchemaHolds)
{
    // Checks every column a list names against the standard schema.
    const db::Schema& schema = db::Schema::standard();
    // A name with a dot at position above 0 is split into table and column. The table must be one
    // of the list's tables, and the schema must hold the column. For example, "Bas_物料信息表.客户编号"
    // passes only if Bas_物料信息表 is in list.tables. An unqualified name passes if any of the list's
    // tables has it.
    auto known = [&](const core::PickList& list, const QString& column) {
        const int dot = column.indexOf(QLatin1Char('.'));
        if (dot > 0)
            return list.tables.contains(column.left(dot)) &&
                   schema.column(column.left(dot), column.mid(dot + 1));
        for (const QString& t : list.tables)
            if (schema.column(t, column))
                return true;
        return false;
    };
    QStringList components;
    for (const core::PickList* list : masterdata::pickLists()) {
        const QString name = QString::fromUtf8(list->component);
        components << name;
        EXPECT_TRUE(name.startsWith(QLatin1String("Pub_List")) && name.endsWith(QLatin1String("Form")))
            << name.toStdString();
        // Gathers every column the list uses: organisation, search, grid, key/text/parameter and
        // fixed conditions.
        QStringList columns{QString::fromUtf8(list->organisationColumn)};
        columns << list->searchColumns;
        for (const core::GridColumn& g : list->columns)
            columns << g.name();
        // Key, text and parameter are optional; null entries are skipped, not checked.
        for (const char* c : {list->keyColumn, list->textColumn, list->parameterColumn})
            if (c)
                columns << QString::fromUtf8(c);
        for (const core::Condition& c : list->fixed)
            columns << c.column;
        for (const QString& c : columns)
            EXPECT_TRUE(known(*list, c)) << name.toStdString() << ": " << c.toStdString();
        // Key and text come as a pair: both set or both null.
        EXPECT_EQ(list->keyColumn == nullptr, list->textColumn == nullptr) << name.toStdString();
    }
    components.removeDuplicates();
    // There are 19 distinct component names. The first test's count of lists with cases must
    // agree.
    EXPECT_EQ(components.size(), 19);
}

// A lookup field in a record window: the stored key shows as its name (a warehouse under
// stock take too), a pick from the list opened with the window's caption as its tag writes
// the key, and the save stores the key.
const core::Field kMaterialFields[] = {
    {.column = "物料编号", .caption = "物料编号:", .objectName = "Edit1", .flags = core::InGrid},
    {.column = "物料描述", .caption = "物料描述:", .objectName = "Edit2", .at = {0, 1}},
    {.column = "仓库编号",
     .caption = "存贮仓库:",
     .objectName = "LookupBox1",
     .editor = core::Editor::Lookup,
     .at = {1, 0},
     .pick = &masterdata::libBoxList()},
    {.column = "物料类型",
     .caption = "物料类型:",
     .objectName = "LookupBox2",
     .editor = core::Editor::Lookup,
     .at = {1, 1},
     .pick = &masterdata::dataDictList(),
     .pickTag = "物料信息设置_类型",
     .pickParameter = "物料类型设置"},
};
// A record window over Bas_物料信息表 keyed by 物料编号. Its caption, 物料信息设置, becomes the warehouse list's
// tag and title. The log texts fill {物料编号} from the record.
const core::RecordForm kMaterialForm = {
    .component = "Test_MaterialForm",
    .caption = "物料信息设置",
    .table = "Bas_物料信息表",
    .key = "物料编号",
    .fields = kMaterialFields,
    .log = {.onNew = "新建物料{物料编号}", .onModify = "修改物料{物料编号}", .deleteName = "物料描述"},
};

// Binds RecordEditForm to kMaterialForm with a default constructor, so open<> can create it.
class MaterialTestForm : public core::RecordEditForm
{
public:
    MaterialTestForm() : RecordEditForm(kMaterialForm) {}
};

TEST_P(PickListsTest, LookupFieldShowsTheNameAndStoresThePickedKey)
{
    // Both lookup boxes are found by the object names given in kMaterialFields.
    auto* w = open<MaterialTestForm>();
    auto* warehouse = w->findChild<core::LookupBox*>(QStringLiteral("LookupBox1"));
    auto* kind = w->findChild<core::LookupBox*>(QStringLiteral("LookupBox2"));
    ASSERT_TRUE(warehouse && kind);
    // M003 lies in the warehouse under stock take.
    w->reloadList(QStringLiteral("M003"));
    // Modify state is needed for the lookups to accept picks and for saveRecord to write.
    w->modifyRecord();
    ASSERT_EQ(w->state(), core::RecordEditForm::State::Modify);
    EXPECT_EQ(warehouse->key().toString(), u"1803");
    EXPECT_EQ(warehouse->text(), u"盘点中仓") << "a stored key shows its name whatever the list offers";
    // The type field shows the stored dictionary name.
    EXPECT_EQ(kind->text(), u"原料");

    // A double-click on the text box opens the field's list.
    QTest::mouseDClick(warehouse->textBox(), Qt::LeftButton);
    settle();
    QPointer<core::PickListForm> list = core::PickListForm::find(QStringLiteral("Pub_ListLibBoxForm"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->callerTag(), u"物料信息设置") << "the window's caption is the tag";
    EXPECT_EQ(list->windowTitle(), u"物料信息设置");
    // The open list still leaves 1803 out, though the record holds it.
    EXPECT_EQ(shown(list, QStringLiteral("仓库编号")), keys({"1801", "1802"}));
    // Row 1 is 1802, 成品仓. RzToolButton2 is the button that hands the selected row to the caller.
    list->grid()->selectRow(1);
    QTest::mouseClick(list->toolButton(QStringLiteral("RzToolButton2")), Qt::LeftButton);
    settle();
    // Deferred deletes are flushed so the QPointer reflects a deleted list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(list) << "the list closes after the pick";
    EXPECT_EQ(warehouse->text(), u"成品仓");

    // The type field's list is opened with its own tag and with 物料类型设置 as parameter. It offers
    // organisation 18's two names of that item: 月结 belongs to another item and 半成品 to organisation
    // 19.
    kind->pick();
    list = core::PickListForm::find(QStringLiteral("Pub_ListDataDictForm"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->callerTag(), u"物料信息设置_类型");
    EXPECT_EQ(shown(list, QStringLiteral("名称")), keys({"原料", "成品"})) << "the field's category only";
    list->grid()->selectRow(1);
    QTest::mouseClick(list->toolButton(QStringLiteral("RzToolButton2")), Qt::LeftButton);
    settle();
    // The save must store the picked keys, 1802 and 成品, not the text shown.
    w->saveRecord();
    EXPECT_EQ(value(QStringLiteral("Select 仓库编号 From Bas_物料信息表 Where 物料编号='M003'")), u"1802");
    EXPECT_EQ(value(QStringLiteral("Select 物料类型 From Bas_物料信息表 Where 物料编号='M003'")), u"成品");

    // Delete takes a choice back.
    w->modifyRecord();
    // Delete needs the focus on the text box. It clears both the shown text and the key.
    warehouse->textBox()->setFocus();
    QTest::keyClick(warehouse->textBox(), Qt::Key_Delete);
    EXPECT_TRUE(warehouse->text().isEmpty());
    EXPECT_TRUE(warehouse->key().isNull());
}

// A material that never came into its warehouse cannot be picked for an out-library note.
TEST_P(PickListsTest, OutLibraryPickNeedsAStockRow)
{
    // M001 has a stock row in organisation 18. M002's only stock row belongs to 19, and M003 has
    // none.
    add("Lib_库存信息表", "机构编号,仓库编号,物料编号,实有库存,平均成本", {"18", "1801", "M001", 12.5, 2.0});
    add("Lib_库存信息表", "机构编号,仓库编号,物料编号,实有库存,平均成本", {"19", "1802", "M002", 3.0, 1.0});
    core::PickListForm form(masterdata::materialInfoList());
    form.load();
    ASSERT_EQ(shown(&form, QStringLiteral("物料编号")), keys({"M001", "M002", "M003"}));
    // Row 0 of the loaded list is M001. Its stock row gives 12.5 on hand at an average cost of
    // 2.0, with no message.
    const std::optional<masterdata::StockOnHand> m001 =
        masterdata::stockForOutLibraryPick(form.model()->rows(), 0);
    ASSERT_TRUE(m001);
    EXPECT_DOUBLE_EQ(m001->onHand, 12.5);
    EXPECT_DOUBLE_EQ(m001->averageCost, 2.0);
    EXPECT_TRUE(messages().entries().isEmpty());
    // M002's only stock row is another organisation's.
    EXPECT_FALSE(masterdata::stockForOutLibraryPick(form.model()->rows(), 1));
    // The refusal is reported with the library's fixed text.
    EXPECT_EQ(messages().lastText(), QString::fromUtf8(masterdata::kNoStockRowForOutLibrary));
}

// The caller takes the picked rows from its own event once the list's click has returned, so
// that the list can be closed and deleted while the caller asks about a row: the other rows
// of the pick still come, and nothing of the list is touched afterwards.
TEST_P(PickListsTest, PickedRowsOutliveTheListClosedUnderTheCallersQuestion)
{
    QWidget caller;
    QStringList picked;
    // The callback records each row's key. For the first row it asks a question; any later row is
    // accepted without asking.
    QPointer<core::PickListForm> list = core::PickListForm::open(
        masterdata::materialInfoList(), &caller, QStringLiteral("测试"),
        [&](const db::RowSet& rows, int row) {
            picked << rows.field(row, QStringLiteral("物料编号")).asString();
            return picked.size() > 1 ||
                   core::askQuestion(QStringLiteral("系统提示"), QStringLiteral("取这一行吗?"));
        },
        true, {}, true);
    ASSERT_TRUE(list);
    // When the question appears, the list is closed and its deferred delete flushed. The
    // question's own answer is left to the message helper.
    messages().whileShowing(QStringLiteral("取这一行吗?"), [&] {
        list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    // Rows 0 and 1 are selected together, so one click hands over two rows.
    list->grid()->selectionModel()->select(
        QItemSelection(list->model()->index(0, 0), list->model()->index(1, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(list->toolButton(QStringLiteral("RzToolButton2")), Qt::LeftButton);
    // The click only queues the pick. The callback has not run when the click returns.
    EXPECT_TRUE(picked.isEmpty()) << "nothing of the caller runs inside the list's click";
    settle();
    // Both rows arrive even though the list was deleted during the question about M001.
    EXPECT_EQ(picked, keys({"M001", "M002"}));
    EXPECT_FALSE(list);

    // A pick handed over before the list was opened again for another caller leaves it open
    // for that one.
    int later = 0;
    // Second part: a pick queued from this list, then the same list opened again for another
    // caller before the queue runs.
    list = core::PickListForm::open(
        masterdata::materialInfoList(), &caller, QStringLiteral("测试"),
        [&](const db::RowSet&, int) { return true; }, true);
    QTest::mouseClick(list->toolButton(QStringLiteral("RzToolButton2")), Qt::LeftButton);
    // The new callback counts its calls. It must not receive the earlier pick.
    core::PickListForm::open(
        masterdata::materialInfoList(), &caller, QStringLiteral("测试2"),
        [&](const db::RowSet&, int) { return ++later > 0; }, true);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(list);
    // The earlier pick went to the first caller only, and the list stays open for the second.
    EXPECT_EQ(later, 0);
    // A pick made now does reach the second callback, and the list then closes.
    QTest::mouseClick(list->toolButton(QStringLiteral("RzToolButton2")), Qt::LeftButton);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(later, 1);
    EXPECT_FALSE(list);
}

// Inside the main window a list is an MDI child near the top-left corner, titled with the
// caption of the function window that opened it (not the main window's), and it leaves with
// its frame after the pick.
TEST_P(PickListsTest, MainWindowShowsAListAsAnMdiChild)
{
    // Module registration runs once per process, though this test runs again for each backend.
    static const bool registered = (app::registerModules(), true);
    (void)registered;
    QTemporaryDir directory;
    // The main window works in a temporary directory that is removed when the test ends.
    app::MainForm main(directory.path());
    main.resize(1000, 640);
    main.show();
    // The function window that will own the list; its caption 仓库信息设置 becomes the list's title.
    QWidget* caller = main.openWindow(QStringLiteral("Bas_InitLibBoxInfoForm"),
                                      QStringLiteral("仓库信息设置"), false, {}, {});
    ASSERT_TRUE(caller);
    QString picked;
    QPointer<core::PickListForm> list = core::PickListForm::open(
        masterdata::libBoxList(), caller, QStringLiteral("测试"),
        [&](const db::RowSet& rows, int row) {
            picked = rows.field(row, QStringLiteral("仓库名称")).asString();
            return true;
        },
        true);
    settle();
    // Inside the main window the list's parent is an MDI frame in the main window's area.
    auto* frame = qobject_cast<QMdiSubWindow*>(list->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->mdiArea(), main.mdiArea());
    EXPECT_EQ(main.mdiArea()->activeSubWindow(), frame);
    // The frame sits at (26, 26) from the area's top-left corner.
    EXPECT_EQ(frame->pos(), QPoint(26, 26));
    EXPECT_EQ(list->windowTitle(), u"仓库信息设置");

    // A screenshot is saved only when the directory variable is set and the backend is SQLite.
    const QString dir = qEnvironmentVariable("ERP_SCREENSHOT_DIR");
    if (!dir.isEmpty() && backend() == db::Backend::SQLite) {
        QTest::qWait(200);
        EXPECT_TRUE(main.grab().save(QDir(dir).filePath(QStringLiteral("MainForm_PickList.png"))));
    }
    // With no row selected by the test, the pick delivers 原料仓, the first row loaded.
    QTest::mouseClick(list->toolButton(QStringLiteral("RzToolButton2")), Qt::LeftButton);
    settle();
    EXPECT_EQ(picked, u"原料仓");
    // Deferred deletes are flushed twice before the list and its frame are checked as gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(list);
    // The one frame left is the function window's.
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1) << "the list's frame went with it";
}

TEST_P(PickListsTest, Screenshot)
{
    // Screenshots come only from SQLite runs with the directory set; otherwise the test is
    // skipped.
    const QString dir = qEnvironmentVariable("ERP_SCREENSHOT_DIR");
    if (dir.isEmpty() || backend() != db::Backend::SQLite)
        GTEST_SKIP() << "ERP_SCREENSHOT_DIR not set";
    QWidget caller;
    caller.setWindowTitle(QStringLiteral("物料信息设置"));
    // The caller's own title, 物料信息设置, and the tag 入库单录入 both reach the form. The picture records
    // whichever one it shows.
    auto* form = core::PickListForm::open(
        masterdata::materialInfoList(), &caller, QStringLiteral("入库单录入"),
        [](const db::RowSet&, int) { return true; }, false);
    form->resize(700, 360);
    settle();
    QTest::qWait(200);
    EXPECT_TRUE(form->grab().save(QDir(dir).filePath(QStringLiteral("Pub_ListMaterialInfoForm.png"))));
    // The outsourcing list has more columns, hence the wider window.
    auto* ww = core::PickListForm::open(
        masterdata::wwProductNoteList(), &caller, QStringLiteral("入库单录入"),
        [](const db::RowSet&, int) { return true; }, true);
    ww->resize(820, 320);
    settle();
    QTest::qWait(200);
    EXPECT_TRUE(ww->grab().save(QDir(dir).filePath(QStringLiteral("Pub_ListWWProductNoteForm.png"))));
}

} // namespace

// Instantiates the parameterised tests above once per database backend; backend() reports the
// current one.
ERP_ON_EVERY_BACKEND(PickListsTest);
