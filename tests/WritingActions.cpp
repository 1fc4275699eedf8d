/*
 * Lists the window actions that write to the database, each with a step preparing its data, a way
 * to open and fill its window, and the press that writes, and provides the means to run one under
 * injected failures and compare database contents. A FaultRun copies a Prepared database, makes it
 * main with a recorder for the dialogs, opens the filled window, arms db::FaultHook around one
 * press and records its counts. dumpTables, withoutIdentities, withoutLog and difference then
 * compare tables with an expected dump, while inputOf and stillEditing show whether the window
 * kept the user's input and its editing state.
 */
#include "tests/WritingActions.h"

#include "admin/Sys_ChangePasswordForm.h"
#include "admin/Sys_EnterUserInfoForm.h"
#include "admin/Sys_InitLibValueForm.h"
#include "admin/Sys_MemoAdminForm.h"
#include "core/DocumentEntryForm.h"
#include "core/EditFormBase.h"
#include "core/LinesModel.h"
#include "core/LookupBox.h"
#include "core/PickListForm.h"
#include "core/RecordEditForm.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "masterdata/Bas_InitAccountNoForm.h"
#include "masterdata/Bas_InitClientForm.h"
#include "masterdata/Bas_InitDeptInfoFrom.h"
#include "masterdata/Bas_InitLibBoxInfoForm.h"
#include "masterdata/Bas_InitMaterInfoForm.h"
#include "masterdata/Bas_InitMaterSortForm.h"
#include "masterdata/Bas_InitOrganInfoForm.h"
#include "orders/Pro_EnterOrderForm.h"
#include "personnel/Hr_EnterEmployeeInfoForm.h"
#include "tests/MessageRecorder.h"
#include "tests/TestDatabase.h"
#include "tests/WritingActionsFill.h"
#include "tests/WritingActionsGroups.h"
#include "warehouse/LibraryNoteForm.h"

#include <QAtomicInt>
#include <QFile>
#include <QRegularExpression>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace test {

