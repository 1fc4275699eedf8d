/*
 * Drives the query windows through their widgets and checks what their grids show against rows
 * inserted straight into the database. The fixture helpers insert operation-log rows, read one
 * column of every fetched row and click the query button, and the order tests add an order-list
 * description, a form with one row action and an order inserter on top of them. Each test first
 * inserts rows, then opens a window, sets its boxes, queries and compares. The expected dates show
 * that, in these tests, today is 2026-12-12. The last lines run every fixture-based test once per
 * database backend.
 */
#include "admin/Sys_FindWorkflowForm.h"
#include "app/AppModule.h"
#include "app/MainForm.h"
#include "app/MenuTable.h"
#include "core/ColumnChooser.h"
#include "core/DateBox.h"
#include "core/LookupBox.h"
#include "core/PickListForm.h"
#include "core/RowSetModel.h"
#include "core/WindowRegistry.h"
#include "core/print/GridExport.h"
#include "tests/WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using admin::Sys_FindWorkflowForm;

// Fixture for the operation-log form, also the base of the pick-list and task-list fixtures; its
// helpers are shared by all of them.
class QueryWindowTest : public test::WindowTest
{
protected:
    // Inserts one row into Sys_操作流水表 under operator 系统管理员 and organisation "18" unless others are
    // passed. The moment must match yyyy-MM-dd HH:mm:ss, or QDateTime::fromString yields an
    // invalid value. Rows under "19" check that other organisations are filtered out.
    void log(const QString& moment, const QString& text, const QString& user = QStringLiteral("系统管理员"),
             const QString& organisation = QStringLiteral("18"))
    {
        conn().insert(QStringLiteral("Sys_操作流水表"),
                      {{QStringLiteral("发生时间"),
                        QDateTime::fromString(moment, QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                       {QStringLiteral("操作内容"), text},
                       {QStringLiteral("机构编号"), organisation},
                       {QStringLiteral("操作员"), user}});
    }

    // Returns one column of the rows the model holds now, in grid order. Only rows already fetched
    // count: after a first page of 100, this returns 100 values even when more match. The column
    // name is given as UTF-8 and defaults to 操作内容.
    static QStringList shown(core::QueryForm* w, const char* column = "操作内容")
    {
        QStringList out;
        for (int r = 0; r < w->model()->rowCount(); ++r)
            out << w->model()->value(r, QString::fromUtf8(column)).toString();
        return out;
    }

    // Finds a date box by object name; findChild gives nullptr when none has that name.
    static core::DateBox* dateBox(QWidget* w, const char* name)
    {
        return w->findChild<core::DateBox*>(QLatin1String(name));
    }

    // ToolButton1 is the query command in each description here; settle() lets queued work finish
    // before the caller asserts.
    static void query(core::QueryForm* w)
    {
        QTest::mouseClick(w->toolButton(QStringLiteral("ToolButton1")), Qt::LeftButton);
        settle();
    }
};

// Opening reads nothing; only the query button fills the grid. The default range is 2026-12-07 to
// 2026-12-12, five days back from today, so a row logged today is found.
TEST_P(QueryWindowTest, OperationLogOpensEmptyOnItsDefaultDates)
{
    log(QStringLiteral("2026-12-12 08:00:00"), QStringLiteral("今天的"));
    auto* w = open<Sys_FindWorkflowForm>();
    EXPECT_EQ(w->objectName(), u"Sys_FindWorkflowForm");
    EXPECT_EQ(dateBox(w, "DateTimePicker1")->text(), u"2026-12-07");
    EXPECT_EQ(dateBox(w, "DateTimePicker2")->text(), u"2026-12-12");
    EXPECT_EQ(w->model()->rowCount(), 0) << "the grid starts empty";
    EXPECT_EQ(w->toolButton(QStringLiteral("ToolButton2"))->text(), u" 关闭 ");
    query(w);
    EXPECT_EQ(shown(w), QStringList{QStringLiteral("今天的")});
    // No message means the query ran without error.
    EXPECT_TRUE(messages().entries().isEmpty());
}

// The range holds the whole of its last day, and a row stamped exactly at midnight after it
// (the bound is that midnight, included); other organisations never show.
TEST_P(QueryWindowTest, OperationLogDateRangeNewestFirst)
{
    // One second before the first day's midnight: must stay out.
    log(QStringLiteral("2026-12-06 23:59:59"), QStringLiteral("范围前"));
    log(QStringLiteral("2026-12-07 00:00:00"), QStringLiteral("第一天零点"));
    // Inside the range but under organisation "19": must never show.
    log(QStringLiteral("2026-12-10 12:00:00"), QStringLiteral("别的机构"), QStringLiteral("分部"),
        QStringLiteral("19"));
    log(QStringLiteral("2026-12-12 23:59:59"), QStringLiteral("最后一天末尾"));
    // The midnight that follows the last day, 2026-12-13 00:00:00, is the bound itself and is
    // expected in the grid.
    log(QStringLiteral("2026-12-13 00:00:00"), QStringLiteral("次日零点"));
    auto* w = open<Sys_FindWorkflowForm>();
    query(w);
    // Newest first: 13 00:00:00, then 12 23:59:59, then 07 00:00:00.
    EXPECT_EQ(shown(w), (QStringList{QStringLiteral("次日零点"), QStringLiteral("最后一天末尾"),
                                     QStringLiteral("第一天零点")}));
    // Column 0 shows the full timestamp, seconds included.
    EXPECT_EQ(w->model()->data(w->model()->index(1, 0)).toString(), u"2026-12-12 23:59:59");

    // Both dates today: today's rows and the midnight after.
    dateBox(w, "DateTimePicker1")->setText(QStringLiteral("2026-12-12"));
    // With both dates on 2026-12-12, the 07 row falls out and the two rows at or after midnight of
    // the 12th stay.
    query(w);
    EXPECT_EQ(shown(w), (QStringList{QStringLiteral("次日零点"), QStringLiteral("最后一天末尾")}));
}

TEST_P(QueryWindowTest, OperationLogDateBoxesLeftEmptyOrInvalid)
{
    auto* w = open<Sys_FindWorkflowForm>();
    auto* from = dateBox(w, "DateTimePicker1");
    auto* to = dateBox(w, "DateTimePicker2");
    // A date is typed first, so the check shows that clearing brings back the default 2026-12-07
    // rather than the earlier 2026-11-01.
    from->setText(QStringLiteral("2026-11-01"));
    from->clear();
    leave(from);
    EXPECT_EQ(from->text(), u"2026-12-07") << "an emptied box takes its default back";
    // 2026-02-31 is no date, so the box falls back to today, 2026-12-12, not to an earlier value.
    to->setText(QStringLiteral("2026-02-31"));
    leave(to);
    EXPECT_EQ(to->text(), u"2026-12-12") << "no date: today";
    // Still in the box when 查询 is clicked: the same rules, and no statement the server
    // cannot read.
    from->setFocus();
    from->setText(QStringLiteral("abc"));
    query(w);
    // Unreadable text in the from box also becomes today, 2026-12-12, not its 2026-12-07 default:
    // an empty box takes the default, invalid text takes today.
    EXPECT_EQ(from->text(), u"2026-12-12");
    EXPECT_TRUE(messages().entries().isEmpty());
}

// The search text is found as typed: quotes, LIKE's pattern characters and backslashes are
// plain characters.
TEST_P(QueryWindowTest, OperationLogSearchTextFindsExactlyWhatWasTyped)
{
    // The texts come in pairs: one holds the special character and its twin holds what that
    // character would match as a pattern. "50%" would also match "50x", "A_1" would match "AB1",
    // "C:\d" read as an escape would match "C:data", and "[x]!" read as a bracket set would match
    // "x!". Any such reading returns two rows instead of one.
    const QStringList texts{QStringLiteral("客户 O'Neil 已保存"), QStringLiteral("折扣 50% 已审批"),
                            QStringLiteral("折扣 50x 已审批"),    QStringLiteral("编号 A_1 删除"),
                            QStringLiteral("编号 AB1 删除"),      QStringLiteral("路径 C:\\data 备份"),
                            QStringLiteral("路径 C:data 备份"),   QStringLiteral("标记 [x]! 完成"),
                            QStringLiteral("标记 x! 完成")};
    for (const QString& t : texts)
        log(QStringLiteral("2026-12-11 10:00:00"), t);
    // One search text and the single log text it must find.
    struct Case
    {
        const char* search;
        const char* found;
    } cases[] = {{"'", "客户 O'Neil 已保存"},  {"50%", "折扣 50% 已审批"},      {"A_1", "编号 A_1 删除"},
                 {"\\", "路径 C:\\data 备份"}, {"C:\\d", "路径 C:\\data 备份"}, {"[x]!", "标记 [x]! 完成"},
                 {"%", "折扣 50% 已审批"},     {"_", "编号 A_1 删除"}};
    // All nine rows share one timestamp inside the default range, so only the search text decides
    // what shows.
    auto* w = open<Sys_FindWorkflowForm>();
    QLineEdit* content = edit(w, "Edit2");
    for (const Case& c : cases) {
        content->setText(QString::fromUtf8(c.search));
        content->setFocus();
        QTest::keyClick(content, Qt::Key_Return); // Enter runs the query
        settle();
        // The failing search text is printed with the mismatch.
        EXPECT_EQ(shown(w), QStringList{QString::fromUtf8(c.found)}) << c.search;
    }
    // Text found in no row: the grid is emptied and no message is raised.
    content->setText(QStringLiteral("没有这样的"));
    query(w);
    EXPECT_TRUE(w->model()->isEmpty());
    EXPECT_TRUE(messages().entries().isEmpty()) << "an empty result says nothing";
}

// Edit1 searches the operator column: "三" is contained in 张三丰 but not in 李四, so only 张三的 shows.
TEST_P(QueryWindowTest, OperationLogOperatorIsTheUsersName)
{
    log(QStringLiteral("2026-12-11 10:00:00"), QStringLiteral("张三的"), QStringLiteral("张三丰"));
    log(QStringLiteral("2026-12-11 11:00:00"), QStringLiteral("李四的"), QStringLiteral("李四"));
    auto* w = open<Sys_FindWorkflowForm>();
    QLineEdit* user = edit(w, "Edit1");
    user->setText(QStringLiteral("三"));
    QTest::keyClick(user, Qt::Key_Return);
    settle();
    EXPECT_EQ(shown(w), QStringList{QStringLiteral("张三的")});
    // A string contained in no operator name finds nothing.
    user->setText(QStringLiteral("180001"));
    query(w);
    EXPECT_TRUE(w->model()->isEmpty());
}

// Opening over a long log reads one page; scrolling reads the next ones, up to the end.
TEST_P(QueryWindowTest, GridReadsRowsAsItScrolls)
{
    // The 230 inserts are committed together in one transaction.
    conn().begin();
    // Numbers are zero-padded to three digits (行007), so each text is unique and sorts like its
    // number; all rows share one timestamp.
    for (int i = 0; i < 230; ++i)
        log(QStringLiteral("2026-12-11 10:00:00"), QStringLiteral("行%1").arg(i, 3, 10, QLatin1Char('0')));
    conn().commit();
    auto* w = open<Sys_FindWorkflowForm>();
    // Set before the query, so the first read holds 100 rows out of 230.
    w->model()->setPageSize(100);
    query(w);
    EXPECT_EQ(w->model()->rowCount(), 100);
    // With every timestamp equal, 行229 first and 行000 last show that later-inserted rows come
    // first among the ties.
    EXPECT_EQ(shown(w).first(), u"行229");
    // Scrolling to the bottom asks the model for more rows; the loop below then reads whatever
    // pages remain.
    w->grid()->scrollToBottom();
    settle();
    while (w->model()->canFetchMore())
        w->model()->fetchMore();
    const QStringList all = shown(w);
    ASSERT_EQ(all.size(), 230);
    EXPECT_EQ(all.last(), u"行000");
    // A set of the same size as the list proves no row was read twice across pages.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 230) << "no row read twice";
}

// A task list over orders, as the generic base drives it: typed menu conditions, flags of a
// group, a row action enabled by the row, the footer sum over rows not yet read, and the
// empty-result messages.
core::QueryDescription orderList()
{
    using core::Filter;
    using core::Format;
    using core::QueryTool;
    // Each call builds a fresh description, so a test can change filters, columns or the statement
    // without touching others.
    core::QueryDescription d;
    d.component = "Test_ListOrderForm";
    d.caption = "订货单审核";
    d.select =
        "SELECT 订单编号, 填单日期, 客户名称, 总货款额, 审批标志, 生成标志, 完成标志 FROM Pro_订货单主表";
    d.tables = {QStringLiteral("Pro_订货单主表")};
    // The date range defaults ten days back (span 10), so its from box starts at 2026-12-02 and
    // orders dated 2026-11-01 stay out. Both flags filter 完成标志 (0 for open, 1 for done) and share
    // group 1, so ticking one unticks the other.
    d.filters = {
        Filter{.kind = Filter::Kind::DateRange,
               .caption = "日期(起)",
               .column = "填单日期",
               .objectName = "DateTimePicker1",
               .toCaption = "日期(止)",
               .toObjectName = "DateTimePicker2",
               .span = 10},
        Filter{.kind = Filter::Kind::Contains,
               .caption = "客户名称",
               .column = "客户名称",
               .objectName = "Edit1",
               .trimmed = true},
        Filter{.kind = Filter::Kind::Flag,
               .caption = "未完成订单",
               .column = "完成标志",
               .objectName = "CheckBox1",
               .flagValue = 0,
               .group = 1},
        Filter{.kind = Filter::Kind::Flag,
               .caption = "已完成订单",
               .column = "完成标志",
               .objectName = "CheckBox2",
               .flagValue = 1,
               .group = 1},
    };
    // 总货款额 is column 3 of the grid; the tests read its footer sum through footerText(3), and the
    // 审批标志 column shows as a check state.
    d.columns = {{"订单编号"},
                 {"填单日期", nullptr, Format::Date},
                 {"客户名称"},
                 {"总货款额", nullptr, Format::Money, 0, true},
                 {"审批标志", nullptr, Format::Flag}};
    d.orderBy = "订单编号";
    // A double-click emits openRequested with this component, the row's 订单编号 value and the list's
    // caption.
    d.openComponent = "Test_CheckOrderForm";
    d.keyColumn = "订单编号";
    // Each tool pairs a command with the object name the tests click or look up by, and with its
    // caption.
    d.tools = {{QueryTool::Command::Query, "ToolButton1", "查询"},
               {QueryTool::Command::Choose, "ToolButton2", "选择"},
               {QueryTool::Command::View, "ToolButton3", "查看"},
               {QueryTool::Command::Export, "ToolButton4", "导出"},
               {QueryTool::Command::Close, "ToolButton5", " 关闭 "}};
    return d;
}

// A query form over a description, with one row action, 审批, that records the rows it is run on.
class OrderList : public core::QueryForm
{
public:
    explicit OrderList(core::QueryDescription d = orderList())
        : core::QueryForm(
              std::move(d),
              {core::RowAction{"审批", "审批", "修改", nullptr,
                               [](const core::RowSetModel& m, int row) {
                                   // The action is enabled only when the current row's 审批标志 reads
                                   // false: order 001 (flag 0) enables it, order 002 (flag 1)
                                   // disables it.
                                   return !db::Field(m.value(row, QStringLiteral("审批标志"))).asBoolean();
                               },
                               [this](int row) { approved << row; }}})
    {
    }
    // Row indexes the 审批 action ran on, in order.
    QList<int> approved;
};

// Adds an order inserter to the log fixture.
class TaskListTest : public QueryWindowTest
{
protected:
    // Inserts one order under organisation "18". The default day 2026-12-10 lies inside the
    // default 2026-12-02 to 2026-12-12 range, and 2026-11-01 lies outside it.
    void order(const QString& number, const QString& client, double amount, int approved, int generated,
               int done, const QString& day = QStringLiteral("2026-12-10"))
    {
        conn().insert(QStringLiteral("Pro_订货单主表"),
                      {{QStringLiteral("订单编号"), number},
                       {QStringLiteral("机构编号"), QStringLiteral("18")},
                       {QStringLiteral("填单日期"), QDate::fromString(day, Qt::ISODate)},
                       {QStringLiteral("客户名称"), client},
                       {QStringLiteral("总货款额"), amount},
                       {QStringLiteral("审批标志"), approved},
                       {QStringLiteral("生成标志"), generated},
                       {QStringLiteral("完成标志"), done}});
    }
};

// 查看, 选择, 导出 and the row actions act on a row: off without one, on again when a row is
// selected. The export writes what the query found, after its rights check.
TEST_P(TaskListTest, RowCommandsFollowTheSelectionAndExport)
{
    // The four names are the object names of 选择, 查看, 导出 and the 审批 row action.
    auto* w = open<OrderList>();
    const QStringList rowCommands{QStringLiteral("ToolButton2"), QStringLiteral("ToolButton3"),
                                  QStringLiteral("ToolButton4"), QStringLiteral("审批")};
    // Lists which of the row commands are enabled now, in rowCommands order, so a full list means
    // all are on.
    auto enabled = [&] {
        QStringList out;
        for (const QString& name : rowCommands)
            if (w->action(name)->isEnabled())
                out << name;
        return out;
    };
    EXPECT_TRUE(enabled().isEmpty()) << "an empty result";
    // Query never depends on a row.
    EXPECT_TRUE(w->action(QStringLiteral("ToolButton1"))->isEnabled());
    order(QStringLiteral("DD20261210001"), QStringLiteral("甲公司"), 100.25, 0, 0, 0);
    query(w);
    // A query that returns rows selects the first one, which turns all row commands on.
    EXPECT_EQ(enabled(), rowCommands) << "the first row is selected";
    // Clearing the current index counts as no selected row.
    w->grid()->setCurrentIndex(QModelIndex());
    EXPECT_TRUE(enabled().isEmpty()) << "no row selected";
    w->grid()->selectRow(0);
    EXPECT_EQ(enabled(), rowCommands);

    QTemporaryDir folder;
    QStringList opened;
    // Sends the export to a temporary folder and records the file it would open instead of opening
    // it.
    print::exportEnvironment().directory = folder.path();
    print::exportEnvironment().openFile = [&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    };
    QTest::mouseClick(w->toolButton(QStringLiteral("ToolButton4")), Qt::LeftButton);
    // Restores the shared export settings right after the click, so later tests export normally.
    print::resetExportEnvironment();
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().lastText().toStdString();
    ASSERT_EQ(opened.size(), 1);
    // The recorded file exists and is not empty.
    EXPECT_TRUE(QFileInfo(opened.front()).size() > 0);
    // The right is looked up by the list's caption 订货单审核 and the tool caption 导出; once withdrawn,
    // the click only shows the refusal message.
    withdrawRight(QStringLiteral("订货单审核"), QStringLiteral("导出"));
    messages().clear();
    QTest::mouseClick(w->toolButton(QStringLiteral("ToolButton4")), Qt::LeftButton);
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("您没有被授权使用本功能，谢谢使用本系统！")});
}

