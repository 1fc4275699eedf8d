// The organisation, warehouse and department windows: their numbers, checks, messages, log
// texts and rows.
#include "core/GridFindDialog.h"
#include "core/print/GridExport.h"
#include "masterdata/Bas_InitDeptInfoFrom.h"
#include "masterdata/Bas_InitLibBoxInfoForm.h"
#include "masterdata/Bas_InitOrganInfoForm.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>

namespace {

using masterdata::Bas_InitDeptInfoFrom;
using masterdata::Bas_InitLibBoxInfoForm;
using masterdata::Bas_InitOrganInfoForm;
using State = core::RecordEditForm::State;

// Fixture shared by every test below; on top of test::WindowTest it adds two readers that pull a
// window's drawn number and the newest notice out of what the window shows or reports.
class MasterdataWindowTest : public test::WindowTest
{
protected:
    // Returns the text of the window's child QLabel named NumberLabel; the warehouse tests read
    // the number the form draws from it, and an empty text there means no number is held. The
    // label must exist, as its pointer is used unchecked.
    static QString numberLabel(QWidget* w)
    {
        return w->findChild<QLabel*>(QStringLiteral("NumberLabel"))->text();
    }

    // Walks the recorded messages from newest to oldest and returns the first Notice as
    // title|text, e.g. "提示信息|新建的信息保存成功!"; errors and other kinds are passed over, and an empty
    // string means no Notice was recorded.
    QString lastNotice()
    {
        const auto& entries = messages().entries();
        for (auto it = entries.crbegin(); it != entries.crend(); ++it)
            if (it->kind == core::MessageService::Kind::Notice)
                return it->title + QLatin1Char('|') + it->text;
        return QString();
    }
};

// ---- organisations ----

TEST_P(MasterdataWindowTest, OrganisationNumberMustBeTwoCharactersAndUnused)
{
    auto* w = open<Bas_InitOrganInfoForm>();
    QLineEdit* number = edit(w, "Edit1");
    // ToolButton1 begins a new record, so the number box takes input; ToolButton4, clicked further
    // down, saves it.
    click(w, "ToolButton1");

    // A single character fails the two-digit rule once focus leaves the box; unlike a used number,
    // the text stays and focus returns to the box for correcting.
    type(number, QStringLiteral("1"));
    leave(number);
    EXPECT_EQ(messages().texts(),
              QStringList{QStringLiteral("您输入的机构编号不正确，机构编号为两位的任意的数字！")});
    EXPECT_EQ(number->text(), QStringLiteral("1")) << "a wrong length is kept for correcting";
    EXPECT_TRUE(number->hasFocus());
    // Saved at once, the wrong number is refused all the same.
    edit(w, "Edit2")->setText(QStringLiteral("分部"));
    // Cleared so that only the save's own message is checked; the table still holding one row
    // shows the refused save inserted nothing.
    messages().clear();
    click(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), QStringLiteral("您输入的机构编号不正确，机构编号为两位的任意的数字！"));
    EXPECT_EQ(count(QStringLiteral("Bas_机构信息表")), 1);

    number->clear();
    // "123" ends as "12": the box's length limit drops the third character while typing, before
    // any check runs.
    type(number, QStringLiteral("123"));
    EXPECT_EQ(number->text(), QStringLiteral("12")) << "the box holds two characters";
    // Two characters that are not two digits are refused too.
    number->clear();
    type(number, QStringLiteral("1a"));
    leave(number);
    EXPECT_EQ(messages().lastText(), QStringLiteral("您输入的机构编号不正确，机构编号为两位的任意的数字！"));

    number->clear();
    // 18 is already stored, so leaving the box reports it as used and, unlike the length error,
    // empties the box while keeping focus there.
    type(number, QStringLiteral("18"));
    leave(number);
    EXPECT_EQ(messages().lastText(), QStringLiteral("您输入的机构编号已经被使用，请使用其他的机构编号！"));
    EXPECT_TRUE(number->text().isEmpty());
    EXPECT_TRUE(number->hasFocus());
}

