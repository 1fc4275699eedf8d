// The record-editing standard, once, through the organisation and warehouse windows: the
// three states and their guards, required boxes, duplicate checks on leaving and at save,
// the save transaction and its failure, the delete question and order, hints, keys, the
// find dialog and the notice popup; and, on an employee record described here, detail rows,
// the photo, emptied dates and the delete guards inside the delete's transaction; and the
// captioned value labels of the record and document windows as assistive technology reads them.
#include "admin/Sys_EnterUserInfoForm.h"
#include "admin/Sys_InitLibValueForm.h"
#include "core/DateBox.h"
#include "core/DialogMessageService.h"
#include "core/DocumentEntryForm.h"
#include "core/GridFindDialog.h"
#include "core/LookupBox.h"
#include "core/PhotoBox.h"
#include "core/print/GridExport.h"
#include "masterdata/Bas_InitDeptInfoFrom.h"
#include "masterdata/Bas_InitLibBoxInfoForm.h"
#include "masterdata/Bas_InitOrganInfoForm.h"
#include "personnel/Hr_EnterEmployeeInfoForm.h"
#include "production/Pro_EnterMaterialPlanForm.h"
#include "production/Pro_EnterSendLibForm.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"
#include "tests/test_print_workbook.h"
#include "warehouse/Lib_EnterCheckLibNoteForm.h"
#include "warehouse/Lib_EnterInLibNoteForm.h"
#include "warehouse/Lib_EnterOutLibNoteForm.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <memory>

namespace {

using masterdata::Bas_InitLibBoxInfoForm;
using masterdata::Bas_InitOrganInfoForm;
using State = core::RecordEditForm::State;

using RecordEditFormTest = test::WindowTest;

// Walks a table of toolbar clicks through the three states. Each step asserts the state it expects
// to start from, clicks, and then checks four things: the refusal text (if any), the resulting
// state, whether the edit area is enabled, and, for an action that ran, which box is read-only and
// which has focus. ToolButton1 enters New, ToolButton2 enters Modify and ToolButton6 returns to
// Browsing.
TEST_P(RecordEditFormTest, NewAndModifyAreRefusedWhileARecordIsPending)
{
    auto* w = open<Bas_InitOrganInfoForm>();
    // The expected refusals are taken from the form's own message texts rather than literals, so
    // the test follows any rewording of them.
    const auto& m = w->messages();
    QLineEdit* number = edit(w, "Edit1");
    QLineEdit* name = edit(w, "Edit2");

    // Ctrl+S while browsing does nothing at all.
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    // No message of any kind is shown, not even a refusal, and the edit area stays disabled while
    // browsing.
    EXPECT_TRUE(messages().entries().isEmpty());
    EXPECT_FALSE(w->editArea()->isEnabled());

    // One click of the walk. The message is the refusal the click must show; an empty message
    // means the action itself must run.
    struct Step
    {
        const char* button;
        State before;
        QString message; // empty: the action runs
        State after;
    } steps[] = {
        {"ToolButton1", State::Browsing, {}, State::New},
        {"ToolButton1", State::New, m.newWhileNew, State::New},
        {"ToolButton2", State::New, m.modifyWhileNew, State::New},
        {"ToolButton6", State::New, {}, State::Browsing},
        {"ToolButton2", State::Browsing, {}, State::Modify},
        {"ToolButton1", State::Modify, m.newWhileModify, State::Modify},
        {"ToolButton2", State::Modify, m.modifyWhileModify, State::Modify},
        {"ToolButton6", State::Modify, {}, State::Browsing},
    };
    // ASSERT rather than EXPECT on the starting state, because every later step assumes the state
    // left by the one before it; a wrong start would make the remaining checks meaningless.
    for (const Step& s : steps) {
        ASSERT_EQ(w->state(), s.before) << s.button;
        // Cleared before each click so that lastText reports only what this click showed, not a
        // refusal left over from an earlier step.
        messages().clear();
        click(w, s.button);
        EXPECT_EQ(messages().lastText(), s.message) << s.button;
        EXPECT_EQ(w->state(), s.after) << s.button;
        EXPECT_EQ(w->editArea()->isEnabled(), s.after != State::Browsing) << s.button;
        // Entering Modify loads the seeded organisation record "18" into the boxes. Its number box
        // is read-only, and focus goes to the first box that can change, the name.
        if (s.after == State::Modify && s.message.isEmpty()) {
            // 修改 loads the selected record; its key is shown but cannot be changed.
            EXPECT_EQ(number->text(), QStringLiteral("18"));
            EXPECT_EQ(name->text(), QStringLiteral("总部"));
            EXPECT_TRUE(number->isReadOnly());
            EXPECT_TRUE(name->hasFocus());
        }
        // Entering New leaves the key box editable and puts the cursor in it first.
        if (s.after == State::New && s.message.isEmpty()) {
            EXPECT_FALSE(number->isReadOnly());
            EXPECT_TRUE(number->hasFocus());
        }
    }
    // The last step cancels out of Modify, so the number box must be empty again. The counts show
    // that no refused or cancelled action wrote a record or a log row: only the seeded
    // organisation exists.
    EXPECT_TRUE(number->text().isEmpty()) << "取消 clears the edit area";
    EXPECT_EQ(count(QStringLiteral("Bas_机构信息表")), 1);
    EXPECT_EQ(count(QStringLiteral("Sys_操作流水表")), 0);
}

// The New right is withdrawn after the window is open and while it is in Modify, so the refusal
// proves the right is checked at the moment of the click. The state, already back to Browsing
// after the cancel, must stay there with the area locked.
TEST_P(RecordEditFormTest, ARefusedRightLeavesTheStateAsItWas)
{
    auto* w = open<Bas_InitOrganInfoForm>();
    click(w, "ToolButton2");
    ASSERT_EQ(w->state(), State::Modify);
    withdrawRight(QStringLiteral("机构信息设置"), QStringLiteral("新建"));
    click(w, "ToolButton6");
    click(w, "ToolButton1");
    EXPECT_EQ(messages().lastText(), QStringLiteral("您没有被授权使用本功能，谢谢使用本系统！"));
    EXPECT_EQ(w->state(), State::Browsing);
    EXPECT_FALSE(w->editArea()->isEnabled());
}

// Required boxes are checked in field order. With only the optional Edit3 filled, Edit1 is
// reported and focused first. Once Edit1 is filled, Edit2 holding only spaces still counts as
// empty and gets the focus. The form stays in New, the optional input survives, and the table
// keeps just its seeded row.
TEST_P(RecordEditFormTest, RequiredBoxesAreCheckedInOrderAndNothingIsWritten)
{
    auto* w = open<Bas_InitOrganInfoForm>();
    click(w, "ToolButton1");
    edit(w, "Edit3")->setText(QStringLiteral("0755-1234"));
    click(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), w->messages().required);
    EXPECT_TRUE(edit(w, "Edit1")->hasFocus());