namespace {

using namespace fill;

// ---- the states actions start from ----

void addOrganisation19(db::Connection& c)
{
    c.insert(s("Bas_机构信息表"), {{s("机构编号"), "19"}, {s("机构名称"), s("分部")}});
    // Gives user 190001 every right row that 180001 has, as WindowTest::signInOrganisation19 does,
    // without signing in.
    c.exec(s("Insert Into Sys_用户权限表 (用户编号, 功能名称, 新建, 修改, 删除, 打印, 导出, 全查) "
             "Select '190001', 功能名称, 新建, 修改, 删除, 打印, 导出, 全查 From Sys_用户权限表 "
             "Where 用户编号='180001'"));
}

void addOrderMasters(db::Connection& c)
{
    // What an order needs: one client, one account and materials M1 to M3, priced 12.5, 25 and
    // 37.5.
    c.insert(s("Bas_客户信息表"), {{s("客户编号"), "C001"},
                                   {s("客户名称"), s("华联超市")},
                                   {s("店名"), s("城东店")},
                                   {s("机构编号"), "18"}});
    c.insert(s("Bas_帐户信息表"), {{s("机构编号"), "18"},
                                   {s("账户编号"), "6222"},
                                   {s("账户名称"), s("工行")},
                                   {s("账户类型"), s("银行账户")}});
    for (int i = 1; i <= 3; ++i)
        c.insert(s("Bas_物料信息表"), {{s("机构编号"), "18"},
                                       {s("物料编号"), QStringLiteral("M%1").arg(i)},
                                       {s("物料描述"), s("喷绘%1").arg(i)},
                                       {s("规格"), s("%1m×1m").arg(i)},
                                       {s("单位"), s("平方")},
                                       {s("参考销价"), 12.5 * i}});
}

// ---- the windows, filled ----

QWidget* newOrganisation()
{
    auto* w = opened<masterdata::Bas_InitOrganInfoForm>();
    // ToolButton1 starts a new record before the boxes are filled; the action's press makes the
    // write.
    click(w, "ToolButton1");
    edit(w, "Edit1")->setText(s("19"));
    edit(w, "Edit2")->setText(s("深圳分部"));
    edit(w, "Edit3")->setText(s("0755-1111"));
    edit(w, "Edit4")->setText(s("0755-2222"));
    return w;
}

QWidget* organisation19()
{
    // The window opens under user 190001, whose organisation 19 comes from addOrganisation19.
    core::Session::signIn(s("190001"), s("分部管理员"), core::Clock::today());
    return opened<masterdata::Bas_InitOrganInfoForm>();
}

QWidget* newWarehouse()
{
    auto* w = opened<masterdata::Bas_InitLibBoxInfoForm>();
    click(w, "ToolButton1");
    edit(w, "Edit1")->setText(s("成品一仓"));
    edit(w, "Edit2")->setText(s("存放成品"));
    return w;
}

QWidget* newOrder()
{
    auto* w = opened<orders::Pro_EnterOrderForm>();
    click(w, "ToolButton1");
    // The button inside the client box opens a pick list; settle lets it appear before pickRow
    // takes row 0.
    QTest::mouseClick(w->box("客户编号")->findChild<QToolButton*>(), Qt::LeftButton);
    settle();
    pickRow(w, "Pub_ListClientForm", 0);
    for (int i = 1; i <= 3; ++i) {
        const int row = w->appendLine();
        w->pickInLine(row, "制作内容");
        pickRow(w, "Pub_ListMaterialInfoForm", i - 1);
        w->lines()->setValue(row, s("数量"), i + 1);
        w->lines()->setValue(row, s("单价"), 12.5 * i);
        w->lines()->setValue(row, s("备注"), s("第%1行").arg(i));
    }
    // Pick lists still open are closed before the window is handed back.
    closePickLists();
    return w;
}

void addWarehouse(db::Connection& c, const char* number, const char* name)
{
    c.insert(s("Bas_仓库信息表"),
             {{s("机构编号"), "18"}, {s("仓库编号"), s(number)}, {s("仓库名称"), s(name)}});
}

void addCategory(db::Connection& c, const char* number, const char* name)
{
    c.insert(s("Bas_物料类别表"),
             {{s("机构编号"), "18"}, {s("类别编号"), s(number)}, {s("类别名称"), s(name)}});
}

void addDepartments(db::Connection& c)
{
    for (const auto& [number, name] : {std::pair{"1801", "生产部"}, std::pair{"1802", "业务部"}})
        c.insert(s("Bas_部门信息表"),
                 {{s("机构编号"), "18"}, {s("部门编号"), s(number)}, {s("部门名称"), s(name)}});
}

// A second user of organisation 18, with two rights.
void addUser180002(db::Connection& c)
{
    c.insert(s("Sys_用户信息表"),
             {{s("机构编号"), "18"}, {s("用户编号"), "180002"}, {s("用户姓名"), s("张三")}});
    // 180002 receives only the rows 180001 holds for these two functions.
    c.exec(s("Insert Into Sys_用户权限表 (用户编号, 功能名称, 新建, 修改, 删除, 打印, 导出, 全查) "
             "Select '180002', 功能名称, 新建, 修改, 删除, 打印, 导出, 全查 From Sys_用户权限表 "
             "Where 用户编号='180001' And 功能名称 In ('采购单录入', '采购单查询')"));
}

void addStockMasters(db::Connection& c)
{
    addWarehouse(c, "01", "原料仓");
    addCategory(c, "01", "纸张");
    for (const char* material : {"M1", "M2"})
        c.insert(s("Bas_物料信息表"), {{s("机构编号"), "18"},
                                       {s("物料编号"), s(material)},
                                       {s("物料描述"), s(material) + s("料")},
                                       {s("单位"), s("张")},
                                       {s("类别编号"), s("01")},
                                       {s("仓库编号"), s("01")}});
    // Only M2 has stock; M1 has no stock row.
    c.insert(s("Lib_库存信息表"), {{s("机构编号"), "18"},
                                   {s("仓库编号"), s("01")},
                                   {s("物料编号"), s("M2")},
                                   {s("实有库存"), 5},
                                   {s("在途库存"), 2},
                                   {s("平均成本"), 1},
                                   {s("库存成本"), 7}});
}

QWidget* newDepartment()
{
    auto* w = opened<masterdata::Bas_InitDeptInfoFrom>();
    click(w, "ToolButton1");
    edit(w, "Edit2")->setText(s("生产部"));
    edit(w, "Edit3")->setText(s("李四"));
    return w;
}

QWidget* newClient()
{
    auto* w = opened<masterdata::Bas_InitClientForm>();
    click(w, "ToolButton1");
    const std::pair<const char*, const char*> boxes[] = {
        {"Edit2", "大华广告"},  {"Edit3", "张三"},       {"Edit4", "0755-1234"}, {"Edit5", "13800000000"},
        {"Edit6", "深南路1号"}, {"Edit7", "0755-5678"},  {"Edit8", "a@b.cn"},    {"Edit9", "老客户"},
        {"Edit10", "大华店"},   {"Edit11", "6222 0001"}, {"Edit12", "大华公司"}, {"Edit13", "招商银行"},
    };
    // Edit2 to Edit13 are filled in the table's order.
    for (const auto& [name, text] : boxes)
        edit(w, name)->setText(s(text));
    return w;
}

QWidget* newAccount()
{
    auto* w = opened<masterdata::Bas_InitAccountNoForm>();
    click(w, "ToolButton1");
    edit(w, "Edit1")->setText(s("B01"));
    edit(w, "Edit2")->setText(s("工行基本户"));
    edit(w, "Edit3")->setText(s("工商银行"));
    edit(w, "Edit4")->setText(s("1500.5"));
    auto* kind = w->findChild<QComboBox*>(s("ComboBox1"));
    // findText gives -1 when the text is missing, and index -1 leaves no item chosen.
    kind->setCurrentIndex(kind->findText(s("银行账户")));
    return w;
}

QWidget* newCategory()
{
    auto* w = opened<masterdata::Bas_InitMaterSortForm>();
    click(w, "ToolButton1");
    // insert applies each box's length limit as typing would.
    edit(w, "Edit1")->insert(s("005"));
    edit(w, "Edit2")->insert(s("灯箱布"));
    return w;
}

QWidget* category001()
{
    auto* w = opened<masterdata::Bas_InitMaterSortForm>();
    // Selects category 001, which the categories step adds.
    selectKey(w, s("001"));
    return w;
}

QWidget* newMaterial()
{
    auto* w = opened<masterdata::Bas_InitMaterInfoForm>();
    click(w, "ToolButton1");
    choose(w->box("类别编号"), s("001"));
    edit(w, "Edit1")->setText(s("哑粉纸"));
    edit(w, "Edit2")->setText(s("787*1092"));
    // Warehouse 1801 is the one the categories step adds.
    choose(w->box("仓库编号"), s("1801"));
    return w;
}

QWidget* newUser()
{
    auto* w = opened<admin::Sys_EnterUserInfoForm>();
    w->setWindowTitle(s("用户管理"));
    click(w, "ToolButton1");
    // Quotes in the name and the password make the save carry quote characters through to the
    // database.
    edit(w, "Edit1")->insert(s("O'Neil"));
    w->passwordBox()->insert(s("p'w\"1"));
    w->addFunction(s("1"));
    return w;
}

QWidget* user180002()
{
    auto* w = opened<admin::Sys_EnterUserInfoForm>();
    w->setWindowTitle(s("用户管理"));
    // Selects the row of user 180002 by moving the grid's current index; settle lets the window
    // load that user.
    for (int r = 0; r < w->listModel()->rowCount(); ++r)
        if (w->listModel()->value(r, s("用户编号")).toString() == u"180002")
            w->grid()->setCurrentIndex(w->listModel()->index(r, 0));
    settle();
    return w;
}

QWidget* initialStock()
{
    auto* w = opened<admin::Sys_InitLibValueForm>();
    // Chooses M2, the only material with a stock row.
    for (int r = 0; r < w->model()->rowCount(); ++r)
        if (w->model()->value(r, s("物料编号")).toString() == u"M2")
            w->chooseMaterial(r);
    for (const auto& [column, text] : {std::pair{"实有库存", "3.5"}, std::pair{"平均成本", "0.25"}}) {
        QLineEdit* e = w->edit(column);
        e->setFocus();
        e->setText(s(text));
        // Tab leaves each box so its own checks run before the next box is filled.
        QTest::keyClick(e, Qt::Key_Tab);
        settle();
    }
    return w;
}

QWidget* newEmployee()
{
    auto* w = opened<personnel::Hr_EnterEmployeeInfoForm>();
    click(w, "ToolButton1");
    edit(w, "Edit1")->setText(s("O'Neil"));
    auto* box = qobject_cast<core::LookupBox*>(w->box("部门编号"));
    // The value is set and picked emitted directly, so the window reacts as to a choice made in
    // the list.
    box->setValue(s("1801"), s("1801"));
    emit box->picked(s("1801"));
    settle();
    edit(w, "Edit2")->setText(s("Tom's 专业"));
    return w;
}

QWidget* newPassword()
{
    auto* w = opened<admin::Sys_ChangePasswordForm>();
    w->oldBox()->setText(s("180001"));
    w->newBox()->setText(s("Secret1"));
    w->repeatBox()->setText(s("Secret1"));
    return w;
}

QWidget* newMemo()
{
    auto* w = opened<admin::Sys_MemoAdminForm>();
    w->newMemo();
    w->subjectBox()->setText(s("O'Brien 的订单"));
    w->textBox()->setPlainText(s("给 'O'Brien' 回电话\n第二行"));
    return w;
}

std::vector<WritingAction> makeActions()
{
    std::vector<WritingAction> rows;
    // Appends one action; entry is true unless given, and the deletions here pass false.
    auto add = [&](const char* name, const char* component, std::function<void(db::Connection&)> prepare,
                   std::function<QWidget*()> open, std::function<void(QWidget*)> press, bool entry = true) {
        rows.push_back({s(name), s(component), std::move(prepare), std::move(open), std::move(press), entry});
    };
    auto nothing = [](db::Connection&) {};

    add("机构信息设置 保存", "Bas_InitOrganInfoForm", nothing, newOrganisation, pressing("ToolButton4"));
    add("机构信息设置 删除", "Bas_InitOrganInfoForm", addOrganisation19, organisation19,
        pressing("ToolButton3"), false);
    add("仓库信息设置 保存", "Bas_InitLibBoxInfoForm", nothing, newWarehouse, pressing("ToolButton4"));
    add("部门信息设置 保存", "Bas_InitDeptInfoFrom", nothing, newDepartment, pressing("ToolButton4"));
    // Marks the row just added, the department save.
    rows.back().databaseWords = true;
    add("客户信息管理 保存", "Bas_InitClientForm", nothing, newClient, pressing("ToolButton4"));
    add("帐户信息设置 保存", "Bas_InitAccountNoForm", nothing, newAccount, pressing("ToolButton4"));
    // Shared by the category save, the category delete and the material save.
    auto categories = [](db::Connection& c) {
        addWarehouse(c, "1801", "原料仓");
        addCategory(c, "001", "纸张");
    };
    add("物料类别设置 保存", "Bas_InitMaterSortForm", categories, newCategory, pressing("ToolButton4"));
    add("物料类别设置 删除", "Bas_InitMaterSortForm", categories, category001, pressing("ToolButton3"),
        false);
    add("物料信息设置 保存", "Bas_InitMaterInfoForm", categories, newMaterial, pressing("ToolButton4"));
    add("订货单录入 保存", "Pro_EnterOrderForm", addOrderMasters, newOrder, pressing("ToolButton3"));
    add("用户管理 保存", "Sys_EnterUserInfoForm", nothing, newUser, pressing("ToolButton4"));
    add("用户管理 删除", "Sys_EnterUserInfoForm", addUser180002, user180002, pressing("ToolButton3"), false);
    add("库存初始化 保存", "Sys_InitLibValueForm", addStockMasters, initialStock,
        [](QWidget* w) { static_cast<admin::Sys_InitLibValueForm*>(w)->save(); });
    add("修改密码 保存", "Sys_ChangePasswordForm", nothing, newPassword,
        [](QWidget* w) { static_cast<admin::Sys_ChangePasswordForm*>(w)->save(); });
    add("备忘录信息管理 保存", "Sys_MemoAdminForm", nothing, newMemo,
        [](QWidget* w) { static_cast<admin::Sys_MemoAdminForm*>(w)->saveMemo(); });
    add("员工信息录入 保存", "Hr_EnterEmployeeInfoForm", addDepartments, newEmployee,
        pressing("ToolButton4"));
    // The other groups follow this order, and each action's place in the vector is the index
    // faultRunName uses.
    addProductionActions(rows);
    addStockActions(rows);
    addMoneyActions(rows);
    return rows;
}

} // namespace