TEST_P(TaskListTest, MenuConditionsFlagsRowActionsAndTotals)
{
    // Four orders fall on 2026-12-10 with different flags; the fifth, dated 2026-11-01, is outside
    // the default range.
    order(QStringLiteral("DD20261210001"), QStringLiteral("甲公司"), 100.25, 0, 0, 0);
    order(QStringLiteral("DD20261210002"), QStringLiteral("乙公司"), 200.5, 1, 0, 0);
    order(QStringLiteral("DD20261210003"), QStringLiteral("甲公司"), 300, 1, 1, 1);
    order(QStringLiteral("DD20261210004"), QStringLiteral("丙公司"), 400, 0, 0, 1);
    order(QStringLiteral("DD20261101001"), QStringLiteral("甲公司"), 500, 0, 0, 0,
          QStringLiteral("2026-11-01"));
    auto* w = open<OrderList>();
    // Two rows per page, so the first read stops halfway through the four matching orders.
    w->model()->setPageSize(2);
    ASSERT_TRUE(w->runQuery());
    EXPECT_EQ(w->model()->rowCount(), 2);
    // 100.25 + 200.5 + 300 + 400 = 1000.75 over all four in-range orders, although only two are
    // read; the 500 order is outside the range.
    EXPECT_EQ(w->model()->footerText(3), u"1000.75") << "the sum covers rows not read yet";
    EXPECT_EQ(w->footer()->text(), u"总货款额合计: 1000.75");
    // Money shows two decimals; column 4 holds 审批标志 0 for order 001, hence Unchecked.
    EXPECT_EQ(w->model()->data(w->model()->index(0, 3)).toString(), u"100.25");
    EXPECT_EQ(w->model()->data(w->model()->index(0, 4), Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // The row action follows the selected row.
    EXPECT_TRUE(w->action(QStringLiteral("审批"))->isEnabled());
    // Row 1 is order 002, already approved, so 审批 turns off.
    w->grid()->selectRow(1);
    EXPECT_FALSE(w->action(QStringLiteral("审批"))->isEnabled());
    w->grid()->selectRow(0);
    // Clicking 审批 on row 0 runs the handler with row index 0.
    QTest::mouseClick(w->toolButton(QStringLiteral("审批")), Qt::LeftButton);
    EXPECT_EQ(w->approved, QList<int>{0});

    // Ticking one flag of a group unticks the other.
    auto* open_ = w->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    auto* done = w->findChild<QCheckBox*>(QStringLiteral("CheckBox2"));
    done->setChecked(true);
    open_->setChecked(true);
    EXPECT_FALSE(done->isChecked());
    // Larger page size so shown() sees every matching row.
    w->model()->setPageSize(100);
    w->runQuery();
    // Open orders in range: 001 and 002; 003 and 004 have 完成标志 1.
    EXPECT_EQ(shown(w, "订单编号"),
              (QStringList{QStringLiteral("DD20261210001"), QStringLiteral("DD20261210002")}));
    // Unticked so the menu conditions below are the only extra filter.
    open_->setChecked(false);

    // The menu item 生产单生成 passes its filter as conditions.
    const app::MenuEntry* generate = app::menuEntries(QStringLiteral("生产单生成")).value(0);
    ASSERT_NE(generate, nullptr);
    w->applyExtras(generate->extras);
    w->runQuery();
    EXPECT_EQ(shown(w, "订单编号"), QStringList{QStringLiteral("DD20261210002")});
    // Applying a second entry's extras must replace the first's conditions: order 001, with 审批标志
    // 0, would be hidden if the 生产单生成 ones stayed.
    const app::MenuEntry* otherCheck = app::menuEntries(QStringLiteral("订货单审核")).value(0);
    w->applyExtras(otherCheck->extras);
    // The padded name is trimmed before searching. Order 003 is also 甲公司 but is not shown under
    // this entry, and the 2026-11-01 甲公司 order is outside the range.
    edit(w, "Edit1")->setText(QStringLiteral(" 甲公司 "));
    w->runQuery();
    EXPECT_EQ(shown(w, "订单编号"), QStringList{QStringLiteral("DD20261210001")});

    // A double-click chooses the row: the task window and the row's key.
    QSignalSpy opened(w, &core::QueryForm::openRequested);
    const QPoint cell = w->grid()->visualRect(w->model()->index(0, 0)).center();
    // The single click selects the cell before the double-click chooses it.
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_EQ(opened.size(), 1);
    // Arguments are the openComponent, the row's keyColumn value and the list caption.
    EXPECT_EQ(opened[0][0].toString(), u"Test_CheckOrderForm");
    EXPECT_EQ(opened[0][1].toString(), u"DD20261210001");
    EXPECT_EQ(opened[0][2].toString(), u"订货单审核") << "under the list's caption";
}

// An emptied date box takes its default back when left, unless the window keeps it empty:
// then the range is open on that side.
TEST_P(TaskListTest, EmptiedDateBoxTakesItsDefaultUnlessTheWindowSaysOtherwise)
{
    // One order before the range start and one inside it.
    order(QStringLiteral("DD20261101001"), QStringLiteral("甲公司"), 500, 0, 0, 0,
          QStringLiteral("2026-11-01"));
    order(QStringLiteral("DD20261210001"), QStringLiteral("乙公司"), 100, 0, 0, 0);
    auto* w = open<OrderList>();
    auto* from = dateBox(w, "DateTimePicker1");
    from->clear();
    leave(from);
    // Span 10 back from 2026-12-12 gives 2026-12-02.
    EXPECT_EQ(from->text(), u"2026-12-02");
    from->clear();
    // Cleared again but still focused: the query restores the same default before reading.
    query(w); // still in the box: the same
    EXPECT_EQ(from->text(), u"2026-12-02");
    // The 2026-11-01 order stays outside the restored range.
    EXPECT_EQ(shown(w, "订单编号"), QStringList{QStringLiteral("DD20261210001")});

    core::QueryDescription openEnded = orderList();
    // With restoreWhenEmpty off, an emptied from box stays empty and leaves the range open on that
    // side.
    openEnded.filters[0].restoreWhenEmpty = false;
    // A separate form, built and shown here, so the description change does not affect the
    // fixture's windows.
    OrderList kept(openEnded);
    kept.show();
    auto* keptFrom = dateBox(&kept, "DateTimePicker1");
    keptFrom->clear();
    leave(keptFrom);
    EXPECT_TRUE(keptFrom->text().isEmpty());
    ASSERT_TRUE(kept.runQuery());
    // With no lower bound, the 2026-11-01 order is found as well.
    EXPECT_EQ(shown(&kept, "订单编号"),
              (QStringList{QStringLiteral("DD20261101001"), QStringLiteral("DD20261210001")}));
}

// 条件类别 offers the text columns of the statement's rows in their order; a column of the
// joined table, and one both tables hold, is searched qualified with its table.
TEST_P(TaskListTest, ConditionKindOffersTheStatementsTextColumns)
{
    order(QStringLiteral("DD20261210001"), QStringLiteral("甲公司"), 100, 0, 0, 0);
    order(QStringLiteral("DD20261210002"), QStringLiteral("乙公司"), 200, 0, 0, 0);
    // Only order 002 gets a customer, so only it joins a Bas_客户信息表 row.
    conn().exec(QStringLiteral("Update Pro_订货单主表 Set 客户编号='C1' Where 订单编号='DD20261210002'"));
    // The joined row's 客户名称 甲的旧名 also contains 甲, which makes an unqualified 客户名称 search
    // ambiguous.
    conn().insert(QStringLiteral("Bas_客户信息表"), {{QStringLiteral("客户编号"), QStringLiteral("C1")},
                                                     {QStringLiteral("客户名称"), QStringLiteral("甲的旧名")},
                                                     {QStringLiteral("联系人"), QStringLiteral("王五")},
                                                     {QStringLiteral("机构编号"), QStringLiteral("18")}});
    core::QueryDescription d = orderList();
    d.select = "SELECT Pro_订货单主表.订单编号, Pro_订货单主表.填单日期, Pro_订货单主表.客户名称, "
               "Pro_订货单主表.总货款额, Pro_订货单主表.审批标志, Bas_客户信息表.联系人 FROM Pro_订货单主表 "
               "LEFT JOIN Bas_客户信息表 ON Pro_订货单主表.客户编号=Bas_客户信息表.客户编号";
    d.tables = {QStringLiteral("Pro_订货单主表"), QStringLiteral("Bas_客户信息表")};
    // Qualified because both joined tables hold 机构编号.
    d.organisationColumn = "Pro_订货单主表.机构编号";
    // Keeps the date range and replaces the rest with one column search on Edit1; the form
    // supplies the ComboBox1 chooser for it.
    d.filters = {d.filters[0], core::Filter{.kind = core::Filter::Kind::ColumnSearch,
                                            .caption = "条件内容",
                                            .objectName = "Edit1",
                                            .trimmed = true}};
    OrderList w(d);
    w.show();
    auto* chooser = w.findChild<core::ColumnChooser*>(QStringLiteral("ComboBox1"));
    ASSERT_NE(chooser, nullptr);
    QStringList offered, columns;
    for (int i = 0; i < chooser->count(); ++i) {
        offered << chooser->itemText(i);
        columns << chooser->itemData(i).toString();
    }
    // Only text columns are offered, in statement order: 填单日期, 总货款额 and 审批标志 are left out.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("订单编号"), QStringLiteral("客户名称"),
                                    QStringLiteral("联系人")}));
    // Each item's data is the column qualified with its table, which is what the search uses.
    EXPECT_EQ(columns, (QStringList{QStringLiteral("Pro_订货单主表.订单编号"),
                                    QStringLiteral("Pro_订货单主表.客户名称"),
                                    QStringLiteral("Bas_客户信息表.联系人")}));
    EXPECT_EQ(chooser->currentIndex(), 0) << "the first is chosen";

    // Each case chooses a column, types a text and lists the orders expected.
    const struct
    {
        const char* column;
        const char* text;
        QStringList found;
    } cases[] = {
        {"客户名称", " 甲 ", {QStringLiteral("DD20261210001")}},
        {"联系人", "王", {QStringLiteral("DD20261210002")}},
        {"订单编号", "0002", {QStringLiteral("DD20261210002")}},
        {"客户名称", "", {QStringLiteral("DD20261210001"), QStringLiteral("DD20261210002")}},
    };
    for (const auto& c : cases) {
        // choose() fails when no offered column has that caption.
        ASSERT_TRUE(chooser->choose(QString::fromUtf8(c.column)));
        edit(&w, "Edit1")->setText(QString::fromUtf8(c.text));
        ASSERT_TRUE(w.runQuery()) << c.column;
        EXPECT_EQ(shown(&w, "订单编号"), c.found) << c.column;
    }
    EXPECT_TRUE(messages().entries().isEmpty()) << messages().lastText().toStdString();
}