    edit(w, "Edit1")->setText(QStringLiteral("19"));
    edit(w, "Edit2")->setText(QStringLiteral("   "));
    click(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), w->messages().required);
    EXPECT_TRUE(edit(w, "Edit2")->hasFocus());
    EXPECT_EQ(w->state(), State::New);
    EXPECT_EQ(edit(w, "Edit3")->text(), QStringLiteral("0755-1234"));
    EXPECT_EQ(count(QStringLiteral("Bas_机构信息表")), 1);
}

// FailingWrites makes INSERTs into the process-control table fail. Because the organisation row is
// inserted before those rows, its absence afterwards shows the whole save was rolled back,
// dictionary rows included. The input and the New state are kept, so a second save, made once the
// failing scope has ended, succeeds without retyping.
TEST_P(RecordEditFormTest, AFailedSaveRollsBackKeepsTheInputAndASecondSaveSucceeds)
{
    auto* w = open<Bas_InitOrganInfoForm>();
    click(w, "ToolButton1");
    edit(w, "Edit1")->setText(QStringLiteral("19"));
    edit(w, "Edit2")->setText(QStringLiteral("分部"));
    {
        // The organisation row goes in first; the failure comes with its starting rows.
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Sys_业务流程控制表"));
        click(w, "ToolButton4");
        EXPECT_EQ(messages().lastText(), w->messages().saveFailed);
        EXPECT_EQ(count(QStringLiteral("Bas_机构信息表 Where 机构编号='19'")), 0);
        EXPECT_EQ(count(QStringLiteral("Bas_数据字典表 Where 机构编号='19'")), 0);
        EXPECT_EQ(count(QStringLiteral("Sys_操作流水表")), 0);
        EXPECT_EQ(w->state(), State::New);
        EXPECT_EQ(edit(w, "Edit1")->text(), QStringLiteral("19"));
        EXPECT_EQ(edit(w, "Edit2")->text(), QStringLiteral("分部"));
    }
    click(w, "ToolButton4");
    EXPECT_EQ(w->state(), State::Browsing);
    EXPECT_EQ(count(QStringLiteral("Bas_机构信息表 Where 机构编号='19'")), 1);
    // A successful new organisation gets exactly one process-control row of its own, written in
    // the same save.
    EXPECT_EQ(count(QStringLiteral("Sys_业务流程控制表 Where 机构编号='19'")), 1);

    // The same check for Modify: a failing UPDATE leaves the form in Modify with the edited name,
    // and the retry outside the scope stores that name on record "18".
    click(w, "ToolButton2");
    edit(w, "Edit2")->setText(QStringLiteral("总公司"));
    {
        test::FailingWrites failing(conn(), QStringLiteral("UPDATE"), QStringLiteral("Bas_机构信息表"));
        click(w, "ToolButton4");
        EXPECT_EQ(messages().lastText(), w->messages().saveFailed);
        EXPECT_EQ(w->state(), State::Modify);
        EXPECT_EQ(edit(w, "Edit2")->text(), QStringLiteral("总公司"));
    }
    click(w, "ToolButton4");
    EXPECT_EQ(value(QStringLiteral("Select 机构名称 From Bas_机构信息表 Where 机构编号='18'")),
              QStringLiteral("总公司"));
}

// Another connection deletes the warehouse between loading it into Modify and saving. The save
// must report recordGone instead of success. It must not recreate the row (count stays 0), must
// write no log, and must keep the form in Modify.
TEST_P(RecordEditFormTest, AModificationOfARecordDeletedMeanwhileIsNotReportedAsSaved)
{
    addWarehouse(QStringLiteral("1801"), QStringLiteral("原料仓"));
    auto* w = open<Bas_InitLibBoxInfoForm>();
    click(w, "ToolButton2");
    edit(w, "Edit1")->setText(QStringLiteral("辅料仓"));
    secondConnection()->exec(QStringLiteral("Delete From Bas_仓库信息表"));
    click(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), w->messages().recordGone);
    EXPECT_EQ(w->state(), State::Modify);
    EXPECT_EQ(count(QStringLiteral("Bas_仓库信息表")), 0);
    EXPECT_TRUE(logTexts().isEmpty());
}

// Organisation "20" already holds the name, so the duplicate check has something to hit. Two paths
// are checked: leaving the box, and saving without leaving it. A modified record's own name must
// not count as a duplicate, but another record's name must.
TEST_P(RecordEditFormTest, DuplicateChecksRunOnLeavingAndAgainAtSaveExcludingTheRecordItself)
{
    conn().insert(QStringLiteral("Bas_机构信息表"),
                  {{QStringLiteral("机构编号"), "20"}, {QStringLiteral("机构名称"), QStringLiteral("三厂")}});
    const QString taken = QStringLiteral("该机构在系统中已经被定义过，不能存在相同机构名称的记录！");
    auto* w = open<Bas_InitOrganInfoForm>();
    QLineEdit* name = edit(w, "Edit2");
    click(w, "ToolButton1");
    edit(w, "Edit1")->setText(QStringLiteral("19"));

    type(name, QStringLiteral("三厂"));
    // Leaving the box with a taken name shows the message, empties the box and puts the focus back
    // in it so the user retypes.
    leave(name);
    EXPECT_EQ(messages().lastText(), taken);
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(name->hasFocus());

    // Saved without leaving the box: the save makes the same check.
    messages().clear();
    // setText does not go through the leave path, so the refusal that follows can only come from
    // the check the save repeats. The count of 2 means the seeded row and "20", with nothing new.
    name->setText(QStringLiteral("三厂"));
    QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(messages().lastText(), taken);
    EXPECT_EQ(w->state(), State::New);
    EXPECT_EQ(count(QStringLiteral("Bas_机构信息表")), 2);
    click(w, "ToolButton6");

    // A modified record keeps its own name, but may not take another's.
    click(w, "ToolButton2");
    // Saving "18" with its own unchanged name succeeds, which shows the duplicate query leaves out
    // the record being modified.
    edit(w, "Edit3")->setText(QStringLiteral("0755-8888"));
    click(w, "ToolButton4");
    EXPECT_EQ(w->state(), State::Browsing);
    EXPECT_EQ(value(QStringLiteral("Select 联系电话 From Bas_机构信息表 Where 机构编号='18'")),
              QStringLiteral("0755-8888"));
    click(w, "ToolButton2");
    name->setText(QStringLiteral("三厂"));
    click(w, "ToolButton4");
    EXPECT_EQ(messages().lastText(), taken);
    EXPECT_EQ(w->state(), State::Modify);
    EXPECT_EQ(value(QStringLiteral("Select 机构名称 From Bas_机构信息表 Where 机构编号='18'")),
              QStringLiteral("总部"));
}