const std::vector<WritingAction>& writingActions()
{
    // Built once per process, so every index points to the same action throughout the run.
    static const std::vector<WritingAction> rows = makeActions();
    return rows;
}

const QStringList& windowsThatDoNotWrite()
{
    static const QStringList names = {
        // Queries and task lists: they read, and open the window that writes.
        "Cas_FindBankDiaryForm", "Cas_FindCashDiaryForm", "Cas_FindGetMemoryForm",
        "Cas_FindMustGetMemoryForm", "Cas_FindMustPayMemoryForm", "Cas_FindPayMemoryForm",
        "Hr_FindEmployeeInfoForm", "Lib_AlterLibValueForm", "Lib_FindCheckLibNoteForm",
        "Lib_FindInLibNoteForm", "Lib_FindLibValueForm", "Lib_FindOutLibNoteForm", "Pro_AlterSendGoodForm",
        "Pro_FindGoodsInfoForm", "Pro_FindMaterialPlanForm", "Pro_FindSendGoodsForm", "Pro_FindSendLibForm",
        "Pro_ListOrderForm", "Pro_ListProductNotePlanForm", "Pur_FindPurchasNoteForm",
        "Pur_ListPurchasNoteEditForm", "Sys_FindWorkflowForm", "Lib_FindOtherRequestForm",
        // The requests awaiting a decision: 选择 opens the approval window, whose rows cover it.
        "Lib_ListOtherRequestCheckForm",
        // The day's figures at sign-in: each opens the window that lists it.
        "Sys_OverviewForm",
        // The production-note queries and pick list; the approval list opens the approval
        // window, whose rows cover what it writes.
        "Pro_FindProductNote2Form", "Pro_FindrProductNoteForm", "Pro_ListProductNoteForm",
        "Pro_ListProductNoteCheckForm",
        // Reports: figures read; an export writes its log row only.
        "Rep_LibCountInOutFrom", "Rep_LibFlowReportFrom", "Rep_LibSortValueReportForm", "Rep_LibStatusFrom",
        "Rep_MustGetMemoryFrom", "Rep_MustPayMemoryFrom", "Rep_ProductNoteStatusFrom",
        "Rep_PurchasPriceChangeForm", "Rep_PurchasTotalReportForm", "Rep_SendGoodsReportForm",
        // Displays of a stored document or record.
        "Cas_ShowGetMemoryForm", "Cas_ShowPayMemoryForm", "HR_ShowEmployeeInfoForm",
        "Lib_ShowCheckLibNoteForm", "Lib_ShowInLibNoteForm", "Lib_ShowOutLibNoteForm", "Pro_ShowGoodsForm",
        "Pro_ShowMaterialPlanForm", "Pro_ShowOrderFrom", "Pro_ShowProductNoteForm", "Pro_ShowSendLibNoteForm",
        "Pur_ShowPurchasNoteForm", "Lib_ShowOtherRequestForm",
        // The purchase returns' approval list opens the approval window, whose rows cover what it
        // writes; the returns' query and view only read.
        "Pur_ListPurchasExitNoteForm", "Pur_FindPurchasExitNoteForm", "Pur_ShowPurchasExitNoteForm",
        // The backup writes a file beside the database, not a row of it.
        "Sys_BackupDataBaseForm"};
    return names;
}