// The footer carries labels and the count of rows beside sums, over rows not read yet; a
// check box switches the date range to the delivery date, and the window adds a condition it
// computes from its boxes.
TEST_P(TaskListTest, FooterLabelsCountsAndTheWindowsOwnConditions)
{
    // Three orders in range (100.25, 200.5, 300) and one, 400, dated 2026-11-01.
    order(QStringLiteral("DD20261210001"), QStringLiteral("甲公司"), 100.25, 0, 0, 0);
    order(QStringLiteral("DD20261210002"), QStringLiteral("乙公司"), 200.5, 1, 0, 0);
    order(QStringLiteral("DD20261210003"), QStringLiteral("丙公司"), 300, 0, 0, 0);
    order(QStringLiteral("DD20261101001"), QStringLiteral("丁公司"), 400, 0, 0, 0,
          QStringLiteral("2026-11-01"));
    // Every 交活日期 becomes 2026-11-20, then the 2026-11-01 order's becomes 2026-12-11, the only
    // delivery date inside the range.
    conn().exec(QStringLiteral("Update Pro_订货单主表 Set 交活日期='2026-11-20'"));
    conn().exec(
        QStringLiteral("Update Pro_订货单主表 Set 交活日期='2026-12-11' Where 订单编号='DD20261101001'"));
    core::QueryDescription d = orderList();
    // Ticking CheckBox3 makes the date range filter 交活日期 instead of 填单日期.
    d.filters[0].switchBox = "CheckBox3";
    d.filters[0].switchedColumn = "交活日期";
    // Two boxes with no column: CheckBox3 is the switch above, and CheckBox4 is read only by the
    // conditions callback.
    d.filters
        << core::Filter{.kind = core::Filter::Kind::Flag, .caption = "交货日期", .objectName = "CheckBox3"}
        << core::Filter{.kind = core::Filter::Kind::Flag, .caption = "只看未审", .objectName = "CheckBox4"};
    // Called at each query; ticking CheckBox4 adds 审批标志 = 0.
    d.conditions = [](const core::QueryForm& w) {
        return w.isTicked(QStringLiteral("CheckBox4"))
                   ? QList<core::Condition>{core::Condition::equals(QStringLiteral("审批标志"), 0)}
                   : QList<core::Condition>{};
    };
    // Items are joined with four spaces, as the expected footer texts show.
    d.footer = {{core::FooterItem::Kind::Label, "合计"},
                {core::FooterItem::Kind::Count, "单数: "},
                {core::FooterItem::Kind::Sum, "货款: ", "总货款额"}};
    OrderList w(d);
    w.show();
    w.model()->setPageSize(2);
    ASSERT_TRUE(w.runQuery());
    EXPECT_EQ(w.model()->rowCount(), 2);
    // Count 3 and 100.25 + 200.5 + 300 = 600.75 cover all in-range rows, though only two are read.
    EXPECT_EQ(w.footer()->text(), u"合计    单数: 3    货款: 600.75");

    auto* delivery = w.findChild<QCheckBox*>(QStringLiteral("CheckBox3"));
    // By delivery date only order DD20261101001 (2026-12-11) lies in range; the others' 2026-11-20
    // falls before 2026-12-02.
    delivery->setChecked(true);
    ASSERT_TRUE(w.runQuery());
    EXPECT_EQ(shown(&w, "订单编号"), QStringList{QStringLiteral("DD20261101001")});
    EXPECT_EQ(w.footer()->text(), u"合计    单数: 1    货款: 400.00");
    delivery->setChecked(false);
    // Only unapproved in-range orders: 001 and 003, since 002 has 审批标志 1.
    w.findChild<QCheckBox*>(QStringLiteral("CheckBox4"))->setChecked(true);
    w.model()->setPageSize(100);
    ASSERT_TRUE(w.runQuery());
    EXPECT_EQ(shown(&w, "订单编号"),
              (QStringList{QStringLiteral("DD20261210001"), QStringLiteral("DD20261210003")}));
}