// Four delete paths are checked. With an empty list, the only message is nothingToDelete and no
// question is asked. A "no" to the question leaves the row. A failing DELETE reports an Error and
// keeps the row. The Delete key in the grid deletes, logs once, and empties the list.
TEST_P(RecordEditFormTest, DeleteAsksFirstAndLogsOnlyWhatWasDeleted)
{
    auto* w = open<Bas_InitLibBoxInfoForm>();
    click(w, "ToolButton3");
    EXPECT_EQ(messages().texts(), QStringList{w->messages().nothingToDelete});

    addWarehouse(QStringLiteral("1801"), QStringLiteral("原料仓"));
    // The warehouse is added behind the window's back, so the list must be reloaded before the
    // delete has a selected record to act on.
    w->reloadList();
    messages().clear();
    messages().answer(false);
    click(w, "ToolButton3");
    // Exactly one entry is shown: the confirmation question with its title, text and exclamation
    // icon, and nothing after the "no".
    ASSERT_EQ(messages().entries().size(), 1);
    EXPECT_EQ(messages().entries().front().kind, core::MessageService::Kind::Question);
    EXPECT_EQ(messages().entries().front().title, QStringLiteral("系统提示"));
    EXPECT_EQ(messages().entries().front().text, QStringLiteral("真的要删除选中的记录吗？"));
    EXPECT_EQ(messages().entries().front().icon, core::MessageService::Icon::Exclamation);
    EXPECT_EQ(count(QStringLiteral("Bas_仓库信息表")), 1);

    {
        test::FailingWrites failing(conn(), QStringLiteral("DELETE"), QStringLiteral("Bas_仓库信息表"));
        messages().clear();
        click(w, "ToolButton3");
        EXPECT_EQ(messages().entries().back().kind, core::MessageService::Kind::Error);
        EXPECT_EQ(count(QStringLiteral("Bas_仓库信息表")), 1);
    }
    // Neither the declined delete nor the failed one left a log row, because nothing was deleted.
    EXPECT_TRUE(logTexts().isEmpty());

    // Delete in the grid is 删除.
    w->grid()->setFocus();
    QTest::keyClick(w->grid(), Qt::Key_Delete);
    EXPECT_EQ(count(QStringLiteral("Bas_仓库信息表")), 0);
    // The log line names the deleted warehouse by both its number and its name.
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("删除仓库信息设置 信息 编号: 1801 名称: 原料仓")});
    EXPECT_EQ(w->listModel()->rowCount(), 0);
}

// Double-clicking the second row shows that record's number and name in the edit area. The form
// stays in Browsing with the area disabled, so the double-click only displays the record and does
// not start a modification.
TEST_P(RecordEditFormTest, DoubleClickShowsTheRecordInTheLockedArea)
{
    addWarehouse(QStringLiteral("1801"), QStringLiteral("原料仓"));
    addWarehouse(QStringLiteral("1802"), QStringLiteral("成品仓"));
    auto* w = open<Bas_InitLibBoxInfoForm>();
    const QModelIndex second = w->listModel()->index(1, 1);
    w->grid()->setCurrentIndex(second);
    const QRect cell = w->grid()->visualRect(second);
    // The single click before the double click makes the press sequence look like a real user's on
    // that cell.
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("NumberLabel"))->text(), QStringLiteral("1802"));
    EXPECT_EQ(edit(w, "Edit1")->text(), QStringLiteral("成品仓"));
    EXPECT_EQ(w->state(), State::Browsing);
    EXPECT_FALSE(w->editArea()->isEnabled());
}

// An Enter event is sent straight to each widget, and the window's hint text must switch to that
// widget's hint. For the grid the event goes to the viewport, because a QTableView receives mouse
// events through its viewport.
TEST_P(RecordEditFormTest, HintsFollowTheMouse)
{
    auto* w = open<Bas_InitOrganInfoForm>();
    const std::pair<QWidget*, QString> hints[] = {
        {w->toolButton(QStringLiteral("ToolButton1")), QStringLiteral("按下本按钮将会新增一条记录！")},
        {w->toolButton(QStringLiteral("ToolButton2")), QStringLiteral("按下本钮将会修改选中的记录！")},
        {w->toolButton(QStringLiteral("ToolButton3")), QStringLiteral("按下本钮将会删除选中的记录！")},
        {w->toolButton(QStringLiteral("ToolButton4")),
         QStringLiteral("按下本钮将会保存记录，按CTRL+S也可以保存！")},
        {w->toolButton(QStringLiteral("ToolButton6")),
         QStringLiteral("按下本钮将会取消所有输入返回原始状态！")},
        {w->toolButton(QStringLiteral("ToolButton7")), QStringLiteral("按下本钮将会关闭本窗口！")},
        {w->grid()->viewport(), QStringLiteral("这是数据记录表，在表中可用CTRL+F对表中记录进行查询！")},
    };
    // The ASSERT catches a toolbar button looked up by a name the window does not have, before the
    // event is sent to a null widget.
    for (const auto& [widget, hint] : hints) {
        ASSERT_NE(widget, nullptr);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(widget, &enter);
        EXPECT_EQ(w->hintText(), hint);
    }
}

// Three warehouses give the grid rows to walk and the find dialog something to match and something
// to miss.
TEST_P(RecordEditFormTest, KeysOfTheWindow)
{
    addWarehouse(QStringLiteral("1801"), QStringLiteral("原料仓"));
    addWarehouse(QStringLiteral("1802"), QStringLiteral("成品仓"));
    addWarehouse(QStringLiteral("1803"), QStringLiteral("辅料仓"));
    auto* w = open<Bas_InitLibBoxInfoForm>();
    QTableView* grid = w->grid();

    // Enter in the grid walks the columns and comes back to the first of the same row.
    grid->setFocus();
    grid->setCurrentIndex(w->listModel()->index(1, 0));
    // Starting at column 0 of row 1, each Return moves one column right through 1, 2 and 3, then
    // wraps to column 0 of the same row without moving down.
    for (int column : {1, 2, 3, 0}) {
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->currentIndex().column(), column);
        EXPECT_EQ(grid->currentIndex().row(), 1);
    }

    // Ctrl+F in the grid opens the find dialog, which finds a row by any column.
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    core::GridFindDialog* find = w->findDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    find->textBox()->setText(QStringLiteral("辅料"));
    // The text matches only the third warehouse's name, not its number, so a true result that
    // selects "1803" shows the search covers columns other than the key.
    EXPECT_TRUE(find->findNext());
    EXPECT_EQ(w->selectedKey(), QStringLiteral("1803"));
    find->textBox()->setText(QStringLiteral("没有的仓库"));
    // A miss returns false and also shows the "nothing found" message through the message service.
    EXPECT_FALSE(find->findNext());
    EXPECT_EQ(messages().lastText(), QStringLiteral("没有找到符合条件的记录!"));
    find->close();

    // Ctrl+N is 新建; Enter in a box moves on to the next box.
    w->activateWindow();
    QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(w->state(), State::New);
    QLineEdit* name = edit(w, "Edit1");
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    // Return in a box moves focus on to the next box; it does not save and does not leave New.
    EXPECT_TRUE(edit(w, "Edit2")->hasFocus());
}

