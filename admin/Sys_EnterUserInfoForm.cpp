/*
 * Sets up the generic record editor for 用户管理 from constant tables: the fields of Sys_用户信息表, one
 * detail grid of function rights in Sys_用户权限表, the messages, toolbar hints and numbering. The
 * constructor adds the initial-password box and rearranges the tabs so the user list is the first
 * page, while the rights grid shares the second page with a tree of system functions. The tree,
 * the rights grid's header and a context menu add, clear or flip rights, but only while a user is
 * being entered or modified. writeNew and writeModified write the user and rights rows, refusing a
 * user with no rights.
 */
#include "admin/Sys_EnterUserInfoForm.h"

#include "core/MessageService.h"
#include "core/services/Refusal.h"
#include "core/services/ScrambleText.h"
#include "core/services/Session.h"
#include "db/Error.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace admin {

namespace {

using namespace core;

const Field kFields[] = {
    {.column = "机构编号",
     .caption = "机构名称:",
     .objectName = "DBLookupComboBox1",
     .editor = Editor::Organisation},
    {.column = "用户编号",
     .caption = "用户编号:",
     .objectName = "NumberLabel",
     .editor = Editor::NumberLabel,
     .at = {0, 1},
     .flags = InGrid},
    {.column = "用户姓名",
     .caption = "用户姓名:",
     .objectName = "Edit1",
     .at = {1, 0},
     .flags = Required | InGrid,
     .requiredMessage = "请输入用户的姓名, 然后再进行保存!"},
    {.column = "生效标志",
     .caption = "开通标志",
     .objectName = "CheckBox1",
     .editor = Editor::Flag,
     .at = {2, 1},
     .flags = InGrid,
     .initial = "1"},
};

// buildPages uses a clicked header section as an index into this array, so section 0, the function
// name, is never flipped.
const LineColumn kRightColumns[] = {
    {.column = "功能名称", .flags = Describes},
    {.column = "新建", .kind = LineKind::Flag, .flags = Editable},
    {.column = "修改", .kind = LineKind::Flag, .flags = Editable},
    {.column = "删除", .kind = LineKind::Flag, .flags = Editable},
    {.column = "打印", .kind = LineKind::Flag, .flags = Editable},
    {.column = "导出", .kind = LineKind::Flag, .flags = Editable},
    {.column = "全查", .kind = LineKind::Flag, .flags = Editable},
};

// The only detail, so every detailLines(0) and detailGrid(0) below refers to this rights grid.
const DetailGrid kDetails[] = {
    {.objectName = "DBGrid2",
     .caption = "功能选择",
     .table = "Sys_用户权限表",
     .recordColumn = "用户编号",
     .columns = kRightColumns,
     .writtenByWindow = true},
};

const MessageText kMessages[] = {
    {&RecordMessages::newWhileNew, "您已经新建了一条记录, 请先完成该记录后再进行新建!"},
    {&RecordMessages::newWhileModify, "您正在修改一条记录, 请先完成该次修改后再进行新建!"},
    {&RecordMessages::nothingToModify, "您输入的用户在系统中没有定义过, 请重新输入!"},
    {&RecordMessages::deleteQuestion, "真的要删除选中的用户信息吗？"},
    {&RecordMessages::newSaved, "新的用户已经保存成功，请告知其初始密码，并请其修改，以保证自有利益！"},
    {&RecordMessages::modifySaved, "修改用户信息保存成功!"},
};

const ToolItem kTools[] = {
    {.objectName = "ToolButton1", .hint = "按下本按钮将会新建一个新的用户！"},
    {.objectName = "ToolButton2", .hint = "按下本按钮将会修改选择的用户！"},
    {.objectName = "ToolButton3", .hint = "按下本按钮将会删除选择的用户！"},
    {.objectName = "ToolButton4", .hint = "按下本按钮将会保存现在所新建或修改的用户！"},
    {.objectName = "ToolButton7", .caption = " 关闭 ", .hint = "按下本按钮将会关闭本窗口！"},
};

const RecordForm kForm = {
    .component = "Sys_EnterUserInfoForm",
    .caption = "用户管理",
    .table = "Sys_用户信息表",
    .key = "用户编号",
    .keyRule = KeyRule::OrganisationSequence,
    .fields = kFields,
    .log = {.onNew = "新建用户，用户编号：{用户编号} 用户姓名：{用户姓名}",
            .onModify = "修改用户，用户编号：{用户编号} 用户姓名：{用户姓名}",
            .deleteName = "用户姓名"},
    .messages = kMessages,
    .tools = kTools,
    // The organisation number and four digits: 180001, 180002, ... up to 189999.
    .sequence = {4, 0},
    .details = kDetails,
};

// Valid only after buildPages: with one detail grid the tabs end up as 用户列表 at 0 and 功能选择 at 1.
constexpr int kListPage = 0;
constexpr int kRightsPage = 1;

} // namespace

