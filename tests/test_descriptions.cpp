// One walk over every window the menu can open: what its description names must exist in
// the schema, its object names must be unique, and the controls the menu's extras name must
// be there. A window joins this check by being registered.
#include "app/AppModule.h"
#include "app/MenuTable.h"
#include "core/DocumentEntryForm.h"
#include "core/EditFormBase.h"
#include "core/PickListForm.h"
#include "core/QueryForm.h"
#include "core/RecordEditForm.h"
#include "core/RowSetModel.h"
#include "core/WindowRegistry.h"
#include "db/Schema.h"
#include "tests/WindowTest.h"

#include <QAction>
#include <QRegularExpression>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

namespace {

// Problems of a column reference: "表.列" must be a column of that table, "列" a column of
// one of the statement's tables.
QStringList columnProblems(const QStringList& tables, const QString& column)
{
    // Each path yields an empty list for a good reference or one line naming the fault, so callers
    // can append the result unconditionally; the three describedProblems overloads build their
    // reports from it.
    const db::Schema& schema = db::Schema::standard();
    // Only a dot after at least one character qualifies the name; a leading dot leaves the whole
    // string to the unqualified search below.
    const int dot = column.indexOf(QLatin1Char('.'));
    // For "Bas_仓库信息表.仓库名称" the dot is at index 9, so left(9) gives the table and mid(10) the
    // column.
    if (dot > 0) {
        const QString table = column.left(dot);
        // The table must be one the statement reads, compared case-insensitively. In
        // FindsAWrongColumnAndATwiceUsedName the grid column "Bas_仓库信息表.仓库名称" fails here, because
        // the description reads only Sys_操作流水表.
        if (!tables.contains(table, Qt::CaseInsensitive))
            return {QStringLiteral("%1: table not read by the statement").arg(column)};
        return schema.column(table, column.mid(dot + 1))
                   ? QStringList()
                   : QStringList{column + QStringLiteral(": no such column")};
    }
    // An unqualified column is good if any one of the statement's tables has it. With no tables
    // the loop does nothing and the message lists none.
    for (const QString& t : tables)
        if (schema.column(t, column))
            return {};
    return {column + QStringLiteral(": in none of ") + tables.join(QLatin1Char(','))};
}

// Collects every reference a query description makes: its tables, organisation column, filter
// columns, grid columns, key column and, for pick lists, the list's search columns.
QStringList describedProblems(const core::QueryForm& w)
{
    const core::QueryDescription& d = w.description();
    QStringList out;
    for (const QString& t : d.tables)
        if (!db::Schema::standard().table(t))
            out << t + QStringLiteral(": no such table");
    // An empty table list is reported here, and every column check that follows also fails, since
    // there is no table to find a column in.
    if (d.tables.isEmpty())
        out << QStringLiteral("no table");
    // The organisation column is checked whatever its value.
    out << columnProblems(d.tables, QString::fromUtf8(d.organisationColumn));
    for (const core::Filter& f : d.filters) {
        // A column search without columns offers the statement's own; a flag without one is
        // a switch the window reads.
        const bool needsColumn =
            f.kind != core::Filter::Kind::ColumnSearch && f.kind != core::Filter::Kind::Flag;
        // f.column is dereferenced, so it must never be null; an empty string means no column.
        // ColumnSearch and Flag filters are checked only when they name one, and every other kind
        // is always checked.
        if (needsColumn || *f.column)
            out << columnProblems(d.tables, QString::fromUtf8(f.column));
        // switchedColumn is optional and checked only when it is not null.
        if (f.switchedColumn)
            out << columnProblems(d.tables, QString::fromUtf8(f.switchedColumn));
        for (const QString& c : f.searchColumns)
            out << columnProblems(d.tables, c);
    }
    // A column the statement computes ("... AS 应收差额") is in none of its tables.
    const QString select = QString::fromUtf8(d.select);
    // A grid column is skipped when the select text holds " AS " followed by its name, in any
    // letter case, because that column is computed and belongs to no table.
    for (const core::GridColumn& c : d.columns)
        if (!select.contains(QStringLiteral(" AS ") + c.name(), Qt::CaseInsensitive))
            out << columnProblems(d.tables, c.name());
    // The key column is optional and checked only when it is set.
    if (d.keyColumn)
        out << columnProblems(d.tables, QString::fromUtf8(d.keyColumn));
    // A pick list's own search columns must come from the same tables as the description.
    if (const auto* pick = qobject_cast<const core::PickListForm*>(&w))
        for (const QString& c : pick->list().searchColumns)
            out << columnProblems(d.tables, c);
    return out;
}

// Returns one line when the schema has no table of that name, otherwise an empty list.
QStringList tableProblem(const char* table)
{
    return db::Schema::standard().table(QString::fromUtf8(table))
               ? QStringList()
               : QStringList{QString::fromUtf8(table) + QStringLiteral(": no such table")};
}

// A log template may name only columns its window holds.
QStringList templateProblems(const char* text, const QStringList& tables)
{
    QStringList out;
    // A placeholder is text inside one pair of braces that holds no brace itself; "新建仓库 {仓库编号}
    // {仓库名称}" yields 仓库编号 and 仓库名称.
    static const QRegularExpression placeholder(QStringLiteral("\\{([^{}]+)\\}"));
    // A null template is read as empty text and yields nothing.
    for (const auto& m : placeholder.globalMatch(QString::fromUtf8(text ? text : "")))
        out << columnProblems(tables, m.captured(1));
    return out;
}

// A record window works on one table, so its key, its fields, both log templates and the delete
// name are all checked against that table.
QStringList describedProblems(const core::RecordForm& f)
{
    const QStringList tables{QString::fromUtf8(f.table)};
    QStringList out = tableProblem(f.table);
    out << columnProblems(tables, QString::fromUtf8(f.key));
    for (const core::Field& field : f.fields)
        out << columnProblems(tables, field.name());
    // In FindsAWrongColumnOfARecordDescriptionAndOfItsLogText, "修改 {名称}" adds one problem here,
    // and the field 仓库名 adds the second.
    out << templateProblems(f.log.onNew, tables) << templateProblems(f.log.onModify, tables);
    if (f.log.deleteName)
        out << columnProblems(tables, QString::fromUtf8(f.log.deleteName));
    return out;
}

// A document window has a header table and a line table; each reference is checked against the
// table it belongs to.
QStringList describedProblems(const core::DocumentForm& f)
{
    const QStringList header{QString::fromUtf8(f.headerTable)};
    const QStringList lines{QString::fromUtf8(f.lineTable)};
    QStringList out = tableProblem(f.headerTable) + tableProblem(f.lineTable);
    // The number column is checked against both tables, since the header and its lines each carry
    // the document number.
    out << columnProblems(header, QString::fromUtf8(f.numberColumn))
        << columnProblems(lines, QString::fromUtf8(f.numberColumn));
    // Lines only ever appended (an expense payment's) have no key of their own.
    if (*f.lineKey)
        out << columnProblems(lines, QString::fromUtf8(f.lineKey));
    // The date and clerk columns may be null and are then skipped; when set they must be in the
    // header table.
    for (const char* c : {f.dateColumn, f.clerkColumn})
        if (c)
            out << columnProblems(header, QString::fromUtf8(c));
    for (const core::Field& field : f.header)
        out << columnProblems(header, field.name());
    // Line columns marked Unstored are kept only on screen and have no table column to check.
    for (const core::LineColumn& c : f.lines)
        if (!c.has(core::Unstored))
            out << columnProblems(lines, c.name());
    out << templateProblems(f.logOnNew, header) << templateProblems(f.logOnModify, header);
    return out;
}

// Walks every descendant widget, not just direct children. Unnamed widgets and names starting with
// "qt_" are ignored. A name used three times is reported twice, once for each repeat.
QStringList objectNameProblems(QWidget* w)
{
    QStringList out;
    QSet<QString> seen;
    for (QWidget* child : w->findChildren<QWidget*>()) {
        const QString name = child->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        if (seen.contains(name))
            out << name + QStringLiteral(": named twice");
        seen.insert(name);
    }
    return out;
}

// Every control the menu entry's extras name must exist in the window, either as a widget found by
// name or as an action with that object name.
QStringList extrasProblems(QWidget* w, const QVariantMap& extras)
{
    QStringList out;
    auto exists = [w](const QString& name) {
        if (w->findChild<QWidget*>(name))
            return true;
        for (QAction* a : w->findChildren<QAction*>())
            if (a->objectName() == name)
                return true;
        return false;
    };
    QStringList names;
    // The "hide", "show", "uncheck" and "editable" lists name controls; a missing key gives an
    // empty list.
    for (const char* key : {"hide", "show", "uncheck", "editable"})
        names << extras.value(QLatin1String(key)).toStringList();
    // For "set", the keys of the map are the control names; its values are not checked.
    names << extras.value(QStringLiteral("set")).toMap().keys();
    for (const QString& name : names)
        if (!exists(name))
            out << name + QStringLiteral(": named by the menu, not in the window");
    // Only a query window has a grid model here; hideColumns must name columns that columnOf
    // finds, and a negative result means the column is absent.
    if (auto* q = qobject_cast<core::QueryForm*>(w))
        for (const QString& column : extras.value(QStringLiteral("hideColumns")).toStringList())
            if (q->model()->columnOf(column) < 0)
                out << column + QStringLiteral(": hidden by the menu, not in the grid");
    return out;
}

// Adds nothing to WindowTest.
class DescriptionCheck : public test::WindowTest
{
};

TEST_P(DescriptionCheck, EveryRegisteredWindowMatchesSchemaAndMenu)
{
    // The static makes registerModules run once per process, however many backends run this test.
    static const bool registered = (app::registerModules(), true);
    (void)registered;
    // A component reached from several menu entries has its description and names checked once,
    // but each entry's extras are still checked against a fresh window, since entries can carry
    // different extras.
    QSet<QString> done;
    int checked = 0;
    for (const app::MenuEntry& e : app::mainMenu()) {
        const core::WindowFactory make = core::windowFactory(e.component);
        // Menu entries whose component has no registered factory are skipped.
        if (!make)
            continue;
        std::unique_ptr<QWidget> w(make());
        ASSERT_TRUE(w) << e.component.toStdString();
        QStringList problems;
        if (!done.contains(e.component)) {
            done.insert(e.component);
            ++checked;
            problems << objectNameProblems(w.get());
            if (auto* q = qobject_cast<core::QueryForm*>(w.get()))
                problems << describedProblems(*q);
            if (auto* r = qobject_cast<core::RecordEditForm*>(w.get()))
                problems << describedProblems(r->form());
            if (auto* d = qobject_cast<core::DocumentEntryForm*>(w.get()))
                problems << describedProblems(d->form());
        }
        problems << extrasProblems(w.get(), e.extras) << extrasProblems(w.get(), e.extrasOnCreation);
        EXPECT_TRUE(problems.isEmpty())
            << e.component.toStdString() << ": " << problems.join(QStringLiteral("; ")).toStdString();
    }
    // checked counts distinct components, not menu entries.
    EXPECT_GE(checked, 4) << "the three master-data windows and the operation-log query at least";
}

// The check itself finds what it is there to find.
TEST_P(DescriptionCheck, FindsAWrongColumnAndATwiceUsedName)
{
    core::QueryDescription d;
    d.component = "Test_FindForm";
    d.select = "SELECT * FROM Sys_操作流水表";
    d.tables = {QStringLiteral("Sys_操作流水表")};
    d.filters = {
        core::Filter{.kind = core::Filter::Kind::Contains,
                     .caption = "x",
                     .column = "操作内容",
                     .objectName = "Edit1"},
        core::Filter{
            .kind = core::Filter::Kind::Contains, .caption = "y", .column = "操作员", .objectName = "Edit1"}};
    d.columns = {{"发生日期"}, {"Bas_仓库信息表.仓库名称"}};
    // The window is built straight from the description, with no menu and no registry.
    core::QueryForm w(d);
    const QStringList problems = describedProblems(w) + objectNameProblems(&w);
    // Three problems are expected in all, one of them being "Edit1" given to both filters.
    EXPECT_EQ(problems.size(), 3) << problems.join(QStringLiteral("; ")).toStdString();
    // "审批" names no control of this window, so the extras check must report it.
    EXPECT_FALSE(
        extrasProblems(&w, {{QStringLiteral("hide"), QStringList{QStringLiteral("审批")}}}).isEmpty());
}

TEST_P(DescriptionCheck, FindsAWrongColumnOfARecordDescriptionAndOfItsLogText)
{
    static const core::Field fields[] = {
        {.column = "仓库名称", .caption = "仓库名称:", .objectName = "Edit1"},
        {.column = "仓库名", .caption = "仓库名:", .objectName = "Edit2"}};
    const core::RecordForm form{
        .component = "Test_InitForm",
        .caption = "x",
        .table = "Bas_仓库信息表",
        .key = "仓库编号",
        .fields = fields,
        .log = {.onNew = "新建仓库 {仓库编号} {仓库名称}", .onModify = "修改 {名称}"}};
    // Expects exactly the unknown field 仓库名 and the unknown {名称} in the onModify template; 仓库编号
    // and 仓库名称 must therefore pass.
    EXPECT_EQ(describedProblems(form).size(), 2) << describedProblems(form).join(u';').toStdString();
}

// The close buttons whose caption the windows spell with spaces show it so, spaces and all.
TEST_P(DescriptionCheck, SpacedCloseCaptionsShowAsSpelled)
{
    static const bool registered = (app::registerModules(), true);
    (void)registered;
    // The leading, trailing and inner spaces are part of each expected caption.
    const std::pair<const char*, const char*> cases[] = {
        {"Bas_InitDeptInfoFrom", " 退 出 "},         {"Pur_EnterPurchasNoteForm", " 退 出 "},
        {"Pur_EditPurchasNoteForm", " 退 出 "},      {"Pur_ShowPurchasNoteForm", " 退 出 "},
        {"Pur_EnterPurchasExitNoteForm", " 退 出 "}, {"Pur_ShowPurchasExitNoteForm", " 退 出 "},
        {"Hr_EnterEmployeeInfoForm", " 关 闭 "},
    };
    for (const auto& [component, caption] : cases) {
        const core::WindowFactory make = core::windowFactory(QString::fromUtf8(component));
        ASSERT_TRUE(make) << component;
        std::unique_ptr<QWidget> w(make());
        // ToolButton7 is taken to be the close button in each of these windows.
        auto* close = w->findChild<QToolButton*>(QStringLiteral("ToolButton7"));
        ASSERT_NE(close, nullptr) << component;
        EXPECT_EQ(close->text(), QString::fromUtf8(caption)) << component;
    }
}

// The buttons a window's toolbar shows, left to right, and the commands of the buttons it
// keeps out of sight.
struct Toolbar
{
    // Captions in the order the toolbar shows them, spaces kept.
    QStringList shown;
    // For each hidden button, the action it triggers, so a test can check that the action itself
    // is dead.
    QList<QAction*> hidden;
};

Toolbar toolbarOf(core::EditFormBase& w)
{
    Toolbar out;
    // The toolbar's actions come in display order; widgetForAction gives the widget placed for
    // each one, and entries that are not tool buttons are skipped.
    for (QAction* place : w.toolBar()->actions()) {
        auto* button = qobject_cast<QToolButton*>(w.toolBar()->widgetForAction(place));
        if (!button)
            continue;
        // The placeholder action's visibility decides whether the button counts as shown. A hidden
        // button without a default action is not collected.
        if (place->isVisible())
            out.shown << button->text();
        else if (button->defaultAction())
            out.hidden << button->defaultAction();
    }
    return out;
}

// Every document and record window shows the buttons its users know, in their order and
// spelled as they are, and a button taken off is dead: no click, no key runs its command.
TEST_P(DescriptionCheck, EveryEditWindowShowsItsOwnToolbar)
{
    static const bool registered = (app::registerModules(), true);
    (void)registered;
    // The six captions most record windows show.
    const QString standard = QStringLiteral("新建,修改,删除,保存,取消,退出");
    const std::pair<const char*, QString> cases[] = {
        {"Bas_InitOrganInfoForm", standard},
        {"Bas_InitLibBoxInfoForm", standard},
        {"Bas_InitDeptInfoFrom", QStringLiteral("新建,修改,删除,保存,导出,重做, 退 出 ")},
        {"Bas_InitDataDictForm", QStringLiteral("新建,修改,删除,保存,撤消, 关闭 ")},
        {"Bas_InitMaterSortForm", standard},
        {"Bas_InitMaterInfoForm", standard},
        {"Bas_InitClientForm", standard},
        {"Bas_InitProviderForm", standard},
        {"Bas_InitAccountNoForm", standard},
        {"Pro_EnterOrderForm", QStringLiteral("新建,删除,保存,重做,退出")},
        {"Pro_EditOrderForm", QStringLiteral("删除,保存,退出")},
        {"Pro_CheckOrderForm", QStringLiteral("审批保存,打印,退出")},
        {"Pro_ShowOrderFrom", QStringLiteral("打印,关闭")},
        {"Pro_BuilderOrderForm", QStringLiteral("生成,退出")},
        {"Pro_EnterSendGoodsForm", QStringLiteral("新建,保存,打印,取消,退出")},
        {"Pro_ShowGoodsForm", QStringLiteral("打印,退出")},
        {"Pro_EnterProductNoteForm", QStringLiteral("新建,删除,保存,打印,重做,旧单,退出")},
        {"Pro_EditProductNoteForm", QStringLiteral("删除,保存,退出")},
        {"Pro_CheckProductnoteForm", QStringLiteral("保存,打印,退出")},
        {"Pro_ShowProductNoteForm", QStringLiteral("打印,退出")},
        {"Pro_EnterprintingProcFrom", QStringLiteral("新建,删除,保存,重做, 退出 ")},
        {"Pro_EnterMaterialPlanForm", QStringLiteral("保存,打印,删除一行,退出")},
        {"Pro_EnterSendLibForm", QStringLiteral("新建,保存,取消,退出")},
        {"Pur_EnterPurchasNoteForm", QStringLiteral("新建,删除,保存,打印,重做, 退 出 ")},
        {"Pur_EditPurchasNoteForm", QStringLiteral("保存,删除,打印, 退 出 ")},
        {"Pur_ShowPurchasNoteForm", QStringLiteral("打印, 退 出 ")},
        {"Pur_EnterPurchasExitNoteForm", QStringLiteral("新建,删除,保存,打印,重做, 退 出 ")},
        {"Pur_CheckPurchasExitNoteForm", QStringLiteral("保存, 退出 ")},
        {"Pur_ShowPurchasExitNoteForm", QStringLiteral("打印, 退 出 ")},
        {"Lib_EnterInLibNoteForm", QStringLiteral("新建,删除,保存,打印,取消,退出")},
        {"Lib_ShowInLibNoteForm", QStringLiteral("打印,退出")},
        {"Lib_EnterOutLibNoteForm", QStringLiteral("新建,删除,保存,打印,取消,退出")},
        {"Lib_ShowOutLibNoteForm", QStringLiteral("打印,退出")},
        {"Lib_EnterCheckLibNoteForm", QStringLiteral("新建,删除,保存,打印,取消,退出")},
        {"Lib_ShowCheckLibNoteForm", QStringLiteral("打印,退出")},
        {"Lib_OtherOutRequestForm", QStringLiteral("新建,删除,保存,打印,关闭")},
        {"Lib_CheckOtherRequestForm", QStringLiteral("保存,关 闭")},
        {"Lib_ShowOtherRequestForm", QStringLiteral("打印,关 闭")},
        {"Sys_InitLibValueForm", QStringLiteral("保存, 关闭 ")},
        {"Cas_EnterGetMemoryForm", QStringLiteral("新建,删除,保存,打印,撤消,关闭")},
        {"Cas_ShowGetMemoryForm", QStringLiteral("打印,关闭")},
        {"Cas_EnterPayMemoryForm", QStringLiteral("新建,删除,保存,打印,撤消,关闭")},
        {"Cas_EnterGiveMemoryForm", QStringLiteral("新建,保存,退出")},
        {"Sys_EnterUserInfoForm", QStringLiteral("新建,修改,删除,保存, 关闭 ")},
        {"Sys_ChangePasswordForm", QStringLiteral("保存, 关闭 ")},
        {"Sys_SetFaverFunctionForm", QStringLiteral("保存, 关闭 ")},
        {"Sys_MemoAdminForm", QStringLiteral("新建,删除,保存,退出")},
        {"Sys_BackupDataBaseForm", QStringLiteral("备份, 关闭 ")},
        {"Hr_EnterEmployeeInfoForm", QStringLiteral("新建,修改,删除,保存,撤消, 关 闭 ")},
        {"HR_ShowEmployeeInfoForm", QStringLiteral("退出")},
    };
    for (const auto& [component, expected] : cases) {
        const core::WindowFactory make = core::windowFactory(QString::fromUtf8(component));
        ASSERT_TRUE(make) << component;
        std::unique_ptr<QWidget> w(make());
        auto* form = qobject_cast<core::EditFormBase*>(w.get());
        ASSERT_NE(form, nullptr) << component;
        const Toolbar bar = toolbarOf(*form);
        // The captions are joined with commas, so a caption with spaces, such as " 退 出 ", must
        // match exactly.
        EXPECT_EQ(bar.shown.join(QLatin1Char(',')), expected) << component;
        // A hidden command must be disabled and have no shortcut, so neither a click nor a key
        // press can run it.
        for (QAction* gone : bar.hidden) {
            EXPECT_FALSE(gone->isEnabled()) << component << " " << gone->objectName().toStdString();
            EXPECT_TRUE(gone->shortcut().isEmpty()) << component << " " << gone->objectName().toStdString();
        }
    }
    // No window, listed or not, shows one caption twice (a dead twin beside the live button).
    for (const QString& component : core::registeredWindows()) {
        // The factory is called without a null check, so every registered name must have one.
        std::unique_ptr<QWidget> w(core::windowFactory(component)());
        if (auto* form = qobject_cast<core::EditFormBase*>(w.get())) {
            const QStringList shown = toolbarOf(*form).shown;
            // Duplicate captions collapse in the set, so its size falls below the list's size.
            EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size())
                << component.toStdString() << ": " << shown.join(QLatin1Char(',')).toStdString();
        }
    }
}

ERP_ON_EVERY_BACKEND(DescriptionCheck);

} // namespace