// The close button discards pending New input silently: no question, no save. The QPointer
// becoming null after deferred deletes are processed shows the window was destroyed, not just
// hidden.
TEST_P(RecordEditFormTest, ClosingWithPendingInputDropsItWithoutAQuestion)
{
    auto* w = open<Bas_InitOrganInfoForm>();
    QPointer<QWidget> alive(w);
    click(w, "ToolButton1");
    edit(w, "Edit1")->setText(QStringLiteral("19"));
    edit(w, "Edit2")->setText(QStringLiteral("分部"));
    click(w, "ToolButton7");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(messages().entries().isEmpty());
    EXPECT_EQ(count(QStringLiteral("Bas_机构信息表")), 1);
}

// Uses the real dialog service, not the recorder, so an actual popup appears. It is found among
// visible top-level widgets by its object name. Its labels must read the title and then the text,
// and one click must destroy it.
TEST(NoticePopup, IsTitledAndGoesWhenClicked)
{
    core::DialogMessageService dialogs;
    dialogs.notice(QStringLiteral("提示信息"), QStringLiteral("新建的信息保存成功!"));
    QWidget* popup = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == u"NoticePopup" && top->isVisible())
            popup = top;
    ASSERT_NE(popup, nullptr);
    QStringList texts;
    for (const QLabel* label : popup->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_EQ(texts, QStringList({QStringLiteral("提示信息"), QStringLiteral("新建的信息保存成功!")}));
    QPointer<QWidget> alive(popup);
    QTest::mouseClick(popup, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

// A captioned label showing a value (a drawn number, a material's figures) reads out that
// value to assistive technology; its caption names it through the caption's buddy, the label's
// relation back to it and its description. A box keeps its caption as its name.
TEST_P(RecordEditFormTest, CaptionedValueLabelsReadOutTheirValues)
{
    // Seeds the data the windows below need before their numbers and figures can show. Department
    // "1801" is for the employee's lookup. Material M1 has 5 in stock at an average of 1.5, which
    // gives the stock cost 7.5 (5 × 1.5), and it is the only material the stock-initialisation
    // window can choose.
    addWarehouse(QStringLiteral("01"), QStringLiteral("原料仓"));
    conn().insert(QStringLiteral("Bas_部门信息表"), {{QStringLiteral("机构编号"), QStringLiteral("18")},
                                                     {QStringLiteral("部门编号"), QStringLiteral("1801")},
                                                     {QStringLiteral("部门名称"), QStringLiteral("生产部")}});
    conn().insert(QStringLiteral("Bas_物料类别表"), {{QStringLiteral("机构编号"), QStringLiteral("18")},
                                                     {QStringLiteral("类别编号"), QStringLiteral("01")},
                                                     {QStringLiteral("类别名称"), QStringLiteral("纸张")}});
    conn().insert(QStringLiteral("Bas_物料信息表"), {{QStringLiteral("机构编号"), QStringLiteral("18")},
                                                     {QStringLiteral("物料编号"), QStringLiteral("M1")},
                                                     {QStringLiteral("物料描述"), QStringLiteral("铜版纸")},
                                                     {QStringLiteral("规格"), QStringLiteral("A4")},
                                                     {QStringLiteral("单位"), QStringLiteral("张")},
                                                     {QStringLiteral("类别编号"), QStringLiteral("01")},
                                                     {QStringLiteral("仓库编号"), QStringLiteral("01")}});
    conn().insert(QStringLiteral("Lib_库存信息表"), {{QStringLiteral("机构编号"), QStringLiteral("18")},
                                                     {QStringLiteral("仓库编号"), QStringLiteral("01")},
                                                     {QStringLiteral("物料编号"), QStringLiteral("M1")},
                                                     {QStringLiteral("实有库存"), 5},
                                                     {QStringLiteral("平均成本"), 1.5},
                                                     {QStringLiteral("库存成本"), 7.5}});
    // One window to inspect. Open builds it in the state where its number has been drawn. Labels
    // names the value labels that must both be captioned and show text.
    struct Case
    {
        const char* window;
        std::function<core::EditFormBase*()> open; // the window with its number drawn
        QStringList labels;                        // the value labels that must show a value
    };
    const Case cases[] = {
        {"入库单",
         [] {
             auto* w = new warehouse::Lib_EnterInLibNoteForm;
             w->newNote();
             return w;
         },
         {QStringLiteral("Label10")}},
        {"出库单",
         [] {
             auto* w = new warehouse::Lib_EnterOutLibNoteForm;
             w->newNote();
             return w;
         },
         {QStringLiteral("Label10")}},
        {"盘点单",
         [] {
             auto* w = new warehouse::Lib_EnterCheckLibNoteForm;
             w->newNote();
             return w;
         },
         {QStringLiteral("Label10")}},
        {"送库单",
         [] {
             auto* w = new production::Pro_EnterSendLibForm;
             w->newDocument();
             return w;
         },
         {QStringLiteral("Label_Number")}},
        {"领料计划",
         [] {
             auto* w = new production::Pro_EnterMaterialPlanForm;
             w->newDocument();
             return w;
         },
         {QStringLiteral("Label_PlanNumber")}},
        {"用户",
         [] {
             auto* w = new admin::Sys_EnterUserInfoForm;
             w->newRecord();
             return w;
         },
         {QStringLiteral("NumberLabel")}},
        {"员工",
         [] {
             auto* w = new personnel::Hr_EnterEmployeeInfoForm;
             w->newRecord();
             // Only after a department is set is the employee number expected to show. Picked is
             // emitted by hand so the form reacts as it would to a user's choice in the lookup.
             auto* department = qobject_cast<core::LookupBox*>(w->box("部门编号"));
             department->setValue(QStringLiteral("1801"), QStringLiteral("生产部"));
             emit department->picked(QStringLiteral("1801"));
             return w;
         },
         {QStringLiteral("NumberLabel")}},
        {"库存初始化",
         [] {
             auto* w = new admin::Sys_InitLibValueForm;
             // Row 0 is M1, the only seeded material, so the five figure labels have values to
             // show.
             w->chooseMaterial(0);
             return w;
         },
         {QStringLiteral("Label7"), QStringLiteral("Label8"), QStringLiteral("Label9"),
          QStringLiteral("Label10"), QStringLiteral("Label11")}},
    };
    // Captions end in an ASCII or a full-width colon. Both are stripped, so "员工编号:" compares equal
    // to a name of "员工编号".
    auto captionText = [](const QLabel* caption) {
        return caption->text().remove(QLatin1Char(':')).remove(QStringLiteral("："));
    };
    for (const Case& c : cases) {
        // The unique_ptr owns each window and destroys it at the end of its case, so no window's
        // children are found by the next case.
        const std::unique_ptr<core::EditFormBase> w(c.open());
        QStringList captioned;
        // Only labels that have a buddy are inspected. Each buddy is either another label showing
        // a value, or an input box.
        for (QLabel* caption : w->findChildren<QLabel*>()) {
            QWidget* box = caption->buddy();
            if (!box)
                continue;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
            ASSERT_NE(face, nullptr) << c.window;
            auto* shown = qobject_cast<QLabel*>(box);
            // Among non-label buddies only QLineEdit is checked, for a name equal to its caption.
            // Date, combo and other boxes are passed over.
            if (!shown) {
                // A text box is named by its caption and gives its text as its value.
                if (qobject_cast<QLineEdit*>(box)) {
                    EXPECT_EQ(face->text(QAccessible::Name), captionText(caption))
                        << c.window << ' ' << box->objectName().toStdString();
                }
                continue;
            }
            // Collected so the listed labels can later be confirmed to be captioned.
            captioned << shown->objectName();
            // A label with nothing to show yet is read by its caption.
            if (!shown->text().isEmpty()) {
                EXPECT_EQ(face->text(QAccessible::Name), shown->text())
                    << c.window << ' ' << shown->objectName().toStdString();
            }
            // The caption reaches assistive technology in two ways: as the value label's
            // description, and as a Label relation pointing back at the caption object.
            EXPECT_EQ(face->text(QAccessible::Description), captionText(caption))
                << c.window << ' ' << shown->objectName().toStdString();
            bool labelled = false;
            for (const auto& [other, relation] : face->relations(QAccessible::Label))
                labelled = labelled || other->object() == caption;
            EXPECT_TRUE(labelled) << c.window << ' ' << shown->objectName().toStdString();
        }
        // Every listed label must appear among the captioned ones and must show text. On failure
        // the recorded messages are appended, since a refusal shown while drawing the number
        // usually explains an empty label.
        for (const QString& name : c.labels) {
            EXPECT_TRUE(captioned.contains(name)) << c.window << ' ' << name.toStdString();
            const auto* shown = w->findChild<QLabel*>(name);
            ASSERT_NE(shown, nullptr) << c.window << ' ' << name.toStdString();
            EXPECT_FALSE(shown->text().isEmpty()) << c.window << ' ' << name.toStdString() << ' '
                                                  << messages().texts().join(u'|').toStdString();
        }
    }
}

// Instantiates the parameterised tests above for each backend the macro covers.
ERP_ON_EVERY_BACKEND(RecordEditFormTest);

// ---- an employee record: detail rows, photo, dates, delete guards ----

// An employee who heads a department is not deleted.
bool headsADepartment(db::Connection& c, const QString& organisation, const QString& key)
{
    // The guard refuses the delete when any department of the organisation names this employee as
    // its head. The result is "not empty", so one such department is enough.
    return !c.query(QStringLiteral("Select 部门编号 From Bas_部门信息表 Where (机构编号=?) AND (部门主管=?)"),
                    {organisation, key})
                .isEmpty();
}

using core::Editor;
using core::LineKind;

// The employee record used by the tests below. Number and name are required and shown in the grid.
// Two date boxes can be left empty, and the tests check that empty stores NULL.
const core::Field kEmployeeFields[] = {
    {.column = "员工编号",
     .caption = "员工编号:",
     .objectName = "Edit1",
     .flags = core::Required | core::InGrid},
    {.column = "员工姓名",
     .caption = "员工姓名:",
     .objectName = "Edit2",
     .at = {0, 1},
     .flags = core::Required | core::InGrid},
    {.column = "出生日期",
     .caption = "出生日期:",
     .objectName = "DateEdit1",
     .editor = Editor::Date,
     .at = {1, 0}},
    {.column = "离职日期",
     .caption = "离职日期:",
     .objectName = "DateEdit2",
     .editor = Editor::Date,
     .at = {1, 1}},
};
// The two Date columns may stay unset; the test stores two rows without an end date as NULL. The
// Flag column stores true as 1.
const core::LineColumn kSchooling[] = {
    {.column = "开始日期", .kind = LineKind::Date, .flags = core::Editable},
    {.column = "结束日期", .kind = LineKind::Date, .flags = core::Editable},
    {.column = "学校名称", .flags = core::Editable},
    {.column = "毕业标志", .kind = LineKind::Flag, .flags = core::Editable},
};
const core::LineColumn kFamily[] = {
    {.column = "姓名", .flags = core::Editable},
    {.column = "关系", .flags = core::Editable},
};
// Each detail grid keeps its rows in its own table, tied to the record through the employee number
// column, so saving and deleting act on them together with the record.
const core::DetailGrid kEmployeeDetails[] = {
    {.objectName = "DBGrid2",
     .caption = "受教育情况",
     .table = "HR_员工受教育子表",
     .recordColumn = "员工编号",
     .columns = kSchooling},
    {.objectName = "DBGrid3",
     .caption = "家庭成员情况",
     .table = "HR_员工家庭成员子表",
     .recordColumn = "员工编号",
     .columns = kFamily},
};
// Each guard pairs a check with the text shown when the check refuses.
const core::DeleteGuard kEmployeeGuards[] = {{headsADepartment, "该员工是部门主管, 不能删除!"}};
// The form is built from this description alone. The {员工编号} placeholder in the log texts is filled
// from the record, so a new record 1801000001 logs "录入员工 1801000001".
const core::RecordForm kEmployeeForm = {
    .component = "Hr_TestEmployeeForm",
    .caption = "员工信息录入",
    .table = "HR_员工信息表",
    .key = "员工编号",
    .fields = kEmployeeFields,
    .log = {.onNew = "录入员工 {员工编号}", .onModify = "修改员工 {员工编号}", .deleteName = "员工姓名"},
    .deleteGuards = kEmployeeGuards,
    .details = kEmployeeDetails,
    .photo = {.column = "员工照片", .at = {0, 2}, .rows = 2},
};

// Adds nothing to RecordEditForm; the description supplies the table, fields, guards, detail grids
// and photo.
class EmployeeTestForm : public core::RecordEditForm
{
public:
    EmployeeTestForm() : RecordEditForm(kEmployeeForm) {}
};

// Encodes a solid-colour image of the given size in the given format, JPG unless told otherwise.
// The PNG case uses this to test conversion.
QByteArray jpeg(int width, int height, const char* format = "JPG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Records what is shown while a transaction is open, and lets another workstation act while
// the delete question is open.
class WatchingRecorder : public test::MessageRecorder
{
public:
    explicit WatchingRecorder(db::Connection& connection) : m_connection(connection) {}
    // Counts each message shown while the connection has an open transaction, then records it as
    // usual.
    void show(Kind kind, const QString& title, const QString& text) override
    {
        if (m_connection.transactionDepth() > 0)
            ++shownInTransaction;
        MessageRecorder::show(kind, title, text);
    }
    // Also counts a question asked inside a transaction. It runs whileAsking before answering, so
    // another connection can change the data between the question and the delete.
    bool ask(const QString& title, const QString& text, Icon icon) override
    {
        if (m_connection.transactionDepth() > 0)
            ++shownInTransaction;
        if (whileAsking)
            whileAsking();
        return MessageRecorder::ask(title, text, icon);
    }
    std::function<void()> whileAsking;
    int shownInTransaction = 0;

private:
    db::Connection& m_connection;
};

class EmployeeRecordTest : public test::WindowTest
{
protected:
    // Opens the employee form, presses New and fills the two required boxes. Anything else is left
    // to the caller.
    EmployeeTestForm* openNew(const QString& number, const QString& name)
    {
        auto* w = open<EmployeeTestForm>();
        click(w, "ToolButton1");
        edit(w, "Edit1")->setText(number);
        edit(w, "Edit2")->setText(name);
        return w;
    }

    // addDetailRow returns the new row's index; a negative index fails the test before any value
    // is set.
    static void addRow(core::RecordEditForm* w, int grid,
                       std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        const int row = w->addDetailRow(grid);
        ASSERT_GE(row, 0);
        for (const auto& [column, value] : values)
            w->detailLines(grid)->setValue(row, QString::fromUtf8(column), value);
    }

    // Ordered by the row number, so the list shows the rows in their stored order.
    QStringList schools(const QString& employee)
    {
        QStringList out;
        const db::RowSet rows = conn().query(
            QStringLiteral("Select 学校名称 From HR_员工受教育子表 Where 员工编号=? Order By 序号"),
            {employee});
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, 0).toString();
        return out;
    }

    QByteArray storedPhoto(const QString& employee)
    {
        return conn()
            .query(QStringLiteral("Select 员工照片 From HR_员工信息表 Where 员工编号=?"), {employee})
            .field(0, QStringLiteral("员工照片"))
            .asBytes();
    }
};

TEST_P(EmployeeRecordTest, ARecordIsSavedWithItsDetailRowsAndPhotoAndModifiedRowByRow)
{
    // The photo goes through a real file, because the photo box loads it from a path chosen
    // through the message service.
    QTemporaryDir folder;
    const QString photoFile = folder.filePath(QStringLiteral("photo.jpg"));
    const QByteArray photo = jpeg(100, 120);
    {
        QFile f(photoFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(photo);
    }
    auto* w = openNew(QStringLiteral("1801000001"), QStringLiteral("张三"));
    addRow(w, 0,
           {{"开始日期", QDate(2001, 9, 1)},
            {"结束日期", QDate(2004, 7, 1)},
            {"学校名称", QStringLiteral("一中")},
            {"毕业标志", true}});
    addRow(w, 0, {{"开始日期", QDate(2004, 9, 1)}, {"学校名称", QStringLiteral("大学")}});
    // The third school has no dates at all, and the second has no end date. That gives two NULL
    // end dates below.
    addRow(w, 0, {{"学校名称", QStringLiteral("夜校")}});
    addRow(w, 1, {{"姓名", QStringLiteral("李四")}, {"关系", QStringLiteral("配偶")}});
    w->addDetailRow(1); // left blank: not stored
    // Primes the recorder's file choice so the photo box's double-click loads this file without a
    // real dialog.
    messages().chooseFile(photoFile);
    QTest::mouseDClick(w->photoBox(), Qt::LeftButton);
    ASSERT_EQ(w->photoBox()->bytes(), photo);

    click(w, "ToolButton4");
    ASSERT_EQ(w->state(), State::Browsing) << messages().texts().join(u'|').toStdString();
    EXPECT_EQ(count(QStringLiteral("HR_员工信息表")), 1);
    EXPECT_EQ(schools(QStringLiteral("1801000001")),
              QStringList({QStringLiteral("一中"), QStringLiteral("大学"), QStringLiteral("夜校")}));
    // The family grid had two rows but only the filled one is stored; the blank row is dropped.
    EXPECT_EQ(count(QStringLiteral("HR_员工家庭成员子表 Where 员工编号='1801000001'")), 1);
    EXPECT_EQ(count(QStringLiteral("HR_员工受教育子表 Where 结束日期 Is Null")), 2);
    EXPECT_EQ(count(QStringLiteral("HR_员工受教育子表 Where 毕业标志=1")), 1);
    // A JPEG within the size limit is stored byte for byte.
    EXPECT_EQ(storedPhoto(QStringLiteral("1801000001")), photo) << "a JPEG within the limit is kept as it is";
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("录入员工 1801000001")});
    // The grids show the rows as stored.
    EXPECT_EQ(w->detailLines(0)->state(0), core::LinesModel::LineState::Stored);
    EXPECT_EQ(w->detailLines(1)->rowCount(), 1);

    // A modification changes, removes and adds rows; the photo nobody touched stays as it was.
    click(w, "ToolButton2");
    ASSERT_EQ(w->state(), State::Modify);
    ASSERT_EQ(w->detailLines(0)->rowCount(), 3);
    EXPECT_EQ(w->detailLines(0)->value(0, QStringLiteral("结束日期")).toDate(), QDate(2004, 7, 1));
    w->detailLines(0)->setValue(0, QStringLiteral("学校名称"), QStringLiteral("第一中学"));
    w->detailLines(0)->removeLine(2);
    addRow(w, 0, {{"学校名称", QStringLiteral("研究生院")}});
    click(w, "ToolButton4");
    ASSERT_EQ(w->state(), State::Browsing);
    EXPECT_EQ(schools(QStringLiteral("1801000001")),
              QStringList({QStringLiteral("第一中学"), QStringLiteral("大学"), QStringLiteral("研究生院")}));
    EXPECT_EQ(storedPhoto(QStringLiteral("1801000001")), photo);

    // The rows go with the record.
    click(w, "ToolButton3");
    EXPECT_EQ(count(QStringLiteral("HR_员工信息表")), 0);
    EXPECT_EQ(count(QStringLiteral("HR_员工受教育子表")), 0);
    EXPECT_EQ(count(QStringLiteral("HR_员工家庭成员子表")), 0);
}

TEST_P(EmployeeRecordTest, AFailureAtTheThirdDetailRowWritesNothingAndKeepsTheInput)
{
    auto* w = openNew(QStringLiteral("1801000002"), QStringLiteral("王五"));
    for (const char* school : {"一中", "二中", "三中", "四中"})
        addRow(w, 0, {{"学校名称", QString::fromUtf8(school)}});
    {
        // Only the INSERT of the row whose school is "三中", the third of four, fails. The two rows
        // already inserted in that save must be rolled back along with the record.
        test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("HR_员工受教育子表"),
                                    QStringLiteral("学校名称"), QStringLiteral("三中"));
        // The watching recorder replaces the fixture's recorder only for the click. It is put back
        // before any assertion, so later checks read the fixture's recorder again.
        WatchingRecorder watch(conn());
        core::MessageService::install(&watch);
        click(w, "ToolButton4");
        core::MessageService::install(&messages());
        EXPECT_EQ(watch.lastText(), w->messages().saveFailed);
        // Zero means the failure message was shown only after the rollback ended the transaction.
        EXPECT_EQ(watch.shownInTransaction, 0) << "the failure is told after the rollback";
        EXPECT_EQ(count(QStringLiteral("HR_员工信息表")), 0);
        EXPECT_EQ(count(QStringLiteral("HR_员工受教育子表")), 0);
        EXPECT_TRUE(logTexts().isEmpty());
        EXPECT_EQ(w->state(), State::New);
        EXPECT_EQ(edit(w, "Edit2")->text(), QStringLiteral("王五"));
        // All four rows and the typed name are still there, so the retry below stores the four
        // rows without retyping.
        EXPECT_EQ(w->detailLines(0)->rowCount(), 4);
    }
    click(w, "ToolButton4");
    EXPECT_EQ(w->state(), State::Browsing);
    EXPECT_EQ(schools(QStringLiteral("1801000002")).size(), 4);
}