Sys_EnterUserInfoForm::Sys_EnterUserInfoForm(QWidget* parent) : RecordEditForm(kForm, parent)
{
    // 新建, 修改, 删除, 保存 and 关闭: user administration has no 取消 button.
    hideCommand(QStringLiteral("ToolButton6"));
    // The edit area's layout is taken as a grid; the password box goes at row 2, column 0, beside
    // 生效标志 at row 2, column 1.
    auto* area = qobject_cast<QGridLayout*>(editArea()->layout());
    m_password = new QLineEdit(editArea());
    m_password->setObjectName(QStringLiteral("Edit2"));
    m_password->setMaxLength(24);
    placeCaptioned(area, 2, 0, QStringLiteral("初始密码:"), m_password);
    setHint(m_password, QStringLiteral("新用户的初始密码, 只在新建用户时使用!"));
    // buildPages creates the tree that loadCatalogue fills, so it must run first.
    buildPages();
    loadCatalogue();
}

void Sys_EnterUserInfoForm::buildPages()
{
    QTabWidget* tabs = detailTabs();
    QTableView* rightsGrid = detailGrid(0);
    // The base's tab holding the rights grid is removed; the grid is moved into the new two-part
    // page.
    tabs->removeTab(0);

    // 功能选择: the catalogue on the left, the user's rights on the right.
    auto* page = new QWidget(tabs);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_catalogue = new QTreeWidget(page);
    m_catalogue->setObjectName(QStringLiteral("TreeView1"));
    m_catalogue->setHeaderHidden(true);
    m_catalogue->setAccessibleName(QStringLiteral("系统功能"));
    layout->addWidget(m_catalogue, 1);
    layout->addWidget(rightsGrid, 2);
    rightsGrid->setParent(page);
    // Reparenting hides a widget in Qt, so the grid is shown again explicitly.
    rightsGrid->show();
    tabs->addTab(page, QStringLiteral("功能选择"));

    // 用户列表: the list of the record base, as the first page.
    QTableView* list = grid();
    body()->removeWidget(list);
    tabs->insertTab(kListPage, list, QStringLiteral("用户列表"));
    tabs->setCurrentIndex(kListPage);

    connect(m_catalogue, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { addFunction(item->data(0, Qt::UserRole).toString()); });
    connect(rightsGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // Example: clicking section 2 flips 修改 on every line; sections outside 1 to 6 are ignored.
        if (section > 0 && section < int(std::size(kRightColumns)))
            invertFlag(QString::fromUtf8(kRightColumns[section].column));
    });
    auto popup = [this](QWidget* on) {
        on->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(on, &QWidget::customContextMenuRequested, this, [this, on](const QPoint& at) {
            // The menu is built afresh for each request on the widget it was opened on, and exec
            // blocks until an action is chosen or the menu is dismissed.
            QMenu menu(this);
            menu.addAction(QStringLiteral("清空"), this, &Sys_EnterUserInfoForm::clearFunctions);
            menu.addAction(QStringLiteral("添加全部"), this, &Sys_EnterUserInfoForm::addAllFunctions);
            menu.addAction(QStringLiteral("添加该项"), this, [this] {
                if (QTreeWidgetItem* item = m_catalogue->currentItem())
                    addFunction(item->data(0, Qt::UserRole).toString());
            });
            menu.exec(on->mapToGlobal(at));
        });
    };
    popup(m_catalogue);
    popup(rightsGrid);
    // A double-click in the list shows the user's rights while browsing. While a user is being
    // entered or modified the rights page belongs to that user: showing it then would pass the
    // rights of the user being edited off as those of the row double-clicked.
    connect(list, &QTableView::doubleClicked, this, [this] {
        if (state() == State::Browsing)
            showPage(kRightsPage);
    });
}