// Inside the main window: 选择 opens the window of the list's task, 查看 the order's own and a
// row action its own window, each made under the list's caption; once the task window saves,
// the list shows its rows as they now stand.
class TaskWindow : public core::FunctionWindow
{
public:
    // Calls the base first, then keeps any "open" value so the test can see which row key a window
    // was opened for.
    void applyExtras(const QVariantMap& extras) override
    {
        core::FunctionWindow::applyExtras(extras);
        if (extras.contains(QStringLiteral("open")))
            opened << extras.value(QStringLiteral("open")).toString();
    }
    // Values of "open" received, in order.
    QStringList opened;
};

TEST_P(TaskListTest, ChooseOpensTheTasksWindowAndQueriesAgainAfterItSaves)
{
    // The lambda runs once per process, so the windows are registered only on the first backend's
    // run of this test.
    static const bool registered = [] {
        app::registerModules();
        // openComponent is the 查看 target; targets pairs captions with the windows 选择 may open; the
        // 反审 row action opens its own window.
        core::registerWindow(QStringLiteral("Test_ListOrderForm"), [] {
            core::QueryDescription d = orderList();
            d.component = "Test_ListOrderForm";
            d.openComponent = "Test_ShowOrderFrom";
            d.targets = {{"订货单修改", "Test_EditOrderForm"}, {"订货单审批", "Test_CheckOrderForm"}};
            return new core::QueryForm(
                d,
                {core::RowAction{.objectName = "反审", .caption = "反审", .opens = "Test_ReverseOrderForm"}});
        });
        // All four targets share TaskWindow, so each records the key it was opened with.
        for (const char* name :
             {"Test_ShowOrderFrom", "Test_EditOrderForm", "Test_CheckOrderForm", "Test_ReverseOrderForm"})
            core::registerWindow(QString::fromUtf8(name), [] { return new TaskWindow; });
        return true;
    }();
    (void)registered;
    order(QStringLiteral("DD20261210001"), QStringLiteral("甲公司"), 100, 0, 0, 0);
    order(QStringLiteral("DD20261210002"), QStringLiteral("乙公司"), 200, 0, 0, 0);
    QTemporaryDir directory;
    // The main window gets a temporary folder path that is removed when the test ends.
    app::MainForm main(directory.path());
    main.resize(1000, 640);
    main.show();
    const app::MenuEntry* check = app::menuEntries(QStringLiteral("订货单审核")).value(0);
    // Opened the way the menu entry 订货单审核 would open it, with that entry's caption and extras.
    auto* list = qobject_cast<core::QueryForm*>(
        main.openWindow(QStringLiteral("Test_ListOrderForm"), check->caption, false, {}, check->extras));
    ASSERT_TRUE(list);
    settle();
    ASSERT_EQ(shown(list, "订单编号").size(), 2);
    // Under the 订货单审核 extras, 选择 targets Test_CheckOrderForm.
    EXPECT_EQ(list->chooseTarget(), u"Test_CheckOrderForm");

    // 选择 with the first row selected opens the task window for order 001.
    QTest::mouseClick(list->toolButton(QStringLiteral("ToolButton2")), Qt::LeftButton);
    auto* task = dynamic_cast<TaskWindow*>(main.findWindow(QStringLiteral("Test_CheckOrderForm")));
    ASSERT_TRUE(task);
    EXPECT_EQ(task->windowTitle(), u"订货单审核") << "the list's caption";
    EXPECT_EQ(task->opened, QStringList{QStringLiteral("DD20261210001")});
    // 查看 opens the openComponent window under the same caption.
    QTest::mouseClick(list->toolButton(QStringLiteral("ToolButton3")), Qt::LeftButton);
    auto* shown_ = dynamic_cast<TaskWindow*>(main.findWindow(QStringLiteral("Test_ShowOrderFrom")));
    ASSERT_TRUE(shown_);
    EXPECT_EQ(shown_->windowTitle(), u"订货单审核");

    // Approving 001 in the database and emitting saved makes the list query again; 001 no longer
    // meets the entry's conditions.
    conn().exec(QStringLiteral("Update Pro_订货单主表 Set 审批标志=1 Where 订单编号='DD20261210001'"));
    emit task->saved();
    EXPECT_EQ(shown(list, "订单编号"), QStringList{QStringLiteral("DD20261210002")});

    // After the requery, 002 is the first and selected row, so 反审 opens its window with key 002.
    QTest::mouseClick(list->toolButton(QStringLiteral("反审")), Qt::LeftButton);
    auto* reverse = dynamic_cast<TaskWindow*>(main.findWindow(QStringLiteral("Test_ReverseOrderForm")));
    ASSERT_TRUE(reverse);
    EXPECT_EQ(reverse->windowTitle(), u"订货单审核");
    EXPECT_EQ(reverse->opened, QStringList{QStringLiteral("DD20261210002")});
    EXPECT_TRUE(messages().entries().isEmpty()) << messages().lastText().toStdString();
}