TEST_P(MasterdataWindowTest, TwoWorkstationsTypingTheSameOrganisationNumberAtOnce)
{
    auto* w = open<Bas_InitOrganInfoForm>();
    QLineEdit* number = edit(w, "Edit1");
    click(w, "ToolButton1");
    type(number, QStringLiteral("19"));
    leave(number);
    edit(w, "Edit2")->setText(QStringLiteral("深圳分部"));
    messages().clear();

    // The other workstation saves 19 between this one's leaving the box and its save.
    auto other = secondConnection();
    {
        // The second connection commits 19 in its own transaction, so the row already exists when
        // this window saves after passing its leave check.
        db::Transaction t(*other);
        other->insert(
            QStringLiteral("Bas_机构信息表"),
            {{QStringLiteral("机构编号"), "19"}, {QStringLiteral("机构名称"), QStringLiteral("东莞分部")}});
        t.commit();
    }
    // The save checks the number again rather than trusting the earlier leave check: it shows only
    // the used-number message, stays in New with the box emptied, leaves the other row's name as
    // written and adds no Sys_业务流程控制表 row, Bas_数据字典表 rows or log text for 19.
    click(w, "ToolButton4");
    EXPECT_EQ(messages().texts(),
              QStringList{QStringLiteral("您输入的机构编号已经被使用，请使用其他的机构编号！")});
    EXPECT_EQ(w->state(), State::New);
    EXPECT_TRUE(number->text().isEmpty());
    EXPECT_EQ(value(QStringLiteral("Select 机构名称 From Bas_机构信息表 Where 机构编号='19'")),
              QStringLiteral("东莞分部"));
    EXPECT_EQ(count(QStringLiteral("Sys_业务流程控制表 Where 机构编号='19'")), 0);
    EXPECT_EQ(count(QStringLiteral("Bas_数据字典表 Where 机构编号='19'")), 0);
    EXPECT_TRUE(logTexts().isEmpty());

    // The same pending record, given a free number, then saves normally and gets its Sys_业务流程控制表
    // row.
    type(number, QStringLiteral("20"));
    click(w, "ToolButton4");
    EXPECT_EQ(w->state(), State::Browsing);
    EXPECT_EQ(count(QStringLiteral("Sys_业务流程控制表 Where 机构编号='20'")), 1);
}

TEST_P(MasterdataWindowTest, ANewOrganisationIsSavedWithTheRowsEveryOrganisationNeeds)
{
    auto* w = open<Bas_InitOrganInfoForm>();
    click(w, "ToolButton1");
    edit(w, "Edit1")->setText(QStringLiteral("19"));
    edit(w, "Edit2")->setText(QStringLiteral("深圳分部"));
    edit(w, "Edit3")->setText(QStringLiteral("0755-1111"));
    edit(w, "Edit4")->setText(QStringLiteral("0755-2222"));
    // One save writes the organisation row and its companion rows: exactly one Sys_业务流程控制表 row and
    // at least one Bas_数据字典表 row under the new number.
    click(w, "ToolButton4");

    const db::RowSet row = conn().query(QStringLiteral("Select * From Bas_机构信息表 Where 机构编号='19'"));
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.field(0, QStringLiteral("机构名称")).asString(), QStringLiteral("深圳分部"));
    EXPECT_EQ(row.field(0, QStringLiteral("联系电话")).asString(), QStringLiteral("0755-1111"));
    EXPECT_EQ(row.field(0, QStringLiteral("投诉电话")).asString(), QStringLiteral("0755-2222"));
    EXPECT_EQ(count(QStringLiteral("Sys_业务流程控制表 Where 机构编号='19'")), 1);
    EXPECT_GT(count(QStringLiteral("Bas_数据字典表 Where 机构编号='19'")), 0);
    // The new-record log text joins the number and 机构名称 with no blank between them.
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("新建机构信息，机构编号：19机构名称：深圳分部")});
    EXPECT_EQ(lastNotice(), QStringLiteral("提示信息|新建的信息保存成功!"));
    EXPECT_EQ(w->state(), State::Browsing);
    // The list shows the signed-in organisation only.
    EXPECT_EQ(w->listModel()->rowCount(), 1);
}