void showWindow(QWidget* window)
{
    // The same showing as WindowTest::open, without keeping the window.
    window->resize(820, 560);
    window->show();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
}

namespace {

bool insideChooser(const QWidget* w, const QWidget* window)
{
    // Walks the parents up to the window; an edit inside a combo or spin box is that chooser's own
    // editor, reported through the chooser instead.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    return false;
}

} // namespace

QString inputOf(const QWidget* window)
{
    QStringList out;
    for (const QLineEdit* e : window->findChildren<QLineEdit*>())
        if (!insideChooser(e, window))
            out << e->objectName() + QLatin1Char('=') + e->text();
    for (const QComboBox* c : window->findChildren<QComboBox*>())
        out << c->objectName() + QLatin1Char('=') + c->currentText();
    for (const QCheckBox* c : window->findChildren<QCheckBox*>())
        out << c->objectName() + QLatin1Char('=') + (c->isChecked() ? u'1' : u'0');
    for (const QDateEdit* d : window->findChildren<QDateEdit*>())
        out << d->objectName() + QLatin1Char('=') + d->date().toString(Qt::ISODate);
    for (const QPlainTextEdit* t : window->findChildren<QPlainTextEdit*>())
        out << t->objectName() + QLatin1Char('=') + t->toPlainText();
    for (const QTextEdit* t : window->findChildren<QTextEdit*>())
        out << t->objectName() + QLatin1Char('=') + t->toPlainText();
    // Each view gives "name rows=N" and then one line per row, cells joined by '|'; two rows of
    // three columns give three lines.
    for (const QAbstractItemView* v : window->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = v->model();
        if (!m || insideChooser(v, window))
            continue;
        out << v->objectName() + QStringLiteral(" rows=") + QString::number(m->rowCount());
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            out << cells.join(u'|');
        }
    }
    return out.join(u'\n');
}