// The menu's approval items show and hide toolbar commands of the window by name.
TEST_P(TaskListTest, MenuHidesToolbarCommands)
{
    auto* w = open<OrderList>();
    // The hide extra hides both the action and its toolbar button; the show extra makes them
    // visible again.
    w->applyExtras({{QStringLiteral("hide"), QStringList{QStringLiteral("审批")}}});
    settle();
    EXPECT_FALSE(w->action(QStringLiteral("审批"))->isVisible());
    EXPECT_FALSE(w->toolButton(QStringLiteral("审批"))->isVisible());
    w->applyExtras({{QStringLiteral("show"), QStringList{QStringLiteral("审批")}}});
    settle();
    EXPECT_TRUE(w->toolButton(QStringLiteral("审批"))->isVisible());
}

// Paging reads each page as a statement of its own: over rows that tie on the order, the
// server may hand the tied rows back in another order for every page. The rows' key closes
// the order, so scrolling shows each row exactly once.
class TiedLog : public core::QueryForm
{
public:
    // Uses the operation log's description with its filters cleared, so there is no date range,
    // and an order on 发生时间 alone, which ties for every row below.
    TiedLog() : core::QueryForm(description()) {}
    static core::QueryDescription description()
    {
        core::QueryDescription d = Sys_FindWorkflowForm::description();
        d.component = "Test_FindTiedLogForm";
        d.filters.clear();
        d.orderBy = "发生时间 DESC";
        return d;
    }
};