TEST_P(MasterdataWindowTest, AModifiedOrganisationLogsItsNewName)
{
    auto* w = open<Bas_InitOrganInfoForm>();
    // ToolButton2 edits the listed organisation, which the queries below show to be 18.
    click(w, "ToolButton2");
    edit(w, "Edit2")->setText(QStringLiteral("澄舟广告"));
    edit(w, "Edit4")->setText(QStringLiteral("12315"));
    click(w, "ToolButton4");
    EXPECT_EQ(value(QStringLiteral("Select 机构名称 From Bas_机构信息表 Where 机构编号='18'")),
              QStringLiteral("澄舟广告"));
    EXPECT_EQ(value(QStringLiteral("Select 投诉电话 From Bas_机构信息表 Where 机构编号='18'")),
              QStringLiteral("12315"));
    // Unlike the new-record text, this one puts a blank before 改机构名称为; the list's column 1 shows
    // the new name without reopening the window.
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("修改机构信息，机构编号：18 改机构名称为：澄舟广告")});
    EXPECT_EQ(lastNotice(), QStringLiteral("提示信息|修改的信息保存成功!"));
    EXPECT_EQ(w->listModel()->index(0, 1).data().toString(), QStringLiteral("澄舟广告"));
}

TEST_P(MasterdataWindowTest, Organisation18IsNeverDeleted)
{
    auto* w = open<Bas_InitOrganInfoForm>();
    // The list holds only organisation 18, so both delete paths below aim at it.
    ASSERT_EQ(w->listModel()->rowCount(), 1);
    // Both the delete button and the Delete key on the grid are refused, one message each, which
    // is why the same text is expected twice.
    click(w, "ToolButton3");
    w->grid()->setFocus();
    QTest::keyClick(w->grid(), Qt::Key_Delete);
    EXPECT_EQ(messages().texts(), QStringList(2, QStringLiteral("不能删除该机构内容!")));
    EXPECT_EQ(count(QStringLiteral("Bas_机构信息表 Where 机构编号='18'")), 1);
    EXPECT_TRUE(logTexts().isEmpty());
}

TEST_P(MasterdataWindowTest, AnotherOrganisationIsDeletedWithItsLogText)
{
    // Signed in as 19, the window lists organisation 19, so ToolButton3 removes that row; its log
    // text carries the stored name 分部.
    signInOrganisation19();
    auto* w = open<Bas_InitOrganInfoForm>();
    click(w, "ToolButton3");
    EXPECT_EQ(count(QStringLiteral("Bas_机构信息表 Where 机构编号='19'")), 0);
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("删除机构信息设置 信息 编号: 19 名称: 分部")});
}

// ---- warehouses ----

TEST_P(MasterdataWindowTest, WarehouseNumbersFollowTheOrganisationsHighest)
{
    signInOrganisation19();
    // 1805 belongs outside organisation 19, so it does not count toward 19's numbers.
    addWarehouse(QStringLiteral("1805"), QStringLiteral("总部仓"));
    auto* w = open<Bas_InitLibBoxInfoForm>();
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"))->currentText(),
              QStringLiteral("分部"));

    // A number is the organisation number plus two digits, one above that organisation's highest:
    // with none yet it is 1901; after 1903 is added it is 1904, as only the highest counts and
    // 1902 is skipped.
    click(w, "ToolButton1");
    EXPECT_EQ(numberLabel(w), QStringLiteral("1901")) << "the number exists from 新建 on";
    edit(w, "Edit1")->setText(QStringLiteral("原料仓"));
    click(w, "ToolButton4");
    EXPECT_EQ(value(QStringLiteral("Select 机构编号 From Bas_仓库信息表 Where 仓库编号='1901'")),
              QStringLiteral("19"));

    addWarehouse(QStringLiteral("1903"), QStringLiteral("辅料仓"), QStringLiteral("19"));
    click(w, "ToolButton1");
    EXPECT_EQ(numberLabel(w), QStringLiteral("1904"));
    // Leaving the organisation box draws the number again, with the same result.
    leave(w->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1")));
    EXPECT_EQ(numberLabel(w), QStringLiteral("1904"));
    // ToolButton6 cancels the pending record.
    click(w, "ToolButton6");
    EXPECT_TRUE(numberLabel(w).isEmpty()) << "取消 clears the number";
}