void Sys_EnterUserInfoForm::loadCatalogue()
{
    db::RowSet rows;
    try {
        rows = connection().query(QStringLiteral("Select * From Sys_系统功能表 Order By 功能编号"));
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取系统功能"));
        return;
    }
    QHash<QString, QTreeWidgetItem*> items;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString number = rows.field(r, QStringLiteral("功能编号")).asString();
        const QString parentNumber = rows.field(r, QStringLiteral("父功能号")).asString();
        // A row whose 父功能号 equals its own number becomes a top-level item. So does a row whose
        // parent has not appeared earlier in 功能编号 order, since items holds only rows already read.
        QTreeWidgetItem* parentItem = parentNumber != number ? items.value(parentNumber) : nullptr;
        auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(m_catalogue);
        item->setText(0, rows.field(r, QStringLiteral("功能名称")).asString());
        item->setData(0, Qt::UserRole, number);
        // A repeated number replaces the earlier entry, so later children attach to the last item
        // with that number.
        items.insert(number, item);
    }
}

void Sys_EnterUserInfoForm::showPage(int page)
{
    detailTabs()->setCurrentIndex(page);
}

QList<FunctionRight> Sys_EnterUserInfoForm::rights() const
{
    const LinesModel& lines = *detailLines(0);
    QList<FunctionRight> out;
    for (int r = 0; r < lines.rowCount(); ++r) {
        FunctionRight right;
        right.function = lines.value(r, QStringLiteral("功能名称")).toString();
        // Lines with a blank name, such as one the grid opened for typing, are not rights and are
        // skipped.
        if (right.function.trimmed().isEmpty())
            continue;
        // Flag i is read from rightColumns()[i], so the order of the flags follows that list.
        for (size_t i = 0; i < right.flags.size(); ++i)
            right.flags[i] = lines.value(r, rightColumns()[i]).toBool();
        out.append(right);
    }
    return out;
}

void Sys_EnterUserInfoForm::addFunctions(const QStringList& functions)
{
    LinesModel& lines = *detailLines(0);
    QSet<QString> held;
    for (int r = 0; r < lines.rowCount(); ++r)
        held.insert(lines.value(r, QStringLiteral("功能名称")).toString());
    // A row the grid opened for typing and nobody filled takes the first function.
    for (int r = lines.rowCount() - 1; r >= 0; --r)
        if (lines.value(r, QStringLiteral("功能名称")).toString().isEmpty())
            lines.removeLine(r);
    // Functions already held, or repeated in the list, get one line each. Example: with A held and
    // [A, B, B] given, only a line for B is added. New lines start with every right off.
    for (const QString& function : functions) {
        if (held.contains(function))
            continue;
        held.insert(function);
        const int row = lines.appendLine();
        lines.setValue(row, QStringLiteral("功能名称"), function);
        for (const QString& column : rightColumns())
            lines.setValue(row, column, false);
    }
}

void Sys_EnterUserInfoForm::addFunction(const QString& node)
{
    // While browsing, the grid shows a saved user's rights, so nothing is added; an item without a
    // number is ignored too.
    if (state() == State::Browsing || node.isEmpty())
        return;
    try {
        addFunctions(grantableFunctions(connection(), node));
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("添加权限"));
    }
}

void Sys_EnterUserInfoForm::addAllFunctions()
{
    if (state() == State::Browsing)
        return;
    try {
        const QStringList all = grantableFunctions(connection());
        // The lines are cleared only after the read has succeeded, so a failed read leaves the
        // user's rights as they were.
        detailLines(0)->clear();
        addFunctions(all);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("添加全部权限"));
    }
}