// All 1000 rows share one timestamp, so only the key appended by the model keeps pages apart.
TEST_P(QueryWindowTest, ScrollingOverTiedRowsShowsEachRowOnce)
{
    conn().begin();
    for (int i = 0; i < 1000; ++i)
        log(QStringLiteral("2026-12-11 10:00:00"), QStringLiteral("行%1").arg(i, 4, 10, QLatin1Char('0')));
    conn().commit();
    auto* w = open<TiedLog>();
    query(w);
    // With no setPageSize call, the first read holds 100 rows.
    ASSERT_EQ(w->model()->rowCount(), 100);
    // Ten pages are needed; the cap of 40 scrolls ends the loop even if fetching stalls.
    for (int i = 0; i < 40 && w->model()->canFetchMore(); ++i) {
        w->grid()->scrollToBottom();
        settle();
    }
    const QStringList all = shown(w);
    ASSERT_EQ(all.size(), 1000) << "the grid read every page as it scrolled";
    // 1000 distinct texts means every row came once and none was skipped.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 1000) << "no row twice, none left out";
    EXPECT_TRUE(messages().entries().isEmpty());
}

// The key columns are appended to the order unless the order already names them, even qualified or
// with a lowercase desc. An empty order gives the key alone; an empty key leaves the order as it
// is.
TEST(RowSetModelOrder, TheKeyClosesTheOrderUnlessItIsNamed)
{
    const struct
    {
        const char* orderBy;
        QStringList key;
        const char* total;
    } cases[] = {
        {"发生时间 DESC", {QStringLiteral("序号")}, "发生时间 DESC, 序号"},
        {"序号 DESC", {QStringLiteral("序号")}, "序号 DESC"},
        {"", {QStringLiteral("序号")}, "序号"},
        {"客户名称, Pro_订货单主表.订单编号 desc",
         {QStringLiteral("Pro_订货单主表.订单编号")},
         "客户名称, Pro_订货单主表.订单编号 desc"},
        {"填单日期", {QStringLiteral("Pro_订货单主表.订单编号")}, "填单日期, Pro_订货单主表.订单编号"},
        {"填单日期", {}, "填单日期"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::RowSetModel::totalOrder(QString::fromUtf8(c.orderBy), c.key),
                  QString::fromUtf8(c.total))
            << c.orderBy;
}

// A picture of the operation-log query for a look by eye: set ERP_SCREENSHOT_DIR.
TEST_P(QueryWindowTest, Screenshot)
{
    // Runs only when the variable is set and the backend is SQLite.
    const QString dir = qEnvironmentVariable("ERP_SCREENSHOT_DIR");
    if (dir.isEmpty() || backend() != db::Backend::SQLite)
        GTEST_SKIP() << "ERP_SCREENSHOT_DIR not set";
    log(QStringLiteral("2026-12-11 09:12:00"),
        QStringLiteral("新建部门信息；部门编号：1801 部门名称：生产部"));
    log(QStringLiteral("2026-12-11 10:40:00"),
        QStringLiteral("修改仓库信息；仓库编号：1802 仓库名称：成品仓"));
    log(QStringLiteral("2026-12-12 08:05:00"),
        QStringLiteral("删除部门信息；部门编号：1803 部门名称：后勤部"), QStringLiteral("李四"));
    auto* w = open<Sys_FindWorkflowForm>();
    w->resize(780, 420);
    query(w);
    // A synthetic Enter event puts the query button in its hover look for the picture.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w->toolButton(QStringLiteral("ToolButton1")), &enter);
    settle();
    // The short wait gives the window time to repaint before the grab.
    QTest::qWait(100);
    EXPECT_TRUE(w->grab().save(QDir(dir).filePath(QStringLiteral("Sys_FindWorkflowForm.png"))));
}

// A small pick list over warehouses: the base as the nineteen lists will use it.
core::PickList warehouses(core::PickLayout layout)
{
    // The fixed condition drops warehouses with 盘点标志 other than 0; the search box matches within
    // 仓库名称.
    core::PickList p;
    p.component = "Pub_ListLibBoxForm";
    p.caption = "仓库选择";
    p.select = "SELECT 仓库编号, 仓库名称, 仓库用途 FROM Bas_仓库信息表";
    p.tables = {QStringLiteral("Bas_仓库信息表")};
    // A warehouse under stock take is never offered.
    p.fixed = {core::Condition::equals(QStringLiteral("盘点标志"), 0)};
    p.columns = {{"仓库编号"}, {"仓库名称"}, {"仓库用途"}};
    p.searchColumns = {QStringLiteral("仓库名称")};
    p.orderBy = "仓库编号";
    p.layout = layout;
    return p;
}

// Inserts four warehouses, marks 1803 as under stock take and opens a caller widget with a lookup
// box.
class PickListTest : public QueryWindowTest
{
protected:
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        addWarehouse(QStringLiteral("1801"), QStringLiteral("原料仓"));
        addWarehouse(QStringLiteral("1802"), QStringLiteral("成品仓"));
        addWarehouse(QStringLiteral("1803"), QStringLiteral("成品二仓"));
        // Warehouse 1901 belongs to organisation "19", so it must never be offered.
        addWarehouse(QStringLiteral("1901"), QStringLiteral("分部成品仓"), QStringLiteral("19"));
        // 1803 is now under stock take, so the list offers only 1801 and 1802.
        conn().exec(QStringLiteral("Update Bas_仓库信息表 Set 盘点标志=1 Where 仓库编号='1803'"));
        m_caller = new QWidget;
        m_caller->setWindowTitle(QStringLiteral("物料信息设置"));
        m_box = new core::LookupBox(m_caller);
        m_caller->show();
    }
    void TearDown() override
    {
        // Deletes any pick list a test left open, so the next test starts without one.
        delete core::PickListForm::find(QStringLiteral("Pub_ListLibBoxForm"));
        // m_caller is a QPointer: if a test already deleted the caller, data() is null and
        // deleting it does nothing.
        delete m_caller.data();
        QueryWindowTest::TearDown();
    }
    QPointer<QWidget> m_caller;
    // Child of m_caller, so it is deleted together with it.
    core::LookupBox* m_box = nullptr;
};