TEST_P(MasterdataWindowTest, WarehouseIsSavedAndModifiedWithItsLogTexts)
{
    auto* w = open<Bas_InitLibBoxInfoForm>();
    auto* finishedGoods = w->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    click(w, "ToolButton1");
    edit(w, "Edit1")->setText(QStringLiteral("成品一仓"));
    edit(w, "Edit2")->setText(QStringLiteral("存放成品"));
    // CheckBox1 is stored as 默认标志 and listed under the header 成品仓标志.
    finishedGoods->setChecked(true);
    click(w, "ToolButton4");
    // A second finished-goods warehouse is accepted; 新建 leaves the check box as it was.
    click(w, "ToolButton1");
    EXPECT_TRUE(finishedGoods->isChecked());
    edit(w, "Edit1")->setText(QStringLiteral("成品二仓"));
    click(w, "ToolButton4");

    // Numbers 1801 and 1802 follow organisation 18; both rows keep 默认标志 set, so several
    // finished-goods warehouses may coexist, while 盘点标志 starts unset.
    const db::RowSet rows = conn().query(QStringLiteral("Select * From Bas_仓库信息表 Order By 仓库编号"));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.field(0, QStringLiteral("仓库编号")).asString(), QStringLiteral("1801"));
    EXPECT_EQ(rows.field(0, QStringLiteral("机构编号")).asString(), QStringLiteral("18"));
    EXPECT_EQ(rows.field(0, QStringLiteral("仓库用途")).asString(), QStringLiteral("存放成品"));
    EXPECT_TRUE(rows.field(0, QStringLiteral("默认标志")).asBoolean());
    EXPECT_TRUE(rows.field(1, QStringLiteral("默认标志")).asBoolean());
    EXPECT_FALSE(rows.field(0, QStringLiteral("盘点标志")).asBoolean());
    EXPECT_EQ(w->listModel()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("成品仓标志"));

    // Selecting row 0, 1801 by the order above, before ToolButton2 makes the edit load that
    // record, check box included.
    w->grid()->setCurrentIndex(w->listModel()->index(0, 0));
    click(w, "ToolButton2");
    EXPECT_EQ(numberLabel(w), QStringLiteral("1801"));
    EXPECT_TRUE(finishedGoods->isChecked());
    edit(w, "Edit1")->setText(QStringLiteral("原料仓"));
    finishedGoods->setChecked(false);
    click(w, "ToolButton4");
    EXPECT_EQ(value(QStringLiteral("Select 仓库名称 From Bas_仓库信息表 Where 仓库编号='1801'")),
              QStringLiteral("原料仓"));
    EXPECT_FALSE(conn()
                     .query(QStringLiteral("Select 默认标志 From Bas_仓库信息表 Where 仓库编号='1801'"))
                     .field(0, QStringLiteral("默认标志"))
                     .asBoolean());
    // The modify log text carries the number only, not the new name.
    EXPECT_EQ(logTexts(), QStringList({QStringLiteral("新建仓库信息，仓库编号：1801 仓库名称：成品一仓"),
                                       QStringLiteral("新建仓库信息，仓库编号：1802 仓库名称：成品二仓"),
                                       QStringLiteral("修改仓库信息，仓库编号：1801")}));
}

TEST_P(MasterdataWindowTest, WarehouseNameIsUniqueWithinTheOrganisationOnly)
{
    // 原料仓 is stored under organisation 19; the first check below shows it does not block the same
    // name under 18.
    addWarehouse(QStringLiteral("1901"), QStringLiteral("原料仓"), QStringLiteral("19"));
    auto* w = open<Bas_InitLibBoxInfoForm>();
    click(w, "ToolButton1");
    QLineEdit* name = edit(w, "Edit1");
    type(name, QStringLiteral("原料仓"));
    leave(name);
    EXPECT_TRUE(messages().entries().isEmpty()) << "another organisation's name does not count";
    // Once saved under 18, the same name in a second new record is refused when the box is left,
    // and the box is emptied.
    click(w, "ToolButton4");
    click(w, "ToolButton1");
    type(name, QStringLiteral("原料仓"));
    leave(name);
    EXPECT_EQ(messages().lastText(), QStringLiteral("该仓库名称在本机构中已经定义过，不能重复定义！"));
    EXPECT_TRUE(name->text().isEmpty());

    // Letter case and trailing blanks make no other name, as SQL Server compares them.
    addWarehouse(QStringLiteral("1880"), QStringLiteral("Paper仓"));
    messages().clear();
    type(name, QStringLiteral("PAPER仓  "));
    leave(name);
    EXPECT_EQ(messages().lastText(), QStringLiteral("该仓库名称在本机构中已经定义过，不能重复定义！"));
}