void Sys_EnterUserInfoForm::clearFunctions()
{
    if (state() != State::Browsing)
        detailLines(0)->clear();
}

void Sys_EnterUserInfoForm::invertFlag(const QString& column)
{
    if (state() == State::Browsing)
        return;
    LinesModel& lines = *detailLines(0);
    // Each line is flipped on its own, so a column with mixed values stays mixed, with every value
    // inverted.
    for (int r = 0; r < lines.rowCount(); ++r)
        lines.setValue(r, column, !lines.value(r, column).toBool());
}

void Sys_EnterUserInfoForm::newRecord()
{
    RecordEditForm::newRecord();
    // The base may refuse to start a new record; the password, page and focus change only once the
    // state really is New.
    if (state() != State::New)
        return;
    m_password->clear();
    showPage(kRightsPage);
    box("机构编号")->setFocus();
}

void Sys_EnterUserInfoForm::modifyRecord()
{
    // A user being entered is given up only when the administrator says so.
    if (state() == State::New) {
        // The right to modify is checked before asking, so a refusal leaves the user being entered
        // untouched.
        if (!checkRight(QStringLiteral("修改")))
            return;
        if (!askQuestion(QStringLiteral("系统提示"), QStringLiteral("你正在新增记录,是否取消新增进行修改？")))
            return;
        cancelEdit();
    }
    RecordEditForm::modifyRecord();
    if (state() != State::Modify)
        return;
    m_password->clear();
    showPage(kRightsPage);
    box("用户姓名")->setFocus();
}

void Sys_EnterUserInfoForm::saveRecord()
{
    RecordEditForm::saveRecord();
    // Only a finished save returns to browsing; a refused or failed save stays in editing with the
    // typed password kept.
    if (state() == State::Browsing) {
        m_password->clear();
        showPage(kListPage);
    }
}

bool Sys_EnterUserInfoForm::mayDelete(const QString& key)
{
    // The signed-in administrator would lose the rights of the session still running.
    if (key == Session::current().userNumber) {
        showMessage(QStringLiteral("不能删除正在使用系统的用户(您自己), 请用其他管理员的帐号进行删除!"));
        return false;
    }
    return true;
}

bool Sys_EnterUserInfoForm::mayRemoveDetailRow(int, int)
{
    // The rights grid always keeps at least one line.
    return detailLines(0)->rowCount() > 1;
}

void Sys_EnterUserInfoForm::writeNew(db::Connection& c)
{
    const QList<FunctionRight> granted = rights();
    // The refusal comes before any statement runs, so nothing of the user is written.
    if (granted.isEmpty())
        throw Refusal(QStringLiteral("请选择该用户可以使用的功能, 然后再进行保存!"));
    const QString number = boxText(box("用户编号"));
    c.insert(QStringLiteral("Sys_用户信息表"),
             {{QStringLiteral("用户编号"), number},
              {QStringLiteral("机构编号"), organisation()},
              {QStringLiteral("用户姓名"), boxText(box("用户姓名"))},
              {QStringLiteral("用户密码"), scramblePassword(m_password->text())},
              {QStringLiteral("生效标志"), boxText(box("生效标志")) == u"1" ? 1 : 0}});
    // Rights rows left under the number by a user deleted long ago are not the new user's.
    c.remove(QStringLiteral("Sys_用户权限表"), {{QStringLiteral("用户编号"), number}});
    insertRights(c, number, granted);
}

bool Sys_EnterUserInfoForm::writeModified(db::Connection& c, const QString& key)
{
    const QList<FunctionRight> granted = rights();
    if (granted.isEmpty())
        throw Refusal(QStringLiteral("请选择该用户可以使用的功能, 然后再进行保存!"));
    // The password box is not passed here, so modifying a user does not use its text.
    rewriteUser(c, key, boxText(box("用户姓名")), boxText(box("生效标志")) == u"1", granted);
    return true;
}

} // namespace admin