bool stillEditing(const QWidget* window)
{
    // Record forms are editing while new or modified, document forms while not in View mode, the
    // memo form while new and the note form while entering; any other window counts as still
    // editing.
    if (auto* r = qobject_cast<const core::RecordEditForm*>(window))
        return r->newFlag() || r->modifyFlag();
    if (auto* d = qobject_cast<const core::DocumentEntryForm*>(window))
        return d->mode() != core::DocumentEntryForm::Mode::View;
    if (auto* m = qobject_cast<const admin::Sys_MemoAdminForm*>(window))
        return m->isNew();
    if (auto* n = qobject_cast<const warehouse::LibraryNoteForm*>(window))
        return n->entering();
    return true;
}

namespace {

QAtomicInt g_copies;

QString quoted(const QString& name)
{
    // Double quotes keep each table name exactly as listed, whatever its letters and case.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

void startSession()
{
    // The same clock and user as ServiceTest::SetUp, so runs outside that fixture see the same
    // session.
    core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());
}

} // namespace

TableDump dumpTables(db::Connection& c)
{
    // PostgreSQL lists the base tables of the public schema; SQLite lists every table in
    // sqlite_master, sqlite_sequence included.
    const QString list =
        c.backend() == db::Backend::PostgreSQL
            ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema='public' "
                             "AND table_type='BASE TABLE'")
            : QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'");
    const db::RowSet tables = c.queryNative(list);
    TableDump out;
    for (int t = 0; t < tables.rowCount(); ++t) {
        const QString table = tables.value(t, 0).toString();
        const db::RowSet rows = c.queryNative(QStringLiteral("SELECT * FROM ") + quoted(table));
        QStringList texts;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < rows.columnCount(); ++col) {
                const QVariant v = rows.value(r, col);
                // Cells read "column=value", a null as "NULL"; each table's rows are sorted so
                // retrieval order does not matter.
                cells << rows.columns()[col] + QLatin1Char('=') +
                             (v.isNull() ? QStringLiteral("NULL") : v.toString());
            }
            texts << cells.join(u'|');
        }
        texts.sort();
        out.insert(table, texts);
    }
    return out;
}