TEST_P(MasterdataWindowTest, ANumberAnotherWorkstationTookBeforeTheSaveGivesWayToTheNext)
{
    auto* w = open<Bas_InitLibBoxInfoForm>();
    click(w, "ToolButton1");
    ASSERT_EQ(numberLabel(w), QStringLiteral("1801"));
    auto other = secondConnection();
    other->insert(QStringLiteral("Bas_仓库信息表"),
                  {{QStringLiteral("机构编号"), "18"},
                   {QStringLiteral("仓库编号"), "1801"},
                   {QStringLiteral("仓库名称"), QStringLiteral("别的工作站的仓库")}});
    edit(w, "Edit1")->setText(QStringLiteral("原料仓"));
    // The other workstation took 1801 after the label showed it; the save moves on to 1802, shows
    // it in the label, stores the row there and logs 1802 instead of failing.
    click(w, "ToolButton4");
    EXPECT_EQ(w->state(), State::Browsing);
    EXPECT_EQ(numberLabel(w), QStringLiteral("1802"));
    EXPECT_EQ(value(QStringLiteral("Select 仓库名称 From Bas_仓库信息表 Where 仓库编号='1802'")),
              QStringLiteral("原料仓"));
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("新建仓库信息，仓库编号：1802 仓库名称：原料仓")});
}

TEST_P(MasterdataWindowTest, AfterThe99thNumberNewIsRefused)
{
    // With 1899 stored, the next number would need a third digit, so 新建 shows exactly one message
    // naming 1899, stays in Browsing and draws no number.
    addWarehouse(QStringLiteral("1899"), QStringLiteral("最后一个仓库"));
    auto* w = open<Bas_InitLibBoxInfoForm>();
    click(w, "ToolButton1");
    ASSERT_EQ(messages().entries().size(), 1);
    EXPECT_TRUE(messages().lastText().contains(QStringLiteral("1899")));
    EXPECT_EQ(w->state(), State::Browsing);
    EXPECT_TRUE(numberLabel(w).isEmpty());
}

// ---- departments ----

TEST_P(MasterdataWindowTest, DepartmentWindowHasItsOwnToolbarAndTexts)
{
    auto* w = open<Bas_InitDeptInfoFrom>();
    QStringList captions;
    // Collects objectName=text for each toolbar action whose widget is a QToolButton, in toolbar
    // order; other actions are skipped. Note ToolButton6 reads 重做 here and ToolButton7's caption
    // keeps its padding blanks.
    for (QAction* a : w->toolBar()->actions())
        if (auto* b = qobject_cast<QToolButton*>(w->toolBar()->widgetForAction(a)))
            captions << b->objectName() + QLatin1Char('=') + b->text();
    EXPECT_EQ(captions,
              QStringList({"ToolButton1=新建", "ToolButton2=修改", "ToolButton3=删除", "ToolButton4=保存",
                           "ToolButton5=导出", "ToolButton6=重做", "ToolButton7= 退 出 "}));
    const std::pair<QWidget*, QString> hints[] = {
        {w->toolButton(QStringLiteral("ToolButton1")), QStringLiteral("按下本按钮将会新建一项新的记录！")},
        {w->toolButton(QStringLiteral("ToolButton5")), QStringLiteral("按下本按钮将会导出当前表中的记录！")},
        {w->toolButton(QStringLiteral("ToolButton6")), QStringLiteral("按下本按钮将会消取新建与修改操作！")},
        {w->toolButton(QStringLiteral("ToolButton7")),
         QStringLiteral("按下本按钮将会关闭本窗口，若没有保存记录则为取消！")},
        {w->grid()->viewport(), QStringLiteral("在表中按下“CTRL+F”可以查询表中的所有记录！")},
    };
    // An Enter event on each widget must set the window's hint text; the Ctrl+F hint belongs to
    // the grid's viewport, not the grid itself.
    for (const auto& [widget, hint] : hints) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(widget, &enter);
        EXPECT_EQ(w->hintText(), hint);
    }

    // A second 新建 while one is unsaved is refused, so is 修改, a save with no department name is
    // refused, and ToolButton6 then returns the window to Browsing.
    click(w, "ToolButton1");
    click(w, "ToolButton1");
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("您已经新建了条记录，目前还没有保存，请先完成该记录再进行新建！"));
    click(w, "ToolButton2");
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("您已经新建了一条记录，还没有保存，请先保存该录入再进行修改！"));
    click(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), QStringLiteral("该项为必填项，请填入部门名称再进行保存！"));
    click(w, "ToolButton6");
    EXPECT_EQ(w->state(), State::Browsing);
}

