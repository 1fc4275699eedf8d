/*
 * Builds the main menu once as an ordered list of entries, each tagged with the module and submenu
 * that were current when it was added, and answers lookups by caption. buildMenu walks the modules
 * in order, setting module (and, for the staff group, submenu) before the add calls that belong to
 * them; helper lambdas build the extras that the task lists and the data-dictionary window read.
 * mainMenu keeps the result in a function-local static and menuEntries scans it, so the pointers
 * it returns stay valid for the rest of the run.
 */
#include "app/MenuTable.h"

#include "core/Condition.h"

#include <QStringList>

namespace app {

namespace {

QList<MenuEntry> buildMenu()
{
    QList<MenuEntry> menu;
    QString module;
    QString submenu;
    // Copies the current module and submenu into the new entry, so they must be set before the add
    // calls that belong to them. The returned reference points into menu and is only used before
    // the next add, because appending may move the list's storage.
    auto add = [&](const char* caption, const char* component) -> MenuEntry& {
        MenuEntry e;
        e.module = module;
        e.submenu = submenu;
        e.caption = QString::fromUtf8(caption);
        e.component = QString::fromUtf8(component);
        menu << e;
        return menu.back();
    };
    // "conditions" is what the task lists read: typed, with bound values.
    auto conditions = [](const QList<core::Condition>& list) {
        QVariantList out;
        for (const core::Condition& c : list)
            out << c.toVariant();
        return out;
    };
    // The task-list extras: the task text and the typed filter, both handed over on every opening
    // of the item.
    auto taskAndConditions = [&](const char* task, const QList<core::Condition>& typed) {
        return QVariantMap{{QStringLiteral("taskText"), QString::fromUtf8(task)},
                           {QStringLiteral("conditions"), conditions(typed)}};
    };
    using core::Condition;
    // Shared by 订货单修改 and 订货单审核: both open Pro_ListOrderForm limited to rows whose 审批标志 is 0.
    const auto unapproved = QList<Condition>{Condition::equals(QStringLiteral("审批标志"), 0)};
    // The data-dictionary window edits the item set named by the caption, and takes that
    // caption every time.
    auto dictionary = [&](const char* caption, bool checksRight = true) -> MenuEntry& {
        MenuEntry& e = add(caption, "Bas_InitDataDictForm");
        // Rights are checked by default; 款项摘要设置 is the one dictionary item that passes false.
        e.checksRight = checksRight;
        e.captionOnEveryOpening = true;
        e.extras = {{QStringLiteral("category"), e.caption}};
        return e;
    };

    // Each assignment to module starts a new top-level menu; every add up to the next assignment
    // lands in it.
    module = QStringLiteral("采购管理模块");
    add("采购单录入", "Pur_EnterPurchasNoteForm");
    add("采购单修改", "Pur_ListPurchasNoteEditForm");
    add("采购单查询", "Pur_FindPurchasNoteForm");
    add("购退单录入", "Pur_EnterPurchasExitNoteForm");
    {
        MenuEntry& e = add("购退单审批", "Pur_ListPurchasExitNoteForm");
        // The task text goes only to the window when it is created; the filter is given again on
        // every opening.
        e.extrasOnCreation = {{QStringLiteral("taskText"), QStringLiteral("购退单审批")}};
        e.extras = {{QStringLiteral("conditions"),
                     conditions({Condition::equals(QStringLiteral("Pur_购退单主表.审批标志"), 0)})}};
    }
    add("购退单查询", "Pur_FindPurchasExitNoteForm");
    add("供应商管理", "Bas_InitProviderForm");
    add("供应商统计", "Rep_PurchasPriceChangeForm");

    module = QStringLiteral("仓库管理模块");
    add("入库单录入", "Lib_EnterInLibNoteForm");
    add("入库单查询", "Lib_FindInLibNoteForm");
    add("出库单录入", "Lib_EnterOutLibNoteForm");
    add("出库单查询", "Lib_FindOutLibNoteForm");
    add("库存物料查询", "Lib_FindLibValueForm");
    add("仓库盘点", "Lib_CheckLibBoxForm");
    add("盘点差异录入", "Lib_EnterCheckLibNoteForm");
    add("盘点差异查询", "Lib_FindCheckLibNoteForm");
    add("库存量报警", "Lib_AlterLibValueForm");
    add("其他出库申请", "Lib_OtherOutRequestForm");
    add("其他出库审批", "Lib_ListOtherRequestCheckForm").extras = taskAndConditions(
        "其他出库审批", {Condition::either({Condition::equals(QStringLiteral("审批标志"), 0),
                                            Condition::equals(QStringLiteral("通过标志"), 0)})});
    add("其他出库查询", "Lib_FindOtherRequestForm");

    module = QStringLiteral("客服管理模块");
    add("订货单录入", "Pro_EnterOrderForm");
    // 订货单修改, 订货单审核 and 生产单生成 all use Pro_ListOrderForm, of which the main window keeps one, so the
    // task text and filter in each item's extras are what switch it between the three tasks.
    add("订货单修改", "Pro_ListOrderForm").extras = taskAndConditions("订货单修改", unapproved);
    add("订货单查询", "Pro_FindOrderForm");
    add("订货单审核", "Pro_ListOrderForm").extras = taskAndConditions("订货单审批", unapproved);
    add("生产单生成", "Pro_ListOrderForm").extras =
        taskAndConditions("订货单生成", {Condition::equals(QStringLiteral("审批标志"), 1),
                                         Condition::equals(QStringLiteral("生成标志"), 0)});
    add("生产单修改", "Pro_ListProductNoteEditFrom");
    add("生产单查询", "Pro_FindProductNote2Form");
    {
        // Listed but never usable: hidden keeps it off the menus and disabled makes it do nothing
        // even when it is reached through a favourite or by caption.
        MenuEntry& e = add("生产单录入", "Pro_EnterProductNoteForm");
        e.hidden = true;
        e.disabled = true;
    }
    // The approval and reverse items differ only in which of the 审批 and 反审 buttons their show and
    // hide lists leave visible.
    add("生产单审批", "Pro_ListProductNoteCheckForm").extras = {
        {QStringLiteral("show"), QStringList{QStringLiteral("审批")}},
        {QStringLiteral("hide"), QStringList{QStringLiteral("反审")}}};
    add("生产单反审", "Pro_ListProductNoteCheck2Form").extras = {
        {QStringLiteral("hide"), QStringList{QStringLiteral("审批")}},
        {QStringLiteral("show"), QStringList{QStringLiteral("反审")}}};
    add("送货单录入", "Pro_EnterSendGoodsForm");
    add("送货单查询", "Pro_FindSendGoodsForm");
    // The same caption and component appear again in 生产管理模块, so menuEntries("交货提醒") returns two
    // entries, this one first, and a click by caption runs both.
    add("交货提醒", "Pro_AlterSendGoodForm");
    add("客户信息管理", "Bas_InitClientForm");
    add("成品信息查询", "Pro_FindGoodsInfoForm");

    module = QStringLiteral("生产管理模块");
    // Same caption as the 生产单查询 of 客服管理模块 but a different component; a caption lookup returns
    // both, the customer-service one first.
    add("生产单查询", "Pro_FindrProductNoteForm");
    add("生产领料录入", "Pro_ListProductNotePlanForm");
    add("生产领料查询", "Pro_FindMaterialPlanForm");
    add("生产进度录入", "Pro_EnterprintingProcFrom").captionOnEveryOpening = true;
    add("生产进度查询", "Pro_FindrProductNoteForm");
    add("生产送库录入", "Pro_EnterSendLibForm");
    add("生产送库查询", "Pro_FindSendLibForm");
    add("交货提醒", "Pro_AlterSendGoodForm");

    module = QStringLiteral("应收应付模块");
    add("收款单录入", "Cas_EnterGetMemoryForm");
    add("收款单查询", "Cas_FindGetMemoryForm");
    {
        MenuEntry& e = add("付款单录入", "Cas_EnterPayMemoryForm");
        e.captionOnEveryOpening = true;
        e.extras = {{QStringLiteral("uncheck"), QStringList{QStringLiteral("控制显示")}},
                    {QStringLiteral("show"), QStringList{QStringLiteral("Panel1")}},
                    {QStringLiteral("hide"), QStringList{QStringLiteral("Panel2")}},
                    {QStringLiteral("editable"), QStringList{QStringLiteral("支付类别")}}};
    }
    add("费用付款录入", "Cas_EnterExpensePayForm");
    add("付款单查询", "Cas_FindPayMemoryForm");
    add("应收款查询", "Cas_FindMustGetMemoryForm");
    add("应付款查询", "Cas_FindMustPayMemoryForm");
    add("现金日记帐", "Cas_FindCashDiaryForm");
    add("银行日记帐", "Cas_FindBankDiaryForm");
    // Hidden items stay in the table so that favourites can still reach them.
    add("款项交割录入", "Cas_EnterGiveMemoryForm").hidden = true;
    add("款项交割确认", "Cas_SureGiveMemoryForm").hidden = true;

    module = QStringLiteral("报表管理模块");
    add("采购量统计表", "Rep_PurchasTotalReportForm");
    add("采购价格变动表", "Rep_PurchasPriceChangeForm");
    add("库存情况表", "Rep_LibStatusFrom");
    add("出入库流水帐", "Rep_LibFlowReportFrom");
    // The quantity report is the amount report's window with the money columns hidden by field
    // name; the next item opens it unchanged.
    add("出入库量统计表", "Rep_LibCountInOutFrom").extras = {
        {QStringLiteral("hideColumns"),
         QStringList{QStringLiteral("期初金额"), QStringLiteral("入库总价"), QStringLiteral("出库总价"),
                     QStringLiteral("期未金额"), QStringLiteral("当前金额")}}};
    add("出入库额统计表", "Rep_LibCountInOutFrom");
    add("出入库分类表", "Rep_LibSortValueReportForm").extras = {
        {QStringLiteral("hide"), QStringList{QStringLiteral("生产单号Label"), QStringLiteral("生产单号")}}};
    add("生产情况表", "Rep_ProductNoteStatusFrom");
    // The set entry fixes the 出入库类型 box's value, and hide removes that box and its label so the
    // user cannot change the fixed value.
    add("生产领料情况表", "Rep_LibSortValueReportForm").extras = {
        {QStringLiteral("hide"),
         QStringList{QStringLiteral("出入库类型Label"), QStringLiteral("出入库类型")}},
        {QStringLiteral("set"), QVariantMap{{QStringLiteral("出入库类型"), QStringLiteral("201")}}}};
    // Opens without the rights check.
    add("送货汇总统计表", "Rep_SendGoodsReportForm").checksRight = false;
    add("应收对帐表", "Rep_MustGetMemoryFrom");
    add("应付对帐表", "Rep_MustPayMemoryFrom");

    module = QStringLiteral("基础数据模块");
    add("机构信息设置", "Bas_InitOrganInfoForm");
    add("仓库信息设置", "Bas_InitLibBoxInfoForm");
    add("部门信息设置", "Bas_InitDeptInfoFrom");
    add("物料类别设置", "Bas_InitMaterSortForm");
    add("物料信息设置", "Bas_InitMaterInfoForm");
    dictionary("计量单位设置");
    dictionary("付款方式设置");
    dictionary("色相确认设置").hidden = true;
    dictionary("印刷颜色设置").hidden = true;
    dictionary("生产工序设置");
    dictionary("生产工艺设置");
    add("帐户信息设置", "Bas_InitAccountNoForm");
    dictionary("款项摘要设置", false);
    dictionary("费用信息设置");
    // Entries from here up to submenu.clear() go into the 员工管理 menu inside 基础数据模块; clearing it
    // puts every later entry back at the top level of its module.
    submenu = QStringLiteral("员工管理");
    add("员工信息录入", "Hr_EnterEmployeeInfoForm");
    add("员工信息查询", "Hr_FindEmployeeInfoForm");
    dictionary("员工类别设置");
    dictionary("员工班别设置");
    dictionary("学历信息设置");
    dictionary("婚姻状况设置");
    dictionary("民族信息设置");
    submenu.clear();

    module = QStringLiteral("系统功能模块");
    add("用户管理", "Sys_EnterUserInfoForm");
    add("修改密码", "Sys_ChangePasswordForm").checksRight = false;
    add("喜欢功能设置", "Sys_SetFaverFunctionForm").checksRight = false;
    add("库存初始化", "Sys_InitLibValueForm");
    add("数据库备份", "Sys_BackupDataBaseForm");
    add("操作流水查询", "Sys_FindWorkflowForm");
    add("基础资料导入", "Sys_ImportForm");
    // Every user's own start of the day; its tiles keep to the user's rights.
    add("今日概览", "Sys_OverviewForm").checksRight = false;

    module = QStringLiteral("帮助");
    {
        // No component: the action field, not a window, decides what this item does.
        MenuEntry& e = add("在线帮助", "");
        e.checksRight = false;
        e.action = MenuEntry::Action::OnlineHelp;
    }
    {
        MenuEntry& e = add("使用说明", "");
        e.checksRight = false;
        e.action = MenuEntry::Action::HelpDocument;
    }
    return menu;
}

} // namespace

const QList<MenuEntry>& mainMenu()
{
    // Built on the first call only; a function-local static is initialised once even when first
    // calls race, and the list is never changed afterwards.
    static const QList<MenuEntry> menu = buildMenu();
    return menu;
}

QList<const MenuEntry*> menuEntries(const QString& caption)
{
    // An exact caption match kept in menu order; a caption that matches nothing gives an empty
    // list.
    QList<const MenuEntry*> out;
    for (const MenuEntry& e : mainMenu())
        if (e.caption == caption)
            out << &e;
    return out;
}

} // namespace app