TableDump withoutIdentities(const TableDump& dump)
{
    TableDump out;
    for (auto it = dump.cbegin(); it != dump.cend(); ++it) {
        // sqlite_sequence holds SQLite's counters and has no PostgreSQL counterpart, so it is left
        // out.
        if (it.key() == u"sqlite_sequence")
            continue;
        QStringList rows;
        for (const QString& row : it.value()) {
            QStringList cells = row.split(u'|');
            // Cells of the 序号 column are dropped, so rows compare by their content alone.
            cells.removeIf([](const QString& cell) { return cell.startsWith(QStringLiteral("序号=")); });
            // A stamp of the server's clock (审批日期=GetDate()) differs from run to run; the
            // day stays compared, the time of day not.
            static const QRegularExpression kTimeOfDay(
                QStringLiteral("^([^=]*=\\d{4}-\\d\\d-\\d\\d)T\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?$"));
            for (QString& cell : cells)
                cell.replace(kTimeOfDay, QStringLiteral("\\1"));
            rows << cells.join(u'|');
        }
        // Sorted again, since removing cells can change the order.
        rows.sort();
        out.insert(it.key(), rows);
    }
    return out;
}

TableDump withoutLog(const TableDump& dump)
{
    TableDump out = withoutIdentities(dump);
    // The log table keeps its key but loses its rows; the name is compared without case because
    // PostgreSQL lists unquoted names in lowercase.
    for (auto it = out.begin(); it != out.end(); ++it)
        if (it.key().compare(QStringLiteral("Sys_操作流水表"), Qt::CaseInsensitive) == 0)
            it.value().clear();
    return out;
}