TEST_P(MasterdataWindowTest, DepartmentIsSavedAndModifiedWithItsTexts)
{
    auto* w = open<Bas_InitDeptInfoFrom>();
    click(w, "ToolButton1");
    // The department number is filled in at 新建 from organisation 18 and cannot be edited.
    EXPECT_EQ(edit(w, "Edit1")->text(), QStringLiteral("1801"));
    EXPECT_TRUE(edit(w, "Edit1")->isReadOnly());
    edit(w, "Edit2")->setText(QStringLiteral("生产部"));
    edit(w, "Edit3")->setText(QStringLiteral("李四"));
    click(w, "ToolButton4");
    EXPECT_EQ(lastNotice(), QStringLiteral("提示信息|新建部门信息保存成功!"));
    const db::RowSet row = conn().query(QStringLiteral("Select * From Bas_部门信息表"));
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.field(0, QStringLiteral("机构编号")).asString(), QStringLiteral("18"));
    EXPECT_EQ(row.field(0, QStringLiteral("部门编号")).asString(), QStringLiteral("1801"));
    EXPECT_EQ(row.field(0, QStringLiteral("部门主管")).asString(), QStringLiteral("李四"));

    // 新建 during an unsaved edit is refused with the editing message; the edit goes on and is saved
    // below.
    click(w, "ToolButton2");
    click(w, "ToolButton1");
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("您正在修改一条记录，目前还没有保存，请先保存后再进行新建！"));
    edit(w, "Edit2")->setText(QStringLiteral("制作部"));
    click(w, "ToolButton4");
    EXPECT_EQ(lastNotice(), QStringLiteral("提示信息|修改部门信息保存成功!"));
    EXPECT_EQ(value(QStringLiteral("Select 部门名称 From Bas_部门信息表 Where 部门编号='1801'")),
              QStringLiteral("制作部"));
    // Department log texts separate their parts with ；, unlike the organisation and warehouse
    // texts.
    EXPECT_EQ(logTexts(), QStringList({QStringLiteral("新建部门信息；部门编号：1801 部门名称：生产部"),
                                       QStringLiteral("修改部门信息；部门编号：1801 部门名称：制作部")}));

    // A new record reusing the stored name 制作部 is refused when the box is left, and the box is
    // emptied.
    click(w, "ToolButton1");
    QLineEdit* name = edit(w, "Edit2");
    type(name, QStringLiteral("制作部"));
    leave(name);
    EXPECT_EQ(messages().lastText(), QStringLiteral("该机构下的部门名称已经在系统中定义过, 不能重复定义!"));
    EXPECT_TRUE(name->text().isEmpty());
}