TEST_P(PickListTest, LookupBoxPicksAWarehouse)
{
    const core::PickList list = warehouses(core::PickLayout::A);
    // Arguments are the list, the caller tag, and the key and text columns the box takes from the
    // picked row.
    m_box->setPickList(&list, QStringLiteral("物料信息设置"), QStringLiteral("仓库编号"),
                       QStringLiteral("仓库名称"));
    // A double-click on the box's text opens the pick list.
    QTest::mouseDClick(m_box->textBox(), Qt::LeftButton);
    settle();
    QPointer<core::PickListForm> form = core::PickListForm::find(QStringLiteral("Pub_ListLibBoxForm"));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), u"物料信息设置") << "the caller's caption";
    EXPECT_EQ(form->callerTag(), u"物料信息设置");
    EXPECT_EQ(shown(form, "仓库编号"), (QStringList{QStringLiteral("1801"), QStringLiteral("1802")}));

    form->searchBox()->setText(QStringLiteral("成品"));
    QTest::keyClick(form->searchBox(), Qt::Key_Return);
    // Only 1802 matches "成品": 成品二仓 is under stock take and 分部成品仓 belongs to another organisation.
    EXPECT_EQ(shown(form, "仓库编号"), QStringList{QStringLiteral("1802")});
    const QPoint cell = form->grid()->visualRect(form->model()->index(0, 1)).center();
    QTest::mouseClick(form->grid()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(form->grid()->viewport(), Qt::LeftButton, {}, cell);
    settle();
    EXPECT_EQ(m_box->key().toString(), u"1802");
    EXPECT_EQ(m_box->text(), u"成品仓");
    // The form is deleted later, so posted deletions are flushed before the QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form) << "the list closes after the pick";
}