QString difference(const TableDump& actual, const TableDump& expected)
{
    QStringList out;
    // Walks only the tables of actual: "+" marks a row found only in actual, "-" a row found only
    // in expected.
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        const QStringList other = expected.value(it.key());
        for (const QString& row : it.value())
            if (!other.contains(row))
                out << QStringLiteral("+ %1: %2").arg(it.key(), row);
        for (const QString& row : other)
            if (!it.value().contains(row))
                out << QStringLiteral("- %1: %2").arg(it.key(), row);
    }
    // At most the first 40 lines are returned.
    return out.mid(0, 40).join(u'\n');
}

FaultRun::Prepared::Prepared(db::Backend backend, const WritingAction& action)
    : m_backend(backend), m_action(action),
      m_database(std::make_unique<TestDatabase>(backend, TestDatabase::Content::Installed)),
      m_dir(std::make_unique<QTemporaryDir>())
{
    auto c = m_database->connect();
    db::Connection* main = db::Connection::main();
    // The preparation runs on its own connection, made main for the time being; the previous main
    // connection comes back on success and on exception alike.
    db::Connection::setMain(c.get());
    startSession();
    try {
        action.prepare(*c);
    } catch (...) {
        db::Connection::setMain(main);
        throw;
    }
    db::Connection::setMain(main);
    // Closed so the prepared database can be copied: PostgreSQL will not use a database with an
    // open session as a template.
    c->close();
}

FaultRun::Prepared::~Prepared() = default;

db::ConnectionSettings FaultRun::Prepared::settings() const
{
    return m_database->settings();
}