TEST_P(MasterdataWindowTest, AFailedDepartmentSaveShowsTheDatabaseErrorAndKeepsTheInput)
{
    auto* w = open<Bas_InitDeptInfoFrom>();
    click(w, "ToolButton1");
    edit(w, "Edit2")->setText(QStringLiteral("生产部"));
    // INSERTs into Bas_部门信息表 on conn() are made to fail through test::FailingWrites, so the save's
    // failure path runs.
    test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Bas_部门信息表"));
    // The failed save reports an Error, stays in New with the typed name kept, and leaves neither
    // a row nor a log text.
    click(w, "ToolButton4");
    ASSERT_FALSE(messages().entries().isEmpty());
    EXPECT_EQ(messages().entries().back().kind, core::MessageService::Kind::Error);
    EXPECT_EQ(w->state(), State::New);
    EXPECT_EQ(edit(w, "Edit2")->text(), QStringLiteral("生产部"));
    EXPECT_EQ(count(QStringLiteral("Bas_部门信息表")), 0);
    EXPECT_TRUE(logTexts().isEmpty());
}

TEST_P(MasterdataWindowTest, ExportChecksTheRightFirst)
{
    // The workbook goes to a temporary folder, and nothing opens it.
    QTemporaryDir folder;
    // The export settings are replaced so the workbook lands in the temporary folder, opening only
    // counts calls and no progress widget is made.
    print::exportEnvironment().directory = folder.path();
    int opened = 0;
    // Returns true on each call, so the export sees the file as opened.
    print::exportEnvironment().openFile = [&opened](const QUrl&) { return ++opened > 0; };
    print::exportEnvironment().makeProgress = [](QWidget*) { return nullptr; };
    auto* w = open<Bas_InitDeptInfoFrom>();
    click(w, "ToolButton5");
    EXPECT_TRUE(messages().entries().isEmpty());
    EXPECT_EQ(opened, 1);
    // With the 导出 right withdrawn, the same button shows the refusal and opens nothing, so the
    // count stays 1.
    withdrawRight(QStringLiteral("部门信息设置"), QStringLiteral("导出"));
    click(w, "ToolButton5");
    EXPECT_EQ(messages().lastText(), QStringLiteral("您没有被授权使用本功能，谢谢使用本系统！"));
    EXPECT_EQ(opened, 1);
    // Restores the export settings so later tests do not keep a lambda that refers to this test's
    // local counter.
    print::resetExportEnvironment();
}

TEST_P(MasterdataWindowTest, AQuoteTypedIntoAnyBoxIsStoredAsTyped)
{
    {
        auto* w = open<Bas_InitOrganInfoForm>();
        click(w, "ToolButton1");
        // An organisation number is two digits: a quote is refused before any statement.
        type(edit(w, "Edit1"), QStringLiteral("'9"));
        leave(edit(w, "Edit1"));
        EXPECT_EQ(messages().lastText(),
                  QStringLiteral("您输入的机构编号不正确，机构编号为两位的任意的数字！"));
        edit(w, "Edit1")->setText(QStringLiteral("29"));
        type(edit(w, "Edit2"), QStringLiteral("O'Neil's 分部"));
        leave(edit(w, "Edit2"));
        edit(w, "Edit3")->setText(QStringLiteral("0'1"));
        // A text shaped like a statement must be stored character for character, as the query
        // below reads it back.
        edit(w, "Edit4")->setText(QStringLiteral("'); Delete From 表; --"));
        click(w, "ToolButton4");
        // The check binds 29 as a parameter rather than writing it into the text.
        const db::RowSet row =
            conn().query(QStringLiteral("Select * From Bas_机构信息表 Where 机构编号=?"), {"29"});
        ASSERT_EQ(row.rowCount(), 1);
        EXPECT_EQ(row.field(0, QStringLiteral("机构名称")).asString(), QStringLiteral("O'Neil's 分部"));
        EXPECT_EQ(row.field(0, QStringLiteral("联系电话")).asString(), QStringLiteral("0'1"));
        EXPECT_EQ(row.field(0, QStringLiteral("投诉电话")).asString(),
                  QStringLiteral("'); Delete From 表; --"));
        // The log text keeps the quote as typed.
        EXPECT_EQ(logTexts().last(), QStringLiteral("新建机构信息，机构编号：29机构名称：O'Neil's 分部"));
        w->close();
    }
    {
        auto* w = open<Bas_InitLibBoxInfoForm>();
        click(w, "ToolButton1");
        type(edit(w, "Edit1"), QStringLiteral("A'仓"));
        leave(edit(w, "Edit1"));
        edit(w, "Edit2")->setText(QStringLiteral("it's"));
        click(w, "ToolButton4");
        EXPECT_EQ(value(QStringLiteral("Select 仓库名称 From Bas_仓库信息表 Where 仓库编号='1801'")),
                  QStringLiteral("A'仓"));
        EXPECT_EQ(value(QStringLiteral("Select 仓库用途 From Bas_仓库信息表 Where 仓库编号='1801'")),
                  QStringLiteral("it's"));
        // The same name again is found as a duplicate.
        click(w, "ToolButton1");
        type(edit(w, "Edit1"), QStringLiteral("A'仓"));
        leave(edit(w, "Edit1"));
        EXPECT_EQ(messages().lastText(), QStringLiteral("该仓库名称在本机构中已经定义过，不能重复定义！"));
        w->close();
    }
    {
        auto* w = open<Bas_InitDeptInfoFrom>();
        click(w, "ToolButton1");
        type(edit(w, "Edit2"), QStringLiteral("D'部"));
        leave(edit(w, "Edit2"));
        edit(w, "Edit3")->setText(QStringLiteral("O'K"));
        click(w, "ToolButton4");
        EXPECT_EQ(value(QStringLiteral("Select 部门名称 From Bas_部门信息表 Where 部门编号='1801'")),
                  QStringLiteral("D'部"));
        EXPECT_EQ(value(QStringLiteral("Select 部门主管 From Bas_部门信息表 Where 部门编号='1801'")),
                  QStringLiteral("O'K"));
    }
    // Across all three windows, no message of kind Error may appear; each one found prints its
    // text.
    for (const auto& e : messages().entries())
        EXPECT_NE(e.kind, core::MessageService::Kind::Error) << e.text.toStdString();
}