TEST_P(EmployeeRecordTest, AnEmptiedDateStoresNull)
{
    auto* w = openNew(QStringLiteral("1801000003"), QStringLiteral("赵六"));
    auto* born = w->findChild<QDateEdit*>(QStringLiteral("DateEdit1"));
    auto* left = w->findChild<QDateEdit*>(QStringLiteral("DateEdit2"));
    EXPECT_TRUE(left->text().trimmed().isEmpty()) << "a new record's date starts empty";
    born->setDate(QDate(1990, 5, 6));
    click(w, "ToolButton4");
    // left(10) compares only the date part of whatever text the backend returns for the column.
    EXPECT_EQ(value(QStringLiteral("Select 出生日期 From HR_员工信息表")).left(10),
              QStringLiteral("1990-05-06"));
    EXPECT_EQ(count(QStringLiteral("HR_员工信息表 Where 离职日期 Is Null")), 1);

    // Emptied by the user: selected and deleted, as typed.
    click(w, "ToolButton2");
    ASSERT_EQ(born->date(), QDate(1990, 5, 6));
    born->setFocus();
    born->selectAll();
    QTest::keyClick(born, Qt::Key_Delete);
    leave(born);
    EXPECT_FALSE(core::enteredDate(born).isValid());
    click(w, "ToolButton4");
    ASSERT_EQ(w->state(), State::Browsing);
    EXPECT_EQ(count(QStringLiteral("HR_员工信息表 Where 出生日期 Is Null And 离职日期 Is Null")), 1);

    // Its calendar opens on this month; the box stays empty until a day is chosen.
    click(w, "ToolButton2");
    // The click lands six pixels from the right edge, where the drop-down button sits, so the
    // calendar popup opens.
    QTest::mouseClick(born, Qt::LeftButton, {}, QPoint(born->width() - 6, born->height() / 2));
    ASSERT_NE(born->calendarWidget(), nullptr);
    EXPECT_TRUE(born->calendarWidget()->isVisible());
    // The calendar opens on today's year from core::Clock, even though the box is empty. Opening
    // it alone does not fill the box.
    EXPECT_EQ(born->calendarWidget()->yearShown(), core::Clock::today().year());
    EXPECT_FALSE(core::enteredDate(born).isValid());
    born->calendarWidget()->window()->close();

    // A digit typed into the empty box starts from today's date.
    born->setFocus();
    // Typing a digit into the empty box gives it a valid date.
    QTest::keyClick(born, Qt::Key_2);
    EXPECT_TRUE(core::enteredDate(born).isValid());
}