TEST_P(PickListTest, CallerClosedOrEmptyListWritesNothing)
{
    const core::PickList list = warehouses(core::PickLayout::B);
    int picks = 0;
    // Opened directly with a callback that counts picks and accepts each one.
    QPointer<core::PickListForm> form = core::PickListForm::open(
        list, m_caller, QStringLiteral("其他出库申请"),
        [&](const db::RowSet&, int) {
            ++picks;
            return true;
        },
        false);
    // Layout B captions its close tool " 退出 ".
    EXPECT_EQ(form->toolButton(QStringLiteral("ToolButton3"))->text(), u" 退出 ");
    // Two clicks on the choose tool each call the callback, and the list stays open.
    QTest::mouseClick(form->toolButton(QStringLiteral("ToolButton2")), Qt::LeftButton);
    QTest::mouseClick(form->toolButton(QStringLiteral("ToolButton2")), Qt::LeftButton);
    settle();
    EXPECT_EQ(picks, 2) << "a list that stays open takes several picks";
    ASSERT_TRUE(form);

    // With the caller gone, choosing calls nothing and leaves the list open.
    delete m_caller.data();
    QTest::mouseClick(form->toolButton(QStringLiteral("ToolButton2")), Qt::LeftButton);
    settle();
    EXPECT_EQ(picks, 2);
    EXPECT_TRUE(form) << "the caller is gone: nothing written, the list stays";

    // A search with no match empties the grid and turns choosing off.
    form->searchBox()->setText(QStringLiteral("没有"));
    QTest::mouseClick(form->toolButton(QStringLiteral("ToolButton1")), Qt::LeftButton);
    EXPECT_TRUE(form->model()->isEmpty());
    EXPECT_FALSE(form->action(QStringLiteral("ToolButton2"))->isEnabled()) << "nothing to choose";
}

// Runs each test of these fixtures once per database backend.
ERP_ON_EVERY_BACKEND(QueryWindowTest);
ERP_ON_EVERY_BACKEND(PickListTest);
ERP_ON_EVERY_BACKEND(TaskListTest);

} // namespace