// Pictures of the three windows for a look by eye: set ERP_SCREENSHOT_DIR and run under a
// real display.
TEST_P(MasterdataWindowTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("ERP_SCREENSHOT_DIR");
    // Runs only with the folder set and on the SQLite backend; otherwise the test is skipped.
    if (dir.isEmpty() || backend() != db::Backend::SQLite)
        GTEST_SKIP() << "ERP_SCREENSHOT_DIR not set";
    addWarehouse(QStringLiteral("1801"), QStringLiteral("原料仓"));
    addWarehouse(QStringLiteral("1802"), QStringLiteral("成品仓"));
    // Marks 1802 as finished goods with a use text, so that column shows a set flag in the
    // picture.
    conn().exec(
        QStringLiteral("Update Bas_仓库信息表 Set 默认标志=1, 仓库用途='存放成品' Where 仓库编号='1802'"));
    conn().insert(QStringLiteral("Bas_部门信息表"), {{QStringLiteral("机构编号"), "18"},
                                                     {QStringLiteral("部门编号"), "1801"},
                                                     {QStringLiteral("部门名称"), QStringLiteral("生产部")},
                                                     {QStringLiteral("部门主管"), QStringLiteral("李四")}});
    // Sizes the window, clicks then double-clicks the centre of the first row's first cell, hovers
    // ToolButton1 for its hint, lets events settle plus 200 ms, saves the grab as dir/file and
    // closes the window.
    auto shoot = [&](core::RecordEditForm* w, const char* file) {
        w->resize(760, 460);
        const QPoint row = w->grid()->visualRect(w->listModel()->index(0, 0)).center();
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, row);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w->toolButton(QStringLiteral("ToolButton1")), &enter);
        settle();
        QTest::qWait(200);
        EXPECT_TRUE(w->grab().save(QDir(dir).filePath(QLatin1String(file))));
        w->close();
    };
    shoot(open<Bas_InitOrganInfoForm>(), "Bas_InitOrganInfoForm.png");
    shoot(open<Bas_InitLibBoxInfoForm>(), "Bas_InitLibBoxInfoForm.png");
    shoot(open<Bas_InitDeptInfoFrom>(), "Bas_InitDeptInfoFrom.png");
}

// Each TEST_P above runs only through an instantiation of the fixture, which this line is relied
// on to supply.
ERP_ON_EVERY_BACKEND(MasterdataWindowTest);

} // namespace