// A document header's date box, emptied, stores NULL as a record's does.
const core::Field kRequestHeader[] = {
    {.column = "申请编号", .caption = "申请编号:", .objectName = "Edit1", .editor = Editor::ReadOnlyText},
    {.column = "申请日期",
     .caption = "申请日期:",
     .objectName = "DateEdit1",
     .editor = Editor::Date,
     .at = {0, 1}},
    {.column = "需求日期",
     .caption = "需求日期:",
     .objectName = "DateEdit2",
     .editor = Editor::Date,
     .at = {1, 0}},
};
const core::LineColumn kRequestLines[] = {
    {.column = "物料编号", .flags = core::Editable | core::LineRequired},
    {.column = "申请数量", .kind = LineKind::Quantity, .flags = core::Editable},
};
// A document form with a header and lines, used only to check that an emptied header date box
// stores NULL.
const core::DocumentForm kRequestNote = {
    .component = "Lib_TestRequestForm",
    .caption = "其他出库申请",
    .prefix = "QS",
    .headerTable = "Lib_其他出库申请单主表",
    .numberColumn = "申请编号",
    .header = kRequestHeader,
    .lineTable = "Lib_其他出库申请单子表",
    .lineKey = "序号",
    .lines = kRequestLines,
    .dateColumn = "申请日期",
};