db::ConnectionSettings FaultRun::Prepared::copy(QString* name) const
{
    db::ConnectionSettings copy = m_database->settings();
    copy.createIfMissing = false;
    const int serial = g_copies.fetchAndAddRelaxed(1);
    if (m_backend == db::Backend::SQLite) {
        // run<n>.db in this object's own temporary directory, n drawn from g_copies.
        copy.database = m_dir->filePath(QStringLiteral("run%1.db").arg(serial));
        if (!QFile::copy(m_database->settings().database, copy.database))
            throw std::runtime_error("the prepared database cannot be copied");
        *name = copy.database;
    } else {
        // Lowercased because PostgreSQL folds the unquoted name in CREATE DATABASE to lowercase,
        // and the settings must name the database as stored.
        copy.database = QStringLiteral("%1_r%2").arg(m_database->settings().database).arg(serial).toLower();
        postgresAdmin().execNative(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                                       .arg(copy.database, m_database->settings().database));
        *name = copy.database;
    }
    return copy;
}

void FaultRun::Prepared::drop(const QString& name) const
{
    if (m_backend == db::Backend::SQLite) {
        // A SQLite copy is dropped by removing its file.
        QFile::remove(name);
        return;
    }
    try {
        postgresAdmin().execNative(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    } catch (const db::Error&) {
    }
}

FaultRun::FaultRun(const Prepared& prepared, bool open)
    : m_prepared(prepared), m_settings(prepared.copy(&m_name)),
      m_connection(std::make_unique<db::Connection>()), m_messages(std::make_unique<MessageRecorder>())
{
    m_connection->open(m_settings);
    db::Connection::setMain(m_connection.get());
    core::MessageService::install(m_messages.get());
    // Each run starts from the same clock and signed-in user.
    startSession();
    if (open) {
        m_window = prepared.action().open();
        settle();
        // Messages shown while opening are cleared, so only those of the press remain.
        m_messages->clear();
    }
}

FaultRun::~FaultRun()
{
    finish();
}

void FaultRun::press(db::FaultHook::Strike strike, int at)
{
    // Cleared again, so messages() holds only what this press showed.
    m_messages->clear();
    // Armed with the strike and position for this press only; disarmed on both paths before the
    // counts are read.
    db::FaultHook::arm(strike, at);
    try {
        m_prepared.action().press(m_window);
    } catch (const std::exception& e) {
        db::FaultHook::disarm();
        ADD_FAILURE() << "the action let an exception out: " << e.what();
    }
    db::FaultHook::disarm();
    counted = db::FaultHook::counted();
    statements = db::FaultHook::statements();
    // Lets queued reactions finish before the test looks at window, messages or tables.
    settle();
}

TableDump FaultRun::dump()
{
    return dumpTables(*m_connection);
}

QString FaultRun::input() const
{
    return m_window ? inputOf(m_window) : QString();
}

bool FaultRun::editing() const
{
    return m_window && stillEditing(m_window);
}

QStringList FaultRun::messages() const
{
    return m_messages->texts();
}

void FaultRun::finish()
{
    // Runs once; the destructor calls it too, after any explicit call.
    if (m_finished)
        return;
    m_finished = true;
    db::FaultHook::disarm();
    delete m_window.data();
    closePickLists();
    // Flushes deferred deletes, so the closed window and pick lists are gone before the connection
    // closes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::MessageService::install(nullptr);
    core::Session::signOut();
    core::Clock::reset();
    if (db::Connection::main() == m_connection.get())
        db::Connection::setMain(nullptr);
    // Closed before the copy is dropped.
    m_connection->close();
    m_prepared.drop(m_name);
}

std::string faultRunName(const ::testing::TestParamInfo<std::tuple<db::Backend, int>>& info)
{
    const auto [backend, index] = info.param;
    // Joins the backend's name, the action's index and its component with underscores, so each
    // test name shows the window it runs.
    return QStringLiteral("%1_%2_%3")
        .arg(db::backendName(backend))
        .arg(index)
        .arg(writingActions()[size_t(index)].component)
        .toStdString();
}

} // namespace test
