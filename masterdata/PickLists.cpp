/*
 * Defines nineteen pick lists as function-local static core::PickList descriptions, plus the line
 * sources that say how a picked row fills a document's lines. Each list function builds its object
 * on the first call and returns that same reference afterwards. pickLists() gathers the lists in
 * one fixed order, and pickList() and registerPickLists() walk that order by component name. The
 * stock lookups read Lib_库存信息表 through the main connection and always filter by the signed-in
 * organisation. A missing stock row comes back either as an empty optional or as a thrown
 * core::Refusal, depending on the caller.
 */
#include "masterdata/PickLists.h"

#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/WindowRegistry.h"
#include "core/WindowServices.h"
#include "core/services/Refusal.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowSet.h"

namespace masterdata {

using core::Condition;
using core::Format;
using core::PickLayout;
using core::PickList;

namespace {

// Turns the UTF-8 literals used for QString-typed fields (table names, conditions, search columns,
// SQL text) into QString.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// A function-local static is initialised once, and that initialisation is thread-safe since C++11.
// The reference stays valid for the program's lifetime. parameterColumn names the column that a
// caller's parameter is matched against.
const PickList& clientList()
{
    static const PickList list{
        .component = "Pub_ListClientForm",
        .caption = "客户选择窗口",
        .select = "SELECT * FROM Bas_客户信息表",
        .tables = {s("Bas_客户信息表")},
        .columns = {{"客户编号", nullptr, Format::Text, 80},
                    {"客户名称", nullptr, Format::Text, 200},
                    {"店名", nullptr, Format::Text, 140},
                    {"联系人", nullptr, Format::Text, 80},
                    {"联系电话", nullptr, Format::Text, 110}},
        .searchColumns = {s("客户名称")},
        .orderBy = "客户编号",
        .keyColumn = "客户编号",
        .textColumn = "客户名称",
        .parameterColumn = "客户名称",
    };
    return list;
}

const PickList& providerList()
{
    // SELECT *: the payment window takes the provider's 帐号 as well.
    static const PickList list{
        .component = "Pub_ListProviderForm",
        .caption = "供应商选择窗口",
        .select = "SELECT * FROM Bas_供应商信息表",
        .tables = {s("Bas_供应商信息表")},
        .columns = {{"供应商编号", nullptr, Format::Text, 80},
                    {"供应商名称", nullptr, Format::Text, 220},
                    {"联系人", nullptr, Format::Text, 80},
                    {"联系电话", nullptr, Format::Text, 110}},
        .searchColumns = {s("供应商名称")},
        .orderBy = "供应商编号",
        .keyColumn = "供应商编号",
        .textColumn = "供应商名称",
        .parameterColumn = "供应商名称",
    };
    return list;
}

// Columns found in more than one joined table are written with the Bas_物料信息表 prefix so the SQL is
// not ambiguous. textColumn stays bare because it names a column of the result.
const PickList& materialInfoList()
{
    // The category's name comes with the row (a material of another organisation's category
    // number must not show that organisation's name), the warehouse's name for the callers
    // that show where the material lies.
    static const PickList list{
        .component = "Pub_ListMaterialInfoForm",
        .caption = "物料选择窗口",
        .select =
            "SELECT Bas_物料信息表.*, Bas_仓库信息表.仓库名称, Bas_物料类别表.类别名称 FROM Bas_物料信息表 "
            "LEFT OUTER JOIN Bas_仓库信息表 ON Bas_物料信息表.仓库编号 = Bas_仓库信息表.仓库编号 "
            "LEFT OUTER JOIN Bas_物料类别表 ON Bas_物料信息表.类别编号 = Bas_物料类别表.类别编号 "
            "AND Bas_物料信息表.机构编号 = Bas_物料类别表.机构编号",
        .tables = {s("Bas_物料信息表"), s("Bas_仓库信息表"), s("Bas_物料类别表")},
        .organisationColumn = "Bas_物料信息表.机构编号",
        .columns = {{"物料编号", nullptr, Format::Text, 90},
                    {"物料描述", nullptr, Format::Text, 200},
                    {"规格", nullptr, Format::Text, 110},
                    {"单位", nullptr, Format::Text, 50},
                    {"类别编号", nullptr, Format::Text, 60},
                    {"类别名称", nullptr, Format::Text, 100}},
        .searchColumns = {s("Bas_物料信息表.物料描述")},
        .orderBy = "Bas_物料信息表.物料编号",
        .keyColumn = "Bas_物料信息表.物料编号",
        .textColumn = "物料描述",
    };
    return list;
}

const PickList& materSortList()
{
    static const PickList list{
        .component = "Pub_ListMaterSortForm",
        .caption = "物料类别选择窗口",
        .select = "SELECT * FROM Bas_物料类别表",
        .tables = {s("Bas_物料类别表")},
        .columns = {{"类别编号", nullptr, Format::Text, 80}, {"类别名称", nullptr, Format::Text, 200}},
        .searchColumns = {s("类别名称")},
        .orderBy = "类别编号",
        .keyColumn = "类别编号",
        .textColumn = "类别名称",
        .parameterColumn = "类别名称",
    };
    return list;
}

// A fixed condition belongs to the list itself, so it holds for every caller on top of any
// conditions the caller passes.
const PickList& libBoxList()
{
    // A warehouse under stock take takes no movement until the take is booked.
    static const PickList list{
        .component = "Pub_ListLibBoxForm",
        .caption = "仓库选择窗口",
        .select = "SELECT * FROM Bas_仓库信息表",
        .tables = {s("Bas_仓库信息表")},
        .fixed = {Condition::equals(s("盘点标志"), 0)},
        .columns = {{"仓库编号", nullptr, Format::Text, 80},
                    {"仓库名称", nullptr, Format::Text, 160},
                    {"仓库用途", nullptr, Format::Text, 160}},
        .searchColumns = {s("仓库名称")},
        .orderBy = "仓库编号",
        .keyColumn = "仓库编号",
        .textColumn = "仓库名称",
    };
    return list;
}

const PickList& deptList()
{
    // A caller's condition narrows the organisation's departments; it never replaces the
    // organisation filter.
    static const PickList list{
        .component = "Pub_ListDeptForm",
        .caption = "部门信息列表",
        .select = "SELECT 部门编号, 部门名称, 部门主管 FROM Bas_部门信息表",
        .tables = {s("Bas_部门信息表")},
        .columns = {{"部门编号", nullptr, Format::Text, 80},
                    {"部门名称", nullptr, Format::Text, 160},
                    {"部门主管", nullptr, Format::Text, 100}},
        .searchColumns = {s("部门名称")},
        .chooseSearchColumn = true,
        .orderBy = "部门编号",
        .layout = PickLayout::B,
        .keyColumn = "部门编号",
        .textColumn = "部门名称",
    };
    return list;
}

// 序号 and 项目 are selected though no grid column shows them: the first orders the rows and the
// second takes the parameter. Key and text are both 名称, so a pick yields the item's name twice.
const PickList& dataDictList()
{
    // Opened with its category (its parameter); in the order the items were entered.
    static const PickList list{
        .component = "Pub_ListDataDictForm",
        .caption = "数据字典选择窗口",
        .select = "SELECT 序号, 名称, 项目 FROM Bas_数据字典表",
        .tables = {s("Bas_数据字典表")},
        .columns = {{"名称", nullptr, Format::Text, 220}},
        .orderBy = "序号",
        .keyColumn = "名称",
        .textColumn = "名称",
        .parameterColumn = "项目",
    };
    return list;
}

const PickList& employeeInfoList()
{
    static const PickList list{
        .component = "Pub_ListEmployeeInfoForm",
        .caption = "员工信息列表",
        .select = "SELECT 员工编号, 员工姓名, 职务 FROM HR_员工信息表",
        .tables = {s("HR_员工信息表")},
        .columns = {{"员工编号", nullptr, Format::Text, 90},
                    {"员工姓名", nullptr, Format::Text, 100},
                    {"职务", nullptr, Format::Text, 120}},
        .orderBy = "员工姓名",
        .layout = PickLayout::B,
        .keyColumn = "员工编号",
        .textColumn = "员工姓名",
    };
    return list;
}

const PickList& bankCodeList()
{
    static const PickList list{
        .component = "Pub_ListBankCodeForm",
        .caption = "帐户选择窗口",
        .select = "SELECT 账户编号, 账户名称, 开户银行, 账户类型 FROM Bas_帐户信息表",
        .tables = {s("Bas_帐户信息表")},
        .columns = {{"账户编号", nullptr, Format::Text, 120},
                    {"账户名称", nullptr, Format::Text, 160},
                    {"开户银行", nullptr, Format::Text, 160},
                    {"账户类型", nullptr, Format::Text, 80}},
        .orderBy = "账户编号",
        .layout = PickLayout::B,
        .keyColumn = "账户编号",
        .textColumn = "账户名称",
    };
    return list;
}

// This list has no keyColumn or textColumn. It is used through the 收款单录入 line source below, which
// copies columns by name. 完成标志 is qualified because the join also brings in Bas_客户信息表.
const PickList& mustGetList()
{
    // Open receivables only; the receipt window adds its client.
    static const PickList list{
        .component = "Pub_ListMustGetListForm",
        .caption = "应收款选择窗口",
        .select = "SELECT Cas_应收款信息表.*, Bas_客户信息表.客户名称 FROM Cas_应收款信息表 "
                  "LEFT OUTER JOIN Bas_客户信息表 ON Cas_应收款信息表.客户编号 = Bas_客户信息表.客户编号",
        .tables = {s("Cas_应收款信息表"), s("Bas_客户信息表")},
        .organisationColumn = "Cas_应收款信息表.机构编号",
        .fixed = {Condition::equals(s("Cas_应收款信息表.完成标志"), 0)},
        .columns = {{"日期", nullptr, Format::Date, 90},
                    {"订单编号", nullptr, Format::Text, 110},
                    {"对应单号", nullptr, Format::Text, 110},
                    {"单据金额", nullptr, Format::Money, 90},
                    {"已收金额", nullptr, Format::Money, 90},
                    {"款项类别", nullptr, Format::Text, 90}},
        .orderBy = "Cas_应收款信息表.序号",
        .layout = PickLayout::B,
    };
    return list;
}

// Like mustGetList, it has no key or text column, and it qualifies its organisation, fixed and
// order columns because of the join.
const PickList& payOutList()
{
    // Open payables only, as its one caller asks: a settled payable offered for payment again
    // would be paid twice.
    static const PickList list{
        .component = "Pub_ListPayOutListForm",
        .caption = "应付款选择窗口",
        .select =
            "SELECT Cas_应付款信息表.*, Bas_供应商信息表.供应商名称 FROM Cas_应付款信息表 "
            "LEFT OUTER JOIN Bas_供应商信息表 ON Cas_应付款信息表.供应商编号 = Bas_供应商信息表.供应商编号",
        .tables = {s("Cas_应付款信息表"), s("Bas_供应商信息表")},
        .organisationColumn = "Cas_应付款信息表.机构编号",
        .fixed = {Condition::equals(s("Cas_应付款信息表.完成标志"), 0)},
        .columns = {{"供应商名称", nullptr, Format::Text, 180},
                    {"入库单号", nullptr, Format::Text, 110},
                    {"对应单号", nullptr, Format::Text, 110},
                    {"单据金额", nullptr, Format::Money, 90},
                    {"已付金额", nullptr, Format::Money, 90}},
        .orderBy = "Cas_应付款信息表.序号",
        .layout = PickLayout::B,
    };
    return list;
}

// DESC puts the highest plan number first.
const PickList& drawPlanNoteList()
{
    static const PickList list{
        .component = "Pub_ListDrawPlanNoteForm",
        .caption = "领料计划选择窗口",
        .select = "SELECT * FROM Pro_领料计划主表",
        .tables = {s("Pro_领料计划主表")},
        .fixed = {Condition::equals(s("完成标志"), 0)},
        .columns = {{"计划编号", nullptr, Format::Text, 110},
                    {"生产单号", nullptr, Format::Text, 120},
                    {"日期", nullptr, Format::Date, 90},
                    {"领料人", nullptr, Format::Text, 80},
                    {"出库单号", nullptr, Format::Text, 110}},
        .searchColumns = {s("生产单号")},
        .orderBy = "计划编号 DESC",
    };
    return list;
}

// The search column is qualified because 客户名称 comes from the joined client table, not from the
// note.
const PickList& sendGoodsNoteList()
{
    // Delivery notes whose goods have not left the warehouse yet.
    static const PickList list{
        .component = "Pub_ListSendGoodsNoteForm",
        .caption = "送货单选择窗口",
        .select = "SELECT Pro_生产送货单主表.*, Bas_客户信息表.客户名称 FROM Pro_生产送货单主表 "
                  "LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产送货单主表.客户编号 = Bas_客户信息表.客户编号",
        .tables = {s("Pro_生产送货单主表"), s("Bas_客户信息表")},
        .organisationColumn = "Pro_生产送货单主表.机构编号",
        .fixed = {Condition::equals(s("Pro_生产送货单主表.出库标志"), 0)},
        .columns = {{"送货单号", nullptr, Format::Text, 110},
                    {"日期", nullptr, Format::Date, 90},
                    {"客户名称", nullptr, Format::Text, 200},
                    {"送货人", nullptr, Format::Text, 80}},
        .searchColumns = {s("Bas_客户信息表.客户名称")},
        .orderBy = "Pro_生产送货单主表.送货单号 DESC",
    };
    return list;
}

const PickList& sellNoteList()
{
    static const PickList list{
        .component = "Pub_ListSellNoteForm",
        .caption = "销售单选择窗口",
        .select = "SELECT * FROM Sel_销售单主表",
        .tables = {s("Sel_销售单主表")},
        .fixed = {Condition::equals(s("完成标志"), 0)},
        .columns = {{"销售单号", nullptr, Format::Text, 130},
                    {"日期", nullptr, Format::Date, 90},
                    {"客户名称", nullptr, Format::Text, 200},
                    {"支付方式", nullptr, Format::Text, 80},
                    {"业务员", nullptr, Format::Text, 80}},
        .searchColumns = {s("客户名称")},
        .orderBy = "销售单号",
    };
    return list;
}

// The join matches the request's 申请部门 against 部门名称, and also requires the same 机构编号. Without that,
// a department name used in two organisations would give one row per matching department, so each
// request would appear twice.
const PickList& otherRequestList()
{
    // The request stores its department's number; the grid shows the department's name.
    static const PickList list{
        .component = "Pub_ListOtherRequestForm",
        .caption = "其他出库申请列表",
        .select =
            // The request keeps its department's name, unique only within an organisation.
            "SELECT Lib_其他出库申请单主表.*, Bas_部门信息表.部门名称 FROM Lib_其他出库申请单主表 "
            "LEFT OUTER JOIN Bas_部门信息表 ON Lib_其他出库申请单主表.申请部门 = Bas_部门信息表.部门名称 "
            "AND Bas_部门信息表.机构编号 = Lib_其他出库申请单主表.机构编号",
        .tables = {s("Lib_其他出库申请单主表"), s("Bas_部门信息表")},
        .organisationColumn = "Lib_其他出库申请单主表.机构编号",
        .columns = {{"申请编号", nullptr, Format::Text, 110},
                    {"申请日期", nullptr, Format::Date, 90},
                    {"需求日期", nullptr, Format::Date, 90},
                    {"部门名称", "申请部门", Format::Text, 100},
                    {"申请人", nullptr, Format::Text, 80},
                    {"审批标志", nullptr, Format::Flag, 60},
                    {"通过标志", nullptr, Format::Flag, 60}},
        .orderBy = "Lib_其他出库申请单主表.申请编号 DESC",
        .layout = PickLayout::B,
    };
    return list;
}

// The client is reached in two steps: from the note to its production order by 生产单号, then from the
// order to the client. Both joins are outer, so a note whose order or client is missing still
// appears, with an empty 客户名称.
const PickList& sendLibNoteList()
{
    // A finished send-to-warehouse note is never offered: on loading as on searching.
    static const PickList list{
        .component = "Pub_ListSendLibNoteForm",
        .caption = "送库单选择窗口",
        .select = "SELECT Pro_生产送库单主表.*, Bas_客户信息表.客户名称 FROM Pro_生产送库单主表 "
                  "LEFT OUTER JOIN Pro_生产单主表 ON Pro_生产送库单主表.生产单号 = Pro_生产单主表.生产单号 "
                  "LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号",
        .tables = {s("Pro_生产送库单主表"), s("Pro_生产单主表"), s("Bas_客户信息表")},
        .organisationColumn = "Pro_生产送库单主表.机构编号",
        .fixed = {Condition::equals(s("Pro_生产送库单主表.完成标志"), 0)},
        .columns = {{"送库编号", nullptr, Format::Text, 110},
                    {"日期", nullptr, Format::Date, 90},
                    {"生产单号", nullptr, Format::Text, 120},
                    {"客户名称", nullptr, Format::Text, 200}},
        .searchColumns = {s("Bas_客户信息表.客户名称")},
        .orderBy = "Pro_生产送库单主表.送库编号",
    };
    return list;
}

// DISTINCT is needed because the join to Pur_采购单子表 yields one row per line. A note with three
// lines would appear three times without it. Only head and provider columns are selected, so those
// three rows are identical and collapse into one.
const PickList& purchasNoteList()
{
    // One row per note, though the search looks through its lines' materials.
    static const PickList list{
        .component = "Pub_ListPurchasNoteForm",
        .caption = "采购单选择窗口",
        .select =
            "SELECT DISTINCT Pur_采购单主表.*, Bas_供应商信息表.供应商名称 FROM Pur_采购单主表 "
            "LEFT OUTER JOIN Pur_采购单子表 ON Pur_采购单主表.采购单号 = Pur_采购单子表.采购单号 "
            "LEFT OUTER JOIN Bas_物料信息表 ON Pur_采购单子表.物料编号 = Bas_物料信息表.物料编号 "
            "LEFT OUTER JOIN Bas_供应商信息表 ON Pur_采购单主表.供应商编号 = Bas_供应商信息表.供应商编号",
        .tables = {s("Pur_采购单主表"), s("Pur_采购单子表"), s("Bas_物料信息表"), s("Bas_供应商信息表")},
        .organisationColumn = "Pur_采购单主表.机构编号",
        .columns = {{"采购单号", nullptr, Format::Text, 110},
                    {"日期", nullptr, Format::Date, 90},
                    {"供应商名称", nullptr, Format::Text, 180},
                    {"到货金额", nullptr, Format::Money, 90},
                    {"入库标志", nullptr, Format::Flag, 60},
                    {"入库单号", nullptr, Format::Text, 110}},
        .searchColumns = {s("Bas_物料信息表.物料描述")},
        .orderBy = "Pur_采购单主表.采购单号",
        .layout = PickLayout::B,
        .emptyMessage = "没有可供选择的记录，请先查询出可选择记录或通过基础数据模块设置好再进行选择！",
    };
    return list;
}

// Uses the same pattern as purchasNoteList: the join through the lines lets a search by material
// find the return note, and DISTINCT keeps one row per note.
const PickList& purchasExitList()
{
    static const PickList list{
        .component = "Pub_ListPurchasExitForm",
        .caption = "购退单选择窗口",
        .select =
            "SELECT DISTINCT Pur_购退单主表.*, Bas_供应商信息表.供应商名称 FROM Pur_购退单主表 "
            "LEFT OUTER JOIN Pur_购退单子表 ON Pur_购退单主表.购退单号 = Pur_购退单子表.购退单号 "
            "LEFT OUTER JOIN Bas_物料信息表 ON Pur_购退单子表.物料编号 = Bas_物料信息表.物料编号 "
            "LEFT OUTER JOIN Bas_供应商信息表 ON Pur_购退单主表.供应商编号 = Bas_供应商信息表.供应商编号",
        .tables = {s("Pur_购退单主表"), s("Pur_购退单子表"), s("Bas_物料信息表"), s("Bas_供应商信息表")},
        .organisationColumn = "Pur_购退单主表.机构编号",
        .columns = {{"购退单号", nullptr, Format::Text, 110},
                    {"日期", nullptr, Format::Date, 90},
                    {"供应商名称", nullptr, Format::Text, 180},
                    {"处理方式", nullptr, Format::Text, 80},
                    {"通过标志", nullptr, Format::Flag, 60}},
        .searchColumns = {s("Bas_物料信息表.物料描述")},
        .orderBy = "Pur_购退单主表.购退单号",
        .layout = PickLayout::B,
    };
    return list;
}

// All four search columns are qualified because they come from three different tables.
// chooseSearchColumn lets the user pick which one a search word is looked for in.
const PickList& wwProductNoteList()
{
    // Outsourced notes whose goods have not come back. The drop-down picks the column the
    // word is looked for in: the material's and the provider's names from their tables.
    static const PickList list{
        .component = "Pub_ListWWProductNoteForm",
        .caption = "委外加工单选择窗口",
        .select =
            "SELECT Bas_物料信息表.物料描述, Pro_委外加工单主表.*, Bas_供应商信息表.供应商名称 "
            "FROM Pro_委外加工单主表 "
            "LEFT OUTER JOIN Bas_供应商信息表 ON Pro_委外加工单主表.供应商编号 = Bas_供应商信息表.供应商编号 "
            "LEFT OUTER JOIN Bas_物料信息表 ON Pro_委外加工单主表.物料编号 = Bas_物料信息表.物料编号",
        .tables = {s("Pro_委外加工单主表"), s("Bas_供应商信息表"), s("Bas_物料信息表")},
        .organisationColumn = "Pro_委外加工单主表.机构编号",
        .fixed = {Condition::equals(s("Pro_委外加工单主表.返还标志"), 0)},
        .columns = {{"委外单号", nullptr, Format::Text, 120},
                    {"委托日期", nullptr, Format::Date, 90},
                    {"返回日期", nullptr, Format::Date, 90},
                    {"物料描述", nullptr, Format::Text, 180},
                    {"返还标志", nullptr, Format::Flag, 60},
                    {"委托数量", nullptr, Format::Quantity, 80},
                    {"入库数量", nullptr, Format::Quantity, 80},
                    {"供应商名称", nullptr, Format::Text, 160}},
        .searchColumns = {s("Pro_委外加工单主表.委外单号"), s("Pro_委外加工单主表.生产单号"),
                          s("Bas_物料信息表.物料描述"), s("Bas_供应商信息表.供应商名称")},
        .chooseSearchColumn = true,
        .orderBy = "Pro_委外加工单主表.委外单号",
    };
    return list;
}

// Each entry calls its list function, so building this list also creates every static the first
// time.
QList<const PickList*> pickLists()
{
    return {&clientList(),        &providerList(),    &materialInfoList(), &materSortList(),
            &libBoxList(),        &deptList(),        &dataDictList(),     &employeeInfoList(),
            &bankCodeList(),      &mustGetList(),     &payOutList(),       &drawPlanNoteList(),
            &sendGoodsNoteList(), &sellNoteList(),    &otherRequestList(), &sendLibNoteList(),
            &purchasNoteList(),   &purchasExitList(), &wwProductNoteList()};
}

// This is a linear, exact and case-sensitive match on the UTF-8-decoded component. If two lists
// shared a component name, the first one in pickLists() order would win.
const PickList* pickList(const QString& component)
{
    for (const PickList* list : pickLists())
        if (QString::fromUtf8(list->component) == component)
            return list;
    return nullptr;
}

// Shared by stockForOutLibraryPick, which shows it, and outLibraryStock, which throws it inside a
// core::Refusal.
const char* const kNoStockRowForOutLibrary =
    "该物料在它的存贮仓库中没有库存记录, 不能出库! 请先办理入库再选择。";

// The organisation comes from the session, not the caller, so the row is always the signed-in
// organisation's. The bound values follow the ? placeholders in order: organisation, material,
// warehouse. Nothing is caught here, so whatever the query throws reaches the caller.
std::optional<StockOnHand> stockOnHand(db::Connection& connection, const QString& material,
                                       const QString& warehouse)
{
    const db::RowSet rows = connection.query(
        s("Select 实有库存, 平均成本 From Lib_库存信息表 Where (机构编号=?) AND (物料编号=?) "
          "AND (仓库编号=?)"),
        {core::Session::current().organisation, material, warehouse});
    // No row means there is no stock record for that material in that warehouse. This is reported
    // as an empty optional, not as zero stock.
    if (rows.isEmpty())
        return std::nullopt;
    // If the three keys ever matched several rows, only row 0 would be read.
    return StockOnHand{rows.field(0, s("实有库存")).asFloat(), rows.field(0, s("平均成本")).asFloat()};
}

// Reports each failure itself and returns nullopt for both, so the caller only checks the
// optional. A database error is shown with 读取库存 as its context, and a missing row is shown with
// kNoStockRowForOutLibrary.
std::optional<StockOnHand> stockForOutLibraryPick(const db::RowSet& materials, int row)
{
    std::optional<StockOnHand> stock;
    try {
        stock = stockOnHand(core::mainConnection(), materials.field(row, s("物料编号")).asString(),
                            materials.field(row, s("仓库编号")).asString());
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取库存"));
        // Returning here means a failed query shows one message, not the database error followed
        // by the no-stock message.
        return std::nullopt;
    }
    if (!stock)
        core::showMessage(s(kNoStockRowForOutLibrary));
    return stock;
}

const char* const kNoStockRowForStockTake = "该物料从没有在仓库出入库过, 不能进行盘盈盘损!";
// Used as the duplicate message by both technique line sources, whose uniqueColumn is 工艺名称.
const char* const kTechniqueChosen = "该工艺已经设置过! 不能重复选择!!";

namespace {

// The chosen material's stock row in its own warehouse, or the refusal.
std::optional<StockOnHand> ownStock(const db::RowSet& materials, int row)
{
    // Unlike stockForOutLibraryPick, it catches and shows nothing. Errors and the empty case are
    // left to its two callers.
    return stockOnHand(core::mainConnection(), materials.field(row, s("物料编号")).asString(),
                       materials.field(row, s("仓库编号")).asString());
}

// The lookup of the 出库单录入 source. It returns line-column/value pairs for the stock quantity and
// average cost. With no stock row it throws core::Refusal with kNoStockRowForOutLibrary instead of
// returning an empty hash.
QHash<QString, QVariant> outLibraryStock(const db::RowSet& materials, int row)
{
    const std::optional<StockOnHand> stock = ownStock(materials, row);
    if (!stock)
        throw core::Refusal(s(kNoStockRowForOutLibrary));
    return {{s("库存数量"), stock->onHand}, {s("单价"), stock->averageCost}};
}

// Fills only the price: a stock-take line needs the average cost, while its counted quantity is
// entered by hand. A missing row is refused with the stock-take message.
QHash<QString, QVariant> stockTakeStock(const db::RowSet& materials, int row)
{
    const std::optional<StockOnHand> stock = ownStock(materials, row);
    if (!stock)
        throw core::Refusal(s(kNoStockRowForStockTake));
    return {{s("单价"), stock->averageCost}};
}

// A pick plan shows the material's stock wherever it lies: its own warehouse's row first,
// else the first other one, else nothing (0).
QHash<QString, QVariant> pickPlanStock(const db::RowSet& materials, int row)
{
    // The ORDER BY puts the material's own warehouse first and the others in warehouse-number
    // order. Example: if the material's warehouse is 05 and rows exist for 02 and 05, the order is
    // 05, 02 and row 05 is read. If its warehouse is 07 and has no row, the order is 02, 05 and
    // row 02 is read. The bound values follow the placeholders: material, organisation, warehouse.
    const db::RowSet rows = core::mainConnection().query(
        s("SELECT 物料编号, 实有库存, 平均成本, 仓库编号 FROM Lib_库存信息表 WHERE (物料编号=?) AND "
          "(机构编号=?) "
          "ORDER BY CASE WHEN 仓库编号=? THEN 0 ELSE 1 END, 仓库编号"),
        {materials.field(row, s("物料编号")).asString(), core::Session::current().organisation,
         materials.field(row, s("仓库编号")).asString()});
    // A material with no stock row anywhere is not refused: the line gets 0 quantity and 0 price.
    if (rows.isEmpty())
        return {{s("库存数量"), 0}, {s("单价"), 0}};
    return {{s("库存数量"), rows.field(0, s("实有库存")).asFloat()},
            {s("单价"), rows.field(0, s("平均成本")).asFloat()}};
}

// Each entry names a line column, optionally followed by = and the picked row's column it is
// copied from. A bare name uses the same column on both sides. For example, 库号=仓库编号 writes the
// row's 仓库编号 into the line's 库号. Shared by both production-note material sources.
const char* const kProductMaterialFills =
    "物料编号,物料描述,规格型号=规格,单位,单价=最低销价,库别=仓库名称,库号=仓库编号";
// Shared by the in-library and out-library sources.
const char* const kLibraryNoteFills = "物料编号,物料名称=物料描述,规格,单据单位=单位,仓库编号";

// What is still open on a receivable, to the cent: offered as the line's due and received amount.
QHash<QString, QVariant> openReceivable(const db::RowSet& receivables, int row)
{
    // Rounding to two places removes floating-point residue. For example, 1000 − 333.33 may come
    // out as 666.6700000000001 and becomes 666.67. Both columns get the same value, so the receipt
    // starts out paying the whole open amount.
    const double open = core::roundTo(
        receivables.field(row, s("单据金额")).asFloat() - receivables.field(row, s("已收金额")).asFloat(), 2);
    return {{s("应收金额"), open}, {s("收款金额"), open}};
}

} // namespace

// The array is static, so the pointers returned stay valid and always point to the same entries.
// The 录入 material sources stay open so several materials can be picked in a row, while the
// matching 修改 sources do not. The two technique sources each pass their own parameter to
// dataDictList, where it is matched against 项目.
QList<const core::LineSource*> lineSources()
{
    static const core::LineSource sources[] = {
        {.list = &materialInfoList(),
         .tag = "生产单录入_材料",
         .fills = kProductMaterialFills,
         .staysOpen = true,
         .fillsEmptyCurrent = "物料编号"},
        {.list = &materialInfoList(),
         .tag = "生产单修改_材料",
         .fills = kProductMaterialFills,
         .fillsEmptyCurrent = "物料编号"},
        {.list = &materialInfoList(),
         .tag = "其他出库申请",
         .fills = "物料编号,物料描述,规格,单位",
         .staysOpen = true},
        {.list = &materialInfoList(), .tag = "入库单录入", .fills = kLibraryNoteFills, .staysOpen = true},
        {.list = &materialInfoList(),
         .tag = "出库单录入",
         .fills = kLibraryNoteFills,
         .staysOpen = true,
         .lookup = outLibraryStock},
        {.list = &materialInfoList(),
         .tag = "盘点单录入",
         .fills = "物料编号,物料名称=物料描述,型号规格=规格,单位,仓库编号",
         .staysOpen = true,
         .lookup = stockTakeStock},
        {.list = &materialInfoList(),
         .tag = "领料单录入",
         .fills = "物料编号,物料名称=物料描述,单位,规格,仓库编号",
         .staysOpen = true,
         .lookup = pickPlanStock},
        {.list = &materialInfoList(),
         .tag = "采购单录入",
         .fills = "物料编号,物料描述,规格,采购单位=单位",
         .staysOpen = true,
         .fillsEmptyCurrent = "物料编号"},
        {.list = &materialInfoList(), .tag = "采购单修改", .fills = "物料编号,物料描述,规格,采购单位=单位"},
        {.list = &dataDictList(),
         .tag = "生产单录入_工艺",
         .parameter = "生产工艺设置",
         .fills = "工艺名称=名称",
         .uniqueColumn = "工艺名称",
         .duplicateMessage = kTechniqueChosen},
        {.list = &dataDictList(),
         .tag = "生产单修改_工艺",
         .parameter = "工艺信息设置",
         .fills = "工艺名称=名称",
         .uniqueColumn = "工艺名称",
         .duplicateMessage = kTechniqueChosen},
        // A receipt line per receivable picked (the receipt keeps which receivable it pays).
        {.list = &mustGetList(),
         .tag = "收款单录入",
         .fills = "对应单号,单据类型=单据类别,订单编号",
         .lookup = openReceivable},
    };
    // A new QList is built on each call, but it only holds addresses into the static array.
    QList<const core::LineSource*> out;
    for (const core::LineSource& source : sources)
        out << &source;
    return out;
}

// A linear, exact match on the UTF-8-decoded tag. The first source in lineSources() order wins,
// and an unknown tag gives null.
const core::LineSource* lineSource(const QString& tag)
{
    for (const core::LineSource* source : lineSources())
        if (QString::fromUtf8(source->tag) == tag)
            return source;
    return nullptr;
}

// Called last by registerWindows. Each lambda captures the list's address by value, which is safe
// to keep because every list is a function-local static, and each call of a factory builds a new
// PickListForm.
void registerPickLists()
{
    // Opened from the registry without a caller, a list shows its rows on 查询 and a pick
    // writes nothing anywhere.
    for (const PickList* list : pickLists())
        core::registerWindow(QString::fromUtf8(list->component),
                             [list] { return new core::PickListForm(*list); });
}

} // namespace masterdata