class RequestNote : public core::DocumentEntryForm
{
public:
    RequestNote() : DocumentEntryForm(kRequestNote) {}
};

TEST_P(EmployeeRecordTest, AnEmptiedDocumentDateStoresNull)
{
    auto* w = open<RequestNote>();
    click(w, "ToolButton1");
    auto* needed = w->findChild<QDateEdit*>(QStringLiteral("DateEdit2"));
    // The box is set first and then emptied with select-all and Delete, so the NULL comes from
    // clearing a date, not from a box never touched.
    needed->setDate(QDate(2026, 12, 20));
    needed->setFocus();
    needed->selectAll();
    QTest::keyClick(needed, Qt::Key_Delete);
    // One line with a material and a quantity is added so the document has a line to save with it.
    // On this form ToolButton3 is the save; the header count of 1 confirms that.
    const int line = w->appendLine();
    w->lines()->setValue(line, QStringLiteral("物料编号"), QStringLiteral("M0001"));
    w->lines()->setValue(line, QStringLiteral("申请数量"), 2);
    click(w, "ToolButton3");
    ASSERT_EQ(count(QStringLiteral("Lib_其他出库申请单主表")), 1)
        << messages().texts().join(u'|').toStdString();
    // The emptied need date is NULL, while the application date, set by the form itself, is
    // stored.
    EXPECT_EQ(count(QStringLiteral("Lib_其他出库申请单主表 Where 需求日期 Is Null And 申请日期 Is Not Null")),
              1);
}

// When the delete is clicked the employee heads no department, so the guard passes before the
// question. During the question another connection makes the employee a head. The same guard, run
// again inside the delete's transaction, must refuse.
TEST_P(EmployeeRecordTest, ADeleteGuardRunsAgainInsideTheTransaction)
{
    conn().insert(QStringLiteral("HR_员工信息表"),
                  {{QStringLiteral("员工编号"), QStringLiteral("1801000004")},
                   {QStringLiteral("员工姓名"), QStringLiteral("孙七")},
                   {QStringLiteral("机构编号"), QStringLiteral("18")}});
    auto* w = open<EmployeeTestForm>();
    WatchingRecorder watch(conn());
    core::MessageService::install(&watch);
    // Another workstation makes the employee a department's head while the question is open.
    watch.whileAsking = [this] {
        secondConnection()->insert(QStringLiteral("Bas_部门信息表"),
                                   {{QStringLiteral("机构编号"), QStringLiteral("18")},
                                    {QStringLiteral("部门编号"), QStringLiteral("1801")},
                                    {QStringLiteral("部门名称"), QStringLiteral("生产部")},
                                    {QStringLiteral("部门主管"), QStringLiteral("1801000004")}});
    };
    click(w, "ToolButton3");
    core::MessageService::install(&messages());
    EXPECT_EQ(watch.lastText(), QStringLiteral("该员工是部门主管, 不能删除!"));
    // The refusal is shown after the transaction has ended, and the record and the log are
    // untouched.
    EXPECT_EQ(watch.shownInTransaction, 0);
    EXPECT_EQ(count(QStringLiteral("HR_员工信息表")), 1);
    EXPECT_TRUE(logTexts().isEmpty());
}

TEST_P(RecordEditFormTest, TheDepartmentListExportsAsItsWindowDescribesIt)
{
    conn().insert(QStringLiteral("Bas_部门信息表"), {{QStringLiteral("机构编号"), QStringLiteral("18")},
                                                     {QStringLiteral("部门编号"), QStringLiteral("1801")},
                                                     {QStringLiteral("部门名称"), QStringLiteral("生产部")},
                                                     {QStringLiteral("部门主管"), QStringLiteral("张三")}});
    QTemporaryDir folder;
    QString written;
    // Redirects the export into a temporary folder. openFile records the written path instead of
    // opening the file, and makeProgress returns no progress widget.
    print::exportEnvironment().directory = folder.path();
    print::exportEnvironment().openFile = [&written](const QUrl& url) {
        written = url.toLocalFile();
        return true;
    };
    print::exportEnvironment().makeProgress = [](QWidget*) { return nullptr; };
    auto* w = open<masterdata::Bas_InitDeptInfoFrom>();
    click(w, "ToolButton5");
    // The environment is reset straight after the export, before any ASSERT can leave the test
    // early and leave it changed for later tests.
    print::resetExportEnvironment();
    ASSERT_FALSE(written.isEmpty()) << messages().texts().join(u'|').toStdString();
    // Cells are read by row and column.
    test::Cells cells = test::readWorkbook(written);
    // Above the header row the organisation and the window's caption; the department below it.
    EXPECT_EQ((cells[{1, 3}]), QStringLiteral("18"));
    EXPECT_EQ((cells[{2, 3}]), QStringLiteral("部门信息设置"));
    QStringList row5;
    for (int c = 1; c <= 4; ++c)
        row5 << cells[{5, c}];
    EXPECT_TRUE(row5.contains(QStringLiteral("1801")) && row5.contains(QStringLiteral("生产部")))
        << row5.join(u'|').toStdString();
    EXPECT_TRUE(logTexts().isEmpty());
}

// With the delete right withdrawn, the only message is the rights refusal. The rights check comes
// before the form's own refusals such as nothingToDelete.
TEST_P(RecordEditFormTest, TheRightIsCheckedBeforeTheRecordsOwnDeleteRefusal)
{
    withdrawRight(QStringLiteral("机构信息设置"), QStringLiteral("删除"));
    auto* w = open<Bas_InitOrganInfoForm>();
    click(w, "ToolButton3");
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("您没有被授权使用本功能，谢谢使用本系统！")});
}

// A small JPEG comes back unchanged. Larger pictures are scaled down with their aspect ratio kept.
// The expected sizes fit within 400 by 480: 1600×1200 scaled by min(400/1600, 480/1200) = 1/4
// gives 400×300, and 300×1920 scaled by min(400/300, 480/1920) = 1/4 gives 75×480. A small PNG
// keeps its size but is converted to JPEG, and bytes that are not a picture give an empty result.
TEST(PhotoBox, KeepsASmallJpegAndScalesDownOrConvertsTheRest)
{
    const QByteArray small = jpeg(100, 120);
    EXPECT_EQ(core::PhotoBox::photoOf(small), small);
    struct Case
    {
        QByteArray picture;
        QSize expected;
    } cases[] = {
        {jpeg(1600, 1200), QSize(400, 300)},
        {jpeg(300, 1920), QSize(75, 480)},
        {jpeg(80, 60, "PNG"), QSize(80, 60)},
    };
    for (const Case& c : cases) {
        QByteArray stored = core::PhotoBox::photoOf(c.picture);
        QBuffer buffer(&stored);
        QImageReader reader(&buffer);
        // The format is read from the stored bytes themselves, so converted pictures are proven to
        // be JPEG data.
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        EXPECT_EQ(reader.size(), c.expected);
    }
    EXPECT_TRUE(core::PhotoBox::photoOf(QByteArray("not a picture")).isEmpty());
}

// Instantiates the employee record tests for each backend the macro covers.
ERP_ON_EVERY_BACKEND(EmployeeRecordTest);

} // namespace
